#include "media/VideoDecoder.h"

#include "media/FfmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QCoreApplication>
#include <algorithm>

namespace movara {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("VideoDecoder", text);
}

// Frames past the current position that are still cheaper to reach by
// decoding on than by seeking.
constexpr int kContinueWithoutSeek = 12;

} // namespace

struct VideoDecoder::Private
{
    MediaAssetPtr asset;
    const FrameIndex *index = nullptr;
    int threadCount = 1;
    AVFormatContext *fmt = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int stream = -1;
    QString error;

    FrameSink sink;
    int keepFirst = INT_MIN;
    int keepLast = INT_MAX;

    // Decode position.
    bool positioned = false;      // packets are being fed since a seek
    bool draining = false;        // end of file reached, decoder flushed out
    int lastOutput = -1;          // index of the last frame that came out
    int lastFedSeekPoint = -1;    // seek point of the last keyframe fed
    int waitingForSeekPoint = -1; // after a seek: packets are skipped until this keyframe
    int startSeekPoint = -1;      // where decoding started after the last seek
    int seekAttempts = 0;
    bool freshDemuxer = false; // opened and not read from yet
    Stats stats;

    ~Private() { close(); }

    void close()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        ffmpeg::releasePictureMemory(codec);
        avcodec_free_context(&codec);
        avformat_close_input(&fmt);
    }

    bool openDemuxer()
    {
        avformat_close_input(&fmt);
        QString message;
        fmt = ffmpeg::openInput(asset->path(), ffmpeg::StreamInfo::HeaderOnly, &message);
        if (!fmt) {
            error = message;
            return false;
        }
        stream = asset->videoTrack() ? asset->videoTrack()->streamIndex : -1;
        if (stream < 0 || stream >= static_cast<int>(fmt->nb_streams) ||
            fmt->streams[stream]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
            fmt->streams[stream]->codecpar->width <= 0) {
            // Some containers describe their streams only after probing.
            avformat_find_stream_info(fmt, nullptr);
        }
        if (stream < 0 || stream >= static_cast<int>(fmt->nb_streams)) {
            error = tr("The file has no video track.");
            return false;
        }
        for (unsigned i = 0; i < fmt->nb_streams; ++i)
            fmt->streams[i]->discard =
                static_cast<int>(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        freshDemuxer = true;
        return true;
    }

    bool open()
    {
        if (!asset || !asset->isPlayable() || asset->frameIndex().isEmpty()) {
            error = asset ? asset->errorString() : tr("No asset.");
            if (error.isEmpty())
                error = tr("The file has no video frames.");
            return false;
        }
        index = &asset->frameIndex();
        if (!openDemuxer())
            return false;
        const AVCodecParameters *par = fmt->streams[stream]->codecpar;
        const AVCodec *decoder = avcodec_find_decoder(par->codec_id);
        if (!decoder) {
            error = tr("The video format is not supported.");
            return false;
        }
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, par) < 0) {
            error = tr("The video decoder could not be set up.");
            return false;
        }
        codec->pkt_timebase = fmt->streams[stream]->time_base;
        ffmpeg::usePictureMemory(codec);
        if (threadCount <= 1) {
            // Slice threads add no delay; frame threads would hold frames back.
            codec->thread_count = 0;
            codec->thread_type = FF_THREAD_SLICE;
        } else {
            codec->thread_count = threadCount;
            codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        }
        const int ret = avcodec_open2(codec, decoder, nullptr);
        if (ret < 0) {
            error = tr("The video decoder could not be opened: %1").arg(ffmpeg::errorString(ret));
            return false;
        }
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return packet && frame;
    }

    // Positions the demuxer so that the next packets fed start at seek point sp.
    void seekTo(int sp)
    {
        ++stats.seeks;
        avcodec_flush_buffers(codec);
        positioned = true;
        draining = false;
        lastOutput = -1;
        lastFedSeekPoint = -1;
        waitingForSeekPoint = sp;
        startSeekPoint = sp;
        const FrameIndex::SeekPoint &target = index->seekPoints()[static_cast<size_t>(sp)];
        int ret = -1;
        if (sp == 0 || asset->isImage()) {
            // From the very start: reopening is the one move every demuxer supports.
            ret = (freshDemuxer || openDemuxer()) ? 0 : -1;
            if (ret < 0)
                positioned = false;
            return;
        }
        // By presentation time, then by decode time; the packet loop checks
        // where the demuxer landed and steps further back when it is late.
        const int64_t ts = seekAttempts == 0 ? target.pts : target.dts;
        ret = av_seek_frame(fmt, stream, ts, AVSEEK_FLAG_BACKWARD);
        if (ret < 0)
            ret = openDemuxer() ? 0 : -1;
        if (ret < 0)
            positioned = false;
    }

    int mapFrame(const AVFrame *f) const
    {
        if (asset->isImage())
            return 0;
        int64_t pts = f->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = f->pts;
        if (pts == AV_NOPTS_VALUE)
            return lastOutput + 1 < index->frameCount() ? lastOutput + 1 : -1;
        int i = index->indexForPts(pts);
        // Equal timestamps: the next one not yet given out.
        while (i >= 0 && i <= lastOutput && i + 1 < index->frameCount() &&
               index->frame(i + 1).pts == pts)
            ++i;
        return i;
    }
};

