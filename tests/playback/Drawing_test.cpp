// Drawing over the viewers with synthesised pointer events: every tool, the
// two-gesture angle, modifier keys, the hand tool, changes in the middle of a
// gesture, the toolbox and its shared choice, copying and swapping drawings.
#include "MovieAreaFixture.h"
#include "drawing/DrawingSettings.h"
#include "drawing/DrawingTools.h"
#include "drawing/KLVShapeLayerAngle.h"
#include "drawing/KLVShapeLayerOval.h"
#include "drawing/KLVShapeLayerRectangle.h"
#include "drawing/KLVShapeLayerScribble.h"
#include "platform/DefaultsKeys.h"
#include "playback/DrawingToolSelection.h"
#include "playback/DrawingToolbox.h"

#include <QApplication>
#include <QColorDialog>
#include <QMouseEvent>
#include <QToolButton>

#include <cmath>

using namespace movara;
using namespace movara::test;

namespace {

namespace dt = drawingtools;

// Presses and releases name the left button. A move names no button but reports the left one held,
// as in a drag. A release reports nothing held.
void mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::KeyboardModifiers mods = {})
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, mods);
    QApplication::sendEvent(w, &e);
}

// Pointer movement with no button down.
void hover(QWidget *w, QPointF pos)
{
    // No button is named or held, so the view sees pointer movement outside any drag.
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Press at a, drag through m, release at b; pauses let freehand strokes sample.
void stroke(QWidget *w, QPointF a, QPointF m, QPointF b, Qt::KeyboardModifiers mods = {})
{
    mouse(w, QEvent::MouseButtonPress, a, mods);
    QTest::qWait(25);
    mouse(w, QEvent::MouseMove, m, mods);
    QTest::qWait(25);
    mouse(w, QEvent::MouseMove, b, mods);
    mouse(w, QEvent::MouseButtonRelease, b, mods);
}

// The canvas point (y up, whole numbers) under a view position, worked out
// here from the picture's place in the view.
QPointF canvasPoint(const KLVMovieView &v, QPointF p)
{
    const QRectF c = v.containerRect();
    // The y axis is flipped and both coordinates are rounded. Example: a container with left 100
    // and bottom 400 maps view point (150.4, 300) to canvas (50, 100).
    return {std::round(p.x() - c.left()), std::round(c.bottom() - p.y())};
}

std::unique_ptr<KLVShapeLayer> shapeForTool(int toolId)
{
    // Builds the shape the test expects each tool id to make: 2 and 3 a line, with an arrow only
    // for 3; 4 a rectangle; 5 an oval; any other id a scribble.
    switch (toolId) {
    case 2:
    case 3: {
        auto line = std::make_unique<KLVShapeLayerLine>();
        line->setDrawArrow(toolId == 3);
        return line;
    }
    case 4:
        return std::make_unique<KLVShapeLayerRectangle>();
    case 5:
        return std::make_unique<KLVShapeLayerOval>();
    default: {
        auto scribble = std::make_unique<KLVShapeLayerScribble>();
        // The clock returns 1, 2, 3 and so on, one step per call, so the model scribble's times
        // are fixed numbers rather than real time.
        scribble->setClock([t = 0.0]() mutable { return t += 1.0; });
        return scribble;
    }
    }
}

bool isReddish(QRgb p)
{
    // A pixel counts as red when red is above 150 and both green and blue are below 90.
    return qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
}

// Whether the grab of `w` shows the drawing colour within 3 pixels of `p`.
bool redNear(QWidget *w, QPoint p)
{
    // The widget is rendered afresh and a 7 by 7 square around p is searched, skipping points
    // outside the image.
    const QImage image = w->grab().toImage();
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (image.rect().contains(p + QPoint(dx, dy)) &&
                isReddish(image.pixel(p + QPoint(dx, dy))))
                return true;
    return false;
}

// Gives each test the left and right viewers of the movie area that MovieAreaTest builds.
class DrawingTest : public MovieAreaTest
{
protected:
    void SetUp() override
    {
        MovieAreaTest::SetUp();
        left = area->leftController()->movieView();
        right = area->rightController()->movieView();
    }
    void loadLeft(Fixture f = Fixture::H264BFrames)
    {
        const QString clip = fixturePath(f);
        VideoRef v = VideoRef::owned(KLVCDVideo::createDetached(clip));
        // Drawing tests require a load result of 0 and a settled viewer before any pointer event
        // is sent.
        ASSERT_EQ(area->loadIntoLeftPlayerMovie(v, QUrl::fromLocalFile(clip), 0.0, true), 0);
        ASSERT_TRUE(waitSettled(*left));
    }
    // A point at fractions of the left viewer's picture.
    QPointF at(double fx, double fy) const
    {
        const QRectF c = left->containerRect();
        // Fractions run from the picture's top-left corner. Example: a container at (100, 50)
        // sized 400 by 300 maps at(0.2, 0.8) to (180, 290).
        return {c.left() + fx * c.width(), c.top() + fy * c.height()};
    }
    KLVMovieView *left = nullptr;
    KLVMovieView *right = nullptr;
};

} // namespace

