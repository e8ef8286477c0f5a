/*
 * Opens inputs for demuxing, picks the video stream, and gives decoders picture memory mapped per
 * picture. openInput sets the log level, opens the file and probes packets only when asked and the
 * header leaves streams incomplete. usePictureMemory attaches a reference-counted PictureMemory as
 * the codec's opaque pointer and installs getPicture; each picture's buffer holds one reference,
 * returned through freePicture, and releasePictureMemory returns the decoder's, so the memory
 * lives until the last of them lets go.
 */
#include "media/FfmpegSupport.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <QCoreApplication>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace movara::ffmpeg {

void setUpLogging()
{
    // call_once checks the environment and sets the level once, even when several threads open
    // files at once; any nonempty value of the variable keeps the default level.
    static std::once_flag once;
    std::call_once(once, [] {
        if (qEnvironmentVariableIsEmpty("MOVARA_FFMPEG_VERBOSE"))
            av_log_set_level(AV_LOG_FATAL);
    });
}

namespace {

// QuickTime/MP4 and Matroska headers describe every stream completely; probing
// them further only decodes frames the index does not need (and costs time
// before the first frame is shown).
bool headerDescribesStreams(const AVFormatContext *fmt)
{
    // Substring tests, since a demuxer's name can list several formats separated by commas.
    const char *name = fmt->iformat ? fmt->iformat->name : "";
    if (fmt->nb_streams == 0 || (!strstr(name, "mov") && !strstr(name, "matroska")))
        return false;
    // Any stream without a codec, a video size or an audio sample rate means the header is
    // incomplete and probing is still needed.
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVCodecParameters *par = fmt->streams[i]->codecpar;
        if (par->codec_id == AV_CODEC_ID_NONE)
            return false;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && (par->width <= 0 || par->height <= 0))
            return false;
        if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->sample_rate <= 0)
            return false;
    }
    return true;
}

} // namespace

AVFormatContext *openInput(const QString &path, StreamInfo info, QString *error)
{
    setUpLogging();
    AVFormatContext *fmt = nullptr;
    const QByteArray name = path.toUtf8();
    int ret = avformat_open_input(&fmt, name.constData(), nullptr, nullptr);
    if (ret < 0) {
        if (error)
            *error = QCoreApplication::translate("MediaAsset", "The file could not be opened: %1")
                         .arg(errorString(ret));
        return nullptr;
    }
    if (info == StreamInfo::Probe && !headerDescribesStreams(fmt)) {
        ret = avformat_find_stream_info(fmt, nullptr);
        // Probing failure is fatal only when no streams were found; otherwise the header's
        // descriptions are kept and the file stays open.
        if (ret < 0 && fmt->nb_streams == 0) {
            if (error)
                *error = QCoreApplication::translate("MediaAsset",
                                                     "The file has no readable streams: %1")
                             .arg(errorString(ret));
            avformat_close_input(&fmt);
            return nullptr;
        }
    }
    return fmt;
}

int firstVideoStream(const AVFormatContext *fmt)
{
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVStream *st = fmt->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(i);
    }
    return -1;
}

namespace {

// Memory for one decoder's pictures. Lives while the decoder or any of its
// pictures does.
struct PictureMemory
{
    static constexpr size_t kSpare = 4;

    std::mutex mutex;
    std::vector<std::pair<uint8_t *, size_t>> spare; // mapped, unused
    // Starts at 1 for the decoder; take() adds one per picture, give() and close() each remove
    // one, so the object deletes itself once the decoder is closed and every picture freed, in
    // either order.
    int holders = 1;                                 // the decoder and each picture
    bool decoderOpen = true;

    uint8_t *take(size_t size)
    {
        {
            std::lock_guard lock(mutex);
            ++holders;
            // Only a spare of exactly the requested size is reused; getPicture rounds sizes to
            // whole pages, so equal-format pictures of one size match.
            for (auto it = spare.begin(); it != spare.end(); ++it) {
                if (it->second == size) {
                    uint8_t *data = it->first;
                    spare.erase(it);
                    return data;
                }
            }
        }
        void *data =
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data != MAP_FAILED)
            return static_cast<uint8_t *>(data);
        // The reference added above is given back, since no picture will hold it.
        drop();
        return nullptr;
    }

    void give(uint8_t *data, size_t size)
    {
        {
            std::lock_guard lock(mutex);
            // At most kSpare mappings are kept, and none after close(), so pictures freed later
            // are unmapped at once.
            if (decoderOpen && spare.size() < kSpare) {
                spare.emplace_back(data, size);
                data = nullptr;
            }
        }
        if (data)
            munmap(data, size);
        drop();
    }

