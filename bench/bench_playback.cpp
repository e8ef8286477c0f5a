// Playback in real time: two 1080p60 H.264 clips played side by side at 1x,
// and a 240 fps clip at 0.125x, each through the engine's player on the wall
// clock. Reports the share of frames dropped and how late frames were shown
// (median and 99th percentile, against the time each frame was due).
//
// The clips are made with the ffmpeg command-line tool on first use and kept
// in bench-media/ beside this program.

#include "media/FrameCache.h"
#include "media/MediaAsset.h"
#include "media/Player.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace movara;

namespace {

QString mediaFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-media");
    QDir().mkpath(folder);
    return folder;
}

// Makes (once) a clip with ffmpeg; empty when that failed.
QString clip(const QString &name, const QString &source, int fps, int gop)
{
    const QString path = mediaFolder() + QLatin1Char('/') + name;
    if (QFileInfo(path).size() > 0)
        return path;
    const QString partial = mediaFolder() + QStringLiteral("/.partial-") + name;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-y"),
                                            QStringLiteral("-loglevel"),
                                            QStringLiteral("error"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("lavfi"),
                                            QStringLiteral("-i"),
                                            source,
                                            QStringLiteral("-c:v"),
                                            QStringLiteral("libx264"),
                                            QStringLiteral("-preset"),
                                            QStringLiteral("veryfast"),
                                            QStringLiteral("-pix_fmt"),
                                            QStringLiteral("yuv420p"),
                                            QStringLiteral("-r"),
                                            QString::number(fps),
                                            QStringLiteral("-g"),
                                            QString::number(gop),
                                            QStringLiteral("-bf"),
                                            QStringLiteral("2"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("mp4"),
                                            partial});
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0 ||
        !QFile::rename(partial, path)) {
        std::fprintf(stderr, "ffmpeg failed for %s: %s\n", qPrintable(name),
                     ffmpeg.readAllStandardError().constData());
        QFile::remove(partial);
        return {};
    }
    return path;
}

QString hd60(int n)
{
    // Two different pictures so the two players share nothing.
    const QString source = n == 0 ? QStringLiteral("testsrc2=s=1920x1080:r=60:d=5")
                                  : QStringLiteral("testsrc=s=1920x1080:r=60:d=5,hue=h=90");
    return clip(QStringLiteral("hd60-%1.mp4").arg(n), source, 60, 60);
}

QString fps240()
{
    return clip(QStringLiteral("fps240.mp4"), QStringLiteral("testsrc2=s=1280x720:r=240:d=1"), 240,
                240);
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}

template <typename Predicate> bool spinUntil(Predicate done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

// The peer: how many frames per second ffmpeg decodes of all the clips when
// it decodes them all at once, on this machine at this moment. Playing the
// clips in real time needs sum(frame rates) x rate; below that, drops are the
// machine's, not the player's.
double peerDecodeFps(const QStringList &paths)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> decoders;
    for (const QString &path : paths) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-threads"),
                        QStringLiteral("2"), QStringLiteral("-i"), path, QStringLiteral("-f"),
                        QStringLiteral("null"), QStringLiteral("-")});
        decoders.push_back(std::move(process));
    }
    for (auto &process : decoders)
        process->waitForFinished(600000);
    double frames = 0;
    for (const QString &path : paths)
        frames += MediaAsset::open(path)->frameIndex().frameCount();
    return frames / (timer.nsecsElapsed() / 1e9);
}

// Plays every clip from the start to the end at `rate`, all at once. With
// `settle`, playing starts once the viewers have finished their work after
// opening (clips longer than their share of the budget then hold most frames
// as compact copies), as when a clip has been open for a while.
// The decoded frames of every player of this program, as the window shares
// one cache between its viewers.
FrameCache &sharedCache()
{
    static FrameCache cache;
    return cache;
}