VideoDecoder::VideoDecoder(MediaAssetPtr asset, int threadCount)
    : m_asset(std::move(asset)), d(std::make_unique<Private>())
{
    d->asset = m_asset;
    d->threadCount = threadCount;
    if (!d->open())
        d->close();
}

VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::isOpen() const
{
    return d->codec != nullptr;
}

QString VideoDecoder::errorString() const
{
    return d->error;
}

void VideoDecoder::setFrameSink(FrameSink sink)
{
    d->sink = std::move(sink);
}

void VideoDecoder::setKeepRange(int first, int last)
{
    d->keepFirst = first;
    d->keepLast = last;
}

int VideoDecoder::lastDecodedIndex() const
{
    return d->positioned ? d->lastOutput : -1;
}

bool VideoDecoder::canContinueTo(int index) const
{
    if (!d->positioned || !d->index)
        return false;
    // The first frame that can still come out: after the last one that did,
    // and not before the keyframe decoding started from.
    int next = d->lastOutput + 1;
    if (d->startSeekPoint >= 0) {
        const auto &start = d->index->seekPoints()[static_cast<size_t>(d->startSeekPoint)];
        next = std::max(next, d->index->firstFrameAtOrAfterPts(start.pts));
    }
    if (index < next)
        return false;
    const int sp = d->index->seekPointForFrame(index);
    if (sp <= d->lastFedSeekPoint)
        return true;
    return index - next < kContinueWithoutSeek;
}

VideoDecoder::Stats VideoDecoder::stats() const
{
    return d->stats;
}

