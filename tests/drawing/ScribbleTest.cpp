#include "drawing/JoinTheDotsLineSmoother.h"
#include "drawing/KLVShapeLayerScribble.h"
#include "drawing/QuadCurveLineSmoother.h"

#include <gtest/gtest.h>

using namespace movara;

namespace {

struct ScribbleFixture : ::testing::Test
{
    ScribbleFixture()
    {
        scribble.setMovieSize({1000, 1000});
        scribble.setBounds({1000, 1000});
        scribble.setClock([this] { return now; });
    }
    QList<QPointF> recorded() const
    {
        QList<QPointF> points;
        for (const auto &s : scribble.pointsInMovieScale())
            points.append(s.point);
        return points;
    }
    double now = 0.0;
    KLVShapeLayerScribble scribble;
};

} // namespace

TEST_F(ScribbleFixture, SamplesAreThinnedByTimeAndByDistanceFromTheLastSample)
{
    scribble.startDrawingAtPoint({100, 100});
    // 3 units right, a frame later: too close.
    now += 1.0 / 30;
    scribble.extendDrawingToPoint({103, 100});
    // 6 units right of the last recorded sample (not of the previous event).
    now += 1.0 / 30;
    scribble.extendDrawingToPoint({106, 100});
    const double recordedAt = now;
    // 10 ms later, far away: too soon.
    now = recordedAt + 0.010;
    scribble.extendDrawingToPoint({300, 300});
    // Exactly 4 units in each axis is not more than the filter.
    now = recordedAt + 0.1;
    scribble.extendDrawingToPoint({110, 96});
    EXPECT_EQ(recorded(), (QList<QPointF>{{100, 100}, {106, 100}}));

    // The release is recorded whatever its time and distance.
    scribble.endDrawingAtPoint({107, 100});
    EXPECT_EQ(recorded(), (QList<QPointF>{{100, 100}, {106, 100}, {107, 100}}));
    EXPECT_EQ(scribble.startPoint(), QPointF(100, 100));
    EXPECT_EQ(scribble.endPoint(), QPointF(107, 100));
    // The end points cannot be set from outside.
    scribble.setEndPoint({0, 0});
    EXPECT_EQ(scribble.endPoint(), QPointF(107, 100));
}

TEST_F(ScribbleFixture, StrokeDrawsThroughTheMidpoints)
{
    scribble.startDrawingAtPoint({0, 0});
    now += 0.1;
    scribble.extendDrawingToPoint({100, 0});
    now += 0.1;
    scribble.endDrawingAtPoint({100, 100});
    const QPainterPath &path = scribble.path();
    // Move to A; straight piece to mid(A, B); move there; curve to mid(B, C)
    // bending at B.
    // (QPainterPath stores each quadratic piece as a cubic: three elements.)
    ASSERT_EQ(path.elementCount(), 8);
    EXPECT_EQ(path.elementAt(0).type, QPainterPath::MoveToElement);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(0, 0));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(50, 0));
    EXPECT_EQ(path.elementAt(4).type, QPainterPath::MoveToElement);
    EXPECT_EQ(QPointF(path.elementAt(4)), QPointF(50, 0));
    EXPECT_EQ(path.elementAt(5).type, QPainterPath::CurveToElement);
    EXPECT_EQ(QPointF(path.elementAt(7)), QPointF(100, 50));
    // Halfway along, the curve has bent towards B = (100, 0).
    const QPointF middle = path.pointAtPercent(0.75);
    EXPECT_GT(middle.x(), 75);
    EXPECT_LT(middle.y(), 25);
    EXPECT_EQ(path.pointAtPercent(1.0), QPointF(100, 50));

    // A copy has the same samples and draws the same curve.
    auto copy = scribble.copy();
    copy->setBounds(scribble.bounds());
    auto *copied = dynamic_cast<KLVShapeLayerScribble *>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->pointsInMovieScale(), scribble.pointsInMovieScale());
    EXPECT_EQ(copy->path(), scribble.path());
}

TEST_F(ScribbleFixture, ClickAndClosedStrokes)
{
    // Nothing recorded: nothing drawn.
    scribble.setNeedsDisplay();
    EXPECT_TRUE(scribble.path().isEmpty());

    // A simple click becomes a disc of the line width.
    scribble.startDrawingAtPoint({200, 200});
    scribble.drawDotAtPoint({200, 200});
    EXPECT_EQ(scribble.path().boundingRect(), QRectF(199, 199, 2, 2));

    // A stroke that returns near its start keeps its samples, filled thinly.
    KLVShapeLayerScribble loop;
    loop.setMovieSize({1000, 1000});
    loop.setBounds({1000, 1000});
    double t = 0.0;
    loop.setClock([&t] { return t; });
    loop.startDrawingAtPoint({0, 0});
    t += 0.1;
    loop.extendDrawingToPoint({50, 0});
    t += 0.1;
    loop.extendDrawingToPoint({50, 50});
    t += 0.1;
    loop.extendDrawingToPoint({1, 1});
    loop.drawDotAtPoint({1, 1});
    EXPECT_EQ(loop.pointsInMovieScale().size(), 4);
    EXPECT_EQ(loop.style().lineWidth, 1.0);
    EXPECT_EQ(loop.style().fillColor, loop.style().strokeColor);
    EXPECT_GT(loop.path().boundingRect().width(), 20);
}

TEST(LineSmootherTest, ShortListsAndPolyline)
{
    const QuadCurveLineSmoother quad;
    EXPECT_TRUE(quad.smoothedPath({}).isEmpty());
    const QPainterPath single = quad.smoothedPath({{5, 5}});
    ASSERT_EQ(single.elementCount(), 1);
    EXPECT_EQ(single.elementAt(0).type, QPainterPath::MoveToElement);
    const QPainterPath two = quad.smoothedPath({{0, 0}, {10, 0}});
    EXPECT_EQ(two.pointAtPercent(1.0), QPointF(5, 0));

    const JoinTheDotsLineSmoother dots;
    const QPainterPath poly = dots.smoothedPath({{0, 0}, {10, 0}, {10, 10}});
    ASSERT_EQ(poly.elementCount(), 3);
    EXPECT_EQ(QPointF(poly.elementAt(2)), QPointF(10, 10));
}
