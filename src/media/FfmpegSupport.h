#pragma once
// Small helpers shared by the engine's FFmpeg-facing sources. Include only
// from .cpp files.

extern "C" {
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

// Opens a file for demuxing; when probeStreams is true, also reads stream
// information. Returns nullptr and fills *error on failure.
AVFormatContext *openInput(const QString &path, bool probeStreams, QString *error);

// The first video stream that is real video (not cover art), or -1.
int firstVideoStream(const AVFormatContext *fmt);

} // namespace movara::ffmpeg
