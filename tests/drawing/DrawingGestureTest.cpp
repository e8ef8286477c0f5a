// Drawing with the pointer on a canvas whose display points equal movie
// points (1920 x 1080 both), so expectations read in movie units.
#include "drawing/DrawingGesture.h"
#include "drawing/DrawingCanvas.h"
#include "drawing/DrawingTools.h"
#include "drawing/KLVShapeLayerAngle.h"
#include "drawing/KLVShapeLayerLine.h"
#include "drawing/KLVShapeLayerRectangle.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace movara;

namespace {

// Modifier sets in the field order shift, alt, ctrl, as these constants' names show. kAltShift
// sets the first two.
constexpr GestureModifiers kNone{};
constexpr GestureModifiers kShift{true, false, false};
constexpr GestureModifiers kAlt{false, true, false};
constexpr GestureModifiers kAltShift{true, true, false};
constexpr GestureModifiers kCtrl{false, false, true};

// Each test gets a fresh fixture: a 1920 x 1080 canvas, a gesture bound to it, a red 3-wide style
// and a name counter that starts again at 0.
class GestureTest : public testing::Test
{
protected:
    GestureTest()
    {
        canvas.setBounds({1920, 1080});
        setup.movieSize = {1920, 1080};
        setup.style = ShapeStyle::drawingStyle(Qt::red, 3, 0.3);
        // The counter is bumped before it is formatted, so the first shape a test makes is
        // LayerNumber1 and the fifth is LayerNumber5.
        setup.nameForNewShape = [this] { return QStringLiteral("LayerNumber%1").arg(++named); };
    }
    // Press, drag through `to`, release there.
    KLVShapeLayer *draw(DrawingTool tool, QPointF from, QPointF to, GestureModifiers m = kNone)
    {
        // The shape is read straight after press because a finished gesture reports no shape in
        // progress. For the Hand tool it is null. Release uses the same point as the drag, so no
        // further movement happens between them.
        gesture.press(tool, from, m, setup);
        KLVShapeLayer *shape = gesture.shapeInProgress();
        gesture.drag(to, m);
        gesture.release(to, m);
        return shape;
    }
    test::TempHome home; // the degree preferences are read from the settings
    DrawingCanvas canvas;
    // Members are built in declaration order, so the canvas already exists when the gesture takes
    // a reference to it.
    DrawingGesture gesture{canvas};
    NewShapeSetup setup;
    int named = 0;
};

// True when there is no label, or when its text has no "nan" in any letter case. This catches a
// NaN degree value that was formatted into the label.
bool labelIsANumber(const KLVShapeLayer &shape)
{
    return !shape.label() ||
           !shape.label()->text.contains(QLatin1String("nan"), Qt::CaseInsensitive);
}

} // namespace

TEST(ShiftConstraint, SnapsLinesToTheNearestAxisOrDiagonalAndBoxesToSquares)
{
    const QPointF b(100, 100);
    // All points are measured from b. On this canvas y grows upward, as the compass angles in the
    // comments show.
    struct Case
    {
        bool lineLike;
        QPointF pointer;
        QPointF expected;
    } cases[] = {
        {true, {200, 130}, {200, 100}}, // compass 73.3: horizontal
        {true, {200, 160}, {200, 200}}, // compass 59: diagonal
        {true, {110, 200}, {100, 200}}, // nearly straight up: vertical
        {true, {90, 0}, {100, 0}},      // nearly straight down: vertical
        {true, {0, 130}, {0, 100}},     // left, a little up: horizontal
        {true, {0, 40}, {0, 0}},        // left and well down: diagonal
        {true, {20, 10}, {10, 10}},     // down-left: diagonal, the larger side wins
        {true, {100, 100}, {100, 100}}, // no direction: left where it is
        {false, {140, 110}, {140, 140}}, {false, {60, 170}, {30, 170}},
    };
    // For lines, (200,130) is 100 across and 30 up, compass 73.3, so it snaps to horizontal
    // (200,100). (200,160) is compass 59, so it snaps to the diagonal, and the larger side, 100,
    // is used on both axes, giving (200,200). For boxes, (60,170) is -40 and +70, so the larger
    // side, 70, is applied to x with its sign kept, giving (30,170).
    for (const Case &c : cases)
        EXPECT_EQ(DrawingGesture::shiftConstrainedPoint(c.lineLike, b, c.pointer), c.expected)
            << c.pointer.x() << "," << c.pointer.y();
}

