/*
 * Turns a decoded frame into one self-contained packet from a lossless intra encoder, and back
 * into a decoded frame. FrameCompressor keeps one encoder, reopened only when the pixel format or
 * size changes, and one decoder, reopened only when a copy carries parameters other than the last
 * ones used; both share one scratch packet and frame. compress() encodes, insists on a keyframe,
 * trims the packet's buffer and records the original format, size, properties and a byte count;
 * expand() decodes the packet, checks the result against those records and restores the original
 * format and properties.
 */
#include "media/CompactFrame.h"

#include "media/FfmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>

namespace movara {

namespace {

// Lossless intra codecs, fastest to decode first; the first that takes the
// pixel format is used. The last one takes nearly every format.
constexpr const char *kCodecs[] = {"utvideo", "magicyuv", "ffv1"};

// The full-range JPEG formats are laid out like their limited-range twins,
// which is what the codecs know them as; the original format is put back on
// expansion.
AVPixelFormat codedFormatFor(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    default:
        return format;
    }
}

// Scans the encoder's list up to its AV_PIX_FMT_NONE end; a codec with no list at all (null
// pix_fmts) is treated as taking no format.
bool takesFormat(const AVCodec *codec, AVPixelFormat format)
{
    for (const AVPixelFormat *p = codec->pix_fmts; p && *p != AV_PIX_FMT_NONE; ++p) {
        if (*p == format)
            return true;
    }
    return false;
}

// Lets a shared_ptr own AVCodecParameters: one set is shared by the encoder and every CompactFrame
// made with it, and by the decoder expanding them, and is freed when the last holder lets go.
struct ParametersDeleter
{
    void operator()(AVCodecParameters *p) const { avcodec_parameters_free(&p); }
};
using Parameters = std::shared_ptr<AVCodecParameters>;

} // namespace

CompactFrame::~CompactFrame()
{
    av_packet_free(&m_packet);
    av_frame_free(&m_props);
}

struct FrameCompressor::Private
{
    // Encoder for one pixel format and size; a null context with a matching
    // key means no codec takes it.
    AVCodecContext *encoder = nullptr;
    Parameters encoderParameters;
    int encoderFormat = AV_PIX_FMT_NONE;
    int encoderWidth = 0;
    int encoderHeight = 0;
    bool encoderTried = false;

    AVCodecContext *decoder = nullptr;
    const AVCodecParameters *decoderParameters = nullptr;
    Parameters decoderParametersHeld;

    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();

