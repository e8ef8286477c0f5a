// movara-cli info FILE: one JSON object describing FILE as the engine sees it;
// a file the engine cannot play fails with the reason on standard error.

#include "CliCommand.h"

#include "media/MediaAsset.h"
#include "media/MediaFileTypes.h"
#include "media/RegularFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <cstdio>

namespace movara::cli {

namespace {

// A size as [width, height], e.g. 1920×1080 gives [1920, 1080].
QJsonArray sizeArray(const QSize &s)
{
    return QJsonArray{s.width(), s.height()};
}

int runInfo(const QStringList &args)
{
    // Exactly one argument is accepted; extra files are a usage error, not several reports.
    if (args.size() != 1)
        return fail(QStringLiteral("usage: movara-cli info FILE"));
    const QString path = args.first();
    if (const QString problem = RegularFile::problemReading(path); !problem.isEmpty())
        return fail(problem);
    const MediaAssetPtr asset = MediaAsset::open(path);
    // A file the engine cannot play is a failure, not a description.
    if (!asset->isPlayable())
        return failUnplayable(path, asset->errorString());
    // The file-type checks take an absolute file URL built from the path as given.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    const MediaTime duration = asset->duration();
    const VisualTrack *track = asset->videoTrack();

    QJsonObject info;
    // Always true here, because unplayable files returned above.
    info[QStringLiteral("playable")] = asset->isPlayable();
    info[QStringLiteral("isImage")] = MediaFileTypes::isImageFile(url);
    info[QStringLiteral("isAudioVisual")] = MediaFileTypes::isAudioVisualFile(url);
    info[QStringLiteral("mime")] = MediaFileTypes::fileUTI(url);
    // An invalid duration reads as 0 seconds, while "duration" still carries the raw value and
    // timescale.
    info[QStringLiteral("durationSeconds")] = duration.isValid() ? duration.seconds() : 0.0;
    info[QStringLiteral("duration")] =
        QJsonObject{{QStringLiteral("value"), static_cast<qint64>(duration.value)},
                    {QStringLiteral("timescale"), duration.timescale}};
    // Values returned as floats are widened to double for the JSON value.
    info[QStringLiteral("frameRate")] = static_cast<double>(asset->frameRateOfFirstVisualTrack());
    info[QStringLiteral("naturalSize")] = sizeArray(asset->naturalSizeOfFirstVisualTrack());
    info[QStringLiteral("displaySize")] = sizeArray(asset->displaySize());
    // 0 when the asset has no video track.
    info[QStringLiteral("rotation")] = track ? track->rotation : 0;
    info[QStringLiteral("frameCount")] = asset->frameIndex().frameCount();
    info[QStringLiteral("keyframeCount")] = asset->frameIndex().keyframeCount();
    info[QStringLiteral("hasAudio")] = asset->hasAudio();
    info[QStringLiteral("suggestedPlaybackRate")] =
        static_cast<double>(asset->suggestedPlaybackRate());
    info[QStringLiteral("frameAllowanceMs")] = asset->maximumFrameTimeOfFirstVisualTrack();

    // Compact JSON followed by a newline keeps the report on one line of standard output.
    const QByteArray json = QJsonDocument(info).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}

CliCommandRegistration registration{
    {"info", "info FILE", "prints one JSON object describing FILE", runInfo}};

} // namespace

} // namespace movara::cli
