/*
 * Shows one loaded media file: it validates a local file, wraps it in a ViewerPlayer, lays it out
 * with ViewerLayout, and paints the current frame, the drawing canvas, a centred message or the
 * hint box. Loading runs loadMovieAtURL, which removes any earlier scratch copy, resets the player
 * state and wires the new player's signals. handlePlayerItemStateChanged later finishes the layout
 * and reports the load to the delegate and the notification centre. While playing, a timer reports
 * progress every 20 ms through updateMovieCurrentTime. Paint reuses one converted picture until
 * the frame, size or grey mode changes. Drops go through canAcceptDrag and performDrop, which try
 * the same kinds of data in the same order.
 */
#include "KLVMovieView.h"

#include "drawing/DegreeOptions.h"

#include "KLVDrawnItemStack.h"
#include "PlaybackNotifications.h"
#include "media/MediaFileTypes.h"
#include "media/VQMovieFileHelper.h"
#include "platform/Log.h"
#include "store/KLVAppWorkspace.h"
#include "store/KLVCoreDataManager.h"
#include "store/ManagedObjectContext.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QUuid>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

namespace movara {

namespace nn = notifications;

namespace {
// Fifty progress reports a second while the playback timer runs.
constexpr int kPlayheadReportMs = 20;

// A remote URL gives an empty string, which callers treat as no file: loadMovieAtURL then fails
// with 1, and path comparisons in performDrop do not match.
QString localPathOf(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// The single local file a drag carries, or empty when it carries none or more.
QString singleDraggedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    const QList<QUrl> urls = mime->urls();
    // Two files, or one file that is not local, are refused outright rather than using the first.
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    return urls.front().toLocalFile();
}

// A folder or a missing path is refused before the type check. Both image and audio-visual types
// count as media.
bool isMediaFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const QUrl url = QUrl::fromLocalFile(path);
    return MediaFileTypes::isImageFile(url) || MediaFileTypes::isAudioVisualFile(url);
}

// True as soon as any URL is local, even among several. In that case the file branch decides
// alone, and singleDraggedFile refuses anything but exactly one file.
bool carriesFileUrls(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return false;
    for (const QUrl &u : mime->urls())
        if (u.isLocalFile())
            return true;
    return false;
}

// A dropped string names a file either as a path or as a file URL.
QString pathFromDroppedString(QString text)
{
    text = text.trimmed();
    if (text.contains(QLatin1Char('\n')))
        return {};
    // Going through QUrl decodes percent escapes. Plain text is returned as given and left to
    // isMediaFile to check.
    if (text.startsWith(QLatin1String("file:")))
        return QUrl(text).toLocalFile();
    return text;
}
} // namespace

KLVMovieView::KLVMovieView(const AppServices &services, QWidget *parent)
    : QWidget(parent), m_services(services)
{
    // Degree labels follow this application's preferences.
    m_canvas.setDegreeOptionsSource(
        [&defaults = m_services.defaults] { return DegreeOptions::fromDefaults(defaults); });
    setObjectName(QStringLiteral("KLVMovieView"));
    setAcceptDrops(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(160, 120);
    // A precise timer keeps the reports close to the 20 ms spacing.
    m_playbackTimer.setInterval(kPlayheadReportMs);
    m_playbackTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_playbackTimer, &QTimer::timeout, this, &KLVMovieView::updateMovieCurrentTime);

    NotificationCenter &centre = m_services.center;
    // Both observers are registered with this view as their owner, so the destructor's single
    // removeObserver(this) drops them.
    centre.addObserver(this, nn::kRemoveMovieFromPlayer,
                       [this](const Notification &n) { removeMovieIfLoaded(n); });
    centre.addObserver(this, nn::kVideoWasTrimmed,
                       [this](const Notification &n) { updateTrimmedVideo(n); });
    observeDrawingSettings();
}

KLVMovieView::~KLVMovieView()
{
    // Observers go first so that no notification reaches a view being torn down. Then the player
    // is disconnected and released, and the scratch file is deleted.
    m_services.center.removeObserver(this);
    resetPlayerState();
    removeScratchFile();
}

void KLVMovieView::setHintLetter(const QString &letter)
{
    m_hintLetter = letter;
    update();
}

