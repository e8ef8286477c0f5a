/*
 * Routes the active-viewer commands to the two controllers through an ActivePlayerSet. Each
 * command asks the set for its members and maps them to controllers, and the marker commands then
 * go on to each controller's ViewerMarkerSupport child. The set changes only through
 * setActivePlayer, which copies the state onto the controllers, repaints the watched containers
 * and emits activeSetChanged. The containers' paint events are filtered to draw the highlight in
 * their layout margin.
 */
#include "ActiveViewerCommands.h"

#include "KLVMoviePlayerViewController.h"
#include "KLVMovieView.h"
#include "ViewerMarkerSupport.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>

namespace movara {

namespace {

// Only viewers whose content is present and is not an image take play and step commands.
bool canPlay(const KLVMoviePlayerViewController *c)
{
    return c->movieView()->hasContent() && !c->movieView()->contentIsImage();
}

} // namespace

ActiveViewerCommands::ActiveViewerCommands(KLVMoviePlayerViewController *left,
                                           KLVMoviePlayerViewController *right, QObject *parent)
    : QObject(parent), m_left(left), m_right(right)
{
    // A controller whose view has no parent widget gets no margin, no filter and no highlight.
    for (KLVMoviePlayerViewController *c : {m_left, m_right}) {
        QWidget *container = c->view() ? c->view()->parentWidget() : nullptr;
        if (!container)
            continue;
        // The highlight is painted in this margin, never over the viewer.
        if (QLayout *l = container->layout())
            l->setContentsMargins(kHighlightWidth, kHighlightWidth, kHighlightWidth,
                                  kHighlightWidth);
        container->installEventFilter(this);
        // Held as QPointer so that setActivePlayer skips a container that has been destroyed.
        m_containers.append(container);
    }
}

ViewerMarkerSupport *ActiveViewerCommands::markersOf(KLVMoviePlayerViewController *controller)
{
    // Finds only a direct child, of any name; a null controller gives null.
    return controller
               ? controller->findChild<ViewerMarkerSupport *>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
}

KLVMoviePlayerViewController *ActiveViewerCommands::controllerFor(int side) const
{
    // Any side other than kLeft maps to the right controller; members() only yields kLeft and
    // kRight.
    return side == ActivePlayerSet::kLeft ? m_left : m_right;
}

QList<KLVMoviePlayerViewController *> ActiveViewerCommands::activeControllers() const
{
    QList<KLVMoviePlayerViewController *> result;
    for (int side : m_set.members())
        result.append(controllerFor(side));
    return result;
}

QList<KLVMoviePlayerViewController *> ActiveViewerCommands::playbackTargets() const
{
    // Before any assignment the set is empty, so this falls back to the left viewer alone.
    return m_set.isAssigned() ? activeControllers() : QList<KLVMoviePlayerViewController *>{m_left};
}

void ActiveViewerCommands::setActivePlayer(int n)
{
    // The steps below run on every call, including for an n the set ignores: the flags are pushed
    // again and the signal still fires.
    m_set.setActivePlayer(n);
    m_left->setIsActivePlayer(m_set.contains(ActivePlayerSet::kLeft));
    m_right->setIsActivePlayer(m_set.contains(ActivePlayerSet::kRight));
    // Repainting makes eventFilter draw or drop each container's highlight.
    for (const QPointer<QWidget> &c : m_containers)
        if (c)
            c->update();
    emit activeSetChanged();
}

void ActiveViewerCommands::playPauseActivePlayer()
{
    QList<KLVMoviePlayerViewController *> targets;
    for (KLVMoviePlayerViewController *c : playbackTargets())
        if (canPlay(c))
            targets.append(c);
    // Together: if any of them plays, all stop; otherwise all start.
    bool anyPlaying = false;
    // Example: left playing and right paused gives anyPlaying true, so only the left one matches
    // and is toggled, and both end paused. With neither playing, both match and both start.
    for (KLVMoviePlayerViewController *c : targets)
        anyPlaying = anyPlaying || c->movieView()->movieIsPlaying();
    for (KLVMoviePlayerViewController *c : targets)
        if (c->movieView()->movieIsPlaying() == anyPlaying)
            c->playPause();
}

void ActiveViewerCommands::stepForwardsInActivePlayer()
{
    for (KLVMoviePlayerViewController *c : playbackTargets())
        if (canPlay(c))
            c->stepForwards();
}

void ActiveViewerCommands::stepBackwardsInActivePlayer()
{
    for (KLVMoviePlayerViewController *c : playbackTargets())
        if (canPlay(c))
            c->stepBack();
}

void ActiveViewerCommands::toggleActivePlayer()
{
    // Works on a copy to learn the target side, then applies it through setActivePlayer so that
    // the flags, the repaint and the signal follow; m_set records preLockPlayer there.
    ActivePlayerSet next = m_set;
    next.toggleActivePlayer();
    setActivePlayer(next.activePlayer());
}

void ActiveViewerCommands::makeBothPlayersActive()
{
    ActivePlayerSet next = m_set;
    next.makeBothPlayersActive();
    setActivePlayer(next.activePlayer());
}

QList<ViewerMarkerSupport *> ActiveViewerCommands::activeMarkerViewersOnePerVideo() const
{
    // Two active viewers showing one video would otherwise toggle its marker
    // twice (set, then clear again) or clear it twice; the first viewer of
    // the set (the left one) speaks for the video.
    QList<ViewerMarkerSupport *> result;
    QList<const KLVCDVideo *> seen;
    for (KLVMoviePlayerViewController *c : activeControllers()) {
        ViewerMarkerSupport *m = markersOf(c);
        if (!m)
            continue;
        const KLVCDVideo *video = m->markerVideo();
        // A viewer with no video is never skipped, because a null entry in seen is not tested.
        if (video && seen.contains(video))
            continue;
        seen.append(video);
        result.append(m);
    }
    return result;
}

void ActiveViewerCommands::addOrRemoveVideoMarker(int n)
{
    for (ViewerMarkerSupport *m : activeMarkerViewersOnePerVideo())
        m->commands().addOrRemoveVideoMarkerAtCurrentTimeWithPosition(n);
}

void ActiveViewerCommands::clearAllVideoMarkers()
{
    for (ViewerMarkerSupport *m : activeMarkerViewersOnePerVideo())
        m->commands().clearAllVideoMarkers();
}

void ActiveViewerCommands::goToNextVideoMarker()
{
    // Navigation is not deduplicated: every active viewer with marker support moves.
    for (KLVMoviePlayerViewController *c : activeControllers())
        if (ViewerMarkerSupport *m = markersOf(c))
            m->commands().goToNextVideoMarker();
}

void ActiveViewerCommands::goToPreviousVideoMarker()
{
    for (KLVMoviePlayerViewController *c : activeControllers())
        if (ViewerMarkerSupport *m = markersOf(c))
            m->commands().goToPreviousVideoMarker();
}

bool ActiveViewerCommands::eitherVideoPlayerHasMarkerAtCurrentTimeWithPosition(int n) const
{
    // False when no viewer is active or when none of them has marker support.
    for (KLVMoviePlayerViewController *c : activeControllers())
        if (ViewerMarkerSupport *m = markersOf(c))
            if (m->commands().hasMarkerAtCurrentTimeWithPosition(n))
                return true;
    return false;
}

UIValidation ActiveViewerCommands::validateVideoMarkerMenuItem(int n) const
{
    // Always enabled; only the title depends on the active viewers.
    return UIValidation{
        true,
        {},
        MarkerCommands::menuTitle(n, eitherVideoPlayerHasMarkerAtCurrentTimeWithPosition(n))};
}

// test is a MarkerCommands query; the result is true as soon as one active viewer answers yes.
bool ActiveViewerCommands::anyActive(bool (MarkerCommands::*test)() const) const
{
    for (KLVMoviePlayerViewController *c : activeControllers())
        if (ViewerMarkerSupport *m = markersOf(c))
            if ((m->commands().*test)())
                return true;
    return false;
}

bool ActiveViewerCommands::activeViewersHaveMarkers() const
{
    return anyActive(&MarkerCommands::hasVideoMarkers);
}

bool ActiveViewerCommands::activeViewersHaveMarkerAfterPlayhead() const
{
    return anyActive(&MarkerCommands::hasVideoMarkerAfterCurrentPosition);
}

bool ActiveViewerCommands::activeViewersHaveMarkerBeforePlayhead() const
{
    return anyActive(&MarkerCommands::hasVideoMarkerBeforeCurrentPosition);
}

UIValidation ActiveViewerCommands::syncValidation() const
{
    return UIValidation{true, {}, m_set.syncTitle()};
}

UIValidation ActiveViewerCommands::playPauseValidation() const
{
    UIValidation v{true, {}, {}};
    const QList<KLVMoviePlayerViewController *> active = activeControllers();
    // The title is set only for exactly one active viewer. With both, or with none before
    // assignment, it stays unset, even though play/pause then reaches the left viewer.
    if (active.size() == 1)
        v.title = m_set.playTitle(active.front()->movieView()->movieIsPlaying());
    return v;
}

bool ActiveViewerCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        auto *container = static_cast<QWidget *>(watched);
        // A container is highlighted when it holds the view of a side that the set contains.
        const bool active = (m_left->view() && m_left->view()->parentWidget() == container &&
                             m_set.contains(ActivePlayerSet::kLeft)) ||
                            (m_right->view() && m_right->view()->parentWidget() == container &&
                             m_set.contains(ActivePlayerSet::kRight));
        if (active) {
            QPainter p(container);
            QColor c = container->palette().color(QPalette::Highlight);
            p.setPen(QPen(c, kHighlightWidth));
            p.setBrush(Qt::NoBrush);
            // The rectangle is inset by half the pen width so the stroke lies inside the
            // container: with width 2, it shrinks by 1 and the stroke covers 0 to 2, which is the
            // layout margin.
            const qreal half = kHighlightWidth / 2.0;
            p.drawRect(QRectF(container->rect()).adjusted(half, half, -half, -half));
        }
    }
    // The base returns false, so the container still receives its own paint event.
    return QObject::eventFilter(watched, event);
}

} // namespace movara
