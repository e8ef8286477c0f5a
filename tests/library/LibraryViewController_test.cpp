// The library pane over a real store: groups kept in existence, the tree's
// shape and order, badges, stored expansion, and handing a video to a viewer.

#include "library/LibraryViewController.h"

#include "library/ColorLabels.h"
#include "library/SourceListModel.h"
#include "platform/LibraryNotifications.h"
#include "platform/RegisteredDefaults.h"
#include "platform/UserDefaults.h"
#include "playback/KLVMovieView.h"
#include "playback/MovieAreaViewController.h"
#include "playback/ViewerTestSupport.h"
#include "store/KLVAppWorkspace.h"
#include "store/KLVCDLesson.h"
#include "store/KLVCDModel.h"
#include "store/KLVCDOtherFolder.h"
#include "store/KLVCDStudent.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoGroup.h"
#include "store/KLVCoreDataManager.h"
#include "store/KLVStoreStack.h"
#include "store/StoreTestSupport.h"
#include "support/MediaFixtures.h"
#include "support/TestServices.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace movara {
namespace {

namespace nn = notifications;

// One notification caught by the fixture's observers. The name and user info are copied out so a
// test can check which notifications were posted, in what order, and what keys they carried.
struct Posted
{
    QString name;
    QVariantMap userInfo;
};

// Each test gets a temporary home whose INI file backs the defaults, and a workspace whose data
// bundle lives there. open() rebuilds the store stack and manager from that bundle whenever a test
// wants to reread the file. Every library-view key notification lands in `posted`, and tests clear
// it before each action.
class LibraryViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Defaults are registered before the bundle path is read and before any controller is
        // built, so both see the application's registered values.
        registerApplicationDefaults(defaults);
        bundle = workspace.fullPathForDataBundle();
        ASSERT_FALSE(bundle.isEmpty());
        // All four observers are registered under observerOwner, and each one appends to `posted`
        // in arrival order. Tests then compare the exact sequence, for example a side notification
        // followed by the escape notification.
        for (const QString &name :
             {nn::kLibraryViewCtrlLeftPressed, nn::kLibraryViewCtrlRightPressed,
              nn::kLibraryViewEscapePressed, nn::kLibraryViewEnterPressed})
            test.center.addObserver(&observerOwner, name, [this](const Notification &n) {
                posted.append({n.name, n.userInfo});
            });
    }
    // The resets run in reverse order of dependence. The controller was handed manager.get(), and
    // the manager was handed the stack's context, so each is destroyed before the object it points
    // into.
    void TearDown() override
    {
        controller.reset();
        manager.reset();
        stack.reset();
    }

    // (Re)opens the store as the application does.
    ManagedObjectContext *open()
    {
        // The controller and the manager are dropped before the assignment below replaces the
        // stack. That way neither of them outlives the context it points into. The old stack is
        // destroyed only when the new one is assigned.
        controller.reset();
        manager.reset();
        stack = std::make_unique<KLVStoreStack>(bundle);
        ManagedObjectContext *context = stack->managedObjectContext();
        manager = std::make_unique<KLVCoreDataManager>(context);
        return context;
    }
    LibraryViewController &makeController(bool showsAll = false)
    {
        // This uses whatever manager the last open() left behind. Any previous controller is
        // destroyed when the pointer is reassigned.
        controller = std::make_unique<LibraryViewController>(test.services(defaults), manager.get(),
                                                             workspace);
        if (showsAll) {
            // The constructor has already loaded with the default setting, which shows MODELS
            // alone. So the flag must be followed by a refresh for the other groups to appear.
            controller->setShowsAllGroups(true);
            controller->refreshLibrary();
        }
        // A fixed size gives the rows real geometry, so painting, grabbing and key clicks behave
        // the same in every test.
        controller->view()->resize(280, 400);
        return *controller;
    }
    KLVSourceList &list() { return *controller->libraryList(); }
    // This is a linear scan over the visible rows only, and the first matching title wins. It
    // returns -1 when the title is absent or hidden under a collapsed parent.
    int rowOf(const QString &title)
    {
        for (int row = 0; row < list().numberOfRows(); ++row)
            if (static_cast<KLVCDSourceListItem *>(list().itemAtRow(row))->title() == title)
                return row;
        return -1;
    }
    // When the title is not visible, -1 reaches itemAtRow. Callers guard the result with
    // ASSERT_TRUE before using it.
    SourceListItem itemNamed(const QString &title) { return list().itemAtRow(rowOf(title)); }

    // The visible rows: two spaces per level, the title, and "[code]" for a badge.
    QStringList rows()
    {
        // Here is a worked line: "top" sits at level 2 and carries view code 2, which maps to FO.
        // It comes out as "    top [FO]".
        QStringList result;
        SourceListModel &model = *list().sourceListModel();
        for (int row = 0; row < list().numberOfRows(); ++row) {
            const QModelIndex index = list().indexForRow(row);
            SourceListItem item = list().itemAtRow(row);
            QString line = QString(2 * list().levelForItem(item), QLatin1Char(' ')) +
                           static_cast<KLVCDSourceListItem *>(item)->title();
            if (model.hasBadge(index))
                line += QStringLiteral(" [%1]").arg(model.badgeText(index));
            result << line;
        }
        return result;
    }

    // This returns the first group whose title matches, or nullptr, searching every stored group
    // whether or not it is shown.
    KLVCDVideoGroup *group(ManagedObjectContext &context, const QString &title)
    {
        for (KLVCDVideoGroup *g : context.fetchObjects<KLVCDVideoGroup>())
            if (g->title() == title)
                return g;
        return nullptr;
    }
    // A folder record takes its title as its sort string. Its bundle path extends the parent's, so
    // MODELS plus Ada gives "MODELS/Ada". EXPECT is used instead of ASSERT because gtest's ASSERT
    // only works in functions returning void.
    template <typename T>
    T *folder(ManagedObjectContext &context, KLVCDSourceListItem *parent, const QString &key,
              const QString &title)
    {
        T *f = context.insertNewObject<T>();
        f->setTitle(title);
        f->setSortString(title);
        f->setBundlePath(parent->bundlePath() + "/" + title);
        EXPECT_TRUE(parent->addObject(key, f));
        return f;
    }
    // The bundle path gains ".mp4", so Ada's "top" becomes "MODELS/Ada/top.mp4". viewID is stored
    // as metadataViewID, which setMetadataViewCodes later turns into badge text. The default 0
    // gives no badge.
    KLVCDVideo *video(ManagedObjectContext &context, KLVCDSourceListItem *parent,
                      const QString &title, const QString &sortString, qint64 viewID = 0)
    {
        auto *v = context.insertNewObject<KLVCDVideo>();
        v->setTitle(title);
        v->setSortString(sortString);
        v->setBundlePath(parent->bundlePath() + "/" + title + ".mp4");
        v->setValue("metadataViewID", viewID);
        EXPECT_TRUE(parent->addObject("videos", v));
        return v;
    }

    // MODELS: models Zed and Ada (Ada's videos out of order, with view codes)
    // and a video of the group itself; a student with a lesson; a folder of OTHER.
    void writeSmallLibrary()
    {
        // The first controller exists only to create the three groups and their folders. It is
        // destroyed before the inserts, so the records are written while no pane is watching.
        ManagedObjectContext *context = open();
        makeController(); // creates the groups
        controller.reset();
        KLVCDVideoGroup *models = group(*context, "MODELS");
        auto *zed = folder<KLVCDModel>(*context, models, "models", "Zed");
        auto *ada = folder<KLVCDModel>(*context, models, "models", "Ada");
        // The sort strings b, a and c make the displayed order address, top, finish rather than
        // the insertion order. Of the view codes 2, 5 and 0, only 2 is given a code in the tree
        // test.
        video(*context, ada, "top", "b", 2);
        video(*context, ada, "address", "a", 5);
        video(*context, ada, "finish", "c", 0);
        video(*context, zed, "drive", "drive");
        video(*context, models, "Pitch", "Pitch", 1);
        auto *student =
            folder<KLVCDStudent>(*context, group(*context, "STUDENTS"), "students", "Cy Lee");
        auto *lesson = folder<KLVCDLesson>(*context, student, "lessons", "2024-03-07");
        lesson->setValue("lessonDate", QDateTime(QDate(2024, 3, 7), QTime(10, 0)));
        video(*context, lesson, "lesson swing", "2024-03-07 10:00:00");
        auto *other =
            folder<KLVCDOtherFolder>(*context, group(*context, "OTHER"), "otherFolders", "Drills");
        video(*context, other, "drill", "drill");
        // Saving first lets the reopen below read the records back from the store file. The
        // pointers obtained above belong to the old context and are not used afterwards.
        ASSERT_TRUE(context->save());
        open(); // read back from the file
    }

    // Members are initialised in declaration order. The home directory holds the defaults file and
    // the workspace reads the defaults, so these three lines must stay in this order.
    test::TempHome home;
    UserDefaults defaults{
        std::make_unique<QSettings>(home.filePath("defaults.ini"), QSettings::IniFormat)};
    KLVAppWorkspace workspace{defaults};
    test::TestServices test;
    QObject observerOwner;
    QList<Posted> posted;
    QString bundle;
    std::unique_ptr<KLVStoreStack> stack;
    std::unique_ptr<KLVCoreDataManager> manager;
    std::unique_ptr<LibraryViewController> controller;
};

