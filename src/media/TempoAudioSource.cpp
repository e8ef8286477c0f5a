/*
 * Decodes one audio track and pushes it through a libavfilter graph (abuffer source, optional
 * atempo chain, aresample, aformat to packed s16, abuffersink), collecting the output bytes in
 * `pending` and handing them out in whole frames. read() drives everything: it first applies any
 * seek queued by seek() or setRate(), builds the graph when `needGraph` is set, then calls pump()
 * one step at a time until enough bytes are queued or the stream is finished. The media time of
 * handed-out audio is derived from `baseMedia`, `handedOut` and the rate. open() must succeed
 * before read() returns anything.
 */
#include "media/TempoAudioSource.h"

#include <QFile>
#include <QStringList>

#include <cmath>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

namespace movara {

namespace {
// NaN marks "no value" for seekTo and baseMedia; it is tested with std::isnan because NaN never
// compares equal to itself.
constexpr double kNoSeek = std::numeric_limits<double>::quiet_NaN();

QString avErrorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}
} // namespace

struct TempoAudioSource::Private
{
    AVFormatContext *format = nullptr;
    AVCodecContext *decoder = nullptr;
    AVFilterGraph *graph = nullptr;
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int stream = -1;
    int outRate = 48000;
    int outChannels = 2;
    double rate = 1.0;

    // Set again by resetStream(), so every seek gets a fresh graph, built by the next read().
    bool needGraph = true;
    double seekTo = kNoSeek;
    double skipBefore = 0.0; // decoded audio ending before this is dropped
    // End-of-stream stages, in order: demuxer out of packets, decoder sent a null packet, filter
    // sent a null frame, then nothing more will come.
    bool demuxEnded = false;
    bool decoderFlushed = false;
    bool filterFlushed = false;
    bool finished = false;

    QByteArray pending;         // filtered PCM not yet handed out
    double baseMedia = kNoSeek; // media time of the first filtered frame since the reset
    int64_t handedOut = 0;      // frames handed out since the reset

    ~Private()
    {
        avfilter_graph_free(&graph);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    // Leaves the demuxer and decoder alone; read() seeks and flushes them first, and sets
    // skipBefore afterwards.
    void resetStream()
    {
        avfilter_graph_free(&graph);
        source = sink = nullptr;
        needGraph = true;
        demuxEnded = decoderFlushed = filterFlushed = finished = false;
        pending.clear();
        baseMedia = kNoSeek;
        handedOut = 0;
    }

    // Describes the decoder's output to abuffer; e.g. a 1/44100 time base, 44100 Hz fltp stereo
    // gives "time_base=1/44100:sample_rate=44100:sample_fmt=fltp:channel_layout=stereo". An
    // unspecified layout falls back to "channels=N".
    bool buildGraph()
    {
        avfilter_graph_free(&graph);
        graph = avfilter_graph_alloc();
        if (!graph)
            return false;
        const AVRational tb = format->streams[stream]->time_base;
        char layout[128] = {};
        QString channelArg;
        if (decoder->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC &&
            av_channel_layout_describe(&decoder->ch_layout, layout, sizeof layout) > 0)
            channelArg = QStringLiteral("channel_layout=%1").arg(QString::fromLatin1(layout));
        else
            channelArg = QStringLiteral("channels=%1").arg(decoder->ch_layout.nb_channels);
        const QString args =
            QStringLiteral("time_base=%1/%2:sample_rate=%3:sample_fmt=%4:%5")
                .arg(tb.num)
                .arg(tb.den)
                .arg(decoder->sample_rate)
                .arg(QString::fromLatin1(av_get_sample_fmt_name(decoder->sample_fmt)))
                .arg(channelArg);
        if (avfilter_graph_create_filter(&source, avfilter_get_by_name("abuffer"), "in",
                                         args.toLatin1().constData(), nullptr, graph) < 0)
            return false;
        if (avfilter_graph_create_filter(&sink, avfilter_get_by_name("abuffersink"), "out", nullptr,
                                         nullptr, graph) < 0)
            return false;

        // The default layout for the output channel count, named for aformat (2 channels gives
        // "stereo" in libavutil).
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, outChannels);
        char outLayoutName[128] = {};
        av_channel_layout_describe(&outLayout, outLayoutName, sizeof outLayoutName);
        av_channel_layout_uninit(&outLayout);
        QStringList chain;
        const QString tempo = TempoAudioSource::tempoFilterChain(rate);
        if (!tempo.isEmpty())
            chain << tempo;
        // Rate 0.25 at 48000 Hz stereo gives
        // "atempo=0.5,atempo=0.5,aresample=48000,aformat=sample_fmts=s16:sample_rates=48000:channel_layouts=stereo".
        chain << QStringLiteral("aresample=%1").arg(outRate)
              << QStringLiteral("aformat=sample_fmts=s16:sample_rates=%1:channel_layouts=%2")
                     .arg(outRate)
                     .arg(QString::fromLatin1(outLayoutName));
        const QByteArray description = chain.join(QLatin1Char(',')).toLatin1();

        // "in" ties the chain's first filter to the abuffer source and "out" ties its last filter
        // to the sink.
        AVFilterInOut *outputs = avfilter_inout_alloc();
        AVFilterInOut *inputs = avfilter_inout_alloc();
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink;
        int status =
            avfilter_graph_parse_ptr(graph, description.constData(), &inputs, &outputs, nullptr);
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        if (status >= 0)
            status = avfilter_graph_config(graph, nullptr);
        // On failure needGraph stays true and read() marks the stream finished.
        needGraph = status < 0;
        return status >= 0;
    }

