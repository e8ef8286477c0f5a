/*
 * Runs the application delegate through launch, quitting, menus and the library pane, each test
 * building a fresh delegate from the fixture's settings file, recording alerts, notification
 * centre and frame cache. The delegate keeps its store in a bundle under the fixture's home
 * folder, so tests prepare or damage that store before calling launch and reopen it afterwards to
 * see what was saved. Alerts are recorded with their text, style and buttons, and their answers
 * come from a queued list, so quit confirmations and library warnings can be steered per case.
 * Tests that depend on the drawing choice or on command-line files install the fixture's settings
 * as the standard ones and clear them again at the end.
 */
#include "drawing/DrawingTools.h"
#include "library/LibraryViewController.h"
#include "media/FrameCache.h"
#include "playback/DrawingToolSelection.h"
#include "playback/KLVMovieView.h"
#include "playback/MovieAreaViewController.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"
#include "shell/MainWindowController.h"
#include "store/KLVCDImportData.h"
#include "store/KLVCDModel.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoGroup.h"
#include "store/ManagedObjectContext.h"
#include "store/StoreTestSupport.h"
#include "support/TestServices.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include "support/MediaFixtures.h"

#include <QTest>
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenu>

using namespace movara;

namespace {

using test::RecordingAlerts;

// Members are built in declaration order: defaults comes after home because its INI file path is
// taken from home, and the delegate borrows defaults, alerts, center and frameCache by reference.
struct Launched : ::testing::Test
{
    test::TempHome home;
    UserDefaults defaults{
        std::make_unique<QSettings>(home.filePath("movara.conf"), QSettings::IniFormat)};
    RecordingAlerts alerts;
    NotificationCenter center;
    FrameCache frameCache;

    // The store is expected at this path when no library folder is set: the first-launch test
    // checks that the SQL file appears here, and other tests build, corrupt or reopen it through
    // the same path.
    QString bundle() const { return home.filePath("Videos/Movara Data.movaradata"); }
    QString store() const { return bundle() + "/Movara Data.sql"; }

    // Every call makes an independent delegate over the same shared members, so a test can launch
    // several in turn and see what earlier ones left in the store or the settings.
    std::unique_ptr<AppDelegate> makeDelegate()
    {
        return std::make_unique<AppDelegate>(defaults, alerts, center, frameCache);
    }
};

} // namespace

// A launch that succeeds returns no exit status (nullopt); the first one creates the SQL store
// file and writes the launch line to today's log.
TEST_F(Launched, FirstLaunchOpensTheStoreAndShowsTheWindowWithoutAlerts)
{
    auto delegate = makeDelegate();
    EXPECT_EQ(delegate->launch(), std::nullopt);
    EXPECT_TRUE(alerts.shown.isEmpty());
    ASSERT_TRUE(delegate->mainWindowController());
    EXPECT_EQ(delegate->mainWindowController()->window()->windowTitle(), "Movara");
    EXPECT_TRUE(delegate->managedObjectContext());
    EXPECT_FALSE(delegate->databaseMigrationNeeded());
    EXPECT_TRUE(QFile::exists(store()));
    EXPECT_TRUE(test::todaysLog().contains("Application was launched and XIB loaded."));
}

// Builds a current store, then rewinds it by renaming a marker column back, adding a column and
// setting the SQLite user_version to 5, so the next launch has to migrate it and announce the
// result in exactly one alert.
TEST_F(Launched, AnUpgradedStoreIsAnnouncedOnceWithTheVersion)
{
    {
        // The scoped stack creates the current schema and is destroyed before the raw SQL edits
        // run against the file.
        KLVStoreStack stack(bundle());
        ASSERT_TRUE(stack.managedObjectContext());
    }
    test::execSql(store(),
                  {"ALTER TABLE VideoMarker RENAME COLUMN timeValueMilliseconds TO timeValue",
                   "ALTER TABLE Video ADD COLUMN markerTimescale INTEGER",
                   "PRAGMA user_version = 5"});
    auto delegate = makeDelegate();
    EXPECT_EQ(delegate->launch(), std::nullopt);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, "Database Upgraded");
    EXPECT_TRUE(alerts.shown[0].informativeText.startsWith(
        "Your database has been upgraded to support Movara 0.1.0. Using this database"));
    // The informative text must have its version placeholder replaced, not shown as written.
    EXPECT_FALSE(alerts.shown[0].informativeText.contains("[VER_NO]"));
}

