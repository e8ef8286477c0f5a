#include "media/FrameCache.h"
#include "media/FrameIndex.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

using namespace movara;

namespace {

FrameIndex::Packet pkt(int64_t pts, int64_t dts, bool key = false, bool discard = false)
{
    FrameIndex::Packet p;
    p.pts = pts;
    p.dts = dts;
    p.duration = 512;
    p.keyframe = key;
    p.discard = discard;
    return p;
}

// Decode order I P B B with pre-roll: a discarded keyframe and frame before
// the shown range, then two groups. Time base 1/15360, 512 units per frame.
FrameIndex reorderedIndex()
{
    return FrameIndex::fromPackets(
        {
            pkt(-1024, -2048, true, true), // pre-roll keyframe, decoded but not shown
            pkt(-512, -1536, false, true),
            pkt(1024, -1024),
            pkt(0, -512),
            pkt(512, 0),
            pkt(1536, 512, true),
            pkt(2560, 1024),
            pkt(2048, 1536),
        },
        1, 15360);
}

} // namespace

TEST(FrameIndex, PresentationOrderFromDecodeOrder)
{
    const FrameIndex index = reorderedIndex();
    ASSERT_EQ(index.frameCount(), 6);
    EXPECT_EQ(index.keyframeCount(), 1); // the discarded one is a seek point only
    ASSERT_EQ(index.seekPoints().size(), 2u);
    for (int i = 0; i < index.frameCount(); ++i) {
        EXPECT_EQ(index.frame(i).pts, 512 * i);
        EXPECT_EQ(index.timeOfFrame(i), MediaTime(512 * i, 15360));
    }
    EXPECT_EQ(index.duration(), MediaTime(6 * 512, 15360));
    // Frames before the first shown keyframe decode from the pre-roll keyframe.
    EXPECT_EQ(index.seekPointForFrame(0), 0);
    EXPECT_EQ(index.seekPointForFrame(2), 0);
    EXPECT_EQ(index.seekPointForFrame(3), 1);
    EXPECT_EQ(index.seekPointForFrame(5), 1);
    EXPECT_EQ(index.indexForPts(2048), 4);
    EXPECT_EQ(index.indexForPts(2049), -1);
}

TEST(FrameIndex, TimeToFrameUsesDisplayIntervals)
{
    // Variable intervals and a stream that starts at 90000 (1 s at 1/90000).
    std::vector<FrameIndex::Packet> packets;
    const int64_t pts[] = {90000, 93000, 99000, 100500, 106500};
    for (int64_t p : pts) {
        packets.push_back(pkt(p, p, p == 90000));
        packets.back().duration = 0; // unknown: the last frame repeats the interval before it
    }
    const FrameIndex index = FrameIndex::fromPackets(packets, 1, 90000);
    EXPECT_EQ(index.timeOfFrame(0), MediaTime::zero());
    EXPECT_EQ(index.timeOfFrame(2), MediaTime(9000, 90000));

    struct Case
    {
        MediaTime t;
        int frame;
    };
    const Case cases[] = {
        {{-1, 1}, 0}, // before the first frame
        {{0, 1}, 0},
        {{2999, 90000}, 0},
        {{3000, 90000}, 1}, // exact start
        {{1, 10}, 2},       // 9000 exactly
        {{10499, 90000}, 2},
        {{10500, 90000}, 3},
        {{16500, 90000}, 4},
        {{100, 1}, 4}, // past the end
        {MediaTime::invalid(), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(index.indexForTime(c.t), c.frame) << c.t.value << "/" << c.t.timescale;
    // The last frame lasts as long as the one before it.
    EXPECT_EQ(index.duration(), MediaTime(22500, 90000));
}

TEST(FrameIndex, TimeBaseWithNumeratorAndMissingTimestamps)
{
    // 1001/30000 time base: each tick is one NTSC frame.
    FrameIndex ntsc = FrameIndex::fromPackets({pkt(0, 0, true), pkt(1, 1), pkt(2, 2)}, 1001, 30000);
    EXPECT_EQ(ntsc.timeOfFrame(2), MediaTime(2002, 30000));
    EXPECT_EQ(ntsc.indexForTime(MediaTime(1001, 30000)), 1);

    FrameIndex::Packet unknown = pkt(INT64_MIN, INT64_MIN);
    unknown.duration = 10;
    FrameIndex gaps = FrameIndex::fromPackets({pkt(0, 0, true), unknown, unknown}, 1, 100);
    ASSERT_EQ(gaps.frameCount(), 3);
    EXPECT_LT(gaps.frame(0).pts, gaps.frame(1).pts);
    EXPECT_LT(gaps.frame(1).pts, gaps.frame(2).pts);

    FrameIndex empty;
    EXPECT_EQ(empty.indexForTime(MediaTime(1, 1)), -1);
    EXPECT_EQ(empty.seekPointForFrame(0), -1);
    EXPECT_EQ(empty.duration(), MediaTime::zero());
}

namespace {

DecodedFramePtr fakeFrame(int index)
{
    AVFrame *f = av_frame_alloc();
    f->format = 0; // yuv420p
    f->width = 16;
    f->height = 16;
    av_frame_get_buffer(f, 1);
    auto frame = std::make_shared<const DecodedFrame>(f, index, MediaTime(index, 30));
    av_frame_free(&f);
    return frame;
}

} // namespace

TEST(FrameCache, EvictsFarthestFromEachPlayhead)
{
    const size_t one = fakeFrame(0)->byteSize();
    ASSERT_GT(one, 0u);
    FrameCache cache(one * 6);
    const uint64_t a = FrameCache::newSourceId();
    const uint64_t b = FrameCache::newSourceId();
    cache.setPlayhead(a, 10);
    cache.setPlayhead(b, 100);
    for (int i = 8; i <= 12; ++i)
        ASSERT_TRUE(cache.insert(a, fakeFrame(i)));
    ASSERT_TRUE(cache.insert(b, fakeFrame(100)));
    EXPECT_EQ(cache.usedBytes(), one * 6);

    // Full: a frame closer to b's playhead than a's outliers pushes out one of
    // a's frames at distance 2.
    EXPECT_TRUE(cache.insert(b, fakeFrame(101)));
    EXPECT_LE(cache.usedBytes(), cache.budget());
    EXPECT_FALSE(cache.contains(a, 8) && cache.contains(a, 12));
    EXPECT_TRUE(cache.contains(a, 10));
    EXPECT_TRUE(cache.contains(b, 100));

    // A frame that would itself be the farthest is refused.
    EXPECT_FALSE(cache.insert(a, fakeFrame(50)));
    EXPECT_FALSE(cache.contains(a, 50));

    // Moving the playhead changes what is far.
    cache.setPlayhead(a, 12);
    EXPECT_TRUE(cache.insert(a, fakeFrame(13)));
    EXPECT_TRUE(cache.contains(a, 13));

    // A frame held elsewhere outlives its eviction.
    DecodedFramePtr held = cache.find(a, 13);
    cache.removeSource(a);
    EXPECT_FALSE(cache.contains(a, 13));
    EXPECT_EQ(held->index(), 13);
    EXPECT_EQ(cache.usedBytes(), one * 2);

    cache.setBudget(one);
    EXPECT_LE(cache.usedBytes(), one);
    EXPECT_TRUE(cache.contains(b, 100));
}
