#pragma once
// The right-hand side of the main window: two viewers side by side in a split
// view (left "B", right "A"). It loads the library's choices and files named
// on the command line, reports unplayable files, keeps both viewers
// consistent when they show the same video, copies and swaps viewers,
// switches black and white, timecodes and tempo for both, validates the menu
// commands and publishes the screen rectangle of the video area.
//
// Active viewers: a press in a viewer makes it the active one; "Sync
// Viewers" makes both active. Play/pause, the steps and the marker commands
// act on the active viewers (ActiveViewerCommands); their keys are the
// command table's viewer keys, bound on this area's view. Before any viewer
// is active, play/pause and the steps reach the left viewer and the marker
// commands none.
//
// The area responds to its commands through the dispatcher it is given.
//
// Threads: main thread only.

#include "KLVMoviePlayerViewController.h"
#include "KLVMoviePlayerViewControllerDelegate.h"
#include "VideoRef.h"
#include "platform/AppServices.h"
#include "platform/UIValidation.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSplitter>
#include <QStringList>
#include <functional>

namespace movara {

class ActiveViewerCommands;
class DrawingToolbox;
class DrawingToolSelection;
class KLVDrawnItemStack;

// The divider between the two viewers: a two-colour gradient with a grip and
// the program's name written along it.
class KLVSplitView : public QSplitter
{
    Q_OBJECT
public:
    explicit KLVSplitView(QWidget *parent = nullptr);
    static constexpr int kDividerThickness = 12;
    // Places the divider (the first pane's width) after the constraints.
    void setDividerPosition(int position);
    int dividerPosition() const;

protected:
    QSplitterHandle *createHandle() override;
};

class MovieAreaViewController : public QObject, public KLVMoviePlayerViewControllerDelegate
{
    Q_OBJECT
public:
    explicit MovieAreaViewController(const AppServices &services, QObject *parent = nullptr);
    ~MovieAreaViewController() override;

    QWidget *view() const { return m_view; }
    KLVSplitView *movieSplitView() const { return m_split; }
    KLVMoviePlayerViewController *leftController() const { return m_left; }
    KLVMoviePlayerViewController *rightController() const { return m_right; }
    void setDrawnItemStack(KLVDrawnItemStack *stack);
    // Removes the drawing of that name from the viewers on show; answers
    // whether one had it.
    bool removeShapeNamedFromShownViewers(const QString &name);
    // Removes every drawing from the viewers on show; answers their names.
    QStringList removeAllShapesFromShownViewers();

    // Loading: 0 loaded, 1 not playable (the viewer keeps what it showed).
    int loadIntoLeftPlayerMovie(const VideoRef &video, const QUrl &url, double seekProgress,
                                bool clearStack);
    int loadIntoRightPlayerMovie(const VideoRef &video, const QUrl &url, double seekProgress,
                                 bool clearStack);
    // Files from outside the library (the command line, the file manager):
    // the first into the left viewer, the second into the right one, each as
    // a detached video; an empty entry leaves its viewer alone. Unplayable
    // files get the alert. Answers how many loaded; the same list given
    // again is ignored.
    int openFilesFromCommandLine(const QStringList &paths);
    void presentAlertForUnplayableVideo(const QString &title);

    // Commands (menu and toolbar actions).
    void cloneAtoB();
    void cloneBtoA();
    void swapVideoPanes();
    void toggleBlackAndWhiteMode();
    void flipLeftVideo();
    void flipRightVideo();
    void showTimecodes();
    void showTempo();
    void flagsChanged(Qt::KeyboardModifiers modifiers);
    // Zoom of the active viewers (the left one while none is active), one
    // level in or out, or to a level: 0 fits the picture, 1 fills the height.
    void zoomActiveViewers(int steps);
    void setActiveViewersZoomLevel(int index);
    // Asks for a media file and loads it, detached, into the active viewer
    // (the left one when none or both are active), or into the other one
    // (the right one when none or both are active).
    void openVideo();
    void openVideoInOtherViewer();
    void stepBackwardsInActivePlayer();
    void stepForwardsInActivePlayer();
    void playPauseActivePlayer();
    void toggleActivePlayer();
    void makeBothPlayersActive();
    // Marker commands for every viewer of the active set (none until a
    // viewer has been made active).
    void addOrRemoveVideoMarker(int n);
    void clearAllVideoMarkers();
    void goToNextVideoMarker();
    void goToPreviousVideoMarker();
    bool eitherVideoPlayerHasMarkerAtCurrentTimeWithPosition(int n) const;
    UIValidation validateVideoMarkerMenuItem(int n) const;
    void updateMarkerDisplay();
    ActiveViewerCommands *activeViewerCommands() const { return m_activeCommands; }

