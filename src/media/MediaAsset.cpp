#include "media/MediaAsset.h"

#include "media/FfmpegSupport.h"
#include "media/MediaFileTypes.h"
#include "media/MediaTimeHelpers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/display.h>
}

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <cmath>

namespace movara {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MediaAsset", text);
}

// Clockwise rotation and mirror that show the picture upright. The display
// matrix maps stored pixels to the screen; a matrix that is all zeros (or
// otherwise degenerate) means no transform.
void orientationFromStream(const AVStream *st, int *rotation, bool *mirrored)
{
    *rotation = 0;
    *mirrored = false;
    size_t size = 0;
    const uint8_t *data = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t))
        return;
    int32_t matrix[9];
    memcpy(matrix, data, sizeof matrix);
    const double det =
        static_cast<double>(matrix[0]) * matrix[4] - static_cast<double>(matrix[1]) * matrix[3];
    if (det == 0)
        return;
    if (det < 0) {
        *mirrored = true;
        av_display_matrix_flip(matrix, 1, 0);
    }
    const double ccw = av_display_rotation_get(matrix);
    if (!std::isfinite(ccw))
        return;
    int cw = static_cast<int>(std::lround(-ccw / 90.0)) * 90;
    cw %= 360;
    if (cw < 0)
        cw += 360;
    *rotation = cw;
}

// The picture's size as shown: sample aspect ratio and rotation applied.
QSize uprightSize(const VisualTrack &track)
{
    int shownWidth =
        static_cast<int>(std::lround(track.naturalSize.width() * track.sampleAspectRatio));
    int shownHeight = track.naturalSize.height();
    if (track.rotation == 90 || track.rotation == 270)
        std::swap(shownWidth, shownHeight);
    return QSize(shownWidth, shownHeight);
}

// Stream i as a visual track: timing, coded and upright sizes, orientation.
VisualTrack describeTrack(AVFormatContext *fmt, unsigned i, bool isImage)
{
    AVStream *st = fmt->streams[i];
    VisualTrack track;
    track.streamIndex = static_cast<int>(i);
    if (!isImage && st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
        track.nominalFrameRate = static_cast<float>(av_q2d(st->avg_frame_rate));
    track.naturalTimescale = isImage ? 30 : st->time_base.den;
    track.naturalSize = QSize(st->codecpar->width, st->codecpar->height);
    const AVRational sar = av_guess_sample_aspect_ratio(fmt, st, nullptr);
    if (sar.num > 0 && sar.den > 0)
        track.sampleAspectRatio = av_q2d(sar);
    orientationFromStream(st, &track.rotation, &track.mirrored);
    track.displaySize = uprightSize(track);
    const AVCodecDescriptor *desc = avcodec_descriptor_get(st->codecpar->codec_id);
    track.codecName = desc ? QString::fromLatin1(desc->name) : QStringLiteral("unknown");
    return track;
}

// Every packet of the video stream, nothing decoded; a still's first picture
// only. The other streams are discarded from here on.
std::vector<FrameIndex::Packet> readVideoPackets(AVFormatContext *fmt, int video, bool isImage)
{
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        fmt->streams[i]->discard =
            (static_cast<int>(i) == video) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    std::vector<FrameIndex::Packet> packets;
    AVPacket *pkt = av_packet_alloc();
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == video) {
            FrameIndex::Packet p;
            p.pts = pkt->pts == AV_NOPTS_VALUE ? INT64_MIN : pkt->pts;
            p.dts = pkt->dts == AV_NOPTS_VALUE ? INT64_MIN : pkt->dts;
            p.duration = pkt->duration;
            p.keyframe = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
            p.discard = (pkt->flags & AV_PKT_FLAG_DISCARD) != 0;
            packets.push_back(p);
            // A still shows its first picture only.
            if (isImage && !p.discard)
                break;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return packets;
}

} // namespace

MediaAsset::~MediaAsset() = default;

std::shared_ptr<const MediaAsset> MediaAsset::open(const QString &path)
{
    std::shared_ptr<MediaAsset> asset(new MediaAsset);
    asset->load(path);
    return asset;
}

void MediaAsset::openAsync(const QString &path, QObject *context,
                           std::function<void(std::shared_ptr<const MediaAsset>)> done)
{
    // The pool thread never touches the context: the result goes to the
    // application object, and whether the context still exists is asked on
    // the main thread, where it lives.
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([path, guard, done = std::move(done)]() {
        auto asset = open(path);
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [asset, guard, done]() {
                if (guard)
                    done(asset);
            },
            Qt::QueuedConnection);
    });
}

void MediaAsset::load(const QString &path)
{
    m_path = path;
    if (!inspectFile())
        return;

    AVFormatContext *fmt = ffmpeg::openInput(path, ffmpeg::StreamInfo::Probe, &m_error);
    if (!fmt)
        return;

    const int video = ffmpeg::firstVideoStream(fmt);
    m_audioStream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_audioStream < 0)
        m_audioStream = -1;
    describeVisualTracks(fmt);
    if (!m_isImage)
        readCoverPicture(fmt);
    if (video >= 0)
        indexVideo(fmt, video);
    m_duration = m_videoDuration;
    if (m_audioStream >= 0 && !m_isImage)
        measureAudio(fmt, video);
    if (!m_playable && m_error.isEmpty())
        m_error = video < 0 && m_audioStream < 0 ? tr("The file contains no audio or video.")
                                                 : tr("The file cannot be played.");
    avformat_close_input(&fmt);
}

