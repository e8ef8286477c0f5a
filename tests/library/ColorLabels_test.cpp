/*
 * Tests the colour-label tables: the two-stop row gradient, the three-stop swatch gradient and the
 * name for each label value, and which values count as colours. Values 1 to 7 have both gradients.
 * 0 is named "None" but has no gradient, and any other value, including ones beyond 32 bits, gives
 * empty results. describe turns the stops into "position:r,g,b,a" text, so a whole gradient
 * compares as a single string.
 */
#include "library/ColorLabels.h"

#include <gtest/gtest.h>

namespace movara {
namespace {

// Stops are joined with spaces in order, so an empty gradient becomes an empty string.
QString describe(const QGradientStops &stops)
{
    QStringList parts;
    for (const QGradientStop &s : stops)
        parts << QStringLiteral("%1:%2,%3,%4,%5")
                     .arg(s.first)
                     .arg(s.second.red())
                     .arg(s.second.green())
                     .arg(s.second.blue())
                     .arg(s.second.alpha());
    return parts.join(QLatin1Char(' '));
}

TEST(ColorLabels, RowGradientStopsPerLabel)
{
    // 4294967297 has the same low 32 bits as label 1, so an empty result shows the lookup uses the
    // full 64-bit value.
    const QList<std::pair<qint64, QString>> cases = {
        {1, "0:249,163,159,255 1:246,94,92,255"},
        {2, "0:248,207,149,255 1:243,169,73,255"},
        {3, "0:248,244,158,255 1:236,220,78,255"},
        {4, "0:213,236,158,255 1:178,217,77,255"},
        {5, "0:173,209,254,255 1:94,160,252,255"},
        {6, "0:220,191,234,255 1:191,137,214,255"},
        {7, "0:207,207,207,255 1:168,168,168,255"},
        {0, ""},
        {8, ""},
        {9, ""},
        {-1, ""},
        {Q_INT64_C(4294967297), ""},
    };
    for (const auto &[label, expected] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(describe(ColorLabels::rowGradientForLabel(label)), expected);
    }
}

// Checks the floating-point components, which the 8-bit values above round, to within 5e-7.
TEST(ColorLabels, RowGradientRedStartIsTheStoredFraction)
{
    const QGradientStops stops = ColorLabels::rowGradientForLabel(1);
    ASSERT_EQ(stops.size(), 2);
    EXPECT_NEAR(stops[0].second.redF(), 0.976471, 5e-7);
    EXPECT_NEAR(stops[0].second.greenF(), 0.639216, 5e-7);
    EXPECT_NEAR(stops[0].second.blueF(), 0.623529, 5e-7);
}

TEST(ColorLabels, SwatchGradientStopsPerLabel)
{
    const QList<std::pair<qint64, QString>> cases = {
        {1, "0:241,152,139,255 0.5:228,116,102,255 1:192,86,73,255"},
        {2, "0:248,201,148,255 0.5:237,174,107,255 1:210,143,77,255"},
        {3, "0:240,229,164,255 0.5:227,213,119,255 1:201,188,92,255"},
        {4, "0:209,236,156,255 0.5:175,215,119,255 1:142,182,102,255"},
        {5, "0:165,216,249,255 0.5:118,185,232,255 1:90,152,201,255"},
        {6, "0:232,191,248,255 0.5:202,152,224,255 1:163,121,186,255"},
        {7, "0:212,212,212,255 0.5:182,182,182,255 1:151,151,151,255"},
        {0, ""},
        {8, ""},
        {-3, ""},
    };
    for (const auto &[label, expected] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(describe(ColorLabels::swatchGradientForLabel(label)), expected);
    }
}

// isColor is true exactly for 1 to 7, so 0 has a name ("None") but is not a colour.
TEST(ColorLabels, NamesPerLabel)
{
    const QList<std::pair<qint64, QString>> cases = {
        {0, "None"},  {1, "Red"},  {2, "Orange"}, {3, "Yellow"},
        {4, "Green"}, {5, "Blue"}, {6, "Purple"}, {7, "Gray"},
        {8, ""},      {9, ""},     {-1, ""},      {Q_INT64_C(-4294967296), ""},
    };
    for (const auto &[label, expected] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(ColorLabels::nameForLabel(label), expected);
        EXPECT_EQ(ColorLabels::isColor(label), label >= 1 && label <= 7);
    }
}

} // namespace
} // namespace movara