    ~Private()
    {
        avcodec_free_context(&encoder);
        closeDecoder();
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    bool openEncoder(AVPixelFormat format, int width, int height)
    {
        // Same key as the last try: the last answer is reused, so a format no codec takes is not
        // searched again for every frame.
        if (encoderTried && encoderFormat == format && encoderWidth == width &&
            encoderHeight == height)
            return encoder != nullptr;
        avcodec_free_context(&encoder);
        encoderParameters.reset();
        // The key is recorded before the search, so a failed search is remembered as a null
        // encoder under this key.
        encoderTried = true;
        encoderFormat = format;
        encoderWidth = width;
        encoderHeight = height;
        for (const char *name : kCodecs) {
            const AVCodec *codec = avcodec_find_encoder_by_name(name);
            if (!codec || !takesFormat(codec, format))
                continue;
            AVCodecContext *ctx = avcodec_alloc_context3(codec);
            if (!ctx)
                continue;
            ctx->width = width;
            ctx->height = height;
            ctx->pix_fmt = format;
            ctx->time_base = AVRational{1, 25};
            ctx->thread_count = 1;
            // Every copy must expand on its own, in any order: FFV1 otherwise
            // carries its coder state from one picture to the next.
            ctx->gop_size = 1;
            // A codec is accepted only when it opens and its parameters can be copied out, since
            // expand() builds its decoder from that copy; otherwise both are freed and the next
            // codec is tried.
            AVCodecParameters *par = avcodec_parameters_alloc();
            if (par && avcodec_open2(ctx, codec, nullptr) >= 0 &&
                avcodec_parameters_from_context(par, ctx) >= 0) {
                encoder = ctx;
                encoderParameters = Parameters(par, ParametersDeleter());
                return true;
            }
            avcodec_parameters_free(&par);
            avcodec_free_context(&ctx);
        }
        return false;
    }

    void closeDecoder()
    {
        // Must come before the context is freed, as FfmpegSupport requires; frames already
        // expanded keep their pictures.
        ffmpeg::releasePictureMemory(decoder);
        avcodec_free_context(&decoder);
        decoderParameters = nullptr;
        decoderParametersHeld.reset();
    }

    bool openDecoder(const Parameters &par)
    {
        // Compared by pointer: copies from one encoder share one parameters object, so a run of
        // them reuses the open decoder, while a reopened encoder's new object forces a reopen.
        // decoderParametersHeld keeps the compared object alive.
        if (decoder && decoderParameters == par.get())
            return true;
        closeDecoder();
        const AVCodec *codec = avcodec_find_decoder(par->codec_id);
        if (!codec)
            return false;
        decoder = avcodec_alloc_context3(codec);
        if (!decoder || avcodec_parameters_to_context(decoder, par.get()) < 0) {
            avcodec_free_context(&decoder);
            return false;
        }
        decoder->thread_count = 1;
        ffmpeg::usePictureMemory(decoder);
        if (avcodec_open2(decoder, codec, nullptr) < 0) {
            closeDecoder();
            return false;
        }
        decoderParameters = par.get();
        decoderParametersHeld = par;
        return true;
    }
};

FrameCompressor::FrameCompressor() : d(std::make_unique<Private>())
{
}

FrameCompressor::~FrameCompressor() = default;

CompactFramePtr FrameCompressor::compress(const DecodedFrame &decoded)
{
    const AVFrame *source = decoded.avFrame();
    if (!source || !source->data[0] || source->width <= 0 || source->height <= 0 ||
        source->format < 0 || !d->packet || !d->frame)
        return nullptr;
    const auto format = static_cast<AVPixelFormat>(source->format);
    // For example a yuvj420p frame is encoded as yuv420p, and m_format keeps yuvj420p for expand()
    // to put back.
    const AVPixelFormat coded = codedFormatFor(format);
    if (!d->openEncoder(coded, source->width, source->height))
        return nullptr;

    AVFrame *input = d->frame;
    // Takes a reference rather than touching the shared DecodedFrame, so the format and pts can be
    // rewritten here.
    if (av_frame_ref(input, source) < 0)
        return nullptr;
    input->format = coded;
    input->pts = 0;
    int ret = avcodec_send_frame(d->encoder, input);
    av_frame_unref(input);
    // One send, one receive: a codec that wants more input first answers EAGAIN here, which counts
    // as failure below.
    if (ret >= 0)
        ret = avcodec_receive_packet(d->encoder, d->packet);
    // A packet without the key flag would need earlier pictures to decode, so it is rejected like
    // an encoding error.
    if (ret >= 0 && !(d->packet->flags & AV_PKT_FLAG_KEY)) {
        av_packet_unref(d->packet);
        ret = AVERROR(EINVAL);
    }
    if (ret < 0) {
        // A codec that holds pictures back, or makes pictures that depend on
        // earlier ones, is of no use here; start afresh.
        avcodec_free_context(&d->encoder);
        d->encoderTried = false;
        return nullptr;
    }

    std::shared_ptr<CompactFrame> compact(new CompactFrame);
    compact->m_packet = av_packet_alloc();
    compact->m_props = av_frame_alloc();
    if (!compact->m_packet || !compact->m_props ||
        av_frame_copy_props(compact->m_props, source) < 0) {
        av_packet_unref(d->packet);
        return nullptr;
    }
    // Example: a 1,000,000-byte packet in a 4,000,000-byte buffer exceeds 1,250,000 plus padding
    // and is copied into an exact-size packet; in a 1,100,000-byte buffer it is moved as it is.
    const bool oversized = d->packet->buf && static_cast<size_t>(d->packet->buf->size) >
                                                 static_cast<size_t>(d->packet->size) * 5 / 4 +
                                                     AV_INPUT_BUFFER_PADDING_SIZE;
    if (oversized) {
        // Keep only the bytes used, not the encoder's worst-case buffer.
        if (av_new_packet(compact->m_packet, d->packet->size) < 0) {
            av_packet_unref(d->packet);
            return nullptr;
        }
        std::memcpy(compact->m_packet->data, d->packet->data, static_cast<size_t>(d->packet->size));
        av_packet_unref(d->packet);
    } else {
        av_packet_move_ref(compact->m_packet, d->packet);
    }
    compact->m_codedFormat = coded;
    compact->m_format = format;
    compact->m_width = source->width;
    compact->m_height = source->height;
    compact->m_index = decoded.index();
    compact->m_time = decoded.time();
    compact->m_parameters = d->encoderParameters;
    // m_bytes counts the packet's whole buffer, not only its payload, plus the copied side data,
    // the object itself and a fixed 1024.
    size_t sideBytes = 0;
    for (int i = 0; i < compact->m_props->nb_side_data; ++i)
        sideBytes += compact->m_props->side_data[i]->size;
    compact->m_bytes = static_cast<size_t>(compact->m_packet->buf ? compact->m_packet->buf->size
                                                                  : compact->m_packet->size) +
                       sideBytes + sizeof(CompactFrame) + 1024;
    return compact;
}

DecodedFramePtr FrameCompressor::expand(const CompactFrame &compact)
{
    if (!compact.m_packet || !compact.m_parameters || !d->frame ||
        !d->openDecoder(compact.m_parameters))
        return nullptr;
    int ret = avcodec_send_packet(d->decoder, compact.m_packet);
    if (ret >= 0)
        ret = avcodec_receive_frame(d->decoder, d->frame);
    // Any failure closes the decoder, so the next expand() opens it afresh.
    if (ret < 0) {
        d->closeDecoder();
        return nullptr;
    }
    AVFrame *out = d->frame;
    DecodedFramePtr result;
    // The picture must come back in the coded format and size recorded at compression, or no frame
    // is returned; m_props then restores timestamps, colour description and side data.
    if (out->format == compact.m_codedFormat && out->width == compact.m_width &&
        out->height == compact.m_height && av_frame_copy_props(out, compact.m_props) >= 0) {
        out->format = compact.m_format;
        result = std::make_shared<const DecodedFrame>(out, compact.m_index, compact.m_time);
    }
    // The DecodedFrame took its own reference, so the scratch frame is emptied for the next call.
    av_frame_unref(out);
    return result;
}

} // namespace movara
