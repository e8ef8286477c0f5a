#pragma once
// Sound for one player: decodes the movie's audio at the playback rate with
// the pitch kept (TempoAudioSource) and plays it through a QAudioSink on the
// default output device. It also serves as the presentation clock while it
// plays: seconds() follows the device's played position, interpolated with
// the wall clock between updates and continuing on the wall clock once the
// audio has run out (a movie whose video is longer than its sound).
//
// create() answers nullptr when there is no output device (as on a headless
// machine) or the file has no audio; the player then runs silently on the
// wall clock.
//
// Threads: create, call and destroy on the owner's thread (the main thread).
// The sink, the decoder and the feeding timer live on the output's own
// thread; commands are queued to it. seconds() is safe from any thread.
// The PCM is copied into the sink; nothing is shared with the caller.

#include "media/PresentationClock.h"

#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace movara {

class AudioOutput : public PresentationClock
{
public:
    // Whether the system offers an audio output device.
    static bool deviceAvailable();
    static std::unique_ptr<AudioOutput> create(const QString &path);
    ~AudioOutput() override;

    // Plays from `mediaSeconds` at `rate` (> 0), replacing what was queued.
    void start(double mediaSeconds, double rate);
    void stop();
    // 0.0–1.0, linear.
    void setVolume(float volume);

    double seconds() const override;

private:
    AudioOutput() = default;
    struct Feeder;
    QThread *m_thread = nullptr;
    Feeder *m_feeder = nullptr; // lives on m_thread
};

} // namespace movara