    // Moves one step of work forward: pull filtered audio, else feed the
    // filter from the decoder, else the decoder from the file.
    void pump()
    {
        // Filtered output is drained before any new input is fed, so the graph never has to buffer
        // more than it asks for.
        int status = av_buffersink_get_frame(sink, frame);
        if (status >= 0) {
            if (std::isnan(baseMedia))
                baseMedia = skipBefore;
            // Packed s16 keeps all channels interleaved in data[0]: 1024 samples in stereo append
            // 1024 x 2 x 2 = 4096 bytes.
            pending.append(reinterpret_cast<const char *>(frame->data[0]),
                           frame->nb_samples * outChannels * 2);
            av_frame_unref(frame);
            return;
        }
        // Once the null frame has been sent the decoder is not asked again; EAGAIN just retries
        // the sink, EOF or any other error finishes.
        if (status == AVERROR_EOF || filterFlushed) {
            finished = status == AVERROR_EOF;
            if (status != AVERROR_EOF && status != AVERROR(EAGAIN))
                finished = true;
            return;
        }
        if (status != AVERROR(EAGAIN)) {
            finished = true;
            return;
        }
        // The filter wants input: decode.
        status = avcodec_receive_frame(decoder, frame);
        if (status >= 0) {
            const AVRational tb = format->streams[stream]->time_base;
            const int64_t pts = frame->best_effort_timestamp;
            // A frame without a timestamp counts as starting at skipBefore, so it is kept. With
            // time base 1/44100, pts 88200 is 2.0 s and 1024 samples end about 2.0232 s; with
            // skipBefore 2.5 the frame is dropped.
            const double start = pts == AV_NOPTS_VALUE ? skipBefore : pts * av_q2d(tb);
            const double end = start + double(frame->nb_samples) / frame->sample_rate;
            if (end <= skipBefore) {
                av_frame_unref(frame);
                return;
            }
            // A frame straddling the seek target is kept whole, so the base is its start, which
            // may lie before the target, clamped at 0.
            if (std::isnan(baseMedia))
                baseMedia = std::max(start, 0.0);
            if (av_buffersrc_add_frame(source, frame) < 0)
                finished = true;
            av_frame_unref(frame);
            return;
        }
        // The decoder is drained: a null frame flushes the filter, and filterFlushed keeps pump()
        // from decoding again.
        if (status == AVERROR_EOF) {
            if (av_buffersrc_add_frame(source, nullptr) < 0)
                finished = true;
            filterFlushed = true;
            return;
        }
        if (status != AVERROR(EAGAIN)) {
            finished = true;
            return;
        }
        // The first EAGAIN after the demuxer ends flushes the decoder with a null packet; the next
        // one finishes the stream.
        if (demuxEnded) {
            if (!decoderFlushed) {
                avcodec_send_packet(decoder, nullptr);
                decoderFlushed = true;
            } else {
                finished = true;
            }
            return;
        }
        // Any read failure, end of file or error alike, ends demuxing.
        status = av_read_frame(format, packet);
        if (status < 0) {
            demuxEnded = true;
            return;
        }
        if (packet->stream_index == stream)
            avcodec_send_packet(decoder, packet); // damaged packets are skipped
        av_packet_unref(packet);
    }
};

TempoAudioSource::TempoAudioSource() : d(std::make_unique<Private>())
{
}
TempoAudioSource::~TempoAudioSource() = default;

// Zero, negative, NaN, infinite and 1.0 give no chain. Rate 0.3 gives "atempo=0.5,atempo=0.6"; 250
// gives "atempo=100,atempo=2.5"; 0.25 leaves a rest of exactly 1, so just two 0.5 stages.
QString TempoAudioSource::tempoFilterChain(double rate)
{
    if (!(rate > 0.0) || !std::isfinite(rate) || rate == 1.0)
        return {};
    QStringList parts;
    double rest = rate;
    while (rest < 0.5) {
        parts << QStringLiteral("atempo=0.5");
        rest /= 0.5;
    }
    while (rest > 100.0) {
        parts << QStringLiteral("atempo=100");
        rest /= 100.0;
    }
    if (std::fabs(rest - 1.0) > 1e-9)
        parts << QStringLiteral("atempo=%1").arg(rest, 0, 'g', 12);
    return parts.join(QLatin1Char(','));
}

