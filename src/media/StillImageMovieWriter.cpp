/*
 * Turns one still image into a single-frame QuickTime movie encoded as motion JPEG with FFmpeg.
 * write() checks the destination, draws the image into an ARGB buffer sized by frameSizeFor,
 * converts it to full-range YUV 4:2:0, encodes it as the only frame at pts 0, drains the encoder,
 * writes the trailer and moves the hidden partial file onto the path. Early returns go through
 * fail(), which removes the partial file, while unique_ptr deleters free the FFmpeg objects.
 * consoleMessage echoes lines to stdout and to an optional process-wide sink.
 */
#include "media/StillImageMovieWriter.h"

#include "media/RegularFile.h"

#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace movara {

namespace {

// Guards g_sink, which setConsoleSink can replace while another thread prints through
// consoleMessage.
QMutex g_sinkMutex;
std::function<void(const QString &)> g_sink;

QString avErrorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

struct CodecContextDeleter
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameDeleter
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketDeleter
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct OutputDeleter
{
    void operator()(AVFormatContext *f) const
    {
        // Closes the I/O context only when one was opened and the format writes to a file; an
        // output that failed before avio_open has a null pb.
        if (f->pb && !(f->oformat->flags & AVFMT_NOFILE))
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};

// Writes every packet the encoder has ready. Answers false on a write error.
bool drainEncoder(AVCodecContext *codec, AVFormatContext *output, AVStream *stream,
                  AVPacket *packet, QString *error)
{
    for (;;) {
        const int received = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants more input and EOF means it is fully drained after the
        // null flush frame; both end this drain without error.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0) {
            *error = avErrorText(received);
            return false;
        }
        // Each picture lasts one tick of the codec's time base.
        if (packet->duration <= 0)
            packet->duration = 1;
        // Converts the packet's timestamps and duration from the codec's time base to the stream's
        // before the muxer takes it.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        const int written = av_interleaved_write_frame(output, packet);
        av_packet_unref(packet);
        if (written < 0) {
            *error = avErrorText(written);
            return false;
        }
    }
}

} // namespace

