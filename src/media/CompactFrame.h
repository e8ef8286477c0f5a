#pragma once
// A decoded picture kept losslessly compressed, for frames that do not fit the
// cache budget as they are. Expanding one costs a single intra decode with one
// of libavcodec's lossless codecs, far less than decoding a long-GOP stream
// from its keyframe, and gives back exactly the same pixels (and the frame's
// properties: timestamps, colour description, side data).
//
// Threads: a CompactFrame is immutable and may be shared between threads. A
// FrameCompressor keeps codec contexts and is used by one thread at a time.

#include "media/DecodedFrame.h"

#include <memory>

struct AVCodecParameters;
struct AVFrame;
struct AVPacket;

namespace movara {

class CompactFrame
{
public:
    ~CompactFrame();
    CompactFrame(const CompactFrame &) = delete;
    CompactFrame &operator=(const CompactFrame &) = delete;

    int index() const { return m_index; }
    MediaTime time() const { return m_time; }
    // Bytes held (the compressed picture and the frame's properties).
    size_t byteSize() const { return m_bytes; }

private:
    friend class FrameCompressor;
    CompactFrame() = default;

    AVPacket *m_packet = nullptr;                    // the compressed picture
    AVFrame *m_props = nullptr;                      // the original frame's properties, no picture
    std::shared_ptr<AVCodecParameters> m_parameters; // how to decode the packet
    int m_codedFormat = -1;                          // AVPixelFormat the codec saw
    int m_format = -1;                               // AVPixelFormat of the original frame
    int m_width = 0;
    int m_height = 0;
    int m_index = -1;
    MediaTime m_time;
    size_t m_bytes = 0;
};

using CompactFramePtr = std::shared_ptr<const CompactFrame>;

class FrameCompressor
{
public:
    FrameCompressor();
    ~FrameCompressor();
    FrameCompressor(const FrameCompressor &) = delete;
    FrameCompressor &operator=(const FrameCompressor &) = delete;

    // nullptr when no lossless codec takes the frame's pixel format or size.
    CompactFramePtr compress(const DecodedFrame &frame);
    // The frame as it was compressed; nullptr when decoding fails. Its
    // picture lives in buffers of its own (no decoder pool holds on to them).
    DecodedFramePtr expand(const CompactFrame &compact);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace movara
