#include "media/FrameSource.h"

#include "media/BackgroundCompressor.h"
#include "media/CompactFrame.h"
#include "media/VideoDecoder.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace movara {

namespace {

// Frames decoded ahead of the playhead while stepping and while playing.
constexpr int kStepAhead = 6;
constexpr int kPlayAhead = 24;
// Requests within this many frames of the previous one count as steps (held
// keys coalesce several steps into one request), farther ones as jumps.
constexpr int kStepBurst = 30;
// Decoder threads while playing and filling the cache (frame threading).
constexpr int kBulkDecoderThreads = 2;
// Upper bound of frames kept behind the playhead.
constexpr int kMaxBehind = 600;
// Compact copies are made only once requests have paused this long: a held
// step key repeats faster, and each copy occupies the worker for a while.
constexpr auto kQuietBeforeCompacting = std::chrono::milliseconds(40);
// Frames past the decoder's position that are still cheaper to decode on to
// than to expand from a compact copy (one lossless decode costs about two
// long-GOP decodes at the same size).
constexpr int kContinueRatherThanExpand = 2;
// How far ahead of the playhead playback looks for frames held only as
// compact copies: far enough for the decoder to get there from a keyframe.
constexpr int kCopiesHorizon = 4 * kPlayAhead;

using SeekMode = VideoDecoder::SeekMode;

bool continuesCheaply(const VideoDecoder &decoder, int index)
{
    return decoder.canContinueTo(index) &&
           index - decoder.lastDecodedIndex() <= kContinueRatherThanExpand;
}

} // namespace

struct FrameSource::Worker
{
    FrameSource *owner = nullptr;
    MediaAssetPtr asset;
    FrameCache *cache = nullptr;
    uint64_t sourceId = 0;

    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable wake;
    mutable std::condition_variable shownChanged;

    // Guarded by mutex.
    bool stop = false;
    bool pending = false; // a request waits for the worker
    int requestIndex = 0;
    bool requestIsJump = false; // a seek away from where the viewer was, not a step
    uint64_t requestGeneration = 0;
    bool prefetchDone = false;
    bool playing = false;
    bool busy = false;
    DecodedFramePtr shown;
    std::chrono::steady_clock::time_point lastRequest;
    uint64_t shownGeneration = 0;
    uint64_t failedGeneration = 0;
    QString failure;

    // Worker thread only. Single steps want the frame at once, so the stepping
    // decoder uses no frame threads. Playback and the idle fill want
    // throughput, so they get a frame-threaded decoder of their own, made on
    // first use.
    std::unique_ptr<VideoDecoder> stepDecoder;
    std::unique_ptr<VideoDecoder> bulkDecoder;
    // Worker thread only: a refill of the frames behind the playhead is under way.
    bool refillActive = false;
    // Compact copies of the frames the budget cannot hold as they are, made
    // beside the worker. Created before the worker starts, destroyed after.
    std::unique_ptr<BackgroundCompressor> background;
    // Worker thread only: expands compact copies.
    FrameCompressor expander;
    // Worker thread only: what an insertion does about a frame of this source
    // it would push out while that frame is held nowhere else.
    enum class Guard {
        None,   // nothing: the clip fits, or playing (the idle fill repairs it later)
        NoWait, // hands it to the compressor when there is room at once
        Wait,   // hands it to the compressor, waiting for room until a request comes
    };
    Guard guard = Guard::None;
    // Worker thread only: the request being worked on is for playback.
    bool playingNow = false;
    // Worker thread only: compacting waits until requests have paused.
    std::optional<std::chrono::steady_clock::time_point> compactAfter;

    std::atomic<uint64_t> latestGeneration{0};
    std::atomic<bool> interruptFlag{false};

