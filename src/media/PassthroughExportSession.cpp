#include "media/PassthroughExportSession.h"

#include "media/FfmpegSupport.h"
#include "media/MediaAsset.h"
#include "media/RegularFile.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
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

// The state of one copy and its steps. Each step answers nothing when the
// copy goes on, or the result it ends with. Whatever the steps opened is
// closed when the Copy goes, and the partial file is removed unless finish()
// moved it into place.
struct PassthroughExportSession::Copy
{
    using Outcome = std::optional<Result>;

    Copy(const PassthroughExportSession &owner, const std::function<void(double)> &progress)
        : session(owner), reportProgress(progress)
    {
    }
    ~Copy();
    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

    Outcome createPartialOutput();
    Outcome openSource();
    Outcome mapStreams();
    Outcome seekToRangeStart();
    Outcome startWriting();
    Outcome copyPackets();
    Result finish();

    static Result failed(const QString &why) { return Result{Status::Failed, why}; }
    void findOrigin();
    int64_t originIn(AVRational timeBase) const;
    int64_t startAtIndexedKeyFrame();
    int seekNearStart(int64_t keyPts);
    int seekToKeyFrame(int64_t keyPts);
    enum class Fate { Skip, StreamEnded, Write };
    Fate fateOf(StreamMap &m, int index);
    bool allStreamsDone() const;
    int write(AVPacket *p, int inputIndex);
    Outcome writeWithHeldBack(int index);
    void reportProgressAt(int index, int64_t dts);

    const PassthroughExportSession &session;
    const std::function<void(double)> &reportProgress;

    std::unique_ptr<AVFormatContext, InputCloser> input;
    QByteArray partial;
    struct PartialRemover
    {
        QString path;
        bool keep = false;
        ~PartialRemover()
        {
            if (!keep && !path.isEmpty())
                QFile::remove(path);
        }
    } remover;
    std::unique_ptr<AVFormatContext, OutputCloser> output;

    int64_t rangeStart = 0;
    int64_t rangeEnd = INT64_MAX;
    AVRational rangeBase{1, 1};

    // Range times are on the movie's timeline, which starts at its first
    // shown frame; the container's clock may start elsewhere (a transport
    // stream at 1.4 s, say). `origin` is that first frame on the container's
    // clock, as the frame index defines it.
    int originStream = -1;
    int64_t originPts = 0;
    MediaAssetPtr asset;

    std::vector<StreamMap> map;
    int videoStreams = 0;
    // The first video stream decides where the copy starts.
    int leadVideo = -1;
    std::unique_ptr<AVPacket, PacketFree> packet;
    // Where the lead video stream must start in decode order: the key frame
    // decoding of the first shown frame starts from (INT64_MIN: anywhere).
    int64_t keyDts = INT64_MIN;

    double span = 0;
    int lastPercent = -1;
    int64_t copied = 0;
    int64_t shownInRange = 0; // packets presented inside the range
    // Video packets shown at or after the end are held back: they are written
    // only when a later packet (in decode order) is shown before the end and
    // may refer to them; the ones left over at the end are dropped.
    std::vector<std::vector<AVPacket *>> heldBack;
};

PassthroughExportSession::Copy::~Copy()
{
    for (auto &held : heldBack)
        for (AVPacket *p : held)
            av_packet_free(&p);
}

PassthroughExportSession::Copy::Outcome PassthroughExportSession::Copy::openSource()
{
    // FFmpeg's own chatter stays off standard error; the failure says why.
    ffmpeg::setUpLogging();
    const QByteArray source = QFile::encodeName(session.m_sourcePath);
    AVFormatContext *rawInput = nullptr;
    int status = avformat_open_input(&rawInput, source.constData(), nullptr, nullptr);
    if (status < 0)
        return failed(tr("Cannot open \"%1\": %2").arg(session.m_sourcePath, avErrorText(status)));
    input.reset(rawInput);
    if ((status = avformat_find_stream_info(input.get(), nullptr)) < 0)
        return failed(tr("Cannot read \"%1\": %2").arg(session.m_sourcePath, avErrorText(status)));
    return std::nullopt;
}

