#include "VQVideoMarkerView.h"

#include "VQVideoMarkerViewDelegate.h"
#include "store/KLVCDVideoMarker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace movara {

VQVideoMarkerView::VQVideoMarkerView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VQVideoMarkerView"));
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
    m_rects = VideoMarkerLayout::prepareMarkerRects(entries, m_duration, width());
    update();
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
    event->accept();
    if (m_delegate)
        m_delegate->videoMarkerView(this, hit);
    emit markerSelected(hit);
}

QImage VQVideoMarkerView::markerImage(qreal devicePixelRatio)
{
    const int w = VideoMarkerLayout::kMarkerWidth;
    const int h = VideoMarkerLayout::kMarkerHeight;
    QImage image(QSize(w, h) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);

    // A tab whose tip points up at the playhead slider above the strip; the
    // number sits in the body, below the rectangle's centre.
    QPainterPath path;
    const qreal tip = 6;
    path.moveTo(w / 2.0, 0.5);
    path.lineTo(w / 2.0 + tip, tip + 0.5);
    path.lineTo(w - 1.5, tip + 0.5);
    path.arcTo(QRectF(w - 1.5 - 6, tip + 0.5, 6, 6), 90, -90);
    path.lineTo(w - 1.5, h - 4);
    path.arcTo(QRectF(w - 1.5 - 6, h - 1.5 - 6, 6, 6), 0, -90);
    path.lineTo(1.5 + 3, h - 1.5);
    path.arcTo(QRectF(1.5, h - 1.5 - 6, 6, 6), 270, -90);
    path.lineTo(1.5, tip + 0.5 + 3);
    path.arcTo(QRectF(1.5, tip + 0.5, 6, 6), 180, -90);
    path.lineTo(w / 2.0 - tip, tip + 0.5);
    path.closeSubpath();

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, QColor(236, 92, 52));
    fill.setColorAt(1, QColor(178, 46, 22));
    p.setBrush(fill);
    p.setPen(QPen(QColor(90, 20, 8), 1));
    p.drawPath(path);
    return image;
}

void VQVideoMarkerView::paintEvent(QPaintEvent *)
{
    if (m_rects.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QImage image = markerImage(devicePixelRatioF());

    QFont font = this->font();
    font.setBold(true);
    font.setPointSizeF(11);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1.3);
    p.setFont(font);
    p.setPen(Qt::white);

    for (const Held &h : m_markers) {
        for (const VideoMarkerLayout::Placed &placed : m_rects) {
            if (placed.position != h.entry.position)
                continue;
            p.drawImage(placed.rect.topLeft(), image);
            p.drawText(VideoMarkerLayout::labelRect(placed.rect, placed.position), Qt::AlignCenter,
                       QString::number(placed.position));
            break;
        }
    }
}

} // namespace movara
