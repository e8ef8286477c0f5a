#pragma once
// The player of one viewer: the media engine's Player (pictures, sound,
// rate, looping, exact seeks and steps) behind the small surface the movie
// view needs. A file with sound but no pictures, which the engine's player
// item refuses, plays here on the wall clock, its sound through an audio
// output of its own when the system has one (frameSource() is null then and
// the viewer shows what the file is instead of a picture).
//
// Readiness: status() starts Unknown and becomes ReadyToPlay when the first
// frame has been decoded (at once for a file without pictures), or Failed
// when that frame cannot be decoded. statusChanged is emitted on the owner's
// thread from the event loop, never from within a call.
//
// Threads: main thread only (the frame source's worker is its own business).

#include "media/FrameSource.h"
#include "media/MediaAsset.h"
#include "media/MediaTime.h"
#include "media/Player.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>

namespace movara {

class AudioOutput;
class FrameCache;

class ViewerPlayer : public QObject
{
    Q_OBJECT
public:
    enum Status { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

    // Frames are kept in `cache`, shared with the other viewers; it must
    // outlive the player.
    ViewerPlayer(MediaAssetPtr asset, FrameCache &cache, QObject *parent = nullptr);
    ~ViewerPlayer() override;

    // Whether a viewer can show the asset: it has pictures to decode, or it
    // has sound and a duration (shown as a black picture).
    static bool canPlay(const MediaAsset &asset);

    Status status() const { return m_status; }
    const MediaAsset &asset() const { return *m_asset; }
    MediaAssetPtr assetPtr() const { return m_asset; }
    FrameSource *frameSource() const { return m_source; }
    // Whether there are pictures to show and step through (false: sound only).
    bool hasPictures() const { return m_source != nullptr; }

    MediaTime duration() const { return m_duration; }
    MediaTime currentTime() const;
    // current ÷ duration in seconds; 0 without a positive duration.
    double progress() const;
    // "MM:SS.FF" of the current time and of the duration.
    QString currentTimeString() const;
    QString durationTimeString() const;

    double rate() const;
    // A positive rate plays, 0 pauses. Playing at the end does not rewind by
    // itself (the viewer decides that).
    void setRate(double rate);
    void pause() { setRate(0); }

    // Exact seek: the clock goes to `time` (clamped to 0..duration) and the
    // frame whose interval holds it is shown.
    void seekToTime(const MediaTime &time);
    bool canStepForward() const;
    bool canStepBackward() const;
    // One frame forward (+1) or backward (-1); pauses first. False when
    // there is no frame that way.
    bool stepByCount(int count);

    bool loopPlayback() const;
    void setLoopPlayback(bool loops);
    float volume() const;
    void setVolume(float volume);
    // The engine's player (null for a file without pictures).
    Player *enginePlayer() const { return m_engine.get(); }

    // The frame index shown (-1 before the first frame or without pictures).
    int shownIndex() const;

signals:
    void statusChanged(int status);
    // The shown frame changed (paint again).
    void frameChanged();
    // The clock reached the end while playing.
    void playedToEnd();

private:
    void tick();
    void setStatus(Status s);
    double clockSeconds() const;
    // The sound of a file without pictures follows the wall clock.
    void restartSound();

    MediaAssetPtr m_asset;
    std::unique_ptr<Player> m_engine;
    FrameSource *m_source = nullptr; // owned by the engine's player item
    Status m_status = Unknown;
    MediaTime m_duration;
    // The silent clock of a file without pictures.
    MediaTime m_time = MediaTime::zero(); // while paused
    double m_rate = 0;
    double m_anchorSeconds = 0; // clock time when playing started
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::unique_ptr<AudioOutput> m_sound;
    bool m_loops = false;
    float m_volume = 1.0f;
};

} // namespace movara