TEST_F(GestureTest, EachToolMakesItsShapeNamedByTheStack)
{
    const DrawingTool tools[] = {DrawingTool::Line, DrawingTool::Arrow, DrawingTool::Rectangle,
                                 DrawingTool::Oval, DrawingTool::Scribble};
    // Every shape is drawn from (100,100) to (300,200), which is far beyond the one-unit click
    // tolerance, so none of them becomes a dot.
    for (DrawingTool tool : tools)
        draw(tool, {100, 100}, {300, 200});
    ASSERT_EQ(canvas.shapes().size(), 5u);
    EXPECT_EQ(canvas.shapes()[0]->name(), QStringLiteral("LayerNumber1"));
    EXPECT_EQ(canvas.shapes()[4]->name(), QStringLiteral("LayerNumber5"));
    EXPECT_FALSE(canvas.shapes()[0]->drawArrow());
    EXPECT_TRUE(canvas.shapes()[1]->drawArrow());
    EXPECT_NE(dynamic_cast<KLVShapeLayerRectangle *>(canvas.shapes()[2].get()), nullptr);
    for (const auto &shape : canvas.shapes()) {
        EXPECT_EQ(shape->style().strokeColor, QColor(Qt::red));
        EXPECT_FALSE(shape->path().isEmpty());
    }
    EXPECT_EQ(canvas.shapes()[0]->endPoint(), QPointF(300, 200));
    // After release, none of these five tools leaves a gesture open.
    EXPECT_EQ(gesture.shapeInProgress(), nullptr);

    // The hand tool draws nothing.
    draw(DrawingTool::Hand, {100, 100}, {300, 200});
    // The Hand tool adds no shape, so the count stays at five.
    EXPECT_EQ(canvas.shapes().size(), 5u);
}

TEST_F(GestureTest, ShiftSnapsTheLineWhileDraggingAndAtRelease)
{
    // Shift is held through press, drag and release. The end point must show the snap from the
    // table above in both cases.
    KLVShapeLayer *horizontal = draw(DrawingTool::Line, {100, 100}, {200, 130}, kShift);
    EXPECT_EQ(horizontal->endPoint(), QPointF(200, 100));
    KLVShapeLayer *diagonal = draw(DrawingTool::Line, {100, 100}, {200, 160}, kShift);
    EXPECT_EQ(diagonal->endPoint(), QPointF(200, 200));
}

TEST_F(GestureTest, AltAndShiftDrawASquareAroundThePressPoint)
{
    // With Alt and Shift, (540,510) becomes a 40-wide square corner at (540,540). That corner is
    // mirrored through the press point to (460,460), giving an 80 x 80 box.
    KLVShapeLayer *box = draw(DrawingTool::Rectangle, {500, 500}, {540, 510}, kAltShift);
    EXPECT_EQ(box->startPoint(), QPointF(460, 460));
    EXPECT_EQ(box->endPoint(), QPointF(540, 540));
    EXPECT_EQ(box->path().boundingRect().size(), QSizeF(80, 80));

    // Alt alone mirrors the start without squaring: (600,520) about (500,500) gives (400,480).
    KLVShapeLayer *line = draw(DrawingTool::Line, {500, 500}, {600, 520}, kAlt);
    EXPECT_EQ(line->startPoint(), QPointF(400, 480));
    EXPECT_EQ(line->endPoint(), QPointF(600, 520));
}

TEST_F(GestureTest, AClickWithinOneMovieUnitLeavesADot)
{
    struct Case
    {
        DrawingTool tool;
        QPointF release;
        bool dot;
    } cases[] = {
        {DrawingTool::Line, {100, 100}, true},  {DrawingTool::Line, {101, 101}, true},
        {DrawingTool::Line, {102, 100}, false}, {DrawingTool::Rectangle, {101, 99}, true},
        {DrawingTool::Angle, {100, 100}, true}, {DrawingTool::Scribble, {100, 101}, true},
    };
    for (const Case &c : cases) {
        KLVShapeLayer *shape = draw(c.tool, {100, 100}, c.release);
        ASSERT_NE(shape, nullptr);
        const bool isDot = shape->style().fillColor.alpha() > 0;
        EXPECT_EQ(isDot, c.dot) << int(c.tool) << " released at " << c.release.x();
        EXPECT_TRUE(labelIsANumber(*shape));
        if (c.dot) {
            EXPECT_FALSE(shape->label().has_value());
        }
        EXPECT_EQ(gesture.shapeInProgress(), nullptr) << "a dot ends the gesture";
    }
}

