// End to end: under a virtual X display the real pointer (moved with
// xdotool) draws a line over the left clip and a right angle over the right
// one. The window capture must show the red strokes where the pointer went
// and the angle's degree label, which must read 90°.
#include "support/CaptureChecks.h"
#include "support/MediaFixtures.h"
#include "support/ScriptedRun.h"
#include "support/TempHome.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace movara::test;

namespace {

// A point at fractions of a picture rectangle.
QPoint at(const QRect &r, double fx, double fy)
{
    return QPoint(qRound(r.left() + fx * r.width()), qRound(r.top() + fy * r.height()));
}

} // namespace

TEST(DrawingEndToEnd, ALineAndAnAngleDrawnWithTheMouseShowOnScreen)
{
    MOVARA_REQUIRE_END_TO_END(QStringList{QStringLiteral("xdotool")});

    TempHome home;
    const QString a = fixturePath(Fixture::H264BFrames);
    const QString b = fixturePath(Fixture::H264Ntsc);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    const QString before = home.filePath(QStringLiteral("before.png"));
    const QString after = home.filePath(QStringLiteral("after.png"));
    const QString layout = home.filePath(QStringLiteral("layout.json"));
    const QString shapes = home.filePath(QStringLiteral("shapes.json"));
    const QString script = home.filePath(QStringLiteral("script.txt"));
    const QString commands = QStringLiteral("wait-ready 30000\n"
                                            "zoom left 0\nzoom right 0\n"
                                            "grab %1\n"
                                            "tool 2\n"
                                            "mouse left down 0.2 0.75\n"
                                            "mouse left move 0.4 0.55\n"
                                            "mouse left move 0.6 0.35\n"
                                            "mouse left up 0.6 0.35\n"
                                            "tool 6\n"
                                            // first arm straight down to the vertex
                                            "mouse right down 0.3 0.25\n"
                                            "mouse right move 0.3 0.5\n"
                                            "mouse right up 0.3 0.8\n"
                                            // the second arm follows the pointer; a click ends it
                                            "mouse right move 0.5 0.7\n"
                                            "mouse right move 0.8 0.8\n"
                                            "mouse right down 0.8 0.8\n"
                                            "mouse right up 0.8 0.8\n"
                                            "grab %2\ndescribe %3\nshapes %4\nquit\n")
                                 .arg(before, after, layout, shapes);
    const ScriptedRun run = runScriptTextUnderXvfb(script, commands, {a, b});
    ASSERT_TRUE(run.started) << run.output.constData();
    ASSERT_TRUE(run.finished) << run.output.constData();
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();

    const QImage clean(before);
    const QImage drawn(after);
    ASSERT_FALSE(clean.isNull()) << run.output.constData();
    ASSERT_FALSE(drawn.isNull());
    const QJsonObject viewers = readJsonFile(layout);
    const QRect left = rectFromJson(viewers[QStringLiteral("left")].toObject());
    const QRect right = rectFromJson(viewers[QStringLiteral("right")].toObject());
    ASSERT_FALSE(left.isEmpty());
    ASSERT_FALSE(right.isEmpty());

    // Points on the strokes, where the pointer went.
    const QPoint onStrokes[] = {
        at(left, 0.3, 0.65), at(left, 0.4, 0.55),  at(left, 0.5, 0.45), // the line
        at(right, 0.3, 0.4), at(right, 0.3, 0.65),                      // first arm
        at(right, 0.5, 0.8), at(right, 0.7, 0.8),                       // second arm
    };
    for (const QPoint &p : onStrokes) {
        EXPECT_FALSE(drawingRedNear(clean, p)) << "red before drawing at " << p.x() << "," << p.y();
        EXPECT_TRUE(drawingRedNear(drawn, p)) << "no stroke at " << p.x() << "," << p.y();
    }
    // Away from the strokes the pictures are untouched.
    EXPECT_FALSE(drawingRedNear(drawn, at(left, 0.8, 0.8)));
    EXPECT_FALSE(drawingRedNear(drawn, at(right, 0.7, 0.3)));

    const QJsonObject drawnShapes = readJsonFile(shapes);
    const QJsonArray leftShapes = drawnShapes[QStringLiteral("left")].toArray();
    const QJsonArray rightShapes = drawnShapes[QStringLiteral("right")].toArray();
    ASSERT_EQ(leftShapes.size(), 1);
    ASSERT_EQ(rightShapes.size(), 1);
    EXPECT_EQ(leftShapes[0].toObject()[QStringLiteral("kind")].toString(), QStringLiteral("Line"));
    const QJsonObject angle = rightShapes[0].toObject();
    EXPECT_EQ(angle[QStringLiteral("kind")].toString(), QStringLiteral("Angle"));
    EXPECT_EQ(angle[QStringLiteral("label")].toString(), QStringLiteral("90°"));
    // The label is painted in the line's colour where the program says it is.
    const QJsonArray r = angle[QStringLiteral("labelRect")].toArray();
    const QRect labelRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
    ASSERT_FALSE(labelRect.isEmpty());
    EXPECT_EQ(drawingRedPixelsIn(clean, labelRect), 0);
    EXPECT_GT(drawingRedPixelsIn(drawn, labelRect), 20);
}