TEST_F(LibraryViewTest, FirstLoadCreatesTheThreeGroupsWithTheirFoldersAndTheNextCreatesNothing)
{
    // On a fresh bundle, building the controller is what creates the groups. Their sort strings 0,
    // 1 and 2 fix the order STUDENTS, MODELS, OTHER.
    ManagedObjectContext *context = open();
    ASSERT_TRUE(context);
    makeController();
    struct Expected
    {
        const char *title;
        const char *sortString;
    };
    for (const Expected &e : {Expected{"STUDENTS", "0"}, {"MODELS", "1"}, {"OTHER", "2"}}) {
        SCOPED_TRACE(e.title);
        KLVCDVideoGroup *g = group(*context, e.title);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->sortString(), e.sortString);
        EXPECT_EQ(g->bundlePath(), e.title);
        EXPECT_TRUE(QFileInfo(bundle + "/" + e.title).isDir());
    }
    // No pending changes means the creation was saved at once. The SQL count below confirms the
    // rows reached the file.
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(test::queryInt(stack->storeFilePath(), "SELECT COUNT(*) FROM VideoGroup"), 3);

    // A refresh on the same context and a full reopen both run the existence check again. Neither
    // may add a fourth group, and the default pane still lists the empty MODELS alone.
    controller->refreshLibrary();
    open();
    makeController();
    EXPECT_EQ(test::queryInt(stack->storeFilePath(), "SELECT COUNT(*) FROM VideoGroup"), 3);
    EXPECT_EQ(rows(), QStringList{"MODELS"});
}