void KLVMovieView::setVideoMO(const VideoRef &video)
{
    // Only stores the record. Its rotation angle takes effect at the next setNeedsLayout.
    m_video = video;
}

bool KLVMovieView::contentIsImage() const
{
    return hasContent() && m_contentIsImage;
}

bool KLVMovieView::movieIsPlaying() const
{
    // Only a forward rate counts as playing; a reverse (negative) rate does not.
    return hasContent() && m_player->rate() > 0;
}

// On any failure (not a local file, cannot be opened, or not playable) this logs and returns 1
// before anything is changed.
int KLVMovieView::loadMovieAtURL(const QUrl &url, bool clearStack)
{
    const QString path = localPathOf(url);
    MediaAssetPtr asset = path.isEmpty() ? nullptr : MediaAsset::open(path);
    if (!asset || !ViewerPlayer::canPlay(*asset)) {
        Log::logToFile(
            QStringLiteral("ERROR: The video file isn't playable at all: %1").arg(url.toString()));
        return 1;
    }

    // A scratch copy shown so far is not needed any more.
    const QString previous = localPathOf(m_movieURL);
    // Reloading the same path keeps its file.
    if (!previous.isEmpty() && previous != path) {
        if (previous == m_scratchFile) {
            removeScratchFile();
        } else {
            // Scratch copies live in IMPORT/<uuid>/; look for that shape
            // without asking the workspace, which would create folders.
            const QString importFolder =
                QFileInfo(QFileInfo(previous).absolutePath()).absolutePath();
            if (QFileInfo(importFolder).fileName() == KLVAppWorkspace::kImportFolderName &&
                VQMovieFileHelper::fileIsInTemporaryFolderWithPath(previous, importFolder))
                VQMovieFileHelper::removeTemporaryFileAtPath(previous, importFolder);
        }
    }

    // The message stays until the player reports ReadyToPlay or Failed. Clearing m_hintShown makes
    // paintEvent draw the message instead of the hint box.
    createCenteredTextDisplayOverlayLayerwithString(tr("Loading media..."));
    m_hintShown = false;

    // The old player is disconnected before the new one exists, so a late status or frame from it
    // cannot reach this view.
    resetPlayerState();
    removeAllShapes(clearStack ? StackNames::Remove : StackNames::Keep);

    // Asked once here: validation asks often and the answer cannot change.
    m_contentIsImage = asset->isImage() || MediaFileTypes::isImageFile(url);
    m_player = std::make_unique<ViewerPlayer>(std::move(asset), m_services.frameCache);
    m_movieURL = url;
    connect(m_player.get(), &ViewerPlayer::statusChanged, this,
            &KLVMovieView::handlePlayerItemStateChanged);
    // Each new frame schedules a repaint; paintEvent fetches the frame itself.
    connect(m_player.get(), &ViewerPlayer::frameChanged, this, qOverload<>(&QWidget::update));
    // At the end the player either pauses or, looping, plays on from the start.
    connect(m_player.get(), &ViewerPlayer::playedToEnd, this, [this] {
        if (m_player && m_player->loopPlayback())
            return;
        stopPlaybackTimer();
        updateMovieCurrentTime();
    });
    update();
    return 0;
}

void KLVMovieView::handlePlayerItemStateChanged(int status)
{
    // Statuses other than ReadyToPlay and Failed are ignored. Only ReadyToPlay lays out again,
    // because the display size is known by then.
    if (!m_player)
        return;
    if (status == ViewerPlayer::ReadyToPlay) {
        removeCenteredTextDisplayOverlayLayer();
        // Sound without pictures says so, unless it has a cover to show.
        if (!m_player->hasPictures() && m_player->asset().coverPicture().isNull())
            createCenteredTextDisplayOverlayLayerwithString(tr("Audio only"));
        // Set for audio-only media too.
        m_viewHasVideo = true;
        setNeedsLayout();
        // The delegate hears first, then the centre is posted the same name with this view as its
        // object.
        Notification n{nn::kMovieDidLoadIntoPlayer, QVariant::fromValue<QObject *>(this), {}};
        if (m_delegate)
            m_delegate->movieDidLoadIntoPlayer(n);
        m_services.center.post(n.name, n.object);
        if (m_delegate)
            m_delegate->movieDidPlayPause(movieIsPlaying());
    } else if (status == ViewerPlayer::Failed) {
        createCenteredTextDisplayOverlayLayerwithString(tr("Cannot load video."));
    }
}

