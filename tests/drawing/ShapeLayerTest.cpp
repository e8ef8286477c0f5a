/*
 * Exercises the shape layers, which store their points in movie units and rebuild a display-unit
 * path and an optional degree label whenever the canvas bounds change. Display points given to the
 * drawing calls pass through CanvasMapping, which scales each axis by the ratio of movie size to
 * canvas size. Drawing runs start, then any number of extends, then an end or a dot; labels are
 * measured live while drawing and fixed at release. Copies carry points, flags and style but need
 * bounds before they draw, and DrawingCanvas owns shapes in order and relays its bounds to each of
 * them.
 */
#include "drawing/DrawingCanvas.h"
#include "drawing/KLVShapeLayer.h"
#include "drawing/KLVShapeLayerAngle.h"
#include "drawing/KLVShapeLayerLine.h"
#include "drawing/KLVShapeLayerOval.h"
#include "drawing/KLVShapeLayerRectangle.h"
#include "drawing/KLVShapeLayerScribble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace movara;

namespace {

// A shape on a canvas half the movie's size, with preferences the test sets.
template <class Shape>
std::unique_ptr<Shape> makeShape(DegreeOptions *options, QSizeF movie = {1920, 1080},
                                 QSizeF canvas = {960, 540})
{
    // The lambda captures the pointer and reads the options through it on each call, so the
    // options must outlive the shape, and a test that changes them later (as the axis preference
    // below) is seen by the shape.
    auto shape = std::make_unique<Shape>();
    shape->setMovieSize(movie);
    shape->setBounds(canvas);
    shape->setDegreeOptionsSource([options] { return *options; });
    return shape;
}

// Looks at every element, including the control points that curve pieces add, so a NaN anywhere in
// the geometry is caught.
bool pathHasNaN(const QPainterPath &path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (std::isnan(e.x) || std::isnan(e.y))
            return true;
    }
    return false;
}

// Drops the element types, so move-to and line-to elements compare as plain points.
QList<QPointF> elementPoints(const QPainterPath &path)
{
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.append(QPointF(path.elementAt(i).x, path.elementAt(i).y));
    return points;
}

} // namespace

TEST(CanvasMappingTest, ConvertsPerAxisWithSinglePrecisionRounding)
{
    // X scales by 1920 / 960 = 2 and y by 1080 / 720 = 1.5, so display (480, 360) becomes movie
    // (960, 540).
    const CanvasMapping mapping({1920, 1080}, {960, 720});
    EXPECT_EQ(mapping.toMovie({480, 360}), QPointF(960, 540));
    EXPECT_EQ(mapping.toDisplay({960, 540}), QPointF(480, 360));
    // Halves away from zero in both directions: 5.25 * 2 = 10.5 -> 11, -10.5 -> -11.
    EXPECT_EQ(mapping.toMovie({5.25, -5.25}), QPointF(11, -8));
    // In the check above, y uses the factor 1.5: -5.25 * 1.5 = -7.875, which rounds to -8; only x
    // meets the halfway case.
    EXPECT_EQ(CanvasMapping::roundCoordinate(10.5), 11.0);
    EXPECT_EQ(CanvasMapping::roundCoordinate(-10.5), -11.0);
    // 2.4999 stays below the half even after narrowing to float, so it rounds down.
    EXPECT_EQ(CanvasMapping::roundCoordinate(2.4999), 2.0);
    // The product is narrowed to float first: 0.49999999999 becomes 0.5f and rounds up.
    EXPECT_EQ(CanvasMapping::roundCoordinate(0.49999999999), 1.0);
    // Y is measured from the other edge: 100 - 10 = 90, x untouched.
    EXPECT_EQ(CanvasMapping::flipY({3, 10}, 100), QPointF(3, 90));
}

TEST(CanvasMappingTest, EmptySizesNeverProduceInfinities)
{
    // A shape started before the movie size is known, or a collapsed viewer.
    const CanvasMapping noMovie(QSizeF(0, 0), {960, 540});
    // With no movie size, points pass through unchanged in both directions, as if the factor were
    // 1.
    EXPECT_EQ(noMovie.toDisplay({100, 50}), QPointF(100, 50));
    EXPECT_EQ(noMovie.toMovie({100, 50}), QPointF(100, 50));
    const CanvasMapping collapsed({1920, 1080}, QSizeF(0, 0));
    // A zero-sized canvas sends every movie point to the display origin.
    EXPECT_EQ(collapsed.toDisplay({100, 50}), QPointF(0, 0));
    EXPECT_EQ(collapsed.toMovie({0, 0}), QPointF(0, 0));
    // Only finiteness is required here, not a particular value.
    EXPECT_TRUE(std::isfinite(collapsed.toMovie({100, 50}).x()));
}