// A store holding non-database bytes makes launch return status 1 after one critical alert that
// offers only Quit, and the file still holds those same bytes afterwards, so the failed launch
// does not overwrite it.
TEST_F(Launched, AnUnusableStoreEndsTheLaunchWithStatusOne)
{
    test::writeAll(store(), "definitely not a database");
    auto delegate = makeDelegate();
    EXPECT_EQ(delegate->launch(), 1);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].style, Alert::Critical);
    EXPECT_EQ(alerts.shown[0].messageText, "Unable to load the database.");
    EXPECT_TRUE(alerts.shown[0].informativeText.startsWith(
        "The database is either corrupt or was created or updated by a newer version of this "
        "application. Please contact support to assist with this error.\n\nError: "));
    EXPECT_EQ(alerts.shown[0].buttons, QStringList{"Quit"});
    EXPECT_EQ(test::readAll(store()), "definitely not a database");
}

// Quitting must remove the bundle's IMPORT scratch folder and save pending objects; after
// reopening, the one video is found but no ImportData object is.
TEST_F(Launched, QuittingDropsImportScratchAndSavesTheLibrary)
{
    auto delegate = makeDelegate();
    ASSERT_EQ(delegate->launch(), std::nullopt);
    ManagedObjectContext *context = delegate->managedObjectContext();
    context->insertNewObject<KLVCDImportData>();
    context->insertNewObject<KLVCDVideo>()->setTitle("Swing");
    // A file under IMPORT/1234 makes the folder non-empty, so its absence afterwards shows the
    // whole tree was removed.
    test::writeAll(bundle() + "/IMPORT/1234/clip.m4v", "x");

    EXPECT_EQ(delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::TerminateNow);
    EXPECT_FALSE(QFileInfo::exists(bundle() + "/IMPORT"));
    EXPECT_TRUE(alerts.shown.isEmpty());
    delegate.reset();

    // Opened with a new stack after the delegate is gone, so only what the quit wrote to the file
    // is seen.
    KLVStoreStack reopened(bundle());
    ASSERT_TRUE(reopened.managedObjectContext());
    EXPECT_EQ(reopened.managedObjectContext()->fetch("Video").size(), 1);
    EXPECT_TRUE(reopened.managedObjectContext()->fetch("ImportData").isEmpty());
}

// Quitting is refused between the Beginning and Ended notifications posted on the shared centre,
// which the delegate answers from launch onwards.
TEST_F(Launched, ATerminationSensitiveProcessBlocksQuitting)
{
    auto delegate = makeDelegate();
    ASSERT_EQ(delegate->launch(), std::nullopt);
    center.post("BeginningTerminationSensitiveProcessNotification");
    EXPECT_TRUE(delegate->terminationDisabled());
    EXPECT_EQ(delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::TerminateCancel);
    center.post("EndedTerminationSensitiveProcessNotification");
    EXPECT_EQ(delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::TerminateNow);
}

