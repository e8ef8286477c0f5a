#pragma once
// An opened media file: its tracks, duration, the first video track's
// description and its frame index. Opening probes the file and reads every
// packet of the video stream once (no decoding) to build the frame index, so
// frame count, frame times and keyframes are known before the first frame is
// shown.
//
// Still images open as one-frame assets (a GIF gives its first frame only),
// 1/30 s long.
//
// Threads: open() and openAsync()'s work run on any thread; a MediaAsset is
// immutable afterwards and shared read-only between threads through
// std::shared_ptr<const MediaAsset>. It keeps no file open: every decoder
// opens the file for itself.

#include "media/FrameIndex.h"
#include "media/MediaTime.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct AVFormatContext;

namespace movara {

// One video stream as the container describes it.
struct VisualTrack
{
    int streamIndex = -1;
    float nominalFrameRate = 0;   // frames per second declared by the container, 0 when unknown
    int32_t naturalTimescale = 0; // the stream's time base denominator
    QSize naturalSize;            // coded picture size, no transform applied
    QSize displaySize;            // upright size as shown: sample aspect ratio and rotation applied
    int rotation = 0;             // clockwise degrees to show the picture upright: 0, 90, 180, 270
    bool mirrored = false;        // display matrix asks for a horizontal mirror
    double sampleAspectRatio = 1.0; // pixel width ÷ pixel height
    QString codecName;
};

class MediaAsset
{
public:
    ~MediaAsset();

    // Opens a file. Never throws; a file that cannot be opened gives an asset
    // that is not playable, with errorString() saying why.
    static std::shared_ptr<const MediaAsset> open(const QString &path);

    // Opens on a pool thread and hands the result to `done` on the main
    // thread (queued), where `context` must live; `done` is not called when
    // context is gone by then.
    static void openAsync(const QString &path, QObject *context,
                          std::function<void(std::shared_ptr<const MediaAsset>)> done);

    QString path() const { return m_path; }
    // True when the file has a video track whose frames can be decoded.
    bool isPlayable() const { return m_playable; }
    QString errorString() const { return m_error; }

    bool isImage() const { return m_isImage; }
    QString mimeType() const { return m_mime; }
    bool hasAudio() const { return m_audioStream >= 0; }
    int audioStreamIndex() const { return m_audioStream; }
    // The picture the file carries as its cover (a stream marked as an
    // attached picture: album art), decoded; null when it has none or it
    // cannot be read. It is not a video track and has no frames.
    const QImage &coverPicture() const { return m_cover; }

    // Longest of the video and audio tracks, in the video timescale (or 1000
    // without video). The video part ends with the last frame's interval.
    MediaTime duration() const { return m_duration; }
    MediaTime videoDuration() const { return m_videoDuration; }
    // Where the asset's timeline starts on the container's clock, seconds:
    // the first video frame's presentation time (used to align audio).
    double startSeconds() const { return m_startSeconds; }

    const std::vector<VisualTrack> &visualTracks() const { return m_tracks; }
    // The video stream that is decoded (the first one); nullptr without video.
    const VisualTrack *videoTrack() const { return m_tracks.empty() ? nullptr : &m_tracks.front(); }
    const FrameIndex &frameIndex() const { return m_index; }

    // Derived values for the viewers (see MediaTimeHelpers).
    float frameRateOfFirstVisualTrack() const;
    QSize naturalSizeOfFirstVisualTrack() const;
    int maximumFrameTimeOfFirstVisualTrack() const; // milliseconds
    float suggestedPlaybackRate() const;
    QSize displaySize() const; // upright size of the first visual track

private:
    MediaAsset() = default;
    void load(const QString &path);
    // Steps of load(); a step that finds the file unusable says why in m_error.
    bool inspectFile();
    void describeVisualTracks(AVFormatContext *fmt);
    void indexVideo(AVFormatContext *fmt, int video);
    void measureAudio(AVFormatContext *fmt, int video);
    void readCoverPicture(AVFormatContext *fmt);

    QString m_path;
    QString m_error;
    QString m_mime;
    bool m_playable = false;
    bool m_isImage = false;
    int m_audioStream = -1;
    MediaTime m_duration = MediaTime::zero();
    MediaTime m_videoDuration = MediaTime::zero();
    double m_startSeconds = 0;
    std::vector<VisualTrack> m_tracks;
    FrameIndex m_index;
    QImage m_cover;
};

using MediaAssetPtr = std::shared_ptr<const MediaAsset>;

} // namespace movara