TEST(ShapeLayerTest, DragStoresMoviePointsAndFollowsResizing)
{
    DegreeOptions options;
    auto line = makeShape<KLVShapeLayerLine>(&options);
    // The default canvas is half the movie, so display (100, 50) is stored as movie (200, 100);
    // start and mid both take the first point.
    line->startDrawingAtPoint({100, 50});
    EXPECT_TRUE(line->lineIsDrawing());
    EXPECT_EQ(line->startPoint(), QPointF(200, 100));
    EXPECT_EQ(line->midPoint(), QPointF(200, 100));
    line->extendDrawingToPoint({300, 50});
    // Release at display (400, 150) is stored as (800, 300), while the path stays in display
    // units.
    line->endDrawingAtPoint({400, 150});
    EXPECT_FALSE(line->lineIsDrawing());
    EXPECT_EQ(line->endPoint(), QPointF(800, 300));
    EXPECT_EQ(elementPoints(line->path()), (QList<QPointF>{{100, 50}, {400, 150}}));

    // A larger viewer scales the path; stored points stay as they are.
    line->setBounds({1920, 1080});
    // At the movie's own size the factor is 1, so the rebuilt path equals the stored points.
    EXPECT_EQ(line->startPoint(), QPointF(200, 100));
    EXPECT_EQ(line->endPoint(), QPointF(800, 300));
    EXPECT_EQ(elementPoints(line->path()), (QList<QPointF>{{200, 100}, {800, 300}}));
}

TEST(ShapeLayerTest, DrawingFromTheCentreKeepsTheCentre)
{
    DegreeOptions options;
    auto rect = makeShape<KLVShapeLayerRectangle>(&options, {1000, 1000}, {1000, 1000});
    // Drawing from the centre mirrors the pointer about it: start = 2 * (500, 500) - (510, 505) =
    // (490, 495).
    rect->startDrawingAtCenterPoint({500, 500});
    rect->extendDrawingFromCenterToPoint({510, 505});
    EXPECT_EQ(rect->startPoint(), QPointF(490, 495));
    // Release at (530, 520) gives start (470, 480), so the rectangle is 60 by 40 around the
    // centre.
    rect->endDrawingFromCenterAtPoint({530, 520});
    EXPECT_EQ(rect->midPoint(), QPointF(500, 500));
    EXPECT_EQ(rect->startPoint(), QPointF(470, 480));
    EXPECT_EQ(rect->endPoint(), QPointF(530, 520));
    EXPECT_EQ(rect->path().boundingRect(), QRectF(470, 480, 60, 40));
}

TEST(ShapeLayerTest, ClickLeavesAFilledDiscOfTheLineWidth)
{
    DegreeOptions options;
    auto line = makeShape<KLVShapeLayerLine>(&options, {1000, 1000}, {1000, 1000});
    // The drawing style is built from a colour, a line width of 6 and an alpha value.
    ShapeStyle style = ShapeStyle::drawingStyle(Qt::red, 6.0, 0.3);
    line->setStyle(style);
    line->startDrawingAtPoint({100, 200});
    line->extendDrawingToPoint({101, 200});
    // A dot call ends the line on its start, keeps the old width as dot radius and switches the
    // style to a thin filled outline.
    line->drawDotAtPoint({101, 200});
    EXPECT_EQ(line->endPoint(), line->startPoint());
    EXPECT_EQ(line->dotRadius(), 6.0);
    EXPECT_EQ(line->style().lineWidth, 1.0);
    EXPECT_EQ(line->style().fillColor, line->style().strokeColor);
    // The disc is centred on the start point (100, 200), not on the dot call's point, and spans 6
    // units.
    EXPECT_EQ(line->path().boundingRect(), QRectF(97, 197, 6, 6));
    EXPECT_FALSE(line->label());
}

