#pragma once
// The markers and the tempo read-out of one viewer: the marker strip placed
// under the viewer's transport strip, its track kept on the playhead slider's
// knob (a marker sits under the knob at the marker's time, however the slider
// is laid out), the marker commands at the viewer's
// playhead, the tempo text, and the observation of the shown video's
// "markers" so every viewer showing that video follows each change.
//
// Owned by its player controller and living as long as it; it only borrows
// the controller's widgets and video. Threads: main thread only.

#include "MarkerCommands.h"
#include "VQVideoMarkerViewDelegate.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QLabel;

namespace movara {

class AlertPresenter;
class KLVCDVideo;
class KLVMoviePlayerViewController;
class VQVideoMarkerView;

class ViewerMarkerSupport : public QObject,
                            public MarkerCommands::Host,
                            public VQVideoMarkerViewDelegate
{
    Q_OBJECT
public:
    // Refusals beep through `alerts`.
    ViewerMarkerSupport(KLVMoviePlayerViewController *controller, AlertPresenter &alerts);
    ~ViewerMarkerSupport() override;

    VQVideoMarkerView *strip() const { return m_strip; }
    MarkerCommands &commands() { return m_commands; }
    const MarkerCommands &commands() const { return m_commands; }
    // The tempo text shown (empty while the read-out is hidden).
    QString tempoText() const;

    // Refreshes the strip and the tempo read-out, and follows the viewer's
    // current video's marker changes.
    void updateVideoMarkers();
    void updateTempoDisplay();
    // Sets the strip's track to the span of the slider's knob centre, in the
    // strip's coordinates. Runs whenever the slider or the strip moves or
    // changes size.
    void alignStripWithSlider();

    // MarkerCommands::Host
    KLVCDVideo *markerVideo() const override;
    qint64 playheadMilliseconds() const override;
    qint64 frameAllowanceMilliseconds() const override;
    void jumpToMilliseconds(qint64 ms) override;
    void videoMarkersDidChange() override { updateVideoMarkers(); }
    void beep() override;

    // VQVideoMarkerViewDelegate
    void videoMarkerView(VQVideoMarkerView *strip, KLVCDVideoMarker *marker) override;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void observe(KLVCDVideo *video);

    KLVMoviePlayerViewController *m_controller;
    AlertPresenter &m_alerts;
    MarkerCommands m_commands{*this};
    VQVideoMarkerView *m_strip = nullptr;
    QLabel *m_tempoLabel = nullptr;
    QPointer<KLVCDVideo> m_observed;
    QMetaObject::Connection m_observation;
    bool m_refreshQueued = false;
};

} // namespace movara
