#pragma once
// The commands that act on the active viewers (ActivePlayerSet) of the movie
// area: play/pause, frame steps and the marker commands, their menu titles
// and validation, and the thin highlight drawn around each active viewer in the margin of its
// container, outside the picture.
//
// Play/pause and the steps reach the left viewer while no viewer has been
// made active yet; the marker commands reach no viewer until one is.
//
// Owned by the movie area; borrows both controllers. Main thread only.

#include "ActivePlayerSet.h"
#include "platform/UIValidation.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace movara {

class KLVCDVideo;
class MarkerCommands;
class KLVMoviePlayerViewController;
class ViewerMarkerSupport;

class ActiveViewerCommands : public QObject
{
    Q_OBJECT
public:
    // Width of the highlight, in points, kept free around each viewer.
    static constexpr int kHighlightWidth = 2;

    ActiveViewerCommands(KLVMoviePlayerViewController *left, KLVMoviePlayerViewController *right,
                         QObject *parent = nullptr);

    const ActivePlayerSet &activeSet() const { return m_set; }
    // 0 both, 1 left, 2 right; other values change nothing.
    void setActivePlayer(int n);
    QList<KLVMoviePlayerViewController *> activeControllers() const;

    // Active-player commands.
    void playPauseActivePlayer();
    void stepForwardsInActivePlayer();
    void stepBackwardsInActivePlayer();
    void toggleActivePlayer();
    void makeBothPlayersActive();

    // Marker commands, forwarded to each active viewer.
    void addOrRemoveVideoMarker(int n);
    void clearAllVideoMarkers();
    void goToNextVideoMarker();
    void goToPreviousVideoMarker();
    bool eitherVideoPlayerHasMarkerAtCurrentTimeWithPosition(int n) const;
    // The title and enabled state of a marker menu item (tag n).
    UIValidation validateVideoMarkerMenuItem(int n) const;

    // Validation of the commands above that say more than "enabled".
    UIValidation playPauseValidation() const; // "Play" or "Pause" for one active viewer
    UIValidation syncValidation() const;      // "Sync Viewers" / "Unsync Viewers"
    // Whether some active viewer has a marker at all, after or before its playhead.
    bool activeViewersHaveMarkers() const;
    bool activeViewersHaveMarkerAfterPlayhead() const;
    bool activeViewersHaveMarkerBeforePlayhead() const;

    // The marker support of a viewer (created with the controller).
    static ViewerMarkerSupport *markersOf(KLVMoviePlayerViewController *controller);

    // Where play/pause, the steps and zoom go: the active viewers, or the
    // left one while none has been made active.
    QList<KLVMoviePlayerViewController *> playbackTargets() const;

signals:
    // The active set changed (titles and validation may differ).
    void activeSetChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<ViewerMarkerSupport *> activeMarkerViewersOnePerVideo() const;
    KLVMoviePlayerViewController *controllerFor(int side) const;
    bool anyActive(bool (MarkerCommands::*test)() const) const;

    KLVMoviePlayerViewController *m_left;
    KLVMoviePlayerViewController *m_right;
    ActivePlayerSet m_set;
    QList<QPointer<QWidget>> m_containers;
};

} // namespace movara