TEST(ShapeLayerTest, ZeroLengthShapesEndAsDotsWithoutNaN)
{
    // All three preferences are on, so the zero-length cases must not produce a label.
    DegreeOptions options{true, true, true};
    // A line dragged out from its centre and released on the centre again.
    auto line = makeShape<KLVShapeLayerLine>(&options, {1000, 1000}, {1000, 1000});
    line->setDrawArrow(true);
    line->startDrawingAtCenterPoint({300, 300});
    line->extendDrawingFromCenterToPoint({340, 300});
    // Releasing on the centre mirrors to the same point, leaving a line of zero length.
    line->endDrawingFromCenterAtPoint({300, 300});
    // With the default style the dot radius is 2.
    EXPECT_EQ(line->dotRadius(), 2.0);
    EXPECT_FALSE(line->path().isEmpty());
    EXPECT_EQ(line->path().boundingRect().center(), QPointF(300, 300));
    EXPECT_FALSE(pathHasNaN(line->path()));
    EXPECT_FALSE(line->label());

    // An angle whose three points coincide.
    auto angle = makeShape<KLVShapeLayerAngle>(&options, {1000, 1000}, {1000, 1000});
    angle->startDrawingAtPoint({50, 50});
    // Point count 1 makes the next extend move the vertex; count 2 makes it move the end point.
    angle->setPointCount(1);
    angle->extendDrawingToPoint({50, 50});
    angle->setPointCount(2);
    angle->endDrawingAtPoint({50, 50});
    EXPECT_FALSE(pathHasNaN(angle->path()));
    EXPECT_EQ(angle->path().boundingRect().center(), QPointF(50, 50));
    EXPECT_FALSE(angle->label());
}

TEST(ShapeLayerTest, PointsThatMeetOnlyOnScreenDrawWithoutNaN)
{
    // Two movie points one unit apart fall on one display point of a tiny
    // canvas: the arrow has no direction there, and the label must stay sane.
    DegreeOptions options{true, false, false};
    // Movie 1920 on a 96-wide canvas is a factor of 20: x 1000 and 1003 become 50 and 50.15.
    auto arrow = makeShape<KLVShapeLayerLine>(&options, {1920, 1080}, {96, 54});
    arrow->setDrawArrow(true);
    arrow->setStartPoint({1000, 500});
    arrow->setEndPoint({1003, 500});
    // Turning the label on by hand, then asking for a redraw, builds both path and label from the
    // stored points.
    arrow->setDisplayAngle(true);
    arrow->setNeedsDisplay();
    EXPECT_FALSE(pathHasNaN(arrow->path()));
    ASSERT_TRUE(arrow->label());
    EXPECT_EQ(arrow->label()->text, QStringLiteral("0°"));

    auto angle = makeShape<KLVShapeLayerAngle>(&options, {1920, 1080}, {96, 54});
    angle->setStartPoint({1000, 500});
    // The vertex at x 1001 maps to 50.05, on the start's display point, so one arm has no
    // direction.
    angle->setMidPoint({1001, 500});
    angle->setEndPoint({1200, 700});
    angle->setPointCount(2);
    angle->setNeedsDisplay();
    EXPECT_FALSE(pathHasNaN(angle->path()));
    ASSERT_TRUE(angle->label());
    EXPECT_EQ(angle->label()->text, QStringLiteral("0°"));
}

TEST(ShapeLayerTest, FlipMirrorsAboutTheMovieCentreAndBack)
{
    DegreeOptions options;
    // Canvas equals movie, so display and movie points coincide.
    auto line = makeShape<KLVShapeLayerLine>(&options, {1920, 1080}, {1920, 1080});
    line->setStartPoint({10, 20});
    line->setEndPoint({110, 20});
    // A horizontal flip maps x to 1920 - x: 10 becomes 1910 and 110 becomes 1810; y stays.
    line->layoutDrawingForVideo(true, false);
    EXPECT_EQ(line->startPoint(), QPointF(1910, 20));
    EXPECT_EQ(line->endPoint(), QPointF(1810, 20));
    EXPECT_TRUE(line->layerFlippedHorizontal());
    EXPECT_EQ(elementPoints(line->path()), (QList<QPointF>{{1910, 20}, {1810, 20}}));

    // A turned video toggles the vertical flag, and still mirrors left to right.
    line->layoutDrawingForVideo(true, true);
    // The second layout call mirrors x again, returning the original points, while the vertical
    // flag is toggled on.
    EXPECT_TRUE(line->layerFlippedVertical());
    EXPECT_EQ(line->startPoint(), QPointF(10, 20));
    EXPECT_EQ(line->endPoint(), QPointF(110, 20));
}

