// The viewer's pure rules: zoom fit, pan clamp, overlay row, rotation and
// flip sequences, divider limits.
#include "playback/PlaybackTransformRules.h"
#include "playback/SplitConstraints.h"
#include "playback/ViewerLayout.h"

#include <gtest/gtest.h>

using namespace movara;

TEST(ViewerLayout, ZoomFitTable)
{
    struct Case
    {
        QSizeF base, view;
        int index;
        long long angle;
        QSizeF player, container;
    };
    const Case cases[] = {
        // Fit inside: the whole 16:9 frame in a 4:3 view.
        {{1920, 1080}, {800, 600}, 0, 0, {800, 450}, {800, 450}},
        // Fill the height: wider than the view, pannable sideways.
        {{1920, 1080}, {800, 600}, 1, 0, {1066.6666, 600}, {1066.6666, 600}},
        // Quarter turn: fit against the exchanged view, container turned.
        {{1920, 1080}, {800, 600}, 0, 90, {600, 337.5}, {337.5, 600}},
        {{1920, 1080}, {800, 600}, 1, -90, {1422.2222, 800}, {800, 1422.2222}},
        // Enlarged levels use the unturned view and floor each side.
        {{1920, 1080}, {800, 600}, 2, 0, {1600, 900}, {1600, 900}},
        {{1920, 1080}, {800, 600}, 4, 0, {2666, 1500}, {2666, 1500}},
        {{1920, 1080}, {800, 600}, 4, 270, {2666, 1500}, {1500, 2666}},
        // Portrait clip shown upright (display size already turned).
        {{1080, 1920}, {800, 600}, 0, 0, {337.5, 600}, {337.5, 600}},
        // Out-of-range indices clamp; a missing movie uses the view's size.
        {{1920, 1080}, {800, 600}, 9, 0, {2666, 1500}, {2666, 1500}},
        {{}, {800, 600}, 1, 0, {800, 600}, {800, 600}},
    };
    for (const Case &c : cases) {
        const auto r = ViewerLayout::layout(c.base, c.view, c.index, c.angle);
        SCOPED_TRACE(testing::Message() << "index " << c.index << " angle " << c.angle);
        EXPECT_NEAR(r.playerBounds.width(), c.player.width(), 0.01);
        EXPECT_NEAR(r.playerBounds.height(), c.player.height(), 0.01);
        EXPECT_NEAR(r.containerSize.width(), c.container.width(), 0.01);
        EXPECT_NEAR(r.containerSize.height(), c.container.height(), 0.01);
    }
}

