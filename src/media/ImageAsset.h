#pragma once
// Still images as movies. Players, poster grabbers and previews work on movie
// assets only; assetConvertingImagesAtURL() hides the difference. For a movie
// it opens the file directly. For a still image it writes a one-frame
// motion-JPEG movie (StillImageMovieWriter) into the temporary folder, named
// by a fresh UUID with the extension "mov", and answers an asset over that
// movie.
//
// Ownership: the temporary movie belongs to the ImageAsset, and the
// MediaAssetPtr handed out shares ownership of it (an aliasing shared_ptr), so
// the movie is deleted when the last holder of the asset lets go (a viewer, a
// decoder, a frame source). A process-wide cache maps the image's URL to the
// asset weakly: while any holder keeps the asset, asking again answers the
// same asset without converting; afterwards the image is converted again.
//
// Threads: conversion runs synchronously on the calling thread. The cache is
// guarded by a mutex, so any thread may ask, although the application asks
// from the main thread. The last holder may release the asset on any thread;
// the file is deleted there.
//
// Console messages (standard output) as StillImageMovieWriter prints them.

#include "media/MediaAsset.h"

#include <QString>
#include <QUrl>

namespace movara {

class ImageAsset
{
public:
    ~ImageAsset();
    ImageAsset(const ImageAsset &) = delete;
    ImageAsset &operator=(const ImageAsset &) = delete;

    // For an image file, the one-image movie asset when it can be made;
    // otherwise (a movie, a missing file, an image that cannot be converted)
    // a plain asset over the file, which for an image is then not playable.
    static MediaAssetPtr assetConvertingImagesAtURL(const QUrl &url);

    // The one-image movie asset, from the cache or by converting; nullptr
    // when the URL is not a reachable image file or the conversion failed.
    static MediaAssetPtr imageAssetForURL(const QUrl &url);

    // The temporary movie an asset from imageAssetForURL() reads.
    QUrl tempUrl() const { return m_tempUrl; }

private:
    ImageAsset(MediaAssetPtr asset, const QUrl &tempUrl);
    static MediaAssetPtr convert(const QUrl &url);

    MediaAssetPtr m_asset;
    QUrl m_tempUrl;
};

} // namespace movara
