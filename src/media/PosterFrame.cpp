/*
 * Turns an asset and a time, or a fraction of its duration, into one upright picture by opening a
 * fresh decoder, mapping the time to a frame index and converting that frame with the video
 * track's rotation, mirroring and sample aspect ratio. Every failure goes through fail(), which
 * logs the reason and copies it to the caller's error string before a null image is returned.
 * writePng stores a picture through a hidden partial file that RegularFile checks and then moves
 * onto the destination.
 */
#include "media/PosterFrame.h"

#include "media/RegularFile.h"
#include "media/VideoDecoder.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace movara {

namespace {

// Logs, sets *error when given, and returns a null QImage so that callers can return its result
// directly.
QImage fail(const QString &reason, QString *error)
{
    Log::logToFile(QStringLiteral("Poster frame failed with error: ") + reason);
    if (error)
        *error = reason;
    return {};
}

QString tr(const char *text)
{
    return QCoreApplication::translate("PosterFrame", text);
}

} // namespace

MediaTime PosterFrame::normalizedTime(const MediaTime &duration, double p)
{
    if (!duration.isValid())
        return MediaTime::invalid();
    // NaN would pass through std::clamp unchanged, so it becomes 0. Example: duration 600 at
    // timescale 600 and p 0.5 give trunc(0.5 × 600) = 300, so 300/600; p 1.7 clamps to 1 and gives
    // 600/600, the end.
    const double clamped = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
    return MediaTime(int64_t(std::trunc(clamped * double(duration.value))), duration.timescale);
}

QImage PosterFrame::posterFrameAtTime(const MediaAssetPtr &asset, const MediaTime &time,
                                      QString *error)
{
    if (!asset || !asset->isPlayable() || !asset->videoTrack())
        return fail(asset && !asset->errorString().isEmpty()
                        ? asset->errorString()
                        : tr("The movie has no picture that can be decoded."),
                    error);
    const FrameIndex &index = asset->frameIndex();
    // A time beyond the last frame's interval has no picture; the end of the
    // asset itself shows the last frame.
    if (!time.isValid() || time < MediaTime::zero() || time > asset->duration())
        return fail(tr("The time %1 s lies outside the movie.").arg(time.seconds()), error);
    // A negative index is reported as a movie with no frames.
    const int frame = index.indexForTime(time);
    if (frame < 0)
        return fail(tr("The movie has no frames."), error);

    VideoDecoder decoder(asset);
    if (!decoder.isOpen())
        return fail(decoder.errorString(), error);
    const DecodedFramePtr decoded = decoder.decodeFrame(frame);
    if (!decoded)
        return fail(decoder.errorString().isEmpty() ? tr("The frame could not be decoded.")
                                                    : decoder.errorString(),
                    error);
    const VisualTrack &track = *asset->videoTrack();
    QImage image = decoded->toImage(QSize(), FrameOrientation{track.rotation, track.mirrored},
                                    track.sampleAspectRatio);
    if (image.isNull())
        return fail(tr("The frame could not be converted to a picture."), error);
    return image;
}

QImage PosterFrame::posterFrameAtNormalizedTime(const MediaAssetPtr &asset, double p,
                                                QString *error)
{
    const MediaTime duration = asset ? asset->duration() : MediaTime::invalid();
    return posterFrameAtTime(asset, normalizedTime(duration, p), error);
}

bool PosterFrame::writePng(const QImage &picture, const QString &path, QString *error)
{
    auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (picture.isNull())
        return failed(tr("%1: there is no picture to write").arg(path));
    if (const QString problem = RegularFile::problemReplacing(path); !problem.isEmpty())
        return failed(problem);

    const QString partial = RegularFile::partialPathFor(path);
    QFile file(partial);
    // NewOnly refuses to open a name that already exists, so the fresh partial name is not written
    // over anything already there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failed(tr("%1: cannot be written: %2").arg(path, file.errorString()));
    QImageWriter writer(&file, "png");
    const bool encoded = writer.write(picture);
    // The encoder does not always notice that the device failed (a full
    // disk), so the file is asked for the system's reason, before close(),
    // which forgets an error it did not meet itself.
    bool deviceFailed = !file.flush() || file.error() != QFileDevice::NoError;
    QString why = deviceFailed ? file.errorString() : writer.errorString();
    file.close();
    // close() writes out what was still buffered; an error it meets there becomes the reason when
    // none was seen before.
    if (!deviceFailed && file.error() != QFileDevice::NoError) {
        deviceFailed = true;
        why = file.errorString();
    }
    if (!encoded || deviceFailed) {
        // The partial file is removed so that a failed write leaves nothing beside the
        // destination.
        QFile::remove(partial);
        return failed(tr("%1: cannot be written: %2").arg(path, why));
    }
    return RegularFile::moveIntoPlace(partial, path, error);
}

} // namespace movara