// The timer stops and the signals are cut before the player is destroyed, so no slot runs on a
// freed player. The picture indices go back to -1 so that the next player's frame 0 is not taken
// for the cached one.
void KLVMovieView::resetPlayerState()
{
    m_viewHasVideo = false;
    stopPlaybackTimer();
    if (m_player) {
        m_player->disconnect(this);
        m_player->pause();
    }
    m_player.reset();
    m_movieURL = QUrl();
    m_picture = QImage();
    m_pictureIndex = -1;
    m_lastPaintedIndex = -1;
}

QStringList KLVMovieView::removeAllShapes(StackNames stackNames)
{
    endGesture();
    QStringList names;
    // Shapes are removed from the back, and each name is prepended, so the result keeps the canvas
    // order. For example, A, B, C are removed as C, B, A and answered as [A, B, C]. Unnamed shapes
    // are listed but never looked up on the stack.
    while (!m_canvas.shapes().empty()) {
        const QString name = m_canvas.shapes().back()->name();
        if (stackNames == StackNames::Remove && m_stack && !name.isEmpty())
            m_stack->removeStackItemNamed(name);
        m_canvas.removeShapeNamed(name);
        names.prepend(name);
    }
    update();
    return names;
}

// Unlike a load, an unload brings the hint box back, always removes names from the stack and
// resets the pan. Its notification carries no object.
void KLVMovieView::clearMovie()
{
    resetPlayerState();
    removeCenteredTextDisplayOverlayLayer();
    m_hintShown = true;
    removeAllShapes(StackNames::Remove);
    m_scrollOffset = {};
    setNeedsLayout();
    Notification n{nn::kMovieDidUnloadFromPlayer, {}, {}};
    if (m_delegate)
        m_delegate->movieDidUnloadFromPlayer(n);
    m_services.center.post(n.name);
}

void KLVMovieView::startPlaybackTimer()
{
    m_playbackTimer.start();
}

void KLVMovieView::stopPlaybackTimer()
{
    m_playbackTimer.stop();
}

void KLVMovieView::playPauseMovie()
{
    if (!m_player)
        return;
    // A reverse rate is left as it is: not paused and not restarted.
    if (m_player->rate() != 0) {
        if (m_player->rate() > 0) {
            m_player->pause();
            stopPlaybackTimer();
        }
    } else {
        // At or past the end, play restarts from zero at the asset's suggested rate.
        if (m_player->currentTime() >= m_player->duration())
            m_player->seekToTime(MediaTime::zero());
        m_player->setRate(m_player->asset().suggestedPlaybackRate());
        startPlaybackTimer();
    }
    if (m_delegate)
        m_delegate->movieDidPlayPause(movieIsPlaying());
}

void KLVMovieView::stepMovieForwards()
{
    if (!m_player)
        return;
    stopPlaybackTimer();
    // At the last frame (or the first, when stepping backwards) the player pauses instead of
    // stepping. Either way one progress report follows.
    if (m_player->canStepForward())
        m_player->stepByCount(1);
    else
        m_player->pause();
    if (m_delegate)
        m_delegate->movieDidPlayPause(movieIsPlaying());
    updateMovieCurrentTime();
}

void KLVMovieView::stepMovieBackwards()
{
    if (!m_player)
        return;
    stopPlaybackTimer();
    if (m_player->canStepBackward())
        m_player->stepByCount(-1);
    else
        m_player->pause();
    if (m_delegate)
        m_delegate->movieDidPlayPause(movieIsPlaying());
    updateMovieCurrentTime();
}

void KLVMovieView::setPlayheadToMilliseconds(qint64 ms)
{
    if (!m_player)
        return;
    const MediaTime t = MediaTime::fromMilliseconds(ms);
    // A seek at or past the end pauses first, so playback does not continue from there. The time
    // itself is passed on unclamped.
    if (t >= m_player->duration()) {
        m_player->pause();
        stopPlaybackTimer();
    }
    m_player->seekToTime(t);
    if (m_delegate)
        m_delegate->movieDidPlayPause(movieIsPlaying());
}

