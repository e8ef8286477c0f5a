#pragma once
// The library's SQLite file: one table per entity (column names are the
// stored attribute and to-one relationship names; "pk" is the row's key,
// unique across all tables), a "Metadata" table with the store's identifier,
// and the format version in PRAGMA user_version.
//
// Opening never writes to a file it cannot use: a file that is no SQLite
// database, a damaged or truncated one, or one from a newer version is
// reported as an error and left as it was. A file of the previous version is
// migrated in place, all steps in one transaction. Crash safety comes from
// SQLite's rollback journal: a save is one transaction, so a process killed
// mid-save leaves a hot journal that the next open rolls back.
//
// Threads: used by the main thread's context only.

#include "store/StoreError.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;

namespace movara {

class ManagedObject;
class ManagedObjectContext;

class SQLiteStore
{
public:
    static constexpr int kCurrentVersion = 6;
    static constexpr int kOldestMigratableVersion = 5;

    ~SQLiteStore();
    SQLiteStore(const SQLiteStore &) = delete;
    SQLiteStore &operator=(const SQLiteStore &) = delete;

    // Opens the store file at path, creating an empty store when no file is
    // there. *migrated tells whether an older version was upgraded. nullptr
    // on failure, with the reason in *error.
    static std::unique_ptr<SQLiteStore> open(const QString &path, StoreError *error,
                                             bool *migrated = nullptr);

    // Opens an existing store file for reading only, for tools that look at
    // the library while the application may be using it. Nothing is ever
    // written: no file is created (a missing one is an error), no migration
    // is run (a store of an older or newer format is an error), no journal is
    // rolled back (a store holding an unfinished save is an error) and the
    // file's bytes and modification time stay as they were. Saving through a
    // context attached to it fails.
    static std::unique_ptr<SQLiteStore> openReadOnly(const QString &path, StoreError *error);

    bool isReadOnly() const { return m_readOnly; }

    QString path() const { return m_path; }
    QString identifier() const { return m_identifier; }

    // The statements that create an empty store of the current version.
    static QStringList schemaStatements();

private:
    friend class ManagedObjectContext;

    SQLiteStore(sqlite3 *db, QString path);

    // Steps of open(), in the order it takes them; each says why it failed in
    // *error. An existing file is not written to before allowWriting().
    static bool createEmptyStore(const QString &path, StoreError *error);
    static bool checkHeader(const QString &path, StoreError *error);
    static std::unique_ptr<SQLiteStore> openConnection(const QString &path, StoreError *error,
                                                       bool readOnly = false);
    static bool checkNoWriteAheadLog(const QString &path, StoreError *error);
    bool checkReadable(StoreError *error);
    bool checkIntegrity(StoreError *error);
    bool readVersion(int *version, StoreError *error);
    bool checkSchema(int version, StoreError *error);
    bool readIdentifier(StoreError *error);
    // The checks every opening makes of a file it can read: readable, whole,
    // a version it knows, the expected tables, an identifier.
    bool checkContents(int *version, StoreError *error);
    bool allowWriting(StoreError *error);
    bool migrate(int fromVersion, StoreError *error);

    // Reads every row into records of the context.
    bool loadObjects(ManagedObjectContext &context, StoreError *error);
    // Writes the changes in one transaction; on failure rolls back.
    bool write(const QList<ManagedObject *> &inserted, const QList<ManagedObject *> &updated,
               const QList<ManagedObject *> &deleted, const std::function<void(int)> &progress,
               StoreError *error);

    bool exec(const QString &sql, StoreError *error, int code);
    void fail(StoreError *error, int code, const QString &description) const;

    sqlite3 *m_db;
    QString m_path;
    QString m_identifier;
    bool m_readOnly = false;
};

} // namespace movara
