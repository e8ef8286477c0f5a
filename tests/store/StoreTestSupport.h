#pragma once
// Helpers shared by the store tests: a throw-away home with a data bundle,
// stacks opened on it, raw SQLite access for fixtures, and reading the log.
#include "platform/Log.h"
#include "store/KLVStoreStack.h"
#include "store/ManagedObject.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace movara::test {

struct Bundle
{
    TempHome home;
    QString path() const { return home.filePath("Movara Data.movaradata"); }
    QString storeFile() const { return path() + "/Movara Data.sql"; }
};

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QString todaysLog()
{
    return QString::fromUtf8(readAll(Log::logFilePathForDay(QDate::currentDate())));
}

// Runs SQL on a file outside the store code; fails the test on error.
inline void execSql(const QString &file, const QStringList &statements)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    for (const QString &sql : statements) {
        char *message = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << sql.toStdString() << ": " << (message ? message : "");
        sqlite3_free(message);
    }
    sqlite3_close(db);
}

inline qint64 queryInt(const QString &file, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    qint64 value = -999;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// Records the keys a record reports as changed.
class ChangedKeys
{
public:
    explicit ChangedKeys(ManagedObject *object)
    {
        m_connection = QObject::connect(object, &ManagedObject::valueChanged,
                                        [this](const QString &key) { keys.append(key); });
    }
    ~ChangedKeys() { QObject::disconnect(m_connection); }
    QStringList keys;

private:
    QMetaObject::Connection m_connection;
};

} // namespace movara::test
