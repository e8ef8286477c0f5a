/*
 * Tests a TempoAudioSource that decodes a file's audio to 16-bit PCM at a chosen sample rate and
 * channel count, and changes its speed with a chain of tempo filters. The helpers make a
 * one-second tone, read a source to its end, and count zero crossings as a measure of pitch. The
 * tests check the filter chain text for several rates, and the output length and pitch at four
 * rates. They also check the media time reported after a seek and under a slower rate, and that
 * files without audio are refused.
 */
#include "media/TempoAudioSource.h"
#include "support/PlayerFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace movara;

namespace {

// One second of a 440 Hz tone, 44.1 kHz mono AAC.
QString tone()
{
    // An empty path means the tone could not be generated; each caller asserts on that before
    // opening it.
    return test::generatedMedia(QStringLiteral("tone-440.m4a"),
                                {QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"),
                                 QStringLiteral("sine=f=440:sample_rate=44100:d=1"),
                                 QStringLiteral("-c:a"), QStringLiteral("aac")});
}

struct Drained
{
    QByteArray pcm;
    // Stays -1 until the first non-empty chunk sets it, so empty reads at the start cannot fix the
    // reported start time.
    double firstMediaSeconds = -1;
};

Drained drain(TempoAudioSource &source)
{
    Drained out;
    // The guard caps the loop at 10000 reads, so a source that never reports atEnd cannot hang the
    // test.
    for (int guard = 0; guard < 10000 && !source.atEnd(); ++guard) {
        double media = 0;
        // The count is in frames (a read of 4410 mono frames gives 8820 bytes below), and media
        // receives the media time at which the returned chunk starts.
        const QByteArray chunk = source.read(4096, &media);
        if (out.firstMediaSeconds < 0 && !chunk.isEmpty())
            out.firstMediaSeconds = media;
        out.pcm += chunk;
    }
    return out;
}

// Sign changes per second of the first channel, over the middle half.
double crossingsPerSecond(const QByteArray &pcm, int channels, int sampleRate)
{
    const auto *samples = reinterpret_cast<const int16_t *>(pcm.constData());
    // Two bytes per sample times the channel count: one second of 48 kHz stereo is 192000 bytes,
    // which gives 48000 frames.
    const qsizetype frames = pcm.size() / (2 * channels);
    const qsizetype from = frames / 4, to = frames * 3 / 4;
    int crossings = 0;
    // Only channel 0 is compared, since sample i*channels is the first channel of frame i.
    for (qsizetype i = from + 1; i < to; ++i)
        if ((samples[(i - 1) * channels] < 0) != (samples[i * channels] < 0))
            ++crossings;
    // Example: 48000 frames give from 12000 and to 36000, a span of 24000 frames; a 440 Hz tone
    // crosses about 440 times in that half second, and 440*48000/24000 = 880.
    return crossings * double(sampleRate) / double(to - from);
}

} // namespace

TEST(TempoAudioSource, TempoChainStaysWithinTheFilterRange)
{
    // Rates below 0.5 are split into factors of 0.5 plus a remainder, so 0.3 becomes 0.5 then 0.6;
    // a rate of 1 and rates of zero or below give an empty chain.
    const struct
    {
        double rate;
        const char *chain;
    } cases[] = {
        {1.0, ""},
        {0.5, "atempo=0.5"},
        {0.25, "atempo=0.5,atempo=0.5"},
        {0.125, "atempo=0.5,atempo=0.5,atempo=0.5"},
        {0.3, "atempo=0.5,atempo=0.6"},
        {2.0, "atempo=2"},
        {0.0, ""},
        {-1.0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TempoAudioSource::tempoFilterChain(c.rate), QString::fromLatin1(c.chain))
            << c.rate;
}

TEST(TempoAudioSource, SlowsDownWithoutLoweringThePitch)
{
    const QString path = tone();
    ASSERT_FALSE(path.isEmpty());
    for (double rate : {1.0, 0.5, 0.125, 2.0}) {
        TempoAudioSource source;
        QString error;
        ASSERT_TRUE(source.open(path, 48000, 2, &error)) << error.toStdString();
        source.setRate(rate);
        const Drained out = drain(source);
        // At rate 0.5 the one-second tone must last 2 s, within 0.1 s, because the tolerance
        // scales with 1/rate as the length does.
        const double seconds = double(out.pcm.size()) / source.bytesPerFrame() / 48000.0;
        EXPECT_NEAR(seconds, 1.0 / rate, 0.05 / rate) << "rate " << rate;
        EXPECT_NEAR(out.firstMediaSeconds, 0.0, 0.03) << "rate " << rate;
        // A 440 Hz tone crosses zero 880 times a second at every tempo.
        EXPECT_NEAR(crossingsPerSecond(out.pcm, 2, 48000), 880.0, 880.0 * 0.05) << "rate " << rate;
    }
}

TEST(TempoAudioSource, SeeksAndReportsMediaTime)
{
    const QString path = tone();
    ASSERT_FALSE(path.isEmpty());
    TempoAudioSource source;
    ASSERT_TRUE(source.open(path, 44100, 1));
    // Reading 1000 frames first means the seek starts from a position other than the beginning.
    source.read(1000);
    source.seek(0.5);
    const Drained out = drain(source);
    EXPECT_NEAR(out.firstMediaSeconds, 0.5, 0.03);
    // Mono 16-bit output has 2 bytes per frame, so this is the remaining length in seconds: half
    // of the one-second tone.
    EXPECT_NEAR(out.pcm.size() / 2 / 44100.0, 0.5, 0.05);

    // The media time of later chunks follows the rate.
    source.setRate(0.5);
    source.seek(0.2);
    double first = 0, second = 0;
    const QByteArray a = source.read(4410, &first);
    source.read(4410, &second);
    // A full 4410 frames is 0.1 s of output, so the difference between the two start times
    // measures exactly that much output.
    ASSERT_EQ(a.size(), 4410 * 2);
    EXPECT_NEAR(second - first, 0.05, 1e-6); // 0.1 s of output is 0.05 s of media
}

TEST(TempoAudioSource, FilesWithoutUsableAudioAreRefused)
{
    QTemporaryDir dir;
    const QString silentVideo =
        test::generatedMedia(QStringLiteral("no-audio.mp4"),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc2=s=64x64:r=10:d=1"), QStringLiteral("-c:v"),
                              QStringLiteral("libx264")});
    // One path is a video-only file and the other is a name in an empty temporary folder, so
    // nothing exists there.
    for (const QString &path : {silentVideo, dir.filePath(QStringLiteral("missing.m4a"))}) {
        TempoAudioSource source;
        QString error;
        EXPECT_FALSE(source.open(path, 48000, 2, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(source.hasAudio());
        // After a refused open, reads return empty.
        EXPECT_TRUE(source.read(100).isEmpty());
    }
}