    void run();
    VideoDecoder &bulk();
    struct Route
    {
        VideoDecoder *decoder;
        SeekMode seekMode;
    };
    Route routeTo(VideoDecoder &preferred, int index, bool jump);
    int groupStart(int index) const;
    void setKeepRange(int first, int last);
    void serve(VideoDecoder &decoder, int index, uint64_t generation, bool jump);
    bool prefetch(VideoDecoder &decoder, int playhead);
    bool fillBehind(VideoDecoder &decoder, int playhead, int behind);
    enum class Order { NearestFirst, FarthestFirst };
    bool compactMissing(VideoDecoder &decoder, int playhead, const std::function<bool(int)> &where,
                        Order order);
    bool compactHeld(int playhead);
    size_t compactBytesEstimate() const;
    bool heldSomewhere(int index) const;
    bool copiesAhead(int playhead, int count) const;
    DecodedFramePtr obtain(VideoDecoder &decoder, int index,
                           const VideoDecoder::Interrupt &interrupt);
    void keep(const DecodedFramePtr &frame);
    bool keepCompact(const DecodedFramePtr &frame);
    void protectVictimOf(const DecodedFrame &frame);
    bool clipFits() const;
    size_t shareBytes() const;
    int capacity() const;
    int nativeCapacity() const;
    void publish(const DecodedFramePtr &frame, uint64_t generation);
    void fail(const QString &reason, uint64_t generation);
    size_t frameBytes() const;
};

size_t FrameSource::Worker::frameBytes() const
{
    {
        std::lock_guard lock(mutex);
        if (shown && shown->byteSize() > 0)
            return shown->byteSize();
    }
    const QSize s = asset->naturalSizeOfFirstVisualTrack();
    return std::max<size_t>(size_t(s.width()) * size_t(s.height()) * 3 / 2, 4096);
}

// This source's share of the budget: the viewers split it evenly.
size_t FrameSource::Worker::shareBytes() const
{
    return cache->budget() / static_cast<size_t>(std::max(1, cache->sourceCount()));
}

// Frames of this source's share, held as they are.
int FrameSource::Worker::capacity() const
{
    return static_cast<int>(std::min<size_t>(shareBytes() / frameBytes(), 1 << 20));
}

// Frames this source can hold as they are: all its share of the budget where
// the clip fits, else what is left once every frame has a compact copy.
int FrameSource::Worker::nativeCapacity() const
{
    const int all = capacity();
    if (clipFits())
        return all;
    const size_t share = shareBytes();
    const size_t full = frameBytes();
    const size_t compact = std::min(full - 1, compactBytesEstimate());
    const size_t count = static_cast<size_t>(asset->frameIndex().frameCount());
    const size_t reserve = std::min(share, count * compact);
    return std::min(all, static_cast<int>((share - reserve) / (full - compact)));
}

bool FrameSource::Worker::clipFits() const
{
    return static_cast<size_t>(asset->frameIndex().frameCount()) * frameBytes() <= shareBytes();
}

// Before an insertion pushes out one of this source's frames that is held
// nowhere else, that frame goes to the compressor, so it stays within cheap
// reach. Idle work waits for room in the compressor's queue; a request never
// waits (showing comes first), and one arriving ends the wait: the frame may
// then be lost, and the idle fill decodes it again later.
void FrameSource::Worker::protectVictimOf(const DecodedFrame &frame)
{
    const FrameCache::Victim victim =
        cache->victimFor(sourceId, frame.index(), FrameForm::Full, frame.byteSize());
    if (victim.index < 0 || victim.source != sourceId || victim.compact ||
        victim.index == frame.index() || cache->containsCompact(sourceId, victim.index) ||
        background->isPending(victim.index))
        return;
    if (const DecodedFramePtr old = cache->find(sourceId, victim.index)) {
        if (guard == Guard::Wait)
            background->enqueue(old, [this] { return interruptFlag.load(); });
        else
            background->enqueue(old);
    }
}

// The sink of the decoders: frames decoded on the way go to the cache.
void FrameSource::Worker::keep(const DecodedFramePtr &frame)
{
    if (guard != Guard::None)
        protectVictimOf(*frame);
    cache->insert(sourceId, frame);
}

