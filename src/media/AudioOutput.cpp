/*
 * Plays a file's audio on the default output device and serves as a clock, from a Feeder object
 * that lives on its own thread. create() checks the file, starts the thread and blocks until
 * setup() has built the decoder, the sink and a 10 ms timer there. The public methods queue
 * lambdas to the Feeder. Each timer tick feeds the sink and re-stamps the clock from the played
 * position. now() extrapolates from the last stamp using the wall timer and never returns a
 * smaller value than before. The clock fields are guarded by the mutex, because seconds() reads
 * them from other threads.
 */
#include "media/AudioOutput.h"

#include "media/TempoAudioSource.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QMutex>
#include <QThread>
#include <QTimer>

namespace movara {

// Runs on the output thread: owns the sink and the decoder and keeps the
// sink's buffer topped up.
struct AudioOutput::Feeder : QObject
{
    QString path;
    std::unique_ptr<TempoAudioSource> source;
    std::unique_ptr<QAudioSink> sink;
    QIODevice *device = nullptr;
    QTimer *timer = nullptr;
    QAudioFormat format;
    float volume = 1.0f;

    // The clock: device seconds at the last update, and when that was.
    mutable QMutex mutex;
    double clockBase = 0.0;   // seconds shown by the clock at clockStamp
    double playedAtStart = 0; // device seconds consumed before this start
    QElapsedTimer wall;
    qint64 clockStampNs = 0;
    bool running = false;
    // lastReturned is mutable so that the const now() can record its last answer and keep the
    // clock from running backwards.
    mutable double lastReturned = 0.0;

    double now() const
    {
        QMutexLocker lock(&mutex);
        // For example, with clockBase 2.0 stamped 30 ms ago while running, the clock reads 2.03.
        // While stopped, it stays at clockBase.
        const double sinceStamp = (wall.nsecsElapsed() - clockStampNs) / 1e9;
        // A device position behind the interpolation holds the clock still
        // for a moment instead of turning it back.
        lastReturned = std::max(lastReturned, clockBase + (running ? sinceStamp : 0.0));
        return lastReturned;
    }

    void stamp(double seconds)
    {
        QMutexLocker lock(&mutex);
        clockBase = seconds;
        clockStampNs = wall.nsecsElapsed();
    }

    void setup()
    {
        wall.start();
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        // The device's preferred format is forced to 16-bit samples. It falls back to 48000 Hz
        // when the device reports no rate, and to stereo when the channel count is unset or above
        // 2. The decoder is opened with the same rate and channel count so its PCM fits the sink.
        format = output.preferredFormat();
        format.setSampleFormat(QAudioFormat::Int16);
        if (format.sampleRate() <= 0)
            format.setSampleRate(48000);
        if (format.channelCount() <= 0 || format.channelCount() > 2)
            format.setChannelCount(2);
        source = std::make_unique<TempoAudioSource>();
        // When the decoder cannot open, source is reset, and start() and feed() then return at
        // once.
        if (!source->open(path, format.sampleRate(), format.channelCount()))
            source.reset();
        sink = std::make_unique<QAudioSink>(output, format);
        sink->setVolume(volume);
        timer = new QTimer(this);
        timer->setInterval(10);
        timer->setTimerType(Qt::PreciseTimer);
        // The timer is parented to the Feeder, so it lives on the output thread and is deleted
        // with the Feeder.
        QObject::connect(timer, &QTimer::timeout, this, [this] { feed(); });
    }

    void start(double mediaSeconds, double rate)
    {
        if (!source || !sink)
            return;
        // stop() first freezes clockBase at the shown time. The new stamp then restarts
        // extrapolation from that value; mediaSeconds only positions the decoder.
        stop();
        source->setRate(rate);
        source->seek(mediaSeconds);
        {
            QMutexLocker lock(&mutex);
            running = true;
            clockStampNs = wall.nsecsElapsed();
        }
        device = sink->start();
        // One feed right after sink->start() fills the buffer before the first timer tick.
        feed();
        timer->start();
    }

    void stop()
    {
        timer->stop();
        if (sink && device) {
            sink->stop();
            device = nullptr;
        }
        const double shown = now();
        QMutexLocker lock(&mutex);
        clockBase = shown;
        running = false;
    }

