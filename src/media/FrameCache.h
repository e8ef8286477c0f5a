#pragma once
// Decoded frames kept for quick return, shared by every viewer and bounded by
// one byte budget. Frames are keyed by (source id, frame index). Each source
// reports its playhead; when the budget is exceeded the frame farthest from
// its own source's playhead (in frames) goes first, so the frames just behind
// and just ahead of each playhead survive.
//
// Threads: every operation is safe from any thread (one mutex). The cache
// holds a DecodedFramePtr per entry; a frame evicted while someone still holds
// it stays alive until they let go (its bytes are then no longer counted).

#include "media/DecodedFrame.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>

namespace movara {

class FrameCache
{
public:
    static constexpr size_t kDefaultBudgetBytes = size_t(1536) << 20; // 1.5 GiB

    explicit FrameCache(size_t budgetBytes = kDefaultBudgetBytes);

    // The process-wide cache the viewers share.
    static FrameCache &shared();

    // A fresh id for a new source (never reused in this process).
    static uint64_t newSourceId();

    void setBudget(size_t bytes);
    size_t budget() const;
    size_t usedBytes() const;
    // How many sources currently hold frames or a playhead.
    int sourceCount() const;

    // Inserts a frame. Returns false (and stores nothing) when the frame would
    // itself be the first to go. Replaces an existing entry for the same key.
    bool insert(uint64_t source, const DecodedFramePtr &frame);
    DecodedFramePtr find(uint64_t source, int index) const;
    bool contains(uint64_t source, int index) const;

    void setPlayhead(uint64_t source, int index);
    // Drops every frame of a source and forgets its playhead.
    void removeSource(uint64_t source);
    void clear();

private:
    struct Source
    {
        int playhead = 0;
        std::map<int, DecodedFramePtr> frames;
    };
    void evictLocked(uint64_t protectSource, int protectIndex);
    bool farthestLocked(uint64_t &source, int &index, int &distance) const;

    mutable std::mutex m_mutex;
    size_t m_budget;
    size_t m_used = 0;
    std::unordered_map<uint64_t, Source> m_sources;
};

} // namespace movara
