/*
 * Ties a movie player view controller to a marker strip. It adds the strip to the viewer's column,
 * keeps the strip's track lined up with the playhead slider's knob, and passes a clicked marker to
 * m_commands. It watches the shown video's "markers" value and rebuilds the strip once per burst
 * of changes, and it fills and sizes the tempo label.
 */
#include "ViewerMarkerSupport.h"

#include "platform/AlertPresenter.h"

#include "KLVMoviePlayerViewController.h"
#include "KLVMovieView.h"
#include "KLVSlider.h"
#include "VQVideoAssetTempoGenerator.h"
#include "VQVideoMarkerView.h"
#include "ViewerPlayer.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoMarker.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace movara {

ViewerMarkerSupport::ViewerMarkerSupport(KLVMoviePlayerViewController *controller,
                                         AlertPresenter &alerts)
    : QObject(controller), m_controller(controller), m_alerts(alerts)
{
    QWidget *view = controller->view();
    m_strip = new VQVideoMarkerView(view);
    m_strip->setDelegate(this);
    m_strip->setAutoFillBackground(true);
    // With auto-fill on, the toolbar's palette gives the strip the toolbar's background.
    m_strip->setPalette(controller->movieToolbar()->palette());
    if (auto *column = qobject_cast<QBoxLayout *>(view->layout()))
        column->addWidget(m_strip);
    m_strip->installEventFilter(this);
    controller->playheadSlider()->installEventFilter(this);
    alignStripWithSlider();
    if (QWidget *tempo = controller->tempoContainerView())
        m_tempoLabel = tempo->findChild<QLabel *>();
    if (m_tempoLabel)
        m_tempoLabel->setObjectName(QStringLiteral("tempoLabel"));
}

bool ViewerMarkerSupport::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        // Both widgets are laid out by their own layouts, in either order.
        alignStripWithSlider();
        break;
    default:
        break;
    }
    // The event is passed on, so the watched widgets still handle it.
    return QObject::eventFilter(watched, event);
}

void ViewerMarkerSupport::alignStripWithSlider()
{
    const KLVSlider *slider = m_controller->playheadSlider();
    QWidget *view = m_controller->view();
    if (!slider || !view)
        return;
    // Offsets within the viewer are whole points; the slider and the strip
    // share the viewer as an ancestor.
    const int dx = slider->mapTo(view, QPoint(0, 0)).x() - m_strip->mapTo(view, QPoint(0, 0)).x();
    m_strip->setTrack(
        VideoMarkerLayout::Track{double(dx + slider->knobCentreX(slider->minimum())),
                                 double(dx + slider->knobCentreX(slider->maximum()))});
}

void ViewerMarkerSupport::beep()
{
    m_alerts.beep();
}

ViewerMarkerSupport::~ViewerMarkerSupport()
{
    QObject::disconnect(m_observation);
}

KLVCDVideo *ViewerMarkerSupport::markerVideo() const
{
    return m_controller->movieView()->hasContent() ? m_controller->videoMO().get() : nullptr;
}

qint64 ViewerMarkerSupport::playheadMilliseconds() const
{
    return m_controller->currentPlayheadPosition().milliseconds();
}

qint64 ViewerMarkerSupport::frameAllowanceMilliseconds() const
{
    ViewerPlayer *p = m_controller->movieView()->player();
    return p ? p->asset().maximumFrameTimeOfFirstVisualTrack() : 0;
}

void ViewerMarkerSupport::jumpToMilliseconds(qint64 ms)
{
    KLVMovieView *view = m_controller->movieView();
    // A playing movie is paused first and stays paused after the jump.
    if (view->movieIsPlaying())
        view->playPauseMovie();
    view->setPlayheadToMilliseconds(ms);
    if (ViewerPlayer *p = view->player()) {
        const qint64 durationMs = p->duration().milliseconds();
        m_controller->playheadSlider()->setDoubleValue(
            durationMs > 0 ? std::clamp(double(ms) / double(durationMs), 0.0, 1.0) : 0.0);
        m_controller->timecodeLabel()->setText(p->currentTimeString());
    }
}

void ViewerMarkerSupport::videoMarkerView(VQVideoMarkerView *, KLVCDVideoMarker *marker)
{
    m_commands.jumpToVideoMarker(marker);
}

void ViewerMarkerSupport::observe(KLVCDVideo *video)
{
    // The same video keeps its connection; another drops the old one first, and null just stops
    // observing.
    if (m_observed == video)
        return;
    QObject::disconnect(m_observation);
    m_observed = video;
    if (!video)
        return;
    // One command changes "markers" several times (delete, insert, save);
    // the refresh runs once, after it.
    m_observation = connect(video, &ManagedObject::valueChanged, this, [this](const QString &key) {
        // Only the first "markers" change queues a refresh; the queued call clears the flag before
        // rebuilding, so a later change queues again.
        if (key != QLatin1String("markers") || m_refreshQueued)
            return;
        m_refreshQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_refreshQueued = false;
                updateVideoMarkers();
            },
            Qt::QueuedConnection);
    });
}

void ViewerMarkerSupport::updateVideoMarkers()
{
    KLVCDVideo *video = m_controller->videoMO().get();
    observe(video);
    ViewerPlayer *p = m_controller->movieView()->player();
    // Without a video or player the strip gets no markers and a duration of 0, for which the
    // layout places nothing.
    const bool shown = video && p;
    m_strip->setMarkers(shown ? video->markersSortedByPosition() : QList<KLVCDVideoMarker *>());
    m_strip->setMovieDurationInSeconds(shown ? p->duration().seconds() : 0.0);
    updateTempoDisplay();
}

void ViewerMarkerSupport::updateTempoDisplay()
{
    QWidget *container = m_controller->tempoContainerView();
    if (!container || !m_tempoLabel)
        return;
    KLVCDVideo *video = m_controller->videoMO().get();
    ViewerPlayer *p = m_controller->movieView()->player();
    if (!m_controller->tempoShownInPrefs() || !video || !p) {
        container->hide();
        m_tempoLabel->clear();
        return;
    }
    const auto tempo = VQVideoAssetTempoGenerator::tempoDescriptionForVideo(video, p->asset());
    m_tempoLabel->setText(tempo.value_or(VQVideoAssetTempoGenerator::noTempoPlaceholder()));
    // The container is as wide as the text plus 10 points (and its margin).
    const QMargins margins =
        container->layout() ? container->layout()->contentsMargins() : QMargins();
    // A label 60 points wide with a left margin of 4 gives a container 74 points wide.
    container->setFixedWidth(m_tempoLabel->sizeHint().width() + 10 + margins.left());
    container->show();
}

QString ViewerMarkerSupport::tempoText() const
{
    QWidget *container = m_controller->tempoContainerView();
    // Empty whenever the container is hidden, as it is when the preference turns the tempo off.
    return m_tempoLabel && container && !container->isHidden() ? m_tempoLabel->text() : QString();
}

} // namespace movara
