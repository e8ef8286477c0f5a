#include "drawing/ShapePainter.h"
#include "drawing/DrawingCanvas.h"
#include "drawing/KLVShapeLayerLine.h"
#include "drawing/KLVShapeLayerOval.h"

#include <QColorSpace>
#include <QPainter>

#include <gtest/gtest.h>

using namespace movara;

namespace {

// A canvas whose display points equal movie units, with one red line.
struct PainterFixture : ::testing::Test
{
    PainterFixture() { canvas.setBounds({200, 100}); }

    KLVShapeLayer *addLine(QPointF from, QPointF to, const QColor &colour, double width,
                           bool showLabel = false)
    {
        auto line = std::make_unique<KLVShapeLayerLine>();
        line->setMovieSize({200, 100});
        line->setBounds(canvas.bounds());
        line->setStyle(ShapeStyle::drawingStyle(colour, width, 0.3));
        line->setDegreeOptionsSource([showLabel] {
            return DegreeOptions{showLabel, false, false};
        });
        line->startDrawingAtPoint(from);
        line->endDrawingAtPoint(to);
        return canvas.addShape(std::move(line));
    }

    DrawingCanvas canvas;
};

bool isRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60 && qAlpha(p) > 200;
}

} // namespace

TEST_F(PainterFixture, CanvasImageHasTheLineWhereItIsDrawnAndNothingElse)
{
    // y up: a line at display y 80 lies 20 pixels below the image's top.
    addLine({20, 80}, {180, 80}, QColor(255, 0, 0), 4.0);
    const QImage image = canvas.drawingCanvasImageRepresentation();
    ASSERT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));

    for (int x : {30, 100, 170})
        EXPECT_TRUE(isRed(image.pixel(x, 20))) << x;
    // Round caps reach past the end points by half the width.
    EXPECT_TRUE(isRed(image.pixel(18, 20)));
    // Untouched areas stay transparent.
    EXPECT_EQ(qAlpha(image.pixel(100, 70)), 0);
    EXPECT_EQ(qAlpha(image.pixel(100, 5)), 0);
    EXPECT_EQ(qAlpha(image.pixel(5, 20)), 0);
}

TEST_F(PainterFixture, ShadowFallsRightAndDownInTheContrastingColour)
{
    // Light lines get a dark shadow, dark lines a light one.
    addLine({20, 80}, {180, 80}, QColor(255, 255, 255), 2.0);
    addLine({20, 30}, {180, 30}, QColor(0, 0, 0), 2.0);
    const QImage image = canvas.drawingCanvasImageRepresentation();

    // White line over rows 19-20; its shadow one point lower, dark, on row 21.
    const QRgb below = image.pixel(100, 21);
    EXPECT_GT(qAlpha(below), 60);
    EXPECT_LT(qRed(below), 40);
    EXPECT_EQ(qAlpha(image.pixel(100, 16)), 0);

    // Black line over rows 69-70; a half-transparent white shadow below it.
    const QRgb light = image.pixel(100, 71);
    EXPECT_GT(qAlpha(light), 20);
    EXPECT_LT(qAlpha(light), 200);
    EXPECT_GT(qRed(light), qAlpha(light) * 3 / 4);
    EXPECT_EQ(qAlpha(image.pixel(100, 66)), 0);
}

