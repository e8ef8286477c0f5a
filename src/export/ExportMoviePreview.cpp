/*
 * Paints one player's current frame, or its cover picture, fitted and turned as the viewer shows
 * it. setPlayer keeps only the transform's linear part and repaints on every frameChanged. The
 * static pictureRect overloads compute where the turned picture lands, and paintEvent uses them to
 * size the image it asks the frame source for.
 */
#include "ExportMoviePreview.h"

#include "drawing/KLVGeometry.h"
#include "playback/ViewerPlayer.h"

#include <QPainter>

namespace movara {

ExportMoviePreview::ExportMoviePreview(QWidget *parent) : QWidget(parent)
{
    // Declared opaque because paintEvent always fills the whole rect with black first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 200);
}

namespace {

// The turn and mirror of a transform, without its translation.
QTransform linearPart(const QTransform &t)
{
    // Dropping the translation keeps rotation, mirroring and scale, so the preview can centre the
    // picture itself.
    return QTransform(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
}

} // namespace

void ExportMoviePreview::setPlayer(ViewerPlayer *player, const QTransform &transform)
{
    // The previous player's connection is dropped first, so a replaced player no longer triggers
    // repaints.
    if (m_connection)
        disconnect(m_connection);
    m_player = player;
    m_transform = linearPart(transform);
    if (player)
        m_connection =
            connect(player, &ViewerPlayer::frameChanged, this, qOverload<>(&QWidget::update));
    update();
}

QRectF ExportMoviePreview::pictureRect(const QSizeF &pictureSize, const QRectF &bounds)
{
    // An empty result means there is nothing to paint; paintEvent returns on it.
    if (pictureSize.isEmpty() || bounds.isEmpty())
        return {};
    // The fit is done at the origin in the bounds' size, then moved to the bounds' corner.
    const QRectF fitted = KLVGeometry::proportionallyFitBaseRect(
        QRectF(QPointF(0, 0), pictureSize), QRectF(QPointF(0, 0), bounds.size()),
        KLVGeometry::FitInside, true);
    return fitted.translated(bounds.topLeft());
}

QRectF ExportMoviePreview::pictureRect(const QSizeF &pictureSize, const QTransform &transform,
                                       const QRectF &bounds)
{
    // A quarter turn swaps the sides, so a 1920×1080 picture is fitted as a 1080×1920 area.
    const QSizeF turned = linearPart(transform).mapRect(QRectF(QPointF(0, 0), pictureSize)).size();
    return pictureRect(turned, bounds);
}

void ExportMoviePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_player)
        return;
    // Sound without pictures shows its cover, as the viewer does, or says
    // what it is.
    FrameSource *source = m_player->frameSource();
    const QImage &cover = m_player->asset().coverPicture();
    if (!source && cover.isNull()) {
        QFont font = painter.font();
        font.setPointSizeF(font.pointSizeF() * 1.3);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, tr("Audio only"));
        return;
    }
    // A video uses the asset's display size; sound-only uses the cover's own size.
    const QSizeF picture(source ? m_player->asset().displaySize() : cover.size());
    const QRectF target = pictureRect(picture, m_transform, rect());
    if (target.isEmpty())
        return;
    // The picture's own size that covers the target once turned.
    const QSizeF turned = m_transform.mapRect(QRectF(QPointF(0, 0), picture)).size();
    // The unturned size is scaled by the same ratio as the turned one. Example: 1920×1080 turned
    // 90° is 1080×1920; fitted into 540×960 this gives 960×540, which turns back to cover the
    // target exactly.
    const QSizeF size(picture.width() * target.width() / turned.width(),
                      picture.height() * target.height() / turned.height());
    const qreal dpr = devicePixelRatioF();
    // The frame is requested in device pixels, so it stays sharp on high-density screens.
    const QSize pixels = (size * dpr).toSize();
    const QImage frame =
        source ? source->imageForDisplay(pixels)
               : cover.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (frame.isNull())
        return;
    // As the viewer paints it: turned about the centre of the area it covers.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The translate comes before the transform is composed, so the turn happens about the target's
    // centre. The image is drawn centred on the origin.
    painter.translate(target.center());
    painter.setTransform(m_transform, true);
    painter.drawImage(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), frame);
}

} // namespace movara
