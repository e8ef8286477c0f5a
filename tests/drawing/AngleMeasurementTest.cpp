#include "drawing/AngleMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using movara::AngleMeasurement;
using movara::DegreeOptions;

TEST(AngleMeasurementTest, CompassAngle)
{
    struct Case
    {
        QPointF to;
        double expected;
    } cases[] = {
        {{0, 10}, 0.0},    {{10, 10}, 45.0},    {{10, 0}, 90.0},   {{10, -10}, 135.0},
        {{0, -10}, 180.0}, {{-10, -10}, 225.0}, {{-10, 0}, 270.0}, {{-10, 10}, 315.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(AngleMeasurement::compassAngle({0, 0}, c.to), c.expected, 1e-4)
            << c.to.x() << "," << c.to.y();
    EXPECT_TRUE(std::isnan(AngleMeasurement::compassAngle({5, 5}, {5, 5})));
}

TEST(AngleMeasurementTest, IncludedAngleTakesTheSmallerSide)
{
    // Arms straight up and straight right.
    EXPECT_NEAR(AngleMeasurement::includedAngle({0, 10}, {0, 0}, {10, 0}), 90.0, 1e-4);
    // Arms at compass 350 and 10 enclose 20 degrees, not 340.
    const QPointF vertex(100, 100);
    auto arm = [&](double degrees) {
        const double r = degrees * std::numbers::pi / 180.0;
        return QPointF(vertex.x() + 1000 * std::sin(r), vertex.y() + 1000 * std::cos(r));
    };
    EXPECT_NEAR(AngleMeasurement::includedAngle(arm(350), vertex, arm(10)), 20.0, 0.01);
    EXPECT_EQ(AngleMeasurement::angleNumber(arm(350), vertex, arm(10)), 20);
    // A straight angle.
    EXPECT_EQ(AngleMeasurement::angleNumber({-10, 0}, {0, 0}, {10, 0}), 180);
}

TEST(AngleMeasurementTest, DegenerateAngleShowsZeroNotGarbage)
{
    // An arm without length has no direction; its number must still be a
    // plain 0, never the result of converting NaN to an integer.
    EXPECT_EQ(AngleMeasurement::angleNumber({5, 5}, {5, 5}, {5, 5}), 0);
    EXPECT_EQ(AngleMeasurement::angleNumber({0, 10}, {0, 0}, {0, 0}), 0);
    const DegreeOptions all{true, true, true};
    EXPECT_EQ(AngleMeasurement::lineNumber({3, 3}, {3, 3}, all), 0);
    EXPECT_EQ(AngleMeasurement::lineNumber({3, 3}, {3, 3}, DegreeOptions{}), 0);
}

TEST(AngleMeasurementTest, RoundsHalvesToEven)
{
    EXPECT_EQ(AngleMeasurement::roundHalfToEven(22.5), 22);
    EXPECT_EQ(AngleMeasurement::roundHalfToEven(23.5), 24);
    EXPECT_EQ(AngleMeasurement::roundHalfToEven(-22.5), -22);
    EXPECT_EQ(AngleMeasurement::roundHalfToEven(44.49), 44);
    EXPECT_EQ(AngleMeasurement::roundHalfToEven(NAN), 0);
    EXPECT_EQ(AngleMeasurement::roundHalfToEven(INFINITY), 0);
}

TEST(AngleMeasurementTest, LineNumberUnderEveryPreferenceCombination)
{
    struct Case
    {
        QPointF p1, p2;
        // Expected numbers for (nearest axis, negatives) = (off, off), (off, on),
        // (on, off), (on, on).
        qint64 expected[4];
    } cases[] = {
        {{0, 0}, {100, 100}, {45, 45, 45, 45}},
        {{0, 0}, {100, -100}, {45, -45, 45, -45}},
        // 84.3 degrees from the horizontal, 5.7 from the vertical.
        {{0, 0}, {10, 100}, {84, 84, 6, 6}},
        {{0, 0}, {100, 10}, {6, 6, 6, 6}},
        {{0, 0}, {100, -10}, {6, -6, 6, -6}},
        {{0, 0}, {-10, 100}, {84, -84, 6, -6}},
        // The same line drawn from either end shows the same number.
        {{100, 100}, {0, 0}, {45, 45, 45, 45}},
        // Vertical upwards: 90 to the horizontal, 0 to the nearer axis.
        {{0, 0}, {0, 100}, {90, 90, 0, 0}},
        // Vertical downwards: -90, shown as 90 unless negatives are on.
        {{0, 0}, {0, -100}, {90, -90, 0, 0}},
        {{0, 0}, {100, 0}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        for (bool nearest : {false, true}) {
            for (bool negatives : {false, true}) {
                const DegreeOptions options{false, nearest, negatives};
                const qint64 expected = c.expected[(nearest ? 2 : 0) + (negatives ? 1 : 0)];
                EXPECT_EQ(AngleMeasurement::lineNumber(c.p1, c.p2, options), expected)
                    << "(" << c.p1.x() << "," << c.p1.y() << ")->(" << c.p2.x() << "," << c.p2.y()
                    << ") nearest=" << nearest << " negatives=" << negatives;
            }
        }
    }
}

TEST(AngleMeasurementTest, LineLabelSitsBesideTheFirstPointAwayFromTheLine)
{
    const QSizeF size(40, 20);
    const QPointF p1(100, 100);
    struct Case
    {
        QPointF p2;
        QPointF origin;
    } cases[] = {
        {{100, 200}, {80, 75}}, // up: centred below, 5 clear
        {{200, 150}, {55, 90}}, // right (compass 63): left of the point
        {{100, 0}, {80, 105}},  // down: above
        {{0, 120}, {105, 90}},  // left (compass 281): right of the point
        {{90, 200}, {80, 75}},  // compass 354: below again
        {{100, 100}, {80, 75}}, // no direction: below
    };
    for (const Case &c : cases)
        EXPECT_EQ(AngleMeasurement::lineLabelOrigin(p1, c.p2, size), c.origin)
            << c.p2.x() << "," << c.p2.y();
}

TEST(AngleMeasurementTest, AngleLabelSitsBesideTheVertexAwayFromTheArms)
{
    const QSizeF size(40, 20);
    const QPointF v(100, 100);
    struct Case
    {
        QPointF p1, p3;
        QPointF origin;
    } cases[] = {
        {{150, 150}, {150, 50}, {55, 90}}, // both arms right: left of the vertex
        {{50, 150}, {100, 50}, {105, 90}}, // both left or vertical: right
        {{50, 150}, {150, 150}, {80, 75}}, // opposite sides, both up: below
        {{50, 50}, {150, 100}, {80, 105}}, // opposite sides, level or down: above
        {{50, 150}, {150, 50}, {55, 75}},  // one up, one down: below left
    };
    for (const Case &c : cases)
        EXPECT_EQ(AngleMeasurement::angleLabelOrigin(c.p1, v, c.p3, size), c.origin)
            << c.p1.x() << "," << c.p1.y() << " / " << c.p3.x() << "," << c.p3.y();
}
