/*
 * A viewer's controller: it builds one widget column with the movie view on top, two panels
 * floating over the picture, and a transport strip below, then wires every button and slider to a
 * command. The movie view reports back through delegate callbacks on load, unload, play/pause and
 * video change. Commands that change a per-video setting (volume, looping, rotation, flips) write
 * it to the current video, try to save the video's store context, and then hand the delegate a
 * named notification that carries this controller. Observers on the shared notification centre
 * re-pick button images and pause or resume play around the library overlay. The destructor
 * removes those observers before deleting the view.
 */
#include "KLVMoviePlayerViewController.h"

#include "KLVOverlayView.h"
#include "KLVSlider.h"
#include "PlaybackNotifications.h"
#include "PlaybackTransformRules.h"
#include "ViewerIcons.h"
#include "ViewerMarkerSupport.h"
#include "media/MediaFileTypes.h"
#include "platform/DefaultsKeys.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "store/ManagedObjectContext.h"
#include "store/StoreError.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace movara {

namespace nn = notifications;

namespace {
// Fixed pixel height of the transport strip; the movie view above it takes every remaining pixel.
constexpr int kToolbarHeight = 34;
constexpr int kTopOverlayHeight = 44;
// layoutOverlays pins the bottom panel flush to the movie view's lower edge: in a 400-pixel-high
// view it sits at y 364.
constexpr int kBottomOverlayHeight = 36;

// Shared setup for the flat transport and overlay buttons; NoFocus means a click never moves
// keyboard focus onto the button.
QToolButton *makeTransportButton(QWidget *parent, const QString &objectName, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setIconSize(QSize(22, 22));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A fixed 20 × 20 label showing a named icon in the parent's palette, used as the end caps beside
// the volume and zoom sliders.
QLabel *makeImageLabel(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setPixmap(ViewerIcons::icon(name, parent->palette(), true).pixmap(QSize(20, 20)));
    l->resize(20, 20);
    return l;
}
} // namespace

KLVMoviePlayerViewController::KLVMoviePlayerViewController(const AppServices &services,
                                                           QObject *parent)
    : QObject(parent), m_services(services)
{
    // Runs first because every later step uses widgets that buildView creates.
    buildView();

    // After loading: tempo text empty; overlays, tempo and timecode hidden;
    // transport disabled.
    m_tempoLabel->clear();
    m_topOverlay->hide();
    m_bottomOverlay->hide();
    m_tempoContainer->hide();
    m_timecodeContainer->hide();
    // Transport stays disabled until movieDidLoadIntoPlayer enables it for non-image content.
    setTransportEnabled(false);
    m_markers = new ViewerMarkerSupport(this, m_services.alerts);

    NotificationCenter &centre = m_services.center;
    // setIsActivePlayer and movieDidPlayPause post this; each post re-picks the transport icons.
    centre.addObserver(this, nn::kCustomViewsNeedRedrawing,
                       [this](const Notification &) { refreshButtonImages(); });
    // The library overlay's play and pause notices are handled on the next event-loop turn,
    // through a zero-delay timer, not inside the posting call.
    centre.addObserver(this, nn::kPlayVideoInPlayer, [this](const Notification &) {
        QTimer::singleShot(0, this, [this] {
            // Play resumes only if this viewer was playing when the matching pause arrived, so a
            // movie the user had paused stays paused.
            if (m_playingWhenLibraryOverlayWasShown && !m_movieView->movieIsPlaying())
                m_movieView->playPauseMovie();
        });
    });
    centre.addObserver(this, nn::kPauseVideoInPlayer, [this](const Notification &) {
        QTimer::singleShot(0, this, [this] {
            // Records the playing state before pausing, because the later play notice reads this
            // flag.
            m_playingWhenLibraryOverlayWasShown = m_movieView->movieIsPlaying();
            if (m_playingWhenLibraryOverlayWasShown)
                m_movieView->playPauseMovie();
        });
    });
    // The first images are picked only once the widgets and the observers exist.
    refreshButtonImages();
}

KLVMoviePlayerViewController::~KLVMoviePlayerViewController()
{
    // Observers go first, so no lambda that captured this can run during the rest of teardown.
    m_services.center.removeObserver(this);
    // The view may already be gone with its container.
    if (m_view) {
        // The delegate link is cleared first, so the movie view, deleted together with m_view,
        // holds no pointer back to this controller while it is torn down.
        m_movieView->setDelegate(nullptr);
        delete m_view;
    }
}

void KLVMoviePlayerViewController::buildView()
{
    // The view has no parent here; the destructor deletes it unless something else destroyed it
    // first.
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("KLVMoviePlayerView"));
    auto *column = new QVBoxLayout(m_view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_movieView = new KLVMovieView(m_services, m_view);
    m_movieView->setDelegate(this);
    // The filter lets movie view resizes reach eventFilter, which re-lays the overlays.
    m_movieView->installEventFilter(this);
    column->addWidget(m_movieView, 1);
    // Pointer entry, pointer exit and tool changes all feed the single show rule in
    // updateOverlayVisibility.
    connect(m_movieView, &KLVMovieView::pointerInsideChanged, this,
            &KLVMoviePlayerViewController::updateOverlayVisibility);
    connect(m_movieView, &KLVMovieView::activeToolChanged, this,
            &KLVMoviePlayerViewController::updateOverlayVisibility);
    connect(m_movieView, &KLVMovieView::activated, this, &KLVMoviePlayerViewController::activated);
    // Steps are added to the current index and go through setZoomLevelIndex, which also moves the
    // zoom slider without echoing back; false leaves m_forcedZoomIndex untouched.
    connect(m_movieView, &KLVMovieView::zoomStepsRequested, this,
            [this](int steps) { setZoomLevelIndex(m_movieView->zoomLevelIndex() + steps, false); });

    // Transport strip.
    m_toolbar = new QWidget(m_view);
    m_toolbar->setObjectName(QStringLiteral("movieToolbar"));
    m_toolbar->setFixedHeight(kToolbarHeight);
    m_toolbar->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(6, 2, 8, 2);
    row->setSpacing(2);
    m_stepBackButton =
        makeTransportButton(m_toolbar, QStringLiteral("stepBackButton"), tr("Step Back"));
    m_playPauseButton =
        makeTransportButton(m_toolbar, QStringLiteral("playPauseButton"), tr("Play/Pause"));
    m_stepForwardsButton =
        makeTransportButton(m_toolbar, QStringLiteral("stepForwardsButton"), tr("Step Forward"));
    row->addWidget(m_stepBackButton);
    row->addWidget(m_playPauseButton);
    row->addWidget(m_stepForwardsButton);
    row->addSpacing(6);
    m_playheadSlider = new KLVSlider(m_toolbar);
    m_playheadSlider->setObjectName(QStringLiteral("playheadSlider"));
    // Stretch factor 1 gives the playhead slider all the row width the buttons and labels leave.
    row->addWidget(m_playheadSlider, 1);

    m_timecodeContainer = new QWidget(m_toolbar);
    auto *tcLayout = new QHBoxLayout(m_timecodeContainer);
    tcLayout->setContentsMargins(8, 0, 0, 0);
    m_timecodeLabel = new QLabel(QStringLiteral("00:00.00"), m_timecodeContainer);
    m_timecodeLabel->setObjectName(QStringLiteral("timecodeLabel"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setWeight(QFont::Normal);
    m_timecodeLabel->setFont(mono);
    // The minimum width is measured on the widest expected text plus 4 pixels, so longer times do
    // not shift the row. In the fixed-width font every digit has the same advance.
    m_timecodeLabel->setMinimumWidth(
        m_timecodeLabel->fontMetrics().horizontalAdvance(QStringLiteral("000:00.000")) + 4);
    m_timecodeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tcLayout->addWidget(m_timecodeLabel);
    row->addWidget(m_timecodeContainer);

    m_tempoContainer = new QWidget(m_toolbar);
    auto *tempoLayout = new QHBoxLayout(m_tempoContainer);
    tempoLayout->setContentsMargins(8, 0, 0, 0);
    m_tempoLabel = new QLabel(m_tempoContainer);
    tempoLayout->addWidget(m_tempoLabel);
    row->addWidget(m_tempoContainer);
    column->addWidget(m_toolbar);

    connect(m_stepBackButton, &QToolButton::clicked, this, &KLVMoviePlayerViewController::stepBack);
    connect(m_stepForwardsButton, &QToolButton::clicked, this,
            &KLVMoviePlayerViewController::stepForwards);
    connect(m_playPauseButton, &QToolButton::clicked, this,
            &KLVMoviePlayerViewController::playPause);
    // The slider reports a fraction; movePlayhead pauses the movie and seeks to it.
    connect(m_playheadSlider, &KLVSlider::doubleValueMoved, this,
            &KLVMoviePlayerViewController::movePlayhead);

    // Overlay panels, children of the movie view so they float over the picture.
    m_topOverlay = new KLVOverlayView(m_movieView);
    m_topOverlay->setObjectName(QStringLiteral("topOverlayView"));
    auto *topLayout = new QVBoxLayout(m_topOverlay);
    topLayout->setContentsMargins(12, 4, 12, 4);
    topLayout->setSpacing(0);
    m_titleLabel = new QLabel(m_topOverlay);
    m_detailsLabel = new QLabel(m_topOverlay);
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    // Both overlay labels are given white window text.
    for (QLabel *l : {m_titleLabel, m_detailsLabel}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        topLayout->addWidget(l);
    }

    m_bottomOverlay = new KLVOverlayViewBottom(m_movieView);
    m_bottomOverlay->setObjectName(QStringLiteral("bottomOverlayView"));
    m_volumeMin = makeImageLabel(m_bottomOverlay, QStringLiteral("overlay_volume_min"));
    m_volumeSlider = new QSlider(Qt::Horizontal, m_bottomOverlay);
    m_volumeSlider->setObjectName(QStringLiteral("overlayVolumeSlider"));
    // 0..100 slider steps; adjustMovieVolume divides by 100, so 75 becomes 0.75.
    m_volumeSlider->setRange(0, 100);
    m_volumeSlider->resize(100, 20);
    m_volumeMax = makeImageLabel(m_bottomOverlay, QStringLiteral("overlay_volume_max"));
    m_loopButton = makeTransportButton(m_bottomOverlay,
                                       QStringLiteral("overlayToggleLoopingButton"), tr("Loop"));
    // No layout is installed on the bottom panel, so these widgets are sized by hand and passed to
    // setControls.
    m_loopButton->resize(26, 26);
    m_rotateButton = makeTransportButton(m_bottomOverlay, QStringLiteral("overlayRotateButton"),
                                         tr("Rotate (Shift: the other way)"));
    m_rotateButton->resize(26, 26);
    m_zoomMin = makeImageLabel(m_bottomOverlay, QStringLiteral("overlay_zoom_min"));
    m_zoomSlider = new QSlider(Qt::Horizontal, m_bottomOverlay);
    m_zoomSlider->setObjectName(QStringLiteral("overlayZoomSlider"));
    // One slider step for each entry in ViewerLayout::kZoomLevels: with 8 levels the range is
    // 0..7. A page step of 1 makes a click on the groove move one level.
    m_zoomSlider->setRange(0, int(ViewerLayout::kZoomLevels.size()) - 1);
    m_zoomSlider->setPageStep(1);
    m_zoomSlider->setTickPosition(QSlider::NoTicks);
    m_zoomSlider->setValue(ViewerLayout::kDefaultZoomIndex);
    m_zoomSlider->resize(100, 20);
    m_zoomMax = makeImageLabel(m_bottomOverlay, QStringLiteral("overlay_zoom_max"));
    m_bottomOverlay->setControls({m_volumeMin, m_volumeSlider, m_volumeMax, m_loopButton,
                                  m_rotateButton, m_zoomMin, m_zoomSlider, m_zoomMax});
    connect(m_volumeSlider, &QSlider::valueChanged, this,
            &KLVMoviePlayerViewController::adjustMovieVolume);
    connect(m_loopButton, &QToolButton::clicked, this,
            &KLVMoviePlayerViewController::toggleLooping);
    // Shift is read when the click arrives, through queryKeyboardModifiers, which asks for the
    // current keyboard state.
    connect(m_rotateButton, &QToolButton::clicked, this,
            [this] { rotateVideo(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); });
    connect(m_zoomSlider, &QSlider::valueChanged, this,
            &KLVMoviePlayerViewController::adjustZoomLevel);
    // Starts with the clockwise image; processModifierEvent swaps it while Shift is held.
    m_rotateImageName = QStringLiteral("overlay_rotate_cw");
    m_rotateButton->setIcon(ViewerIcons::icon(m_rotateImageName, m_view->palette(), true));
    // No video is set yet, so the loop button shows its off image, unchecked.
    updateLoopButtonToCurrentLoopState();
    // Gives the overlays a first geometry before any resize event arrives.
    layoutOverlays();
}

Notification KLVMoviePlayerViewController::notification(const QString &name)
{
    // The object is this controller, wrapped as a QObject pointer, so a delegate serving two
    // viewers can tell the sender apart. The third field is left empty.
    return Notification{name, QVariant::fromValue<QObject *>(this), {}};
}

bool KLVMoviePlayerViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the movie view matter. Every event is still passed to the base filter, so
    // none is swallowed here.
    if (watched == m_movieView && event->type() == QEvent::Resize)
        layoutOverlays();
    return QObject::eventFilter(watched, event);
}

void KLVMoviePlayerViewController::layoutOverlays()
{
    const int w = m_movieView->width();
    // Both panels span the movie view's full width.
    m_topOverlay->setGeometry(0, 0, w, kTopOverlayHeight);
    m_bottomOverlay->setGeometry(0, m_movieView->height() - kBottomOverlayHeight, w,
                                 kBottomOverlayHeight);
}

void KLVMoviePlayerViewController::updateOverlayVisibility()
{
    // Overlays show only while the pointer is over the movie view, no drawing tool is active (tool
    // 0) and something is loaded. If any test fails, both panels hide.
    const bool show =
        m_movieView->pointerInside() && m_movieView->activeTool() == 0 && m_movieView->hasContent();
    m_topOverlay->setVisible(show);
    m_bottomOverlay->setVisible(show);
    if (show) {
        // Raised so the panels stay above the movie view's other children.
        m_topOverlay->raise();
        m_bottomOverlay->raise();
    }
}

// Only the transport strip is switched; loop, rotate, volume and zoom controls stay enabled.
void KLVMoviePlayerViewController::setTransportEnabled(bool enabled)
{
    m_stepBackButton->setEnabled(enabled);
    m_stepForwardsButton->setEnabled(enabled);
    m_playPauseButton->setEnabled(enabled);
    m_playheadSlider->setEnabled(enabled);
}

void KLVMoviePlayerViewController::setVideoMO(const VideoRef &video)
{
    m_video = video;
    m_movieView->setVideoMO(video);
    KLVCDVideo *v = video.get();
    // A null video clears the title.
    m_titleLabel->setText(v ? v->title() : QString());
    if (v) {
        // The blocker stops valueChanged, so showing a video's stored volume does not run
        // adjustMovieVolume, which would save it again and notify the delegate. lround turns 0.333
        // into 33.
        const QSignalBlocker block(m_volumeSlider);
        m_volumeSlider->setValue(int(std::lround(v->playbackVolume() * 100)));
    }
    updateLoopButtonToCurrentLoopState();
}

void KLVMoviePlayerViewController::movieViewDidChangeVideo(const VideoRef &video)
{
    // A video change that starts in the movie view takes the same path, so m_video and the overlay
    // follow it.
    setVideoMO(video);
}

void KLVMoviePlayerViewController::stepBack()
{
    m_movieView->stepMovieBackwards();
}

void KLVMoviePlayerViewController::stepForwards()
{
    m_movieView->stepMovieForwards();
}

void KLVMoviePlayerViewController::playPause()
{
    m_movieView->playPauseMovie();
}

void KLVMoviePlayerViewController::movePlayhead(double fraction)
{
    movePlayheadToProgress(fraction);
}

void KLVMoviePlayerViewController::movePlayheadToProgress(double fraction)
{
    // With nothing loaded the request is ignored, and the slider keeps its position.
    if (!m_movieView->hasContent())
        return;
    // Seeking pauses a playing movie first, and playback is not resumed afterwards.
    if (m_movieView->movieIsPlaying())
        m_movieView->playPauseMovie();
    m_movieView->setPlayheadTo(fraction);
    // The slider is set as well, because the call may come from code rather than from the slider.
    m_playheadSlider->setDoubleValue(fraction);
    if (ViewerPlayer *p = m_movieView->player())
        m_timecodeLabel->setText(p->currentTimeString());
}

void KLVMoviePlayerViewController::movePlayheadWhenReady(const QDateTime &deadline, double fraction)
{
    ViewerPlayer *p = m_movieView->player();
    // Not ready means no player yet, a duration value under 1, or a player status that is still
    // Unknown.
    const bool notReady = !p || p->duration().value < 1 || p->status() == ViewerPlayer::Unknown;
    // An invalid deadline skips waiting and moves at once, ready or not. Example: a deadline 500
    // ms ahead gives roughly 50 retries at 10 ms, then a final move regardless.
    if (notReady && deadline.isValid()) {
        QPointer<KLVMoviePlayerViewController> self(this);
        QTimer::singleShot(10, this, [self, deadline, fraction] {
            if (!self)
                return;
            if (QDateTime::currentDateTimeUtc() < deadline)
                self->movePlayheadWhenReady(deadline, fraction);
            else
                self->movePlayheadToProgress(fraction);
        });
        return;
    }
    movePlayheadToProgress(fraction);
}

// Saves the video's whole managed object context. With no video or no context, nothing is saved or
// logged.
void KLVMoviePlayerViewController::saveSetting(const QString &failureLogLine)
{
    KLVCDVideo *v = m_video.get();
    if (!v || !v->managedObjectContext())
        return;
    StoreError error;
    // A failed save only logs the given line; the error's details are not logged, and the changed
    // value stays on the video object.
    if (!v->managedObjectContext()->save(&error))
        Log::logToFile(failureLogLine);
}

void KLVMoviePlayerViewController::adjustMovieVolume()
{
    // Maps the slider's 0..100 onto 0..1. The player gets the volume even without a video; storing
    // it and notifying the delegate need one.
    const float v = float(m_volumeSlider->value()) / 100.0f;
    if (ViewerPlayer *p = m_movieView->player())
        p->setVolume(v);
    if (!m_video)
        return;
    m_video->setPlaybackVolume(v);
    saveSetting(QStringLiteral("Unable to save the volume setting."));
    if (m_delegate)
        m_delegate->moviePlayerViewControllerDidChangeVolumeSettings(notification(
            QStringLiteral("MoviePlayerViewControllerDidChangeVolumeSettingsNotification")));
}

void KLVMoviePlayerViewController::toggleLooping()
{
    if (!m_video)
        return;
    // Flips the video's stored setting rather than reading the button's checked state. The player
    // is updated first, then the store, the button and the delegate.
    const bool loops = !m_video->playbackLoops();
    if (ViewerPlayer *p = m_movieView->player())
        p->setLoopPlayback(loops);
    m_video->setPlaybackLoops(loops);
    saveSetting(QStringLiteral("Unable to save the looping setting."));
    updateLoopButtonToCurrentLoopState();
    if (m_delegate)
        m_delegate->moviePlayerViewControllerDidChangeLoopingSettings(notification(
            QStringLiteral("MoviePlayerViewControllerDidChangeLoopingSettingsNotification")));
}

void KLVMoviePlayerViewController::updateLoopButtonToCurrentLoopState()
{
    // Without a video the button shows the plain loop image, unchecked.
    const bool loops = m_video && m_video->playbackLoops();
    QPalette p = m_view->palette();
    QIcon icon = ViewerIcons::icon(
        loops ? QStringLiteral("overlay_loop_alternate") : QStringLiteral("overlay_loop"), p, true);
    m_loopButton->setIcon(icon);
    // Made checkable on every call so the checked state always shows, including the first call
    // from buildView.
    m_loopButton->setCheckable(true);
    m_loopButton->setChecked(loops);
}

void KLVMoviePlayerViewController::rotateVideo(bool shiftHeld)
{
    // PlaybackTransformRules picks the step's sign from Shift.
    rotateVideoByStep(PlaybackTransformRules::rotationStep(shiftHeld));
}

void KLVMoviePlayerViewController::rotateVideoByStep(int step)
{
    if (!m_video)
        return;
    // The new angle comes from the current angle plus the step, as computed by the rules.
    m_video->setPlaybackRotationAngle(
        PlaybackTransformRules::nextRotationAngle(m_video->playbackRotationAngle(), step));
    saveSetting(QStringLiteral("Unable to save the rotation setting."));
    // Drawings are removed rather than turned with the picture. The delegate then hears "cleared"
    // before "transform changed".
    clearDrawings();
    updateVideoDisplayWithCurrentTransformsAndUpdateDrawings(false);
    if (m_delegate) {
        m_delegate->moviePlayerViewControllerDidClearDrawings(
            notification(QStringLiteral("MoviePlayerViewControllerDidClearDrawingsNotification")));
        m_delegate->moviePlayerViewControllerDidChangeTransformSettings(notification(
            QStringLiteral("MoviePlayerViewControllerDidChangeTransformSettingsNotification")));
    }
}

void KLVMoviePlayerViewController::flipMovie()
{
    if (!m_video)
        return;
    // The next flip state depends on the rotation angle as well as on both current flips.
    const FlipState next = PlaybackTransformRules::nextFlip(
        m_video->playbackRotationAngle(),
        {m_video->playbackFlippedHorizontally(), m_video->playbackFlippedVertically()});
    m_video->setPlaybackFlippedHorizontally(next.horizontal);
    m_video->setPlaybackFlippedVertically(next.vertical);
    saveSetting(QStringLiteral("Unable to save the rotation setting."));
    // true lays the shapes out again for the new flip state.
    updateVideoDisplayWithCurrentTransformsAndUpdateDrawings(true);
    if (m_delegate)
        m_delegate->moviePlayerViewControllerDidChangeTransformSettings(notification(
            QStringLiteral("MoviePlayerViewControllerDidChangeTransformSettingsNotification")));
}

void KLVMoviePlayerViewController::updateVideoDisplayWithCurrentTransformsAndUpdateDrawings(
    bool relayout)
{
    // With no video the identity transform resets the picture.
    m_movieView->setPlayerLayerTransform(m_video ? m_video->layerTransform() : QTransform());
    // The canvas takes the container's size in setNeedsLayout (the turned
    // picture's bounds); shapes follow the new flip state when asked.
    if (relayout && m_video)
        m_movieView->drawingCanvas().layoutDrawingForVideo(m_video->playbackFlippedHorizontally(),
                                                           m_video->playbackFlippedVertically());
    m_movieView->update();
}

void KLVMoviePlayerViewController::clearDrawings()
{
    m_movieView->removeAllShapes(KLVMovieView::StackNames::Remove);
}

void KLVMoviePlayerViewController::adjustZoomLevel()
{
    m_movieView->setZoomLevelIndex(m_zoomSlider->value());
}

void KLVMoviePlayerViewController::setZoomLevelIndex(int index, bool forceThroughNextLoad)
{
    // The index is recorded for the next load only when asked; the slider and the movie view move
    // either way.
    if (forceThroughNextLoad)
        m_forcedZoomIndex = index;
    // The blocker keeps adjustZoomLevel from applying the same change a second time.
    const QSignalBlocker block(m_zoomSlider);
    m_zoomSlider->setValue(index);
    m_movieView->setZoomLevelIndex(index);
}

void KLVMoviePlayerViewController::setScrollOffset(QPointF offset, bool forceThroughNextLoad)
{
    // The offset is recorded only when asked; the scroll happens either way.
    if (forceThroughNextLoad)
        m_forcedScrollOffset = offset;
    m_movieView->scrollToPoint(offset);
}

void KLVMoviePlayerViewController::processModifierEvent(Qt::KeyboardModifiers modifiers)
{
    // A geometry's bottom is y + height − 1, so the panel is flush when bottom + 1 equals the view
    // height: 364 + 36 − 1 = 399, plus 1 = 400. While the panel is shown but not flush, the icon
    // is left as it is.
    if (m_bottomOverlay->isVisible() &&
        m_bottomOverlay->geometry().bottom() + 1 != m_movieView->height())
        return;
    // Shift shows the counter-clockwise image, the same direction rotateVideo takes with Shift.
    m_rotateImageName = (modifiers & Qt::ShiftModifier) ? QStringLiteral("overlay_rotate_ccw")
                                                        : QStringLiteral("overlay_rotate_cw");
    m_rotateButton->setIcon(ViewerIcons::icon(m_rotateImageName, m_view->palette(), true));
}

void KLVMoviePlayerViewController::setViewHidden(bool hidden)
{
    if (hidden) {
        // Hiding records whether the movie was playing and pauses it; showing resumes only when it
        // was playing at the hide.
        m_playingWhenHidden = m_movieView->movieIsPlaying();
        if (m_playingWhenHidden)
            m_movieView->playPauseMovie();
        m_view->setVisible(false);
    } else {
        m_view->setVisible(true);
        if (m_playingWhenHidden)
            m_movieView->playPauseMovie();
    }
}

bool KLVMoviePlayerViewController::isViewHidden() const
{
    // isHidden is true only when the view itself was hidden, not when an ancestor hides it.
    return m_view->isHidden();
}

void KLVMoviePlayerViewController::displayTimecode()
{
    // The timecode needs both loaded content and the user's timecode default switched on.
    const bool show = m_movieView->hasContent() &&
                      m_services.defaults.boolForKey(defaults::kShowTimecodesOnVideos);
    m_timecodeContainer->setVisible(show);
}

bool KLVMoviePlayerViewController::tempoShownInPrefs() const
{
    return m_services.defaults.boolForKey(defaults::kShowTempoOnVideos);
}

void KLVMoviePlayerViewController::updateTempoDisplay()
{
    // Without marker support, the tempo read-out is simply hidden.
    if (m_markers)
        m_markers->updateTempoDisplay();
    else
        m_tempoContainer->setVisible(false);
}

void KLVMoviePlayerViewController::updateVideoMarkers()
{
    if (m_markers)
        m_markers->updateVideoMarkers();
}

QPoint KLVMoviePlayerViewController::originInWindow() const
{
    return m_movieView->originPointInWindow();
}

QRect KLVMoviePlayerViewController::topOverlayViewRect() const
{
    return m_topOverlay->geometry();
}

QRect KLVMoviePlayerViewController::bottomOverlayViewRect() const
{
    return m_bottomOverlay->geometry();
}

MediaTime KLVMoviePlayerViewController::currentPlayheadPosition() const
{
    ViewerPlayer *p = m_movieView->player();
    // Without a player the position reads as zero.
    return p ? p->currentTime() : MediaTime::zero();
}

void KLVMoviePlayerViewController::setIsActivePlayer(bool active)
{
    // A repeated value returns early, so no redraw is posted for it.
    if (m_isActivePlayer == active)
        return;
    m_isActivePlayer = active;
    m_services.center.post(nn::kCustomViewsNeedRedrawing);
}

void KLVMoviePlayerViewController::playheadSliderDidChangeValue(const Notification &n)
{
    // The notice's object carries the playhead fraction as a double.
    m_playheadSlider->setDoubleValue(n.object.toDouble());
    if (ViewerPlayer *p = m_movieView->player())
        m_timecodeLabel->setText(p->currentTimeString());
}

void KLVMoviePlayerViewController::movieDidLoadIntoPlayer(const Notification &)
{
    // Content counts as an image by file type or by the movie view's own check. Images leave the
    // transport disabled, as the constructor or the last unload left it.
    const bool image =
        MediaFileTypes::isImageFile(m_movieView->movieURL()) || m_movieView->contentIsImage();
    if (!image)
        setTransportEnabled(true);
    // Sound only: scrubbing and play stay enabled, but both step buttons are turned off.
    if (ViewerPlayer *p = m_movieView->player(); p && !p->hasPictures()) {
        // Sound only: it plays and scrubs, but has no frames to step through.
        m_stepBackButton->setEnabled(false);
        m_stepForwardsButton->setEnabled(false);
    }
    if (ViewerPlayer *p = m_movieView->player()) {
        m_playheadSlider->setDoubleValue(p->progress());
        m_timecodeLabel->setText(p->currentTimeString());
        const MediaAsset &a = p->asset();
        QStringList details;
        if (a.videoTrack()) {
            const QSize s = a.displaySize();
            // Details join as, for example, "1920 × 1080  ·  29.97 fps  ·  " followed by the
            // duration.
            details << QStringLiteral("%1 × %2").arg(s.width()).arg(s.height());
            const float fps = a.frameRateOfFirstVisualTrack();
            if (fps > 0 && !image)
                details << tr("%1 fps").arg(double(fps), 0, 'g', 4);
        } else if (!p->hasPictures()) {
            details << tr("Audio only");
        }
        // Images get no duration.
        if (!image)
            details << p->durationTimeString();
        m_detailsLabel->setText(details.join(QStringLiteral("  ·  ")));
        if (m_video)
            m_titleLabel->setText(m_video->title());
    }
    // The loaded video's transforms are applied without re-laying the shapes.
    updateVideoDisplayWithCurrentTransformsAndUpdateDrawings(false);
    // Tempo is hidden on each load; displayTimecode then decides whether the timecode shows.
    m_tempoContainer->hide();
    displayTimecode();
    updateVideoMarkers();
    updateOverlayVisibility();
    if (m_delegate)
        m_delegate->moviePlayerViewControllerDidLoadVideo(
            notification(QStringLiteral("MoviePlayerViewControllerDidLoadVideoNotification")));
}

void KLVMoviePlayerViewController::movieDidUnloadFromPlayer(const Notification &)
{
    setTransportEnabled(false);
    // Resets to the plain play image with no background suffix; refreshButtonImages adds the
    // suffix on its next run.
    m_playImageName = QStringLiteral("movie_play");
    m_playPauseButton->setIcon(ViewerIcons::icon(m_playImageName, m_view->palette()));
    m_playheadSlider->setDoubleValue(0.0);
    m_timecodeContainer->hide();
    m_tempoContainer->hide();
    updateVideoMarkers();
    updateOverlayVisibility();
}

void KLVMoviePlayerViewController::movieDidPlayPause(bool)
{
    // The posted redraw reaches the observer set in the constructor, and refreshButtonImages then
    // picks the play or pause image.
    m_services.center.post(nn::kCustomViewsNeedRedrawing);
}

bool KLVMoviePlayerViewController::windowInFront() const
{
    QWidget *w = m_view ? m_view->window() : nullptr;
    // A missing view or window, an active window, a minimized window or a hidden window all count
    // as in front. Only a visible, non-minimized, inactive window counts as behind.
    return !w || w->isActiveWindow() || w->isMinimized() || !w->isVisible();
}

void KLVMoviePlayerViewController::refreshButtonImages()
{
    const bool front = windowInFront();
    const bool playing = m_movieView->movieIsPlaying();
    const QPalette pal = m_view->palette();
    // Windows behind use the "_background" variants, for example "movie_pause_background".
    const QString suffix = front ? QString() : QStringLiteral("_background");
    m_stepBackButton->setIcon(ViewerIcons::icon(QStringLiteral("movie_back") + suffix, pal));
    m_stepForwardsButton->setIcon(ViewerIcons::icon(QStringLiteral("movie_forward") + suffix, pal));
    m_playImageName =
        (playing ? QStringLiteral("movie_pause") : QStringLiteral("movie_play")) + suffix;
    m_playPauseButton->setIcon(ViewerIcons::icon(m_playImageName, pal));
    // The playhead slider is repainted as well.
    m_playheadSlider->update();
}

} // namespace movara
