#pragma once
// The tempo of a swing: frames from marker 1 to marker 4 (the backswing)
// against frames from marker 4 to marker 7 (the downswing), counted at the
// video's frame rate, or at 100 counts per second when the rate is unknown.
//
// Threads: tempoForMarkers() and the text helpers are pure; the overloads that
// open the video's file block while the file is indexed, so viewers pass the
// asset they already have.

#include "media/MediaAsset.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

namespace movara {

class KLVCDVideo;

class VQVideoAssetTempoGenerator
{
    Q_DECLARE_TR_FUNCTIONS(VQVideoAssetTempoGenerator)
public:
    // Counts used when the frame rate is unknown.
    static constexpr double kFallbackCountsPerSecond = 100.0;

    struct Tempo
    {
        qint64 firstSegmentFrames = 0;  // marker 1 to marker 4
        qint64 secondSegmentFrames = 0; // marker 4 to marker 7
        double ratio() const { return double(firstSegmentFrames) / double(secondSegmentFrames); }
    };

    // The tempo of three marker times (milliseconds) at a frame rate (0 for
    // unknown). None when a marker is missing or a segment counts no whole
    // frame (or runs backwards). Logs the rate fallback and each count.
    static std::optional<Tempo> tempoForMarkers(double frameRate, std::optional<qint64> marker1Ms,
                                                std::optional<qint64> marker4Ms,
                                                std::optional<qint64> marker7Ms);

    // The text shown for a tempo, ratio first: "Tempo 3.0 : 1 (24/8)".
    static QString displayText(const Tempo &tempo);
    // Shown when the read-out is on but the video has no tempo.
    static QString noTempoPlaceholder();

    // The tempo text of a video whose asset is already open; none without a
    // video, without a visual track or without a tempo.
    static std::optional<QString> tempoDescriptionForVideo(const KLVCDVideo *video,
                                                           const MediaAsset &asset);
    // The same, opening the video's file first.
    static std::optional<QString> tempoDescriptionForVideo(const KLVCDVideo *video);
};

} // namespace movara
