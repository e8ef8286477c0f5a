#pragma once
// The frames of one viewer: exact seeks, single steps in both directions, and
// the newest frame for painting. Requests are made on the owner's thread (the
// main thread) and served by the source's own worker thread, which owns two
// VideoDecoders: one without frame threads for single steps (a frame comes
// out as soon as it is decoded) and a frame-threaded one for playback, long
// jumps and filling the cache (throughput). Results come back as queued
// signals.
//
// While no request is waiting the worker decodes ahead in both directions
// (the frames just ahead, and the group of pictures behind the playhead) into
// the shared FrameCache, so backward steps cost what forward steps cost; then,
// still idle, the next second or so, and further ahead into whatever room the
// budget leaves, so a short clip ends up wholly in memory. A clip too long for
// the budget ends up wholly held as well once requests pause: the frames
// around the playhead as they are, every other frame as a losslessly
// compressed copy (CompactFrame) made by a BackgroundCompressor beside the
// worker. The frames beyond the budget's reach are decoded first, farthest
// first, so compressing and decoding overlap; afterwards the frames held as
// they are get copies too, so moving the playhead later loses nothing.
//
// Steps (and seeks within a few dozen frames) decode every frame on the way
// into the cache; longer jumps decode only what the target needs and fill in
// around it afterwards, so a random seek costs at most a decode from the
// preceding keyframe, and one lossless decode where the frame has a compact
// copy.
//
// Position model: the *requested* frame changes at once with each call (so
// rapid steps add up exactly and canStep* answer for the position the user
// asked for); the *shown* frame follows when it has been decoded. frameReady
// is emitted (queued, on the owner's thread) each time the shown frame
// changes; the painter then asks for currentFrame() or imageForDisplay().
//
// Threads: construct, call and destroy on one thread (the owner's). The
// accessors currentFrame(), shownIndex() and imageForDisplay() are safe from
// any thread. Frames are owned by DecodedFramePtr holders: the cache, this
// source (the shown frame) and whoever asked for it.

#include "media/DecodedFrame.h"
#include "media/FrameCache.h"
#include "media/MediaAsset.h"

#include <QObject>
#include <QSize>
#include <memory>

namespace movara {

class FrameSource : public QObject
{
    Q_OBJECT
public:
    // Starts the worker and asks for the first frame. The cache must outlive
    // the source.
    // `cache` is shared with other sources and must outlive this one.
    FrameSource(MediaAssetPtr asset, FrameCache *cache, QObject *parent = nullptr);
    ~FrameSource() override;

    const MediaAsset &asset() const { return *m_asset; }
    MediaAssetPtr assetPtr() const { return m_asset; }
    int frameCount() const;

    // Requests. Each replaces any request not yet served.
    void seekToIndex(int index);            // clamped to the frames
    void seekToTime(const MediaTime &time); // frame whose interval holds the time
    void seekToFraction(double fraction);   // fraction 0..1 of the duration
    bool stepForward();                     // false (and no request) at the last frame
    bool stepBackward();                    // false (and no request) at the first frame

    // The requested position.
    int requestedIndex() const { return m_requested; }
    MediaTime requestedTime() const;
    bool canStepForward() const;
    bool canStepBackward() const;

    // The shown frame: the newest decoded frame served for a request.
    DecodedFramePtr currentFrame() const;
    int shownIndex() const;
    // The shown frame converted for painting at `size` (swscale), upright per
    // the track's rotation and sample aspect ratio. Null image without a frame.
    QImage imageForDisplay(QSize size) const;

    // While playing, the worker decodes further ahead and uses more threads;
    // a player asks for frames on its clock with seekToIndex().
    void setPlaybackMode(bool playing);
    bool playbackMode() const;

    // Blocks until the requested frame is shown or a failure was reported
    // (tools, tests, benchmarks). False on timeout or failure.
    bool waitUntilShown(int timeoutMs = 10000) const;

    // Whether the worker has nothing left to do (requests served, decode-ahead
    // finished for the current position).
    bool isIdle() const;

    uint64_t cacheSourceId() const { return m_sourceId; }

signals:
    // The shown frame changed to `index` at `time` (asset timeline).
    void frameReady(int index, movara::MediaTime time);
    // A requested frame could not be decoded.
    void failed(const QString &reason);

private:
    // A step never counts as a jump; a seek does when it goes far.
    enum class RequestKind { Seek, Step };
    void request(int index, RequestKind kind);

    struct Worker;
    MediaAssetPtr m_asset;
    FrameCache *m_cache;
    uint64_t m_sourceId;
    int m_requested = 0;
    std::unique_ptr<Worker> m_worker;
};

} // namespace movara

Q_DECLARE_METATYPE(movara::MediaTime)