TEST(ShapeLayerTest, FlipMirrorsScribbleSamples)
{
    DegreeOptions options;
    auto scribble = makeShape<KLVShapeLayerScribble>(&options, {1920, 1080}, {1920, 1080});
    double now = 0.0;
    // Steps of 0.1 between events keep every sample through the scribble's time thinning.
    scribble->setClock([&now] { return now; });
    scribble->startDrawingAtPoint({10, 20});
    now = 0.1;
    scribble->extendDrawingToPoint({60, 40});
    now = 0.2;
    scribble->endDrawingAtPoint({110, 20});
    scribble->layoutDrawingForVideo(true, false);
    EXPECT_EQ(scribble->startPoint(), QPointF(1910, 20));
    // Inner samples are mirrored too, not only the end points: 1920 - 60 = 1860.
    EXPECT_EQ(scribble->pointsInMovieScale()[1].point, QPointF(1860, 40));
    EXPECT_EQ(scribble->endPoint(), QPointF(1810, 20));
}

TEST(ShapeLayerTest, CopyCarriesPointsFlagsAndStyleButNotTheDrag)
{
    DegreeOptions options;
    auto angle = makeShape<KLVShapeLayerAngle>(&options);
    angle->setStyle(ShapeStyle::drawingStyle(Qt::yellow, 4.0, 0.3));
    angle->startDrawingAtPoint({100, 100});
    angle->setPointCount(1);
    angle->extendDrawingToPoint({200, 100});
    angle->setPointCount(2);
    angle->extendDrawingToPoint({200, 200});
    angle->setInvertAngleDisplaySetting(true);
    angle->setLayerFlippedVertical(true);
    // The rotation angle is set only to check that a copy does not carry it.
    angle->setLayerRotationAngle(90);

    auto copy = angle->copy();
    ASSERT_NE(dynamic_cast<KLVShapeLayerAngle *>(copy.get()), nullptr);
    EXPECT_EQ(copy->startPoint(), angle->startPoint());
    EXPECT_EQ(copy->midPoint(), angle->midPoint());
    EXPECT_EQ(copy->endPoint(), angle->endPoint());
    EXPECT_EQ(copy->pointCount(), 2);
    EXPECT_EQ(copy->movieSize(), angle->movieSize());
    EXPECT_TRUE(copy->invertAngleDisplaySetting());
    EXPECT_TRUE(copy->layerFlippedVertical());
    EXPECT_EQ(copy->style(), angle->style());
    // A copy never inherits an unfinished drag, and its rotation starts at zero.
    EXPECT_FALSE(copy->lineIsDrawing());
    EXPECT_EQ(copy->layerRotationAngle(), 0);

    // Laid on a canvas, the copy draws what the original draws.
    copy->setBounds(angle->bounds());
    // The copy only draws the same path and label once it has the same bounds as the original.
    EXPECT_EQ(copy->path(), angle->path());
    EXPECT_EQ(copy->label(), angle->label());
}

TEST(ShapeLayerTest, LineLabelWhileDrawingAndAfterRelease)
{
    // The label shows live whatever the preference; at release the preference,
    // reversed by the per-line switch, decides whether it stays.
    struct Case
    {
        // A label stays after release exactly when the preference and the per-line switch differ.
        bool showPreference;
        bool invert;
        bool keepsLabel;
    } cases[] = {
        {false, false, false}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const Case &c : cases) {
        DegreeOptions options{c.showPreference, false, false};
        auto line = makeShape<KLVShapeLayerLine>(&options, {1000, 1000}, {1000, 1000});
        line->startDrawingAtPoint({0, 0});
        line->extendDrawingToPoint({100, 100});
        ASSERT_TRUE(line->label());
        // While drawing, the label reads 45 degrees for every case, whatever the preference.
        EXPECT_EQ(line->label()->text, QStringLiteral("45°"));
        line->setInvertAngleDisplaySetting(c.invert);
        line->endDrawingAtPoint({100, 100});
        EXPECT_EQ(line->displayAngle(), c.keepsLabel);
        EXPECT_EQ(line->label().has_value(), c.keepsLabel);
    }
}

