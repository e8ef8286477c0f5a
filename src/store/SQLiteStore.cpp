/*
 * Keeps the managed objects in an SQLite file with one table per entity, each holding a pk column
 * and one column per attribute and per to-one relationship, plus a key/value Metadata table with
 * the store's identifier; the format version lives in user_version. open creates a missing file,
 * checks its header, opens a connection and runs the checks in order (readable, integrity,
 * version, schema, identifier) while writing is blocked, then allows writing and migrates older
 * formats. openReadOnly runs the same checks but refuses any file that would need writing.
 * loadObjects reads every table in model order and links to-one references afterwards, and write
 * saves inserts, updates and deletes in one transaction. Each failure fills a StoreError with a
 * message, SQLite's error and the path.
 */
#include "SQLiteStore.h"

#include "store/ManagedObject.h"
#include "store/ManagedObjectContext.h"
#include "store/ManagedObjectModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <sqlite3.h>

namespace movara {

namespace {

// The key/value table with "key" and "value" text columns; checkSchema expects it beside the
// entity tables.
const QString kMetadataTable = QStringLiteral("Metadata");
// The Metadata key of the store's identifier, an upper-case UUID without braces written when the
// file is created.
const QString kIdentifierKey = QStringLiteral("identifier");

// Translates under the "SQLiteStore" context, so every message in this file shares one translation
// context.
QString tr(const char *text)
{
    return QCoreApplication::translate("SQLiteStore", text);
}

// Double-quotes an entity or column name for SQL, so a name such as "group", a reserved word in
// SQL, is read as an identifier.
QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// Booleans and dates share INTEGER: a boolean is stored as 0 or 1 and a date as milliseconds since
// the epoch.
QString columnType(AttributeType type)
{
    switch (type) {
    case AttributeType::String:
        return QStringLiteral("TEXT");
    case AttributeType::Integer:
    case AttributeType::Boolean:
    case AttributeType::Date:
        return QStringLiteral("INTEGER");
    case AttributeType::Double:
        return QStringLiteral("REAL");
    case AttributeType::Binary:
        return QStringLiteral("BLOB");
    }
    // Reached only for a value outside the enumerators, which falls back to BLOB.
    return QStringLiteral("BLOB");
}

// The stored columns of an entity besides "pk": attributes, then to-one relationships.
QStringList columnsOf(const EntityDescription &entity)
{
    // This order (attributes, then to-one relationships, each in declaration order) is the column
    // order used by SELECT and INSERT, and the column indexes in loadObjects and write rely on it.
    QStringList columns;
    for (const auto &a : entity.attributes)
        columns.append(a.name);
    for (const auto &r : entity.relationships)
        if (!r.toMany)
            columns.append(r.name);
    return columns;
}

// The columns a table had in a given format version.
QStringList columnsInVersion(const EntityDescription &entity, int version)
{
    // Example for format 5: VideoMarker's columns are position, timeValue,
    // extensiblePropertiesData and video, and Video's list gains markerTimescale at the end; every
    // other version gets the current columns.
    QStringList columns = columnsOf(entity);
    if (version == 5) {
        if (entity.name == QLatin1String("VideoMarker"))
            columns.replace(columns.indexOf(QStringLiteral("timeValueMilliseconds")),
                            QStringLiteral("timeValue"));
        if (entity.name == QLatin1String("Video"))
            columns.append(QStringLiteral("markerTimescale"));
    }
    return columns;
}

// Prepared statement with automatic finalisation.
class Statement
{
public:
    // The statement is prepared at once; m_rc keeps the result so that callers test ok() before
    // stepping.
    Statement(sqlite3 *db, const QString &sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        m_rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    }
    // sqlite3_finalize accepts a null statement, so a failed prepare is finalised without effect.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Both tests are needed, because an SQL string that contains no statement prepares with
    // SQLITE_OK but yields no statement.
    bool ok() const { return m_rc == SQLITE_OK && m_stmt; }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
    int m_rc = SQLITE_ERROR;
};

QVariant readColumn(sqlite3_stmt *stmt, int column, AttributeType type)
{
    // A NULL column answers an invalid QVariant whatever the declared type, and loadObjects takes
    // that as an unset attribute.
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return {};
    switch (type) {
    case AttributeType::String: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        // The byte count is passed, so text that holds NUL characters is read whole.
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
    }
    case AttributeType::Integer:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case AttributeType::Boolean:
        return QVariant(sqlite3_column_int64(stmt, column) != 0);
    case AttributeType::Double:
        return QVariant(sqlite3_column_double(stmt, column));
    case AttributeType::Date:
        // Dates are read back as UTC instants from the stored milliseconds, the same number
        // bindValue writes.
        return QVariant(
            QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(stmt, column), QTimeZone::utc()));
    case AttributeType::Binary: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        // SQLite may answer a null pointer for a zero-length blob; the empty literal keeps the
        // result a valid, empty QByteArray.
        return QByteArray(data ? data : "", sqlite3_column_bytes(stmt, column));
    }
    }
    return {};
}

