#pragma once
// Small helpers shared by the engine's FFmpeg-facing sources. Include only
// from .cpp files.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <QString>

namespace movara::ffmpeg {

inline QString errorString(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

// Quiets libav* logging once per process (errors still reach stderr).
void setUpLogging();

// Where an opened input's stream descriptions come from: its header alone,
// or, when the header leaves them incomplete, also from probing packets.
enum class StreamInfo { HeaderOnly, Probe };

// Opens a file for demuxing. Returns nullptr and fills *error on failure.
AVFormatContext *openInput(const QString &path, StreamInfo info, QString *error);

// The first video stream that is real video (not cover art), or -1.
int firstVideoStream(const AVFormatContext *fmt);

// Gives a decoder's pictures memory of their own, mapped from the system per
// picture, instead of buffers from the codec's pool: a pool keeps every buffer
// it ever handed out until the codec closes, and the heap keeps
// multi-megabyte holes, so pictures the frame cache has let go of would stay
// resident beyond its budget. A few spare pictures are kept for reuse so
// steady decoding does not fault in fresh pages for every frame. Call before
// avcodec_open2 (the context's opaque pointer is taken) and call
// releasePictureMemory before freeing the context; pictures still held stay
// valid.
void usePictureMemory(AVCodecContext *codec);
void releasePictureMemory(AVCodecContext *codec);

} // namespace movara::ffmpeg