    void feed()
    {
        if (!device || !source)
            return;
        const int bytesPerFrame = source->bytesPerFrame();
        // The free space is counted in frames, and each read asks for at most that many. The loop
        // ends when the sink is full, the decoder is at its end, or a read returns nothing.
        int free = int(sink->bytesFree()) / bytesPerFrame;
        while (free > 0 && !source->atEnd()) {
            const QByteArray pcm = source->read(free);
            if (pcm.isEmpty())
                break;
            device->write(pcm);
            free -= int(pcm.size()) / bytesPerFrame;
        }
        // Played = handed to the device minus what still waits in its buffer.
        const double buffered =
            double(sink->bufferSize() - sink->bytesFree()) / bytesPerFrame / format.sampleRate();
        const double played = sink->processedUSecs() / 1e6 - buffered;
        // Once the decoder is at its end and the buffer is empty, stamping stops, so now()
        // continues on the wall clock from the last stamp.
        if (!source->atEnd() || buffered > 0)
            stamp(clockBaseAtStart() + std::max(0.0, played));
    }

    double clockBaseAtStart()
    {
        // processedUSecs() restarts with every start(); the clock must not.
        if (startedProcessedBase < 0) {
            QMutexLocker lock(&mutex);
            startedProcessedBase = clockBase;
        }
        return startedProcessedBase;
    }
    double startedProcessedBase = -1;
};

bool AudioOutput::deviceAvailable()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

std::unique_ptr<AudioOutput> AudioOutput::create(const QString &path)
{
    if (!deviceAvailable())
        return nullptr;
    {
        // The probe only checks that the file decodes, and it is destroyed at the end of this
        // scope. On failure, no thread is created.
        TempoAudioSource probe;
        if (!probe.open(path, 48000, 2))
            return nullptr;
    }
    std::unique_ptr<AudioOutput> output(new AudioOutput);
    output->m_thread = new QThread;
    output->m_thread->setObjectName(QStringLiteral("AudioOutput"));
    output->m_feeder = new Feeder;
    output->m_feeder->path = path;
    output->m_feeder->moveToThread(output->m_thread);
    output->m_thread->start();
    Feeder *feeder = output->m_feeder;
    // The blocking call returns only after setup() has run on the new thread, so the sink and the
    // timer exist before create() returns.
    QMetaObject::invokeMethod(
        feeder, [feeder] { feeder->setup(); }, Qt::BlockingQueuedConnection);
    return output;
}

AudioOutput::~AudioOutput()
{
    if (m_feeder) {
        Feeder *feeder = m_feeder;
        // Stopping and deleting happen on the Feeder's own thread, which owns its sink and timer.
        // The call blocks, so the thread is quit only after the Feeder is gone.
        QMetaObject::invokeMethod(
            feeder,
            [feeder] {
                feeder->stop();
                delete feeder;
            },
            Qt::BlockingQueuedConnection);
    }
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

void AudioOutput::start(double mediaSeconds, double rate)
{
    Feeder *feeder = m_feeder;
    QMetaObject::invokeMethod(
        feeder,
        [feeder, mediaSeconds, rate] {
            // Queued calls return at once. The base is reset inside the lambda so the first feed
            // after this start captures it afresh.
            feeder->startedProcessedBase = -1;
            feeder->start(mediaSeconds, rate);
        },
        Qt::QueuedConnection);
}

void AudioOutput::stop()
{
    Feeder *feeder = m_feeder;
    QMetaObject::invokeMethod(
        feeder, [feeder] { feeder->stop(); }, Qt::QueuedConnection);
}

void AudioOutput::setVolume(float volume)
{
    Feeder *feeder = m_feeder;
    QMetaObject::invokeMethod(
        feeder,
        [feeder, volume] {
            feeder->volume = volume;
            if (feeder->sink)
                feeder->sink->setVolume(volume);
        },
        Qt::QueuedConnection);
}

double AudioOutput::seconds() const
{
    // now() takes the Feeder's mutex, which lets seconds() be called from any thread.
    return m_feeder ? m_feeder->now() : 0.0;
}

} // namespace movara
