/*
 * Decides what kind of media a local file is by its MIME type name. fileUTI asks QMimeDatabase by
 * content first and by file name second; the isAccepted predicates then match that name against
 * the types QImageReader reports, or against the video and audio prefixes and a short list of
 * container names. An empty name never matches either kind.
 */
#include "media/MediaFileTypes.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>

namespace movara {

QString MediaFileTypes::fileUTI(const QUrl &url)
{
    if (!url.isLocalFile())
        return QString();
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return QString();
    QMimeDatabase db;
    // The content decides; the name only when the content is not recognised.
    const QMimeType byContent = db.mimeTypeForFile(path, QMimeDatabase::MatchContent);
    if (byContent.isValid() && !byContent.isDefault())
        return byContent.name();
    const QMimeType byName = db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (byName.isValid() && !byName.isDefault())
        return byName.name();
    // Neither lookup recognised the file, so the content result, the database's default type, is
    // still returned; the answer is empty only when even that is invalid.
    return byContent.isValid() ? byContent.name() : QString();
}

QStringList MediaFileTypes::acceptedImageTypes()
{
    QStringList types;
    for (const QByteArray &t : QImageReader::supportedMimeTypes())
        types << QString::fromLatin1(t);
    return types;
}

QStringList MediaFileTypes::acceptedAudioVisualTypes()
{
    return {QStringLiteral("application/ogg"), QStringLiteral("application/mxf"),
            QStringLiteral("application/vnd.rn-realmedia"),
            QStringLiteral("application/x-matroska")};
}

bool MediaFileTypes::isAcceptedImageType(const QString &mime)
{
    if (mime.isEmpty())
        return false;
    // Built once, on the first call, and reused by every later call.
    static const QStringList types = acceptedImageTypes();
    return types.contains(mime);
}

bool MediaFileTypes::isAcceptedAudioVisualType(const QString &mime)
{
    if (mime.isEmpty())
        return false;
    if (mime.startsWith(QLatin1String("video/")) || mime.startsWith(QLatin1String("audio/")))
        return true;
    return acceptedAudioVisualTypes().contains(mime);
}

bool MediaFileTypes::isImageFile(const QUrl &url)
{
    return isAcceptedImageType(fileUTI(url));
}

bool MediaFileTypes::isAudioVisualFile(const QUrl &url)
{
    return isAcceptedAudioVisualType(fileUTI(url));
}

} // namespace movara