// What the file is before it is opened: that it exists, its type, and that it
// is not empty. False when there is nothing to open.
bool MediaAsset::inspectFile()
{
    const QFileInfo info(m_path);
    if (!info.isFile()) {
        m_error = tr("The file does not exist.");
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(m_path);
    m_mime = MediaFileTypes::fileUTI(url);
    m_isImage = MediaFileTypes::isAcceptedImageType(m_mime);
    if (info.size() == 0) {
        m_error = tr("The file is empty.");
        return false;
    }
    return true;
}

// Every real video stream (cover art left out), in stream order.
void MediaAsset::describeVisualTracks(AVFormatContext *fmt)
{
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVStream *st = fmt->streams[i];
        if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
            (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        m_tracks.push_back(describeTrack(fmt, i, m_isImage));
    }
}

// The first attached picture that decodes. Its packet is read with the
// header, so no stream needs to be read for it.
void MediaAsset::readCoverPicture(AVFormatContext *fmt)
{
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVStream *st = fmt->streams[i];
        if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) || st->attached_pic.size <= 0)
            continue;
        const QImage picture = QImage::fromData(QByteArray::fromRawData(
            reinterpret_cast<const char *>(st->attached_pic.data), st->attached_pic.size));
        if (!picture.isNull()) {
            m_cover = picture;
            return;
        }
    }
}

// The frame index of the decoded video stream, and what follows from it: the
// video's duration, where the timeline starts, and whether it can be played.
void MediaAsset::indexVideo(AVFormatContext *fmt, int video)
{
    const AVStream *vst = fmt->streams[video];
    m_index = FrameIndex::fromPackets(readVideoPackets(fmt, video, m_isImage), vst->time_base.num,
                                      vst->time_base.den);
    if (m_isImage && !m_index.isEmpty()) {
        // One frame shown for 1/30 s.
        std::vector<FrameIndex::Packet> one{{0, 0, 1, true, false}};
        m_index = FrameIndex::fromPackets(one, 1, 30);
    }
    const bool decodable = avcodec_find_decoder(vst->codecpar->codec_id) != nullptr;
    if (!decodable)
        m_error = tr("The video format is not supported.");
    else if (m_index.isEmpty())
        m_error = tr("The file contains no video frames.");
    if (!decodable)
        m_index = FrameIndex();
    m_videoDuration = m_index.duration();
    if (!m_index.isEmpty()) {
        m_startSeconds = static_cast<double>(m_index.originPts()) * av_q2d(vst->time_base);
        if (m_isImage)
            m_startSeconds = 0;
    }
    m_playable = decodable && !m_index.isEmpty();
}

// Extends the duration to the end of the audio, measured from where the
// timeline starts; a file without video frames plays when its audio does.
void MediaAsset::measureAudio(AVFormatContext *fmt, int video)
{
    const AVStream *ast = fmt->streams[m_audioStream];
    const bool audioDecodable = avcodec_find_decoder(ast->codecpar->codec_id) != nullptr;
    double audioEnd = 0;
    if (ast->duration != AV_NOPTS_VALUE && ast->duration > 0) {
        const double start =
            ast->start_time != AV_NOPTS_VALUE ? ast->start_time * av_q2d(ast->time_base) : 0;
        audioEnd = start + ast->duration * av_q2d(ast->time_base) - m_startSeconds;
    } else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
        audioEnd = static_cast<double>(fmt->duration) / AV_TIME_BASE;
    }
    const int32_t scale =
        m_videoDuration.isValid() && !m_index.isEmpty()
            ? m_videoDuration.timescale
            : (ast->codecpar->sample_rate > 0 ? ast->codecpar->sample_rate : 1000);
    if (audioEnd > 0) {
        MediaTime audio = MediaTime::fromSeconds(audioEnd, scale);
        if (audio.isValid() && audio > m_duration)
            m_duration = audio;
    }
    if (video < 0 || m_index.isEmpty())
        m_playable = audioDecodable && m_duration > MediaTime::zero();
    if (m_playable && video < 0)
        m_error.clear();
}

float MediaAsset::frameRateOfFirstVisualTrack() const
{
    return MediaTimeHelpers::frameRate(m_tracks);
}

QSize MediaAsset::naturalSizeOfFirstVisualTrack() const
{
    return MediaTimeHelpers::naturalSize(m_tracks);
}

int MediaAsset::maximumFrameTimeOfFirstVisualTrack() const
{
    return MediaTimeHelpers::frameAllowanceMs(frameRateOfFirstVisualTrack());
}

float MediaAsset::suggestedPlaybackRate() const
{
    return MediaTimeHelpers::suggestedPlaybackRate(frameRateOfFirstVisualTrack());
}

QSize MediaAsset::displaySize() const
{
    return m_tracks.empty() ? QSize(0, 0) : m_tracks.front().displaySize;
}

} // namespace movara
