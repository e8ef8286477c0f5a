/*
 * Checks that registered application defaults answer reads until the user sets a value. Values
 * that were set persist in an INI file and are seen by a new UserDefaults on the same file.
 * Registered values are never written to that file.
 */
#include "platform/DefaultsKeys.h"
#include "platform/RegisteredDefaults.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QTemporaryDir>

using namespace movara;

namespace {
// Each call opens a fresh QSettings on the same file, so a reopened UserDefaults sees only what an
// earlier one synchronized.
std::unique_ptr<QSettings> iniIn(const QTemporaryDir &dir)
{
    return std::make_unique<QSettings>(dir.filePath("defaults.conf"), QSettings::IniFormat);
}
} // namespace

TEST(UserDefaults, RegisteredValuesAnswerUntilTheUserSetsOneAndAreNeverWritten)
{
    QTemporaryDir dir;
    {
        UserDefaults defaults(iniIn(dir));
        registerApplicationDefaults(defaults);
        EXPECT_EQ(defaults.integerForKey(defaults::kSelectedToolboxTool), 2);
        EXPECT_FALSE(defaults.boolForKey(defaults::kShowLineDegrees));
        EXPECT_DOUBLE_EQ(defaults.doubleForKey(defaults::kShadowTriggerValue), 0.3);
        EXPECT_EQ(defaults.arrayForKey(defaults::kSelectedSearchFilter).size(), 3);
        EXPECT_EQ(defaults.objectForKey(defaults::kColorWellColor).value<QColor>(), QColor(Qt::red));
        EXPECT_FALSE(defaults.hasStoredValue(defaults::kSelectedToolboxTool));

        defaults.setValue(defaults::kSelectedToolboxTool, 6);
        defaults.setValue(defaults::kShowLineDegrees, true);
        defaults.synchronize();
    }
    // The reopened instance never calls registerApplicationDefaults, so any value it answers must
    // come from the file.
    UserDefaults reopened(iniIn(dir));
    EXPECT_EQ(reopened.integerForKey(defaults::kSelectedToolboxTool), 6);
    EXPECT_TRUE(reopened.boolForKey(defaults::kShowLineDegrees));
    // Nothing registered was persisted.
    EXPECT_FALSE(reopened.objectForKey(defaults::kSelectedLineColor).isValid());
}
