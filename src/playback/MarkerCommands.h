#pragma once
// The marker commands of one viewer: set, move or clear marker n at the
// playhead, clear all, and jump to the next, previous or a given marker.
// Every change is saved at once; a placement that would put marker numbers
// out of time order only beeps.
//
// The viewer is reached through Host, so the rules run without a window.
// Times are whole milliseconds throughout.
//
// Threads: main thread only.

#include <QCoreApplication>
#include <QString>

#include <functional>

namespace movara {

class KLVCDVideo;
class KLVCDVideoMarker;

class MarkerCommands
{
    Q_DECLARE_TR_FUNCTIONS(MarkerCommands)
public:
    class Host
    {
    public:
        virtual ~Host() = default;
        // The video shown; nullptr while the viewer is empty.
        virtual KLVCDVideo *markerVideo() const = 0;
        // The playhead, rescaled to milliseconds (halves away from zero).
        virtual qint64 playheadMilliseconds() const = 0;
        // ceil(1000 ÷ frame rate), 0 when the rate is unknown.
        virtual qint64 frameAllowanceMilliseconds() const = 0;
        // Pause if playing, seek exactly, then update the slider and timecode.
        virtual void jumpToMilliseconds(qint64 ms) = 0;
        // The markers changed: refresh the strip and the tempo read-out.
        virtual void videoMarkersDidChange() {}
        // A refused command is answered with the desktop's beep.
        virtual void beep() = 0;
    };

    enum class Outcome { Set, Moved, Cleared, Refused, NoVideo };

    explicit MarkerCommands(Host &host) : m_host(host) {}

    // Marker n at the playhead: cleared when it is there exactly, else set
    // (or moved from another time) if the placement rule allows it; a refusal
    // beeps and changes nothing. An empty viewer only beeps. A video outside
    // the library (no context) keeps its markers in memory, unsaved.
    Outcome addOrRemoveVideoMarkerAtCurrentTimeWithPosition(qint64 n);
    void clearAllVideoMarkers();
    // Jump to the marker after the playhead (one frame's allowance beyond
    // it) or before it. With no such marker the jump goes to the start.
    void goToNextVideoMarker();
    void goToPreviousVideoMarker();
    // A missing marker reads as time 0.
    void jumpToVideoMarker(const KLVCDVideoMarker *marker);

    bool hasVideoMarkers() const;
    bool hasVideoMarkerAfterCurrentPosition() const;
    bool hasVideoMarkerBeforeCurrentPosition() const;
    // Marker n within the frame at the playhead (what the menu offers to clear).
    bool hasMarkerAtCurrentTimeWithPosition(qint64 n) const;

    // "Set Marker %ld" or "Clear Marker %ld".
    static QString menuTitle(qint64 n, bool clear);

    // Saves the video's context: through the application's store manager
    // when it manages that context, else directly. Answers whether nothing
    // is left unsaved.
    static bool saveVideo(KLVCDVideo *video);

private:
    KLVCDVideoMarker *markerAfterPlayhead() const;
    KLVCDVideoMarker *markerBeforePlayhead() const;

    Host &m_host;
};

} // namespace movara