// Hands a frame to the compressor, waiting for room unless a request comes.
bool FrameSource::Worker::keepCompact(const DecodedFramePtr &frame)
{
    return background->enqueue(frame, [this] { return interruptFlag.load(); });
}

// Whether a frame coming up within a few seconds of playback is held only as
// a compact copy.
bool FrameSource::Worker::copiesAhead(int playhead, int count) const
{
    for (int i = playhead + 1; i < std::min(count, playhead + kCopiesHorizon); ++i) {
        if (!cache->contains(sourceId, i) && cache->containsCompact(sourceId, i))
            return true;
    }
    return false;
}

bool FrameSource::Worker::heldSomewhere(int index) const
{
    return cache->contains(sourceId, index) || cache->containsCompact(sourceId, index) ||
           background->isPending(index);
}

// Frame `index` for the cache: decoded on from where the decoder is when that
// is on the way, else expanded from its compact copy when there is one, else
// decoded from its keyframe.
DecodedFramePtr FrameSource::Worker::obtain(VideoDecoder &preferred, int index,
                                            const VideoDecoder::Interrupt &interrupt)
{
    VideoDecoder &decoder = *routeTo(preferred, index, false).decoder;
    if (!continuesCheaply(decoder, index)) {
        if (const CompactFramePtr compact = cache->findCompact(sourceId, index)) {
            if (DecodedFramePtr frame = expander.expand(*compact)) {
                keep(frame);
                return frame;
            }
        }
    }
    return decoder.decodeFrame(index, SeekMode::DecodeAll, interrupt);
}

void FrameSource::Worker::publish(const DecodedFramePtr &frame, uint64_t generation)
{
    {
        std::lock_guard lock(mutex);
        if (generation < shownGeneration)
            return;
        shown = frame;
        shownGeneration = generation;
    }
    shownChanged.notify_all();
    const int index = frame->index();
    const MediaTime time = frame->time();
    FrameSource *source = owner;
    QMetaObject::invokeMethod(
        owner, [source, index, time]() { emit source->frameReady(index, time); },
        Qt::QueuedConnection);
}

void FrameSource::Worker::fail(const QString &reason, uint64_t generation)
{
    {
        std::lock_guard lock(mutex);
        failedGeneration = std::max(failedGeneration, generation);
        failure = reason;
    }
    shownChanged.notify_all();
    FrameSource *source = owner;
    QMetaObject::invokeMethod(
        owner, [source, reason]() { emit source->failed(reason); }, Qt::QueuedConnection);
}

int FrameSource::Worker::groupStart(int index) const
{
    const FrameIndex &frames = asset->frameIndex();
    const int sp = frames.seekPointForFrame(index);
    return sp < 0 ? 0
                  : frames.firstFrameAtOrAfterPts(frames.seekPoints()[static_cast<size_t>(sp)].pts);
}

// Of the two decoders, the one that reaches frame `index` for least: one
// that can go on to it when that is the shorter way, else `preferred`
// seeking to its keyframe. A jump that has to seek uses the frame-threaded
// decoder and skips the non-reference frames on the way.
FrameSource::Worker::Route FrameSource::Worker::routeTo(VideoDecoder &preferred, int index,
                                                        bool jump)
{
    // Playback keeps to its frame-threaded decoder: the throughput matters
    // more than a seek saved at the start.
    if (playingNow) {
        // Except at the start, before it has got going: while the stepping
        // decoder is right there, it goes on up to the next keyframe, where
        // the frame-threaded one takes over without decoding anything twice.
        VideoDecoder *step = stepDecoder.get();
        if (&preferred != step && !preferred.canContinueTo(index) && !jump &&
            continuesCheaply(*step, index) && index != groupStart(index))
            return Route{step, SeekMode::DecodeAll};
        const bool jumpSeeks = jump && !preferred.canContinueTo(index);
        return Route{&preferred, jumpSeeks ? SeekMode::SkipNonReference : SeekMode::DecodeAll};
    }
    const auto gap = [index](const VideoDecoder &d) {
        return d.canContinueTo(index) ? index - d.lastDecodedIndex() : INT_MAX;
    };
    VideoDecoder *other = &preferred == stepDecoder.get() ? bulkDecoder.get() : stepDecoder.get();
    if (other && !other->isOpen())
        other = nullptr;
    VideoDecoder *closest = other && gap(*other) < gap(preferred) ? other : &preferred;
    if (!jump)
        return Route{gap(*closest) < INT_MAX ? closest : &preferred, SeekMode::DecodeAll};
    if (gap(*closest) <= index - groupStart(index))
        return Route{closest, SeekMode::DecodeAll};
    return Route{&bulk(), SeekMode::SkipNonReference};
}

