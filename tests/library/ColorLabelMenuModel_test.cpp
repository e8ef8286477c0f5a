/*
 * Tests the model behind the colour-label menu row: swatch geometry in display coordinates, with y
 * growing up from the bottom edge, as well as hit testing, flipping to widget coordinates, pointer
 * tracking and the click feedback. A ManualScheduler replaces the timer, so each delayed step runs
 * only when the test asks, and the delays it adds up show what the model requested. A click blinks
 * the swatch in several steps and emits labelChosen only after the last step, then resets the
 * selection. A disabled model ignores both pointer and clicks.
 */
#include "library/ColorLabelMenuModel.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace movara {
namespace {

// A clock the test advances by hand: steps run only when the test says so.
struct ManualScheduler
{
    // Each entry keeps the delay the model asked for and the step to run; entries run in the order
    // they were scheduled, not sorted by delay.
    std::deque<std::pair<int, std::function<void()>>> pending;
    // The sum of the delays of the steps run so far, standing for the time that has passed.
    int elapsedMs = 0;

    ColorLabelMenuModel::Scheduler scheduler()
    {
        // The lambda captures this, so the ManualScheduler must outlive the model using it; each
        // test declares the clock before the model, so the model is destroyed first.
        return [this](int delayMs, std::function<void()> step) {
            pending.emplace_back(delayMs, std::move(step));
        };
    }
    // Runs the earliest pending step; false when none is pending.
    bool runNext()
    {
        if (pending.empty())
            return false;
        // The entry is moved out before pop_front so the step stays alive while it runs, and a
        // step that schedules the next one is appended behind it.
        auto [delay, step] = std::move(pending.front());
        pending.pop_front();
        elapsedMs += delay;
        step();
        return true;
    }
};

// Swatch 0 is at x 20, swatch 1 at x 44, and each later swatch sits 19 further right (63, 82, ...,
// 158); all are 16 square at y 10. Indices outside 0 to 7 give an empty rectangle.
TEST(ColorLabelMenuModel, SwatchRectangles)
{
    const QList<std::pair<int, QRectF>> cases = {
        {0, QRectF(20, 10, 16, 16)},
        {1, QRectF(44, 10, 16, 16)},
        {2, QRectF(63, 10, 16, 16)},
        {3, QRectF(82, 10, 16, 16)},
        {4, QRectF(101, 10, 16, 16)},
        {5, QRectF(120, 10, 16, 16)},
        {6, QRectF(139, 10, 16, 16)},
        {7, QRectF(158, 10, 16, 16)},
        {8, QRectF()},
        {-1, QRectF()},
    };
    for (const auto &[index, expected] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(ColorLabelMenuModel::rectForColorViewAtIndex(index), expected);
    }
}

// A point on a swatch's lower x or y edge is inside, but not one on the far edge at +16: (35.9,
// 25.9) is in swatch 0, while (36, 18) and (28, 26) are not. The gaps between swatches give -1.
TEST(ColorLabelMenuModel, SwatchUnderAPoint)
{
    // Display coordinates: y up from the bottom edge.
    const QList<std::pair<QPointF, int>> cases = {
        {{20, 10}, 0},     {{35.9, 25.9}, 0}, {{36, 18}, -1},   {{40, 18}, -1},   {{44, 18}, 1},
        {{60, 18}, -1},    {{61.5, 18}, -1},  {{63, 18}, 2},    {{90, 18}, 3},    {{101, 25}, 4},
        {{135.99, 10}, 5}, {{139, 18}, 6},    {{173.9, 18}, 7}, {{174, 18}, -1},  {{28, 9.9}, -1},
        {{28, 26}, -1},    {{28, 32}, -1},    {{-5, 18}, -1},   {{19.9, 18}, -1}, {{165, 40}, -1},
    };
    for (const auto &[point, expected] : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(point.x()).arg(point.y()).toStdString());
        EXPECT_EQ(ColorLabelMenuModel::swatchAtPoint(point), expected);
    }
}

TEST(ColorLabelMenuModel, WidgetCoordinatesAreFlipped)
{
    // The flip maps y to 50 - y, so 32 becomes 18 in both directions, and swatch 0's span of y 10
    // to 26 becomes 24 to 40 in widget coordinates.
    EXPECT_EQ(ColorLabelMenuModel::toDisplay(QPointF(28, 32)), QPointF(28, 18));
    EXPECT_EQ(ColorLabelMenuModel::toWidget(QPointF(20, 32)), QPointF(20, 18));
    EXPECT_EQ(ColorLabelMenuModel::toWidget(ColorLabelMenuModel::rectForColorViewAtIndex(0)),
              QRectF(20, 24, 16, 16));
    // A point inside swatch 3 on screen lands in swatch 3.
    const QPointF onScreen(90, 30);
    EXPECT_EQ(ColorLabelMenuModel::swatchAtPoint(ColorLabelMenuModel::toDisplay(onScreen)), 3);
}

