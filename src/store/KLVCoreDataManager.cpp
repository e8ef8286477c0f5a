/*
 * Keeps the process-wide manager pointer and wraps the context's fetch, delete and save with error
 * reporting and logging. Deleting fetches through retrieveManagedObjectsFromEntityNamed, and
 * saving asks the commit-editing handler before it calls the context.
 */
#include "KLVCoreDataManager.h"

#include "platform/Log.h"

namespace movara {

namespace {
// Not owned: setSharedInstance only stores the pointer, so whoever installs a manager must keep it
// alive while it is installed.
KLVCoreDataManager *g_shared = nullptr;
}

KLVCoreDataManager *KLVCoreDataManager::sharedInstance()
{
    return g_shared;
}

void KLVCoreDataManager::setSharedInstance(KLVCoreDataManager *manager)
{
    g_shared = manager;
}

std::optional<QList<ManagedObject *>> KLVCoreDataManager::retrieveManagedObjectsFromEntityNamed(
    const QString &entityName, const ManagedObjectContext::Filter &filter, StoreError *error) const
{
    StoreError fetchError;
    // Presetting the error sends a missing context through the same error path as a failed fetch.
    if (!m_context) {
        fetchError.code = StoreError::CannotOpen;
        fetchError.description = QStringLiteral("There is no library store.");
    }
    QList<ManagedObject *> result;
    if (m_context)
        result = m_context->fetch(entityName, filter, &fetchError);
    if (fetchError.isError()) {
        // The caller gets the domain, the code and the description only.
        if (error) {
            *error = StoreError();
            error->domain = fetchError.domain;
            error->code = fetchError.code;
            error->description = fetchError.description;
        }
        return std::nullopt;
    }
    return result;
}

bool KLVCoreDataManager::deleteAllObjectsFromManagedObjectContextNamed(
    const QString &entityName, const ManagedObjectContext::Filter &filter, StoreError *error) const
{
    const auto objects = retrieveManagedObjectsFromEntityNamed(entityName, filter, error);
    if (!objects)
        return false;
    // Only marks each object deleted in the context; nothing is saved here.
    for (ManagedObject *o : *objects)
        m_context->deleteObject(o);
    return true;
}

bool KLVCoreDataManager::saveCoreData() const
{
    // No context or no changes counts as success, because nothing is left unsaved.
    if (!m_context || !m_context->hasChanges()) {
        Log::logToFile(QStringLiteral("Cancelling save due to MOC not having any changes."));
        return true;
    }
    if (!commitEditing()) {
        Log::logToFile(
            QStringLiteral("Unable to commit the pendig changes so saving was cancelled."));
        return false;
    }
    StoreError error;
    if (!m_context->save(&error)) {
        QString description = error.description;
        // Detailed errors are appended as "(a; b)" so the failure fits in one log line.
        if (!error.detailedErrors.isEmpty())
            description += QStringLiteral(" (") + error.detailedErrors.join(QStringLiteral("; ")) +
                           QLatin1Char(')');
        Log::logToFile(QStringLiteral("Error saving context: %1").arg(description));
        return false;
    }
    return true;
}

} // namespace movara