TEST_F(GestureTest, TheAngleTakesTwoGesturesAndItsSecondArmFollowsThePointer)
{
    gesture.press(DrawingTool::Angle, {100, 100}, kNone, setup);
    gesture.drag({200, 100}, kNone);
    gesture.release({200, 100}, kNone);
    // The first gesture makes the press point one arm and the release point the vertex. The shape
    // stays in progress with two points.
    auto *angle = dynamic_cast<KLVShapeLayerAngle *>(gesture.shapeInProgress());
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->pointCount(), 2);
    EXPECT_TRUE(gesture.awaitsThirdPoint());
    EXPECT_EQ(angle->midPoint(), QPointF(200, 100));

    // Moving swings the second arm; Shift snaps it about the vertex.
    gesture.move(DrawingTool::Angle, {210, 300}, kShift);
    EXPECT_EQ(angle->endPoint(), QPointF(200, 300));
    gesture.move(DrawingTool::Angle, {260, 180}, kNone);
    EXPECT_EQ(angle->endPoint(), QPointF(260, 180));
    // Another tool's pointer movement leaves it alone.
    gesture.move(DrawingTool::Line, {0, 0}, kNone);
    EXPECT_EQ(angle->endPoint(), QPointF(260, 180));

    // The second click fixes the last arm at (200,200). The arms run left and straight up from
    // (200,100), so the angle is 90°.
    gesture.press(DrawingTool::Angle, {200, 200}, kNone, setup);
    gesture.release({200, 200}, kNone);
    EXPECT_EQ(gesture.shapeInProgress(), nullptr);
    EXPECT_EQ(canvas.shapes().size(), 1u);
    EXPECT_EQ(angle->endPoint(), QPointF(200, 200));
    ASSERT_TRUE(angle->label().has_value());
    EXPECT_EQ(angle->label()->text, QStringLiteral("90°"));
}

TEST_F(GestureTest, ASecondClickBackOnTheFirstPointTurnsTheAngleIntoADot)
{
    draw(DrawingTool::Angle, {100, 100}, {200, 100});
    ASSERT_TRUE(gesture.awaitsThirdPoint());
    // (101,100) lies within one unit of the first arm's point (100,100), so the angle collapses to
    // a dot with no label.
    gesture.press(DrawingTool::Angle, {101, 100}, kNone, setup);
    gesture.release({101, 100}, kNone);
    ASSERT_EQ(canvas.shapes().size(), 1u);
    EXPECT_GT(canvas.shapes()[0]->style().fillColor.alpha(), 0);
    EXPECT_FALSE(canvas.shapes()[0]->label().has_value());
}

TEST_F(GestureTest, ALineStartedWhileAnAngleWaitsLeavesTheAngleAsItIs)
{
    KLVShapeLayer *angle = draw(DrawingTool::Angle, {100, 100}, {200, 100});
    gesture.move(DrawingTool::Angle, {200, 200}, kNone);
    const QPointF end = angle->endPoint();
    // Drawing a line while the angle waits must neither move the angle's arm nor complete it.
    draw(DrawingTool::Line, {500, 500}, {600, 600});
    ASSERT_EQ(canvas.shapes().size(), 2u);
    EXPECT_EQ(angle->endPoint(), end);
    EXPECT_EQ(angle->pointCount(), 2);
    // A new angle starts afresh rather than continuing the old one.
    draw(DrawingTool::Angle, {700, 700}, {800, 700});
    EXPECT_EQ(canvas.shapes().size(), 3u);
    EXPECT_EQ(angle->endPoint(), end);
}

TEST_F(GestureTest, CtrlAtReleaseReversesTheLineDegreePreference)
{
    KLVShapeLayer *plain = draw(DrawingTool::Line, {100, 100}, {300, 300});
    // Ctrl held at release stores the reversed preference on the shape. The line from (100,100) to
    // (300,300) is 45°.
    KLVShapeLayer *inverted = draw(DrawingTool::Line, {100, 100}, {300, 300}, kCtrl);
    EXPECT_FALSE(plain->invertAngleDisplaySetting());
    EXPECT_TRUE(inverted->invertAngleDisplaySetting());
    // The preference is off by default, so only the reversed line shows its degrees.
    EXPECT_FALSE(plain->label().has_value());
    ASSERT_TRUE(inverted->label().has_value());
    EXPECT_EQ(inverted->label()->text, QStringLiteral("45°"));
}

TEST_F(GestureTest, RemovingTheShapeMidGestureEndsTheGesture)
{
    gesture.press(DrawingTool::Line, {100, 100}, kNone, setup);
    gesture.drag({150, 150}, kNone);
    // Clearing the canvas mid-drag must drop the gesture's shape. The later drag and release then
    // have nothing to act on.
    canvas.removeAllShapes();
    EXPECT_EQ(gesture.shapeInProgress(), nullptr);
    gesture.drag({200, 200}, kNone);
    gesture.release({200, 200}, kNone);
    EXPECT_TRUE(canvas.isEmpty());

    // A new shape afterwards (perhaps at the freed address) is not mistaken
    // for the old one.
    gesture.press(DrawingTool::Angle, {100, 100}, kNone, setup);
    gesture.release({100, 200}, kNone);
    // This removes the angle that is still waiting for its third point, so the next Line gesture
    // must not treat a new shape as that angle.
    canvas.removeShapeNamed(canvas.shapes().back()->name());
    draw(DrawingTool::Line, {10, 10}, {20, 20});
    EXPECT_FALSE(gesture.awaitsThirdPoint());
}