bool TempoAudioSource::open(const QString &path, int sampleRate, int channels, QString *error)
{
    // Replaces all state, so a reopened source starts at rate 1.0; a failure leaves a fresh
    // Private with the defaults 48000 Hz and 2 channels and hasAudio() false.
    d = std::make_unique<Private>();
    d->outRate = sampleRate > 0 ? sampleRate : 48000;
    d->outChannels = channels > 0 ? channels : 2;
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        d = std::make_unique<Private>();
        return false;
    };
    const QByteArray name = QFile::encodeName(path);
    int status = avformat_open_input(&d->format, name.constData(), nullptr, nullptr);
    if (status < 0)
        return fail(avErrorText(status));
    if ((status = avformat_find_stream_info(d->format, nullptr)) < 0)
        return fail(avErrorText(status));
    const AVCodec *codec = nullptr;
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (d->stream < 0 || !codec)
        return fail(QStringLiteral("no audio track"));
    d->decoder = avcodec_alloc_context3(codec);
    if (!d->decoder ||
        avcodec_parameters_to_context(d->decoder, d->format->streams[d->stream]->codecpar) < 0)
        return fail(QStringLiteral("cannot set up the audio decoder"));
    d->decoder->pkt_timebase = d->format->streams[d->stream]->time_base;
    if ((status = avcodec_open2(d->decoder, codec, nullptr)) < 0)
        return fail(avErrorText(status));
    // Only the chosen stream's packets are demuxed; the rest are discarded by the demuxer.
    for (unsigned i = 0; i < d->format->nb_streams; ++i)
        d->format->streams[i]->discard = int(i) == d->stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    if (!d->packet || !d->frame)
        return fail(QStringLiteral("out of memory"));
    return true;
}

bool TempoAudioSource::hasAudio() const
{
    return d->decoder != nullptr;
}
int TempoAudioSource::sampleRate() const
{
    return d->outRate;
}
int TempoAudioSource::channels() const
{
    return d->outChannels;
}
double TempoAudioSource::rate() const
{
    return d->rate;
}

// Each output second covers `rate` media seconds: base 10 s, 96000 frames handed out at 48000 Hz
// and rate 2 give 10 + 2 x 2 = 14 s, where the new rate resumes.
void TempoAudioSource::setRate(double rate)
{
    if (!(rate > 0.0) || !std::isfinite(rate) || rate == d->rate)
        return;
    // Restart the graph from where the listener is, at the new tempo.
    const double here = std::isnan(d->baseMedia)
                            ? d->skipBefore
                            : d->baseMedia + double(d->handedOut) / d->outRate * d->rate;
    d->rate = rate;
    seek(here);
}

// Only recorded; read() carries it out. Non-finite and negative values become 0.
void TempoAudioSource::seek(double seconds)
{
    d->seekTo = std::max(0.0, std::isfinite(seconds) ? seconds : 0.0);
}

bool TempoAudioSource::atEnd() const
{
    return d->finished && d->pending.isEmpty();
}

QByteArray TempoAudioSource::read(int maxFrames, double *mediaSeconds)
{
    if (!hasAudio() || maxFrames <= 0)
        return {};
    // Seeks backward to a point at or before the target (3.0 s in a 1/1000 time base is 3000),
    // empties the decoder and graph, and drops decoded audio ending before the target.
    if (!std::isnan(d->seekTo)) {
        const double target = d->seekTo;
        d->seekTo = kNoSeek;
        const AVRational tb = d->format->streams[d->stream]->time_base;
        av_seek_frame(d->format, d->stream, int64_t(std::floor(target / av_q2d(tb))),
                      AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(d->decoder);
        d->resetStream();
        d->skipBefore = target;
    }
    if (d->needGraph && !d->buildGraph()) {
        d->finished = true;
        return {};
    }
    const int wanted = maxFrames * bytesPerFrame();
    while (d->pending.size() < wanted && !d->finished)
        d->pump();
    // Rounded down to whole frames: wanting 4096 bytes with 1026 queued in stereo (4 bytes per
    // frame) hands out 1024.
    const int bytes = std::min<int>(wanted, d->pending.size() / bytesPerFrame() * bytesPerFrame());
    if (mediaSeconds) {
        const double base = std::isnan(d->baseMedia) ? d->skipBefore : d->baseMedia;
        *mediaSeconds = base + double(d->handedOut) / d->outRate * d->rate;
    }
    QByteArray out = d->pending.left(bytes);
    d->pending.remove(0, bytes);
    d->handedOut += bytes / bytesPerFrame();
    return out;
}

} // namespace movara