QImage StillImageMovieWriter::loadImage(const QString &path, QString *error)
{
    QImageReader reader(path);
    // Applies the file's orientation metadata, such as EXIF rotation, so the picture comes back
    // upright.
    reader.setAutoTransform(true);
    // A failed read may still have produced the rows that decoded before the
    // damage; that picture is better than none.
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

QSize StillImageMovieWriter::frameSizeFor(const QSizeF &size)
{
    // Written as negated >= tests so that NaN fails them too. Example: 640.7 × 480.2 truncates to
    // 640 × 480; 0.5 wide or 65536 tall gives an empty size.
    if (!(size.width() >= 1.0) || !(size.height() >= 1.0) || !std::isfinite(size.width()) ||
        !std::isfinite(size.height()))
        return {};
    // JPEG cannot describe larger pictures.
    if (size.width() >= 65536.0 || size.height() >= 65536.0)
        return {};
    return QSize(int(std::trunc(size.width())), int(std::trunc(size.height())));
}

QSize StillImageMovieWriter::frameSizeFor(const QImage &image)
{
    if (image.isNull())
        return {};
    // Uses the device-independent size, the pixel size divided by the device pixel ratio, so a
    // 2000 × 1000 image at ratio 2 becomes a 1000 × 500 frame.
    return frameSizeFor(image.deviceIndependentSize());
}

bool StillImageMovieWriter::write(const QImage &image, const QString &path, QString *error)
{
    QString localError;
    // err refers to the caller's string when one was given, else to a local one, so later code can
    // set it unconditionally.
    QString &err = error ? *error : localError;
    if (const QString problem = RegularFile::problemReplacing(path); !problem.isEmpty()) {
        consoleMessage(QStringLiteral("Writer failed to start writing: ") + problem);
        err = problem;
        return false;
    }

    const QSize size = frameSizeFor(image);
    // Frame buffer: 32-bit premultiplied ARGB, the image drawn to fill it.
    QImage buffer;
    // An empty size from frameSizeFor leaves the buffer null and takes the failure branch below,
    // as does a QImage allocation that fails.
    if (!size.isEmpty())
        buffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (buffer.isNull()) {
        const int code = AVERROR(EINVAL);
        consoleMessage(QStringLiteral("Failed to create buffer (CV return code %1)").arg(code));
        err = QStringLiteral("cannot create a %1 x %2 frame buffer")
                  .arg(size.width())
                  .arg(size.height());
        return false;
    }
    buffer.fill(Qt::transparent);
    {
        QPainter painter(&buffer);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, size.width(), size.height()), image,
                          QRectF(QPointF(0, 0), QSizeF(image.size())));
    }

    // Written beside `path` and moved there when complete, so that a failure
    // leaves whatever was at `path` as it was.
    const QString partial = RegularFile::partialPathFor(path);
    const QByteArray encodedPath = QFile::encodeName(partial);
    auto fail = [&](const QString &why) {
        err = why;
        QFile::remove(partial);
        return false;
    };

    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    AVFormatContext *rawOutput = nullptr;
    avformat_alloc_output_context2(&rawOutput, nullptr, "mov", encodedPath.constData());
    std::unique_ptr<AVFormatContext, OutputDeleter> output(rawOutput);
    std::unique_ptr<AVCodecContext, CodecContextDeleter> codec(
        encoder ? avcodec_alloc_context3(encoder) : nullptr);
    if (!encoder || !output || !codec) {
        consoleMessage(QStringLiteral("Video writer cannot accept our input. Bailing."));
        return fail(QStringLiteral("no motion-JPEG encoder or QuickTime writer"));
    }

    codec->width = size.width();
    codec->height = size.height();
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // JPEG range on the context and on the frame matches the full-range swscale output set up
    // below.
    codec->color_range = AVCOL_RANGE_JPEG;
    codec->time_base = AVRational{1, kTimeBase};
    codec->framerate = AVRational{kTimeBase, 1};
    // QSCALE with global_quality asks for a fixed quantizer: FF_QP2LAMBDA × 2 is quantizer 2 on
    // every picture.
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    codec->global_quality = FF_QP2LAMBDA * 2;
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVStream *stream = avformat_new_stream(output.get(), nullptr);
    int status = stream ? avcodec_open2(codec.get(), encoder, nullptr) : AVERROR(ENOMEM);
    if (status >= 0)
        status = avcodec_parameters_from_context(stream->codecpar, codec.get());
    if (status < 0) {
        consoleMessage(QStringLiteral("Video writer cannot accept our input. Bailing."));
        return fail(avErrorText(status));
    }
    stream->time_base = codec->time_base;

    status = avio_open(&output->pb, encodedPath.constData(), AVIO_FLAG_WRITE);
    AVDictionary *options = nullptr;
    av_dict_set_int(&options, "video_track_timescale", kTimeBase, 0);
    if (status >= 0)
        status = avformat_write_header(output.get(), &options);
    av_dict_free(&options);
    if (status < 0) {
        consoleMessage(QStringLiteral("Writer failed to start writing: ") + avErrorText(status));
        return fail(avErrorText(status));
    }

    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!frame || !packet)
        return fail(avErrorText(AVERROR(ENOMEM)));
    frame->format = codec->pix_fmt;
    frame->width = codec->width;
    frame->height = codec->height;
    frame->color_range = AVCOL_RANGE_JPEG;
    if ((status = av_frame_get_buffer(frame.get(), 0)) < 0)
        return fail(avErrorText(status));

    SwsContext *scaler =
        sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGRA, size.width(), size.height(),
                       codec->pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!scaler)
        return fail(QStringLiteral("cannot convert the picture to YUV"));
    // Full-range output, as JPEG stores it.
    const int *coefficients = sws_getCoefficients(SWS_CS_ITU601);
    // The two 1 arguments mark source and destination as full range; brightness 0 and contrast and
    // saturation of 1 << 16, which is 1.0 in 16.16 fixed point, leave the colours unchanged.
    sws_setColorspaceDetails(scaler, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
    // Format_ARGB32_Premultiplied is B, G, R, A in memory on little-endian machines.
    const QImage bgra = buffer.convertToFormat(QImage::Format_ARGB32);
    const uint8_t *sourcePlanes[1] = {bgra.constBits()};
    const int sourceStrides[1] = {int(bgra.bytesPerLine())};
    sws_scale(scaler, sourcePlanes, sourceStrides, 0, size.height(), frame->data, frame->linesize);
    sws_freeContext(scaler);

    // The single picture sits at time 0 and lasts one tick, the duration drainEncoder gives it.
    frame->pts = 0;
    status = avcodec_send_frame(codec.get(), frame.get());
    if (status < 0)
        return fail(avErrorText(status));
    QString writeError;
    if (!drainEncoder(codec.get(), output.get(), stream, packet.get(), &writeError))
        return fail(writeError);
    // A null frame puts the encoder into draining mode, so the second drain collects any packet it
    // still held back.
    avcodec_send_frame(codec.get(), nullptr);
    if (!drainEncoder(codec.get(), output.get(), stream, packet.get(), &writeError))
        return fail(writeError);
    if ((status = av_write_trailer(output.get())) < 0)
        return fail(avErrorText(status));
    // avio_closep writes out buffered bytes and leaves pb null, so OutputDeleter does not close it
    // a second time.
    if ((status = avio_closep(&output->pb)) < 0)
        return fail(avErrorText(status));
    return RegularFile::moveIntoPlace(partial, path, &err);
}

void StillImageMovieWriter::consoleMessage(const QString &line)
{
    // Each line goes to stdout and is flushed at once, then is passed to the sink, if one is set,
    // while the mutex is held.
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    QMutexLocker lock(&g_sinkMutex);
    if (g_sink)
        g_sink(line);
}

void StillImageMovieWriter::setConsoleSink(std::function<void(const QString &)> sink)
{
    QMutexLocker lock(&g_sinkMutex);
    g_sink = std::move(sink);
}

} // namespace movara
