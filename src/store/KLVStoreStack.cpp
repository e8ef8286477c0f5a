/*
 * Opens the store lazily: the first managedObjectContext call runs open. open asks the provider
 * for the bundle path, creates the folder when needed, opens the SQLite store and attaches it to a
 * new context. Any failure leaves m_context empty. Only store failures set m_storeLoadFailed and
 * keep m_error for the alert text.
 */
#include "KLVStoreStack.h"

#include "platform/Log.h"
#include "store/SQLiteStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace movara {

KLVStoreStack::KLVStoreStack(BundlePathProvider bundlePath) : m_provider(std::move(bundlePath))
{
}

// Wraps the fixed path in a provider, so both constructors reach open the same way.
KLVStoreStack::KLVStoreStack(const QString &bundlePath)
    : m_provider([bundlePath] { return bundlePath; })
{
}

KLVStoreStack::~KLVStoreStack() = default;

QString KLVStoreStack::storeFilePath() const
{
    // Empty until open has read the bundle path.
    return m_bundlePath.isEmpty() ? QString() : QDir(m_bundlePath).filePath(kStoreFileName);
}

QString KLVStoreStack::errorMessageText()
{
    return QCoreApplication::translate("KLVStoreStack", "Unable to load the database.");
}

QString KLVStoreStack::errorInformativeText() const
{
    return QCoreApplication::translate(
               "KLVStoreStack",
               "The database is either corrupt or was created or updated by a newer version of "
               "this application. Please contact support to assist with this error.\n\nError: ") +
           m_error.description;
}

ManagedObjectContext *KLVStoreStack::managedObjectContext()
{
    // m_opened is set before open runs, so a failed open is never retried and later calls keep
    // returning nullptr.
    if (!m_opened) {
        m_opened = true;
        open();
    }
    return m_context.get();
}

void KLVStoreStack::open()
{
    m_bundlePath = m_provider ? m_provider() : QString();
    // A path that is missing or not a directory is created with mkpath; if that fails, nothing is
    // opened and storeLoadFailed stays false.
    if (m_bundlePath.isEmpty() || !QFileInfo(m_bundlePath).isDir()) {
        if (m_bundlePath.isEmpty() || !QDir().mkpath(m_bundlePath)) {
            Log::logToFile(
                QStringLiteral("Error creating bundle at %1 : %2")
                    .arg(m_bundlePath, m_bundlePath.isEmpty()
                                           ? QStringLiteral("no data bundle location")
                                           : QStringLiteral("the folder could not be created")));
            return;
        }
    }

    auto reportFailure = [this] {
        m_storeLoadFailed = true;
        Log::logToFile(QStringLiteral("%1:%2 %3")
                           .arg(QStringLiteral("KLVStoreStack"),
                                QStringLiteral("managedObjectContext"), m_error.description));
        for (const QString &detail : m_error.detailedErrors)
            Log::logToFile(QStringLiteral("\t%1").arg(detail));
    };

    bool migrated = false;
    std::unique_ptr<SQLiteStore> store = SQLiteStore::open(storeFilePath(), &m_error, &migrated);
    if (!store) {
        reportFailure();
        return;
    }
    auto context = std::make_unique<ManagedObjectContext>();
    context->setBundlePath(m_bundlePath);
    if (!context->attachStore(std::move(store), &m_error)) {
        reportFailure();
        return;
    }
    // The migration flag and the context are set only after the store attached, so a failure
    // leaves both unset.
    m_databaseMigrationNeeded = migrated;
    m_context = std::move(context);
}

} // namespace movara