void FrameSource::Worker::serve(VideoDecoder &decoder, int index, uint64_t generation, bool jump)
{
    if (DecodedFramePtr cached = cache->find(sourceId, index)) {
        publish(cached, generation);
        return;
    }
    // A jump decodes only what the target needs (non-reference frames on the
    // way are skipped); the frames around it are filled in afterwards by
    // decoding ahead. A step decodes everything on the way into the cache, so
    // the steps after it are served from there. A frame with a compact copy
    // costs one lossless decode unless the decoder is right before it.
    const Route route = routeTo(decoder, index, jump);
    if (!continuesCheaply(*route.decoder, index)) {
        if (const CompactFramePtr compact = cache->findCompact(sourceId, index)) {
            if (DecodedFramePtr frame = expander.expand(*compact)) {
                publish(frame, generation);
                // Shown already: what it pushes out may wait for its copy.
                if (guard == Guard::NoWait)
                    guard = Guard::Wait;
                keep(frame);
                return;
            }
        }
    }
    DecodedFramePtr frame = route.decoder->decodeFrame(index, route.seekMode, [this, generation] {
        return latestGeneration.load() != generation;
    });
    if (frame) {
        publish(frame, generation);
    } else if (latestGeneration.load() == generation) {
        const QString reason =
            decoder.isOpen()
                ? QCoreApplication::translate("FrameSource", "Frame %1 could not be decoded.")
                      .arg(index)
                : decoder.errorString();
        Log::logToFile(
            QStringLiteral("Frame decoding failed for %1: %2").arg(asset->path(), reason));
        fail(reason, generation);
    }
}

