/*
 * Opens a URL as a movie asset, first turning a still image into a one-frame movie in the
 * temporary folder. imageAssetForURL() looks in a mutex-guarded, weakly held cache keyed by source
 * URL and calls convert() only on a miss. convert() writes the movie, opens it, and wraps it in an
 * ImageAsset. The pointer it returns aliases that owner, so the temporary file lasts as long as
 * any holder of the asset.
 */
#include "media/ImageAsset.h"

#include "media/MediaFileTypes.h"
#include "media/StillImageMovieWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QUuid>

namespace movara {

namespace {

QMutex g_cacheMutex;
// Source URL → the asset while someone holds it.
QHash<QUrl, std::weak_ptr<const MediaAsset>> &cache()
{
    static QHash<QUrl, std::weak_ptr<const MediaAsset>> instance;
    return instance;
}

} // namespace

// Private, so instances come only from convert(), always behind a shared_ptr.
ImageAsset::ImageAsset(MediaAssetPtr asset, const QUrl &tempUrl)
    : m_asset(std::move(asset)), m_tempUrl(tempUrl)
{
}

ImageAsset::~ImageAsset()
{
    StillImageMovieWriter::consoleMessage(QStringLiteral("Removing temporary image asset URL"));
    // Drops this object's hold on the asset before deleting the file it reads.
    m_asset.reset();
    QFile::remove(m_tempUrl.toLocalFile()); // a failure leaves a file in the temporary folder only
}

// Any image that cannot be converted still falls through to a plain open.
MediaAssetPtr ImageAsset::assetConvertingImagesAtURL(const QUrl &url)
{
    if (MediaFileTypes::isImageFile(url)) {
        if (MediaAssetPtr asset = imageAssetForURL(url))
            return asset;
    }
    return MediaAsset::open(url.toLocalFile());
}

MediaAssetPtr ImageAsset::imageAssetForURL(const QUrl &url)
{
    if (!url.isLocalFile() || !MediaFileTypes::isImageFile(url) ||
        !QFileInfo(url.toLocalFile()).isFile())
        return nullptr;

    // The lock is held through convert(), so a second caller for the same URL waits and then finds
    // the cached asset instead of converting twice.
    QMutexLocker lock(&g_cacheMutex);
    auto &entries = cache();
    // Entries whose asset is gone answer nothing; drop them as we pass.
    for (auto it = entries.begin(); it != entries.end();) {
        if (it.value().expired())
            it = entries.erase(it);
        else
            ++it;
    }
    // A missing key yields an empty weak_ptr, whose lock() gives null.
    if (MediaAssetPtr cached = entries.value(url).lock()) {
        StillImageMovieWriter::consoleMessage(QStringLiteral("Got cached asset for image URL"));
        return cached;
    }
    MediaAssetPtr converted = convert(url);
    if (converted)
        entries.insert(url, converted);
    return converted;
}

MediaAssetPtr ImageAsset::convert(const QUrl &url)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const QString tempPath =
        QDir(QDir::tempPath())
            .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                      QStringLiteral(".mov"));

    QString error;
    const QImage image = StillImageMovieWriter::loadImage(url.toLocalFile(), &error);
    // The writer has printed why it failed.
    if (!StillImageMovieWriter::write(image, tempPath, &error))
        return nullptr;
    StillImageMovieWriter::consoleMessage(QStringLiteral("Converting to AVAsset took %1")
                                              .arg(elapsed.nsecsElapsed() / 1e9, 0, 'f', 6));

    MediaAssetPtr movie = MediaAsset::open(tempPath);
    // A movie that cannot be opened or played leaves no file behind.
    if (!movie || !movie->isPlayable()) {
        QFile::remove(tempPath);
        return nullptr;
    }
    // Aliasing shared_ptr: when the last holder releases the asset, ownership ends and the
    // ImageAsset destructor removes the file.
    std::shared_ptr<ImageAsset> owner(new ImageAsset(movie, QUrl::fromLocalFile(tempPath)));
    // Holders of the returned pointer keep `owner`, and with it the file, alive.
    return MediaAssetPtr(owner, owner->m_asset.get());
}

} // namespace movara