    void close()
    {
        std::vector<std::pair<uint8_t *, size_t>> unused;
        {
            std::lock_guard lock(mutex);
            decoderOpen = false;
            // Spares are unmapped outside the lock; drop() then removes the decoder's reference.
            unused.swap(spare);
        }
        for (const auto &[data, size] : unused)
            munmap(data, size);
        drop();
    }

    void drop()
    {
        bool last = false;
        {
            std::lock_guard lock(mutex);
            last = --holders == 0;
        }
        // Deleted after the lock is released, since the mutex is a member of the object being
        // deleted.
        if (last)
            delete this;
    }
};

struct PictureBuffer
{
    PictureMemory *memory;
    size_t size;
};

void freePicture(void *opaque, uint8_t *data)
{
    auto *buffer = static_cast<PictureBuffer *>(opaque);
    buffer->memory->give(data, buffer->size);
    delete buffer;
}

int getPicture(AVCodecContext *codec, AVFrame *frame, int flags)
{
    auto *memory = static_cast<PictureMemory *>(codec->opaque);
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(format);
    // The codec's own buffers are used when no PictureMemory is attached, the codec does not allow
    // custom buffers (no DR1), frames are hardware or palette, the format is unknown, or the size
    // is empty.
    if (!memory || !(codec->codec->capabilities & AV_CODEC_CAP_DR1) || codec->hw_frames_ctx ||
        !desc || (desc->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL)) ||
        frame->width <= 0 || frame->height <= 0)
        return avcodec_default_get_buffer2(codec, frame, flags);

    // The codec's aligned size, lines aligned for any SIMD width, and padding
    // after each plane for reads past its end, as the default buffers have.
    constexpr int kAlign = 64;
    constexpr size_t kPadding = 128;
    int width = frame->width;
    int height = frame->height;
    int linesizeAlign[AV_NUM_DATA_POINTERS];
    avcodec_align_dimensions2(codec, &width, &height, linesizeAlign);
    int linesizes[4] = {};
    int ret = av_image_fill_linesizes(linesizes, format, FFALIGN(width, kAlign));
    if (ret < 0)
        return ret;
    ptrdiff_t strides[4] = {};
    for (int i = 0; i < 4; ++i) {
        linesizes[i] = FFALIGN(linesizes[i], kAlign);
        strides[i] = linesizes[i];
    }
    size_t planes[4] = {};
    ret = av_image_fill_plane_sizes(planes, format, height, strides);
    if (ret < 0)
        return ret;
    size_t total = 0;
    for (size_t plane : planes)
        total += plane > 0 ? plane + kPadding : 0;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    total = (total + page - 1) / page * page;

    uint8_t *data = memory->take(total);
    if (!data)
        return AVERROR(ENOMEM);
    auto *buffer = new PictureBuffer{memory, total};
    // The buffer calls freePicture when its last reference goes; if creating it fails, freePicture
    // is called directly to return the memory and the reference take() added.
    frame->buf[0] = av_buffer_create(data, total, freePicture, buffer, 0);
    if (!frame->buf[0]) {
        freePicture(buffer, data);
        return AVERROR(ENOMEM);
    }
    uint8_t *plane = data;
    for (int i = 0; i < 4; ++i) {
        // Absent planes get null pointers and zero linesizes, and extended_data points at data as
        // for any video frame.
        frame->data[i] = planes[i] > 0 ? plane : nullptr;
        frame->linesize[i] = planes[i] > 0 ? linesizes[i] : 0;
        plane += planes[i] > 0 ? planes[i] + kPadding : 0;
    }
    frame->extended_data = frame->data;
    return 0;
}

} // namespace

void usePictureMemory(AVCodecContext *codec)
{
    // The new PictureMemory counts the decoder as its one holder; it is freed through close() and
    // the pictures' frees, not with the context.
    codec->opaque = new PictureMemory;
    codec->get_buffer2 = getPicture;
}

void releasePictureMemory(AVCodecContext *codec)
{
    // Does nothing for a context not set up by usePictureMemory or already released, so a second
    // call does nothing.
    if (!codec || !codec->opaque || codec->get_buffer2 != getPicture)
        return;
    static_cast<PictureMemory *>(codec->opaque)->close();
    codec->opaque = nullptr;
}

} // namespace movara::ffmpeg