// Decodes one stretch of frames the viewer may want next. Returns false when
// there is nothing (more) to do for this playhead.
bool FrameSource::Worker::prefetch(VideoDecoder &decoder, int playhead)
{
    const int count = asset->frameIndex().frameCount();
    const int all = capacity();
    const int ahead = std::min(playingNow ? kPlayAhead : kStepAhead, all / 4);
    // Where the clip does not fit, what is held as it is stays within the
    // share left once every frame has a compact copy.
    const int native = nativeCapacity();
    const int behind =
        playingNow ? std::min(4, all / 8) : std::clamp(native - ahead - 2, 0, kMaxBehind);
    setKeepRange(playhead - behind, playhead + ahead);
    auto interrupted = [this] { return interruptFlag.load(); };

    if (playingNow && !clipFits() && copiesAhead(playhead, count)) {
        // Frames ahead are held only as compact copies, and expanding one per
        // frame would cost a lossless decode per frame for as long as that
        // lasts. The decoder runs alongside the playhead instead, cached
        // frames or not, so every frame costs one long-GOP decode and the
        // frames due are there when the clock asks.
        const int end = std::min(count - 1, playhead + ahead);
        const int next = decoder.lastDecodedIndex() + 1;
        const bool alongside = next > playhead && next <= end + 1 && decoder.canContinueTo(next);
        if (alongside && next == end + 1)
            return false; // everything due soon is decoded
        const int target = alongside ? next : playhead + 1;
        if (target > end)
            return false;
        decoder.decodeFrame(target, SeekMode::DecodeAll, interrupted);
        return !interruptFlag.load();
    }
    // Just ahead first: the next forward step.
    for (int i = playhead + 1; i <= std::min(count - 1, playhead + ahead); ++i) {
        if (cache->contains(sourceId, i))
            continue;
        obtain(decoder, i, interrupted);
        return !interruptFlag.load() && cache->contains(sourceId, i);
    }
    // While playing, frames the clock skipped stay skipped: refilling them
    // would send the decoder back to their keyframe and starve the frames due.
    if (playingNow)
        return false;
    if (behind > 0 && fillBehind(decoder, playhead, behind))
        return true;

    // Idle with nothing missing near the playhead: keep decoding ahead into
    // the room the budget has left, so that later seeks into a short clip are
    // served from memory. Stops short of the budget so nothing is evicted.
    int cachedBehind = 0;
    for (int i = std::max(0, playhead - behind); i < playhead; ++i)
        cachedBehind += cache->contains(sourceId, i) ? 1 : 0;
    // Where the clip does not fit, part of the budget goes to compact copies of
    // the frames beyond.
    const int far = std::min(count - 1, playhead + std::max(ahead, native - cachedBehind - 2));
    setKeepRange(playhead - behind, far);
    // One frame more decoded ahead, up to `limit`; false when all are there.
    const auto fillAhead = [&](int limit, VideoDecoder &preferred) {
        for (int i = playhead + ahead + 1; i <= limit; ++i) {
            if (cache->contains(sourceId, i))
                continue;
            obtain(preferred, i, interrupted);
            return interruptFlag.load() || cache->contains(sourceId, i);
        }
        return false;
    };
    // The next second or so first: what playing or stepping on needs, with
    // the decoder that is there already (the other one, made on first use,
    // would cost its opening just when playing may start).
    if (fillAhead(std::min(far, playhead + kPlayAhead * 2), *stepDecoder))
        return true;
    // Where the clip does not fit, the frames beyond that reach are held as
    // compact copies. Those come next, once requests have paused, farthest
    // first (their groups of pictures lie wholly beyond, so compressing
    // starts at once), as fast as the compressor takes them; while it is
    // busy, the frames within reach are decoded (the other decoder stays where
    // it was). So decoding and compressing overlap, and the whole clip is
    // within cheap reach soonest.
    const bool fits = clipFits();
    std::chrono::steady_clock::time_point last;
    {
        std::lock_guard lock(mutex);
        last = lastRequest;
    }
    const bool quiet = std::chrono::steady_clock::now() >= last + kQuietBeforeCompacting;
    const int low = playhead - behind;
    if (!fits && quiet && background->hasRoom() &&
        compactMissing(
            bulk(), playhead, [low, far](int i) { return i < low || i > far; },
            Order::FarthestFirst))
        return true;
    if (fillAhead(far, bulk()))
        return true;
    // The budget is full. Where the clip does not fit, every frame still gets
    // at least a compact copy, so a seek anywhere costs one lossless decode
    // rather than a decode from its keyframe.
    if (fits)
        return false;
    if (!quiet) {
        compactAfter = last + kQuietBeforeCompacting;
        return false;
    }
    return compactMissing(
               bulk(), playhead, [](int) { return true; }, Order::NearestFirst) ||
           compactHeld(playhead);
}