TEST_F(LibraryViewTest, AGroupDeletedFromTheStoreComesBackWithItsFolderOnRefresh)
{
    ManagedObjectContext *context = open();
    makeController();
    // Both the record and its directory are removed, so the refresh has to restore each of them.
    // The count of 3 shows the two surviving groups were not duplicated.
    context->deleteObject(group(*context, "MODELS"));
    ASSERT_TRUE(context->save());
    ASSERT_TRUE(QDir(bundle + "/MODELS").removeRecursively());
    controller->refreshLibrary();
    KLVCDVideoGroup *models = group(*context, "MODELS");
    ASSERT_TRUE(models);
    EXPECT_EQ(models->sortString(), "1");
    EXPECT_TRUE(QFileInfo(bundle + "/MODELS").isDir());
    EXPECT_EQ(context->fetch(KLVCDVideoGroup::kEntityName).size(), 3);
    EXPECT_EQ(rows(), QStringList{"MODELS"});
}

TEST_F(LibraryViewTest, TreeShapeOrderAndBadgesOfALibraryReadBackFromItsStore)
{
    writeSmallLibrary();
    struct Case
    {
        const char *name;
        bool showsAll;
        QStringList expected;
    };
    // Among MODELS' children the folders and the video are ordered by sort string, giving Ada,
    // Pitch, Zed. Ada's videos run a, b, c, that is address, top, finish. Address has view code 5,
    // which has no entry, so it shows no badge.
    const QStringList models = {"MODELS",     "  Ada",         "    address", "    top [FO]",
                                "    finish", "  Pitch [DTL]", "  Zed",          "    drive"};
    const Case cases[] = {
        {"this edition: MODELS alone", false, models},
        {"coaching tools: all three groups", true,
         QStringList{"STUDENTS", "  Cy Lee", "    LESSON", "      lesson swing"} + models +
             QStringList{"OTHER", "  Drills", "    drill"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the previous controller, so the flag for showing all groups comes
        // only from that case.
        makeController(c.showsAll);
        // Code 2 appears twice, and the expected "top [FO]" shows that the first entry for a code
        // is the one kept. The codes are applied only by the refresh that follows.
        controller->setMetadataViewCodes({{1, "DTL"}, {2, "FO"}, {2, "second FO"}});
        controller->refreshLibrary();
        QStringList expected = c.expected;
        // The lesson shows its date in the user's medium style, not its stored title.
        const qsizetype lessonRow = expected.indexOf("    LESSON");
        if (lessonRow >= 0) {
            const QString shown =
                static_cast<KLVCDSourceListItem *>(list().itemAtRow(int(lessonRow)))->title();
            EXPECT_NE(shown, "2024-03-07");
            EXPECT_TRUE(shown.contains("2024")) << shown.toStdString();
            expected[lessonRow] = "    " + shown;
        }
        EXPECT_EQ(rows(), expected);
    }
}

TEST_F(LibraryViewTest, IconsFollowTheKindOfRecordAndGroupsHaveNone)
{
    // With every group shown, these cases cover a group, a model folder, a video, a student folder
    // and an OTHER folder with its video.
    writeSmallLibrary();
    makeController(true);
    const struct
    {
        const char *title;
        bool hasIcon;
    } cases[] = {{"MODELS", false}, {"Ada", true},    {"top", true},
                 {"Cy Lee", true},  {"Drills", true}, {"drill", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        SourceListItem item = itemNamed(c.title);
        ASSERT_TRUE(item);
        EXPECT_EQ(controller->itemHasIcon(list(), item), c.hasIcon);
        if (c.hasIcon) {
            EXPECT_FALSE(controller->iconForItem(list(), item)->isNull());
        }
    }
}

TEST_F(LibraryViewTest, OnlyVideosWithAColourLabelHaveARowGradient)
{
    writeSmallLibrary();
    makeController();
    const struct
    {
        const char *title;
        qint64 label;
        bool hasGradient;
    } cases[] = {{"top", 3, true}, {"address", 0, false}, {"finish", 9, false}, {"Ada", 3, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        auto *record = static_cast<KLVCDSourceListItem *>(itemNamed(c.title));
        ASSERT_TRUE(record);
        // The label is set on the live record with no refresh, so the gradient is computed from
        // the record's current value at the moment it is asked for.
        record->setValue("metadataLabelColor", c.label);
        const std::optional<QGradientStops> stops =
            controller->backgroundGradientForItem(list(), record);
        EXPECT_EQ(stops.has_value(), c.hasGradient);
        if (stops) {
            // The gradient stops must equal the colour-label table's stops for that same label,
            // not merely exist.
            EXPECT_EQ(*stops, ColorLabels::rowGradientForLabel(c.label));
        }
    }
}

TEST_F(LibraryViewTest, ExpansionIsStoredPerRowAndRestoredAfterReopening)
{
    writeSmallLibrary();
    makeController();
    // New rows come up expanded.
    EXPECT_TRUE(list().isItemExpanded(itemNamed("Ada")));
    list().collapseItem(itemNamed("Zed"));
    EXPECT_FALSE(manager->context()->hasChanges()) << "saved at once";

    open();
    makeController();
    EXPECT_TRUE(list().isItemExpanded(itemNamed("MODELS")));
    EXPECT_TRUE(list().isItemExpanded(itemNamed("Ada")));
    EXPECT_FALSE(list().isItemExpanded(itemNamed("Zed")));
    // After the reopen Zed is still collapsed, so its video "drive" is not listed and Zed is the
    // last row.
    EXPECT_EQ(rows().last(), "  Zed");

    // A collapsed parent hides its expanded child, which comes back expanded
    // once the parent is opened again.
    list().collapseItem(itemNamed("MODELS"));
    open();
    makeController();
    EXPECT_EQ(rows(), QStringList{"MODELS"});
    list().expandItem(list().itemAtRow(0));
    // Expanding MODELS and refreshing shows that the children kept their own stored states: Ada is
    // open and Zed is closed.
    controller->refreshLibrary();
    EXPECT_TRUE(list().isItemExpanded(itemNamed("Ada")));
    EXPECT_FALSE(list().isItemExpanded(itemNamed("Zed")));
}

TEST_F(LibraryViewTest, CtrlArrowsHandTheOneSelectedVideoToAViewer)
{
    writeSmallLibrary();
    makeController();
    controller->view()->show();
    const QString top = bundle + "/MODELS/Ada/top.mp4";
    struct Case
    {
        const char *name;
        QStringList selected;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList expectedNames;
    };
    const QString left = nn::kLibraryViewCtrlLeftPressed;
    const QString right = nn::kLibraryViewCtrlRightPressed;
    const QString escape = nn::kLibraryViewEscapePressed;
    // Only Ctrl with Left or Right on exactly one selected video hands it to a viewer, and each
    // hand-off is followed by escape. Two rows, a folder, an empty selection or a plain arrow post
    // nothing. Escape needs no selection and still posts when Shift is held.
    const Case cases[] = {
        {"ctrl+left on a video", {"top"}, Qt::Key_Left, Qt::ControlModifier, {left, escape}},
        {"ctrl+right on a video", {"top"}, Qt::Key_Right, Qt::ControlModifier, {right, escape}},
        {"two rows selected", {"top", "finish"}, Qt::Key_Left, Qt::ControlModifier, {}},
        {"a folder selected", {"Ada"}, Qt::Key_Right, Qt::ControlModifier, {}},
        {"nothing selected", {}, Qt::Key_Right, Qt::ControlModifier, {}},
        {"plain left arrow", {"top"}, Qt::Key_Left, Qt::NoModifier, {}},
        {"return", {"top"}, Qt::Key_Return, Qt::NoModifier, {nn::kLibraryViewEnterPressed}},
        {"escape", {}, Qt::Key_Escape, Qt::ShiftModifier, {escape}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> selection;
        for (const QString &title : c.selected)
            selection << rowOf(title);
        // Passing false replaces the previous case's selection instead of adding to it.
        list().selectRowIndexes(selection, false);
        posted.clear();
        QTest::keyClick(&list(), c.key, c.modifiers);
        QStringList names;
        for (const Posted &p : std::as_const(posted))
            names << p.name;
        EXPECT_EQ(names, c.expectedNames);
        // Only the side notifications carry the file path and the record. The path is the bundle
        // joined with the record's stored path.
        if (!names.isEmpty() && (names[0] == left || names[0] == right)) {
            EXPECT_EQ(posted[0].userInfo.value(nn::kMovieFileNameKey).toString(), top);
            EXPECT_EQ(posted[0].userInfo.value(nn::kVideoManagedObjectKey).value<QObject *>(),
                      static_cast<QObject *>(static_cast<KLVCDSourceListItem *>(itemNamed("top"))));
        }
    }
}

TEST_F(LibraryViewTest, ContextMenuItemsActOnTheClickedVideoOnly)
{
    writeSmallLibrary();
    makeController();
    // A clicked video row, with another row selected.
    list().selectRowIndexes({rowOf("finish")}, false);
    // Building the menu for a row is what decides which row the items act on and whether they are
    // enabled.
    QMenu *menu = controller->menuForRow(rowOf("drive"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(controller->showOnLeftMenuItem()->isEnabled());
    EXPECT_TRUE(controller->showOnRightMenuItem()->isEnabled());
    posted.clear();
    controller->showOnRightMenuItem()->trigger();
    // Triggering a menu item posts the same pair as the key path: the side notification for the
    // clicked video, then escape.
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0].name, nn::kLibraryViewCtrlRightPressed);
    EXPECT_EQ(posted[0].userInfo.value(nn::kMovieFileNameKey).toString(),
              bundle + "/MODELS/Zed/drive.mp4");
    EXPECT_EQ(posted[1].name, nn::kLibraryViewEscapePressed);

    // For a folder row and a group row, the items are disabled and a direct hand-off request posts
    // nothing.
    for (const char *title : {"Ada", "MODELS"}) {
        SCOPED_TRACE(title);
        controller->menuForRow(rowOf(title));
        EXPECT_FALSE(controller->showOnLeftMenuItem()->isEnabled());
        posted.clear();
        controller->loadVideoIntoPlayerViaContextMenu(rowOf(title),
                                                      LibraryViewController::Viewer::Left);
        EXPECT_TRUE(posted.isEmpty());
    }
    // Row -1 means no row was clicked, and it leaves the items disabled.
    controller->menuForRow(-1);
    EXPECT_FALSE(controller->showOnRightMenuItem()->isEnabled());
}

TEST_F(LibraryViewTest, VideosWithoutAUsablePathAreListedAndHandedOnWithoutAFile)
{
    ManagedObjectContext *context = open();
    makeController();
    controller.reset();
    KLVCDVideoGroup *models = group(*context, "MODELS");
    // If the stored path is missing, empty, climbs out of the bundle or is absolute, the path
    // handed on is empty. A relative path inside the bundle is joined to it, even when the file
    // does not exist.
    const struct
    {
        const char *title;
        QVariant bundlePath;
        QString expectedPath;
    } cases[] = {
        {"absent", QVariant(), QString()},
        {"empty", QString(), QString()},
        {"outside", QString("../../elsewhere.mp4"), QString()},
        {"absolute", QString("/etc/passwd"), QString()},
        {"missing file", QString("MODELS/gone.mp4"), bundle + "/MODELS/gone.mp4"},
    };
    for (const auto &c : cases) {
        auto *v = context->insertNewObject<KLVCDVideo>();
        v->setTitle(c.title);
        v->setSortString(c.title);
        v->setValue("bundlePath", c.bundlePath);
        // Every record gets view code 3, which has no entry here. Painting these rows therefore
        // asks for badges and icons on records whose paths are unusable.
        v->setValue("metadataViewID", 3);
        ASSERT_TRUE(models->addObject("videos", v));
    }
    ASSERT_TRUE(context->save());
    makeController();
    controller->view()->show();
    // Painting asks for every icon and badge.
    EXPECT_FALSE(controller->view()->grab().isNull());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        list().selectRowIndexes({rowOf(c.title)}, false);
        posted.clear();
        // Even with no usable path, the hand-off still posts both notifications, and the second
        // assertion checks only the path in the first one.
        controller->loadVideoIntoLeftPlayer();
        ASSERT_EQ(posted.size(), 2);
        EXPECT_EQ(posted[0].userInfo.value(nn::kMovieFileNameKey).toString(), c.expectedPath);
    }
}

TEST_F(LibraryViewTest, WithoutAStoreThePaneIsEmptyAndWritesNothing)
{
    // With no manager the pane lists nothing, and a refresh creates no group directory. A
    // Ctrl-arrow posts nothing either.
    controller =
        std::make_unique<LibraryViewController>(test.services(defaults), nullptr, workspace);
    EXPECT_EQ(list().numberOfRows(), 0);
    controller->refreshLibrary();
    QTest::keyClick(&list(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(bundle + "/MODELS"));

    // A manager without a context is treated the same way: the pane shows no rows.
    KLVCoreDataManager noContext(nullptr);
    controller =
        std::make_unique<LibraryViewController>(test.services(defaults), &noContext, workspace);
    EXPECT_EQ(list().numberOfRows(), 0);
}

// The viewers observe the hand-off: the record itself is loaded, so what the
// viewer changes is kept in the library.
TEST_F(LibraryViewTest, TheNamedViewerLoadsTheRecordAndKeepsItsSettingsInTheLibrary)
{
    ManagedObjectContext *context = open();
    makeController();
    controller.reset();
    KLVCDVideoGroup *models = group(*context, "MODELS");
    auto *ada = folder<KLVCDModel>(*context, models, "models", "Ada");
    KLVCDVideo *swing = video(*context, ada, "swing", "swing");
    // Only swing gets a real file, copied from a media fixture. The "broken" record below has no
    // bundle path at all.
    QDir().mkpath(bundle + "/MODELS/Ada");
    ASSERT_TRUE(QFile::copy(test::fixturePath(test::Fixture::H264BFrames),
                            bundle + "/MODELS/Ada/swing.mp4"));
    auto *broken = context->insertNewObject<KLVCDVideo>();
    broken->setTitle("broken");
    broken->setSortString("broken");
    ASSERT_TRUE(models->addObject("videos", broken));
    ASSERT_TRUE(context->save());

    // The viewers read the standard defaults, so they are pointed at this test's defaults before
    // the movie area is built. The pointer is cleared again at the end of the test.
    UserDefaults::setStandard(&defaults);
    MovieAreaViewController area(test.services(defaults));
    area.view()->resize(1000, 400);
    // This lets the area be shown and laid out without opening a window on screen.
    area.view()->setAttribute(Qt::WA_DontShowOnScreen);
    area.view()->show();
    makeController();
    controller->view()->show();

    struct Case
    {
        Qt::Key key;
        KLVMoviePlayerViewController *viewer;
        KLVMoviePlayerViewController *other;
    };
    // Ctrl-Left must load the left viewer and Ctrl-Right the right one. In each case the viewer
    // holds the very record object from the store, and no alert is shown.
    for (const Case &c : {Case{Qt::Key_Left, area.leftController(), area.rightController()},
                          Case{Qt::Key_Right, area.rightController(), area.leftController()}}) {
        SCOPED_TRACE(c.key == Qt::Key_Left ? "left" : "right");
        list().selectRowIndexes({rowOf("swing")}, false);
        QTest::keyClick(&list(), c.key, Qt::ControlModifier);
        ASSERT_TRUE(test::waitSettled(*c.viewer->movieView()));
        EXPECT_EQ(c.viewer->videoMO().get(), swing);
        EXPECT_TRUE(test.alerts.shown.isEmpty());
    }
    // Looping set in a viewer lands in the store file.
    const bool loops = swing->playbackLoops();
    area.leftController()->toggleLooping();
    EXPECT_EQ(test::queryInt(stack->storeFilePath(),
                             "SELECT playbackLoops FROM Video WHERE title = 'swing'"),
              loops ? 0 : 1);

    // A record without a file is reported, and the viewer keeps its video.
    list().selectRowIndexes({rowOf("broken")}, false);
    QTest::keyClick(&list(), Qt::Key_Left, Qt::ControlModifier);
    // The failed load is reported as one alert naming the record, and the left viewer keeps the
    // swing it already had.
    ASSERT_EQ(test.alerts.messages(), QStringList{"Cannot Play \"broken\""});
    EXPECT_EQ(area.leftController()->videoMO().get(), swing);
    UserDefaults::setStandard(nullptr);
}

} // namespace
} // namespace movara
