#include "media/FfmpegSupport.h"

#include <QCoreApplication>
#include <cstring>
#include <mutex>

namespace movara::ffmpeg {

void setUpLogging()
{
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
    const char *name = fmt->iformat ? fmt->iformat->name : "";
    if (fmt->nb_streams == 0 || (!strstr(name, "mov") && !strstr(name, "matroska")))
        return false;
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

AVFormatContext *openInput(const QString &path, bool probeStreams, QString *error)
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
    if (probeStreams && !headerDescribesStreams(fmt)) {
        ret = avformat_find_stream_info(fmt, nullptr);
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

} // namespace movara::ffmpeg