// The unsaved video gives the quit something to save, and the directory at the journal path makes
// that save fail.
TEST_F(Launched, AFailedSaveAtQuitAsksWhetherToQuitAnyway)
{
    auto delegate = makeDelegate();
    ASSERT_EQ(delegate->launch(), std::nullopt);
    delegate->managedObjectContext()->insertNewObject<KLVCDVideo>()->setTitle("Unsaved");
    // A folder where SQLite wants its rollback journal makes every save fail,
    // even for root.
    QDir().mkpath(store() + "-journal");

    // Answer 1 picks the second button, Cancel, so the quit is refused; answer 0 later picks Quit
    // anyway.
    alerts.answers = {1};
    EXPECT_EQ(delegate->applicationShouldTerminate(true),
              AppDelegate::TerminateReply::TerminateCancel);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].messageText, "Could not save changes while quitting.  Quit anyway?");
    EXPECT_EQ(alerts.shown[0].buttons, (QStringList{"Quit anyway", "Cancel"}));

    alerts.answers = {0};
    EXPECT_EQ(delegate->applicationShouldTerminate(true),
              AppDelegate::TerminateReply::TerminateNow);
    // A signal from the session never waits for a person.
    EXPECT_EQ(delegate->applicationShouldTerminate(false),
              AppDelegate::TerminateReply::TerminateNow);
    // Two alerts for the two interactive quits: the call with false showed none and still quit.
    EXPECT_EQ(alerts.shown.size(), 2);
    EXPECT_TRUE(test::todaysLog().contains("Error saving context: "));
}

// One check mark is set in the settings before launch to show that the menu reads it when
// validated.
TEST_F(Launched, MenusHideTheOmittedCommandsAndTakeCheckMarksFromTheDefaults)
{
    defaults.setValue("ShowDegreesToNearestAxisUserDefault", true);
    auto delegate = makeDelegate();
    ASSERT_EQ(delegate->launch(), std::nullopt);
    MainMenu *menu = delegate->mainMenu();
    ASSERT_TRUE(menu);

    QStringList titles;
    for (QMenu *m : menu->menus())
        titles << m->title().remove('&');
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "View", "Playback", "Tools", "Window", "Help"}));
    // Each of these outlets must exist in the menu and be hidden; the tools Line item next to them
    // stays visible.
    for (const char *outlet : {"fileNewStudent", "cloneAToBMenuItem", "showTimecodesDividerItem",
                               "lineColorCustomMenuItem", "toolsWatermarkEditorMenuItem"}) {
        ASSERT_TRUE(menu->item(outlet)) << outlet;
        EXPECT_FALSE(menu->item(outlet)->isVisible()) << outlet;
    }
    EXPECT_TRUE(menu->item("toolsLineMenuItem")->isVisible());

    // The check marks and enabled states are read only when the menu is validated.
    menu->validateAll();
    QAction *nearestAxis = menu->itemFor({CommandId::showDegreestoNearestAxis});
    QAction *lineDegrees = menu->itemFor({CommandId::showLineDegrees});
    EXPECT_TRUE(nearestAxis->isChecked());
    EXPECT_FALSE(lineDegrees->isChecked());
    EXPECT_TRUE(lineDegrees->isEnabled());

    // Choosing an item stores the opposite of its check mark.
    EXPECT_TRUE(menu->trigger({CommandId::showLineDegrees}));
    // The item was unticked, so triggering it stores true, and its tick follows without another
    // validation.
    EXPECT_TRUE(defaults.boolForKey("ShowLineDegreesUserDefault"));
    EXPECT_TRUE(lineDegrees->isChecked());

    // Quitting is refused from the menu while a sensitive process runs.
    center.post("BeginningTerminationSensitiveProcessNotification");
    // Validated again after the notification so the Quit item reads the blocked state.
    menu->validateAll();
    EXPECT_FALSE(menu->itemFor({CommandId::terminateApplication})->isEnabled());
    // A command nobody answers is disabled.
    EXPECT_FALSE(menu->itemFor({CommandId::showWatermarkEditor})->isEnabled());
}