TEST_F(DrawingTest, EachToolDrawsWhatTheModelDrawsWhereThePointerWent)
{
    loadLeft();
    // Colour 2 and thickness 3 are chosen here, so the model's style below can use
    // settings.lineColor(2) and lineThickness(3) and match what the view used.
    EXPECT_TRUE(perform(CommandId::setLineColor, 2));
    EXPECT_TRUE(perform(CommandId::setLineThickness, 3));
    const DrawingSettings settings = DrawingSettings::load();
    const QPointF a = at(0.2, 0.8), m = at(0.5, 0.3), b = at(0.8, 0.5);

    for (int toolId : {2, 3, 4, 5, 7}) {
        SCOPED_TRACE(toolId);
        // Clearing before each tool leaves exactly one shape to compare; the Remove mode hands the
        // shape names back, as the final check relies on.
        left->removeAllShapes(KLVMovieView::StackNames::Remove);
        EXPECT_TRUE(perform(CommandId::setDrawingTool, toolId));
        stroke(left, a, m, b);
        ASSERT_EQ(left->drawingCanvas().shapes().size(), 1u);
        // After the release no layer is still being drawn: the gesture has finished.
        EXPECT_EQ(left->drawingLayer(), nullptr);

        DrawingCanvas expected;
        // The model canvas takes the same bounds, so the two rendered images can be compared pixel
        // for pixel.
        expected.setBounds(left->drawingCanvas().bounds());
        std::unique_ptr<KLVShapeLayer> shape = shapeForTool(toolId);
        shape->setMovieSize(QSizeF(left->player()->asset().naturalSizeOfFirstVisualTrack()));
        shape->setStyle(
            ShapeStyle::drawingStyle(settings.lineColor(2), settings.lineThickness(3), 0.3));
        KLVShapeLayer *model = expected.addShape(std::move(shape));
        // The model replays what stroke sent: a start at a, extensions through m and b, and an end
        // at b. Each point is converted with canvasPoint rather than by the view's own mapping.
        model->startDrawingAtPoint(canvasPoint(*left, a));
        model->extendDrawingToPoint(canvasPoint(*left, m));
        model->extendDrawingToPoint(canvasPoint(*left, b));
        model->endDrawingAtPoint(canvasPoint(*left, b));

        const QImage drawn = left->drawingCanvas().drawingCanvasImageRepresentation();
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn, expected.drawingCanvasImageRepresentation());
        // And on screen the stroke passes where the pointer pressed (an oval
        // through the middle of that side of its box).
        const QPointF onStroke = toolId == 5 ? QPointF(a.x(), (a.y() + b.y()) / 2) : a;
        EXPECT_TRUE(redNear(left, onStroke.toPoint()));
    }
    // Each shape took a name from the stack; removing them gave the names back.
    EXPECT_EQ(stack.names, QStringList{QStringLiteral("LayerNumber5")});
}

