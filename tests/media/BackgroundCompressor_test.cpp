// Compact copies made beside the worker: the queue, and what storing a copy
// may push out of the cache.
#include "media/BackgroundCompressor.h"
#include "media/FrameCache.h"
#include "media/MediaAsset.h"
#include "media/VideoDecoder.h"
#include "support/MediaFixtures.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <vector>

using namespace movara;
using namespace movara::test;

namespace {

bool waitIdle(const BackgroundCompressor &compressor)
{
    QElapsedTimer timer;
    timer.start();
    while (!compressor.isIdle() && timer.elapsed() < 10000)
        QThread::msleep(2);
    return compressor.isIdle();
}

std::vector<DecodedFramePtr> decodeFrames(int count)
{
    const MediaAssetPtr asset = MediaAsset::open(fixturePath(Fixture::H264BFrames));
    VideoDecoder decoder(asset);
    std::vector<DecodedFramePtr> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(decoder.decodeFrame(i));
    return frames;
}

} // namespace

TEST(BackgroundCompressor, QueuedFramesArePendingUntilTheirCopiesAreStored)
{
    const std::vector<DecodedFramePtr> frames = decodeFrames(12);
    FrameCache cache;
    const uint64_t source = FrameCache::newSourceId();
    BackgroundCompressor compressor(&cache, source, 2);

    // A waiting caller gets every frame in, however small the queue; each is
    // pending until its copy is stored.
    for (const DecodedFramePtr &frame : frames) {
        EXPECT_TRUE(compressor.enqueue(frame, [] { return false; }));
        EXPECT_TRUE(compressor.isPending(frame->index()) ||
                    cache.containsCompact(source, frame->index()));
    }
    ASSERT_TRUE(waitIdle(compressor));
    for (const DecodedFramePtr &frame : frames) {
        EXPECT_FALSE(compressor.isPending(frame->index()));
        EXPECT_TRUE(cache.containsCompact(source, frame->index())) << "frame " << frame->index();
    }
    EXPECT_GT(compressor.latestCopyBytes(), 0u);
    EXPECT_LT(compressor.latestCopyBytes(), frames[0]->byteSize());
}

TEST(BackgroundCompressor, StoringACopyNeverLeavesAFrameHeldNowhere)
{
    const std::vector<DecodedFramePtr> frames = decodeFrames(10);
    const size_t full = frames[0]->byteSize();
    // Room for four full frames and little more: a copy of frame 9 ranks
    // nearer the playhead (0) than the full frame 3, which must go for it.
    FrameCache cache(full * 4 + full / 8);
    const uint64_t source = FrameCache::newSourceId();
    cache.setPlayhead(source, 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(cache.insert(source, frames[static_cast<size_t>(i)]));
    BackgroundCompressor compressor(&cache, source);
    ASSERT_TRUE(compressor.enqueue(frames[9], [] { return false; }));
    ASSERT_TRUE(waitIdle(compressor));

    EXPECT_TRUE(cache.containsCompact(source, 9));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(cache.contains(source, i) || cache.containsCompact(source, i)) << "frame " << i;
    }
    EXPECT_LE(cache.usedBytes(), cache.budget());
}
