#pragma once
// Opens the library store inside the data bundle on the first request for the
// context: creates the bundle folder and an empty store when missing, upgrades
// a store of the previous format (databaseMigrationNeeded() then answers true),
// and refuses a store it cannot use.
//
// Two ways to fail:
// - The bundle folder cannot be created: logged; no context, and the
//   application runs without a store.
// - The store file cannot be used (damaged, not a store, newer format):
//   logged, storeLoadFailed() answers true and the alert texts are ready; the
//   application shows the critical alert and exits with status 1. The file
//   is left exactly as it was.
//
// Threads: main thread only.

#include "store/ManagedObjectContext.h"
#include "store/StoreError.h"

#include <QString>

#include <functional>
#include <memory>

namespace movara {

class KLVStoreStack
{
public:
    static inline const QString kStoreFileName = QStringLiteral("Movara Data.sql");

    using BundlePathProvider = std::function<QString()>;
    // The provider is asked once, when the store is opened.
    explicit KLVStoreStack(BundlePathProvider bundlePath);
    explicit KLVStoreStack(const QString &bundlePath);
    ~KLVStoreStack();

    // Opens the store on the first call; nullptr when it could not be opened.
    ManagedObjectContext *managedObjectContext();

    bool databaseMigrationNeeded() const { return m_databaseMigrationNeeded; }
    void setDatabaseMigrationNeeded(bool needed) { m_databaseMigrationNeeded = needed; }

    // True when the store file could not be used (the fatal case above).
    bool storeLoadFailed() const { return m_storeLoadFailed; }
    const StoreError &error() const { return m_error; }
    // The critical alert's texts for that case.
    static QString errorMessageText();
    QString errorInformativeText() const;

    QString bundlePath() const { return m_bundlePath; }
    QString storeFilePath() const;

private:
    void open();

    BundlePathProvider m_provider;
    QString m_bundlePath;
    std::unique_ptr<ManagedObjectContext> m_context;
    StoreError m_error;
    bool m_opened = false;
    bool m_storeLoadFailed = false;
    bool m_databaseMigrationNeeded = false;
};

} // namespace movara