    // 0 both, 1 left, 2 right; other values change nothing.
    void setActivePlayer(int n);
    int activePlayer() const;
    int preLockPlayer() const;
    bool blackAndWhiteModeIsEnabled() const;
    // The viewer that receives keyboard commands: the one pressed last.
    KLVMoviePlayerViewController *keyboardViewer() const;
    // Whether the window's focus is in the library tree (viewer switching is
    // then disabled); the main window answers it.
    void setFirstResponderIsOutlineView(std::function<bool()> test)
    {
        m_outlineHasFocus = std::move(test);
    }

    // The two viewers' area in screen coordinates with a top-left origin.
    QRect rectToCaptureInScreen() const;
    QRect rectOfRecordingArea() const;
    void splitViewLayoutDidChange();

    // Toolbox (drawing tools) enabled once a movie has loaded.
    bool toolboxEnabled() const { return m_toolboxEnabled; }
    void enableToolboxItems(bool enabled);
    DrawingToolbox *toolbox() const { return m_toolbox; }
    DrawingToolSelection *drawingToolSelection() const { return m_toolSelection; }

    // KLVMoviePlayerViewControllerDelegate
    void moviePlayerViewControllerDidChangeVolumeSettings(const Notification &n) override;
    void moviePlayerViewControllerDidChangeLoopingSettings(const Notification &n) override;
    void moviePlayerViewControllerDidChangeTransformSettings(const Notification &n) override;
    void moviePlayerViewControllerDidClearDrawings(const Notification &n) override;
    void moviePlayerViewControllerDidLoadVideo(const Notification &n) override;

signals:
    // The flip menu item of a side should show this state (false without a video).
    void flipMenuStateChanged(bool leftSide, bool flipped);
    // The state behind some menu items changed; re-validate.
    void validationStateChanged();

private:
    int loadInto(KLVMoviePlayerViewController *c, const VideoRef &video, const QUrl &url,
                 double seekProgress, bool clearStack);
    void loadLibraryChoice(KLVMoviePlayerViewController *c, const Notification &n);
    void clone(KLVMoviePlayerViewController *from, KLVMoviePlayerViewController *to);
    // The other controller when both show the same video, else null.
    KLVMoviePlayerViewController *sameVideoPeer(const Notification &n) const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void registerCommands();
    // Whether the active viewers show a still image (stepping and playing are off).
    bool activeContentIsImage() const;
    // Whether the focused widget uses plain keys itself (a text field, the
    // library tree): the viewers' Space, Left and Right then stand aside.
    bool focusKeepsPlainKeys() const;
    void openVideoInto(KLVMoviePlayerViewController *c);

    AppServices m_services;
    QPointer<QWidget> m_view;
    KLVSplitView *m_split = nullptr;
    QWidget *m_leftContainer = nullptr;
    QWidget *m_rightContainer = nullptr;
    KLVMoviePlayerViewController *m_left = nullptr;
    KLVMoviePlayerViewController *m_right = nullptr;
    ActiveViewerCommands *m_activeCommands = nullptr;
    KLVMoviePlayerViewController *m_lastPressed = nullptr;
    DrawingToolbox *m_toolbox = nullptr;
    DrawingToolSelection *m_toolSelection = nullptr;
    KLVDrawnItemStack *m_stack = nullptr;
    bool m_toolboxEnabled = false;
    double m_bodyDividerPosition = 0;
    std::function<bool()> m_outlineHasFocus;
    QStringList m_lastCommandLine;
};

} // namespace movara