TEST_F(DrawingTest, TheAngleFollowsThePointerBetweenItsTwoClicks)
{
    loadLeft();
    // Tool 6 must create a KLVShapeLayerAngle, which the dynamic_cast below requires.
    EXPECT_TRUE(perform(CommandId::setDrawingTool, 6));
    const QPointF start = at(0.2, 0.2), vertex = at(0.2, 0.8), end = at(0.8, 0.8);
    stroke(left, start, at(0.2, 0.5), vertex);
    auto *angle = dynamic_cast<KLVShapeLayerAngle *>(left->drawingLayer());
    ASSERT_NE(angle, nullptr);
    // After the first press, drag and release, the angle has two points and stays the active layer
    // while it waits for its second click.
    EXPECT_EQ(angle->pointCount(), 2);

    hover(left, at(0.6, 0.4));
    // Two hovers at different places must give two different end points, which shows the free arm
    // tracks the pointer without a button held.
    const QPointF swung = angle->endPoint();
    hover(left, end);
    EXPECT_NE(angle->endPoint(), swung) << "the second arm follows the pointer";
    mouse(left, QEvent::MouseButtonPress, end);
    mouse(left, QEvent::MouseButtonRelease, end);
    // The second click completes the angle, so no layer remains in progress.
    EXPECT_EQ(left->drawingLayer(), nullptr);
    ASSERT_TRUE(angle->label().has_value());
    // Straight down, then straight right: a right angle whatever the scale.
    EXPECT_EQ(angle->label()->text, QStringLiteral("90°"));
    hover(left, at(0.5, 0.5));
    EXPECT_EQ(angle->label()->text, QStringLiteral("90°")) << "a finished angle stays put";
}

TEST_F(DrawingTest, ModifierKeysSnapDrawFromTheCentreAndReverseTheDegrees)
{
    loadLeft();
    EXPECT_TRUE(perform(CommandId::setDrawingTool, 2));
    // Shift: mostly sideways snaps to horizontal.
    stroke(left, at(0.3, 0.5), at(0.5, 0.45), at(0.7, 0.4), Qt::ShiftModifier);
    const KLVShapeLayer *snapped = left->drawingCanvas().shapes().back().get();
    // The drag moves 0.4 across but only 0.1 up, so Shift snaps it to horizontal; equal y values
    // show the snap.
    EXPECT_EQ(snapped->endPoint().y(), snapped->startPoint().y());
    EXPECT_GT(snapped->endPoint().x(), snapped->startPoint().x());

    // Alt: the press point is the middle of the line.
    stroke(left, at(0.5, 0.5), at(0.6, 0.5), at(0.7, 0.3), Qt::AltModifier);
    const KLVShapeLayer *centred = left->drawingCanvas().shapes().back().get();
    const QPointF middle = (centred->startPoint() + centred->endPoint()) / 2;
    // Both points are compared in movie coordinates, within 1 unit to allow for rounding in
    // canvasPoint.
    const QPointF pressed =
        centred->scaleFromDisplayPointToMoviePoint(canvasPoint(*left, at(0.5, 0.5)));
    EXPECT_NEAR(middle.x(), pressed.x(), 1.0);
    EXPECT_NEAR(middle.y(), pressed.y(), 1.0);

    // Ctrl at release: this line shows its degrees though the preference is off.
    stroke(left, at(0.2, 0.8), at(0.3, 0.7), at(0.4, 0.6), Qt::ControlModifier);
    const KLVShapeLayer *reversed = left->drawingCanvas().shapes().back().get();
    EXPECT_TRUE(reversed->invertAngleDisplaySetting());
    EXPECT_TRUE(reversed->label().has_value());
}

TEST_F(DrawingTest, TheHandToolPansOnlyAZoomedPicture)
{
    loadLeft();
    EXPECT_TRUE(perform(CommandId::setDrawingTool, 1));
    EXPECT_EQ(left->cursor().shape(), Qt::OpenHandCursor);
    left->setZoomLevelIndex(0); // the whole picture fits
    const QPointF centre = QRectF(left->rect()).center();
    stroke(left, centre, centre + QPointF(20, 10), centre + QPointF(40, 20));
    // With the whole picture fitting, the drag neither scrolls nor draws.
    EXPECT_EQ(left->scrollOffset(), QPointF());
    EXPECT_TRUE(left->drawingCanvas().isEmpty());

    // The last entry of kZoomLevels is used, so the picture no longer fits and can be panned.
    left->setZoomLevelIndex(int(ViewerLayout::kZoomLevels.size()) - 1);
    const QRectF before = left->containerRect();
    mouse(left, QEvent::MouseButtonPress, centre);
    EXPECT_TRUE(left->isPanning());
    EXPECT_EQ(left->cursor().shape(), Qt::ClosedHandCursor);
    mouse(left, QEvent::MouseMove, centre + QPointF(30, -20));
    mouse(left, QEvent::MouseButtonRelease, centre + QPointF(30, -20));
    EXPECT_FALSE(left->isPanning());
    // The picture moved with the pointer.
    EXPECT_EQ(left->containerRect().topLeft() - before.topLeft(), QPointF(30, -20));
    EXPECT_TRUE(left->drawingCanvas().isEmpty());
}