void KLVMovieView::setPlayheadTo(double fraction)
{
    if (!m_player)
        return;
    const double durationMs = double(m_player->duration().milliseconds());
    // For example, 0.5 of a 10,000 ms duration gives 5000 ms. Truncation rounds toward zero, so
    // 0.9999 of 1000 ms gives 999 ms.
    setPlayheadToMilliseconds(qint64(std::trunc(fraction * durationMs)));
}

void KLVMovieView::updateMovieCurrentTime()
{
    if (!m_player)
        return;
    // The notification's object is the progress value, not the view.
    Notification n{nn::kPlayheadSliderDidChangeValue, m_player->progress(), {}};
    if (m_delegate)
        m_delegate->playheadSliderDidChangeValue(n);
    m_services.center.post(n.name, n.object);
    if (m_delegate)
        m_delegate->movieDidPlayPause(movieIsPlaying());
}

void KLVMovieView::setBlackAndWhiteModeEnabled(bool enabled)
{
    if (m_blackAndWhite == enabled)
        return;
    m_blackAndWhite = enabled;
    update();
}

QPoint KLVMovieView::originPointInWindow() const
{
    return mapTo(window(), QPoint(0, 0));
}

QRectF KLVMovieView::containerRect() const
{
    const QSizeF c = m_layout.containerSize;
    // A positive offset moves the container the other way. For example, a view of 800×600 with a
    // 1000×500 container and no offset gives (-100, 50, 1000, 500).
    const QPointF centre = QRectF(rect()).center() - m_scrollOffset;
    return QRectF(centre - QPointF(c.width() / 2, c.height() / 2), c);
}

QRectF KLVMovieView::visibleMovieRect() const
{
    const QRectF c = containerRect();
    // Continuing that example, the visible part in the container's coordinates is (100, 0, 800,
    // 500).
    return QRectF(rect()).intersected(c).translated(-c.topLeft());
}

QRectF KLVMovieView::movieBounds() const
{
    return m_layout.playerBounds;
}

void KLVMovieView::createCenteredTextDisplayOverlayLayerwithString(const QString &text)
{
    m_centeredText = text;
    update();
}

void KLVMovieView::removeCenteredTextDisplayOverlayLayer()
{
    m_centeredText.clear();
    update();
}

void KLVMovieView::setZoomLevelIndex(int index)
{
    // Out-of-range indices go to the nearest end: -3 becomes 0.
    m_zoomLevelIndex = std::clamp(index, 0, int(ViewerLayout::kZoomLevels.size()) - 1);
    setNeedsLayout();
}

void KLVMovieView::scrollToPoint(QPointF offset)
{
    m_scrollOffset = ViewerLayout::clampPan(offset, m_layout.containerSize, QSizeF(size()));
    update();
}

void KLVMovieView::setPlayerLayerTransform(const QTransform &transform)
{
    // Only the turn and the mirror matter; the picture is placed by its centre.
    m_transform =
        QTransform(transform.m11(), transform.m12(), transform.m21(), transform.m22(), 0, 0);
    setNeedsLayout();
}

void KLVMovieView::setNeedsLayout()
{
    QSizeF base;
    // The base size is the display size for a video track, the cover size for sound without
    // pictures, and otherwise empty. The angle is 0 without a video record.
    if (m_player && m_player->asset().videoTrack())
        base = QSizeF(m_player->asset().displaySize());
    else if (m_player && !m_player->hasPictures())
        base = QSizeF(m_player->asset().coverPicture().size());
    const long long angle = m_video ? m_video->playbackRotationAngle() : 0;
    m_layout = ViewerLayout::layout(base, QSizeF(size()), m_zoomLevelIndex, angle);
    m_canvas.setBounds(m_layout.containerSize);
    // The pan is clamped again because the container may have shrunk.
    m_scrollOffset = ViewerLayout::clampPan(m_scrollOffset, m_layout.containerSize, QSizeF(size()));
    update();
}

void KLVMovieView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setNeedsLayout();
}

bool KLVMovieView::darkAppearance() const
{
    // A window colour with lightness below 128 (out of 255) picks the dark look of the hint box.
    return palette().color(QPalette::Window).lightness() < 128;
}

