// Quitting and the import scratch folder: what goes, and what the log says.

#include "media/FrameCache.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "store/StoreTestSupport.h"
#include "support/TempHome.h"
#include "support/TestServices.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

using namespace movara;

namespace {

// The start of the log line written when removing the import scratch folder fails; the tests
// expect it never to appear.
const QString kRemovalFailed =
    QStringLiteral("Error removing temporary import files in directory: ");

struct Quitting : ::testing::Test
{
    test::TempHome home;
    UserDefaults defaults{
        std::make_unique<QSettings>(home.filePath("movara.conf"), QSettings::IniFormat)};
    test::RecordingAlerts alerts;
    NotificationCenter center;
    FrameCache frameCache;

    // The IMPORT scratch folder inside the default bundle under home/Videos.
    QString import() const { return home.filePath("Videos/Movara Data.movaradata/IMPORT"); }
};

} // namespace

TEST_F(Quitting, WithScratchCopiesRemovesThemAndWithoutLogsNothing)
{
    AppDelegate delegate(defaults, alerts, center, frameCache);
    ASSERT_EQ(delegate.launch(), std::nullopt);

    // Nothing to remove: nothing is said about it.
    ASSERT_TRUE(QDir(import()).removeRecursively());
    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::TerminateNow);
    EXPECT_FALSE(test::todaysLog().contains(kRemovalFailed)) << test::todaysLog().toStdString();

    // Scratch copies go, still without a word.
    test::writeAll(import() + "/1234/clip.m4v", "x");
    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::TerminateNow);
    EXPECT_FALSE(QFileInfo::exists(import()));
    EXPECT_FALSE(test::todaysLog().contains(kRemovalFailed)) << test::todaysLog().toStdString();
}
