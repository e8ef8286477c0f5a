#pragma once
// One decoded picture in the decoder's native pixel format, immutable and
// reference-counted. Producers (VideoDecoder) create it on a worker thread;
// after that every holder only reads it, so it may be shared freely between
// threads. The cache, a frame source and the painter each hold their own
// DecodedFramePtr; the picture is freed when the last one lets go.
//
// Conversions for display run on the calling thread (libswscale) and touch
// no shared state.

#include "media/MediaTime.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <memory>

struct AVFrame;

namespace movara {

// How a picture must be turned to stand upright as intended: clockwise
// rotation in degrees (0, 90, 180, 270) applied after an optional
// horizontal mirror.
struct FrameOrientation
{
    int rotation = 0;
    bool mirrored = false;
    bool operator==(const FrameOrientation &) const = default;
};

class DecodedFrame
{
public:
    // Takes a reference to the frame's buffers (av_frame_ref); the caller
    // keeps its own AVFrame.
    DecodedFrame(const AVFrame *frame, int index, const MediaTime &time);
    ~DecodedFrame();
    DecodedFrame(const DecodedFrame &) = delete;
    DecodedFrame &operator=(const DecodedFrame &) = delete;

    int index() const { return m_index; }     // position in the FrameIndex
    MediaTime time() const { return m_time; } // on the asset's timeline
    int64_t pts() const;                      // stream time base
    int width() const;
    int height() const;
    int pixelFormat() const; // an AVPixelFormat value
    // Bytes held by the picture's buffers (for the cache budget).
    size_t byteSize() const { return m_bytes; }

    // The picture's planes packed one after the other without padding
    // (alignment 1), as av_image_copy_to_buffer produces them.
    QByteArray packedPicture() const;
    // Hex MD5 of packedPicture().
    QByteArray md5Hex() const;

    // Converts to 32-bit RGB for painting. The picture is first scaled so that,
    // once the orientation is applied, it fills targetSize (aspect is the
    // caller's business: pass the size it will be painted at). An empty
    // targetSize means the picture's own size (sample aspect ratio applied).
    // A null image when conversion fails.
    QImage toImage(QSize targetSize = QSize(), FrameOrientation orientation = {},
                   double sampleAspectRatio = 1.0) const;

    // Gray levels of the luma plane (8-bit, top-bit for deeper formats) at
    // the picture's own size; used by tests and tools that read patterns.
    QImage lumaImage() const;

    // For engine code that includes FFmpeg: the underlying frame (read only).
    const AVFrame *avFrame() const { return m_frame; }

private:
    AVFrame *m_frame = nullptr;
    int m_index = -1;
    MediaTime m_time;
    size_t m_bytes = 0;
};

using DecodedFramePtr = std::shared_ptr<const DecodedFrame>;

} // namespace movara