TEST(ShapeLayerTest, FinishedLineKeepsItsTextAndMovesItsLabel)
{
    DegreeOptions options{true, false, false};
    auto line = makeShape<KLVShapeLayerLine>(&options, {1000, 1000}, {1000, 1000});
    line->startDrawingAtPoint({100, 100});
    line->endDrawingAtPoint({200, 100});
    ASSERT_TRUE(line->label());
    const DegreeLabel before = *line->label();
    EXPECT_EQ(before.text, QStringLiteral("0°"));

    // A preference change does not rewrite the text of a finished line.
    options.toNearestAxis = true;
    // Halving the canvas puts movie (100, 100) at display (50, 50); the label moves there but
    // keeps its text and size.
    line->setBounds({500, 500});
    ASSERT_TRUE(line->label());
    EXPECT_EQ(line->label()->text, before.text);
    EXPECT_EQ(line->label()->size, before.size);
    // It follows the first point: left of (50, 50), vertically centred.
    EXPECT_EQ(line->label()->origin,
              QPointF(50 - before.size.width() - 5, 50 - before.size.height() / 2));
}

TEST(ShapeLayerTest, TheFinishedLabelMeasuresWhereTheDragEnded)
{
    // The last drag event and the release need not be at the same spot; the
    // number that stays is the finished shape's, not the last live one.
    DegreeOptions options{true, false, true};
    // The third preference is on here, and labels are measured at release, not at the last drag
    // event.
    auto line = makeShape<KLVShapeLayerLine>(&options, {1000, 1000}, {1000, 1000});
    line->startDrawingAtPoint({100, 100});
    line->extendDrawingToPoint({200, 100});
    ASSERT_TRUE(line->label());
    EXPECT_EQ(line->label()->text.toStdString(), "0°");
    // The release point, not the last extend, decides the stored 45 degrees.
    line->endDrawingAtPoint({200, 200});
    ASSERT_TRUE(line->label());
    EXPECT_EQ(line->label()->text.toStdString(), "45°");

    auto centred = makeShape<KLVShapeLayerLine>(&options, {1000, 1000}, {1000, 1000});
    centred->startDrawingAtCenterPoint({500, 500});
    centred->extendDrawingFromCenterToPoint({600, 500});
    // Released at (600, 400), the start is mirrored to (400, 600), and the label reads -45
    // degrees.
    centred->endDrawingFromCenterAtPoint({600, 400});
    ASSERT_TRUE(centred->label());
    EXPECT_EQ(centred->label()->text.toStdString(), "-45°");
}

TEST(ShapeLayerTest, FinishedMeasurementsKeepTheirNumberWhereverTheyAreLaidOut)
{
    // Shapes drawn over a 320 x 192 movie shown turned on its side (a tall
    // canvas), then laid out elsewhere: the same picture larger or smaller,
    // and a canvas of other proportions (the other viewer before it is laid
    // out for this video). Copies are laid out the same way. Stored points
    // are whole movie units, so measuring again on another canvas would
    // read other numbers: the wide canvas distorts the shapes, and whole
    // display points of another scale move an angle's arms a little.
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<KLVShapeLayer>(DegreeOptions *)> draw;
        const char *drawn;
    };
    // On the tall canvas x scales by 320 / 192 and y by 192 / 320, so the drawing points below are
    // display points on that canvas.
    const QSizeF movie{320, 192};
    const QSizeF tall{192, 320};
    const Case cases[] = {
        {"rising line",
         [&](DegreeOptions *o) {
             std::unique_ptr<KLVShapeLayer> s = makeShape<KLVShapeLayerLine>(o, movie, tall);
             s->startDrawingAtPoint({60, 40});
             s->extendDrawingToPoint({110, 110});
             s->endDrawingAtPoint({110, 110});
             return s;
         },
         "54°"},
        {"falling line",
         [&](DegreeOptions *o) {
             std::unique_ptr<KLVShapeLayer> s = makeShape<KLVShapeLayerLine>(o, movie, tall);
             s->startDrawingAtPoint({20, 250});
             s->extendDrawingToPoint({170, 200});
             s->endDrawingAtPoint({170, 200});
             return s;
         },
         "-18°"},
        {"angle",
         [&](DegreeOptions *o) {
             std::unique_ptr<KLVShapeLayer> s = makeShape<KLVShapeLayerAngle>(o, movie, tall);
             s->startDrawingAtPoint({140, 290});
             s->setPointCount(1);
             s->extendDrawingToPoint({47, 98});
             s->setPointCount(2);
             s->extendDrawingToPoint({175, 70});
             s->endDrawingAtPoint({175, 70});
             return s;
         },
         "76°"},
    };
    // The first size has other proportions than the tall canvas; the next three keep its 3 : 5
    // shape at other scales, and the last returns to it.
    const QSizeF elsewhere[] = {{640, 192}, {384, 640}, {288, 480}, {96, 160}, tall};
    DegreeOptions options{true, false, true};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<KLVShapeLayer> shape = c.draw(&options);
        ASSERT_TRUE(shape->label());
        EXPECT_EQ(shape->label()->text.toStdString(), c.drawn);

        // The copy goes on a separate canvas, whose setBounds relays to the shapes it owns.
        DrawingCanvas other;
        other.setBounds(elsewhere[0]);
        // addShape takes ownership and returns the stored shape, so the copy can be inspected
        // after the move.
        KLVShapeLayer *copy = other.addShape(shape->copy());
        for (const QSizeF &size : elsewhere) {
            SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
            shape->setBounds(size);
            other.setBounds(size);
            for (const KLVShapeLayer *s : {shape.get(), copy}) {
                ASSERT_TRUE(s->label());
                EXPECT_EQ(s->label()->text.toStdString(), c.drawn);
            }
        }
        // Mirrored, a finished shape keeps the size of its number.
        shape->layoutDrawingForVideo(true, false);
        ASSERT_TRUE(shape->label());
        EXPECT_EQ(shape->label()->text.toStdString(), c.drawn);
    }
}