QImage KLVMovieView::pictureForPainting(QSize size)
{
    if (!m_player || size.isEmpty())
        return {};
    // Sound without pictures shows its cover, if any, as its one frame.
    FrameSource *source = m_player->frameSource();
    const QImage &cover = m_player->asset().coverPicture();
    if (!source && cover.isNull())
        return {};
    // With only a cover, the index is 0. A negative index means no frame is ready yet.
    const int index = source ? source->shownIndex() : 0;
    if (index < 0)
        return {};
    // The picture is rebuilt only when the frame index, pixel size or grey mode changed, or when
    // nothing is cached.
    if (index != m_pictureIndex || size != m_pictureSize ||
        m_blackAndWhite != m_pictureBlackAndWhite || m_picture.isNull()) {
        QImage image = source ? source->imageForDisplay(size)
                              : cover.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (m_blackAndWhite && !image.isNull())
            image = image.convertToFormat(QImage::Format_Grayscale8);
        m_picture = image;
        m_pictureIndex = index;
        m_pictureSize = size;
        m_pictureBlackAndWhite = m_blackAndWhite;
    }
    return m_picture;
}

void KLVMovieView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    // Loading clears m_hintShown, so a view with no player yet shows black with the loading
    // message.
    if (m_hintShown && !m_player) {
        HintBox::paint(painter, bounds, m_hintLetter, darkAppearance());
        return;
    }
    painter.fillRect(bounds, Qt::black);

    const QRectF container = containerRect();
    const QRectF player = m_layout.playerBounds;
    if (m_player && !player.isEmpty()) {
        const qreal dpr = devicePixelRatioF();
        // Device pixels are requested: 400×300 bounds at ratio 2 ask for an 800×600 image.
        const QSize pixels(qRound(player.width() * dpr), qRound(player.height() * dpr));
        const QImage picture = pictureForPainting(pixels);
        if (!picture.isNull()) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The picture is drawn centred on the origin after the turn, so it turns and mirrors
            // about the container's centre.
            painter.translate(container.center());
            painter.setTransform(m_transform, true);
            painter.drawImage(
                QRectF(-player.width() / 2, -player.height() / 2, player.width(), player.height()),
                picture);
            painter.restore();
            // The signal is emitted once per new frame index, not on every repaint of the same
            // frame.
            if (m_pictureIndex != m_lastPaintedIndex) {
                m_lastPaintedIndex = m_pictureIndex;
                emit framePainted(m_pictureIndex);
            }
        }
    }

    if (!m_canvas.isEmpty()) {
        painter.save();
        // The canvas is painted in container coordinates, so shapes move with the pan.
        painter.translate(container.topLeft());
        m_canvas.paint(painter);
        painter.restore();
    }

    if (!m_centeredText.isEmpty()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = painter.font();
        font.setPointSizeF(font.pointSizeF() * 1.3);
        painter.setFont(font);
        const double textWidth = painter.fontMetrics().horizontalAdvance(m_centeredText);
        // The box is the text width plus 60, but never wider than the view minus 20; it is 60 high
        // and centred.
        const double w = std::min(bounds.width() - 20, textWidth + 60);
        const QRectF box(bounds.center().x() - w / 2, bounds.center().y() - 30, w, 60);
        painter.setPen(QPen(Qt::white, 2.0));
        painter.setBrush(QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.6f));
        painter.drawRoundedRect(box, 7.0, 7.0);
        painter.drawText(box, Qt::AlignCenter, m_centeredText);
        painter.restore();
    }
}

void KLVMovieView::wheelEvent(QWheelEvent *event)
{
    // Ctrl with the wheel zooms, one level per notch (touchpads add up their
    // small steps until a notch's worth).
    if (event->modifiers() & Qt::ControlModifier) {
        if (!hasContent()) {
            event->ignore();
            return;
        }
        // DefaultDeltasPerStep is 120. Touchpad deltas of 40, 40 and 50 sum to 130, giving one
        // step with 10 left over. -130 gives -1 with -10 left over, because integer division
        // truncates.
        m_wheelZoomRemainder += event->angleDelta().y();
        const int steps = m_wheelZoomRemainder / QWheelEvent::DefaultDeltasPerStep;
        m_wheelZoomRemainder -= steps * QWheelEvent::DefaultDeltasPerStep;
        if (steps != 0)
            emit zoomStepsRequested(steps);
        event->accept();
        return;
    }
    // Ignored events go on to the parent widget.
    if (!hasContent() || !ViewerLayout::canPan(m_layout.containerSize, QSizeF(size()))) {
        event->ignore();
        return;
    }
    QPointF delta = event->pixelDelta();
    // Pixel deltas come first. Otherwise one 120-unit notch scrolls 30 pixels.
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 4.0;
    scrollToPoint(m_scrollOffset - delta);
    event->accept();
}

