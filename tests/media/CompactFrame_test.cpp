// Compact (losslessly compressed) copies of decoded frames, and how the frame
// cache weighs them against the frames themselves.
#include "media/CompactFrame.h"
#include "media/FrameCache.h"
#include "media/MediaAsset.h"
#include "media/VideoDecoder.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

using namespace movara;
using namespace movara::test;

TEST(CompactFrame, ExpandsToTheSamePictureAndProperties)
{
    // Planar 8-bit, 10-bit and full-range JPEG pictures, odd GOP positions.
    // Copies are made on one thread and expanded on another, in any order, so
    // each must expand on its own: here by a second compressor, backwards.
    for (Fixture kind : {Fixture::H264BFrames, Fixture::Hevc10Bit, Fixture::MjpegMov,
                         Fixture::Vp9Webm, Fixture::AnamorphicSar}) {
        SCOPED_TRACE(factsOf(kind).name);
        const MediaAssetPtr asset = MediaAsset::open(fixturePath(kind));
        VideoDecoder decoder(asset);
        FrameCompressor compressor;
        FrameCompressor expander;
        std::vector<std::pair<DecodedFramePtr, CompactFramePtr>> copies;
        for (int index : {0, 1, 7, asset->frameIndex().frameCount() - 1}) {
            const DecodedFramePtr frame = decoder.decodeFrame(index);
            ASSERT_TRUE(frame);
            const CompactFramePtr compact = compressor.compress(*frame);
            ASSERT_TRUE(compact) << "frame " << index;
            EXPECT_LT(compact->byteSize(), frame->byteSize());
            EXPECT_EQ(compact->index(), index);
            copies.emplace_back(frame, compact);
        }
        for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
            const auto &[frame, compact] = *it;
            const int index = frame->index();
            const DecodedFramePtr back = expander.expand(*compact);
            ASSERT_TRUE(back) << "frame " << index;
            EXPECT_EQ(back->md5Hex(), frame->md5Hex()) << "frame " << index;
            EXPECT_EQ(back->index(), index);
            EXPECT_EQ(back->time(), frame->time());
            EXPECT_EQ(back->pts(), frame->pts());
            EXPECT_EQ(back->pixelFormat(), frame->pixelFormat());
            const AVFrame *a = frame->avFrame();
            const AVFrame *b = back->avFrame();
            EXPECT_EQ(b->color_range, a->color_range);
            EXPECT_EQ(b->colorspace, a->colorspace);
            EXPECT_EQ(av_cmp_q(b->sample_aspect_ratio, a->sample_aspect_ratio), 0);
        }
    }
}

namespace {

struct CacheWithCompactCopies : ::testing::Test
{
    // Frames of a 90-frame clip, each with a compact copy.
    void SetUp() override
    {
        asset = MediaAsset::open(fixturePath(Fixture::H264BFrames));
        VideoDecoder decoder(asset);
        FrameCompressor compressor;
        for (int i = 0; i < 12; ++i) {
            frames.push_back(decoder.decodeFrame(i));
            compacts.push_back(compressor.compress(*frames.back()));
            ASSERT_TRUE(frames.back() && compacts.back());
        }
        full = frames[0]->byteSize();
        small = compacts[0]->byteSize();
        for (const CompactFramePtr &c : compacts)
            small = std::max(small, c->byteSize());
    }
    MediaAssetPtr asset;
    std::vector<DecodedFramePtr> frames;
    std::vector<CompactFramePtr> compacts;
    size_t full = 0;
    size_t small = 0;
};

} // namespace

TEST_F(CacheWithCompactCopies, CompactCopiesReachFartherThanFullFrames)
{
    // Room for four full frames and three compact copies.
    FrameCache cache(full * 4 + compacts[9]->byteSize() + compacts[10]->byteSize() +
                     compacts[11]->byteSize());
    const uint64_t id = FrameCache::newSourceId();
    cache.setPlayhead(id, 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(cache.insert(id, frames[static_cast<size_t>(i)]));
    // A compact copy far out ranks before a full frame a few frames out: the
    // farthest full frame makes room for it.
    ASSERT_TRUE(cache.wouldKeep(id, 11, FrameForm::Compact, small));
    const FrameCache::Victim victim = cache.victimFor(id, 11, FrameForm::Compact, small * 4);
    EXPECT_EQ(victim.source, id);
    EXPECT_EQ(victim.index, 3);
    EXPECT_FALSE(victim.compact);
    for (int i = 11; i >= 8; --i)
        ASSERT_TRUE(cache.insertCompact(id, compacts[static_cast<size_t>(i)]));
    EXPECT_FALSE(cache.contains(id, 3));
    EXPECT_TRUE(cache.contains(id, 2));
    for (int i = 8; i <= 11; ++i)
        EXPECT_TRUE(cache.containsCompact(id, i)) << i;
    EXPECT_LE(cache.usedBytes(), cache.budget());
    // A full frame farther out than every full frame held is refused, and so
    // is a compact copy beyond the reach of the compact copies held...
    EXPECT_FALSE(cache.insert(id, frames[5]));
    // ...while the frame next to the playhead pushes out a far compact copy
    // only once full frames outrank it.
    cache.setPlayhead(id, 11);
    EXPECT_FALSE(cache.wouldKeep(id, 0, FrameForm::Full, full));
    EXPECT_TRUE(cache.insert(id, frames[10]));
    EXPECT_FALSE(cache.contains(id, 0)); // farthest full frame went first
    EXPECT_TRUE(cache.containsCompact(id, 8));
    EXPECT_LE(cache.usedBytes(), cache.budget());

    // Accounting: compact bytes are part of the budget and leave with their source.
    EXPECT_GT(cache.compactBytes(), 0u);
    cache.removeSource(id);
    EXPECT_EQ(cache.usedBytes(), 0u);
    EXPECT_EQ(cache.compactBytes(), 0u);
}

TEST_F(CacheWithCompactCopies, ShrinkingTheBudgetDropsFullFramesBeforeNearbyCompactCopies)
{
    FrameCache cache(full * 12 + small * 12);
    const uint64_t id = FrameCache::newSourceId();
    cache.setPlayhead(id, 0);
    for (size_t i = 0; i < 12; ++i) {
        ASSERT_TRUE(cache.insert(id, frames[i]));
        ASSERT_TRUE(cache.insertCompact(id, compacts[i]));
    }
    cache.setBudget(full * 3 + small * 12);
    // Full frames stay nearest the playhead; every frame keeps its compact copy.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(cache.contains(id, i), i < 3) << i;
        EXPECT_TRUE(cache.containsCompact(id, i)) << i;
    }
    EXPECT_LE(cache.usedBytes(), cache.budget());
}
