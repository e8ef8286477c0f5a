/*
 * Adapts the movie area's two viewers to the ViewerCapture interface used by export: whether
 * either viewer shows a movie, the rectangle to record in window coordinates, and each viewer's
 * player, movie location and layer transform. Every call reads the area's current widgets, so
 * nothing is cached between calls.
 */
#include "MovieAreaCapture.h"

#include "export/CaptureArea.h"
#include "playback/KLVMovieView.h"
#include "playback/MovieAreaViewController.h"

namespace movara {

namespace {

ViewerCapture::Viewer viewerOf(const KLVMoviePlayerViewController *c)
{
    ViewerCapture::Viewer v;
    // A missing controller or an empty viewer leaves v as default-constructed. loaded is set true
    // only here, so callers must check it before using player or location.
    if (c && c->movieView()->hasContent()) {
        v.loaded = true;
        v.player = c->movieView()->player();
        v.location = c->movieView()->movieURL();
        v.transform = c->movieView()->playerLayerTransform();
    }
    return v;
}

} // namespace

bool MovieAreaCapture::hasContent() const
{
    return m_area.leftController()->movieView()->hasContent() ||
           m_area.rightController()->movieView()->hasContent();
}

QWidget *MovieAreaCapture::window() const
{
    return m_area.view() ? m_area.view()->window() : nullptr;
}

QRect MovieAreaCapture::captureRect() const
{
    QWidget *win = window();
    // Without a window there is nothing to map the viewers into, so an empty rect is answered.
    if (!win)
        return {};
    const QWidget *lv = m_area.leftController()->movieView();
    const QWidget *rv = m_area.rightController()->movieView();
    const QRect left(lv->mapTo(win, QPoint(0, 0)), lv->size());
    const QRect right(rv->mapTo(win, QPoint(0, 0)), rv->size());
    // A splitter size of 0 marks that side as collapsed. With sizes {0, 800}, only the left viewer
    // is flagged. CaptureArea::recordingArea also gets the splitter's handle width.
    const QList<int> sizes = m_area.movieSplitView()->sizes();
    const bool leftCollapsed = !sizes.isEmpty() && sizes[0] == 0;
    const bool rightCollapsed = sizes.size() > 1 && sizes[1] == 0;
    return CaptureArea::recordingArea(left, right, leftCollapsed, rightCollapsed,
                                      m_area.movieSplitView()->handleWidth());
}

ViewerCapture::Viewer MovieAreaCapture::leftViewer() const
{
    return viewerOf(m_area.leftController());
}

ViewerCapture::Viewer MovieAreaCapture::rightViewer() const
{
    return viewerOf(m_area.rightController());
}

} // namespace movara
