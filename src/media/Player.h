#pragma once
// Plays one PlayerItem: play, pause, rate (0.125 for 240 fps clips), volume,
// looping, exact seeks and single steps, the current time and the end.
//
// Presentation: while playing, a precise timer on the owner's thread reads
// the playback timeline (PlaybackTimeline) and asks the item's frame source
// (in playback mode, decoding ahead into the frame cache) for the frame whose
// display interval holds the current media time. When decoding cannot keep
// up, the player does not wait for late frames: once a frame is ready it asks
// for the one due by then, so late frames are skipped and playback keeps
// time. Every frame skipped between two frames shown counts as dropped.
// framePresented follows each frame shown; the painter then reads the newest
// frame from the item's frame source.
//
// Forward requests wait (up to a quarter second) while the last request is
// unanswered: a new request would interrupt the source's decoding, and when
// decoding is slower than the frame rate nothing would ever be shown.
//
// The clock: the audio device's played position while there is sound and an
// output device (AudioOutput, pitch-preserving tempo), else the wall clock.
// Without a device playback is silent and otherwise the same.
//
// The end: playedToEnd is emitted when the playhead reaches the duration.
// Without looping the player pauses there (rate 0). With looping it goes back
// to 0 and plays on at rate 1.0.
//
// Threads: main thread (construct, call, destroy); signals are emitted on it.

#include "media/MediaTime.h"
#include "media/PlayerItem.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

namespace movara {

class AudioOutput;
class PlaybackTimeline;
class PresentationClock;
class WallClock;

class Player : public QObject
{
    Q_OBJECT
public:
    // Takes ownership of the item (it becomes the player's child).
    explicit Player(PlayerItem *item = nullptr, QObject *parent = nullptr);
    ~Player() override;

    // Replaces (and deletes) the current item; the new one starts paused at 0
    // without looping.
    void replaceCurrentItem(PlayerItem *item);
    PlayerItem *currentItem() const { return m_item; }

    void play() { setRate(1.0f); }
    void pause() { setRate(0.0f); }
    // The rate asked for; 0 is paused. Playback starts once the item is ready.
    // Negative rates count as 0 (forward playback only).
    void setRate(float rate);
    float rate() const { return m_rate; }

    // 0.0–1.0.
    void setVolume(float volume);
    float volume() const { return m_volume; }

    MediaTime currentTime() const;
    // The item's duration; zero without an item.
    MediaTime duration() const;
    // current ÷ duration in seconds; 0 without a positive duration.
    double progress() const;

    // Exact seek (the frame whose interval holds the time), clamped to the
    // item. Keeps playing when playing.
    void seekToTime(const MediaTime &time);
    // Pauses, then steps ±count frames (stopping at either end). False when
    // no step was possible.
    bool stepByCount(int count);

    void setLoopPlayback(bool loop);
    bool loopPlayback() const;

    // Frames shown and frames skipped while playing, since the last reset.
    int presentedFrameCount() const { return m_presented; }
    int droppedFrameCount() const { return m_dropped; }
    void resetFrameCounts();

    // Whether sound is going to an output device.
    bool hasAudioOutput() const { return m_audio != nullptr; }

    // Tests: a clock to play on instead of the wall clock (and no sound).
    // The clock must outlive the player or be replaced.
    void setClockForTesting(const PresentationClock *clock);
    // One presentation step, as the timer runs it while playing.
    void advance();

signals:
    void rateChanged(float rate);
    void playedToEnd();
    void framePresented(int index, movara::MediaTime time);

private:
    void itemStatusChanged(PlayerItem::Status status);
    void frameReady(int index, const MediaTime &time);
    void applyRate();
    void requestFrameAt(const MediaTime &time);
    void request(int index);
    void restartAudio();
    bool itemReady() const;

    PlayerItem *m_item = nullptr;
    std::unique_ptr<WallClock> m_wallClock;
    const PresentationClock *m_testClock = nullptr;
    std::unique_ptr<AudioOutput> m_audio;
    std::unique_ptr<PlaybackTimeline> m_timeline;
    QTimer m_timer;
    float m_rate = 0.0f;
    float m_volume = 1.0f;
    int m_lastShown = -1;         // for counting skipped frames; -1 after a jump
    bool m_awaitingFrame = false; // a request has not been answered yet
    QElapsedTimer m_awaitingSince;
    int m_presented = 0;
    int m_dropped = 0;
};

} // namespace movara