bool KLVMovieView::canAcceptDrag(const QMimeData *mime, bool sourceAllowsCopy)
{
    // The kinds are checked in performDrop's order. A library video is accepted without copy
    // permission. Local file URLs decide alone, so the text is never tried when the file is
    // refused. Image data needs no copy permission.
    if (!mime)
        return false;
    if (mime->hasFormat(nn::kLibraryVideoDragType))
        return true;
    if (carriesFileUrls(mime)) {
        return sourceAllowsCopy && isMediaFile(singleDraggedFile(mime));
    }
    if (mime->hasText())
        return sourceAllowsCopy && isMediaFile(pathFromDroppedString(mime->text()));
    return mime->hasFormat(QStringLiteral("image/tiff")) ||
           mime->hasFormat(QStringLiteral("image/png"));
}

void KLVMovieView::loadDetached(const QString &path, bool fromDrag)
{
    Q_UNUSED(fromDrag);
    // The title is the complete base name, so clip.v2.mov becomes "clip.v2".
    auto video = KLVCDVideo::createDetached(path);
    video->setTitle(QFileInfo(path).completeBaseName());
    const VideoRef ref = VideoRef::owned(std::move(video));
    // The old video stays until the file is known to play.
    const VideoRef previous = m_video;
    // The new record is set before loading so that the layout at ReadyToPlay uses its rotation
    // angle. The old record is restored if the file will not play.
    m_video = ref;
    if (loadMovieAtURL(QUrl::fromLocalFile(path), true) != 0) {
        m_video = previous;
        return;
    }
    if (m_delegate)
        m_delegate->movieViewDidChangeVideo(ref);
}

bool KLVMovieView::performDrop(const QMimeData *mime, bool sourceAllowsCopy)
{
    // The first kind present decides the result, which is whether the view now shows the dropped
    // content.
    if (!mime)
        return false;
    // 1. A library video, by its object URI.
    if (mime->hasFormat(nn::kLibraryVideoDragType)) {
        const QString uri = QString::fromUtf8(mime->data(nn::kLibraryVideoDragType));
        KLVCoreDataManager *manager = KLVCoreDataManager::sharedInstance();
        // Without a manager, a context or a matching object, the drop falls through to the other
        // kinds.
        auto *video = manager && manager->context()
                          ? qobject_cast<KLVCDVideo *>(manager->context()->objectWithURI(uri))
                          : nullptr;
        if (video) {
            const VideoRef previous = m_video;
            m_video = VideoRef::borrowed(video);
            if (loadMovieAtURL(video->fullFileLocation(), true) != 0) {
                m_video = previous;
                return false;
            }
            if (m_delegate)
                m_delegate->movieViewDidChangeVideo(m_video);
            // Only library drops post this notification.
            m_services.center.post(nn::kMovieViewDidLoadMovieFromDrag,
                                   QVariant::fromValue<QObject *>(this));
            return true;
        }
    }
    // 2. One media file.
    if (carriesFileUrls(mime)) {
        QString path = singleDraggedFile(mime);
        if (!sourceAllowsCopy || !isMediaFile(path))
            return false;
        const QString before = m_movieURL.toString();
        loadDetached(path, true);
        // A drop also succeeds when it reloads the file already shown, since the URL text is then
        // unchanged.
        return m_movieURL.toString() != before || localPathOf(m_movieURL) == path;
    }
    // 3. Image data, written to a scratch file first.
    for (const auto &[type, ext] :
         {std::pair{QStringLiteral("image/tiff"), QStringLiteral("tiff")},
          std::pair{QStringLiteral("image/png"), QStringLiteral("png")}}) {
        // TIFF is tried before PNG.
        if (mime->hasFormat(type)) {
            const QString path = writeDroppedImage(mime->data(type), ext);
            if (path.isEmpty())
                return false;
            loadDetached(path, true);
            // Recording the path as the scratch file means the next load or the destructor deletes
            // it. A failed load removes the file and its folder at once.
            if (localPathOf(m_movieURL) == path) {
                m_scratchFile = path;
                return true;
            }
            QFile::remove(path);
            QDir().rmdir(QFileInfo(path).absolutePath());
            return false;
        }
    }
    // 4. A path as text.
    if (mime->hasText() && sourceAllowsCopy) {
        const QString path = pathFromDroppedString(mime->text());
        if (!isMediaFile(path))
            return false;
        loadDetached(path, true);
        // Either the normalised path or the path as dropped counts as a match.
        return localPathOf(m_movieURL) == QFileInfo(path).filePath() ||
               localPathOf(m_movieURL) == path;
    }
    return false;
}

