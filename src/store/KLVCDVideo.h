#pragma once
// One media file of the library (a movie or a still image) with its playback
// settings and its numbered time markers.
//
// A detached video (createDetached()) is made for a file dragged into a viewer
// from outside the library: it belongs to no context, points at the file by
// externalFilePath and is never saved.

#include "store/KLVCDSourceListItem.h"

#include <QTransform>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace movara {

class KLVCDLesson;
class KLVCDModel;
class KLVCDOtherFolder;
class KLVCDVideoGroup;
class KLVCDVideoMarker;

class KLVCDVideo : public KLVCDSourceListItem
{
    Q_OBJECT
public:
    static inline const QString kEntityName = QStringLiteral("Video");
    KLVCDVideo() : KLVCDSourceListItem(kEntityName) {}

    // A video of no context for a file outside the library, with playback
    // settings off (no flips, no loop, rotation 0, volume 0.0).
    static std::unique_ptr<KLVCDVideo> createDetached(const QString &externalFilePath);

    // Stored attributes.
    QString fileName() const { return stringValue(QStringLiteral("fileName")); }
    void setFileName(const QString &v) { setValue(QStringLiteral("fileName"), v); }
    QString posterImageFileName() const
    {
        return stringValue(QStringLiteral("posterImageFileName"));
    }
    void setPosterImageFileName(const QString &v)
    {
        setValue(QStringLiteral("posterImageFileName"), v);
    }
    QString creationDateString() const { return stringValue(QStringLiteral("creationDateString")); }
    void setCreationDateString(const QString &v)
    {
        setValue(QStringLiteral("creationDateString"), v);
    }
    qint64 metadataViewID() const { return integerValue(QStringLiteral("metadataViewID")); }
    qint64 metadataTypeID() const { return integerValue(QStringLiteral("metadataTypeID")); }
    qint64 metadataClubID() const { return integerValue(QStringLiteral("metadataClubID")); }
    qint64 metadataLocationID() const { return integerValue(QStringLiteral("metadataLocationID")); }
    qint64 metadataLabelColor() const { return integerValue(QStringLiteral("metadataLabelColor")); }
    bool metadataHighSpeed() const { return boolValue(QStringLiteral("metadataHighSpeed")); }
    bool playbackLoops() const { return boolValue(QStringLiteral("playbackLoops")); }
    void setPlaybackLoops(bool v) { setValue(QStringLiteral("playbackLoops"), v); }
    double playbackVolume() const { return doubleValue(QStringLiteral("playbackVolume")); }
    void setPlaybackVolume(double v) { setValue(QStringLiteral("playbackVolume"), v); }
    // Degrees, a multiple of 90 between -270 and 270.
    qint64 playbackRotationAngle() const
    {
        return integerValue(QStringLiteral("playbackRotationAngle"));
    }
    void setPlaybackRotationAngle(qint64 v)
    {
        setValue(QStringLiteral("playbackRotationAngle"), v);
    }
    bool playbackFlippedHorizontally() const
    {
        return boolValue(QStringLiteral("playbackFlippedHorizontally"));
    }
    void setPlaybackFlippedHorizontally(bool v)
    {
        setValue(QStringLiteral("playbackFlippedHorizontally"), v);
    }
    bool playbackFlippedVertically() const
    {
        return boolValue(QStringLiteral("playbackFlippedVertically"));
    }
    void setPlaybackFlippedVertically(bool v)
    {
        setValue(QStringLiteral("playbackFlippedVertically"), v);
    }

    KLVCDLesson *lesson() const;
    KLVCDModel *model() const;
    KLVCDOtherFolder *otherFolder() const;
    KLVCDVideoGroup *videoGroup() const;
    QList<KLVCDVideoMarker *> markers() const;

    // Not stored: the absolute path of a file outside the bundle (detached videos).
    QString externalFilePath() const { return m_externalFilePath; }
    void setExternalFilePath(const QString &path);

    // The media file: inside the bundle by bundlePath, else externalFilePath,
    // else an empty URL. A bundlePath that would lead outside the bundle gives
    // an empty URL as well.
    QUrl fullFileLocation() const;
    // The poster image by posterImageFileName inside the bundle; empty when
    // there is none. The setter exists for callers that set it; the getter
    // always computes the path.
    QString fullPathToPosterFrame() const;
    void setFullPathToPosterFrame(const QString &) {}

    // Whether the media file is a still image, asked once and then cached.
    bool isImage() const;
    // The test isImage() asks; replaceable (the media engine installs its own).
    // The default looks at the file's content through the MIME database.
    using ImageFileTest = std::function<bool(const QString &path)>;
    static void setImageFileTest(ImageFileTest test);
    static bool defaultImageFileTest(const QString &path);

    // Rotation by playbackRotationAngle (positive turns the picture
    // counter-clockwise on screen, in Qt's y-down coordinates), then a
    // left-right mirror if playbackFlippedHorizontally, else a top-bottom
    // mirror if playbackFlippedVertically. As with QTransform's own calls, the
    // mirror acts on the picture before the rotation.
    QTransform layerTransform() const;

    // Marker look-ups. Times and frame durations in milliseconds.
    using MarkerFilter = std::function<bool(const KLVCDVideoMarker &)>;
    KLVCDVideoMarker *markerMatchingPredicate(const MarkerFilter &filter) const;
    KLVCDVideoMarker *markerAtPosition(qint64 position) const;
    // With frameMs > 0 any marker of the position within [ms, ms + frameMs);
    // otherwise one at exactly ms.
    KLVCDVideoMarker *markerWithMilliseconds(qint64 ms, qint64 frameMs, qint64 position) const;
    // Placement rule: positions never decrease with time. Markers at exactly
    // ms do not count.
    bool markerWithPosition(qint64 position, qint64 ms) const;
    QList<KLVCDVideoMarker *> markersAfterMilliseconds(qint64 ms) const;
    QList<KLVCDVideoMarker *> markersBeforeMilliseconds(qint64 ms) const;
    QList<KLVCDVideoMarker *> markersSortedByPosition() const;
    // Among markers later than ms + frameMs, the one with the lowest position.
    KLVCDVideoMarker *nextMarkerAfterMilliseconds(qint64 ms, qint64 frameMs) const;
    // Among markers earlier than ms, the one with the highest position.
    KLVCDVideoMarker *previousMarkerBeforeMilliseconds(qint64 ms) const;
    // Deletes every marker and saves the context.
    void removeAllMarkers();

private:
    static ImageFileTest &imageFileTest();

    QString m_externalFilePath;
    mutable std::optional<bool> m_isImage;
};

} // namespace movara
