/*
 * Keeps decoded frames and their compact copies per source under one shared byte budget, all
 * behind one mutex. Every insertion first asks refusedLocked whether the newcomer would itself be
 * evicted, then stores it and calls evictLocked, which repeatedly asks farthestLocked for the
 * highest-ranked end entry and erases it with eraseLocked until usage fits. Ranking depends on
 * each source's playhead as last set by setPlayhead, and full frames rank kCompactReach times
 * farther than compact ones at the same distance. m_used counts both forms and m_compactUsed only
 * the compact ones, so every add, replace and removal updates both together.
 */
#include "media/FrameCache.h"

#include <atomic>
#include <cstdlib>

namespace movara {

FrameCache::FrameCache(size_t budgetBytes) : m_budget(budgetBytes)
{
}

uint64_t FrameCache::newSourceId()
{
    // Starts at 1 so no source gets id 0, which evictLocked treats as "protect nothing".
    static std::atomic<uint64_t> next{1};
    return next++;
}

void FrameCache::setBudget(size_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_budget = bytes;
    // An empty Victim protects nothing, so lowering the budget may evict any entry.
    evictLocked(Victim{});
}

size_t FrameCache::budget() const
{
    std::lock_guard lock(m_mutex);
    return m_budget;
}

size_t FrameCache::usedBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_used;
}

int FrameCache::sourceCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_sources.size());
}

int64_t FrameCache::rank(int distance, FrameForm form)
{
    // With kCompactReach 8, a full frame 10 away ranks 80 while a compact copy 50 away ranks 50,
    // so the full frame goes first.
    return form == FrameForm::Compact ? distance : int64_t(distance) * kCompactReach;
}

// Only the lowest and highest index of each map are candidates, because the entry farthest from
// the playhead is always at one end of an ordered map. Returns false when every map is empty;
// score stays -1 then.
bool FrameCache::farthestLocked(Victim &victim, int64_t &score) const
{
    bool found = false;
    score = -1;
    const auto consider = [&](uint64_t id, int playhead, int low, int high, FrameForm form) {
        const bool compact = form == FrameForm::Compact;
        const int dLow = std::abs(playhead - low);
        const int dHigh = std::abs(high - playhead);
        const int64_t r = rank(std::max(dLow, dHigh), form);
        // Ties: full pictures go before compact copies.
        if (r > score || (r == score && !compact && victim.compact)) {
            score = r;
            // The end farther from the playhead is the victim; at equal distance the low end is
            // chosen.
            victim = Victim{id, dLow >= dHigh ? low : high, compact};
            found = true;
        }
    };
    for (const auto &[id, s] : m_sources) {
        if (!s.frames.empty())
            consider(id, s.playhead, s.frames.begin()->first, s.frames.rbegin()->first,
                     FrameForm::Full);
        if (!s.compact.empty())
            consider(id, s.playhead, s.compact.begin()->first, s.compact.rbegin()->first,
                     FrameForm::Compact);
    }
    return found;
}

void FrameCache::eraseLocked(const Victim &victim)
{
    // Callers pass a victim from farthestLocked, so the source and index exist.
    Source &s = m_sources[victim.source];
    if (victim.compact) {
        auto it = s.compact.find(victim.index);
        m_used -= it->second->byteSize();
        m_compactUsed -= it->second->byteSize();
        s.compact.erase(it);
    } else {
        auto it = s.frames.find(victim.index);
        m_used -= it->second->byteSize();
        s.frames.erase(it);
    }
}

// protect is the entry just inserted; if it has become the top candidate, eviction stops rather
// than undo the insertion, leaving usage over budget.
void FrameCache::evictLocked(const Victim &protect)
{
    while (m_used > m_budget) {
        Victim victim;
        int64_t score = 0;
        if (!farthestLocked(victim, score))
            return;
        if (protect.source != 0 && victim.source == protect.source &&
            victim.index == protect.index && victim.compact == protect.compact)
            return;
        eraseLocked(victim);
    }
}

bool FrameCache::refusedLocked(uint64_t source, int index, FrameForm form, size_t bytes) const
{
    // An entry larger than the whole budget is never stored.
    if (bytes > m_budget)
        return true;
    if (m_used + bytes <= m_budget)
        return false;
    // Refuse when the newcomer would be the first to go.
    Victim far;
    int64_t farScore = 0;
    auto s = m_sources.find(source);
    const int playhead = s == m_sources.end() ? 0 : s->second.playhead;
    // A missing source ranks against playhead 0.
    const int64_t mine = rank(std::abs(index - playhead), form);
    // Ties refuse: with rank 80 against a farthest score of 80, the newcomer would be picked as
    // the victim itself.
    return !farthestLocked(far, farScore) || mine >= farScore;
}

