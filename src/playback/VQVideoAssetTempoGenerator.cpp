#include "VQVideoAssetTempoGenerator.h"

#include "platform/Log.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoMarker.h"

#include <cmath>

namespace movara {

namespace {

// Whole frames in a span of milliseconds: floor(rate × seconds). Marker
// times are whole milliseconds, rounded from the frame times they were set
// at, and the rate may be a single-precision approximation (29.97…), so a
// span within one millisecond of the next whole frame counts as that frame
// (frame 30 of a 30000/1001 clip lies at 1001 ms, which would otherwise give
// 29.9999…). The product is taken before the division so whole-number rates
// count exactly (25 × 1.16 s falls just short of 29).
qint64 framesIn(double rate, qint64 spanMs)
{
    const double frames = rate * double(spanMs) / 1000.0;
    const double oneMillisecond = rate / 1000.0;
    const double up = std::ceil(frames);
    if (spanMs > 0 && up - frames <= oneMillisecond)
        return qint64(up);
    return qint64(std::floor(frames));
}

std::optional<qint64> markerTime(const KLVCDVideo *video, qint64 position)
{
    if (KLVCDVideoMarker *m = video->markerAtPosition(position))
        return m->timeValueMilliseconds();
    return std::nullopt;
}

} // namespace

std::optional<VQVideoAssetTempoGenerator::Tempo>
VQVideoAssetTempoGenerator::tempoForMarkers(double frameRate, std::optional<qint64> marker1Ms,
                                            std::optional<qint64> marker4Ms,
                                            std::optional<qint64> marker7Ms)
{
    if (!marker1Ms || !marker4Ms || !marker7Ms)
        return std::nullopt;
    double rate = frameRate;
    if (!(rate > 0) || !std::isfinite(rate)) {
        Log::logToFile(QStringLiteral("FPS for video could not be determined - falling back to "
                                      "1/100ths of a second for tempo display"));
        rate = kFallbackCountsPerSecond;
    }
    Tempo tempo;
    tempo.firstSegmentFrames = framesIn(rate, *marker4Ms - *marker1Ms);
    Log::logToFile(QString::asprintf("Tempo description first segment frame count: %f",
                                     double(tempo.firstSegmentFrames)));
    // A segment that runs backwards (markers stored out of order by older
    // data) has no meaningful tempo either.
    if (tempo.firstSegmentFrames <= 0)
        return std::nullopt;
    tempo.secondSegmentFrames = framesIn(rate, *marker7Ms - *marker4Ms);
    Log::logToFile(QString::asprintf("Tempo description second segment frame count: %f",
                                     double(tempo.secondSegmentFrames)));
    if (tempo.secondSegmentFrames <= 0)
        return std::nullopt;
    return tempo;
}

QString VQVideoAssetTempoGenerator::displayText(const Tempo &tempo)
{
    //: Tempo read-out: backswing to downswing ratio, then both frame counts.
    return tr("Tempo %1 : 1 (%2/%3)")
        .arg(QString::number(tempo.ratio(), 'f', 1))
        .arg(tempo.firstSegmentFrames)
        .arg(tempo.secondSegmentFrames);
}

QString VQVideoAssetTempoGenerator::noTempoPlaceholder()
{
    return tr("Tempo: set markers 1, 4 and 7");
}

std::optional<QString> VQVideoAssetTempoGenerator::tempoDescriptionForVideo(const KLVCDVideo *video,
                                                                            const MediaAsset &asset)
{
    if (!video || !asset.videoTrack())
        return std::nullopt;
    const auto tempo = tempoForMarkers(asset.frameRateOfFirstVisualTrack(), markerTime(video, 1),
                                       markerTime(video, 4), markerTime(video, 7));
    if (!tempo)
        return std::nullopt;
    return displayText(*tempo);
}

std::optional<QString> VQVideoAssetTempoGenerator::tempoDescriptionForVideo(const KLVCDVideo *video)
{
    if (!video)
        return std::nullopt;
    const QUrl url = video->fullFileLocation();
    if (!url.isLocalFile())
        return std::nullopt;
    const MediaAssetPtr asset = MediaAsset::open(url.toLocalFile());
    if (!asset)
        return std::nullopt;
    return tempoDescriptionForVideo(video, *asset);
}

} // namespace movara
