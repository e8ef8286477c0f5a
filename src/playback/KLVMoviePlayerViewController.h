#pragma once
// The controller of one viewer: its movie view, transport strip (step back,
// play/pause, step forwards, playhead slider, timecode), the overlay panels
// (title; volume, looping, rotation, zoom) and the video shown, whose
// per-video playback settings (looping, volume, rotation, flips) it applies
// and stores. Each change is handed to the delegate, the movie area, so the
// other viewer can follow when it shows the same video.
//
// Threads: main thread only. The controller owns its view (view()), which
// its owner places in the window.

#include "KLVMoviePlayerViewControllerDelegate.h"
#include "KLVMovieView.h"
#include "KLVMovieViewDelegate.h"
#include "VideoRef.h"
#include "platform/AppServices.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

class QLabel;
class QSlider;
class QToolButton;

namespace movara {

class KLVOverlayView;
class KLVOverlayViewBottom;
class KLVSlider;
class ViewerMarkerSupport;

class KLVMoviePlayerViewController : public QObject, public KLVMovieViewDelegate
{
    Q_OBJECT
public:
    explicit KLVMoviePlayerViewController(const AppServices &services, QObject *parent = nullptr);
    ~KLVMoviePlayerViewController() override;

    QWidget *view() const { return m_view; }
    KLVMovieView *movieView() const { return m_movieView; }
    void setDelegate(KLVMoviePlayerViewControllerDelegate *d) { m_delegate = d; }

    const VideoRef &videoMO() const { return m_video; }
    void setVideoMO(const VideoRef &video);

    // Commands.
    void stepBack();
    void stepForwards();
    void playPause();
    void movePlayhead(double fraction);
    // The volume slider's value (0..1) becomes the player's and the video's.
    void adjustMovieVolume();
    // -90 degrees, or +90 with Shift held.
    void rotateVideo(bool shiftHeld);
    void rotateVideoByStep(int step);
    void flipMovie();
    void toggleLooping();
    // The zoom slider's index becomes the movie view's.
    void adjustZoomLevel();

    void movePlayheadToProgress(double fraction);
    // Moves once the player is ready; retries every 10 ms until `deadline`,
    // then moves anyway. An invalid deadline moves at once.
    void movePlayheadWhenReady(const QDateTime &deadline, double fraction);

    void displayTimecode();
    bool tempoShownInPrefs() const;
    void updateLoopButtonToCurrentLoopState();
    void clearDrawings();
    void updateVideoDisplayWithCurrentTransformsAndUpdateDrawings(bool relayout);
    void processModifierEvent(Qt::KeyboardModifiers modifiers);
    void setZoomLevelIndex(int index, bool forceThroughNextLoad);
    void setScrollOffset(QPointF offset, bool forceThroughNextLoad);
    void setViewHidden(bool hidden);
    bool isViewHidden() const;
    void hideOverlays() {}
    // Refreshes the marker strip and the tempo read-out (ViewerMarkerSupport).
    void updateVideoMarkers();
    void updateTempoDisplay();
    // The markers of this viewer: strip, commands at the playhead, tempo.
    ViewerMarkerSupport *markerSupport() const { return m_markers; }

    QPoint originInWindow() const;
    QRect topOverlayViewRect() const;
    QRect bottomOverlayViewRect() const;
    MediaTime currentPlayheadPosition() const;

    bool isActivePlayer() const { return m_isActivePlayer; }
    void setIsActivePlayer(bool active);
    bool playingWhenHidden() const { return m_playingWhenHidden; }

    // Refreshes the transport buttons' images for a window in front or behind.
    void refreshButtonImages();

    // Widgets, for the movie area and tests.
    QToolButton *stepBackButton() const { return m_stepBackButton; }
    QToolButton *stepForwardsButton() const { return m_stepForwardsButton; }
    QToolButton *playPauseButton() const { return m_playPauseButton; }
    QToolButton *loopingButton() const { return m_loopButton; }
    QToolButton *rotateButton() const { return m_rotateButton; }
    KLVSlider *playheadSlider() const { return m_playheadSlider; }
    QSlider *volumeSlider() const { return m_volumeSlider; }
    QSlider *zoomSlider() const { return m_zoomSlider; }
    QLabel *timecodeLabel() const { return m_timecodeLabel; }
    QWidget *timecodeContainerView() const { return m_timecodeContainer; }
    QWidget *tempoContainerView() const { return m_tempoContainer; }
    QWidget *movieToolbar() const { return m_toolbar; }
    KLVOverlayView *topOverlayView() const { return m_topOverlay; }
    KLVOverlayViewBottom *bottomOverlayView() const { return m_bottomOverlay; }
    // Name of the image the play button shows now ("movie_play", "movie_pause_background", ...).
    QString playButtonImageName() const { return m_playImageName; }
    QString rotateButtonImageName() const { return m_rotateImageName; }

    // KLVMovieViewDelegate
    void playheadSliderDidChangeValue(const Notification &n) override;
    void movieDidLoadIntoPlayer(const Notification &n) override;
    void movieDidUnloadFromPlayer(const Notification &n) override;
    void movieDidPlayPause(bool isPlaying) override;
    void movieViewDidChangeVideo(const VideoRef &video) override;

signals:
    // The user pressed the mouse somewhere in this viewer.
    void activated();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void buildView();
    void saveSetting(const QString &failureLogLine);
    void updateOverlayVisibility();
    void layoutOverlays();
    void setTransportEnabled(bool enabled);
    Notification notification(const QString &name);
    bool windowInFront() const;

    KLVMoviePlayerViewControllerDelegate *m_delegate = nullptr;
    ViewerMarkerSupport *m_markers = nullptr;
    AppServices m_services;
    QPointer<QWidget> m_view;
    KLVMovieView *m_movieView = nullptr;
    QWidget *m_toolbar = nullptr;
    QToolButton *m_stepBackButton = nullptr;
    QToolButton *m_playPauseButton = nullptr;
    QToolButton *m_stepForwardsButton = nullptr;
    KLVSlider *m_playheadSlider = nullptr;
    QWidget *m_timecodeContainer = nullptr;
    QLabel *m_timecodeLabel = nullptr;
    QWidget *m_tempoContainer = nullptr;
    QLabel *m_tempoLabel = nullptr;
    KLVOverlayView *m_topOverlay = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_detailsLabel = nullptr;
    KLVOverlayViewBottom *m_bottomOverlay = nullptr;
    QSlider *m_volumeSlider = nullptr;
    QToolButton *m_loopButton = nullptr;
    QToolButton *m_rotateButton = nullptr;
    QSlider *m_zoomSlider = nullptr;
    QLabel *m_volumeMin = nullptr;
    QLabel *m_volumeMax = nullptr;
    QLabel *m_zoomMin = nullptr;
    QLabel *m_zoomMax = nullptr;

    VideoRef m_video;
    bool m_playingWhenHidden = false;
    bool m_playingWhenLibraryOverlayWasShown = false;
    bool m_isActivePlayer = false;
    int m_forcedZoomIndex = std::numeric_limits<int>::max();
    QPointF m_forcedScrollOffset;
    QString m_playImageName;
    QString m_rotateImageName;
};

} // namespace movara