TEST_F(PainterFixture, RepaintFollowsAShapeThatChanged)
{
    KLVShapeLayer *line = addLine({20, 80}, {180, 80}, QColor(255, 255, 255), 2.0);
    const QImage before = canvas.drawingCanvasImageRepresentation();
    EXPECT_GT(qAlpha(before.pixel(100, 21)), 60);

    // Flipping the video and shrinking the viewer both move the line; neither
    // the line nor its shadow may stay behind.
    line->setStartPoint({20, 30});
    line->setEndPoint({180, 30});
    line->setNeedsDisplay();
    const QImage after = canvas.drawingCanvasImageRepresentation();
    EXPECT_EQ(qAlpha(after.pixel(100, 21)), 0);
    EXPECT_EQ(qAlpha(after.pixel(100, 20)), 0);
    EXPECT_GT(qAlpha(after.pixel(100, 71)), 60);
    EXPECT_LT(qRed(after.pixel(100, 71)), 40);

    // A new colour in the same place brings the other shadow colour.
    line->setStyle(ShapeStyle::drawingStyle(QColor(0, 0, 0), 2.0, 0.3));
    const QImage recoloured = canvas.drawingCanvasImageRepresentation();
    EXPECT_GT(qRed(recoloured.pixel(100, 71)), 0);

    canvas.setBounds({100, 50});
    const QImage half = canvas.drawingCanvasImageRepresentation();
    EXPECT_GT(qAlpha(half.pixel(50, 35)), 60);
    EXPECT_EQ(qAlpha(half.pixel(50, 21)), 0);
}

TEST_F(PainterFixture, DegreeLabelIsDrawnInTheLineColour)
{
    // A line rising to the right from (100, 40): label left of its first point.
    KLVShapeLayer *line = addLine({100, 40}, {190, 70}, QColor(255, 0, 0), 2.0, true);
    ASSERT_TRUE(line->label());
    const DegreeLabel label = *line->label();
    EXPECT_EQ(label.text, QStringLiteral("18°"));
    const QImage image = canvas.drawingCanvasImageRepresentation();
    const QRect rect(int(label.origin.x()), int(100 - label.origin.y() - label.size.height()),
                     int(label.size.width()), int(label.size.height()));
    int redPixels = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            redPixels += isRed(image.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(redPixels, 20);
}

TEST_F(PainterFixture, DotsAreFilledAndOutlinesAreNot)
{
    auto dot = std::make_unique<KLVShapeLayerOval>();
    dot->setMovieSize({200, 100});
    dot->setBounds(canvas.bounds());
    dot->setStyle(ShapeStyle::drawingStyle(QColor(255, 0, 0), 10.0, 0.3));
    dot->startDrawingAtPoint({50, 50});
    dot->drawDotAtPoint({50, 50});
    canvas.addShape(std::move(dot));

    auto oval = std::make_unique<KLVShapeLayerOval>();
    oval->setMovieSize({200, 100});
    oval->setBounds(canvas.bounds());
    oval->setStyle(ShapeStyle::drawingStyle(QColor(255, 0, 0), 2.0, 0.3));
    oval->startDrawingAtPoint({110, 20});
    oval->endDrawingAtPoint({190, 80});
    canvas.addShape(std::move(oval));

    const QImage image = canvas.drawingCanvasImageRepresentation();
    EXPECT_TRUE(isRed(image.pixel(50, 50)));
    EXPECT_TRUE(isRed(image.pixel(53, 50)));
    EXPECT_EQ(qAlpha(image.pixel(150, 50)), 0);
    EXPECT_TRUE(isRed(image.pixel(110, 50)));
}

TEST_F(PainterFixture, ScaledPainterDrawsTheSameShapesLarger)
{
    // A print or a zoomed view paints the canvas through a scaling transform.
    addLine({20, 80}, {180, 80}, QColor(255, 0, 0), 2.0);
    QImage page(600, 300, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    {
        QPainter painter(&page);
        painter.scale(3, 3);
        canvas.paint(painter);
    }
    EXPECT_TRUE(isRed(page.pixel(300, 60)));
    EXPECT_EQ(qAlpha(page.pixel(300, 50)), 0);
    EXPECT_EQ(qAlpha(page.pixel(300, 150)), 0);
}

TEST(DrawingCanvasImageTest, EmptyCanvasGivesANullImage)
{
    DrawingCanvas canvas;
    EXPECT_TRUE(canvas.drawingCanvasImageRepresentation().isNull());
    canvas.setBounds({10, 10});
    const QImage image = canvas.drawingCanvasImageRepresentation();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
}
