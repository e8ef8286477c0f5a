// The marker strip: where markers and their numbers go, which marker a
// click hits, and what the strip paints.
#include "playback/VQVideoMarkerView.h"
#include "playback/VQVideoMarkerViewDelegate.h"
#include "store/KLVCDVideoMarker.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace movara;
using Layout = VideoMarkerLayout;

TEST(MarkerStrip, MarkersSitBetweenInsetsAlongTheDuration)
{
    struct Case
    {
        double t, duration;
        int width, x;
    };
    const Case cases[] = {
        {0, 10, 500, 11},   // floor(22 − 10.5)
        {10, 10, 500, 467}, // centred 22 points from the right edge
        {5, 10, 500, 239},  // floor(0.5 × 456 + 11.5)
        {1, 3, 300, 96},    // floor(85.33 + 11.5)
        {0.8, 2.0, 44, 11}, // a strip no wider than the insets
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " of " << c.duration << " in " << c.width);
        EXPECT_EQ(Layout::markerRect(c.t, c.duration, c.width), QRect(c.x, 0, 21, 29));
    }
    // Numbers sit 3 points lower; two-digit numbers 1 point further left.
    const QRect r(11, 0, 21, 29);
    EXPECT_EQ(Layout::labelRect(r, 7), QRect(11, 3, 21, 29));
    EXPECT_EQ(Layout::labelRect(r, 10), QRect(10, 3, 21, 29));
    EXPECT_EQ(Layout::labelRect(r, 99), QRect(10, 3, 21, 29));

    EXPECT_TRUE(Layout::prepareMarkerRects({{1, 0}}, 0, 500).isEmpty());
    EXPECT_TRUE(Layout::prepareMarkerRects({{1, 0}}, -1, 500).isEmpty());
}

namespace {

struct Recorder : VQVideoMarkerViewDelegate
{
    QList<KLVCDVideoMarker *> selected;
    void videoMarkerView(VQVideoMarkerView *, KLVCDVideoMarker *m) override { selected << m; }
};

std::unique_ptr<KLVCDVideoMarker> marker(qint64 position, qint64 ms)
{
    auto m = std::make_unique<KLVCDVideoMarker>();
    m->setPosition(position);
    m->setTimeValueMilliseconds(ms);
    return m;
}

} // namespace

TEST(MarkerStrip, ClickOnAMarkerTellsTheDelegateAndPaintsItsNumber)
{
    auto first = marker(1, 0), second = marker(12, 1000), late = marker(13, 1010);
    VQVideoMarkerView strip;
    strip.setAttribute(Qt::WA_DontShowOnScreen);
    strip.show();
    Recorder delegate;
    strip.setDelegate(&delegate);
    strip.resize(544, Layout::kMarkerHeight);
    strip.setMovieDurationInSeconds(2.0);
    strip.setMarkers({first.get(), second.get(), late.get()});

    ASSERT_EQ(strip.markerRects().size(), 3);
    EXPECT_EQ(strip.markerRects()[0].rect, QRect(11, 0, 21, 29));
    EXPECT_EQ(strip.markerRects()[1].rect, QRect(261, 0, 21, 29));

    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(21, 20));
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(5, 20));   // left of every marker
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(265, 10)); // 12 and 13 overlap: 12
    EXPECT_EQ(delegate.selected, (QList<KLVCDVideoMarker *>{first.get(), second.get()}));

    // Resizing lays the markers out again.
    strip.resize(244, Layout::kMarkerHeight);
    EXPECT_EQ(strip.markerRects()[1].rect.x(), 111);

    // The picture: the marker's body is filled and its number is white.
    const QImage painted = strip.grab().toImage();
    const QRect body = strip.markerRects()[0].rect;
    EXPECT_GT(qAlpha(painted.pixel(body.center().x(), body.bottom() - 3)), 200);
    int white = 0;
    for (int y = body.top(); y <= body.bottom(); ++y)
        for (int x = body.left(); x <= body.right(); ++x)
            white += QColor(painted.pixel(x, y)).lightness() > 230;
    EXPECT_GT(white, 6);
    if (!qEnvironmentVariableIsEmpty("MOVARA_SAVE_SCREENSHOTS"))
        painted.save(qEnvironmentVariable("MOVARA_SAVE_SCREENSHOTS") + "/marker-strip.png");

    // An empty strip draws nothing and hits nothing.
    strip.setMovieDurationInSeconds(0);
    EXPECT_TRUE(strip.markerRects().isEmpty());
    EXPECT_EQ(strip.markerAtPoint(QPoint(21, 20)), nullptr);
}