DecodedFramePtr VideoDecoder::decodeFrame(int target, SeekMode mode, const Interrupt &interrupt)
{
    if (!isOpen() || target < 0 || target >= d->index->frameCount())
        return nullptr;
    Private &p = *d;
    const int64_t targetPts = p.index->frame(target).pts;
    p.seekAttempts = 0;
    if (!canContinueTo(target)) {
        const int sp = p.index->seekPointForFrame(target);
        if (sp < 0)
            return nullptr;
        p.seekTo(sp);
        if (!p.positioned)
            return nullptr;
    } else {
        mode = SeekMode::DecodeAll;
    }
    p.codec->skip_frame = AVDISCARD_DEFAULT;

    DecodedFramePtr best;
    int skippedPackets = 0;
    while (true) {
        // Collect what the decoder has ready.
        while (true) {
            const int ret = avcodec_receive_frame(p.codec, p.frame);
            if (ret == AVERROR(EAGAIN))
                break;
            if (ret < 0) {
                // End of stream (or a broken decoder): the position is gone.
                p.positioned = false;
                p.draining = false;
                return best;
            }
            const int i = p.mapFrame(p.frame);
            if (i < 0) {
                av_frame_unref(p.frame);
                continue;
            }
            p.lastOutput = i;
            ++p.stats.framesDecoded;
            auto decoded =
                std::make_shared<const DecodedFrame>(p.frame, i, p.index->timeOfFrame(i));
            av_frame_unref(p.frame);
            if (p.sink && ((i >= p.keepFirst && i <= p.keepLast) || i == target))
                p.sink(decoded);
            if (i == target)
                return decoded;
            if (i > target) {
                // The target never came out (damaged data): the nearest earlier
                // frame that did, never a later one.
                return best;
            }
            best = decoded;
        }
        if (p.draining) {
            // Flushed and nothing more came: the target is not in the stream.
            p.positioned = false;
            return best;
        }
        if (interrupt && interrupt())
            return nullptr;

        const int ret = av_read_frame(p.fmt, p.packet);
        p.freshDemuxer = false;
        if (ret < 0) {
            if (p.waitingForSeekPoint >= 0) {
                // The keyframe never showed up: start over from the beginning.
                if (++p.seekAttempts > 3)
                    return nullptr;
                p.seekTo(0);
                if (!p.positioned)
                    return nullptr;
                continue;
            }
            p.draining = true;
            avcodec_send_packet(p.codec, nullptr);
            continue;
        }
        if (p.packet->stream_index != p.stream) {
            av_packet_unref(p.packet);
            continue;
        }
        const bool key = (p.packet->flags & AV_PKT_FLAG_KEY) != 0;
        if (p.waitingForSeekPoint >= 0) {
            const auto &want = p.index->seekPoints()[static_cast<size_t>(p.waitingForSeekPoint)];
            const int64_t pts = p.packet->pts != AV_NOPTS_VALUE ? p.packet->pts : p.packet->dts;
            const bool match =
                key && (pts == want.pts || p.waitingForSeekPoint == 0 || p.asset->isImage());
            if (!match) {
                const bool late = p.packet->dts != AV_NOPTS_VALUE && p.packet->dts > want.dts;
                av_packet_unref(p.packet);
                if (late || ++skippedPackets > 100000) {
                    // Landed after the keyframe: try again further back.
                    const int retry = ++p.seekAttempts;
                    if (retry > 3)
                        return nullptr;
                    const int sp = retry >= 2 ? 0 : p.waitingForSeekPoint;
                    p.seekTo(sp);
                    if (!p.positioned)
                        return nullptr;
                    if (sp == 0)
                        p.waitingForSeekPoint = 0;
                }
                continue;
            }
            p.lastFedSeekPoint = p.waitingForSeekPoint;
            p.waitingForSeekPoint = -1;
        } else if (key && !p.asset->isImage()) {
            const int64_t pts = p.packet->pts != AV_NOPTS_VALUE ? p.packet->pts : p.packet->dts;
            const auto &points = p.index->seekPoints();
            auto it = std::lower_bound(
                points.begin(), points.end(), pts,
                [](const FrameIndex::SeekPoint &s, int64_t v) { return s.pts < v; });
            if (it != points.end() && it->pts == pts)
                p.lastFedSeekPoint = static_cast<int>(it - points.begin());
        }
        if (mode == SeekMode::SkipNonReference) {
            const int64_t pts = p.packet->pts;
            p.codec->skip_frame =
                (pts != AV_NOPTS_VALUE && pts < targetPts) ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        }
        int sent = avcodec_send_packet(p.codec, p.packet);
        av_packet_unref(p.packet);
        if (sent == AVERROR(EAGAIN)) {
            // Cannot happen with frames drained above; keep going regardless.
            continue;
        }
        // Damaged packets are skipped; the decoder conceals what it can.
    }
}

} // namespace movara