TEST_F(DrawingTest, EmptyViewersDrawNothingAndChangesMidGestureEndItCleanly)
{
    QCoreApplication::processEvents(); // announcements still queued from earlier tests
    int activations = 0;
    test.center.addObserver(area->view(), QStringLiteral("MovieViewWasActivatedNotification"),
                            [&](const Notification &) { ++activations; });
    // The Tools menu is off while both viewers are empty; the toolbox's
    // choice (kept from earlier) still reaches the views.
    EXPECT_FALSE(perform(CommandId::setDrawingTool, 2));
    // Setting the tool through its tag bypasses the disabled command, so the view has the line
    // tool even with no movie.
    area->drawingToolSelection()->setDrawingToolFromTag(drawingtools::tagForToolId(2));
    const QPointF centre = QRectF(left->rect()).center();
    stroke(left, centre, centre + QPointF(30, 30), centre + QPointF(60, 60));
    // With no movie, the stroke draws nothing, takes no shape name and sends no activation
    // announcement.
    EXPECT_TRUE(left->drawingCanvas().isEmpty());
    EXPECT_TRUE(stack.names.isEmpty());
    EXPECT_EQ(activations, 0);

    loadLeft();
    stroke(left, at(0.1, 0.1), at(0.15, 0.15), at(0.2, 0.2));
    // The activation may arrive after the stroke returns, so the test waits up to a second for
    // exactly one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 1000));
    left->removeAllShapes(KLVMovieView::StackNames::Remove);
    // Resizing and zooming in the middle of a drag keep the shape on the picture.
    mouse(left, QEvent::MouseButtonPress, at(0.2, 0.2));
    // The start point is taken right after the press, before the resize and zoom change the view's
    // layout.
    const QPointF start = left->drawingLayer()->startPoint();
    area->view()->resize(800, 360);
    QCoreApplication::processEvents();
    left->setZoomLevelIndex(2);
    mouse(left, QEvent::MouseMove, at(0.6, 0.6));
    mouse(left, QEvent::MouseButtonRelease, at(0.6, 0.6));
    ASSERT_EQ(left->drawingCanvas().shapes().size(), 1u);
    // The shape keeps the start point from before the resize and zoom, so that point does not
    // follow the view's layout.
    EXPECT_EQ(left->drawingCanvas().shapes()[0]->startPoint(), start);
    // Zoom goes back to index 0, so later at() positions land on the whole picture again.
    left->setZoomLevelIndex(0);

    // Loading another video mid-drag drops the shape; later events do nothing.
    mouse(left, QEvent::MouseButtonPress, at(0.3, 0.3));
    mouse(left, QEvent::MouseMove, at(0.4, 0.4));
    loadLeft(Fixture::H264Ntsc);
    // Loading the new clip drops the half-drawn shape, so the move and release that follow find no
    // gesture to extend.
    EXPECT_EQ(left->drawingLayer(), nullptr);
    mouse(left, QEvent::MouseMove, at(0.5, 0.5));
    mouse(left, QEvent::MouseButtonRelease, at(0.5, 0.5));
    EXPECT_TRUE(left->drawingCanvas().isEmpty());

    // So does clearing the viewer while an angle waits for its end.
    EXPECT_TRUE(perform(CommandId::setDrawingTool, 6));
    stroke(left, at(0.2, 0.2), at(0.3, 0.3), at(0.4, 0.4));
    // After its first gesture the angle still waits for its end, which clearMovie must discard.
    ASSERT_NE(left->drawingLayer(), nullptr);
    left->clearMovie();
    hover(left, at(0.5, 0.5));
    mouse(left, QEvent::MouseButtonPress, at(0.5, 0.5));
    mouse(left, QEvent::MouseButtonRelease, at(0.5, 0.5));
    EXPECT_TRUE(left->drawingCanvas().isEmpty());
    EXPECT_EQ(left->drawingLayer(), nullptr);
    EXPECT_TRUE(stack.names.isEmpty());
}