// Decodes one frame held nowhere, among those `where` allows, and hands it to
// the compressor: the frame right after the decoder's position when it is
// one, else the one nearest the playhead (farthest with Order::FarthestFirst),
// decoded from the start of its run within its group of pictures, so the run
// is decoded once, forwards. False when no such frame is left that the budget
// would keep.
bool FrameSource::Worker::compactMissing(VideoDecoder &decoder, int playhead,
                                         const std::function<bool(int)> &where, Order order)
{
    if (!background->usable())
        return false;
    const FrameIndex &frames = asset->frameIndex();
    const int count = frames.frameCount();
    const size_t estimate = compactBytesEstimate();
    const auto wanted = [&](int i) {
        return i >= 0 && i < count && where(i) && !heldSomewhere(i) &&
               cache->wouldKeep(sourceId, i, FrameForm::Compact, estimate);
    };
    int missing = -1;
    const int next = decoder.lastDecodedIndex() + 1;
    if (next > 0 && wanted(next)) {
        missing = next;
    } else {
        for (int k = 0; k < count && missing < 0; ++k) {
            const int d = order == Order::FarthestFirst ? count - 1 - k : k;
            if (wanted(playhead + d))
                missing = playhead + d;
            else if (d > 0 && wanted(playhead - d))
                missing = playhead - d;
        }
        if (missing < 0)
            return false;
        const int first = groupStart(missing);
        while (missing - 1 >= first && wanted(missing - 1))
            --missing;
    }
    const DecodedFramePtr frame =
        decoder.decodeFrame(missing, SeekMode::DecodeAll, [this] { return interruptFlag.load(); });
    if (interruptFlag.load())
        return true;
    return frame && frame->index() == missing && keepCompact(frame);
}

// Hands the compressor one frame held only as it is, farthest from the
// playhead first (they are the next to go). False when none is left that the
// budget would keep a copy of.
bool FrameSource::Worker::compactHeld(int playhead)
{
    if (!background->usable())
        return false;
    const int count = asset->frameIndex().frameCount();
    const size_t estimate = compactBytesEstimate();
    for (int d = count - 1; d >= 0; --d) {
        for (const int i : {playhead - d, playhead + d}) {
            if (i < 0 || i >= count || cache->containsCompact(sourceId, i) ||
                background->isPending(i))
                continue;
            const DecodedFramePtr frame = cache->find(sourceId, i);
            if (frame && cache->wouldKeep(sourceId, i, FrameForm::Compact, estimate))
                return keepCompact(frame) || interruptFlag.load();
        }
    }
    return false;
}

size_t FrameSource::Worker::compactBytesEstimate() const
{
    const size_t latest = background->latestCopyBytes();
    return latest > 0 ? latest : frameBytes() / 2;
}

// Refills the frames behind the playhead once the cached run there is down to
// half the window, then fills the whole window, one group of pictures at a
// time from its keyframe, so each frame is decoded about once. True while
// there is work left.
bool FrameSource::Worker::fillBehind(VideoDecoder &decoder, int playhead, int behind)
{
    auto interrupted = [this] { return interruptFlag.load(); };
    const int lowest = std::max(0, playhead - behind);
    int firstMissing = -1;
    for (int i = playhead - 1; i >= lowest; --i) {
        if (!cache->contains(sourceId, i)) {
            firstMissing = i;
            break;
        }
    }
    if (firstMissing < 0) {
        refillActive = false;
        return false;
    }
    const bool enoughBehind = firstMissing < playhead - behind / 2;
    if (enoughBehind && !refillActive)
        return false;
    refillActive = true;
    // The frames right behind the playhead come from their compact copies
    // where they have them (the next backward steps, at once); farther back,
    // decoding the group of pictures from its keyframe yields every frame
    // for less.
    if (playhead - firstMissing <= kStepAhead)
        obtain(decoder, firstMissing, interrupted);
    else
        bulk().decodeFrame(firstMissing, SeekMode::DecodeAll, interrupted);
    if (interruptFlag.load())
        return true;
    if (!cache->contains(sourceId, firstMissing)) {
        refillActive = false;
        return false;
    }
    return true;
}

VideoDecoder &FrameSource::Worker::bulk()
{
    if (!bulkDecoder) {
        bulkDecoder = std::make_unique<VideoDecoder>(asset, kBulkDecoderThreads);
        bulkDecoder->setFrameSink([this](const DecodedFramePtr &f) { keep(f); });
    }
    return bulkDecoder->isOpen() ? *bulkDecoder : *stepDecoder;
}

void FrameSource::Worker::setKeepRange(int first, int last)
{
    stepDecoder->setKeepRange(first, last);
    if (bulkDecoder)
        bulkDecoder->setKeepRange(first, last);
}