bool FrameCache::insert(uint64_t source, const DecodedFramePtr &frame)
{
    if (!frame)
        return false;
    std::lock_guard lock(m_mutex);
    const int index = frame->index();
    const size_t bytes = frame->byteSize();
    // Refusal is checked before replacing, so a refused frame leaves any existing entry for the
    // key untouched.
    if (refusedLocked(source, index, FrameForm::Full, bytes))
        return false;
    Source &s = m_sources[source];
    auto it = s.frames.find(index);
    if (it != s.frames.end()) {
        // Replacing subtracts the old size before the new size is added, so m_used counts each key
        // once.
        m_used -= it->second->byteSize();
        it->second = frame;
    } else {
        s.frames.emplace(index, frame);
    }
    m_used += bytes;
    evictLocked(Victim{.source = source, .index = index, .compact = false});
    return true;
}

bool FrameCache::insertCompact(uint64_t source, const CompactFramePtr &frame)
{
    if (!frame)
        return false;
    std::lock_guard lock(m_mutex);
    const int index = frame->index();
    const size_t bytes = frame->byteSize();
    // Same steps as insert, with m_compactUsed updated alongside m_used at each point.
    if (refusedLocked(source, index, FrameForm::Compact, bytes))
        return false;
    Source &s = m_sources[source];
    auto it = s.compact.find(index);
    if (it != s.compact.end()) {
        m_used -= it->second->byteSize();
        m_compactUsed -= it->second->byteSize();
        it->second = frame;
    } else {
        s.compact.emplace(index, frame);
    }
    m_used += bytes;
    m_compactUsed += bytes;
    evictLocked(Victim{.source = source, .index = index, .compact = true});
    return true;
}

CompactFramePtr FrameCache::findCompact(uint64_t source, int index) const
{
    std::lock_guard lock(m_mutex);
    auto s = m_sources.find(source);
    if (s == m_sources.end())
        return nullptr;
    auto it = s->second.compact.find(index);
    return it == s->second.compact.end() ? nullptr : it->second;
}

bool FrameCache::containsCompact(uint64_t source, int index) const
{
    return findCompact(source, index) != nullptr;
}

size_t FrameCache::compactBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_compactUsed;
}

bool FrameCache::wouldKeep(uint64_t source, int index, FrameForm form, size_t bytes) const
{
    std::lock_guard lock(m_mutex);
    return !refusedLocked(source, index, form, bytes);
}

FrameCache::Victim FrameCache::victimFor(uint64_t source, int index, FrameForm form,
                                         size_t bytes) const
{
    std::lock_guard lock(m_mutex);
    // The candidate is computed from entries held now, before the hypothetical entry exists.
    if (m_used + bytes <= m_budget || refusedLocked(source, index, form, bytes))
        return Victim{};
    Victim victim;
    int64_t score = 0;
    farthestLocked(victim, score);
    return victim;
}

DecodedFramePtr FrameCache::find(uint64_t source, int index) const
{
    std::lock_guard lock(m_mutex);
    auto s = m_sources.find(source);
    if (s == m_sources.end())
        return nullptr;
    auto it = s->second.frames.find(index);
    return it == s->second.frames.end() ? nullptr : it->second;
}

bool FrameCache::contains(uint64_t source, int index) const
{
    return find(source, index) != nullptr;
}

void FrameCache::setPlayhead(uint64_t source, int index)
{
    std::lock_guard lock(m_mutex);
    // operator[] creates the source entry when absent, so a playhead alone makes it count in
    // sourceCount.
    m_sources[source].playhead = index;
}

void FrameCache::removeSource(uint64_t source)
{
    std::lock_guard lock(m_mutex);
    auto s = m_sources.find(source);
    if (s == m_sources.end())
        return;
    // Byte counts are subtracted before the maps are erased.
    for (const auto &[index, frame] : s->second.frames)
        m_used -= frame->byteSize();
    for (const auto &[index, frame] : s->second.compact) {
        m_used -= frame->byteSize();
        m_compactUsed -= frame->byteSize();
    }
    m_sources.erase(s);
}

void FrameCache::clear()
{
    std::lock_guard lock(m_mutex);
    m_sources.clear();
    m_used = 0;
    m_compactUsed = 0;
}

} // namespace movara
