/*
 * Carries out the marker commands for whatever video the host currently shows, and answers the
 * queries the menus use to enable them. Each call asks the host again for the video, the playhead
 * and the frame allowance, so no state is held apart from the host reference. Changes to a video
 * that has a context are saved through saveVideo, and every change that goes ahead ends with
 * videoMarkersDidChange.
 */
#include "MarkerCommands.h"

#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoMarker.h"
#include "store/KLVCoreDataManager.h"

namespace movara {

bool MarkerCommands::saveVideo(KLVCDVideo *video)
{
    // A null video, or one without a context, gives false without saving. When the shared manager
    // holds that same context, the save goes through it; otherwise a temporary manager wraps the
    // context for this one save.
    ManagedObjectContext *context = video ? video->managedObjectContext() : nullptr;
    if (!context)
        return false;
    KLVCoreDataManager *shared = KLVCoreDataManager::sharedInstance();
    if (shared && shared->context() == context)
        return shared->saveCoreData();
    return KLVCoreDataManager(context).saveCoreData();
}

MarkerCommands::Outcome MarkerCommands::addOrRemoveVideoMarkerAtCurrentTimeWithPosition(qint64 n)
{
    KLVCDVideo *video = m_host.markerVideo();
    if (!video) {
        m_host.beep();
        return Outcome::NoVideo;
    }
    // A video outside the library has no context: its markers live in memory
    // as children of the video and are never saved.
    ManagedObjectContext *context = video->managedObjectContext();
    // Unlinks the marker from the video's "markers" relationship before deleting it. Deletion goes
    // through the context, or through deleteLater for an in-memory marker.
    const auto discard = [&](KLVCDVideoMarker *m) {
        video->removeObject(QStringLiteral("markers"), m);
        if (context)
            context->deleteObject(m);
        else
            m->deleteLater();
    };
    const qint64 t = m_host.playheadMilliseconds();
    KLVCDVideoMarker *existing = video->markerAtPosition(n);

    Outcome outcome;
    // Clearing needs an exact millisecond match. With marker 2 at 1500 and the playhead at 1500,
    // the result is Cleared; with the playhead at 1520, the marker is instead checked and moved.
    if (existing && existing->timeValueMilliseconds() == t) {
        discard(existing);
        outcome = Outcome::Cleared;
    } else {
        // The placement is checked before anything changes, so a refusal leaves the existing
        // marker in place.
        if (!video->markerWithPosition(n, t)) {
            m_host.beep();
            return Outcome::Refused;
        }
        if (existing)
            discard(existing);
        KLVCDVideoMarker *marker = nullptr;
        if (context) {
            marker = context->insertNewObject<KLVCDVideoMarker>();
        } else {
            // Without a context, the marker is parented to the video so that it is freed together
            // with it.
            marker = new KLVCDVideoMarker;
            marker->setParent(video);
        }
        marker->setPosition(n);
        marker->setTimeValueMilliseconds(t);
        video->addObject(QStringLiteral("markers"), marker);
        outcome = existing ? Outcome::Moved : Outcome::Set;
    }
    if (context)
        saveVideo(video);
    m_host.videoMarkersDidChange();
    return outcome;
}

void MarkerCommands::clearAllVideoMarkers()
{
    KLVCDVideo *video = m_host.markerVideo();
    if (!video)
        return;
    // Deletes the markers and saves the video's context.
    video->removeAllMarkers();
    m_host.videoMarkersDidChange();
}

KLVCDVideoMarker *MarkerCommands::markerAfterPlayhead() const
{
    KLVCDVideo *video = m_host.markerVideo();
    // The frame allowance lets a marker just past the playhead, within one frame, still count as
    // being at it.
    return video ? video->nextMarkerAfterMilliseconds(m_host.playheadMilliseconds(),
                                                      m_host.frameAllowanceMilliseconds())
                 : nullptr;
}

KLVCDVideoMarker *MarkerCommands::markerBeforePlayhead() const
{
    KLVCDVideo *video = m_host.markerVideo();
    return video ? video->previousMarkerBeforeMilliseconds(m_host.playheadMilliseconds()) : nullptr;
}

void MarkerCommands::goToNextVideoMarker()
{
    if (!m_host.markerVideo())
        return;
    jumpToVideoMarker(markerAfterPlayhead());
}

void MarkerCommands::goToPreviousVideoMarker()
{
    if (!m_host.markerVideo())
        return;
    jumpToVideoMarker(markerBeforePlayhead());
}

void MarkerCommands::jumpToVideoMarker(const KLVCDVideoMarker *marker)
{
    m_host.jumpToMilliseconds(marker ? marker->timeValueMilliseconds() : 0);
}

bool MarkerCommands::hasVideoMarkers() const
{
    KLVCDVideo *video = m_host.markerVideo();
    return video && !video->markers().isEmpty();
}

bool MarkerCommands::hasVideoMarkerAfterCurrentPosition() const
{
    return markerAfterPlayhead() != nullptr;
}

bool MarkerCommands::hasVideoMarkerBeforeCurrentPosition() const
{
    return markerBeforePlayhead() != nullptr;
}

bool MarkerCommands::hasMarkerAtCurrentTimeWithPosition(qint64 n) const
{
    KLVCDVideo *video = m_host.markerVideo();
    // The frame allowance means a marker within one frame of the playhead counts, even though
    // clearing it needs an exact time.
    return video && video->markerWithMilliseconds(m_host.playheadMilliseconds(),
                                                  m_host.frameAllowanceMilliseconds(), n);
}

QString MarkerCommands::menuTitle(qint64 n, bool clear)
{
    return clear ? tr("Clear Marker %1").arg(n) : tr("Set Marker %1").arg(n);
}

} // namespace movara
