#pragma once
// Makes compact copies of one source's frames on a thread of its own and puts
// them in the shared FrameCache, so the source's worker can go on decoding
// while earlier frames are compressed (compression costs about twice a
// long-GOP decode at the same size, so doing both on one thread halves how
// fast a long clip becomes wholly reachable).
//
// A frame handed over is kept alive by the queue, so its picture survives
// being pushed out of the cache before its copy exists; isPending() tells the
// worker which frames are on their way. Before a copy is stored, a full frame
// of the same source that the copy would push out, and that has no copy yet,
// is compressed first, so storing copies never leaves a frame held nowhere.
//
// Threads: every member may be called from any thread. The destructor drops
// what is still queued and waits for the frame in hand; destroy it before the
// source's entries are removed from the cache.

#include "media/CompactFrame.h"
#include "media/DecodedFrame.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace movara {

class FrameCache;

class BackgroundCompressor
{
public:
    BackgroundCompressor(FrameCache *cache, uint64_t sourceId, size_t maxQueued = 3);
    ~BackgroundCompressor();
    BackgroundCompressor(const BackgroundCompressor &) = delete;
    BackgroundCompressor &operator=(const BackgroundCompressor &) = delete;

    // Queues a compact copy of `frame`. With no `interrupted` predicate the
    // call never waits: it answers false when the queue is full. With one, it
    // waits for room until the predicate answers true (polled every few
    // milliseconds). Also false once compression has proved unusable.
    using Interrupt = std::function<bool()>;
    bool enqueue(const DecodedFramePtr &frame, const Interrupt &interrupted = {});

    // Forgets the frames queued and not yet begun (playback wants the cores,
    // or compression has proved unusable).
    void dropQueued();
    // Whether enqueue() would take a frame now without waiting.
    bool hasRoom() const;
    // Whether frame `index` is queued or being compressed.
    bool isPending(int index) const;
    // False once a frame could not be compressed (no lossless codec takes the
    // source's pixel format); later requests are refused.
    bool usable() const { return m_usable.load(); }
    // Size of the latest copy, 0 before the first.
    size_t latestCopyBytes() const { return m_latestBytes.load(); }
    // Nothing queued and nothing in hand.
    bool isIdle() const;

private:
    void run();
    void store(const DecodedFramePtr &frame);
    void protectVictimOf(int index, size_t bytes);

    FrameCache *m_cache;
    uint64_t m_sourceId;
    size_t m_maxQueued;
    FrameCompressor m_compressor; // compressor thread only

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_room;
    std::deque<DecodedFramePtr> m_queue;
    std::set<int> m_pending; // queued or in hand
    bool m_stop = false;
    std::atomic<bool> m_usable{true};
    std::atomic<size_t> m_latestBytes{0};
    std::thread m_thread;
};

} // namespace movara
