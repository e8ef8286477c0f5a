/*
 * These tests check how drawing settings are read, from the shipped resource or from JSON text,
 * and that failed look-ups give 0.0 or an invalid colour instead of leaking bad values. They also
 * check that the custom colour and the three degree preferences come from a UserDefaults object.
 * Each such test builds its defaults on an INI file inside a fresh temporary directory, so stored
 * values never carry over between tests. The geometry helpers for proportional fitting,
 * contrasting shadows and stroking inside an outline are checked with worked numbers and pixel
 * probes.
 */
#include "drawing/DrawingSettings.h"
#include "drawing/DegreeOptions.h"
#include "drawing/KLVGeometry.h"
#include "drawing/ShapeStyle.h"
#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace movara;

namespace {

std::unique_ptr<UserDefaults> defaultsIn(const QTemporaryDir &dir)
{
    // The returned defaults write to test.conf inside dir, so dir must outlive them.
    return std::make_unique<UserDefaults>(std::make_unique<QSettings>(
        dir.filePath(QStringLiteral("test.conf")), QSettings::IniFormat));
}

} // namespace

TEST(DrawingSettingsTest, ShippedResourceHasRisingWidthsAndNamedColours)
{
    const DrawingSettings settings = DrawingSettings::load();
    ASSERT_FALSE(settings.isEmpty());
    const double thin = settings.lineThickness(1);
    const double medium = settings.lineThickness(2);
    const double thick = settings.lineThickness(3);
    EXPECT_GT(thin, 0.0);
    EXPECT_LT(thin, medium);
    EXPECT_LT(medium, thick);
    // Only thickness ids 1 to 3 are defined, and any other id gives 0.0.
    EXPECT_EQ(settings.lineThickness(0), 0.0);
    EXPECT_EQ(settings.lineThickness(4), 0.0);

    // Hue (degrees) or lightness that each colour's name promises.
    struct Named
    {
        int id;
        // A negative hueLow marks the white and black entries, which are checked by saturation and
        // lightness instead of hue.
        int hueLow, hueHigh; // -1: achromatic
        bool light;
    } colours[] = {{1, -1, -1, true},    {2, 345, 360, false}, {3, 20, 40, false},
                   {4, 45, 60, false},   {5, 100, 140, false}, {6, 210, 240, false},
                   {7, 270, 300, false}, {8, -1, -1, false}};
    for (const Named &n : colours) {
        const QColor c = settings.lineColor(n.id);
        ASSERT_TRUE(c.isValid()) << n.id;
        EXPECT_EQ(c.alphaF(), 1.0) << n.id;
        if (n.hueLow < 0) {
            EXPECT_EQ(c.hslSaturation(), 0) << n.id;
            EXPECT_EQ(c.lightness() > 128, n.light) << n.id;
        } else {
            // Pure red reports hue 0, which is remapped to 360 so that red's range, 345 to 360,
            // can contain it.
            const int hue = c.hslHue() == 0 ? 360 : c.hslHue();
            EXPECT_GE(hue, n.hueLow) << n.id;
            EXPECT_LE(hue, n.hueHigh) << n.id;
        }
    }
    // Colour ids stop at 8, so id 9 is invalid.
    EXPECT_FALSE(settings.lineColor(9).isValid());
    for (int label = 1; label <= 7; ++label)
        EXPECT_TRUE(settings.labelColor(label).isValid()) << label;

    // With the default trigger, white and yellow lines get a black shadow and
    // blue and black lines a half-transparent white one.
    for (int id : {1, 4})
        EXPECT_EQ(ShapeStyle::drawingStyle(settings.lineColor(id), 2, 0.3).shadowColor,
                  QColor::fromRgbF(0, 0, 0, 1))
            << id;
    // Blue and black fall below the 0.3 trigger and get the half-transparent white shadow.
    for (int id : {6, 8})
        EXPECT_EQ(ShapeStyle::drawingStyle(settings.lineColor(id), 2, 0.3).shadowColor,
                  QColor::fromRgbF(1, 1, 1, 0.5))
            << id;
}

