/*
 * Draws the strip of numbered marker tabs under the playhead slider and turns clicks on them into
 * marker selection. For each marker, the view keeps its position and millisecond time alongside a
 * pointer that markers() skips once it reads as null. Every change of markers, duration, width or
 * track reruns VideoMarkerLayout::prepareMarkerRects(). Painting and hit-testing both read the
 * placed rectangles it returns. Tabs the layout moved off their own time are painted one by one
 * with a leaning tip; all others reuse one pre-rendered image.
 */
#include "VQVideoMarkerView.h"

#include "VQVideoMarkerViewDelegate.h"
#include "store/KLVCDVideoMarker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace movara {

VQVideoMarkerView::VQVideoMarkerView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VQVideoMarkerView"));
    // Height is fixed to one tab. Width expands with the slider, and the layout is redone on each
    // resize.
    setFixedHeight(VideoMarkerLayout::kMarkerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize VQVideoMarkerView::sizeHint() const
{
    return QSize(2 * VideoMarkerLayout::kInset + VideoMarkerLayout::kMarkerWidth,
                 VideoMarkerLayout::kMarkerHeight);
}

void VQVideoMarkerView::setMarkers(const QList<KLVCDVideoMarker *> &markers)
{
    m_markers.clear();
    // Null markers are dropped. Position and time are copied here, so the layout never reads the
    // marker objects again.
    for (KLVCDVideoMarker *m : markers)
        if (m)
            m_markers.append({{m->position(), m->timeValueMilliseconds()}, m});
    prepareMarkerRects();
}

void VQVideoMarkerView::setMovieDurationInSeconds(double seconds)
{
    m_duration = seconds;
    prepareMarkerRects();
}

QList<KLVCDVideoMarker *> VQVideoMarkerView::markers() const
{
    QList<KLVCDVideoMarker *> result;
    for (const Held &h : m_markers)
        if (h.marker)
            result.append(h.marker.data());
    return result;
}

void VQVideoMarkerView::prepareMarkerRects()
{
    QList<VideoMarkerLayout::Entry> entries;
    entries.reserve(m_markers.size());
    for (const Held &h : m_markers)
        entries.append(h.entry);
    // Rebuilds every rectangle from the stored entries, so m_rects matches the current markers,
    // duration, width and track.
    m_rects = VideoMarkerLayout::prepareMarkerRects(entries, m_duration, width(), track());
    update();
}

void VQVideoMarkerView::setTrack(const std::optional<VideoMarkerLayout::Track> &track)
{
    // Compares only the track's two ends, so setting an equal track skips a layout pass and a
    // repaint.
    const bool same =
        track.has_value() == m_track.has_value() &&
        (!track || (track->startX == m_track->startX && track->endX == m_track->endX));
    if (same)
        return;
    m_track = track;
    prepareMarkerRects();
}

VideoMarkerLayout::Track VQVideoMarkerView::track() const
{
    // Without an explicit track, the layout uses the inset track for the current width, so it
    // follows resizes.
    return m_track.value_or(VideoMarkerLayout::insetTrack(width()));
}

void VQVideoMarkerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    prepareMarkerRects();
}

KLVCDVideoMarker *VQVideoMarkerView::markerAtPoint(const QPoint &point) const
{
    // The first marker, in list order, whose rectangle holds the point.
    for (const Held &h : m_markers) {
        // Rectangles are matched to markers by position, that is by marker number, not by list
        // index.
        for (const VideoMarkerLayout::Placed &p : m_rects) {
            if (p.position == h.entry.position && p.rect.contains(point))
                return h.marker.data();
        }
    }
    return nullptr;
}

void VQVideoMarkerView::mousePressEvent(QMouseEvent *event)
{
    KLVCDVideoMarker *hit = markerAtPoint(event->position().toPoint());
    if (!hit) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A hit is accepted and not passed on; the delegate is told before the signal is emitted.
    event->accept();
    if (m_delegate)
        m_delegate->videoMarkerView(this, hit);
    emit markerSelected(hit);
}

