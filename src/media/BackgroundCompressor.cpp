/*
 * Compresses decoded frames on one worker thread and stores the compact copies in the shared
 * FrameCache under one source id. enqueue() adds frames to a bounded queue, and m_pending holds
 * the index of every frame that is queued or being compressed, so a repeated index is not queued
 * twice. m_wake wakes the worker, and m_room wakes producers waiting for space. The first failed
 * compression marks the compressor unusable, empties the queue and makes later enqueues fail.
 * Before each copy is stored, protectVictimOf() compresses full frames of this source that the
 * insert would push out.
 */
#include "media/BackgroundCompressor.h"

#include "media/FrameCache.h"

#include <algorithm>
#include <chrono>

namespace movara {

namespace {

// How often a waiting enqueue() looks at its interrupt predicate.
constexpr auto kInterruptPoll = std::chrono::milliseconds(2);
// Full frames compressed ahead of one copy so that storing it pushes out
// nothing held nowhere; more than one only when frames differ in size.
constexpr int kMaxVictimsProtected = 4;

} // namespace

// maxQueued is raised to at least 1. The worker starts in the constructor body, after every member
// has been initialised.
BackgroundCompressor::BackgroundCompressor(FrameCache *cache, uint64_t sourceId, size_t maxQueued)
    : m_cache(cache), m_sourceId(sourceId), m_maxQueued(std::max<size_t>(1, maxQueued))
{
    m_thread = std::thread([this] { run(); });
}

BackgroundCompressor::~BackgroundCompressor()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    m_room.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool BackgroundCompressor::enqueue(const DecodedFramePtr &frame, const Interrupt &interrupted)
{
    if (!frame || !m_usable.load())
        return false;
    std::unique_lock lock(m_mutex);
    // An index that is already queued or in progress counts as accepted and is not added a second
    // time.
    if (m_pending.count(frame->index()))
        return true;
    // Without a predicate, a full queue refuses at once. With one, the caller waits in 2 ms slices
    // and gives up when the predicate fires or the compressor becomes unusable.
    while (m_queue.size() >= m_maxQueued) {
        if (!interrupted || m_stop)
            return false;
        m_room.wait_for(lock, kInterruptPoll);
        if (interrupted() || !m_usable.load())
            return false;
    }
    m_queue.push_back(frame);
    // The index stays pending until the worker has finished with the frame, so isPending() and
    // isIdle() also cover the frame being compressed.
    m_pending.insert(frame->index());
    lock.unlock();
    m_wake.notify_one();
    return true;
}

void BackgroundCompressor::dropQueued()
{
    {
        std::lock_guard lock(m_mutex);
        // Only queued frames leave m_pending here; a frame being compressed stays pending until
        // the worker finishes it.
        for (const DecodedFramePtr &queued : m_queue)
            m_pending.erase(queued->index());
        m_queue.clear();
    }
    m_room.notify_all();
}

bool BackgroundCompressor::hasRoom() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size() < m_maxQueued && m_usable.load();
}

bool BackgroundCompressor::isPending(int index) const
{
    std::lock_guard lock(m_mutex);
    return m_pending.count(index) > 0;
}

bool BackgroundCompressor::isIdle() const
{
    std::lock_guard lock(m_mutex);
    return m_pending.empty();
}

void BackgroundCompressor::run()
{
    while (true) {
        DecodedFramePtr frame;
        {
            std::unique_lock lock(m_mutex);
            // m_stop is checked before taking a frame, so the worker ends even if frames remain.
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            frame = m_queue.front();
            m_queue.pop_front();
        }
        // Room is signalled as soon as a frame leaves the queue, outside the lock.
        m_room.notify_all();
        if (m_usable.load())
            store(frame);
        // The index is removed even when the frame was not stored because the compressor is
        // unusable.
        std::lock_guard lock(m_mutex);
        m_pending.erase(frame->index());
    }
}

void BackgroundCompressor::store(const DecodedFramePtr &frame)
{
    const CompactFramePtr compact = m_compressor.compress(*frame);
    // A failed compression marks the compressor unusable for good and drops everything queued.
    if (!compact) {
        m_usable = false;
        dropQueued();
        return;
    }
    m_latestBytes = compact->byteSize();
    // Victims are protected before the insert, so they get their copies before this copy can push
    // them out.
    protectVictimOf(compact->index(), compact->byteSize());
    m_cache->insertCompact(m_sourceId, compact);
}

// A copy ranks nearer its playhead than a full frame, so storing it can push
// out a full frame of this source far away; that frame gets its copy first.
void BackgroundCompressor::protectVictimOf(int index, size_t bytes)
{
    for (int k = 0; k < kMaxVictimsProtected; ++k) {
        const FrameCache::Victim victim =
            m_cache->victimFor(m_sourceId, index, FrameForm::Compact, bytes);
        // The loop ends when there is no victim, when the victim belongs to another source, is
        // already compact or is this frame, or when it already has a copy.
        if (victim.index < 0 || victim.source != m_sourceId || victim.compact ||
            victim.index == index || m_cache->containsCompact(m_sourceId, victim.index))
            return;
        const DecodedFramePtr frame = m_cache->find(m_sourceId, victim.index);
        if (!frame)
            return;
        const CompactFramePtr copy = m_compressor.compress(*frame);
        // Each stored copy changes which frame victimFor() names next, which is why up to four
        // rounds run. The stop check between rounds keeps the destructor from waiting on further
        // rounds.
        if (!copy || !m_cache->insertCompact(m_sourceId, copy))
            return;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
        }
    }
}

} // namespace movara