void playTogether(benchmark::State &state, const QStringList &paths, float rate,
                  bool settle = false)
{
    FrameCache &cache = sharedCache();
    for (const QString &path : paths) {
        if (path.isEmpty()) {
            state.SkipWithError("could not make the clip");
            return;
        }
    }
    const double peerFps = peerDecodeFps(paths);
    double neededFps = 0;
    for (const QString &path : paths)
        neededFps += MediaAsset::open(path)->frameRateOfFirstVisualTrack() * rate;
    std::vector<double> lateness; // ms after the frame was due
    double dropped = 0, frames = 0, presented = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Player>> players;
        for (const QString &path : paths) {
            auto player = std::make_unique<Player>(new PlayerItem(MediaAsset::open(path), cache));
            players.push_back(std::move(player));
        }
        const bool ready = spinUntil(
            [&] {
                return std::all_of(players.begin(), players.end(), [](const auto &p) {
                    return p->currentItem()->status() == PlayerItem::Status::ReadyToPlay;
                });
            },
            30000);
        if (!ready) {
            state.SkipWithError("a clip did not become ready");
            return;
        }
        if (settle) {
            spinUntil(
                [&] {
                    return std::all_of(players.begin(), players.end(), [](const auto &p) {
                        return p->currentItem()->frameSource()->isIdle();
                    });
                },
                60000);
        }
        QElapsedTimer wall;
        int ended = 0;
        for (auto &player : players) {
            QObject::connect(player.get(), &Player::framePresented, player.get(),
                             [&, rate](int, const MediaTime &time) {
                                 if (player->rate() <= 0)
                                     return;
                                 const double due = time.seconds() / rate * 1000.0;
                                 lateness.push_back(wall.nsecsElapsed() / 1e6 - due);
                             });
            QObject::connect(player.get(), &Player::playedToEnd, player.get(), [&] { ++ended; });
        }
        wall.start();
        for (auto &player : players)
            player->setRate(rate);
        const double seconds = players.front()->duration().seconds() / rate;
        spinUntil([&] { return ended == int(players.size()); }, int(seconds * 1000 * 2 + 5000));
        // Frames still on their way when the clock reached the end arrive now.
        spinUntil(
            [&] {
                // The last requested frame is shown; idle-time work (filling
                // the cache) may still go on and is not waited for.
                return std::all_of(players.begin(), players.end(), [](const auto &p) {
                    const FrameSource *s = p->currentItem()->frameSource();
                    return s->shownIndex() == s->requestedIndex();
                });
            },
            5000);
        for (auto &player : players) {
            // Every frame after the first (shown before playing) that was not
            // shown while playing counts as dropped.
            const int count = player->currentItem()->asset()->frameIndex().frameCount();
            dropped += std::max(0, count - 1 - player->presentedFrameCount());
            presented += player->presentedFrameCount();
            frames += player->currentItem()->asset()->frameIndex().frameCount();
        }
    }
    state.counters["dropped_percent"] = frames > 0 ? dropped / frames * 100.0 : 0.0;
    state.counters["late_ms_median"] = percentile(lateness, 0.5);
    state.counters["late_ms_p99"] = percentile(lateness, 0.99);
    state.counters["frames"] = frames;
    state.counters["presented"] = presented;
    state.counters["peer_decode_fps"] = peerFps;
    state.counters["needed_fps"] = neededFps;
}

void BM_TwoHd60ClipsAtRealTime(benchmark::State &state)
{
    playTogether(state, {hd60(0), hd60(1)}, 1.0f);
}
BENCHMARK(BM_TwoHd60ClipsAtRealTime)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();

void BM_TwoHd60ClipsAfterSettling(benchmark::State &state)
{
    playTogether(state, {hd60(0), hd60(1)}, 1.0f, true);
}
BENCHMARK(BM_TwoHd60ClipsAfterSettling)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();

void BM_Clip240FpsAtOneEighth(benchmark::State &state)
{
    playTogether(state, {fps240()}, 0.125f);
}
BENCHMARK(BM_Clip240FpsAtOneEighth)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
