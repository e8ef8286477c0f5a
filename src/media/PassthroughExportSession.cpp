#include "media/PassthroughExportSession.h"

#include "media/MediaAsset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

namespace movara {

namespace {

QString avErrorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

struct InputCloser
{
    void operator()(AVFormatContext *f) const { avformat_close_input(&f); }
};
struct OutputCloser
{
    void operator()(AVFormatContext *f) const
    {
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
struct PacketFree
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

// Per input stream: where it goes and how far it got.
struct StreamMap
{
    int output = -1;
    bool video = false;
    bool started = false; // video: a key frame has been copied
    bool done = false;
    int64_t start = 0; // range start in the input stream's time base
    int64_t end = 0;   // range end in the input stream's time base
};

} // namespace

PassthroughExportSession::PassthroughExportSession(const QString &sourcePath,
                                                   const QString &outputPath, QObject *parent)
    : QObject(parent), m_sourcePath(sourcePath), m_outputPath(outputPath)
{
}

PassthroughExportSession::~PassthroughExportSession()
{
    if (m_worker) {
        m_cancel = true;
        m_worker->wait();
        delete m_worker;
    }
}

void PassthroughExportSession::setTimeRange(int64_t startValue, int64_t endValue, int32_t timescale)
{
    m_hasRange = timescale > 0;
    m_startValue = startValue;
    m_endValue = endValue;
    m_timescale = timescale > 0 ? timescale : 1;
}

void PassthroughExportSession::setTimeRange(const MediaTime &start, const MediaTime &end)
{
    if (!start.isValid() || !end.isValid()) {
        setTimeRange(0, 0, 0);
        return;
    }
    const int32_t scale = std::max(start.timescale, end.timescale);
    setTimeRange(start.convertScale(scale).value, end.convertScale(scale).value, scale);
}

PassthroughExportSession::TimeRange
PassthroughExportSession::trimTimeRange(double lowPercent, double highPercent,
                                        const MediaTime &duration)
{
    if (!duration.isValid())
        return {MediaTime::zero(), MediaTime::zero()};
    auto at = [&](double percent) {
        const double p = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
        return MediaTime(int64_t(std::trunc(p / 100.0 * double(duration.value))),
                         duration.timescale);
    };
    TimeRange range{at(lowPercent), at(highPercent)};
    if (range.end < range.start)
        std::swap(range.start, range.end);
    if (range.start == range.end) {
        const MediaTime second(duration.timescale, duration.timescale);
        if (range.end == duration) {
            range.start = range.start - second;
            // A movie shorter than a second is copied whole.
            if (range.start < MediaTime::zero())
                range.start = MediaTime(0, duration.timescale);
        } else {
            range.end = range.end + second;
        }
    }
    return range;
}

void PassthroughExportSession::exportAsynchronously()
{
    if (m_status != Status::Waiting)
        return;
    m_status = Status::Exporting;
    m_worker = QThread::create([this] {
        const Result result = run([this](double p) {
            QMetaObject::invokeMethod(
                this,
                [this, p] {
                    m_progress = p;
                    emit progressChanged(p);
                },
                Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                m_status = result.status;
                m_error = result.error;
                if (result.status == Status::Completed) {
                    m_progress = 1.0;
                    emit progressChanged(1.0);
                }
                emit finished(m_status);
            },
            Qt::QueuedConnection);
    });
    m_worker->start();
}

PassthroughExportSession::Status PassthroughExportSession::exportSynchronously()
{
    if (m_status != Status::Waiting)
        return m_status;
    m_status = Status::Exporting;
    const Result result = run([this](double p) {
        m_progress = p;
        emit progressChanged(p);
    });
    m_status = result.status;
    m_error = result.error;
    if (m_status == Status::Completed)
        m_progress = 1.0;
    return m_status;
}

void PassthroughExportSession::cancelExport()
{
    m_cancel = true;
}

PassthroughExportSession::Result
PassthroughExportSession::run(const std::function<void(double)> &reportProgress)
{
    auto failed = [](const QString &why) { return Result{Status::Failed, why}; };

    if (m_hasRange && m_endValue <= m_startValue)
        return failed(tr("The time range to export is empty."));

    const QByteArray source = QFile::encodeName(m_sourcePath);
    AVFormatContext *rawInput = nullptr;
    int status = avformat_open_input(&rawInput, source.constData(), nullptr, nullptr);
    if (status < 0)
        return failed(tr("Cannot open \"%1\": %2").arg(m_sourcePath, avErrorText(status)));
    std::unique_ptr<AVFormatContext, InputCloser> input(rawInput);
    if ((status = avformat_find_stream_info(input.get(), nullptr)) < 0)
        return failed(tr("Cannot read \"%1\": %2").arg(m_sourcePath, avErrorText(status)));

    // The partial file sits beside the destination so that the final rename
    // stays on one file system and replaces the destination in one step.
    const QFileInfo destination(m_outputPath);
    if (!destination.absoluteDir().exists())
        return failed(tr("The folder of \"%1\" does not exist.").arg(m_outputPath));
    const QString partialPath = destination.absoluteDir().filePath(
        QStringLiteral(".%1.%2.partial")
            .arg(destination.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const QByteArray partial = QFile::encodeName(partialPath);
    struct PartialRemover
    {
        QString path;
        bool keep = false;
        ~PartialRemover()
        {
            if (!keep)
                QFile::remove(path);
        }
    } remover{partialPath};

    AVFormatContext *rawOutput = nullptr;
    avformat_alloc_output_context2(&rawOutput, nullptr, "mov", partial.constData());
    if (!rawOutput)
        return failed(tr("Cannot create a QuickTime movie."));
    std::unique_ptr<AVFormatContext, OutputCloser> output(rawOutput);

    const int64_t rangeStart = m_hasRange ? m_startValue : 0;
    const int64_t rangeEnd = m_hasRange ? m_endValue : INT64_MAX;
    const AVRational rangeBase{1, m_timescale};

    // Range times are on the movie's timeline, which starts at its first
    // shown frame; the container's clock may start elsewhere (a transport
    // stream at 1.4 s, say). `origin` is that first frame on the container's
    // clock, as the frame index defines it.
    int originStream = -1;
    int64_t originPts = 0;
    const MediaAssetPtr asset = MediaAsset::open(m_sourcePath);
    if (asset && asset->videoTrack() && !asset->frameIndex().isEmpty() &&
        asset->videoTrack()->streamIndex < int(input->nb_streams)) {
        originStream = asset->videoTrack()->streamIndex;
        originPts = asset->frameIndex().originPts();
    }
    auto originIn = [&](AVRational timeBase) -> int64_t {
        if (originStream >= 0)
            return av_rescale_q(originPts, input->streams[originStream]->time_base, timeBase);
        if (input->start_time != AV_NOPTS_VALUE)
            return av_rescale_q(input->start_time, AV_TIME_BASE_Q, timeBase);
        return 0;
    };

    std::vector<StreamMap> map(input->nb_streams);
    int videoStreams = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *in = input->streams[i];
        const AVCodecParameters *par = in->codecpar;
        const bool video = par->codec_type == AVMEDIA_TYPE_VIDEO &&
                           !(in->disposition & AV_DISPOSITION_ATTACHED_PIC);
        const bool audio = par->codec_type == AVMEDIA_TYPE_AUDIO;
        if (!video && !audio)
            continue;
        if (avformat_query_codec(output->oformat, par->codec_id, FF_COMPLIANCE_NORMAL) != 1)
            continue;
        AVStream *out = avformat_new_stream(output.get(), nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, par) < 0)
            return failed(tr("Out of memory."));
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        out->disposition = in->disposition;
        av_dict_copy(&out->metadata, in->metadata, 0);
        for (int s = 0; s < in->nb_side_data; ++s) {
            const AVPacketSideData &side = in->side_data[s];
            uint8_t *copy = av_stream_new_side_data(out, side.type, side.size);
            if (copy)
                memcpy(copy, side.data, side.size);
        }
        StreamMap &m = map[i];
        m.output = out->index;
        m.video = video;
        m.started = !video;
        const int64_t origin = originIn(in->time_base);
        m.start = origin + av_rescale_q(rangeStart, rangeBase, in->time_base);
        m.end = m_hasRange ? origin + av_rescale_q(rangeEnd, rangeBase, in->time_base) : INT64_MAX;
        videoStreams += video ? 1 : 0;
    }
    if (output->nb_streams == 0)
        return failed(
            tr("\"%1\" has no audio or video track that can be copied.").arg(m_sourcePath));

    // The first video stream decides where the copy starts.
    int leadVideo = -1;
    for (unsigned i = 0; i < map.size() && leadVideo < 0; ++i)
        if (map[i].output >= 0 && map[i].video)
            leadVideo = int(i);

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet)
        return failed(tr("Out of memory."));

    // Where the lead video stream must start in decode order: the key frame
    // decoding of the first shown frame starts from (INT64_MIN: anywhere).
    int64_t keyDts = INT64_MIN;
    if (m_hasRange && rangeStart > 0) {
        const AVRational leadBase =
            leadVideo >= 0 ? input->streams[leadVideo]->time_base : AVRational{1, 1};
        int64_t keyPts = AV_NOPTS_VALUE;
        if (leadVideo >= 0 && leadVideo == originStream) {
            const FrameIndex &index = asset->frameIndex();
            const MediaTime start(rangeStart, m_timescale);
            const int frame = start < index.duration() ? index.indexForTime(start) : -1;
            const int seekPoint = frame >= 0 ? index.seekPointForFrame(frame) : -1;
            if (seekPoint >= 0) {
                // A start inside a frame's display interval moves back to that
                // frame's start: readers drop frames that begin before the
                // edit, and the frame holding the start must be shown first.
                const int64_t framePts = index.frame(frame).pts;
                for (unsigned i = 0; i < map.size(); ++i)
                    if (map[i].output >= 0)
                        map[i].start =
                            av_rescale_q(framePts, leadBase, input->streams[i]->time_base);
                keyPts = index.seekPoints()[size_t(seekPoint)].pts;
                keyDts = index.seekPoints()[size_t(seekPoint)].dts;
            }
        }
        auto seek = [&]() -> int {
            if (keyPts != AV_NOPTS_VALUE)
                return av_seek_frame(input.get(), leadVideo, keyPts, AVSEEK_FLAG_BACKWARD);
            // Without an index: the key frame at or before the start, as the
            // demuxer finds it.
            const int64_t target =
                av_rescale_q(rangeStart, rangeBase, AV_TIME_BASE_Q) + originIn(AV_TIME_BASE_Q);
            int result = av_seek_frame(input.get(), -1, target, AVSEEK_FLAG_BACKWARD);
            if (result < 0)
                result =
                    av_seek_frame(input.get(), -1, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
            return result;
        };
        status = seek();
        if (keyPts != AV_NOPTS_VALUE) {
            // Some containers (transport streams) land after the key frame;
            // then read from the beginning instead, skipping up to it.
            int64_t landed = INT64_MAX;
            for (int guard = 0; status >= 0 && guard < 100000; ++guard) {
                if (av_read_frame(input.get(), packet.get()) < 0)
                    break;
                const bool lead = packet->stream_index == leadVideo;
                const int64_t dts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
                av_packet_unref(packet.get());
                if (lead) {
                    landed = dts;
                    break;
                }
            }
            if (status < 0 || landed == AV_NOPTS_VALUE || landed > keyDts) {
                status = av_seek_frame(input.get(), -1, 0, AVSEEK_FLAG_BYTE);
                if (status < 0)
                    status =
                        avformat_seek_file(input.get(), -1, INT64_MIN, INT64_MIN, INT64_MIN, 0);
            } else {
                status = seek();
            }
        }
        if (status < 0)
            return failed(tr("Cannot seek in \"%1\": %2").arg(m_sourcePath, avErrorText(status)));
    }

    if ((status = avio_open(&output->pb, partial.constData(), AVIO_FLAG_WRITE)) < 0)
        return failed(tr("Cannot write \"%1\": %2").arg(m_outputPath, avErrorText(status)));
    if ((status = avformat_write_header(output.get(), nullptr)) < 0)
        return failed(tr("Cannot write \"%1\": %2").arg(m_outputPath, avErrorText(status)));

    const double span = m_hasRange
                            ? double(rangeEnd - rangeStart) / m_timescale
                            : (input->duration > 0 ? double(input->duration) / AV_TIME_BASE : 0.0);
    int lastPercent = -1;
    int64_t copied = 0;
    int64_t shownInRange = 0; // packets presented inside the range

    auto write = [&](AVPacket *p, int inputIndex) -> int {
        const StreamMap &m = map[inputIndex];
        AVStream *out = output->streams[m.output];
        p->pts -= m.start;
        p->dts -= m.start;
        av_packet_rescale_ts(p, input->streams[inputIndex]->time_base, out->time_base);
        p->stream_index = m.output;
        p->pos = -1;
        ++copied;
        return av_interleaved_write_frame(output.get(), p);
    };
    // Video packets shown at or after the end are held back: they are written
    // only when a later packet (in decode order) is shown before the end and
    // may refer to them; the ones left over at the end are dropped.
    std::vector<std::vector<AVPacket *>> heldBack(map.size());
    auto dropHeld = [&heldBack] {
        for (auto &held : heldBack)
            for (AVPacket *p : held)
                av_packet_free(&p);
    };
    struct HeldGuard
    {
        std::function<void()> release;
        ~HeldGuard() { release(); }
    } heldGuard{dropHeld};

    for (;;) {
        if (m_cancel)
            return Result{Status::Cancelled, {}};
        status = av_read_frame(input.get(), packet.get());
        if (status == AVERROR_EOF)
            break;
        if (status < 0)
            return failed(tr("Cannot read \"%1\": %2").arg(m_sourcePath, avErrorText(status)));
        std::unique_ptr<AVPacket, void (*)(AVPacket *)> unref(packet.get(), av_packet_unref);

        const int index = packet->stream_index;
        if (index < 0 || index >= int(map.size()))
            continue;
        StreamMap &m = map[index];
        if (m.output < 0 || m.done)
            continue;
        if (packet->dts == AV_NOPTS_VALUE)
            packet->dts = packet->pts;
        if (packet->pts == AV_NOPTS_VALUE)
            packet->pts = packet->dts;
        if (packet->dts == AV_NOPTS_VALUE)
            continue;
        const int64_t dts = packet->dts;
        const int64_t pts = packet->pts;
        if (m.video) {
            if (dts >= m.end) {
                m.done = true;
            } else if (!m.started && (!(packet->flags & AV_PKT_FLAG_KEY) ||
                                      (index == leadVideo && dts < keyDts))) {
                continue;
            } else {
                m.started = true;
            }
        } else {
            if (pts >= m.end)
                m.done = true;
            else if (packet->duration > 0 && pts + packet->duration <= m.start)
                continue;
        }
        if (m.done) {
            bool allDone = true;
            for (const StreamMap &other : map)
                allDone = allDone && (other.output < 0 || other.done);
            if (allDone)
                break;
            continue;
        }

        if (pts >= m.start && pts < m.end)
            ++shownInRange;
        if (m.video && pts >= m.end) {
            heldBack[index].push_back(av_packet_clone(packet.get()));
            continue;
        }
        for (AVPacket *held : heldBack[index]) {
            status = write(held, index);
            av_packet_free(&held);
            if (status < 0)
                break;
        }
        heldBack[index].clear();
        if (status >= 0)
            status = write(packet.get(), index);
        if (status < 0)
            return failed(tr("Cannot write \"%1\": %2").arg(m_outputPath, avErrorText(status)));

        if (span > 0 && (m.video || videoStreams == 0)) {
            const double done =
                double(dts - m.start) * av_q2d(input->streams[index]->time_base) / span;
            const int percent = int(std::clamp(done, 0.0, 1.0) * 100.0);
            if (percent > lastPercent) {
                lastPercent = percent;
                reportProgress(percent / 100.0);
            }
        }
    }
    if (copied == 0 || shownInRange == 0)
        return failed(tr("The time range holds no frames of \"%1\".").arg(m_sourcePath));
    if ((status = av_write_trailer(output.get())) < 0)
        return failed(tr("Cannot write \"%1\": %2").arg(m_outputPath, avErrorText(status)));
    if ((status = avio_closep(&output->pb)) < 0)
        return failed(tr("Cannot write \"%1\": %2").arg(m_outputPath, avErrorText(status)));
    if (m_cancel)
        return Result{Status::Cancelled, {}};

    // rename(2) replaces the destination atomically.
    if (std::rename(partial.constData(),
                    QFile::encodeName(destination.absoluteFilePath()).constData()) != 0)
        return failed(tr("Cannot move the movie to \"%1\".").arg(m_outputPath));
    remover.keep = true;
    return Result{Status::Completed, {}};
}

} // namespace movara
