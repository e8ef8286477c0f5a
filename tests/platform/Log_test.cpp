/*
 * Checks that Log writes each entry of the current day to one dated file under the temporary home,
 * one entry per line, with a null message adding nothing. It also checks that an entry is a UTC
 * timestamp ending in +0000, a blank, then the message.
 */
#include "platform/Log.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTimeZone>

using namespace movara;

TEST(Log, EntriesOfOneDayGoToOneFileEachOnItsOwnLine)
{
    test::TempHome home;
    Log::logToFile("Application was launched and XIB loaded.");
    Log::logToFile(QString::fromUtf8("second — ünïcode"));
    Log::logToFile(QString()); // null: nothing

    QFile file(Log::logFilePathForDay(QDate::currentDate()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    EXPECT_TRUE(file.fileName().startsWith(home.path()));
    EXPECT_TRUE(file.fileName().endsWith("/Logs/Movara Log " +
                                         QDate::currentDate().toString("yyyy-MM-dd") + ".log"));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // Splitting on newlines gives exactly two parts, so the null message wrote no line and the
    // file has no newline after its last entry.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(" +0000 Application was launched and XIB loaded."));
    EXPECT_TRUE(lines[1].endsWith(QString::fromUtf8(" second — ünïcode")));
}

TEST(Log, EntryFormatIsUtcDateBlankMessage)
{
    const QDateTime moment(QDate(2026, 12, 5), QTime(6, 30, 42), Qt::UTC);
    EXPECT_EQ(Log::entryFor(moment, "hello"), "2026-12-05 06:30:42 +0000 hello");
}
