#pragma once
// The marker strip under a viewer: each marker of the video drawn at its place
// along the duration, with its number on it. A click on a marker hands it to
// the delegate (the player controller), which moves the playhead there.
//
// The strip keeps copies of the markers' numbers and times, taken on
// setMarkers(); the records themselves are only referred to (QPointer) so a
// click on a marker deleted since does nothing.
//
// Threads: main thread only.

#include "VideoMarkerLayout.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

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
    QList<KLVCDVideoMarker *> markers() const;

    // Rectangles by marker number, in the strip's coordinates.
    const QList<VideoMarkerLayout::Placed> &markerRects() const { return m_rects; }
    KLVCDVideoMarker *markerAtPoint(const QPoint &point) const;

    void setDelegate(VQVideoMarkerViewDelegate *delegate) { m_delegate = delegate; }

    // The marker picture, kMarkerWidth × kMarkerHeight points at the given
    // device pixel ratio.
    static QImage markerImage(qreal devicePixelRatio = 1.0);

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
    QList<VideoMarkerLayout::Placed> m_rects;
    VQVideoMarkerViewDelegate *m_delegate = nullptr;
};

} // namespace movara