// The first step: a destination that may not be replaced (a folder, a
// device, a link...) is refused before the source is even opened. The movie
// is written to a partial file beside it (see RegularFile).
PassthroughExportSession::Copy::Outcome PassthroughExportSession::Copy::createPartialOutput()
{
    if (const QString problem = RegularFile::problemReplacing(session.m_outputPath);
        !problem.isEmpty())
        return failed(problem);
    const QString partialPath = RegularFile::partialPathFor(session.m_outputPath);
    partial = QFile::encodeName(partialPath);
    remover.path = partialPath;

    AVFormatContext *rawOutput = nullptr;
    avformat_alloc_output_context2(&rawOutput, nullptr, "mov", partial.constData());
    if (!rawOutput)
        return failed(tr("Cannot create a QuickTime movie."));
    output.reset(rawOutput);
    return std::nullopt;
}

void PassthroughExportSession::Copy::findOrigin()
{
    asset = MediaAsset::open(session.m_sourcePath);
    if (asset && asset->videoTrack() && !asset->frameIndex().isEmpty() &&
        asset->videoTrack()->streamIndex < int(input->nb_streams)) {
        originStream = asset->videoTrack()->streamIndex;
        originPts = asset->frameIndex().originPts();
    }
}

int64_t PassthroughExportSession::Copy::originIn(AVRational timeBase) const
{
    if (originStream >= 0)
        return av_rescale_q(originPts, input->streams[originStream]->time_base, timeBase);
    if (input->start_time != AV_NOPTS_VALUE)
        return av_rescale_q(input->start_time, AV_TIME_BASE_Q, timeBase);
    return 0;
}

// An output stream for every audio and video stream the container can hold,
// with the range in each input stream's time base.
PassthroughExportSession::Copy::Outcome PassthroughExportSession::Copy::mapStreams()
{
    rangeStart = session.m_hasRange ? session.m_startValue : 0;
    rangeEnd = session.m_hasRange ? session.m_endValue : INT64_MAX;
    rangeBase = AVRational{1, session.m_timescale};
    findOrigin();

    map.resize(input->nb_streams);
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
        m.end = session.m_hasRange ? origin + av_rescale_q(rangeEnd, rangeBase, in->time_base)
                                   : INT64_MAX;
        videoStreams += video ? 1 : 0;
    }
    if (output->nb_streams == 0)
        return failed(
            tr("\"%1\" has no audio or video track that can be copied.").arg(session.m_sourcePath));

    for (unsigned i = 0; i < map.size() && leadVideo < 0; ++i)
        if (map[i].output >= 0 && map[i].video)
            leadVideo = int(i);

    packet.reset(av_packet_alloc());
    if (!packet)
        return failed(tr("Out of memory."));
    heldBack.resize(map.size());
    return std::nullopt;
}

// Where the frame index puts the key frame before the range start: every
// stream starts at the start of the frame holding the range start, and
// keyDts is set. The key frame's pts, AV_NOPTS_VALUE without an index.
int64_t PassthroughExportSession::Copy::startAtIndexedKeyFrame()
{
    if (leadVideo < 0 || leadVideo != originStream)
        return AV_NOPTS_VALUE;
    const AVRational leadBase = input->streams[leadVideo]->time_base;
    const FrameIndex &index = asset->frameIndex();
    const MediaTime start(rangeStart, session.m_timescale);
    const int frame = start < index.duration() ? index.indexForTime(start) : -1;
    const int seekPoint = frame >= 0 ? index.seekPointForFrame(frame) : -1;
    if (seekPoint < 0)
        return AV_NOPTS_VALUE;
    // A start inside a frame's display interval moves back to that frame's
    // start: readers drop frames that begin before the edit, and the frame
    // holding the start must be shown first.
    const int64_t framePts = index.frame(frame).pts;
    for (unsigned i = 0; i < map.size(); ++i)
        if (map[i].output >= 0)
            map[i].start = av_rescale_q(framePts, leadBase, input->streams[i]->time_base);
    keyDts = index.seekPoints()[size_t(seekPoint)].dts;
    return index.seekPoints()[size_t(seekPoint)].pts;
}

