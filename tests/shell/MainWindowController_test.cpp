// The main window: drawn-item stack walks, the library pane's limits, hiding
// and showing it, and locking the layout.
#include "drawing/KLVShapeLayerLine.h"
#include "platform/UserDefaults.h"
#include "playback/MovieAreaViewController.h"
#include "shell/MainWindowController.h"
#include "support/TempHome.h"
#include "support/TestServices.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace movara;

namespace {

// Each test gets a fresh controller whose window is shown off-screen at 1280x800, using its own
// settings file.
class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        defaults = std::make_unique<UserDefaults>(std::make_unique<QSettings>(
            home.filePath(QStringLiteral("d.ini")), QSettings::IniFormat));
        // The shared defaults are set before the controller is built, so it is constructed with
        // them already in place.
        UserDefaults::setStandard(defaults.get());
        controller = std::make_unique<MainWindowController>(test.services(*defaults));
        // WA_DontShowOnScreen lets show() run layout without a visible window; the short wait lets
        // queued layout events run before the test starts.
        controller->window()->setAttribute(Qt::WA_DontShowOnScreen);
        controller->window()->resize(1280, 800);
        controller->window()->show();
        QTest::qWait(10);
    }
    void TearDown() override
    {
        // The controller is destroyed before the shared defaults are cleared, the reverse of the
        // order in SetUp.
        controller.reset();
        UserDefaults::setStandard(nullptr);
    }
    void draw(KLVMoviePlayerViewController *viewer)
    {
        // Reserves the next layer name on the controller's stack, then adds a line carrying that
        // name to the viewer's canvas, so the stack and the canvases stay paired by name.
        auto line = std::make_unique<KLVShapeLayerLine>();
        line->setName(controller->getLayerNameAndAddLayerToStack());
        viewer->movieView()->drawingCanvas().addShape(std::move(line));
    }
    test::TempHome home;
    std::unique_ptr<UserDefaults> defaults;
    test::TestServices test;
    std::unique_ptr<MainWindowController> controller;

    UIValidation validate(CommandId id) const { return test.commands.validate({id}); }
};

} // namespace

TEST_F(MainWindowTest, RemoveLastSkipsShapesOfAHiddenViewer)
{
    auto *area = controller->movieAreaViewController();
    ASSERT_NE(area, nullptr);
    // With an empty stack, both removal commands are disabled.
    EXPECT_FALSE(validate(CommandId::removeLastStackItem).enabled);
    EXPECT_FALSE(validate(CommandId::removeAllStackItems).enabled);

    draw(area->leftController());  // LayerNumber1
    draw(area->rightController()); // LayerNumber2
    EXPECT_EQ(controller->drawingLayerStack(),
              (QStringList{QStringLiteral("LayerNumber1"), QStringLiteral("LayerNumber2")}));
    EXPECT_TRUE(validate(CommandId::removeLastStackItem).enabled);

    // With the right viewer hidden, removing the last item skips LayerNumber2 and removes
    // LayerNumber1 from the left viewer.
    area->rightController()->setViewHidden(true);
    controller->removeLastStackItem();
    EXPECT_TRUE(area->leftController()->movieView()->drawingCanvas().isEmpty());
    EXPECT_EQ(controller->drawingLayerStack(), QStringList{QStringLiteral("LayerNumber2")});
    // Remove-all leaves the hidden viewer's shapes and names alone too.
    controller->removeAllStackItems();
    EXPECT_EQ(controller->drawingLayerStack(), QStringList{QStringLiteral("LayerNumber2")});
    area->rightController()->setViewHidden(false);
    controller->removeAllStackItems();
    EXPECT_TRUE(controller->drawingLayerStack().isEmpty());
    EXPECT_TRUE(area->rightController()->movieView()->drawingCanvas().isEmpty());
    // Names keep counting up for the life of the window.
    EXPECT_EQ(controller->getLayerNameAndAddLayerToStack(), QStringLiteral("LayerNumber3"));
}

TEST_F(MainWindowTest, LibraryPaneLimitsHideAndShow)
{
    KLVMainWindowSplitView *split = controller->splitView();
    // constrainedPosition clamps the library pane to 150–350: 600 gives 350, 100 gives 150, and
    // 300 passes unchanged.
    EXPECT_EQ(split->constrainedPosition(600), 350);
    EXPECT_EQ(split->constrainedPosition(100), 150);
    split->setDividerPosition(split->constrainedPosition(300));
    EXPECT_EQ(split->dividerPosition(), 300);

    EXPECT_EQ(validate(CommandId::showHideLibrary).title,
              std::optional<QString>(QStringLiteral("Hide Library")));
    // Hiding collapses the pane and switches the command title to "Show Library"; showing it again
    // puts the divider back at 300.
    controller->showHideLibrary();
    EXPECT_TRUE(controller->libraryIsCollapsed());
    EXPECT_EQ(validate(CommandId::showHideLibrary).title,
              std::optional<QString>(QStringLiteral("Show Library")));
    controller->showHideLibrary();
    EXPECT_EQ(split->dividerPosition(), 300);

    // Locked: the divider cannot move and the command is disabled.
    controller->enableShowHideMenuItem(false);
    EXPECT_EQ(split->constrainedPosition(200), 300);
    EXPECT_FALSE(validate(CommandId::showHideLibrary).enabled);
    controller->showHideLibrary();
    EXPECT_FALSE(controller->libraryIsCollapsed());
    controller->enableShowHideMenuItem(true);
}

TEST_F(MainWindowTest, ResizingTheWindowGoesToTheMovieArea)
{
    KLVMainWindowSplitView *split = controller->splitView();
    // The window is widened by 220 px, yet the divider stays at 260, so all the extra width goes
    // to the movie area.
    split->setDividerPosition(260);
    controller->window()->resize(1500, 800);
    QTest::qWait(10);
    EXPECT_EQ(split->dividerPosition(), 260);
}