TEST(ColorLabelMenuModel, TrackingFollowsThePointer)
{
    ColorLabelMenuModel model;
    QSignalSpy changed(&model, &ColorLabelMenuModel::changed);
    EXPECT_EQ(model.selectedLabel(), ColorLabelMenuModel::kNoLabel);
    EXPECT_FALSE(model.trackEntered());

    struct Step
    {
        QPointF point; // display coordinates; (-1,-1) means the pointer left the view
        qint64 selected;
        bool entered;
        // How many times changed should fire for this step.
        int redraws;
    };
    // Moving straight from one swatch into another fires changed twice, once for leaving and once
    // for entering, while moving within a swatch fires nothing. After the pointer leaves, the
    // selection stays on the last swatch and only trackEntered becomes false.
    const QList<Step> steps = {
        {{10, 18}, ColorLabelMenuModel::kNoLabel, false, 0}, // title area: nothing
        {{30, 18}, 0, true, 1},                              // into "None"
        {{31, 19}, 0, true, 0},                              // still inside
        {{50, 18}, 1, true, 2},                              // out of 0, into 1
        {{61, 18}, 1, false, 1},                             // gap: left 1
        {{160, 12}, 7, true, 1},                             // into 7
        {{-1, -1}, 7, false, 1},                             // pointer leaves the view
        {{-1, -1}, 7, false, 0},                             // leaving twice changes nothing
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(s.point.x()).arg(s.point.y()).toStdString());
        changed.clear();
        if (s.point.x() < 0)
            model.pointerLeft();
        else
            model.pointerMoved(s.point);
        EXPECT_EQ(model.selectedLabel(), s.selected);
        EXPECT_EQ(model.trackEntered(), s.entered);
        EXPECT_EQ(changed.count(), s.redraws);
    }
}

// Even a direct swatchEntered call is ignored, and mouseUp schedules nothing, so the clock has no
// step to run.
TEST(ColorLabelMenuModel, DisabledIgnoresTrackingAndClicks)
{
    ManualScheduler clock;
    ColorLabelMenuModel model;
    model.setScheduler(clock.scheduler());
    model.setEnabled(false);
    QSignalSpy chosen(&model, &ColorLabelMenuModel::labelChosen);
    model.pointerMoved({50, 18});
    model.swatchEntered(3);
    EXPECT_EQ(model.selectedLabel(), ColorLabelMenuModel::kNoLabel);
    EXPECT_FALSE(model.trackEntered());
    model.mouseUp({50, 18});
    EXPECT_EQ(model.blink(), 0);
    EXPECT_FALSE(clock.runNext());
    EXPECT_EQ(chosen.count(), 0);
}

TEST(ColorLabelMenuModel, ClickBlinksFourTimesThenChoosesAfter260Ms)
{
    const QList<std::pair<QPointF, qint64>> cases = {
        {{28, 18}, 0}, {{50, 18}, 1}, {{104, 14}, 4}, {{170, 25}, 7}};
    for (const auto &[point, label] : cases) {
        SCOPED_TRACE(label);
        ManualScheduler clock;
        ColorLabelMenuModel model;
        model.setScheduler(clock.scheduler());
        QSignalSpy chosen(&model, &ColorLabelMenuModel::labelChosen);
        QSignalSpy changed(&model, &ColorLabelMenuModel::changed);
        model.pointerMoved(point);
        changed.clear();

        model.mouseUp(point);
        // The click itself is blink 1 and requests the first delayed step.
        EXPECT_EQ(model.blink(), 1);
        EXPECT_EQ(model.selectedLabel(), label);
        EXPECT_EQ(changed.count(), 1);
        // Collects the highlight state at each blink; it starts shown and alternates.
        QList<bool> highlight = {model.blinkShowsHighlight()};
        // A second click during the feedback starts nothing new.
        model.mouseUp(point);
        // Only one step is pending, so the second click scheduled nothing.
        ASSERT_EQ(clock.pending.size(), 1u);

        for (int expectedBlink = 2; expectedBlink <= 4; ++expectedBlink) {
            ASSERT_TRUE(clock.runNext());
            EXPECT_EQ(model.blink(), expectedBlink);
            EXPECT_EQ(chosen.count(), 0) << "chosen before the feedback ended";
            highlight << model.blinkShowsHighlight();
        }
        EXPECT_EQ(highlight, (QList<bool>{true, false, true, false}));
        // The three steps between blinks requested 195 ms in total, and the last step adds 65
        // more, which gives 260 when the label is chosen.
        EXPECT_EQ(clock.elapsedMs, 195);
        ASSERT_TRUE(clock.runNext());
        EXPECT_EQ(clock.elapsedMs, 260);
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.at(0).at(0).toLongLong(), label);
        EXPECT_EQ(model.blink(), 0);
        // After the choice the model returns to no selection and stops tracking.
        EXPECT_EQ(model.selectedLabel(), ColorLabelMenuModel::kNoLabel);
        EXPECT_FALSE(model.trackEntered());
        EXPECT_EQ(changed.count(), 5); // click, three steps, reset after the choice
        // Nothing remains pending once the label is chosen.
        EXPECT_FALSE(clock.runNext());
    }
}

// (61, 18) lies in the gap between swatches 1 and 2, and (28, 35) lies above swatch 0 in display
// coordinates.
TEST(ColorLabelMenuModel, ClickOffEverySwatchDoesNothing)
{
    ManualScheduler clock;
    ColorLabelMenuModel model;
    model.setScheduler(clock.scheduler());
    model.mouseUp({61, 18});
    model.mouseUp({28, 35});
    EXPECT_EQ(model.blink(), 0);
    EXPECT_FALSE(clock.runNext());
}

TEST(ColorLabelMenuModel, RealTimerAppliesOnlyAfterTheFeedback)
{
    ColorLabelMenuModel model; // default scheduler: QTimer on this thread
    QSignalSpy chosen(&model, &ColorLabelMenuModel::labelChosen);
    // (140, 20) lies in swatch 6, which spans x 139 to 155 and y 10 to 26.
    model.mouseUp({140, 20});
    EXPECT_EQ(model.blink(), 1);
    // Processing events once does not wait out the timer delays, so no choice is made yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(chosen.wait(5000));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toLongLong(), 6);
    EXPECT_EQ(model.blink(), 0);
}

} // namespace
} // namespace movara
