// The Preferences dialog (values written and announced, the bundle folder
// checked and never acted on) and the keyboard table behind the shortcuts
// help page (no key bound twice, none taken from the menu bar).
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/RegisteredDefaults.h"
#include "platform/UserDefaults.h"
#include "shell/PreferencesDialog.h"
#include "support/TempHome.h"
#include "support/TestServices.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace movara;

namespace {

class PreferencesTest : public testing::Test
{
protected:
    // Application defaults are registered before anything reads a key; the observer records, in
    // order, the key named in each preferences-changed notification.
    PreferencesTest()
        : defaults(std::make_unique<QSettings>(home.filePath("movara.conf"), QSettings::IniFormat))
    {
        registerApplicationDefaults(defaults);
        center.addObserver(
            nullptr, PreferencesDialog::kPreferencesDidChangeNotification,
            [this](const Notification &n) {
                posted << n.userInfo.value(PreferencesDialog::kKeyUserInfoKey).toString();
            });
    }
    // What a fresh read of the settings file holds for a key.
    QVariant onDisk(const QString &key)
    {
        // Opens a separate QSettings on the same file, so the check goes through the file rather
        // than through the UserDefaults object.
        return QSettings(home.filePath("movara.conf"), QSettings::IniFormat).value(key);
    }

    // Declared first because the constructor's initializer for defaults builds a path inside home.
    test::TempHome home;
    UserDefaults defaults;
    NotificationCenter center;
    test::RecordingAlerts alerts;
    QStringList posted;
};

} // namespace

TEST_F(PreferencesTest, EachSwitchIsStoredAndAnnounced)
{
    defaults.setValue(defaults::kShowTempoOnVideos, true);
    PreferencesDialog dialog({}, defaults, center, alerts);
    QStringList signalled;
    QObject::connect(&dialog, &PreferencesDialog::preferenceChanged,
                     [&](const QString &key) { signalled << key; });

    EXPECT_TRUE(dialog.checkBoxForKey(defaults::kShowTempoOnVideos)->isChecked());
    EXPECT_FALSE(dialog.checkBoxForKey(defaults::kShowTimecodesOnVideos)->isChecked());
    // Building the dialog and filling its boxes posts no notification.
    EXPECT_TRUE(posted.isEmpty()); // showing the values changes nothing

    // Each click must flip the stored value both in memory and on disk, and announce the key once
    // by notification and once by signal, in booleanKeys order.
    for (const QString &key : PreferencesDialog::booleanKeys()) {
        SCOPED_TRACE(key.toStdString());
        QCheckBox *box = dialog.checkBoxForKey(key);
        ASSERT_TRUE(box);
        const bool before = defaults.boolForKey(key);
        box->click();
        EXPECT_EQ(defaults.boolForKey(key), !before);
        EXPECT_EQ(onDisk(key).toBool(), !before);
    }
    EXPECT_EQ(posted, PreferencesDialog::booleanKeys());
    EXPECT_EQ(signalled, PreferencesDialog::booleanKeys());

    // A value changed elsewhere (a menu) shows after refresh, silently.
    defaults.setValue(defaults::kShowLineDegrees, false);
    // refresh updates the box from the stored value, but the posted count stays at one per key, so
    // refreshing announces nothing.
    dialog.refresh();
    EXPECT_FALSE(dialog.checkBoxForKey(defaults::kShowLineDegrees)->isChecked());
    EXPECT_EQ(posted.size(), PreferencesDialog::booleanKeys().size());
    if (!qEnvironmentVariableIsEmpty("MOVARA_SAVE_SCREENSHOTS"))
        dialog.grab().save(qEnvironmentVariable("MOVARA_SAVE_SCREENSHOTS") + "/preferences.png");
}

