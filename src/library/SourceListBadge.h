#pragma once
// The badge of a source-list row: its size, where it sits in a row and the
// colours it is painted with. Sizes are in device-independent pixels.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

namespace movara {

class SourceListBadge
{
public:
    static constexpr int kMinimumWidth = 28;
    static constexpr int kHeight = 14;
    static constexpr int kTextPadding = 10;
    static constexpr int kRightInset = 5;
    static constexpr qreal kCornerRadius = 7.0;
    static constexpr qreal kFontPointSize = 11.0;

    // The application font at 11 points.
    static QFont font();
    static QColor defaultBackgroundColor() { return QColor(111, 123, 150); }
    static QColor defaultTextColor() { return Qt::white; }

    // A row with a badge: its text's width plus padding, at least the minimum.
    // A selected row without a badge reserves the minimum; other rows nothing.
    static QSize size(bool hasBadge, const QString &text, bool selected);
    // Right-aligned kRightInset in from the row's right edge, vertically centred.
    static QRect rectInRow(const QRect &row, const QSize &badgeSize);
};

} // namespace movara