int bindValue(sqlite3_stmt *stmt, int index, const QVariant &value, AttributeType type)
{
    // An invalid value is stored as NULL, so an unset attribute stays unset after a save and a
    // load.
    if (!value.isValid())
        return sqlite3_bind_null(stmt, index);
    switch (type) {
    case AttributeType::String: {
        const QByteArray utf8 = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed
        // when this case returns.
        return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    case AttributeType::Integer:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case AttributeType::Boolean:
        return sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
    case AttributeType::Double:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case AttributeType::Date:
        return sqlite3_bind_int64(stmt, index, value.toDateTime().toMSecsSinceEpoch());
    case AttributeType::Binary: {
        const QByteArray bytes = value.toByteArray();
        if (bytes.isEmpty())
            return sqlite3_bind_zeroblob(stmt, index, 0);
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    }
    return sqlite3_bind_null(stmt, index);
}

int bindReference(sqlite3_stmt *stmt, int index, const ManagedObject *destination)
{
    // A missing destination, or one whose key is 0 or below, is stored as NULL, which loadObjects
    // reads as no reference.
    if (!destination || destination->primaryKey() <= 0)
        return sqlite3_bind_null(stmt, index);
    return sqlite3_bind_int64(stmt, index, destination->primaryKey());
}

void setError(StoreError *error, int code, const QString &description,
              const QStringList &details = {})
{
    // A null error pointer means the caller wants no details; the failure is still signalled by
    // the callers' return values.
    if (!error)
        return;
    error->code = code;
    error->description = description;
    error->detailedErrors = details;
}

QString sqliteMessage(sqlite3 *db)
{
    // Reports the extended code, e.g. SQLITE_READONLY_ROLLBACK rather than plain SQLITE_READONLY,
    // since openConnection turns extended codes on.
    return QStringLiteral("SQLite error %1: %2")
        .arg(sqlite3_extended_errcode(db))
        .arg(QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

SQLiteStore::SQLiteStore(sqlite3 *db, QString path) : m_db(db), m_path(std::move(path))
{
}

SQLiteStore::~SQLiteStore()
{
    // The store owns the connection; sqlite3_close_v2 accepts null and defers the close while
    // statements are still unfinalised.
    sqlite3_close_v2(m_db);
}

void SQLiteStore::fail(StoreError *error, int code, const QString &description) const
{
    // Reads the connection's last error, so it has to run before any later call, such as ROLLBACK,
    // replaces that message.
    setError(error, code, description, {sqliteMessage(m_db), m_path});
}

bool SQLiteStore::exec(const QString &sql, StoreError *error, int code)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // SQLite's own message string is freed unread; fail takes the same text from sqlite3_errmsg.
    sqlite3_free(message);
    fail(error, code,
         tr("The database “%1” could not be updated.").arg(QFileInfo(m_path).fileName()));
    return false;
}

QStringList SQLiteStore::schemaStatements()
{
    QStringList statements;
    for (const EntityDescription &entity : ManagedObjectModel::shared().entities()) {
        // An INTEGER PRIMARY KEY is SQLite's rowid alias, so pk values are unique within one table
        // but may repeat across tables.
        QStringList columns{QStringLiteral("\"pk\" INTEGER PRIMARY KEY")};
        for (const auto &a : entity.attributes)
            columns.append(quoted(a.name) + QLatin1Char(' ') + columnType(a.type));
        for (const auto &r : entity.relationships)
            if (!r.toMany)
                columns.append(quoted(r.name) + QStringLiteral(" INTEGER"));
        statements.append(QStringLiteral("CREATE TABLE %1 (%2)")
                              .arg(quoted(entity.name), columns.join(QStringLiteral(", "))));
    }
    statements.append(
        QStringLiteral("CREATE TABLE \"Metadata\" (\"key\" TEXT PRIMARY KEY, \"value\" TEXT)"));
    return statements;
}

bool SQLiteStore::createEmptyStore(const QString &path, StoreError *error)
{
    // Built under a scratch name and renamed into place, so that the store
    // file never exists half-made.
    const QString scratch = path + QStringLiteral(".new");
    // Leftovers of an earlier failed attempt (the file and its rollback journal) are removed, so
    // the build starts from an empty file.
    QFile::remove(scratch);
    QFile::remove(scratch + QStringLiteral("-journal"));

    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(scratch.toUtf8().constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The schema, the identifier row and the version are all set inside one transaction, so the
    // scratch file ends with either all of them or none.
    QStringList statements{QStringLiteral("BEGIN IMMEDIATE")};
    statements += schemaStatements();
    statements +=
        {QStringLiteral("INSERT INTO \"Metadata\" VALUES ('%1', '%2')")
             .arg(kIdentifierKey, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()),
         QStringLiteral("PRAGMA user_version = %1").arg(kCurrentVersion), QStringLiteral("COMMIT")};
    for (const QString &sql : statements) {
        // The first failure, a failed open included, stops the loop and leaves rc non-OK for the
        // test below.
        if (rc != SQLITE_OK)
            break;
        rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    // Taken before the close, because the message belongs to the connection.
    const QString details = db ? sqliteMessage(db) : QString();
    sqlite3_close_v2(db);
    // The rename happens only after a committed transaction and a closed connection; a failed
    // rename is treated like a failed build and removes the scratch file.
    if (rc != SQLITE_OK || !QFile::rename(scratch, path)) {
        QFile::remove(scratch);
        setError(error, StoreError::CannotOpen,
                 tr("The database “%1” could not be created.").arg(QFileInfo(path).fileName()),
                 {details, path});
        return false;
    }
    return true;
}

bool SQLiteStore::checkContents(int *version, StoreError *error)
{
    // The short-circuit order matters: readVersion sets *version before checkSchema uses it to
    // pick the expected columns, and readIdentifier fills m_identifier last.
    return checkReadable(error) && checkIntegrity(error) && readVersion(version, error) &&
           checkSchema(*version, error) && readIdentifier(error);
}

std::unique_ptr<SQLiteStore> SQLiteStore::open(const QString &path, StoreError *error,
                                               bool *migrated)
{
    if (migrated)
        *migrated = false;
    // A missing file becomes a new empty store at the current version, so the checks below run on
    // it too and no migration follows.
    if (!QFileInfo::exists(path) && !createEmptyStore(path, error))
        return nullptr;
    if (!checkHeader(path, error))
        return nullptr;
    std::unique_ptr<SQLiteStore> store = openConnection(path, error);
    if (!store)
        return nullptr;

    int version = 0;
    if (!store->checkContents(&version, error))
        return nullptr;

    // Reached only after every check has passed on a connection that could not write; from here on
    // the file may be changed.
    if (!store->allowWriting(error))
        return nullptr;
    if (version < kCurrentVersion) {
        // On failure the migration's transaction is rolled back, so the file keeps its old
        // version.
        if (!store->migrate(version, error))
            return nullptr;
        if (migrated)
            *migrated = true;
    }
    return store;
}

std::unique_ptr<SQLiteStore> SQLiteStore::openReadOnly(const QString &path, StoreError *error)
{
    const QString name = QFileInfo(path).fileName();
    // Unlike open, a missing path is an error here, because creating the file would write.
    if (!QFileInfo(path).isFile()) {
        setError(error, StoreError::CannotOpen, tr("The database “%1” does not exist.").arg(name),
                 {path});
        return nullptr;
    }
    if (!checkHeader(path, error) || !checkNoWriteAheadLog(path, error))
        return nullptr;
    std::unique_ptr<SQLiteStore> store = openConnection(path, error, true);
    if (!store)
        return nullptr;
    int version = 0;
    if (!store->checkContents(&version, error))
        return nullptr;
    // Migration writes, so a file in an older format is refused here rather than upgraded, and the
    // message tells the user to open it in the application first.
    if (version < kCurrentVersion) {
        setError(error, StoreError::UnsupportedVersion,
                 tr("The database “%1” has format %2 and must be upgraded to format %3 by "
                    "opening it in Movara before it can be read here.")
                     .arg(name)
                     .arg(version)
                     .arg(kCurrentVersion),
                 {path});
        return nullptr;
    }
    return store;
}

// A store in write-ahead-log mode (never written so by this version) cannot
// be read without creating the log's index file beside it; it is refused,
// by the header alone, before SQLite opens it.
bool SQLiteStore::checkNoWriteAheadLog(const QString &path, StoreError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // checkHeader has read it; SQLite reports what follows
    const QByteArray header = file.read(100);
    // Bytes 18 and 19 of the SQLite header are the write and read format versions, and a 2 in
    // either means WAL mode; when neither is 2 the file uses a rollback journal and passes.
    if (header.size() < 100 || (header.at(18) != 2 && header.at(19) != 2))
        return true;
    const QString name = QFileInfo(path).fileName();
    const auto byte = [&](int i) { return quint32(quint8(header.at(i))); };
    // Bytes 60 to 63 hold user_version in big-endian order, which lets a newer format be named
    // even though the file is refused without being opened.
    const int version = int(byte(60) << 24 | byte(61) << 16 | byte(62) << 8 | byte(63));
    if (version > kCurrentVersion)
        setError(error, StoreError::NewerVersion,
                 tr("The database “%1” was written by a newer version of Movara (format %2; "
                    "this version reads formats up to %3).")
                     .arg(name)
                     .arg(version)
                     .arg(kCurrentVersion),
                 {path});
    else
        setError(error, StoreError::UnsupportedVersion,
                 tr("The database “%1” is in write-ahead-log mode, which this version of Movara "
                    "does not read without writing to it.")
                     .arg(name),
                 {path});
    return false;
}

// Looks at the header before SQLite does: SQLite would take an empty or
// foreign file for a new database and write to it.
bool SQLiteStore::checkHeader(const QString &path, StoreError *error)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, StoreError::CannotOpen,
                 tr("The database “%1” could not be opened.").arg(name),
                 {file.errorString(), path});
        return false;
    }
    // The 16-byte magic string with its final NUL; the explicit length keeps that NUL, which a
    // plain C string literal would drop.
    static const QByteArray kMagic("SQLite format 3\0", 16);
    const QByteArray header = file.read(100);
    // A file shorter than the 100-byte header, an empty one included, is rejected as not a store.
    if (header.size() < 100 || !header.startsWith(kMagic)) {
        setError(error, StoreError::NotAStore,
                 tr("The file “%1” is not a Movara database.").arg(name),
                 {QStringLiteral("%1 bytes, no SQLite header").arg(file.size()), path});
        return false;
    }
    return true;
}

// The connection, set up for the checks: none of them may write, not even a
// checkpoint when the connection closes.
std::unique_ptr<SQLiteStore> SQLiteStore::openConnection(const QString &path, StoreError *error,
                                                         bool readOnly)
{
    sqlite3 *db = nullptr;
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db,
                        readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
    // The store is built before rc is tested so that its destructor closes any handle
    // sqlite3_open_v2 returned on failure, and so that fail can read that handle's error.
    std::unique_ptr<SQLiteStore> store(new SQLiteStore(db, path));
    store->m_readOnly = readOnly;
    if (rc != SQLITE_OK) {
        store->fail(error, StoreError::CannotOpen,
                    tr("The database “%1” could not be opened.").arg(QFileInfo(path).fileName()));
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // Waits up to two seconds for another connection's lock before a statement answers
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    // A file written in WAL mode (by a newer version) would otherwise be
    // checkpointed into when this connection closes.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return store;
}

// Makes the connection read-only and reads the schema once. The first read
// rolls back the hot journal a crashed save may have left, which restores the
// last committed state. A file locked by another program is not damaged; it
// is reported as in use.
bool SQLiteStore::checkReadable(StoreError *error)
{
    const QString name = QFileInfo(m_path).fileName();
    // query_only stops every check below from writing; allowWriting clears it again.
    if (!exec(QStringLiteral("PRAGMA query_only = 1"), error, StoreError::CannotOpen))
        return false;
    Statement count(m_db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // A failed first read is classified from the connection's codes: the extended read-only
    // rollback code, then the primary BUSY code (the low byte, taken with & 0xff, of an extended
    // code), and anything else as damage.
    if (!count.ok() || sqlite3_step(count.get()) != SQLITE_ROW) {
        if (sqlite3_extended_errcode(m_db) == SQLITE_READONLY_ROLLBACK)
            // A read-only connection cannot roll back what a crashed save left.
            fail(error, StoreError::Damaged,
                 tr("The database “%1” holds an unfinished save; opening it in Movara restores "
                    "its last saved state.")
                     .arg(name));
        else if ((sqlite3_errcode(m_db) & 0xff) == SQLITE_BUSY)
            fail(error, StoreError::InUse,
                 tr("The database “%1” is in use by another program.").arg(name));
        else
            fail(error, StoreError::Damaged,
                 tr("The database “%1” is damaged or incomplete.").arg(name));
        return false;
    }
    return true;
}

// SQLite's quick check; the first problems it names become the details.
bool SQLiteStore::checkIntegrity(StoreError *error)
{
    const QString damaged =
        tr("The database “%1” is damaged or incomplete.").arg(QFileInfo(m_path).fileName());
    // quick_check answers the single row "ok" for a sound file; with the limit of 10, at most ten
    // problem lines come back.
    Statement check(m_db, QStringLiteral("PRAGMA quick_check(10)"));
    QStringList problems;
    int step = check.ok() ? sqlite3_step(check.get()) : SQLITE_ERROR;
    while (step == SQLITE_ROW) {
        const QString line =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check.get(), 0)));
        if (line != QLatin1String("ok"))
            problems.append(line);
        step = sqlite3_step(check.get());
    }
    // A step error, as opposed to problems found, is reported with SQLite's message in place of a
    // problem list.
    if (step != SQLITE_DONE) {
        fail(error, StoreError::Damaged, damaged);
        return false;
    }
    if (!problems.isEmpty()) {
        // Example: two problem rows give details made of those two lines followed by the path.
        setError(error, StoreError::Damaged, damaged, problems << m_path);
        return false;
    }
    return true;
}

// The format version, refused when newer than this version or older than the
// oldest one it migrates (0: some other program's database).
bool SQLiteStore::readVersion(int *version, StoreError *error)
{
    const QString name = QFileInfo(m_path).fileName();
    {
        // user_version is 0 in any SQLite file that never set it, which the check below takes as
        // another program's file.
        Statement pragma(m_db, QStringLiteral("PRAGMA user_version"));
        if (!pragma.ok() || sqlite3_step(pragma.get()) != SQLITE_ROW) {
            fail(error, StoreError::Damaged,
                 tr("The database “%1” is damaged or incomplete.").arg(name));
            return false;
        }
        *version = sqlite3_column_int(pragma.get(), 0);
    }
    if (*version > kCurrentVersion) {
        setError(error, StoreError::NewerVersion,
                 tr("The database “%1” was written by a newer version of Movara (format %2; "
                    "this version reads formats up to %3).")
                     .arg(name)
                     .arg(*version)
                     .arg(kCurrentVersion),
                 {m_path});
        return false;
    }
    // Example: version 0 gives NotAStore; a nonzero version below the oldest migratable one gives
    // UnsupportedVersion.
    if (*version < kOldestMigratableVersion) {
        setError(error, *version == 0 ? StoreError::NotAStore : StoreError::UnsupportedVersion,
                 *version == 0 ? tr("The file “%1” is not a Movara database.").arg(name)
                               : tr("The database “%1” has format %2, which this version of "
                                    "Movara cannot read.")
                                     .arg(name)
                                     .arg(*version),
                 {m_path});
        return false;
    }
    return true;
}

// The checks have passed: writing is allowed again, and so is the checkpoint
// on close.
bool SQLiteStore::allowWriting(StoreError *error)
{
    if (!exec(QStringLiteral("PRAGMA query_only = 0"), error, StoreError::CannotOpen))
        return false;
    // Turns back on the checkpoint on close that openConnection switched off.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return true;
}

bool SQLiteStore::checkSchema(int version, StoreError *error)
{
    const QString damaged =
        tr("The database “%1” is damaged or incomplete.").arg(QFileInfo(m_path).fileName());
    // The expected columns follow the file's own version, so a format-5 file is checked for
    // timeValue and markerTimescale before migration replaces them.
    QList<QPair<QString, QStringList>> expected;
    for (const EntityDescription &entity : ManagedObjectModel::shared().entities())
        expected.append({entity.name, columnsInVersion(entity, version)});
    expected.append({kMetadataTable, {QStringLiteral("key"), QStringLiteral("value")}});

    for (const auto &[table, columns] : expected) {
        // For a missing table, table_info answers no rows, so every one of its columns is reported
        // missing.
        Statement info(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
        QSet<QString> present;
        while (info.ok() && sqlite3_step(info.get()) == SQLITE_ROW)
            present.insert(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1))));
        QStringList missing;
        for (const QString &c : columns)
            if (!present.contains(c))
                missing.append(c);
        // pk is required of every entity table but not of Metadata, and it is listed first; e.g. a
        // Video table lacking pk and fileName gives "Table Video lacks pk, fileName".
        if (table != kMetadataTable && !present.contains(QStringLiteral("pk")))
            missing.prepend(QStringLiteral("pk"));
        if (!missing.isEmpty()) {
            setError(error, StoreError::Damaged, damaged,
                     {QStringLiteral("Table %1 lacks %2").arg(table, missing.join(", ")), m_path});
            return false;
        }
    }
    return true;
}

