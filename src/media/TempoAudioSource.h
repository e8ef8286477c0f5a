#pragma once
// Decodes the first audio track of a movie into interleaved signed 16-bit PCM
// at a chosen sample rate and channel count, slowed down or sped up without
// changing pitch. The tempo filter accepts factors from 0.5 to 100, so slower
// rates are reached by chaining it (0.125 = 0.5 x 0.5 x 0.5).
//
// Threads: not thread-safe; one thread at a time uses an instance (the audio
// output's thread). The PCM returned is a copy owned by the caller.

#include <QByteArray>
#include <QString>

#include <memory>

namespace movara {

class TempoAudioSource
{
public:
    TempoAudioSource();
    ~TempoAudioSource();
    TempoAudioSource(const TempoAudioSource &) = delete;
    TempoAudioSource &operator=(const TempoAudioSource &) = delete;

    // The libavfilter chain that changes the tempo by `rate` (> 0) keeping
    // the pitch; empty for 1.0.
    static QString tempoFilterChain(double rate);

    // Opens the first audio track; false (and *error) when the file cannot
    // be read or has no audio. Output: `sampleRate` Hz, `channels` channels.
    bool open(const QString &path, int sampleRate, int channels, QString *error = nullptr);
    bool hasAudio() const;
    int sampleRate() const;
    int channels() const;
    int bytesPerFrame() const { return 2 * channels(); }

    // Playback rate; takes effect at the next read (queued audio is dropped).
    void setRate(double rate);
    double rate() const;

    // Continues from `seconds` of media time at the next read.
    void seek(double seconds);

    // Up to `maxFrames` frames of PCM (fewer near the end; empty at the
    // end). *mediaSeconds, if given, is the media time of the first frame.
    QByteArray read(int maxFrames, double *mediaSeconds = nullptr);
    bool atEnd() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace movara