// With both viewers empty, export, screenshot and print are disabled both in the menu and when
// triggered, as is the toolbar export item found by object name.
TEST_F(Launched, ExportCommandsAreDisabledWhileBothViewersAreEmpty)
{
    auto delegate = makeDelegate();
    ASSERT_EQ(delegate->launch(), std::nullopt);
    MainMenu *menu = delegate->mainMenu();
    menu->validateAll();
    for (CommandId id :
         {CommandId::exportMovie, CommandId::exportScreenshot, CommandId::printDocument}) {
        EXPECT_FALSE(menu->itemFor({id})->isEnabled()) << CommandTable::selector(id).toStdString();
        EXPECT_FALSE(menu->trigger({id})) << CommandTable::selector(id).toStdString();
    }
    auto *exportItem =
        delegate->mainWindowController()->window()->findChild<QAction *>("exportToolbarItem");
    ASSERT_TRUE(exportItem);
    EXPECT_FALSE(exportItem->isEnabled());

    // A clip in one viewer enables them.
    const QString clip = test::fixturePath(test::Fixture::H264BFrames);
    ASSERT_FALSE(clip.isEmpty());
    delegate->mainWindowController()->movieAreaViewController()->openFilesFromCommandLine({clip});
    // The toolbar item is enabled only once the clip has loaded, so the test waits up to 20
    // seconds and then validates the menu again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return exportItem->isEnabled(); }, 20000));
    menu->validateAll();
    EXPECT_TRUE(menu->itemFor({CommandId::exportMovie})->isEnabled());
}

TEST_F(Launched, TheSharedFrameCacheTakesItsBudgetFromTheSettings)
{
    defaults.setValue("FrameCacheMegabytesUserDefault", 256);
    auto delegate = makeDelegate();
    ASSERT_EQ(delegate->launch(), std::nullopt);
    // 256 megabytes in the settings becomes 256 << 20 = 268435456 bytes.
    EXPECT_EQ(frameCache.budget(), size_t(256) << 20);
}

TEST_F(Launched, TheStoredDrawingChoiceIsAppliedAtLaunchAndTicksTheToolsMenu)
{
    // The drawing choice travels through the shared settings and centre.
    UserDefaults::setStandard(&defaults);
    // Case one expects stored tool 6 as viewer tool 5 with tool 6 and colour 8 ticked and no
    // thickness ticked for 12; case two stores tool 9, which leaves tool 0 active and no tool
    // ticked.
    struct Case
    {
        int tool, thickness, colour;
        int activeTool;     // of the viewers after launch
        QString toolTicked; // the ticked item, empty for none
        QString thicknessTicked;
        QString colourTicked;
    } cases[] = {
        {6, 12, 8, 5, "setDrawingTool:6", "", "setLineColor:8"},
        {9, 1, 0, 0, "", "setLineThickness:1", "setLineColor:0"}, // out of range: hand stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool);
        defaults.setValue("SelectedToolboxToolUserDefault", c.tool);
        defaults.setValue("SelectedLineWidthUserDefault", c.thickness);
        defaults.setValue("SelectedLineColorUserDefault", c.colour);
        // A delegate per case, so each launch reads that case's stored values.
        AppDelegate delegate(defaults, alerts, center, frameCache);
        ASSERT_EQ(delegate.launch(), std::nullopt);
        MovieAreaViewController *area = delegate.mainWindowController()->movieAreaViewController();
        for (auto *controller : {area->leftController(), area->rightController()})
            EXPECT_EQ(controller->movieView()->activeTool(), c.activeTool);

        MainMenu *menu = delegate.mainMenu();
        const struct
        {
            QString prefix;
            int first, last;
            QString ticked;
        } groups[] = {{"setDrawingTool:", 1, 7, c.toolTicked},
                      {"setLineThickness:", 1, 3, c.thicknessTicked},
                      {"setLineColor:", 0, 8, c.colourTicked}};
        // Across each group's id range exactly the expected item is ticked; an empty expected
        // string means no item in that group is.
        for (const auto &g : groups)
            for (int id = g.first; id <= g.last; ++id) {
                const QString action = g.prefix + QString::number(id);
                EXPECT_EQ(menu->itemFor(*CommandTable::fromString(action))->isChecked(),
                          action == g.ticked)
                    << action.toStdString();
            }
    }

    // A later choice moves the tick.
    AppDelegate delegate(defaults, alerts, center, frameCache);
    ASSERT_EQ(delegate.launch(), std::nullopt);
    // (The toolbox shares the choice with the menu; its items are enabled
    // once a movie shows.)
    delegate.mainWindowController()
        ->movieAreaViewController()
        ->drawingToolSelection()
        ->setDrawingToolFromTag(drawingtools::tagForToolId(3));
    // Choosing tool 3 through the toolbox selection moves the menu tick from 6 to 3 and writes 3
    // back to the stored setting.
    EXPECT_TRUE(delegate.mainMenu()->itemFor({CommandId::setDrawingTool, 3})->isChecked());
    EXPECT_FALSE(delegate.mainMenu()->itemFor({CommandId::setDrawingTool, 6})->isChecked());
    EXPECT_EQ(defaults.integerForKey("SelectedToolboxToolUserDefault"), 3);
    UserDefaults::setStandard(nullptr);
}

