#pragma once
// Time arithmetic shared by the viewers: frame rate, natural size, frame
// allowance, suggested playback rate, progress and the timecode text.
// Pure functions of their arguments; usable on any thread.

#include "media/MediaTime.h"

#include <QSize>
#include <QString>
#include <vector>

namespace movara {

struct VisualTrack;

class MediaTimeHelpers
{
public:
    // The first track with a non-zero nominal rate gives its rate; else the
    // first track's timescale t gives t ÷ 100 when 1000 ≤ t ≤ 6000; else 0.
    static float frameRate(const std::vector<VisualTrack> &tracks);
    // The natural size of the first track whose natural size is not 0×0.
    static QSize naturalSize(const std::vector<VisualTrack> &tracks);
    // ceil(1 ÷ rate × 1000) in single precision; 0 for rate ≤ 0.
    static int frameAllowanceMs(float frameRate);
    // 30 ÷ rate above 60 frames per second, else 1.
    static float suggestedPlaybackRate(float frameRate);
    // current ÷ duration in seconds; 0 unless duration > 0.
    static double progress(const MediaTime &current, const MediaTime &duration);
    // "MM:SS.FF" (frame within the second; three digits at 100 fps and more),
    // "MM:SS.00" without a frame rate, empty for a time that is not finite.
    static QString timeString(const MediaTime &time, float frameRate);
};

} // namespace movara
