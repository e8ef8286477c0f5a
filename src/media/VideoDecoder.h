#pragma once
// Decodes exact frames of one asset's video track. Owns its own demuxer and
// codec context over the file (so two viewers never share decoder state).
//
// decodeFrame(i) returns exactly frame i of the FrameIndex: it continues from
// where the previous decode stopped when that is on the way, else seeks to the
// seek point before frame i (by presentation time, checking where the demuxer
// landed) and decodes forwards. Every frame it passes within the keep range is
// handed to the frame sink (the cache), which is how a whole group of pictures
// becomes available for backward steps after one decode.
//
// Threads: not thread-safe; one thread uses a decoder at a time (a frame
// source's worker, the poster-frame generator, a tool). Frames it returns are
// immutable and may be handed to other threads.

#include "media/DecodedFrame.h"
#include "media/MediaAsset.h"

#include <QString>
#include <functional>
#include <memory>

namespace movara {

class VideoDecoder
{
public:
    // threadCount 1 gives the lowest latency for single steps; more helps
    // sustained forward playback. Check isOpen() / errorString().
    explicit VideoDecoder(MediaAssetPtr asset, int threadCount = 1);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    bool isOpen() const;
    QString errorString() const;
    const MediaAsset &asset() const { return *m_asset; }

    // Called with every frame decoded on the way whose index lies in the
    // current keep range (including the target).
    using FrameSink = std::function<void(const DecodedFramePtr &)>;
    void setFrameSink(FrameSink sink);
    // Frames outside [first, last] are decoded (they may be references) but not
    // handed to the sink. Default: everything.
    void setKeepRange(int first, int last);

    // Polled between packets; when it answers true the decode stops early and
    // decodeFrame returns nullptr.
    using Interrupt = std::function<bool()>;

    // How a decode that has to seek gets from the keyframe to its target. A
    // decode that goes on from the current position always decodes every
    // frame on the way.
    enum class SeekMode {
        DecodeAll,        // every frame on the way is decoded (and offered to the sink)
        SkipNonReference, // frames before the target that nothing refers to are
                          // skipped, so they never reach the sink
    };

    // Decodes frame `index` exactly. nullptr on failure or interruption; a
    // frame the stream cannot produce is replaced by the nearest earlier frame
    // decoded on the way, never by a later one.
    DecodedFramePtr decodeFrame(int index, SeekMode mode = SeekMode::DecodeAll,
                                const Interrupt &interrupt = {});

    // Index of the last frame that came out of the decoder, -1 after a seek or
    // at the start. decodeFrame(lastDecodedIndex() + 1) never seeks.
    int lastDecodedIndex() const;
    // Whether decoding `index` can continue from the current position without
    // a seek (cheap when it is a few frames ahead).
    bool canContinueTo(int index) const;

    // Statistics for benchmarks and tests.
    struct Stats
    {
        int seeks = 0;
        int framesDecoded = 0;
    };
    Stats stats() const;

private:
    struct Private;
    MediaAssetPtr m_asset;
    std::unique_ptr<Private> d;
};

} // namespace movara
