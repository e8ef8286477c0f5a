#pragma once
// Extra test media for the player, export and still-image tests, made with the
// ffmpeg command-line tool on first use and kept in
// <build dir>/test-media-player so later runs reuse them. Each file is named by
// the caller; the arguments describe how to make it (everything between
// "ffmpeg -y" and the output path).
//
// Threads: call from the test's main thread.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace movara::test {

// The path of the generated file; empty (and a gtest failure) when ffmpeg failed.
QString generatedMedia(const QString &fileName, const QStringList &ffmpegInputAndOptions);

// Facts read from a movie with libavformat, for checking what was written.
struct ProbedMovie
{
    bool ok = false;
    QString formatName; // e.g. "mov,mp4,m4a,3gp,3g2,mj2"
    QString videoCodec; // e.g. "mjpeg"
    int width = 0;
    int height = 0;
    int videoFrames = 0;     // packets of the video track
    double videoSeconds = 0; // the video track's duration
    bool hasAudio = false;
    int rotation = 0; // from the display matrix, clockwise degrees
};
ProbedMovie probeMovie(const QString &path);

// Decodes the video of `path` as ffmpeg shows it (edit lists applied) and
// answers the first `count` frames as RGB images.
QList<QImage> decodedFrames(const QString &path, int count);

} // namespace movara::test
