// The marker strip: where markers and their numbers go, which marker a
// click hits, and what the strip paints.
#include "playback/VQVideoMarkerView.h"
#include "playback/VQVideoMarkerViewDelegate.h"
#include "store/KLVCDVideoMarker.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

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

TEST(MarkerStrip, TrackPutsEachMarkerCentredOnItsTime)
{
    // A track from x 95 to x 407 (a slider's knob span moved into the strip).
    const Layout::Track track{95, 407};
    struct Case
    {
        double t, duration, anchor;
    };
    const Case cases[] = {{0, 3, 95}, {3, 3, 407}, {1.5, 3, 251}, {1, 3, 199}, {0.7, 2.9, 170.31}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " of " << c.duration);
        EXPECT_NEAR(Layout::anchorX(c.t, c.duration, track), c.anchor, 0.01);
        const QRect r = Layout::markerRect(c.t, c.duration, track);
        EXPECT_EQ(r.size(), QSize(21, 29));
        // The badge's middle (x + 10.5) within a point of the time's place.
        EXPECT_LE(std::abs(r.x() + 10.5 - c.anchor), 1.0);
    }
    // The inset track is the one the strip uses on its own.
    EXPECT_EQ(Layout::markerRect(1, 3, 300), Layout::markerRect(1, 3, Layout::insetTrack(300)));
}

TEST(MarkerStrip, CrowdedMarkersMoveApartSoNoNumberIsCovered)
{
    using Entries = QList<Layout::Entry>;
    struct Case
    {
        const char *what;
        Entries entries;
        int width;
        Layout::Track track;
    };
    const Layout::Track wide{100, 500};
    const Case cases[] = {
        {"two at one time", {{1, 1000}, {2, 1000}}, 600, wide},
        {"frames apart", {{1, 0}, {2, 33}, {3, 67}, {4, 100}}, 600, {100, 500}},
        {"a crowd at the start of the strip", {{1, 0}, {2, 10}, {3, 20}}, 300, {5, 295}},
        {"a crowd at the end of the strip", {{7, 2980}, {8, 2990}, {9, 3000}}, 300, {5, 295}},
        {"two-digit numbers", {{9, 1500}, {10, 1510}, {11, 1520}, {12, 1530}}, 600, wide},
        {"a crowd pushing into a neighbour",
         {{1, 900}, {2, 1000}, {3, 1005}, {4, 1010}, {5, 1100}},
         600,
         wide},
        {"numbers out of time order", {{3, 1000}, {1, 1020}, {2, 1040}}, 600, wide},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto placed = Layout::prepareMarkerRects(c.entries, 3.0, c.width, c.track);
        ASSERT_EQ(placed.size(), c.entries.size());
        for (int i = 0; i < placed.size(); ++i) {
            const Layout::Placed &a = placed[i];
            // Every tip still points at its own time.
            EXPECT_NEAR(a.anchorX,
                        Layout::anchorX(c.entries[i].milliseconds / 1000.0, 3.0, c.track), 1e-9);
            // A crowd stays on the strip.
            EXPECT_GE(a.rect.left(), 0);
            EXPECT_LE(a.rect.right(), c.width - 1);
            for (int j = i + 1; j < placed.size(); ++j) {
                const Layout::Placed &b = placed[j];
                EXPECT_FALSE(Layout::labelRect(a.rect, a.position)
                                 .intersects(Layout::labelRect(b.rect, b.position)))
                    << a.position << " and " << b.position;
                // Their order along the strip is the order of their times.
                if (a.anchorX < b.anchorX) {
                    EXPECT_LT(a.rect.x(), b.rect.x()) << a.position << " before " << b.position;
                }
            }
        }
    }

    // Two markers at one time share it evenly; a marker far from others
    // stays exactly where its time puts it.
    const auto pair = Layout::prepareMarkerRects({{1, 1500}, {2, 1500}, {3, 2900}}, 3.0, 600, wide);
    ASSERT_EQ(pair.size(), 3);
    const double middle = (pair[0].rect.x() + pair[1].rect.right() + 1) / 2.0;
    EXPECT_LE(std::abs(middle - pair[0].anchorX), 1.0);
    EXPECT_EQ(pair[1].rect.x() - pair[0].rect.x(), Layout::kMarkerWidth + Layout::kMarkerGap);
    EXPECT_EQ(pair[2].rect, Layout::markerRect(2.9, 3.0, wide));
    // Markers just clear of each other are left alone.
    const auto apart = Layout::prepareMarkerRects({{1, 0}, {2, 180}}, 3.0, 600, wide);
    EXPECT_EQ(apart[0].rect, Layout::markerRect(0, 3.0, wide));
    EXPECT_EQ(apart[1].rect, Layout::markerRect(0.18, 3.0, wide));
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

    // 12 and 13 lie 10 ms apart and would cover each other: they are moved
    // apart around the place they share, 12 to the left.
    EXPECT_EQ(strip.markerRects()[1].rect, QRect(251, 0, 21, 29));
    EXPECT_EQ(strip.markerRects()[2].rect, QRect(274, 0, 21, 29));

    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(21, 20));
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(5, 20));   // left of every marker
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(265, 10)); // 12
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(285, 10)); // 13
    EXPECT_EQ(delegate.selected,
              (QList<KLVCDVideoMarker *>{first.get(), second.get(), late.get()}));

    // Resizing lays the markers out again: 12 would start at 111, 13 at 112.
    strip.resize(244, Layout::kMarkerHeight);
    EXPECT_EQ(strip.markerRects()[1].rect.x(), 100);
    EXPECT_EQ(strip.markerRects()[2].rect.x(), 123);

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

    // The crowded pair: both numbers are painted, each in its own place.
    for (int i : {1, 2}) {
        const QRect label =
            Layout::labelRect(strip.markerRects()[i].rect, strip.markerRects()[i].position)
                .intersected(strip.rect());
        int lit = 0;
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x)
                lit += QColor(painted.pixel(x, y)).lightness() > 230;
        EXPECT_GT(lit, 6) << strip.markerRects()[i].position;
    }

    // An empty strip draws nothing and hits nothing.
    strip.setMovieDurationInSeconds(0);
    EXPECT_TRUE(strip.markerRects().isEmpty());
    EXPECT_EQ(strip.markerAtPoint(QPoint(21, 20)), nullptr);
}