QPainterPath VQVideoMarkerView::markerPath(double tipX)
{
    // A tab whose tip points up at the playhead slider above the strip; the
    // number sits in the body, below the rectangle's centre. A marker moved
    // aside for a neighbour keeps its tip on its own time, leaning over.
    const double w = VideoMarkerLayout::kMarkerWidth;
    const double h = VideoMarkerLayout::kMarkerHeight;
    const double tip = 6;
    const double top = tip + 0.5;
    const double left = 1.5;
    const double right = w - 1.5;
    const double radius = 3;
    // The tip's base stays on the flat part of the body's top edge.
    const double base = std::clamp(tipX, left + radius + tip, right - radius - tip);
    QPainterPath path;
    // The outline runs clockwise on screen: from the tip point down the tip's right side, round
    // four corners of radius 3, and back up the tip's left side to close.
    path.moveTo(tipX, 0.5);
    path.lineTo(base + tip, top);
    path.lineTo(right - radius, top);
    path.arcTo(QRectF(right - 2 * radius, top, 2 * radius, 2 * radius), 90, -90);
    path.lineTo(right, h - 1.5 - radius);
    path.arcTo(QRectF(right - 2 * radius, h - 1.5 - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    path.lineTo(left + radius, h - 1.5);
    path.arcTo(QRectF(left, h - 1.5 - 2 * radius, 2 * radius, 2 * radius), 270, -90);
    path.lineTo(left, top + radius);
    path.arcTo(QRectF(left, top, 2 * radius, 2 * radius), 180, -90);
    path.lineTo(base - tip, top);
    path.closeSubpath();
    return path;
}

namespace {

void paintMarker(QPainter &p, const QPainterPath &path)
{
    // The gradient spans the tab's height in the painter's current coordinates, which paintEvent
    // moves to each tab's corner.
    QLinearGradient fill(0, 0, 0, VideoMarkerLayout::kMarkerHeight);
    fill.setColorAt(0, QColor(236, 92, 52));
    fill.setColorAt(1, QColor(178, 46, 22));
    p.setBrush(fill);
    p.setPen(QPen(QColor(90, 20, 8), 1));
    p.drawPath(path);
}

} // namespace

QImage VQVideoMarkerView::markerImage(qreal devicePixelRatio)
{
    const int w = VideoMarkerLayout::kMarkerWidth;
    const int h = VideoMarkerLayout::kMarkerHeight;
    // Rendered at the screen's pixel ratio so the shared tab stays sharp; its tip sits at the
    // centre, w / 2.
    QImage image(QSize(w, h) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintMarker(p, markerPath(w / 2.0));
    return image;
}

void VQVideoMarkerView::paintEvent(QPaintEvent *)
{
    // With no placed rectangles there is nothing to draw.
    if (m_rects.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // One image per paint, shared by every tab that sits on its own time.
    const QImage image = markerImage(devicePixelRatioF());

    QFont font = this->font();
    font.setBold(true);
    font.setPointSizeF(11);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1.3);
    p.setFont(font);

    // Markers moved aside first: a lean tip crosses its neighbours' tip area,
    // and the tips that sit on their own time stay on top.
    QList<const VideoMarkerLayout::Placed *> order;
    // Follows the marker list's order, taking the first rectangle whose position matches each
    // marker.
    for (const Held &h : m_markers) {
        for (const VideoMarkerLayout::Placed &placed : m_rects) {
            if (placed.position == h.entry.position) {
                order.append(&placed);
                break;
            }
        }
    }
    // A tip a point or more from the tab's centre means the layout shifted the tab away from its
    // anchor.
    auto movedAside = [](const VideoMarkerLayout::Placed *placed) {
        const double tipX = placed->anchorX - placed->rect.x();
        return std::abs(tipX - VideoMarkerLayout::kMarkerWidth / 2.0) >= 1.0;
    };
    // stable_partition moves the shifted tabs first and keeps list order within each group, so
    // centred tabs are painted over them.
    std::stable_partition(order.begin(), order.end(), movedAside);

    for (const VideoMarkerLayout::Placed *placed : order) {
        if (movedAside(placed)) {
            p.save();
            p.translate(placed->rect.topLeft());
            // The path is built in tab coordinates, so the painter moves to the tab's corner, and
            // the tip offset is anchorX relative to the rectangle.
            paintMarker(p, markerPath(placed->anchorX - placed->rect.x()));
            p.restore();
        } else {
            p.drawImage(placed->rect.topLeft(), image);
        }
    }
    p.setPen(Qt::white);
    // Labels are drawn in a second pass so no tab body covers another tab's number.
    for (const VideoMarkerLayout::Placed *placed : order)
        p.drawText(VideoMarkerLayout::labelRect(placed->rect, placed->position), Qt::AlignCenter,
                   QString::number(placed->position));
}

} // namespace movara
