#include "media/FrameCache.h"

#include <atomic>
#include <cstdlib>

namespace movara {

FrameCache::FrameCache(size_t budgetBytes) : m_budget(budgetBytes)
{
}

FrameCache &FrameCache::shared()
{
    static FrameCache cache;
    return cache;
}

uint64_t FrameCache::newSourceId()
{
    static std::atomic<uint64_t> next{1};
    return next++;
}

void FrameCache::setBudget(size_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_budget = bytes;
    evictLocked(0, 0);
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

bool FrameCache::farthestLocked(uint64_t &source, int &index, int &distance) const
{
    bool found = false;
    distance = -1;
    for (const auto &[id, s] : m_sources) {
        if (s.frames.empty())
            continue;
        const int low = s.frames.begin()->first;
        const int high = s.frames.rbegin()->first;
        const int dLow = std::abs(s.playhead - low);
        const int dHigh = std::abs(high - s.playhead);
        const int d = std::max(dLow, dHigh);
        if (d > distance) {
            distance = d;
            source = id;
            index = dLow >= dHigh ? low : high;
            found = true;
        }
    }
    return found;
}

void FrameCache::evictLocked(uint64_t protectSource, int protectIndex)
{
    while (m_used > m_budget) {
        uint64_t source = 0;
        int index = 0;
        int distance = 0;
        if (!farthestLocked(source, index, distance))
            return;
        if (source == protectSource && index == protectIndex && protectSource != 0)
            return;
        auto &frames = m_sources[source].frames;
        auto it = frames.find(index);
        m_used -= it->second->byteSize();
        frames.erase(it);
    }
}

bool FrameCache::insert(uint64_t source, const DecodedFramePtr &frame)
{
    if (!frame)
        return false;
    std::lock_guard lock(m_mutex);
    Source &s = m_sources[source];
    const int index = frame->index();
    const size_t bytes = frame->byteSize();
    if (bytes > m_budget)
        return false;
    if (m_used + bytes > m_budget) {
        // Refuse when the newcomer would be the first to go.
        uint64_t farSource = 0;
        int farIndex = 0;
        int farDistance = 0;
        const int myDistance = std::abs(index - s.playhead);
        if (!farthestLocked(farSource, farIndex, farDistance) || myDistance >= farDistance)
            return false;
    }
    auto it = s.frames.find(index);
    if (it != s.frames.end()) {
        m_used -= it->second->byteSize();
        it->second = frame;
    } else {
        s.frames.emplace(index, frame);
    }
    m_used += bytes;
    evictLocked(source, index);
    return true;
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
    m_sources[source].playhead = index;
}

void FrameCache::removeSource(uint64_t source)
{
    std::lock_guard lock(m_mutex);
    auto s = m_sources.find(source);
    if (s == m_sources.end())
        return;
    for (const auto &[index, frame] : s->second.frames)
        m_used -= frame->byteSize();
    m_sources.erase(s);
}

void FrameCache::clear()
{
    std::lock_guard lock(m_mutex);
    m_sources.clear();
    m_used = 0;
}

} // namespace movara
