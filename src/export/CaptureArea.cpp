/*
 * Computes the screen rectangle to record from two pane rectangles, widening a lone visible pane
 * by the divider.
 */
#include "CaptureArea.h"

namespace movara {

QRect CaptureArea::recordingArea(const QRect &left, const QRect &right, bool leftCollapsed,
                                 bool rightCollapsed, int dividerThickness)
{
    if (leftCollapsed && !rightCollapsed)
        return QRect(right.x() - dividerThickness, right.y(), right.width() + dividerThickness,
                     right.height());
    if (rightCollapsed && !leftCollapsed)
        return QRect(left.x(), left.y(), left.width() + dividerThickness, left.height());
    // With both or neither collapsed, the area spans both panes, using the left pane's height.
    return QRect(left.x(), left.y(), right.x() - left.x() + right.width(), left.height());
}

} // namespace movara
