#pragma once
// Helpers shared by the store tests: a throw-away home with a data bundle,
// stacks opened on it, raw SQLite access for fixtures, and reading the log.
#include "platform/Log.h"
#include "store/KLVCDVideo.h"
#include "store/KLVStoreStack.h"
#include "store/ManagedObject.h"
#include "store/ManagedObjectContext.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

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

inline QDateTime modified(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

// Sets a file's modification time an hour back, so that a write within the
// same second would still show.
inline void ageFile(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                              QFileDevice::FileModificationTime));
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

// The files in the bundle folder, hidden ones included (journals, locks).
inline QStringList filesBeside(const Bundle &bundle)
{
    return QDir(bundle.path()).entryList(QDir::Files | QDir::Hidden);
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

// Starts a save of many large rows in a child process and kills it half-way
// through the transaction, after the page cache has spilled into the store
// file, so a hot journal is left. Answers the child's wait status, or -1
// when it could not be started.
inline int killSaveHalfWay(const QString &bundlePath)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        close(pipeFds[0]);
        KLVStoreStack stack(bundlePath);
        ManagedObjectContext *ctx = stack.managedObjectContext();
        if (!ctx)
            _exit(2);
        for (int i = 0; i < 3000; ++i) {
            auto *v = ctx->insertNewObject<KLVCDVideo>();
            v->setTitle(QStringLiteral("unsaved %1").arg(i));
            v->setExtensibleProperty(QByteArray(2048, char('a' + i % 26)), "blob");
        }
        ctx->setSaveProgressHandler([&](int rows) {
            if (rows == 2500) {
                const char ready = 'r';
                (void)!write(pipeFds[1], &ready, 1);
                for (;;)
                    pause();
            }
        });
        ctx->save();
        _exit(3);
    }
    close(pipeFds[1]);
    char ready = 0;
    const bool paused = read(pipeFds[0], &ready, 1) == 1;
    close(pipeFds[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return paused ? status : -1;
}

} // namespace movara::test
