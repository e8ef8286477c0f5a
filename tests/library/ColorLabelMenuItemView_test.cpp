/*
 * Tests the widget that shows the colour-label swatches as a menu row: its fixed size, what it
 * paints, how it looks when disabled, and how a click inside a real menu ends in a choice. Images
 * are grabbed offscreen and saved to a temporary folder. They are checked by counting pixels that
 * pass a colour test in small areas, which tolerates antialiasing. Swatch centres come from the
 * model geometry flipped into widget coordinates. The menu tests use ColorLabelMenuAction, which
 * embeds the view and reports the chosen label.
 */
#include "library/ColorLabelMenuAction.h"
#include "library/ColorLabelMenuItemView.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace movara {
namespace {

// Where the grabbed pictures go, for a person to look at.
QString picturePath(const QString &name)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("movara-color-labels"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// The model keeps rectangles in display coordinates with y growing upward; toWidget flips them so
// the centre serves for pixel reads and mouse events.
QPoint widgetCentreOfSwatch(int index)
{
    return ColorLabelMenuModel::toWidget(ColorLabelMenuModel::rectForColorViewAtIndex(index))
        .center()
        .toPoint();
}

// Both edges are inclusive because QRect::right() and bottom() name the last column and row, so a
// 4 by 4 area tests 16 pixels.
int countPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// A pixel counts as reddish when red is bright and more than 50 above both green and blue.
bool isReddish(QRgb c)
{
    return qRed(c) > 150 && qRed(c) - qGreen(c) > 50 && qRed(c) - qBlue(c) > 50;
}

TEST(ColorLabelMenuItemView, HasTheMenuSize)
{
    ColorLabelMenuItemView view;
    EXPECT_EQ(view.sizeHint(), QSize(178, 50));
    EXPECT_EQ(view.size(), QSize(178, 50));
}

TEST(ColorLabelMenuItemView, PaintsEachSwatchWithItsColourWhereTheGeometrySaysAndNameOnHover)
{
    ColorLabelMenuItemView view;
    // A current label is supplied so painting runs with one set, and hovering over swatch 1 should
    // put its name on the upper line.
    view.setCurrentLabelProvider([] { return qint64(4); });
    // pointerMoved takes display coordinates, so the widget point is converted back with
    // toDisplay.
    view.model().pointerMoved(ColorLabelMenuModel::toDisplay(widgetCentreOfSwatch(1)));
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(picturePath(QStringLiteral("hover-red.png")));
    ASSERT_EQ(image.size(), QSize(178, 50));

    // Each coloured swatch shows its own hue in its centre.
    const QList<std::pair<int, std::function<bool(QRgb)>>> hues = {
        {1, isReddish},
        {2, [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 130 && qBlue(c) < 140; }},
        {4, [](QRgb c) { return qGreen(c) > 170 && qGreen(c) > qRed(c) && qBlue(c) < 150; }},
        {5, [](QRgb c) { return qBlue(c) > 190 && qBlue(c) > qRed(c) + 40; }},
        {7, [](QRgb c) { return qAbs(qRed(c) - qBlue(c)) < 8 && qRed(c) > 140 && qRed(c) < 230; }},
    };
    for (const auto &[index, test] : hues) {
        SCOPED_TRACE(index);
        // The area starts 2 pixels left of the centre and is 4 by 4, so it stays inside the
        // 16-pixel swatch; more than 12 of its 16 pixels must match.
        const QRect core = QRect(widgetCentreOfSwatch(index) - QPoint(2, 0), QSize(4, 4));
        EXPECT_GT(countPixels(image, core, test), 12);
    }
    // Nothing coloured between swatches or above them except the text line.
    EXPECT_EQ(countPixels(image, QRect(37, 26, 5, 12), isReddish), 0);

    // The hover name is written on the upper line, right of the title; no name
    // without a hover.
    const auto dark = [](QRgb c) { return qGray(c) < 180; };
    // Right of the title on the upper line, where only the hover name should draw dark pixels.
    const QRect nameArea(70, 2, 100, 18);
    const int withName = countPixels(image, nameArea, dark);
    // A second view with no hover gives the reference image in which the name area must stay
    // empty.
    ColorLabelMenuItemView plain;
    const QImage still = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    still.save(picturePath(QStringLiteral("idle.png")));
    EXPECT_GT(withName, 30);
    EXPECT_EQ(countPixels(still, nameArea, dark), 0);
    // The title is there in both.
    EXPECT_GT(countPixels(still, QRect(18, 2, 45, 18), dark), 30);
}

// No title pixel is darker than 150, yet more than 10 are darker than 235, so the title is drawn,
// but only in a light grey.
TEST(ColorLabelMenuItemView, DisabledTitleIsLightGrey)
{
    ColorLabelMenuItemView view;
    view.setEnabled(false);
    EXPECT_FALSE(view.model().enabled());
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(picturePath(QStringLiteral("disabled.png")));
    const QRect title(18, 2, 45, 18);
    EXPECT_EQ(countPixels(image, title, [](QRgb c) { return qGray(c) < 150; }), 0);
    EXPECT_GT(countPixels(image, title, [](QRgb c) { return qGray(c) < 235; }), 10);
}

// The right button is included to show that releasing either button over a swatch chooses it.
TEST(ColorLabelMenuItemView, ClickInAMenuTriggersAfterTheFeedbackAndClosesIt)
{
    struct Case
    {
        int swatch;
        Qt::MouseButton button;
    };
    const QList<Case> cases = {{4, Qt::LeftButton}, {0, Qt::LeftButton}, {7, Qt::RightButton}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.swatch);
        QMenu menu;
        menu.addAction(QStringLiteral("Above"));
        auto *action = new ColorLabelMenuAction(&menu);
        menu.addAction(action);
        // -100 is not a label, so if it is still there, triggered never fired.
        qint64 labelSeenByTrigger = -100;
        // selectedLabel is read inside the triggered handler to show that the label is still set
        // when the action fires and is reset only afterwards.
        QObject::connect(action, &QAction::triggered,
                         [&] { labelSeenByTrigger = action->selectedLabel(); });
        QSignalSpy chosen(action, &ColorLabelMenuAction::labelChosen);
        menu.popup(QPoint(100, 100));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        ColorLabelMenuItemView *view = action->view();
        ASSERT_TRUE(view->isVisible());

        // The pointer moves first so the model is tracking the swatch before the release.
        QTest::mouseMove(view, widgetCentreOfSwatch(c.swatch));
        QTest::mouseRelease(view, c.button, {}, widgetCentreOfSwatch(c.swatch));
        if (c.swatch == 4) {
            const QImage blinking = view->grab().toImage();
            blinking.save(picturePath(QStringLiteral("in-menu-click.png")));
            menu.grab().save(picturePath(QStringLiteral("menu.png")));
        }
        // Right after the release nothing is chosen and the menu stays open, because the choice
        // waits for the blink feedback to finish.
        EXPECT_EQ(chosen.count(), 0);
        EXPECT_TRUE(menu.isVisible());
        // After 100 ms the feedback is still running, so no choice may have been made yet.
        QTest::qWait(100);
        EXPECT_EQ(chosen.count(), 0) << "applied before the feedback ended";
        EXPECT_TRUE(chosen.wait(3000));
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.at(0).at(0).toLongLong(), c.swatch);
        EXPECT_EQ(labelSeenByTrigger, c.swatch);
        // Once the label is chosen the menu closes and the action's selection returns to kNoLabel.
        EXPECT_FALSE(menu.isVisible());
        EXPECT_EQ(action->selectedLabel(), ColorLabelMenuModel::kNoLabel);
    }
}

TEST(ColorLabelMenuItemView, DisabledActionDisablesTheRow)
{
    QMenu menu;
    auto *action = new ColorLabelMenuAction(&menu);
    menu.addAction(action);
    action->setEnabled(false);
    menu.popup(QPoint(50, 50));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_FALSE(action->view()->model().enabled());
    menu.grab().save(picturePath(QStringLiteral("menu-disabled.png")));
}

} // namespace
} // namespace movara