TEST(ShapeLayerTest, AngleLabelFollowsTheGesture)
{
    DegreeOptions options;
    auto angle = makeShape<KLVShapeLayerAngle>(&options, {1000, 1000}, {1000, 1000});
    angle->startDrawingAtPoint({100, 200});
    // With point count 1, extending moves the vertex, so the first arm is a plain line from (100,
    // 200).
    angle->setPointCount(1);
    // First arm: the line's inclination, and the vertex follows the pointer.
    angle->extendDrawingToPoint({200, 100});
    EXPECT_EQ(angle->midPoint(), QPointF(200, 100));
    ASSERT_TRUE(angle->label());
    EXPECT_EQ(angle->label()->text, QStringLiteral("45°"));
    EXPECT_EQ(elementPoints(angle->path()), (QList<QPointF>{{100, 200}, {200, 100}}));

    // Second arm: the included angle; the vertex stays.
    angle->setPointCount(2);
    // With count 2 the vertex stays: arms (-100, 100) and (100, 0) from (200, 100) meet at 135
    // degrees.
    angle->extendDrawingToPoint({300, 100});
    EXPECT_EQ(angle->midPoint(), QPointF(200, 100));
    ASSERT_TRUE(angle->label());
    EXPECT_EQ(angle->label()->text, QStringLiteral("135°"));
    EXPECT_EQ(elementPoints(angle->path()), (QList<QPointF>{{100, 200}, {200, 100}, {300, 100}}));
    // Release at (200, 200) gives arms (-100, 100) and (0, 100), so the label becomes 45 degrees.
    angle->endDrawingAtPoint({200, 200});
    EXPECT_EQ(angle->label()->text, QStringLiteral("45°"));
}

TEST(ShapeLayerTest, ArrowHeadHasAFixedSizeAndPointsAlongTheLine)
{
    // The same head comes out for widths 1 and 12, so its size does not follow the line width.
    for (double width : {1.0, 12.0}) {
        DegreeOptions options;
        auto arrow = makeShape<KLVShapeLayerLine>(&options, {1000, 1000}, {1000, 1000});
        arrow->setStyle(ShapeStyle::drawingStyle(Qt::red, width, 0.3));
        arrow->setDrawArrow(true);
        arrow->startDrawingAtPoint({100, 100});
        arrow->endDrawingAtPoint({200, 100});
        const QList<QPointF> points = elementPoints(arrow->path());
        // Two points for the line, then the head: a tip on the end point and base corners 9.5
        // behind it, 3 either side.
        ASSERT_EQ(points.size(), 6);
        EXPECT_EQ(points[0], QPointF(100, 100));
        EXPECT_EQ(points[1], QPointF(200, 100));
        EXPECT_NEAR(points[2].x(), 200, 1e-5);
        EXPECT_NEAR(points[2].y(), 100, 1e-5);
        EXPECT_NEAR(points[3].x(), 190.5, 1e-5);
        EXPECT_NEAR(points[3].y(), 103, 1e-5);
        EXPECT_NEAR(points[4].x(), 190.5, 1e-5);
        EXPECT_NEAR(points[4].y(), 97, 1e-5);
        EXPECT_EQ(arrow->style().lineJoin, Qt::MiterJoin);
        EXPECT_EQ(arrow->style().lineCap, Qt::FlatCap);
    }
    // Straight up: the tip on the end point, the base 9.5 below it.
    DegreeOptions options;
    auto up = makeShape<KLVShapeLayerLine>(&options, {1000, 1000}, {1000, 1000});
    up->setDrawArrow(true);
    up->startDrawingAtPoint({50, 0});
    up->endDrawingAtPoint({50, 100});
    const QRectF head = up->path().boundingRect();
    // The head's base runs from x 47 to 53, 3 on each side of the line at x 50.
    EXPECT_NEAR(head.top(), 0, 1e-5);
    EXPECT_NEAR(head.bottom(), 100, 1e-5);
    EXPECT_NEAR(head.left(), 47, 1e-5);
    EXPECT_NEAR(head.right(), 53, 1e-5);
}

