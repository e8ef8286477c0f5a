#pragma once
// The application's daily log file: "Movara Log yyyy-MM-dd.log" in the "Logs"
// folder of the application data folder. Each entry is one line: the UTC date
// and time ("2026-12-05 06:30:42 +0000"), a blank, the message.
//
// Threads: any; entries are appended under a lock. Failures are swallowed:
// logging never reports an error to its caller.

#include <QDateTime>
#include <QString>

namespace movara {

class Log
{
public:
    // Appends one entry to today's file. A null message does nothing.
    static void logToFile(const QString &message);

    // The folder and the file for a given local day.
    static QString logsDirectory();
    static QString logFilePathForDay(const QDate &day);

    // The entry text as written for a message at a moment (without the separator).
    static QString entryFor(const QDateTime &moment, const QString &message);
};

} // namespace movara