TEST(ViewerLayout, PanClampKeepsThePictureOverTheView)
{
    const QSizeF view(800, 600);
    struct Case
    {
        QSizeF container;
        QPointF offset, expected;
    };
    const Case cases[] = {
        {{2666, 1500}, {5000, 5000}, {933, 450}},
        {{2666, 1500}, {-5000, -5000}, {-933, -450}},
        {{2666, 1500}, {100, -20}, {100, -20}},
        // Narrower than the view on one axis: that axis stays centred.
        {{1066, 600}, {50, 50}, {50, 0}},
        {{800, 450}, {-30, 30}, {0, 0}},
    };
    for (const Case &c : cases) {
        const QPointF p = ViewerLayout::clampPan(c.offset, c.container, view);
        EXPECT_DOUBLE_EQ(p.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(p.y(), c.expected.y());
    }
    EXPECT_FALSE(ViewerLayout::canPan({800, 450}, view));
    EXPECT_TRUE(ViewerLayout::canPan({1066, 600}, view));
}

TEST(ViewerLayout, BottomOverlayRowCentresWideSliders)
{
    const std::array<double, 6> fixed{20, 20, 26, 26, 20, 20};
    // Narrow: sliders share what is left, row starts at 10.
    auto row = ViewerLayout::bottomOverlayRow(500, fixed);
    ASSERT_EQ(row.size(), 8u);
    EXPECT_DOUBLE_EQ(row[0].x, 10);
    EXPECT_DOUBLE_EQ(row[1].width, (500 - 90 - 132) / 2.0);
    EXPECT_DOUBLE_EQ(row[2].x, row[1].x + row[1].width + 10);
    // Wide: sliders stop at 200 and the row moves right by the excess.
    row = ViewerLayout::bottomOverlayRow(1000, fixed);
    const double half = (1000 - 90 - 132) / 2.0;
    EXPECT_DOUBLE_EQ(row[1].width, 200);
    EXPECT_DOUBLE_EQ(row[6].width, 200);
    EXPECT_DOUBLE_EQ(row[0].x, 10 + (half - 200));
    EXPECT_DOUBLE_EQ(row[7].x + row[7].width, 1000 - row[0].x);
}

TEST(PlaybackTransformRules, RotationSequences)
{
    long long a = 0;
    std::vector<long long> seen;
    for (int i = 0; i < 4; ++i) {
        a = PlaybackTransformRules::nextRotationAngle(a,
                                                      PlaybackTransformRules::rotationStep(false));
        seen.push_back(a);
    }
    EXPECT_EQ(seen, (std::vector<long long>{-90, -180, -270, 0}));
    EXPECT_EQ(
        PlaybackTransformRules::nextRotationAngle(270, PlaybackTransformRules::rotationStep(true)),
        0);
    EXPECT_EQ(PlaybackTransformRules::nextRotationAngle(180, 90), 270);
    EXPECT_EQ(PlaybackTransformRules::rotationStepForGesture(-0.3), -90);
    EXPECT_EQ(PlaybackTransformRules::rotationStepForGesture(0.3), 90);
}

TEST(PlaybackTransformRules, FlipSequences)
{
    using F = FlipState;
    // At 90 the vertical flag toggles; at 0 the horizontal one.
    F s = PlaybackTransformRules::nextFlip(90, {});
    EXPECT_EQ(s, (F{false, true}));
    s = PlaybackTransformRules::nextFlip(90, s);
    EXPECT_EQ(s, (F{false, false}));
    s = PlaybackTransformRules::nextFlip(0, {});
    EXPECT_EQ(s, (F{true, false}));
    // A horizontally flipped picture is restored whatever the angle.
    EXPECT_EQ(PlaybackTransformRules::nextFlip(-270, {true, false}), (F{false, false}));
    // Vertical flag left from a turned picture, now upright: becomes horizontal.
    EXPECT_EQ(PlaybackTransformRules::nextFlip(180, {false, true}), (F{true, false}));
}

TEST(SplitConstraints, MovieAreaDivider)
{
    const double t = 12;
    // 1200 wide: limits 400 and 788; the middle (600) catches within 10.
    EXPECT_DOUBLE_EQ(SplitConstraints::constrainMovieAreaPosition(100, 1200, t), 400);
    EXPECT_DOUBLE_EQ(SplitConstraints::constrainMovieAreaPosition(1000, 1200, t), 788);
    EXPECT_DOUBLE_EQ(SplitConstraints::constrainMovieAreaPosition(591, 1200, t), 600);
    EXPECT_DOUBLE_EQ(SplitConstraints::constrainMovieAreaPosition(609.5, 1200, t), 600);
    EXPECT_DOUBLE_EQ(SplitConstraints::constrainMovieAreaPosition(612, 1200, t), 612);
    // 700 wide: minimum 300, maximum min(388, 454.67).
    EXPECT_DOUBLE_EQ(SplitConstraints::movieAreaMaximum(700, t), 388);
}

TEST(SplitConstraints, LibraryDivider)
{
    EXPECT_DOUBLE_EQ(SplitConstraints::constrainLibraryPosition(500, 1280, 250, true), 350);
    EXPECT_DOUBLE_EQ(SplitConstraints::constrainLibraryPosition(120, 1280, 250, true), 150);
    EXPECT_DOUBLE_EQ(SplitConstraints::constrainLibraryPosition(40, 1280, 250, true), 0);
    // Within 150 of the right edge of a narrow split.
    EXPECT_DOUBLE_EQ(SplitConstraints::constrainLibraryPosition(300, 400, 200, true), 250);
    // Locked: stays where it is.
    EXPECT_DOUBLE_EQ(SplitConstraints::constrainLibraryPosition(320, 1280, 250, false), 250);
}
