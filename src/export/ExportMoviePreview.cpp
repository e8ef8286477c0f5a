#include "ExportMoviePreview.h"

#include "drawing/KLVGeometry.h"
#include "playback/ViewerPlayer.h"

#include <QPainter>

namespace movara {

ExportMoviePreview::ExportMoviePreview(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 200);
}

void ExportMoviePreview::setPlayer(ViewerPlayer *player)
{
    if (m_connection)
        disconnect(m_connection);
    m_player = player;
    if (player)
        m_connection =
            connect(player, &ViewerPlayer::frameChanged, this, qOverload<>(&QWidget::update));
    update();
}

QRectF ExportMoviePreview::pictureRect(const QSizeF &pictureSize, const QRectF &bounds)
{
    if (pictureSize.isEmpty() || bounds.isEmpty())
        return {};
    const QRectF fitted = KLVGeometry::proportionallyFitBaseRect(
        QRectF(QPointF(0, 0), pictureSize), QRectF(QPointF(0, 0), bounds.size()),
        KLVGeometry::FitInside, true);
    return fitted.translated(bounds.topLeft());
}

void ExportMoviePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_player || !m_player->frameSource())
        return;
    const QRectF target = pictureRect(QSizeF(m_player->asset().displaySize()), rect());
    if (target.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (target.size() * dpr).toSize();
    const QImage frame = m_player->frameSource()->imageForDisplay(pixels);
    if (!frame.isNull())
        painter.drawImage(target, frame);
}

} // namespace movara