TEST_F(GestureTest, ResizingMidDragKeepsThePointsOnThePicture)
{
    gesture.press(DrawingTool::Line, {100, 100}, kNone, setup);
    // Halving the bounds halves the display points. The drag to (150,50) therefore lands at movie
    // (300,100), while the press point taken at full size stays at (100,100).
    canvas.setBounds({960, 540}); // the viewer got smaller: half the display points
    gesture.drag({150, 50}, kNone);
    gesture.release({150, 50}, kNone);
    ASSERT_EQ(canvas.shapes().size(), 1u);
    EXPECT_EQ(canvas.shapes()[0]->startPoint(), QPointF(100, 100));
    EXPECT_EQ(canvas.shapes()[0]->endPoint(), QPointF(300, 100));
}

TEST_F(GestureTest, TheShapeTakesTheVideosFlipAndSize)
{
    setup.flippedHorizontally = true;
    KLVShapeLayer *line = draw(DrawingTool::Line, {100, 100}, {200, 200});
    EXPECT_TRUE(line->layerFlippedHorizontal());
    EXPECT_FALSE(line->layerFlippedVertical());
    EXPECT_EQ(line->movieSize(), QSizeF(1920, 1080));
    // Mirrored mid-drag, the shape stays consistent and is finished where released.
    gesture.press(DrawingTool::Line, {100, 100}, kNone, setup);
    // After the layout changes mid-drag, the start point already stored is mirrored across the
    // 1920 width (1920 - 100 = 1820). The release point is taken in the new layout as given.
    canvas.layoutDrawingForVideo(false, false);
    gesture.release({300, 300}, kNone);
    EXPECT_EQ(canvas.shapes().back()->startPoint(), QPointF(1820, 100));
    EXPECT_EQ(canvas.shapes().back()->endPoint(), QPointF(300, 300));
}

TEST(DrawingTools, TagsIdentifiersAndNames)
{
    namespace dt = drawingtools;
    struct Case
    {
        int tag;
        int (*convert)(int);
        int expected;
    } cases[] = {
        {9101, dt::toolIdForTag, 1},      {9107, dt::toolIdForTag, 7},
        {9108, dt::toolIdForTag, 1},      {0, dt::toolIdForTag, 1},
        {9203, dt::thicknessIdForTag, 3}, {9204, dt::thicknessIdForTag, 1},
        {9301, dt::colorIdForTag, 1},     {9308, dt::colorIdForTag, 8},
        {9309, dt::colorIdForTag, 0},     {42, dt::colorIdForTag, 0},
    };
    // Tool tags 9101 to 9107 map to 1 to 7, and 9108 and 0 fall back to 1. Thickness 9204 falls
    // back to 1. Colour tags outside 9301 to 9308, such as 9309 and 42, give 0.
    for (const Case &c : cases)
        EXPECT_EQ(c.convert(c.tag), c.expected) << c.tag;

    // Tool ids 0 and 8 fall back to the line name. An unknown tool name gives -1, and colour id 9
    // gives an empty string.
    EXPECT_EQ(dt::toolName(3), QStringLiteral("DrawingToolTypeLineArrow"));
    EXPECT_EQ(dt::toolName(0), QStringLiteral("DrawingToolTypeLine"));
    EXPECT_EQ(dt::toolName(8), QStringLiteral("DrawingToolTypeLine"));
    EXPECT_EQ(dt::activeToolForName(QStringLiteral("DrawingToolTypeScribble")), 6);
    EXPECT_EQ(dt::activeToolForName(QStringLiteral("DrawingToolTypeCircle")), -1);
    EXPECT_EQ(dt::colorName(0), QStringLiteral("DrawingToolLineColorCustom"));
    EXPECT_EQ(dt::colorName(9), QString());
    EXPECT_EQ(dt::thicknessName(2), QStringLiteral("DrawingToolLineThicknessMedium"));
    // Colour ids 0 to 8 must survive a round trip through their tags.
    for (int id = 0; id <= 8; ++id)
        EXPECT_EQ(dt::colorIdForTag(dt::tagForColorId(id)), id);
}