int PassthroughExportSession::Copy::seekNearStart(int64_t keyPts)
{
    if (keyPts != AV_NOPTS_VALUE)
        return av_seek_frame(input.get(), leadVideo, keyPts, AVSEEK_FLAG_BACKWARD);
    // Without an index: the key frame at or before the start, as the
    // demuxer finds it.
    const int64_t target =
        av_rescale_q(rangeStart, rangeBase, AV_TIME_BASE_Q) + originIn(AV_TIME_BASE_Q);
    int result = av_seek_frame(input.get(), -1, target, AVSEEK_FLAG_BACKWARD);
    if (result < 0)
        result = av_seek_frame(input.get(), -1, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    return result;
}

// Seeks to the indexed key frame. Some containers (transport streams) land
// after it; then reads from the beginning instead, skipping up to it.
int PassthroughExportSession::Copy::seekToKeyFrame(int64_t keyPts)
{
    int status = seekNearStart(keyPts);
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
            status = avformat_seek_file(input.get(), -1, INT64_MIN, INT64_MIN, INT64_MIN, 0);
        return status;
    }
    return seekNearStart(keyPts);
}

// Video starts at the key frame at or before the range start.
PassthroughExportSession::Copy::Outcome PassthroughExportSession::Copy::seekToRangeStart()
{
    if (!session.m_hasRange || rangeStart <= 0)
        return std::nullopt;
    const int64_t keyPts = startAtIndexedKeyFrame();
    const int status = keyPts != AV_NOPTS_VALUE ? seekToKeyFrame(keyPts) : seekNearStart(keyPts);
    if (status < 0)
        return failed(
            tr("Cannot seek in \"%1\": %2").arg(session.m_sourcePath, avErrorText(status)));
    return std::nullopt;
}

PassthroughExportSession::Copy::Outcome PassthroughExportSession::Copy::startWriting()
{
    int status = 0;
    if ((status = avio_open(&output->pb, partial.constData(), AVIO_FLAG_WRITE)) < 0)
        return failed(tr("Cannot write \"%1\": %2").arg(session.m_outputPath, avErrorText(status)));
    if ((status = avformat_write_header(output.get(), nullptr)) < 0)
        return failed(tr("Cannot write \"%1\": %2").arg(session.m_outputPath, avErrorText(status)));
    span = session.m_hasRange
               ? double(rangeEnd - rangeStart) / session.m_timescale
               : (input->duration > 0 ? double(input->duration) / AV_TIME_BASE : 0.0);
    return std::nullopt;
}

// What becomes of the packet just read for stream `index` (its timestamps
// filled in): video starts at a key frame (for the lead stream, not before
// keyDts) and ends once decode order reaches the range end; audio starts with
// the first packet that reaches into the range and ends at the range end.
PassthroughExportSession::Copy::Fate PassthroughExportSession::Copy::fateOf(StreamMap &m, int index)
{
    const int64_t dts = packet->dts;
    const int64_t pts = packet->pts;
    if (m.video) {
        if (dts >= m.end) {
            m.done = true;
        } else if (!m.started &&
                   (!(packet->flags & AV_PKT_FLAG_KEY) || (index == leadVideo && dts < keyDts))) {
            return Fate::Skip;
        } else {
            m.started = true;
        }
    } else {
        if (pts >= m.end)
            m.done = true;
        else if (packet->duration > 0 && pts + packet->duration <= m.start)
            return Fate::Skip;
    }
    return m.done ? Fate::StreamEnded : Fate::Write;
}

bool PassthroughExportSession::Copy::allStreamsDone() const
{
    bool allDone = true;
    for (const StreamMap &other : map)
        allDone = allDone && (other.output < 0 || other.done);
    return allDone;
}

