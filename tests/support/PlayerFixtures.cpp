/*
 * Makes test media with the ffmpeg tool and inspects movies with ffprobe and ffmpeg. Every program
 * runs through one helper that waits up to two minutes and turns any failure into a gtest failure.
 * generatedMedia keeps each file in the build folder and uses a lock file so that parallel test
 * processes make it only once. decodedFrames uses probeMovie's width and height to cut ffmpeg's
 * raw RGB output into images.
 */
#include "support/PlayerFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace movara::test {

namespace {

// Standard output is returned even on failure. *ok is true only when the program finished within
// 120000 ms, exited normally and returned 0; otherwise the last 2000 bytes of standard error go
// into the failure message.
QByteArray run(const QString &program, const QStringList &args, bool *ok)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, args);
    const bool finished = process.waitForFinished(120000);
    const QByteArray out = process.readAllStandardOutput();
    *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!*ok)
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().right(2000).toStdString();
    return out;
}

} // namespace

QString generatedMedia(const QString &fileName, const QStringList &ffmpegInputAndOptions)
{
    const QString folder = QStringLiteral(MOVARA_BINARY_DIR "/test-media-player");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + fileName;
    // A non-empty file counts as made; an empty one is made again.
    if (QFileInfo(path).size() > 0)
        return path;
    // CTest runs test cases of one program in parallel processes that may ask
    // for the same file: one makes it, the others wait for it.
    QLockFile lock(path + QStringLiteral(".lock"));
    // With a stale time of zero the lock is not taken over just for its age, so a long encode in
    // one process keeps the others waiting.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(300000)) {
        ADD_FAILURE() << "fixture lock timed out: " << path.toStdString();
        return {};
    }
    // Checked again under the lock, because another process may have finished the file while this
    // one waited.
    if (QFileInfo(path).size() > 0)
        return path;
    // Written under a temporary name so an interrupted run never leaves a
    // half-made file that a later run would take as finished.
    const QString partial = folder + QStringLiteral("/.partial-") + fileName;
    // -y lets ffmpeg overwrite a partial file left by an interrupted run.
    QStringList args{QStringLiteral("-y"), QStringLiteral("-hide_banner"),
                     QStringLiteral("-loglevel"), QStringLiteral("error")};
    args << ffmpegInputAndOptions << partial;
    bool ok = false;
    run(QStringLiteral("ffmpeg"), args, &ok);
    // On any failure the temporary file is removed and an empty path returned; the lock is
    // released when it goes out of scope.
    if (!ok || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        return {};
    }
    return path;
}

ProbedMovie probeMovie(const QString &path)
{
    ProbedMovie movie;
    bool ok = false;
    const QByteArray json =
        run(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
             QStringLiteral("-show_streams"), QStringLiteral("-show_format"), QStringLiteral("-of"),
             QStringLiteral("json"), path},
            &ok);
    if (!ok)
        return movie;
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    movie.formatName = root.value(QStringLiteral("format"))
                           .toObject()
                           .value(QStringLiteral("format_name"))
                           .toString();
    for (const QJsonValue &value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        if (type == QLatin1String("audio"))
            movie.hasAudio = true;
        // Only the first video stream fills the video fields, but audio streams listed after it
        // are still noticed.
        if (type != QLatin1String("video") || !movie.videoCodec.isEmpty())
            continue;
        movie.videoCodec = stream.value(QStringLiteral("codec_name")).toString();
        movie.width = stream.value(QStringLiteral("width")).toInt();
        movie.height = stream.value(QStringLiteral("height")).toInt();
        // ffprobe writes packet counts and durations as JSON strings, so they are converted from
        // text; -count_packets is what makes nb_read_packets appear.
        movie.videoFrames = stream.value(QStringLiteral("nb_read_packets")).toString().toInt();
        movie.videoSeconds = stream.value(QStringLiteral("duration")).toString().toDouble();
        for (const QJsonValue &side : stream.value(QStringLiteral("side_data_list")).toArray()) {
            const QJsonObject data = side.toObject();
            if (data.contains(QStringLiteral("rotation")))
                movie.rotation = (360 - data.value(QStringLiteral("rotation")).toInt()) % 360;
        }
    }
    // ok depends only on ffprobe naming a container format, not on a video stream being found.
    movie.ok = !movie.formatName.isEmpty();
    return movie;
}

QList<QImage> decodedFrames(const QString &path, int count)
{
    QList<QImage> frames;
    const ProbedMovie movie = probeMovie(path);
    if (!movie.ok || movie.width <= 0 || movie.height <= 0)
        return frames;
    bool ok = false;
    // -noautorotate keeps frames in their stored orientation, so each one matches the probed width
    // and height.
    const QByteArray raw =
        run(QStringLiteral("ffmpeg"),
            {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
             QStringLiteral("-noautorotate"), QStringLiteral("-i"), path,
             QStringLiteral("-frames:v"), QString::number(count), QStringLiteral("-vsync"),
             QStringLiteral("passthrough"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
             QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")},
            &ok);
    // Each rgb24 frame is width × height × 3 bytes, e.g. 320 × 240 gives 230400; trailing bytes
    // short of a whole frame are dropped.
    const qsizetype frameBytes = qsizetype(movie.width) * movie.height * 3;
    for (qsizetype offset = 0; ok && offset + frameBytes <= raw.size(); offset += frameBytes) {
        QImage image(reinterpret_cast<const uchar *>(raw.constData() + offset), movie.width,
                     movie.height, movie.width * 3, QImage::Format_RGB888);
        // The image only wraps raw's bytes, so it is copied before raw goes away.
        frames.append(image.copy());
    }
    return frames;
}

} // namespace movara::test
