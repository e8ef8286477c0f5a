#pragma once
// Decoded frames kept for quick return, shared by every viewer and bounded by
// one byte budget. Frames are keyed by (source id, frame index). Each source
// reports its playhead; when the budget is exceeded the frame farthest from
// its own source's playhead (in frames) goes first, so the frames just behind
// and just ahead of each playhead survive.
//
// Frames may also be kept as compact (losslessly compressed) copies, counted
// in the same budget. A compact copy ranks as if it were kCompactReach times
// nearer its playhead than a frame kept as it is, so when a clip does not fit
// the budget the frames around the playhead stay ready to show and compact
// copies reach much farther out; a frame with a compact copy is never lost
// when its full picture goes.
//
// Threads: every operation is safe from any thread (one mutex). The cache
// holds a DecodedFramePtr per entry; a frame evicted while someone still holds
// it stays alive until they let go (its bytes are then no longer counted).

#include "media/CompactFrame.h"
#include "media/DecodedFrame.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>

namespace movara {

// How a frame is held: the decoded picture as it is, or its compact copy.
enum class FrameForm { Full, Compact };

class FrameCache
{
public:
    static constexpr size_t kDefaultBudgetBytes = size_t(1536) << 20; // 1.5 GiB
    static constexpr int kCompactReach = 8;

    explicit FrameCache(size_t budgetBytes = kDefaultBudgetBytes);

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

    // Compact copies, kept beside (or instead of) the frames themselves.
    bool insertCompact(uint64_t source, const CompactFramePtr &frame);
    CompactFramePtr findCompact(uint64_t source, int index) const;
    bool containsCompact(uint64_t source, int index) const;
    size_t compactBytes() const;

    // Whether an entry of `bytes` for (source, index), held in `form`, would
    // be stored now rather than refused.
    bool wouldKeep(uint64_t source, int index, FrameForm form, size_t bytes) const;
    // The entry that would go first to make room for such an entry; index -1
    // when nothing would go (it fits, or it would be refused).
    struct Victim
    {
        uint64_t source = 0;
        int index = -1;
        bool compact = false;
    };
    Victim victimFor(uint64_t source, int index, FrameForm form, size_t bytes) const;

    void setPlayhead(uint64_t source, int index);
    // Drops every frame of a source and forgets its playhead.
    void removeSource(uint64_t source);
    void clear();

private:
    struct Source
    {
        int playhead = 0;
        std::map<int, DecodedFramePtr> frames;
        std::map<int, CompactFramePtr> compact;
    };
    // Eviction rank: higher goes first.
    static int64_t rank(int distance, FrameForm form);
    bool refusedLocked(uint64_t source, int index, FrameForm form, size_t bytes) const;
    void evictLocked(const Victim &protect);
    bool farthestLocked(Victim &victim, int64_t &score) const;
    void eraseLocked(const Victim &victim);

    mutable std::mutex m_mutex;
    size_t m_budget;
    size_t m_used = 0;
    size_t m_compactUsed = 0;
    std::unordered_map<uint64_t, Source> m_sources;
};

} // namespace movara
