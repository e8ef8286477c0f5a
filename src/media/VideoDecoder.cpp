#include "media/VideoDecoder.h"

#include "media/FfmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QCoreApplication>
#include <algorithm>
#include <optional>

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
    int seekAttempts = 0;         // in the current decodeFrame
    int skippedPackets = 0;       // in the current decodeFrame, waiting for a seek point
    bool freshDemuxer = false;    // opened and not read from yet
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

    // Seeks to the seek point before `target`. False when there is none or
    // the demuxer cannot be positioned.
    bool seekBefore(int target)
    {
        const int sp = index->seekPointForFrame(target);
        if (sp < 0)
            return false;
        seekTo(sp);
        return positioned;
    }

    // Feeds packets and collects frames until `target` comes out. Every frame
    // that comes out within the keep range (and the target) goes to the sink.
    DecodedFramePtr decodeUpTo(int target, SeekMode mode, const Interrupt &interrupt)
    {
        const int64_t targetPts = index->frame(target).pts;
        DecodedFramePtr best;
        while (true) {
            if (std::optional<DecodedFramePtr> result = receiveFrames(target, best))
                return *result;
            if (draining) {
                // Flushed and nothing more came: the target is not in the stream.
                positioned = false;
                return best;
            }
            if (interrupt && interrupt())
                return nullptr;
            if (!feedNextPacket(targetPts, mode))
                return nullptr;
        }
    }

    // Takes every frame the codec has ready and picks the answer: the target
    // when it comes out; else, once it cannot come any more, the nearest
    // earlier frame (`best`, the latest one before the target so far).
    // nullopt while the target may still come.
    std::optional<DecodedFramePtr> receiveFrames(int target, DecodedFramePtr &best)
    {
        while (true) {
            const int ret = avcodec_receive_frame(codec, frame);
            if (ret == AVERROR(EAGAIN))
                return std::nullopt;
            if (ret < 0) {
                // End of stream (or a broken decoder): the position is gone.
                positioned = false;
                draining = false;
                return best;
            }
            const int i = mapFrame(frame);
            if (i < 0) {
                av_frame_unref(frame);
                continue;
            }
            lastOutput = i;
            ++stats.framesDecoded;
            auto decoded = std::make_shared<const DecodedFrame>(frame, i, index->timeOfFrame(i));
            av_frame_unref(frame);
            if (sink && ((i >= keepFirst && i <= keepLast) || i == target))
                sink(decoded);
            if (i == target)
                return decoded;
            if (i > target) {
                // The target never came out (damaged data): the nearest earlier
                // frame that did, never a later one.
                return best;
            }
            best = decoded;
        }
    }

    // Reads the next packet of the video stream and feeds it to the codec; at
    // the end of the file, flushes the codec. False when the seek point
    // decoding must start from cannot be reached: the decode is given up.
    bool feedNextPacket(int64_t targetPts, SeekMode mode)
    {
        const int ret = av_read_frame(fmt, packet);
        freshDemuxer = false;
        if (ret < 0) {
            if (waitingForSeekPoint >= 0) {
                // The keyframe never showed up: start over from the beginning.
                if (++seekAttempts > 3)
                    return false;
                seekTo(0);
                return positioned;
            }
            draining = true;
            avcodec_send_packet(codec, nullptr);
            return true;
        }
        if (packet->stream_index != stream) {
            av_packet_unref(packet);
            return true;
        }
        const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        if (waitingForSeekPoint >= 0) {
            switch (awaitSeekPoint(key)) {
            case Landing::Reached:
                break;
            case Landing::Dropped:
                return true;
            case Landing::Lost:
                return false;
            }
        } else if (key && !asset->isImage()) {
            noteSeekPointFed();
        }
        if (mode == SeekMode::SkipNonReference) {
            const int64_t pts = packet->pts;
            codec->skip_frame =
                (pts != AV_NOPTS_VALUE && pts < targetPts) ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        }
        // Frames were drained before, so the codec takes the packet; a damaged
        // one is skipped and the decoder conceals what it can.
        avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
        return true;
    }

    // What became of the packet read while waiting for the seek point's keyframe.
    enum class Landing {
        Reached, // it is that keyframe: feed it
        Dropped, // before it (or a retry from further back began): read on
        Lost,    // retries are used up
    };

    // After a seek, packets are dropped until the keyframe decoding starts
    // from; a demuxer that landed after it is sent further back, to the start
    // of the file from the second retry on.
    Landing awaitSeekPoint(bool key)
    {
        const auto &want = index->seekPoints()[static_cast<size_t>(waitingForSeekPoint)];
        const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const bool match = key && (pts == want.pts || waitingForSeekPoint == 0 || asset->isImage());
        if (!match) {
            const bool late = packet->dts != AV_NOPTS_VALUE && packet->dts > want.dts;
            av_packet_unref(packet);
            if (late || ++skippedPackets > 100000) {
                // Landed after the keyframe: try again further back.
                const int retry = ++seekAttempts;
                if (retry > 3)
                    return Landing::Lost;
                const int sp = retry >= 2 ? 0 : waitingForSeekPoint;
                seekTo(sp);
                if (!positioned)
                    return Landing::Lost;
                if (sp == 0)
                    waitingForSeekPoint = 0;
            }
            return Landing::Dropped;
        }
        lastFedSeekPoint = waitingForSeekPoint;
        waitingForSeekPoint = -1;
        return Landing::Reached;
    }

    // A keyframe fed while decoding on: remembers its seek point, so that
    // canContinueTo knows how far the decode has got.
    void noteSeekPointFed()
    {
        const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const auto &points = index->seekPoints();
        auto it =
            std::lower_bound(points.begin(), points.end(), pts,
                             [](const FrameIndex::SeekPoint &s, int64_t v) { return s.pts < v; });
        if (it != points.end() && it->pts == pts)
            lastFedSeekPoint = static_cast<int>(it - points.begin());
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
    d->seekAttempts = 0;
    d->skippedPackets = 0;
    if (canContinueTo(target))
        mode = SeekMode::DecodeAll;
    else if (!d->seekBefore(target))
        return nullptr;
    d->codec->skip_frame = AVDISCARD_DEFAULT;
    return d->decodeUpTo(target, mode, interrupt);
}

} // namespace movara
