// The decoder's seek modes: which frames on the way to a target reach the
// sink, and that the target is the same picture either way.
#include "media/MediaAsset.h"
#include "media/VideoDecoder.h"
#include "support/MediaFixtures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace movara;
using namespace movara::test;
using SeekMode = VideoDecoder::SeekMode;

namespace {

struct Decoded
{
    DecodedFramePtr target;
    std::vector<int> sunk; // indices handed to the sink, in order
    int seeks = 0;
};

Decoded decodeFresh(const MediaAssetPtr &asset, int index, SeekMode mode)
{
    VideoDecoder decoder(asset);
    Decoded result;
    decoder.setFrameSink([&](const DecodedFramePtr &f) { result.sunk.push_back(f->index()); });
    result.target = decoder.decodeFrame(index, mode);
    result.seeks = decoder.stats().seeks;
    return result;
}

} // namespace

TEST(VideoDecoder, SeekModesReachTheSamePictureAndDifferInWhatTheSinkGets)
{
    // Keyframes at 0 and 48, B-frames between: frame 40 and frame 70 each
    // need a decode from their keyframe, through frames nothing refers to.
    const MediaAssetPtr asset = MediaAsset::open(fixturePath(Fixture::H264BFrames));
    ASSERT_TRUE(asset->isPlayable());
    for (const int target : {40, 70}) {
        SCOPED_TRACE(target);
        const int keyframe = target < 48 ? 0 : 48;
        const Decoded all = decodeFresh(asset, target, SeekMode::DecodeAll);
        const Decoded skipping = decodeFresh(asset, target, SeekMode::SkipNonReference);
        ASSERT_TRUE(all.target && skipping.target);
        EXPECT_EQ(all.target->index(), target);
        EXPECT_EQ(skipping.target->index(), target);
        EXPECT_EQ(skipping.target->md5Hex(), all.target->md5Hex());
        EXPECT_EQ(frameNumberInPicture(skipping.target->lumaImage()), target);
        EXPECT_EQ(all.seeks, 1);
        EXPECT_EQ(skipping.seeks, 1);

        // Every frame from the keyframe on comes out once; skipping leaves
        // some of them out, never the target, and never goes past it.
        std::vector<int> everyFrame;
        for (int i = keyframe; i <= target; ++i)
            everyFrame.push_back(i);
        std::vector<int> sortedAll = all.sunk;
        std::sort(sortedAll.begin(), sortedAll.end());
        EXPECT_EQ(sortedAll, everyFrame);
        EXPECT_LT(skipping.sunk.size(), all.sunk.size());
        ASSERT_FALSE(skipping.sunk.empty());
        EXPECT_EQ(skipping.sunk.back(), target);
        for (int i : skipping.sunk) {
            EXPECT_GE(i, keyframe);
            EXPECT_LE(i, target);
        }
    }
}

TEST(VideoDecoder, GoingOnFromThePositionDecodesEveryFrameWhateverTheMode)
{
    const MediaAssetPtr asset = MediaAsset::open(fixturePath(Fixture::H264BFrames));
    ASSERT_TRUE(asset->isPlayable());
    VideoDecoder decoder(asset);
    std::vector<int> sunk;
    decoder.setFrameSink([&](const DecodedFramePtr &f) { sunk.push_back(f->index()); });
    ASSERT_TRUE(decoder.decodeFrame(10, SeekMode::SkipNonReference));
    ASSERT_EQ(decoder.stats().seeks, 1);
    ASSERT_TRUE(decoder.canContinueTo(16));

    sunk.clear();
    const DecodedFramePtr later = decoder.decodeFrame(16, SeekMode::SkipNonReference);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->index(), 16);
    EXPECT_EQ(decoder.stats().seeks, 1);
    std::sort(sunk.begin(), sunk.end());
    EXPECT_EQ(sunk, (std::vector<int>{11, 12, 13, 14, 15, 16}));
}
