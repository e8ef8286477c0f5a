// libFuzzer target: open arbitrary bytes as a media file, then step through
// its frames forwards and backwards and seek to a few times, as a viewer
// would. Built outside the main build by build.sh (clang with libFuzzer).

#include "media/DecodedFrame.h"
#include "media/MediaAsset.h"
#include "media/VideoDecoder.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <cstddef>
#include <cstdint>

using namespace movara;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    (void)app;

    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.flush();

    const MediaAssetPtr asset = MediaAsset::open(file.fileName());
    if (!asset->isPlayable() || asset->frameIndex().isEmpty())
        return 0;
    VideoDecoder decoder(asset);
    if (!decoder.isOpen())
        return 0;
    const int count = std::min(asset->frameIndex().frameCount(), 64);
    for (int i = 0; i < count; ++i) {
        if (DecodedFramePtr f = decoder.decodeFrame(i))
            (void)f->toImage(QSize(64, 48), {90, true}, 1.5);
    }
    for (int i = count - 1; i >= 0; i -= 3)
        decoder.decodeFrame(i);
    const FrameIndex &index = asset->frameIndex();
    for (int k = 0; k < 4; ++k) {
        const int i = index.indexForTime(MediaTime(static_cast<int64_t>(k) * 7919, 30000));
        if (i >= 0)
            decoder.decodeFrame(i, VideoDecoder::SeekMode::SkipNonReference);
    }
    return 0;
}