// Files keep their position: a missing first file leaves the left viewer empty and puts the clip
// on the right, and every unreadable path, folder or missing file, gives one alert naming it, in
// order.
TEST_F(Launched, CommandLineFilesKeepTheirViewersAndUnreadableOnesAreReported)
{
    UserDefaults::setStandard(&defaults);
    const QString clip = test::fixturePath(test::Fixture::H264BFrames);
    ASSERT_FALSE(clip.isEmpty());
    const QString missing = home.filePath("gone.mp4");
    const QString folder = home.filePath("a folder.mp4");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case
    {
        QStringList files;
        QString left, right; // the files each viewer shows afterwards
        QStringList alertsNaming;
    } cases[] = {
        {{missing, clip}, "", clip, {"gone.mp4"}},
        {{clip, missing}, clip, "", {"gone.mp4"}},
        {{folder, missing}, "", "", {"a folder.mp4", "gone.mp4"}},
        {{clip}, clip, "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.files.join(", ").toStdString());
        // The recording alerts are shared by the fixture, so each case starts from an empty list.
        alerts.shown.clear();
        auto delegate = makeDelegate();
        delegate->setCommandLineFiles(c.files);
        ASSERT_EQ(delegate->launch(), std::nullopt);
        MovieAreaViewController *area = delegate->mainWindowController()->movieAreaViewController();
        // An empty viewer reads as an empty string, so its URL is read only when it has content.
        const auto shown = [](KLVMoviePlayerViewController *v) {
            return v->movieView()->hasContent() ? v->movieView()->movieURL().toLocalFile()
                                                : QString();
        };
        EXPECT_EQ(shown(area->leftController()), c.left);
        EXPECT_EQ(shown(area->rightController()), c.right);
        ASSERT_EQ(alerts.shown.size(), c.alertsNaming.size());
        for (qsizetype i = 0; i < c.alertsNaming.size(); ++i)
            EXPECT_TRUE(alerts.shown[i].messageText.contains(c.alertsNaming[i]))
                << alerts.shown[i].messageText.toStdString();
    }
    // The missing file's log line is checked once, after all cases have run.
    EXPECT_TRUE(test::todaysLog().contains("Could not open " + missing + " from the command line"));
    UserDefaults::setStandard(nullptr);
}

// Each unusable setting still launches: no store context, a visible window and one alert offering
// preferences or Continue.
TEST_F(Launched, AnUnusableLibraryFolderIsSaidOnceAtStartAndTheProgramRunsWithoutIt)
{
    // The setting names a plain file; a relative path; a folder that holds a
    // file where the bundle would be.
    const QString file = home.filePath("not a folder");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString blocked = home.filePath("blocked");
    ASSERT_TRUE(QDir().mkpath(blocked));
    QFile in(blocked + "/Movara Data.movaradata");
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.close();
    for (const QString &folder : {file, QStringLiteral("relative/folder"), blocked}) {
        SCOPED_TRACE(folder.toStdString());
        alerts.shown.clear();
        // Answer 1 picks Continue, the second button.
        alerts.answers = {1}; // Continue
        defaults.setValue("BundlePathUserDefault", folder);
        auto delegate = makeDelegate();
        ASSERT_EQ(delegate->launch(), std::nullopt);
        EXPECT_EQ(delegate->managedObjectContext(), nullptr);
        EXPECT_TRUE(delegate->mainWindowController()->window()->isVisible());
        ASSERT_EQ(alerts.shown.size(), 1);
        EXPECT_EQ(alerts.shown[0].messageText, "Movara is running without a library.");
        EXPECT_FALSE(alerts.shown[0].informativeText.isEmpty());
        EXPECT_EQ(alerts.shown[0].buttons, (QStringList{"Open Preferences…", "Continue"}));
    }
}

// Launch creates the STUDENTS, MODELS and OTHER folders but the list shows only the MODELS group,
// and a model added to the store appears only after an explicit refresh.
TEST_F(Launched, TheLibraryPaneShowsTheModelsGroupAndRefreshesFromTheStore)
{
    auto delegate = makeDelegate();
    ASSERT_EQ(delegate->launch(), std::nullopt);
    MainWindowController *window = delegate->mainWindowController();
    LibraryViewController *library = window->libraryViewController();
    ASSERT_TRUE(library);
    EXPECT_TRUE(window->libraryView()->isAncestorOf(library->view()));
    KLVSourceList *list = library->libraryList();
    const auto titles = [list] {
        QStringList result;
        for (int row = 0; row < list->numberOfRows(); ++row)
            result << static_cast<KLVCDSourceListItem *>(list->itemAtRow(row))->title();
        return result;
    };
    EXPECT_EQ(titles(), QStringList{"MODELS"});
    for (const char *folder : {"STUDENTS", "MODELS", "OTHER"})
        EXPECT_TRUE(QFileInfo(bundle() + "/" + folder).isDir()) << folder;

    // Another part adds a model to the store and asks for a refresh.
    ManagedObjectContext *context = delegate->managedObjectContext();
    // Finds the MODELS group by title; exactly one must exist for the model to be attached to it.
    const QList<KLVCDVideoGroup *> models = context->fetchObjects<KLVCDVideoGroup>(
        [](const KLVCDVideoGroup &g) { return g.title() == "MODELS"; });
    ASSERT_EQ(models.size(), 1);
    auto *model = context->insertNewObject<KLVCDModel>();
    model->setTitle("Ada");
    model->setSortString("Ada");
    ASSERT_TRUE(models[0]->addObject("models", model));
    // Still one row: adding to the store does not update the list on its own.
    EXPECT_EQ(titles(), QStringList{"MODELS"});
    window->refreshLibraryData();
    EXPECT_EQ(titles(), (QStringList{"MODELS", "Ada"}));
}

// Without a store context the library controller still exists, its list has no rows, and a refresh
// leaves it at zero.
TEST_F(Launched, WithoutALibraryThePaneStaysEmpty)
{
    const QString file = home.filePath("not a folder");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    defaults.setValue("BundlePathUserDefault", file);
    alerts.answers = {1}; // Continue
    auto delegate = makeDelegate();
    ASSERT_EQ(delegate->launch(), std::nullopt);
    ASSERT_EQ(delegate->managedObjectContext(), nullptr);
    MainWindowController *window = delegate->mainWindowController();
    ASSERT_TRUE(window->libraryViewController());
    EXPECT_EQ(window->libraryViewController()->libraryList()->numberOfRows(), 0);
    window->refreshLibraryData();
    EXPECT_EQ(window->libraryViewController()->libraryList()->numberOfRows(), 0);
}