TEST(DrawingSettingsTest, MalformedSettingsFailEveryLookUpWithAReason)
{
    QString error;
    // The JSON is cut off mid-object, so parsing fails and every look-up falls back.
    const DrawingSettings broken = DrawingSettings::fromJson("{ \"LineThickness1\": ", &error);
    EXPECT_TRUE(broken.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(broken.lineThickness(1), 0.0);
    EXPECT_FALSE(broken.lineColor(2).isValid());

    // The error is cleared so that the next check sees only the message from the array input.
    error.clear();
    EXPECT_TRUE(DrawingSettings::fromJson("[1, 2]", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    // Wrong types and out-of-range values neither crash nor leak through.
    const DrawingSettings odd = DrawingSettings::fromJson(
        R"({"LineThickness1": "wide", "LineThickness2": -3,
            "Color2": {"LineRed": 999, "LineGreen": -5, "LineBlue": 0, "LineAlpha": 2}, "Color3": 7})");
    // A string thickness and a negative one both read as 0.0.
    EXPECT_EQ(odd.lineThickness(1), 0.0);
    EXPECT_EQ(odd.lineThickness(2), 0.0);
    // Out-of-range channels end up at their limits: 999 gives full red, -5 gives none, and alpha 2
    // gives opaque. Color3, which is a plain number, is invalid.
    EXPECT_EQ(odd.lineColor(2), QColor::fromRgbF(1, 0, 0, 1));
    EXPECT_FALSE(odd.lineColor(3).isValid());
}

TEST(DrawingSettingsTest, CustomColourComesFromTheDefaults)
{
    QTemporaryDir dir;
    auto defaults = defaultsIn(dir);
    const DrawingSettings settings = DrawingSettings::load();
    // Nothing stored or registered: red.
    EXPECT_EQ(settings.drawingColor(0, *defaults), QColor(255, 0, 0));
    defaults->setValue(defaults::kColorWellColor, QColor(10, 20, 30));
    EXPECT_EQ(settings.drawingColor(0, *defaults), QColor(10, 20, 30));
    // Other ids ignore the defaults, and an id beyond 8, such as 11, is invalid.
    EXPECT_EQ(settings.drawingColor(2, *defaults), settings.lineColor(2));
    EXPECT_FALSE(settings.drawingColor(11, *defaults).isValid());
}

TEST(DegreeOptionsTest, ReadsTheThreePreferences)
{
    QTemporaryDir dir;
    auto defaults = defaultsIn(dir);
    EXPECT_EQ(DegreeOptions::fromDefaults(*defaults).showLineDegrees, false);
    defaults->setValue(defaults::kShowLineDegrees, true);
    defaults->setValue(defaults::kShowDegreeNegativeAmounts, true);
    // Only two of the three preferences are stored, so toNearestAxis keeps its false default.
    const DegreeOptions options = DegreeOptions::fromDefaults(*defaults);
    EXPECT_TRUE(options.showLineDegrees);
    EXPECT_FALSE(options.toNearestAxis);
    EXPECT_TRUE(options.negativeAmounts);
}

TEST(KLVGeometryTest, ProportionalFit)
{
    const QRectF base(0, 0, 1920, 1080);
    const QRectF target(0, 0, 960, 960);
    struct Case
    {
        int type;
        bool recalc;
        QRectF expected;
    } cases[] = {
        {1, true, {0, 210, 960, 540}},
        {1, false, {0, 0, 960, 540}},
        {0, true, {(960 - 1920 * (960.0 / 1080)) / 2, 0, 1920 * (960.0 / 1080), 960}},
        {2, true, {0, 210, 960, 540}},
        {3, true, {(960 - 1920 * (960.0 / 1080)) / 2, 0, 1920 * (960.0 / 1080), 960}},
        {4, true, {0, 0, 0, 0}},
        {-1, true, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const QRectF r = KLVGeometry::proportionallyFitBaseRect(base, target, c.type, c.recalc);
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-9) << c.type;
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-9) << c.type;
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-9) << c.type;
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-9) << c.type;
    }
    // (960 - 1706.67) / 2 = -373.33: with type 0 the centred rectangle starts left of the target.
    EXPECT_NEAR(KLVGeometry::proportionallyFitBaseRect(base, target, 0, true).x(), -373.3333, 1e-3);
    // The target's origin is never added, except when the sizes already agree.
    EXPECT_EQ(KLVGeometry::proportionallyFitBaseRect(base, QRectF(50, 60, 960, 540), 1, false),
              QRectF(0, 0, 960, 540));
    // When base and target are already the same size, the target's own origin (50,60) is returned
    // unchanged.
    EXPECT_EQ(KLVGeometry::proportionallyFitBaseRect(QRectF(0, 0, 960, 540),
                                                     QRectF(50, 60, 960, 540), 3, true),
              QRectF(50, 60, 960, 540));
    // A base without area cannot be scaled.
    EXPECT_EQ(KLVGeometry::proportionallyFitBaseRect(QRectF(0, 0, 0, 100), target, 1, true),
              QRectF(0, 0, 0, 0));
}

