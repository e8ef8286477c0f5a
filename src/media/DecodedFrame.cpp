/*
 * Holds one reference to an AVFrame with its index and timeline time, and derives from it a byte
 * count, packed bytes, an MD5, RGB images and gray luma images. The byte count is taken once in
 * the constructor; accessors answer zero or none when there is no frame. toImage converts through
 * a swscale context cached per thread, setting its colour matrix and range from the frame's own
 * tags, then mirrors and rotates; lumaImage copies the luma plane directly when its layout allows
 * and otherwise goes through toImage.
 */
#include "media/DecodedFrame.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <QCryptographicHash>
#include <QTransform>
#include <cmath>

namespace movara {

namespace {

// One scaler per thread, reused while the conversion stays the same.
struct ThreadScaler
{
    // Owned by the thread's instance and freed when that thread ends.
    SwsContext *ctx = nullptr;
    ~ThreadScaler() { sws_freeContext(ctx); }
};

// Maps the frame's colour-matrix tag to swscale's constant; unspecified and unlisted tags get
// swscale's default matrix.
int swsColorspace(AVColorSpace space)
{
    switch (space) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    default:
        return SWS_CS_DEFAULT;
    }
}

} // namespace

DecodedFrame::DecodedFrame(const AVFrame *frame, int index, const MediaTime &time)
    : m_frame(av_frame_alloc()), m_index(index), m_time(time)
{
    // When the reference fails the frame is left empty, so width and height read 0 and the
    // conversions return null.
    if (m_frame && frame && av_frame_ref(m_frame, frame) < 0)
        av_frame_unref(m_frame);
    if (m_frame) {
        // Sums every buffer the frame references, including extended buffers for frames with more
        // planes than buf holds.
        for (AVBufferRef *buf : m_frame->buf) {
            if (buf)
                m_bytes += buf->size;
        }
        if (m_frame->extended_buf) {
            for (int i = 0; i < m_frame->nb_extended_buf; ++i)
                m_bytes += m_frame->extended_buf[i]->size;
        }
    }
}

DecodedFrame::~DecodedFrame()
{
    av_frame_free(&m_frame);
}

int64_t DecodedFrame::pts() const
{
    return m_frame ? m_frame->best_effort_timestamp : 0;
}

int DecodedFrame::width() const
{
    return m_frame ? m_frame->width : 0;
}

int DecodedFrame::height() const
{
    return m_frame ? m_frame->height : 0;
}

int DecodedFrame::pixelFormat() const
{
    return m_frame ? m_frame->format : AV_PIX_FMT_NONE;
}

QByteArray DecodedFrame::packedPicture() const
{
    if (!m_frame || m_frame->format < 0)
        return QByteArray();
    const auto fmt = static_cast<AVPixelFormat>(m_frame->format);
    // Alignment 1 makes each row exactly as wide as its pixels, so the bytes, and md5Hex, do not
    // depend on the decoder's line padding.
    const int size = av_image_get_buffer_size(fmt, m_frame->width, m_frame->height, 1);
    if (size <= 0)
        return QByteArray();
    QByteArray out(size, Qt::Uninitialized);
    const int written =
        av_image_copy_to_buffer(reinterpret_cast<uint8_t *>(out.data()), size, m_frame->data,
                                m_frame->linesize, fmt, m_frame->width, m_frame->height, 1);
    if (written < 0)
        return QByteArray();
    out.truncate(written);
    return out;
}

QByteArray DecodedFrame::md5Hex() const
{
    return QCryptographicHash::hash(packedPicture(), QCryptographicHash::Md5).toHex();
}

