/*
 * Builds the daily log path and entry text, and appends entries to that file. logToFile takes a
 * process-wide mutex, picks the file from the local date of the current moment, creates the Logs
 * folder if needed, then appends the UTC-stamped entry; the other three methods are pure helpers
 * it composes.
 */
#include "Log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimeZone>

#include <mutex>

namespace movara {

QString Log::logsDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Logs"));
}

QString Log::logFilePathForDay(const QDate &day)
{
    // For 5 December 2026 this gives "<logs>/Movara Log 2026-12-05.log".
    return QDir(logsDirectory())
        .filePath(QStringLiteral("%1 %2.%3")
                      .arg(QStringLiteral("Movara Log"), day.toString(QStringLiteral("yyyy-MM-dd")),
                           QStringLiteral("log")));
}

QString Log::entryFor(const QDateTime &moment, const QString &message)
{
    // The moment is converted to UTC before formatting, so the literal "+0000" is correct. The
    // file, however, is chosen by the local date, so near midnight an entry's stamp can name a
    // different day than its file.
    const QString stamp =
        moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    return stamp + QLatin1Char(' ') + message;
}

void Log::logToFile(const QString &message)
{
    // Only a null message is skipped; an empty but non-null one still writes a stamped line.
    if (message.isNull())
        return;
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);

    const QDateTime now = QDateTime::currentDateTime();
    const QString path = logFilePathForDay(now.date());
    QDir().mkpath(logsDirectory());

    // Appending gives the same content as reading the file, adding "\n" and the
    // entry, and writing it back, without rewriting a large file each time.
    QFile file(path);
    // Checked before open(), which creates the file. The first entry therefore gets no leading
    // newline, and the file never ends with one.
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QByteArray bytes;
    if (existed)
        bytes.append('\n');
    bytes.append(entryFor(now, message).toUtf8());
    file.write(bytes);
}

} // namespace movara
