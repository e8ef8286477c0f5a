#include "CaptureArea.h"

#include "playback/KLVMovieView.h"
#include "playback/MovieAreaViewController.h"

namespace movara {

QRect CaptureArea::recordingArea(const QRect &left, const QRect &right, bool leftCollapsed,
                                 bool rightCollapsed, int dividerThickness)
{
    if (leftCollapsed && !rightCollapsed)
        return QRect(right.x() - dividerThickness, right.y(), right.width() + dividerThickness,
                     right.height());
    if (rightCollapsed && !leftCollapsed)
        return QRect(left.x(), left.y(), left.width() + dividerThickness, left.height());
    return QRect(left.x(), left.y(), right.x() - left.x() + right.width(), left.height());
}

QRect CaptureArea::recordingArea(const MovieAreaViewController &area)
{
    QWidget *view = area.view();
    if (!view || !area.leftController() || !area.rightController())
        return {};
    QWidget *window = view->window();
    const QWidget *lv = area.leftController()->movieView();
    const QWidget *rv = area.rightController()->movieView();
    const QRect left(lv->mapTo(window, QPoint(0, 0)), lv->size());
    const QRect right(rv->mapTo(window, QPoint(0, 0)), rv->size());
    const QList<int> sizes = area.movieSplitView()->sizes();
    const bool leftCollapsed = !sizes.isEmpty() && sizes[0] == 0;
    const bool rightCollapsed = sizes.size() > 1 && sizes[1] == 0;
    return recordingArea(left, right, leftCollapsed, rightCollapsed,
                         area.movieSplitView()->handleWidth());
}

} // namespace movara