void FrameSource::Worker::run()
{
    stepDecoder = std::make_unique<VideoDecoder>(asset, 1);
    stepDecoder->setFrameSink([this](const DecodedFramePtr &f) { keep(f); });
    while (true) {
        int index = 0;
        uint64_t generation = 0;
        bool havePending = false;
        {
            std::unique_lock lock(mutex);
            busy = false;
            shownChanged.notify_all();
            wake.wait(lock, [this] { return stop || pending || !prefetchDone; });
            if (stop)
                return;
            busy = true;
            havePending = pending;
            pending = false;
            index = requestIndex;
            generation = requestGeneration;
            playingNow = playing;
            interruptFlag = false;
        }
        const int playhead = index;
        VideoDecoder &decoder = playingNow ? bulk() : *stepDecoder;
        if (havePending) {
            if (!decoder.isOpen()) {
                fail(decoder.errorString(), generation);
                std::lock_guard lock(mutex);
                prefetchDone = true;
                continue;
            }
            const int count = asset->frameIndex().frameCount();
            const int half = capacity() / 2;
            // Where the clip does not fit, a jump keeps few of the frames it
            // passes: each would push out a frame that may have no compact
            // copy yet. The frames behind it are filled in once it is shown.
            bool jump = false;
            {
                std::lock_guard lock(mutex);
                jump = requestIsJump;
            }
            const int keepBehind =
                jump && !clipFits() ? std::min(half, kStepBurst) : std::min(half, kMaxBehind);
            setKeepRange(index - keepBehind, std::min(count - 1, index + kPlayAhead));
            guard = playingNow || clipFits() ? Guard::None : Guard::NoWait;
            serve(decoder, index, generation, jump);
            continue;
        }
        compactAfter.reset();
        guard = playingNow || clipFits() ? Guard::None : Guard::Wait;
        if (!decoder.isOpen() || !prefetch(decoder, playhead)) {
            std::unique_lock lock(mutex);
            if (compactAfter && !pending) {
                // More to do once requests have paused: look again then.
                wake.wait_until(lock, *compactAfter, [this] { return stop || pending; });
                continue;
            }
            if (!pending)
                prefetchDone = true;
        }
    }
}

FrameSource::FrameSource(MediaAssetPtr asset, FrameCache *cache, QObject *parent)
    : QObject(parent), m_asset(std::move(asset)), m_cache(cache),
      m_sourceId(FrameCache::newSourceId()), m_worker(std::make_unique<Worker>())
{
    qRegisterMetaType<movara::MediaTime>();
    m_worker->owner = this;
    m_worker->asset = m_asset;
    m_worker->cache = m_cache;
    m_worker->sourceId = m_sourceId;
    m_worker->background = std::make_unique<BackgroundCompressor>(m_cache, m_sourceId);
    m_cache->setPlayhead(m_sourceId, 0);
    m_worker->pending = true;
    m_worker->requestIndex = 0;
    m_worker->requestGeneration = 1;
    m_worker->latestGeneration = 1;
    m_worker->thread = std::thread([w = m_worker.get()] { w->run(); });
}

FrameSource::~FrameSource()
{
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->stop = true;
        m_worker->interruptFlag = true;
        m_worker->latestGeneration = UINT64_MAX;
    }
    m_worker->wake.notify_all();
    if (m_worker->thread.joinable())
        m_worker->thread.join();
    m_worker->background.reset();
    m_cache->removeSource(m_sourceId);
}

int FrameSource::frameCount() const
{
    return m_asset->frameIndex().frameCount();
}

void FrameSource::seekToIndex(int index)
{
    request(index, RequestKind::Seek);
}

