/*
 * Implements the library's media record. Relationship accessors cast stored objects to their
 * record types. fullFileLocation and fullPathToPosterFrame build absolute paths from the context's
 * bundle path through KLVAppWorkspace::pathInsideBundle. isImage caches the answer of a
 * process-wide, replaceable test. The marker queries scan markers() linearly, comparing
 * timeValueMilliseconds and position. removeAllMarkers deletes markers through the context and
 * saves; on a detached video it only unlinks them.
 */
#include "KLVCDVideo.h"

#include "store/KLVAppWorkspace.h"
#include "store/KLVCDLesson.h"
#include "store/KLVCDModel.h"
#include "store/KLVCDOtherFolder.h"
#include "store/KLVCDVideoGroup.h"
#include "store/KLVCDVideoMarker.h"
#include "store/KLVCoreDataManager.h"
#include "store/ManagedObjectContext.h"

#include <QMimeDatabase>

#include <algorithm>

namespace movara {

std::unique_ptr<KLVCDVideo> KLVCDVideo::createDetached(const QString &externalFilePath)
{
    // Each playback attribute is set explicitly, so a detached video does not rely on the store's
    // defaults for absent values.
    auto video = std::make_unique<KLVCDVideo>();
    video->setPlaybackFlippedHorizontally(false);
    video->setPlaybackFlippedVertically(false);
    video->setPlaybackLoops(false);
    video->setPlaybackRotationAngle(0);
    video->setPlaybackVolume(0.0);
    video->setExternalFilePath(externalFilePath);
    return video;
}

KLVCDLesson *KLVCDVideo::lesson() const
{
    return static_cast<KLVCDLesson *>(object(QStringLiteral("lesson")));
}

KLVCDModel *KLVCDVideo::model() const
{
    return static_cast<KLVCDModel *>(object(QStringLiteral("model")));
}

KLVCDOtherFolder *KLVCDVideo::otherFolder() const
{
    return static_cast<KLVCDOtherFolder *>(object(QStringLiteral("otherFolder")));
}

KLVCDVideoGroup *KLVCDVideo::videoGroup() const
{
    return static_cast<KLVCDVideoGroup *>(object(QStringLiteral("videoGroup")));
}

QList<KLVCDVideoMarker *> KLVCDVideo::markers() const
{
    QList<KLVCDVideoMarker *> result;
    for (ManagedObject *o : objects(QStringLiteral("markers")))
        result.append(static_cast<KLVCDVideoMarker *>(o));
    return result;
}

void KLVCDVideo::setExternalFilePath(const QString &path)
{
    // Skipping an unchanged path keeps the change notifications limited to real changes.
    if (path == m_externalFilePath)
        return;
    willChangeValueForKey(QStringLiteral("externalFilePath"));
    m_externalFilePath = path;
    didChangeValueForKey(QStringLiteral("externalFilePath"));
}

QUrl KLVCDVideo::fullFileLocation() const
{
    const QString relative = bundlePath();
    // bundlePath takes precedence. Without a context the bundle is empty and pathInsideBundle
    // refuses, giving an empty URL rather than falling back to externalFilePath.
    if (!relative.isEmpty()) {
        const QString bundle =
            managedObjectContext() ? managedObjectContext()->bundlePath() : QString();
        const QString path = KLVAppWorkspace::pathInsideBundle(bundle, relative);
        return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    }
    if (!m_externalFilePath.isEmpty())
        return QUrl::fromLocalFile(m_externalFilePath);
    return {};
}

QString KLVCDVideo::fullPathToPosterFrame() const
{
    const QString relative = posterImageFileName();
    if (relative.isEmpty() || !managedObjectContext())
        return {};
    return KLVAppWorkspace::pathInsideBundle(managedObjectContext()->bundlePath(), relative);
}

KLVCDVideo::ImageFileTest &KLVCDVideo::imageFileTest()
{
    // One function-local test shared by all videos.
    static ImageFileTest test = &KLVCDVideo::defaultImageFileTest;
    return test;
}

void KLVCDVideo::setImageFileTest(ImageFileTest test)
{
    // A null function restores the default, so isImage never calls an empty std::function.
    imageFileTest() = test ? std::move(test) : ImageFileTest(&KLVCDVideo::defaultImageFileTest);
}

bool KLVCDVideo::defaultImageFileTest(const QString &path)
{
    // MatchContent reads the file's bytes, which is why isImage caches the result.
    static const QMimeDatabase database;
    return database.mimeTypeForFile(path, QMimeDatabase::MatchContent)
        .name()
        .startsWith(QLatin1String("image/"));
}

bool KLVCDVideo::isImage() const
{
    // The answer is computed once and cached, including false for an empty or non-local location.
    if (!m_isImage) {
        const QUrl location = fullFileLocation();
        m_isImage = location.isLocalFile() && imageFileTest()(location.toLocalFile());
    }
    return *m_isImage;
}

QTransform KLVCDVideo::layerTransform() const
{
    QTransform t;
    // QTransform::rotate turns clockwise on a y-down screen.
    t.rotate(-double(playbackRotationAngle()));
    // The flips are exclusive; when both flags are set, only the horizontal one applies.
    if (playbackFlippedHorizontally())
        t.scale(-1, 1);
    else if (playbackFlippedVertically())
        t.scale(1, -1);
    return t;
}

KLVCDVideoMarker *KLVCDVideo::markerMatchingPredicate(const MarkerFilter &filter) const
{
    for (KLVCDVideoMarker *m : markers())
        if (!filter || filter(*m))
            return m;
    return nullptr;
}

KLVCDVideoMarker *KLVCDVideo::markerAtPosition(qint64 position) const
{
    return markerMatchingPredicate(
        [position](const KLVCDVideoMarker &m) { return m.position() == position; });
}

KLVCDVideoMarker *KLVCDVideo::markerWithMilliseconds(qint64 ms, qint64 frameMs,
                                                     qint64 position) const
{
    // Example: ms 1000 and frameMs 40 match marker times from 1000 to 1039 at the given position;
    // frameMs 0 matches only 1000.
    if (frameMs <= 0)
        return markerMatchingPredicate([=](const KLVCDVideoMarker &m) {
            return m.timeValueMilliseconds() == ms && m.position() == position;
        });
    return markerMatchingPredicate([=](const KLVCDVideoMarker &m) {
        const qint64 t = m.timeValueMilliseconds();
        return t >= ms && t < ms + frameMs && m.position() == position;
    });
}

bool KLVCDVideo::markerWithPosition(qint64 position, qint64 ms) const
{
    // Example: with markers (500 ms, position 2) and (1500 ms, position 3), position 2 at 1000 ms
    // passes. Position 4 fails, because the later marker has the lower position 3.
    for (KLVCDVideoMarker *m : markers()) {
        const qint64 t = m->timeValueMilliseconds();
        if (t < ms && m->position() > position)
            return false;
        if (t > ms && m->position() < position)
            return false;
    }
    return true;
}

QList<KLVCDVideoMarker *> KLVCDVideo::markersAfterMilliseconds(qint64 ms) const
{
    QList<KLVCDVideoMarker *> result;
    for (KLVCDVideoMarker *m : markers())
        if (m->timeValueMilliseconds() > ms)
            result.append(m);
    return result;
}

QList<KLVCDVideoMarker *> KLVCDVideo::markersBeforeMilliseconds(qint64 ms) const
{
    QList<KLVCDVideoMarker *> result;
    for (KLVCDVideoMarker *m : markers())
        if (m->timeValueMilliseconds() < ms)
            result.append(m);
    return result;
}

QList<KLVCDVideoMarker *> KLVCDVideo::markersSortedByPosition() const
{
    QList<KLVCDVideoMarker *> result = markers();
    std::stable_sort(result.begin(), result.end(),
                     [](const KLVCDVideoMarker *a, const KLVCDVideoMarker *b) {
                         return a->position() < b->position();
                     });
    return result;
}

KLVCDVideoMarker *KLVCDVideo::nextMarkerAfterMilliseconds(qint64 ms, qint64 frameMs) const
{
    KLVCDVideoMarker *best = nullptr;
    // Starting after ms + frameMs skips the current frame: ms 1000 and frameMs 40 consider only
    // times above 1040.
    for (KLVCDVideoMarker *m : markersAfterMilliseconds(ms + frameMs))
        if (!best || m->position() < best->position())
            best = m;
    return best;
}

KLVCDVideoMarker *KLVCDVideo::previousMarkerBeforeMilliseconds(qint64 ms) const
{
    KLVCDVideoMarker *best = nullptr;
    for (KLVCDVideoMarker *m : markersBeforeMilliseconds(ms))
        if (!best || m->position() > best->position())
            best = m;
    return best;
}

void KLVCDVideo::removeAllMarkers()
{
    ManagedObjectContext *context = managedObjectContext();
    const QList<KLVCDVideoMarker *> all = markers();
    // Without a context, markers are only removed from the relationship and nothing is saved.
    if (!context) {
        for (KLVCDVideoMarker *m : all)
            removeObject(QStringLiteral("markers"), m);
        return;
    }
    for (KLVCDVideoMarker *m : all)
        context->deleteObject(m);
    // Deletes every marker first, then saves once through a temporary manager over the same
    // context.
    KLVCoreDataManager(context).saveCoreData();
}

} // namespace movara