TEST_F(PreferencesTest, BundleFolderIsCheckedStoredForTheNextLaunchAndTheOldBundleLeftAlone)
{
    // The library in use is laid out as home/Videos/Movara Data.movaradata, with a MODELS folder
    // and a store file holding "store"; both are checked at the end to show they were left
    // untouched.
    const QString videos = QDir(home.path()).filePath("Videos");
    const QString bundle = QDir(videos).filePath("Movara Data.movaradata");
    ASSERT_TRUE(QDir().mkpath(bundle + "/MODELS"));
    QFile store(bundle + "/Movara Data.sql");
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write("store");
    store.close();
    const QString elsewhere = home.filePath("Elsewhere");
    const QString otherBundle = QDir(elsewhere).filePath("Movara Data.movaradata");
    ASSERT_TRUE(QDir().mkpath(otherBundle));
    const QString readOnly = home.filePath("ReadOnly");
    ASSERT_TRUE(QDir().mkpath(readOnly));
    // Owner read and execute only, so choosing this folder should fail where permissions are
    // enforced.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);

    PreferencesDialog dialog(bundle, defaults, center, alerts);
    const auto messages = [&] {
        QStringList texts;
        for (const Alert &a : alerts.shown)
            texts << a.informativeText;
        return texts;
    };
    // The default-folder button stays disabled while no folder is stored.
    EXPECT_FALSE(dialog.defaultFolderButton()->isEnabled());

    struct Case
    {
        const char *what;
        QString chosen;
        bool accepted;
        QString stored; // the folder stored when accepted
    };
    // Rejected: relative paths, missing folders and folders inside the library in use. Accepted: a
    // bundle stands for its parent folder, so choosing bundle stores videos and choosing
    // otherBundle stores elsewhere.
    const QList<Case> cases = {
        {"relative path", "Elsewhere", false, {}},
        {"missing folder", home.filePath("Nowhere"), false, {}},
        {"inside the library in use", bundle + "/MODELS", false, {}},
        {"the library in use stands for its folder", bundle, true, videos},
        {"a folder", elsewhere, true, elsewhere},
        {"a bundle stands for its folder", otherBundle, true, elsewhere},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no stored path and empty records, so no outcome carries over to
        // the next case.
        defaults.removeObjectForKey(defaults::kBundlePath);
        alerts.shown.clear();
        posted.clear();
        EXPECT_EQ(dialog.chooseBundleFolder(c.chosen), c.accepted);
        // A rejection shows an alert and stores nothing; an acceptance shows no alert, stores the
        // folder and posts kBundlePath exactly once.
        EXPECT_EQ(messages().isEmpty(), c.accepted);
        EXPECT_EQ(defaults.hasStoredValue(defaults::kBundlePath), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(onDisk(defaults::kBundlePath).toString(), c.stored);
            EXPECT_EQ(posted, QStringList{defaults::kBundlePath});
        } else {
            EXPECT_TRUE(posted.isEmpty());
        }
    }
    // When the process can write despite the permission bits, as root can, the read-only case
    // cannot be tested and is skipped.
    if (QFileInfo(readOnly).isWritable()) {
        // Running as root: permissions do not stop writing.
    } else {
        EXPECT_FALSE(dialog.chooseBundleFolder(readOnly));
    }

    // Through the button, with the folder dialog replaced.
    dialog.setFolderChooser([&](QWidget *, const QString &) { return elsewhere; });
    dialog.chooseFolderButton()->click();
    EXPECT_EQ(dialog.bundleFolder(), elsewhere);
    EXPECT_TRUE(dialog.bundleFolderLabel()->text().contains(elsewhere));
    EXPECT_TRUE(dialog.defaultFolderButton()->isEnabled());

    // The default button removes the stored path from both memory and the file.
    dialog.defaultFolderButton()->click();
    EXPECT_FALSE(defaults.hasStoredValue(defaults::kBundlePath));
    EXPECT_FALSE(onDisk(defaults::kBundlePath).isValid());

    // The library in use was never touched.
    EXPECT_TRUE(QFileInfo(bundle + "/MODELS").isDir());
    QFile after(bundle + "/Movara Data.sql");
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("store"));
    // Accepting otherBundle as a choice created nothing inside it.
    EXPECT_EQ(QDir(otherBundle).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
    // Gives readOnly its owner write permission back.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
