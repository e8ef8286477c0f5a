#pragma once
// The commands that act on the active viewers (ActivePlayerSet) of the movie
// area: play/pause, frame steps and the marker commands, their menu titles
// and validation, the keyboard bindings of PlaybackShortcuts, and the thin
// highlight drawn around each active viewer in the margin of its container,
// outside the picture.
//
// Play/pause and the steps reach the left viewer while no viewer has been
// made active yet; the marker commands reach no viewer until one is.
//
// Owned by the movie area; borrows both controllers. Main thread only.

#include "ActivePlayerSet.h"
#include "UIValidation.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QShortcut;

namespace movara {

class KLVCDVideo;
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

    // Whether an action name (with ":n" for a marker number) is one of the
    // commands above, and its validation; nullopt for other actions.
    static bool handlesAction(const QString &action);
    std::optional<UIValidation> validateAction(const QString &action) const;
    // Runs a command by name; false for an unknown name.
    bool perform(const QString &action);

    // Binds the keys of PlaybackShortcuts on `window`; each key runs its
    // command when `isEnabled(action)` answers true.
    void bindShortcuts(QWidget *window, std::function<bool(const QString &)> isEnabled);
    void setShortcutsEnabled(bool enabled);

    // The marker support of a viewer (created with the controller).
    static ViewerMarkerSupport *markersOf(KLVMoviePlayerViewController *controller);

signals:
    // The active set changed (titles and validation may differ).
    void activeSetChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<KLVMoviePlayerViewController *> playbackTargets() const;
    QList<ViewerMarkerSupport *> activeMarkerViewersOnePerVideo() const;
    KLVMoviePlayerViewController *controllerFor(int side) const;

    KLVMoviePlayerViewController *m_left;
    KLVMoviePlayerViewController *m_right;
    ActivePlayerSet m_set;
    QList<QPointer<QWidget>> m_containers;
    QList<QShortcut *> m_shortcuts;
};

} // namespace movara