QString KLVMovieView::writeDroppedImage(const QByteArray &bytes, const QString &extension)
{
    // Each drop gets its own UUID folder under the cache location, so every file can be named
    // DraggedImage. Empty data, a failed folder creation or a failed or short write gives an empty
    // string, and a failed write removes the file and the folder.
    const QString root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString folder = root + QStringLiteral("/DraggedImages/") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (bytes.isEmpty() || !QDir().mkpath(folder))
        return {};
    const QString path = folder + QStringLiteral("/DraggedImage.") + extension;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        Log::logToFile(QStringLiteral("Unable to write the dropped image to %1").arg(path));
        file.remove();
        QDir().rmdir(folder);
        return {};
    }
    return path;
}

void KLVMovieView::removeScratchFile()
{
    if (m_scratchFile.isEmpty())
        return;
    QFile::remove(m_scratchFile);
    // rmdir removes the UUID folder only once it is empty.
    QDir().rmdir(QFileInfo(m_scratchFile).absolutePath());
    m_scratchFile.clear();
}

namespace {
// Drops are always copies: the file stays where it is.
void answerDrop(QDropEvent *event, bool accepted)
{
    if (accepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
} // namespace

void KLVMovieView::dragEnterEvent(QDragEnterEvent *event)
{
    // An enter event is a move event too.
    dragMoveEvent(event);
}

void KLVMovieView::dragMoveEvent(QDragMoveEvent *event)
{
    // The copy permission is the CopyAction bit of the possible actions, converted to bool.
    answerDrop(event, canAcceptDrag(event->mimeData(), event->possibleActions() & Qt::CopyAction));
}

void KLVMovieView::dropEvent(QDropEvent *event)
{
    answerDrop(event, performDrop(event->mimeData(), event->possibleActions() & Qt::CopyAction));
}

void KLVMovieView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_pointerInside = true;
    emit pointerInsideChanged(true);
}

void KLVMovieView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_pointerInside = false;
    emit pointerInsideChanged(false);
}

void KLVMovieView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

void KLVMovieView::removeMovieIfLoaded(const Notification &n)
{
    // The notification's object is a file path. The movie is cleared only when the view shows
    // exactly that file.
    const QString path = n.object.toString();
    if (m_movieURL.isValid() && !path.isEmpty() && m_movieURL == QUrl::fromLocalFile(path))
        clearMovie();
}

void KLVMovieView::updateTrimmedVideo(const Notification &n)
{
    if (!m_movieURL.isValid())
        return;
    // A new video record is optional but the new path is required. If the file fails to load, the
    // previous record is restored. The delegate hears only when a new record came with the
    // notification.
    auto *video =
        qobject_cast<KLVCDVideo *>(n.userInfo.value(nn::kTrimNewVideoObjectKey).value<QObject *>());
    const QString path = n.userInfo.value(nn::kTrimNewFilePathKey).toString();
    if (path.isEmpty())
        return;
    const VideoRef previous = m_video;
    if (video)
        m_video = VideoRef::borrowed(video);
    if (loadMovieAtURL(QUrl::fromLocalFile(path), true) != 0) {
        m_video = previous;
        return;
    }
    if (m_delegate && video)
        m_delegate->movieViewDidChangeVideo(m_video);
}

} // namespace movara
