/*
 * Implements the viewer helpers: they pick the first usable track's rate or size, with fallbacks,
 * and turn frame rates and MediaTimes into millisecond allowances, playback rates, progress
 * fractions and timecode text.
 */
#include "media/MediaTimeHelpers.h"

#include "media/MediaAsset.h"

#include <cmath>

namespace movara {

float MediaTimeHelpers::frameRate(const std::vector<VisualTrack> &tracks)
{
    for (const VisualTrack &t : tracks) {
        if (t.nominalFrameRate != 0)
            return t.nominalFrameRate;
    }
    if (tracks.empty())
        return 0;
    const int32_t t = tracks.front().naturalTimescale;
    // Without a declared rate, a timescale from 1000 to 6000 is read as a hundredfold rate: 2997
    // gives 29.97.
    if (t >= 1000 && t <= 6000)
        return static_cast<float>(t) / 100.0f;
    return 0;
}

QSize MediaTimeHelpers::naturalSize(const std::vector<VisualTrack> &tracks)
{
    for (const VisualTrack &t : tracks) {
        if (t.naturalSize.width() != 0 || t.naturalSize.height() != 0)
            return t.naturalSize;
    }
    return QSize(0, 0);
}

int MediaTimeHelpers::frameAllowanceMs(float frameRate)
{
    // Written as a negation so that NaN gives 0 as well.
    if (!(frameRate > 0))
        return 0;
    // Single precision on purpose: 30 fps gives 34 ms, 25 fps exactly 40 ms.
    volatile float perFrame = 1.0f / frameRate;
    volatile float ms = perFrame * 1000.0f;
    return static_cast<int>(std::ceil(static_cast<float>(ms)));
}

float MediaTimeHelpers::suggestedPlaybackRate(float frameRate)
{
    return frameRate > 60.0f ? 30.0f / frameRate : 1.0f;
}

double MediaTimeHelpers::progress(const MediaTime &current, const MediaTime &duration)
{
    if (!duration.isValid() || !current.isValid() || !(duration > MediaTime::zero()))
        return 0;
    return current.seconds() / duration.seconds();
}

QString MediaTimeHelpers::timeString(const MediaTime &time, float frameRate)
{
    const double s = time.seconds();
    const double whole = std::floor(s);
    if (!std::isfinite(whole))
        return QString();
    const long S = static_cast<long>(whole);
    // below is the part under the whole second, in timescale units: value 1250 at timescale 1000
    // gives S 1 and below 250.
    const int64_t below = time.value - static_cast<int64_t>(S) * time.timescale;
    const long M =
        (static_cast<double>(S) / 60.0 > 0) ? static_cast<long>(std::floor(S / 60.0)) : 0;
    const long sec = S - 60 * M;
    if (frameRate > 0) {
        volatile float perUnit = frameRate / static_cast<float>(time.timescale);
        volatile float frames = perUnit * static_cast<float>(below);
        // Frame within the second is below × rate ÷ timescale, floored: at 30 fps, 250 of 1000
        // gives 7.5, so 7.
        const long frame = static_cast<long>(std::floor(static_cast<float>(frames)));
        if (frameRate >= 100)
            return QString::asprintf("%02ld:%02ld.%03ld", M, sec, frame);
        return QString::asprintf("%02ld:%02ld.%02ld", M, sec, frame);
    }
    return QString::asprintf("%02ld:%02ld.00", M, sec);
}

} // namespace movara