TEST(ShapeLayerTest, RectangleAndOvalCoverTheSameAreaEitherWay)
{
    DegreeOptions options;
    // Both rectangles are dragged between the same corners in opposite directions.
    auto a = makeShape<KLVShapeLayerRectangle>(&options, {1000, 1000}, {1000, 1000});
    auto b = makeShape<KLVShapeLayerRectangle>(&options, {1000, 1000}, {1000, 1000});
    a->startDrawingAtPoint({300, 400});
    a->endDrawingAtPoint({100, 200});
    b->startDrawingAtPoint({100, 200});
    b->endDrawingAtPoint({300, 400});
    EXPECT_EQ(a->path().boundingRect(), QRectF(100, 200, 200, 200));
    EXPECT_EQ(a->path().boundingRect(), b->path().boundingRect());
    // A closed rectangle is five elements: a move and four lines back to the start.
    EXPECT_EQ(a->path().elementCount(), 5);

    auto oval = makeShape<KLVShapeLayerOval>(&options, {1000, 1000}, {1000, 1000});
    oval->startDrawingAtPoint({300, 100});
    // The oval fills the rectangle between the drag corners whatever the direction: x 100 to 300,
    // y 100 to 200.
    oval->endDrawingAtPoint({100, 200});
    const QRectF r = oval->path().boundingRect();
    EXPECT_NEAR(r.left(), 100, 1e-6);
    EXPECT_NEAR(r.top(), 100, 1e-6);
    EXPECT_NEAR(r.width(), 200, 1e-6);
    EXPECT_NEAR(r.height(), 100, 1e-6);
}

TEST(DrawingCanvasTest, OwnsShapesInOrderAndRelaysThem)
{
    DegreeOptions options;
    DrawingCanvas canvas;
    // Shapes are made for a 960 by 540 canvas, which here matches the canvas they join.
    canvas.setBounds({960, 540});
    auto first = makeShape<KLVShapeLayerLine>(&options);
    first->setName(QStringLiteral("Line 1"));
    first->setStartPoint({0, 0});
    first->setEndPoint({1920, 1080});
    KLVShapeLayer *line = canvas.addShape(std::move(first));
    auto second = makeShape<KLVShapeLayerOval>(&options);
    second->setName(QStringLiteral("Oval 1"));
    canvas.addShape(std::move(second));
    // A null shape is refused and not stored; the copy count below stays at two.
    EXPECT_EQ(canvas.addShape(nullptr), nullptr);

    // The canvas relays its bounds: movie (1920, 1080) on 192 by 108 is display (192, 108).
    canvas.setBounds({192, 108});
    EXPECT_EQ(elementPoints(line->path()), (QList<QPointF>{{0, 0}, {192, 108}}));

    auto copies = canvas.copyShapes();
    // Copies come out in the order the shapes were added.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->name(), QStringLiteral("Line 1"));

    EXPECT_TRUE(canvas.removeShapeNamed(QStringLiteral("Line 1")));
    // A name that is already gone returns false.
    EXPECT_FALSE(canvas.removeShapeNamed(QStringLiteral("Line 1")));
    // Clearing returns the names of the shapes it removed; only the oval was left.
    EXPECT_EQ(canvas.removeAllShapes(), QStringList{QStringLiteral("Oval 1")});
    EXPECT_TRUE(canvas.isEmpty());
}