bool SQLiteStore::readIdentifier(StoreError *error)
{
    Statement select(m_db, QStringLiteral("SELECT \"value\" FROM \"Metadata\" WHERE \"key\" = ?"));
    const QByteArray key = kIdentifierKey.toUtf8();
    // Binding is skipped when the prepare failed; the next test reports that case.
    if (select.ok())
        sqlite3_bind_text(select.get(), 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    if (!select.ok() || sqlite3_step(select.get()) != SQLITE_ROW) {
        fail(error, StoreError::Damaged,
             tr("The database “%1” is damaged or incomplete.").arg(QFileInfo(m_path).fileName()));
        return false;
    }
    m_identifier =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select.get(), 0)));
    // A value that is empty or NULL reads as an empty string, and then the check answers false.
    return !m_identifier.isEmpty();
}

bool SQLiteStore::migrate(int fromVersion, StoreError *error)
{
    // Each step takes the file from version n to n + 1; all run in one
    // transaction together with the new version number.
    struct Step
    {
        // The version a step starts from; its statements take the file to the next version.
        int from;
        QStringList statements;
    };
    // Worked example: timeValue 1500 with markerTimescale 600 is 2.5 seconds, stored as 2500; 1001
    // at 600 gives 1668.33, truncated to 1668. The COALESCE gives 0 to a marker whose video row is
    // missing.
    static const QList<Step> steps = {
        // Marker times become whole milliseconds: timeValue counted units of
        // the video's markerTimescale per second. The quotient is taken in
        // double precision and truncated toward zero; a missing or zero time
        // or timescale gives 0.
        {5,
         {QStringLiteral(
              "ALTER TABLE \"VideoMarker\" ADD COLUMN \"timeValueMilliseconds\" INTEGER"),
          QStringLiteral(
              "UPDATE \"VideoMarker\" SET \"timeValueMilliseconds\" = COALESCE(("
              "SELECT CASE WHEN \"VideoMarker\".\"timeValue\" IS NULL "
              "OR \"VideoMarker\".\"timeValue\" = 0 "
              "OR v.\"markerTimescale\" IS NULL OR v.\"markerTimescale\" = 0 THEN 0 "
              "ELSE CAST((CAST(\"VideoMarker\".\"timeValue\" AS REAL) / v.\"markerTimescale\") "
              "* 1000.0 AS INTEGER) END "
              "FROM \"Video\" v WHERE v.\"pk\" = \"VideoMarker\".\"video\"), 0)"),
          QStringLiteral("ALTER TABLE \"VideoMarker\" DROP COLUMN \"timeValue\""),
          QStringLiteral("ALTER TABLE \"Video\" DROP COLUMN \"markerTimescale\"")}},
    };

    const QString failed = tr("The database “%1” could not be upgraded to the current format.")
                               .arg(QFileInfo(m_path).fileName());
    // BEGIN IMMEDIATE takes the write lock at once, so no other connection writes between the
    // steps.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"), error, StoreError::MigrationFailed))
        return false;
    for (const Step &step : steps) {
        // Steps that start below the file's version are skipped and the rest run in list order;
        // e.g. from version 5 the step for 5 runs.
        if (step.from < fromVersion)
            continue;
        for (const QString &sql : step.statements) {
            if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) !=
                SQLITE_OK) {
                fail(error, StoreError::MigrationFailed, failed);
                // fail reads the error first, because ROLLBACK would replace it.
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
        }
    }
    // The version is set in the same transaction as the steps, so the committed file never carries
    // a version that does not match its tables.
    const QString setVersion = QStringLiteral("PRAGMA user_version = %1").arg(kCurrentVersion);
    if (sqlite3_exec(m_db, setVersion.toUtf8().constData(), nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(error, StoreError::MigrationFailed, failed);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

bool SQLiteStore::loadObjects(ManagedObjectContext &context, StoreError *error)
{
    // A to-one link read from a row is kept until all tables are read, because its destination may
    // sit in a table loaded later.
    struct Reference
    {
        ManagedObject *object;
        const RelationshipDescription *relationship;
        qint64 key;
    };
    QList<Reference> references;
    // Keyed by pk across all entities; acceptsDestination then checks that the destination fits
    // the relationship.
    QHash<qint64, ManagedObject *> byKey;
    QList<ManagedObject *> loaded;

    for (const EntityDescription &entity : ManagedObjectModel::shared().entities()) {
        const QStringList columns = columnsOf(entity);
        // pk comes first, so column 0 is the key and the model's columns start at index 1.
        QStringList quotedColumns{QStringLiteral("\"pk\"")};
        for (const QString &c : columns)
            quotedColumns.append(quoted(c));
        Statement select(m_db,
                         QStringLiteral("SELECT %1 FROM %2")
                             .arg(quotedColumns.join(QStringLiteral(", ")), quoted(entity.name)));
        if (!select.ok()) {
            fail(error, StoreError::Damaged,
                 tr("The database “%1” is damaged or incomplete.")
                     .arg(QFileInfo(m_path).fileName()));
            return false;
        }
        int step;
        while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
            ManagedObject *object = entity.factory();
            object->m_pk = sqlite3_column_int64(select.get(), 0);
            int column = 1;
            for (const auto &a : entity.attributes) {
                const QVariant v = readColumn(select.get(), column++, a.type);
                // Attributes stored as NULL are left out of m_values instead of being kept as
                // invalid values.
                if (v.isValid())
                    object->m_values.insert(a.name, v);
            }
            for (const auto &r : entity.relationships) {
                if (r.toMany)
                    continue;
                if (sqlite3_column_type(select.get(), column) != SQLITE_NULL)
                    references.append({object, &r, sqlite3_column_int64(select.get(), column)});
                // The index advances for NULL columns too, which keeps it aligned with the column
                // order of columnsOf.
                ++column;
            }
            byKey.insert(object->m_pk, object);
            loaded.append(object);
            // Objects are registered as their rows are read, before any of their references are
            // resolved.
            context.registerLoadedObject(object);
        }
        // Any result other than DONE means the scan stopped early, and it is reported as damage.
        if (step != SQLITE_DONE) {
            fail(error, StoreError::Damaged,
                 tr("The database “%1” is damaged or incomplete.")
                     .arg(QFileInfo(m_path).fileName()));
            return false;
        }
    }

    // A reference to a row that is gone, or to a row of the wrong entity, is
    // read as no reference.
    for (const Reference &ref : references) {
        ManagedObject *destination = byKey.value(ref.key);
        if (!destination || !ref.object->acceptsDestination(*ref.relationship, destination))
            continue;
        ref.object->m_toOne.insert(ref.relationship->name, destination);
        // This is the only place to-many lists are filled: each one is built from the inverse
        // to-one links. A relationship with an empty inverse, such as ImportData's parentObject,
        // adds nothing to the destination.
        if (!ref.relationship->inverse.isEmpty())
            destination->m_toMany[ref.relationship->inverse].append(ref.object);
    }
    // Runs only after every reference has been set, so each loaded object is committed with both
    // its values and its links.
    for (ManagedObject *object : loaded)
        object->commitValues();
    return true;
}

bool SQLiteStore::write(const QList<ManagedObject *> &inserted,
                        const QList<ManagedObject *> &updated,
                        const QList<ManagedObject *> &deleted,
                        const std::function<void(int)> &progress, StoreError *error)
{
    const QString failed =
        tr("The changes could not be saved to “%1”.").arg(QFileInfo(m_path).fileName());
    // A read-only store is refused before any SQL runs, with a detail that names the reason.
    if (m_readOnly) {
        setError(error, StoreError::WriteFailed, failed,
                 {QStringLiteral("the store was opened for reading only"), m_path});
        return false;
    }
    // The write lock is taken at once, and the whole save is one transaction that commits or rolls
    // back as a unit.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"), error, StoreError::WriteFailed))
        return false;
    int rows = 0;
    // fail runs before ROLLBACK, so the reported message is the failing statement's, not the
    // rollback's.
    auto rollback = [&] {
        fail(error, StoreError::WriteFailed, failed);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // Counts each finished row and reports the running total; e.g. three inserts and then two
    // updates report 1 through 5.
    auto stepped = [&](Statement &s) {
        if (sqlite3_step(s.get()) != SQLITE_DONE)
            return false;
        ++rows;
        if (progress)
            progress(rows);
        return true;
    };

    // One prepared insert per entity, reused for all its new rows.
    QHash<QString, std::shared_ptr<Statement>> inserts;
    for (ManagedObject *object : inserted) {
        const EntityDescription &entity = object->entity();
        // The reference creates an empty slot the first time an entity is seen; a shared_ptr is
        // used because a Statement cannot be copied.
        std::shared_ptr<Statement> &cached = inserts[entity.name];
        if (!cached) {
            QStringList names{QStringLiteral("\"pk\"")}, marks{QStringLiteral("?")};
            for (const QString &c : columnsOf(entity)) {
                names.append(quoted(c));
                marks.append(QStringLiteral("?"));
            }
            cached = std::make_shared<Statement>(
                m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoted(entity.name), names.join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", "))));
        }
        Statement &insert = *cached;
        if (!insert.ok())
            return rollback();
        // Each reuse starts from a reset statement with cleared bindings, so no value carries over
        // from the previous row.
        sqlite3_reset(insert.get());
        sqlite3_clear_bindings(insert.get());
        int index = 1;
        // The object's own pk is written explicitly, so the row's key is the one the object
        // already holds.
        sqlite3_bind_int64(insert.get(), index++, object->m_pk);
        for (const auto &a : entity.attributes)
            bindValue(insert.get(), index++, object->m_values.value(a.name), a.type);
        for (const auto &r : entity.relationships)
            if (!r.toMany)
                bindReference(insert.get(), index++, object->m_toOne.value(r.name));
        if (!stepped(insert))
            return rollback();
    }

    for (ManagedObject *object : updated) {
        const EntityDescription &entity = object->entity();
        // An object with no changed values writes nothing and does not count towards progress.
        const QVariantMap changed = object->changedValues();
        if (changed.isEmpty())
            continue;
        QStringList assignments;
        // Both loops walk the same map in the same key order, so the n-th placeholder gets the
        // n-th key's value.
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            assignments.append(quoted(it.key()) + QStringLiteral(" = ?"));
        Statement update(m_db,
                         QStringLiteral("UPDATE %1 SET %2 WHERE \"pk\" = ?")
                             .arg(quoted(entity.name), assignments.join(QStringLiteral(", "))));
        if (!update.ok())
            return rollback();
        int index = 1;
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
            // A changed key that is not an attribute is taken as a to-one relationship and written
            // as a key reference; the value bound is the object's current one, read from m_values
            // or m_toOne.
            if (const AttributeDescription *a = entity.attribute(it.key()))
                bindValue(update.get(), index++, object->m_values.value(a->name), a->type);
            else
                bindReference(update.get(), index++, object->m_toOne.value(it.key()));
        }
        // The last placeholder is the WHERE clause's pk.
        sqlite3_bind_int64(update.get(), index, object->m_pk);
        if (!stepped(update))
            return rollback();
    }

    for (ManagedObject *object : deleted) {
        // Deleting a row leaves the rows that refer to it alone; loadObjects reads such a dangling
        // key as no reference.
        Statement remove(
            m_db,
            QStringLiteral("DELETE FROM %1 WHERE \"pk\" = ?").arg(quoted(object->entityName())));
        if (!remove.ok())
            return rollback();
        sqlite3_bind_int64(remove.get(), 1, object->m_pk);
        if (!stepped(remove))
            return rollback();
    }

    // A failed COMMIT also rolls back and reports the save as failed.
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return rollback();
    return true;
}

} // namespace movara
