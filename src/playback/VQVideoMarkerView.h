#pragma once
// The marker strip under a viewer: each marker of the video drawn at its place
// along the duration, with its number on it. A click on a marker hands it to
// the delegate (the player controller), which moves the playhead there.
//
// Where the duration lies along the strip is its track (VideoMarkerLayout):
// by default the strip's width less the insets; under a viewer its owner
// sets the span of the playhead slider's knob, in the strip's coordinates.
//
// The strip keeps copies of the markers' numbers and times, taken on
// setMarkers(); the records themselves are only referred to (QPointer) so a
// click on a marker deleted since does nothing.
//
// Threads: main thread only.

#include "VideoMarkerLayout.h"

#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace movara {

class KLVCDVideoMarker;
class VQVideoMarkerViewDelegate;

class VQVideoMarkerView : public QWidget
{
    Q_OBJECT
public:
    explicit VQVideoMarkerView(QWidget *parent = nullptr);

    // Markers in ascending number; each setter recomputes the rectangles and redraws.
    void setMarkers(const QList<KLVCDVideoMarker *> &markers);
    void setMovieDurationInSeconds(double seconds);
    double movieDurationInSeconds() const { return m_duration; }
    // Where the start and the end of the video lie, in the strip's
    // coordinates; unset, the insets of the strip's width.
    void setTrack(const std::optional<VideoMarkerLayout::Track> &track);
    VideoMarkerLayout::Track track() const;
    QList<KLVCDVideoMarker *> markers() const;

    // Rectangles by marker number, in the strip's coordinates.
    const QList<VideoMarkerLayout::Placed> &markerRects() const { return m_rects; }
    KLVCDVideoMarker *markerAtPoint(const QPoint &point) const;

    void setDelegate(VQVideoMarkerViewDelegate *delegate) { m_delegate = delegate; }

    // The marker picture, kMarkerWidth × kMarkerHeight points at the given
    // device pixel ratio.
    static QImage markerImage(qreal devicePixelRatio = 1.0);
    // The marker's outline in a kMarkerWidth × kMarkerHeight box, its tip at
    // `tipX` (the box's middle for a marker in its own place).
    static QPainterPath markerPath(double tipX);

    QSize sizeHint() const override;

signals:
    void markerSelected(KLVCDVideoMarker *marker);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Held
    {
        VideoMarkerLayout::Entry entry;
        QPointer<KLVCDVideoMarker> marker;
    };
    void prepareMarkerRects();

    QList<Held> m_markers;
    double m_duration = 0;
    std::optional<VideoMarkerLayout::Track> m_track;
    QList<VideoMarkerLayout::Placed> m_rects;
    VQVideoMarkerViewDelegate *m_delegate = nullptr;
};

} // namespace movara
