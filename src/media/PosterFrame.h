#pragma once
// Poster frames: the picture of an asset at an exact time, upright as it is
// shown (rotation, mirroring and sample aspect ratio applied). The frame is
// the one whose display interval holds the time; there is no tolerance, so a
// time outside the asset gives no picture.
//
// Threads: any. Each call opens its own decoder over the asset and decodes
// synchronously on the calling thread; the returned image is the caller's.
// Failures are written to the application log.

#include "media/MediaAsset.h"
#include "media/MediaTime.h"

#include <QImage>
#include <QString>

namespace movara {

class PosterFrame
{
public:
    // The picture at `time`, or a null image. On failure logs "Poster frame
    // failed with error: " and the reason, and sets *error.
    static QImage posterFrameAtTime(const MediaAssetPtr &asset, const MediaTime &time,
                                    QString *error = nullptr);

    // p is clamped to 0.0–1.0; the time is (p × the duration's value)
    // truncated, in the duration's timescale.
    static QImage posterFrameAtNormalizedTime(const MediaAssetPtr &asset, double p,
                                              QString *error = nullptr);
    static MediaTime normalizedTime(const MediaTime &duration, double p);

    // Writes `picture` as a PNG image to `path`: a new name or a regular file,
    // replaced only once the image is complete (anything else at `path` is
    // refused before writing, see RegularFile). On failure `path` is left as
    // it was, no partial file remains and *error says why; nothing is logged.
    static bool writePng(const QImage &picture, const QString &path, QString *error = nullptr);
};

} // namespace movara