int PassthroughExportSession::Copy::write(AVPacket *p, int inputIndex)
{
    const StreamMap &m = map[inputIndex];
    AVStream *out = output->streams[m.output];
    p->pts -= m.start;
    p->dts -= m.start;
    av_packet_rescale_ts(p, input->streams[inputIndex]->time_base, out->time_base);
    p->stream_index = m.output;
    p->pos = -1;
    ++copied;
    return av_interleaved_write_frame(output.get(), p);
}

// Writes the packet just read, after the packets of its stream held back
// before it.
PassthroughExportSession::Copy::Outcome PassthroughExportSession::Copy::writeWithHeldBack(int index)
{
    int status = 0;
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
        return failed(tr("Cannot write \"%1\": %2").arg(session.m_outputPath, avErrorText(status)));
    return std::nullopt;
}

// Progress follows the video (the audio without video) in decode order.
void PassthroughExportSession::Copy::reportProgressAt(int index, int64_t dts)
{
    const StreamMap &m = map[index];
    if (span <= 0 || !(m.video || videoStreams == 0))
        return;
    const double done = double(dts - m.start) * av_q2d(input->streams[index]->time_base) / span;
    const int percent = int(std::clamp(done, 0.0, 1.0) * 100.0);
    if (percent > lastPercent) {
        lastPercent = percent;
        reportProgress(percent / 100.0);
    }
}

PassthroughExportSession::Copy::Outcome PassthroughExportSession::Copy::copyPackets()
{
    for (;;) {
        if (session.m_cancel)
            return Result{Status::Cancelled, {}};
        const int status = av_read_frame(input.get(), packet.get());
        if (status == AVERROR_EOF)
            return std::nullopt;
        if (status < 0)
            return failed(
                tr("Cannot read \"%1\": %2").arg(session.m_sourcePath, avErrorText(status)));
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
        const Fate fate = fateOf(m, index);
        if (fate == Fate::Skip)
            continue;
        if (fate == Fate::StreamEnded) {
            if (allStreamsDone())
                return std::nullopt;
            continue;
        }

        if (pts >= m.start && pts < m.end)
            ++shownInRange;
        if (m.video && pts >= m.end) {
            heldBack[index].push_back(av_packet_clone(packet.get()));
            continue;
        }
        if (Outcome end = writeWithHeldBack(index))
            return end;
        reportProgressAt(index, dts);
    }
}

PassthroughExportSession::Result PassthroughExportSession::Copy::finish()
{
    if (copied == 0 || shownInRange == 0)
        return failed(tr("The time range holds no frames of \"%1\".").arg(session.m_sourcePath));
    int status = 0;
    if ((status = av_write_trailer(output.get())) < 0)
        return failed(tr("Cannot write \"%1\": %2").arg(session.m_outputPath, avErrorText(status)));
    if ((status = avio_closep(&output->pb)) < 0)
        return failed(tr("Cannot write \"%1\": %2").arg(session.m_outputPath, avErrorText(status)));
    if (session.m_cancel)
        return Result{Status::Cancelled, {}};

    QString error;
    if (!RegularFile::moveIntoPlace(remover.path, session.m_outputPath, &error))
        return failed(error);
    remover.keep = true;
    return Result{Status::Completed, {}};
}

PassthroughExportSession::Result
PassthroughExportSession::run(const std::function<void(double)> &reportProgress)
{
    if (m_hasRange && m_endValue <= m_startValue)
        return Copy::failed(tr("The time range to export is empty."));

    Copy copy(*this, reportProgress);
    for (auto step : {&Copy::createPartialOutput, &Copy::openSource, &Copy::mapStreams,
                      &Copy::seekToRangeStart, &Copy::startWriting, &Copy::copyPackets}) {
        if (const Copy::Outcome end = (copy.*step)())
            return *end;
    }
    return copy.finish();
}

} // namespace movara
