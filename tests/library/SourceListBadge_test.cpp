/*
 * These tests check the badge's geometry and style. Its width is the text's advance plus 10, with
 * a minimum of 28, and its height is always 14. Without a badge the size is zero unless the row is
 * selected. The badge sits 5 points in from the row's right edge, is centred vertically, uses an
 * 11-point font and has a fixed default colour.
 */
#include "library/SourceListBadge.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace movara {
namespace {

TEST(SourceListBadge, SizeFollowsTextWithAMinimum)
{
    const QFontMetrics metrics(SourceListBadge::font());
    const QString longText = QStringLiteral("12345678 videos");
    struct Case
    {
        const char *name;
        bool hasBadge;
        QString text;
        bool selected;
        QSize expected;
    };
    // A selected row gets the minimum size even without a badge. An unselected row without a badge
    // gets 0x0 even when text is given.
    const Case cases[] = {
        {"one character", true, QStringLiteral("7"), false, QSize(28, 14)},
        {"empty text", true, QString(), false, QSize(28, 14)},
        {"long text", true, longText, false,
         QSize(std::max(28, metrics.horizontalAdvance(longText) + 10), 14)},
        {"selected without badge", false, QString(), true, QSize(28, 14)},
        {"no badge", false, QStringLiteral("9"), false, QSize(0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SourceListBadge::size(c.hasBadge, c.text, c.selected), c.expected);
    }
    // This guards the long-text case against passing only because a text advance under 18 made the
    // expected value 28.
    EXPECT_GT(SourceListBadge::size(true, longText, false).width(), 28);
}

TEST(SourceListBadge, SitsFivePointsInFromTheRightAndCentred)
{
    // The row spans y 40 to 59 and x 10 to 209. The top is 40 + (20 - 14) / 2 = 43, and the right
    // edge is 209 - 5 = 204.
    const QRect badge = SourceListBadge::rectInRow(QRect(10, 40, 200, 20), QSize(30, 14));
    EXPECT_EQ(badge.right(), 209 - 5);
    EXPECT_EQ(badge.size(), QSize(30, 14));
    EXPECT_EQ(badge.top(), 43);
    EXPECT_DOUBLE_EQ(SourceListBadge::font().pointSizeF(), 11.0);
    EXPECT_EQ(SourceListBadge::defaultBackgroundColor(), QColor(111, 123, 150));
}

} // namespace
} // namespace movara