TEST_F(DrawingTest, TheToolboxWaitsForAMovieAndItsChoiceIsSharedStoredAndAnnounced)
{
    DrawingToolbox *toolbox = area->toolbox();
    // Before any movie the toolbox items and the tool picker are off, and the custom colour picker
    // is hidden.
    EXPECT_FALSE(toolbox->toolboxItemsEnabled());
    EXPECT_FALSE(toolbox->toolPicker()->isEnabled());
    EXPECT_TRUE(toolbox->customColorPicker()->isHidden());
    loadLeft();
    EXPECT_TRUE(toolbox->toolboxItemsEnabled());

    QVariantMap announced;
    test.center.addObserver(area->view(), dt::kLineThicknessChanged,
                            [&](const Notification &n) { announced = n.userInfo; });
    QTest::mouseClick(toolbox->thicknessPicker()->button(2), Qt::LeftButton);
    const DrawingSettings settings = DrawingSettings::load();
    // Segments are zero-based but the stored value is one more: segment 2 stores 3, as in the
    // colour and tool loops below.
    EXPECT_EQ(defaults->integerForKey(defaults::kSelectedLineWidth), 3);
    EXPECT_EQ(announced.value(dt::kLineThicknessNameKey).toString(),
              QStringLiteral("DrawingToolLineThicknessThick"));
    for (KLVMovieView *v : {left, right})
        EXPECT_EQ(v->drawingLineThickness(), settings.lineThickness(3));

    struct ColourCase
    {
        int segment;
        QColor shadow;
    } colours[] = {
        {3, QColor::fromRgbF(0, 0, 0, settings.lineColor(4).alphaF())}, // yellow: black
        {0, QColor::fromRgbF(0, 0, 0, settings.lineColor(1).alphaF())}, // white: black
        {5, QColor::fromRgbF(1, 1, 1, 0.5)},                            // blue: faint white
        {7, QColor::fromRgbF(1, 1, 1, 0.5)},                            // black: faint white
    };
    for (const ColourCase &c : colours) {
        QTest::mouseClick(toolbox->colorPicker()->button(c.segment), Qt::LeftButton);
        // The stored colour is segment + 1, while the picker's selectedSegment keeps the
        // zero-based index.
        EXPECT_EQ(defaults->integerForKey(defaults::kSelectedLineColor), c.segment + 1);
        EXPECT_EQ(toolbox->colorPicker()->selectedSegment(), c.segment);
        for (KLVMovieView *v : {left, right}) {
            EXPECT_EQ(v->drawingLineColor(), settings.lineColor(c.segment + 1)) << c.segment;
            EXPECT_EQ(v->shadowColor().rgba(), c.shadow.rgba()) << c.segment;
        }
    }

    const struct
    {
        int segment;
        Qt::CursorShape cursor;
    } tools[] = {{0, Qt::OpenHandCursor}, {5, Qt::CrossCursor}, {6, Qt::ArrowCursor}};
    for (const auto &t : tools) {
        QTest::mouseClick(toolbox->toolPicker()->button(t.segment), Qt::LeftButton);
        EXPECT_EQ(defaults->integerForKey(defaults::kSelectedToolboxTool), t.segment + 1);
        for (KLVMovieView *v : {left, right}) {
            // Views report the zero-based segment as their active tool, and both viewers change
            // together, so the choice is shared.
            EXPECT_EQ(v->activeTool(), t.segment);
            EXPECT_EQ(v->cursor().shape(), t.cursor);
        }
    }
    // Menu items arrive by tag; a tag outside the tools picks the hand.
    area->drawingToolSelection()->setDrawingToolFromTag(9104);
    // Tag 9104 selects tool 3 in the views and also moves the toolbox picker to segment 3.
    EXPECT_EQ(left->activeTool(), 3);
    EXPECT_EQ(toolbox->toolPicker()->selectedSegment(), 3);
    area->drawingToolSelection()->setDrawingToolFromTag(9999);
    EXPECT_EQ(left->activeTool(), 0);
}