TEST(KLVGeometryTest, ContrastingShadow)
{
    struct Case
    {
        QColor colour;
        double trigger;
        QColor expected;
    } cases[] = {
        {QColor::fromRgbF(1, 1, 1), 0.3, QColor::fromRgbF(0, 0, 0, 1)},
        {QColor::fromRgbF(0, 0, 1), 0.3, QColor::fromRgbF(1, 1, 1, 0.5)},
        // Black keeps the line's own alpha.
        {QColor::fromRgbF(1, 1, 0, 0.4), 0.3, QColor::fromRgbF(0, 0, 0, 0.4)},
        // Red: the luminance 0.3, narrowed to single precision, reaches the trigger.
        {QColor::fromRgbF(1, 0, 0), 0.3, QColor::fromRgbF(0, 0, 0, 1)},
        {QColor::fromRgbF(1, 1, 1), 1.01, QColor::fromRgbF(1, 1, 1, 0.5)},
        {QColor(), 0.3, QColor::fromRgbF(0, 0, 0, 1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KLVGeometry::contrastingShadowColor(c.colour, c.trigger), c.expected)
            << c.colour.name(QColor::HexArgb).toStdString();
}

TEST(KLVGeometryTest, StrokeInsideStaysWithinTheOutline)
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainterPath square;
    square.addRect(10, 10, 40, 40);
    {
        QPainter painter(&image);
        KLVGeometry::strokeInside(painter, square, QPen(Qt::red, 3));
        // The painter's own state is back afterwards.
        EXPECT_FALSE(painter.hasClipping());
    }
    // The full pen width lies inside the outline; nothing outside it.
    EXPECT_EQ(qAlpha(image.pixel(11, 30)), 255);
    // The 3-wide pen covers x = 10 to 12 just inside the square's left edge at 10. x = 9 outside
    // and the centre (30,30) stay empty.
    EXPECT_EQ(qAlpha(image.pixel(12, 30)), 255);
    EXPECT_EQ(qAlpha(image.pixel(9, 30)), 0);
    EXPECT_EQ(qAlpha(image.pixel(30, 30)), 0);

    // A clip rectangle limits the stroke further.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        KLVGeometry::strokeInside(painter, square, QPen(Qt::red, 3), QRectF(0, 0, 30, 60));
    }
    EXPECT_EQ(qAlpha(image.pixel(11, 30)), 255);
    // The clip ends at x = 30, so the right edge near x = 48 gets no paint.
    EXPECT_EQ(qAlpha(image.pixel(48, 30)), 0);
}