QImage DecodedFrame::toImage(QSize targetSize, FrameOrientation orientation,
                             double sampleAspectRatio) const
{
    if (!m_frame || m_frame->width <= 0 || m_frame->height <= 0 || m_frame->format < 0)
        return QImage();
    const bool quarterTurn = orientation.rotation == 90 || orientation.rotation == 270;
    QSize scaled;
    if (targetSize.isEmpty()) {
        const double sar = sampleAspectRatio > 0 ? sampleAspectRatio : 1.0;
        // Example: a 720x576 frame with sample aspect ratio 16/15 becomes 768x576; only the width
        // is stretched.
        scaled = QSize(std::max(1, static_cast<int>(std::lround(m_frame->width * sar))),
                       m_frame->height);
    } else {
        // The size before turning, so that the turned picture fills the target.
        scaled = quarterTurn ? targetSize.transposed() : targetSize;
    }
    // Larger sizes are refused with a null image instead of being allocated.
    if (scaled.width() > 16384 || scaled.height() > 16384)
        return QImage();

    // thread_local keeps threads from sharing a context; sws_getCachedContext hands back the same
    // context while the sizes and formats match and replaces it otherwise.
    thread_local ThreadScaler scaler;
    const auto srcFormat = static_cast<AVPixelFormat>(m_frame->format);
    scaler.ctx = sws_getCachedContext(scaler.ctx, m_frame->width, m_frame->height, srcFormat,
                                      scaled.width(), scaled.height(), AV_PIX_FMT_RGB32,
                                      SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler.ctx)
        return QImage();
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(srcFormat);
    // Only non-RGB, non-palette sources get a matrix; the output range is always set full for
    // RGB32, and the input range is full when the frame is tagged JPEG range, else swscale's own
    // value is kept.
    if (desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB) && !(desc->flags & AV_PIX_FMT_FLAG_PAL)) {
        const int full = m_frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        const int *coefficients = sws_getCoefficients(swsColorspace(m_frame->colorspace));
        int *invTable = nullptr, *table = nullptr;
        int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(scaler.ctx, &invTable, &srcRange, &table, &dstRange,
                                     &brightness, &contrast, &saturation) >= 0) {
            // yuvj* formats already say full range themselves.
            sws_setColorspaceDetails(scaler.ctx, coefficients, full ? 1 : srcRange, table, 1,
                                     brightness, contrast, saturation);
        }
    }

    QImage image(scaled, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    // The whole picture is converted in one slice, rows 0 to height.
    sws_scale(scaler.ctx, m_frame->data, m_frame->linesize, 0, m_frame->height, dst, dstStride);

    if (orientation.mirrored)
        image = image.mirrored(true, false);
    // Rotation follows the mirror, in the order FrameOrientation describes.
    if (orientation.rotation != 0)
        image = image.transformed(QTransform().rotate(orientation.rotation));
    return image;
}

QImage DecodedFrame::lumaImage() const
{
    if (!m_frame || m_frame->width <= 0 || m_frame->height <= 0)
        return QImage();
    const AVPixFmtDescriptor *desc =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(m_frame->format));
    // Fast path only for a luma component alone at the start of plane 0, one byte or two
    // little-endian bytes per sample; RGB, palette, bit-packed, big-endian and interleaved layouts
    // go through toImage and a gray conversion.
    const bool planarLuma = desc && !(desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) &&
                            !(desc->flags & AV_PIX_FMT_FLAG_BITSTREAM) &&
                            desc->comp[0].plane == 0 &&
                            (desc->comp[0].step == 1 || desc->comp[0].step == 2) &&
                            desc->comp[0].offset == 0 && !(desc->flags & AV_PIX_FMT_FLAG_BE);
    if (!planarLuma)
        return toImage().convertToFormat(QImage::Format_Grayscale8);
    QImage out(m_frame->width, m_frame->height, QImage::Format_Grayscale8);
    const int depth = desc->comp[0].depth;
    for (int y = 0; y < m_frame->height; ++y) {
        const uint8_t *row = m_frame->data[0] + static_cast<ptrdiff_t>(y) * m_frame->linesize[0];
        uchar *dst = out.scanLine(y);
        if (desc->comp[0].step == 1) {
            memcpy(dst, row, static_cast<size_t>(m_frame->width));
        } else {
            for (int x = 0; x < m_frame->width; ++x) {
                // Example: a 10-bit sample 0x3FF reads as 1023 and is shifted by 2 to 255; 8-bit
                // samples in two bytes shift by 0.
                const int v = row[2 * x] | (row[2 * x + 1] << 8);
                dst[x] = static_cast<uchar>(v >> (depth - 8));
            }
        }
    }
    return out;
}

} // namespace movara