TEST_F(DrawingTest, TheCustomColourIsUsedOnlyWhileItIsChosen)
{
    DrawingToolSelection *selection = area->drawingToolSelection();
    // With a preset colour chosen, changeColor only stores the custom colour in defaults and
    // leaves the views' line colour alone.
    selection->setLineColorFromId(2);
    selection->changeColor(QColor(0, 200, 0));
    EXPECT_EQ(defaults->objectForKey(defaults::kColorWellColor).value<QColor>(), QColor(0, 200, 0));
    EXPECT_EQ(left->drawingLineColor(), DrawingSettings::load().lineColor(2)) << "red stays";

    // A single click (false) applies the custom colour, clears the preset picker's selection to -1
    // and selects the custom picker, without opening the panel.
    selection->setLineColorFromCustomPicker(false);
    EXPECT_EQ(left->drawingLineColor(), QColor(0, 200, 0));
    EXPECT_EQ(area->toolbox()->colorPicker()->selectedSegment(), -1);
    EXPECT_EQ(area->toolbox()->customColorPicker()->selectedSegment(), 0);
    EXPECT_FALSE(selection->colorPanel()->isVisible()) << "a single click opens nothing";
    // Once the custom colour is in use, a panel change reaches the views at once; the right viewer
    // is checked to show both follow.
    selection->changeColor(QColor(10, 20, 200));
    EXPECT_EQ(right->drawingLineColor(), QColor(10, 20, 200));

    // A double click (true) opens the panel showing the current custom colour; it is hidden again
    // so it does not outlast the test.
    selection->setLineColorFromCustomPicker(true);
    EXPECT_TRUE(selection->colorPanel()->isVisible());
    EXPECT_EQ(selection->colorPanel()->currentColor(), QColor(10, 20, 200));
    selection->colorPanel()->hide();
}

TEST_F(DrawingTest, CloningGivesTheCopiesNewNamesAndSwappingMovesTheShapes)
{
    loadLeft();
    EXPECT_TRUE(perform(CommandId::setDrawingTool, 2));
    stroke(left, at(0.2, 0.2), at(0.4, 0.4), at(0.6, 0.5));
    // The first shape took the first name from the stack.
    ASSERT_EQ(stack.names, QStringList{QStringLiteral("LayerNumber1")});
    const QPointF start = left->drawingCanvas().shapes()[0]->startPoint();

    // After cloneBtoA the right viewer holds one copy with the same start point but a new name
    // taken from the stack.
    area->cloneBtoA();
    ASSERT_TRUE(waitSettled(*right));
    ASSERT_EQ(right->drawingCanvas().shapes().size(), 1u);
    const KLVShapeLayer *copy = right->drawingCanvas().shapes()[0].get();
    EXPECT_EQ(copy->name(), QStringLiteral("LayerNumber2"));
    EXPECT_EQ(copy->startPoint(), start);
    EXPECT_EQ(stack.names.size(), 2);

    // Draw a second shape on the right, then swap: each side's shapes move across.
    QTest::qWait(10);
    stroke(right, QRectF(right->containerRect()).center(),
           QRectF(right->containerRect()).center() + QPointF(20, 0),
           QRectF(right->containerRect()).center() + QPointF(40, 0));
    // After the swap the left viewer holds the copy and the newly drawn shape, and the right
    // viewer holds the original LayerNumber1.
    area->swapVideoPanes();
    ASSERT_TRUE(waitSettled(*left));
    ASSERT_TRUE(waitSettled(*right));
    EXPECT_EQ(left->drawingCanvas().shapes().size(), 2u);
    EXPECT_EQ(right->drawingCanvas().shapes().size(), 1u);
    EXPECT_EQ(right->drawingCanvas().shapes()[0]->name(), QStringLiteral("LayerNumber1"));
    // Three names, one for each shape drawn or cloned, so moving shapes across in the swap took no
    // new name.
    EXPECT_EQ(stack.names.size(), 3);
}