void FrameSource::request(int index, RequestKind kind)
{
    const int count = frameCount();
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    const bool jump = kind == RequestKind::Seek && std::abs(index - m_requested) > kStepBurst;
    m_requested = index;
    m_cache->setPlayhead(m_sourceId, index);
    Worker &w = *m_worker;
    uint64_t generation = 0;
    {
        std::lock_guard lock(w.mutex);
        generation = ++w.requestGeneration;
        w.latestGeneration = generation;
        w.lastRequest = std::chrono::steady_clock::now();
        w.interruptFlag = true;
        w.prefetchDone = false;
        if (DecodedFramePtr cached = m_cache->find(m_sourceId, index)) {
            // Served at once: the worker only re-plans its decoding ahead.
            w.shown = cached;
            w.shownGeneration = generation;
            w.requestIndex = index;
            w.requestIsJump = false;
            w.pending = false;
        } else {
            // Steps held down faster than frames decode coalesce into one
            // request: still a step, not a jump.
            w.requestIsJump = jump || (w.pending && w.requestIsJump);
            w.requestIndex = index;
            w.pending = true;
            generation = 0;
        }
    }
    w.wake.notify_all();
    if (generation != 0) {
        w.shownChanged.notify_all();
        const MediaTime time = m_asset->frameIndex().timeOfFrame(index);
        QMetaObject::invokeMethod(
            this, [this, index, time]() { emit frameReady(index, time); }, Qt::QueuedConnection);
    }
}

void FrameSource::seekToTime(const MediaTime &time)
{
    const int index = m_asset->frameIndex().indexForTime(time);
    if (index >= 0)
        seekToIndex(index);
}

void FrameSource::seekToFraction(double fraction)
{
    if (!(fraction >= 0))
        fraction = 0;
    fraction = std::min(fraction, 1.0);
    const MediaTime duration = m_asset->frameIndex().duration();
    seekToTime(MediaTime(static_cast<int64_t>(fraction * static_cast<double>(duration.value)),
                         duration.timescale));
}

bool FrameSource::stepForward()
{
    if (!canStepForward())
        return false;
    request(m_requested + 1, RequestKind::Step);
    return true;
}

bool FrameSource::stepBackward()
{
    if (!canStepBackward())
        return false;
    request(m_requested - 1, RequestKind::Step);
    return true;
}

MediaTime FrameSource::requestedTime() const
{
    return m_asset->frameIndex().timeOfFrame(m_requested);
}

bool FrameSource::canStepForward() const
{
    return m_requested + 1 < frameCount();
}

bool FrameSource::canStepBackward() const
{
    return m_requested > 0 && frameCount() > 0;
}

DecodedFramePtr FrameSource::currentFrame() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->shown;
}

int FrameSource::shownIndex() const
{
    DecodedFramePtr f = currentFrame();
    return f ? f->index() : -1;
}

QImage FrameSource::imageForDisplay(QSize size) const
{
    DecodedFramePtr f = currentFrame();
    if (!f)
        return QImage();
    const VisualTrack *track = m_asset->videoTrack();
    FrameOrientation orientation;
    double sar = 1.0;
    if (track) {
        orientation.rotation = track->rotation;
        orientation.mirrored = track->mirrored;
        sar = track->sampleAspectRatio;
    }
    return f->toImage(size, orientation, sar);
}

void FrameSource::setPlaybackMode(bool playing)
{
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->playing = playing;
        m_worker->prefetchDone = false;
        // Idle work (filling the cache, compact copies) yields to playback at
        // once; what it leaves undone is taken up again once playing stops.
        if (playing)
            m_worker->interruptFlag = true;
    }
    if (playing)
        m_worker->background->dropQueued();
    m_worker->wake.notify_all();
}

bool FrameSource::playbackMode() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->playing;
}

bool FrameSource::waitUntilShown(int timeoutMs) const
{
    Worker &w = *m_worker;
    std::unique_lock lock(w.mutex);
    const uint64_t generation = w.requestGeneration;
    return w.shownChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return w.shownGeneration >= generation || w.failedGeneration >= generation;
    }) && w.shownGeneration >= generation;
}

bool FrameSource::isIdle() const
{
    std::lock_guard lock(m_worker->mutex);
    return !m_worker->busy && !m_worker->pending && m_worker->prefetchDone &&
           m_worker->background->isIdle();
}

} // namespace movara
