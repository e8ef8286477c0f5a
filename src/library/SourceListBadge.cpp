/*
 * Computes a source-list badge's font, size and placement from the header's constants: size()
 * measures the text in font() to choose a width, and rectInRow() places a badge of that size
 * inside a row rectangle.
 */
#include "library/SourceListBadge.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>

namespace movara {

QFont SourceListBadge::font()
{
    QFont f = QGuiApplication::font();
    f.setPointSizeF(kFontPointSize);
    return f;
}

QSize SourceListBadge::size(bool hasBadge, const QString &text, bool selected)
{
    if (hasBadge) {
        // Measured in font(), the same font the badge is drawn with; e.g. text 12 pixels wide
        // gives max(28, 22) = 28.
        const int textWidth = QFontMetrics(font()).horizontalAdvance(text);
        return {std::max(kMinimumWidth, textWidth + kTextPadding), kHeight};
    }
    if (selected)
        return {kMinimumWidth, kHeight};
    return {0, 0};
}

QRect SourceListBadge::rectInRow(const QRect &row, const QSize &badgeSize)
{
    // right() is the last pixel column, so right()+1 is the outer edge; e.g. a row spanning x 0 to
    // 199 with a 40-wide badge gives x = 200 - 5 - 40 = 155.
    const int x = row.right() + 1 - kRightInset - badgeSize.width();
    const int y = row.top() + (row.height() - badgeSize.height()) / 2;
    return {QPoint(x, y), badgeSize};
}

} // namespace movara
