#pragma once
// The rectangle of the two-viewer area that a screenshot shows, in the
// coordinates of the window that holds the viewers (Qt's y-down space).
// Both viewers with the divider between them, or, when one pane of the split
// view is collapsed, the shown viewer widened by one divider thickness toward
// the collapsed side.
//
// A pure rule; the window's movie area applies it to its widgets.

#include <QRect>

namespace movara {

class CaptureArea
{
public:
    // `left` and `right` are the two movie views' rectangles in window
    // coordinates. With both panes shown the area runs from the left view's
    // origin to the right view's far edge, with the left view's y and height.
    static QRect recordingArea(const QRect &left, const QRect &right, bool leftCollapsed,
                               bool rightCollapsed, int dividerThickness);
};

} // namespace movara
