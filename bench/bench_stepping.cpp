// Opening, stepping and seeking speed of the frame source on generated clips:
// 1080p 59.94 fps H.264 (keyframe every 250 frames, B-frames), 720p 240 fps
// H.264 and 1080p 10-bit HEVC. Each benchmark times every single operation and
// reports the median and 99th percentile in milliseconds, plus the ratio to
// FFmpeg's command-line tool measured in the same run where it has a peer.
//
// The clips are generated with ffmpeg on first use into bench-media/ beside
// the executable. Run a single benchmark with --benchmark_filter for clean
// peak-memory figures.

#include "media/FrameCache.h"
#include "media/FrameSource.h"
#include "media/MediaAsset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace movara;

namespace {

struct Clip
{
    const char *name;
    const char *file;
    QStringList encode; // ffmpeg arguments after the lavfi input
    const char *source;
};

const Clip kClips[] = {
    {"h264_1080p5994",
     "h264_1080p5994_gop250.mp4",
     {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "250", "-keyint_min",
      "250", "-sc_threshold", "0", "-bf", "3", "-crf", "20"},
     "testsrc2=s=1920x1080:r=60000/1001:d=10"},
    {"h264_720p240",
     "h264_720p240.mp4",
     {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "240", "-bf", "3",
      "-crf", "20"},
     "testsrc2=s=1280x720:r=240:d=3"},
    {"hevc10_1080p",
     "hevc10_1080p.mp4",
     {"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
      "keyint=60:bframes=3:log-level=error", "-tag:v", "hvc1"},
     "testsrc2=s=1920x1080:r=30:d=3"},
};

QString clipPath(int which)
{
    const Clip &clip = kClips[which];
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-media");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + QLatin1String(clip.file);
    if (QFileInfo::exists(path))
        return path;
    const QString partial = dir + QStringLiteral("/partial-") + QLatin1String(clip.file);
    QStringList args{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", clip.source};
    args << clip.encode << partial;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0 || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        return QString();
    }
    return path;
}

double seconds(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// Wall time of an ffmpeg run, seconds; -1 when it failed.
double timeFfmpeg(const QStringList &args)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-v", "error"} + args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    return seconds(t);
}

void report(benchmark::State &state, std::vector<double> ms, const std::string &prefix = {})
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
    };
    state.counters[prefix + "median_ms"] = at(0.5);
    state.counters[prefix + "p99_ms"] = at(0.99);
    state.counters[prefix + "max_ms"] = ms.back();
    state.counters[prefix + "n"] = static_cast<double>(ms.size());
}

bool waitIdle(const FrameSource &source, int maxMs)
{
    QElapsedTimer t;
    t.start();
    while (!source.isIdle()) {
        if (t.elapsed() > maxMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// One operation timed from the request to the frame being shown.
template <typename Request> double timed(FrameSource &source, Request request)
{
    QElapsedTimer t;
    t.start();
    request();
    source.waitUntilShown(60000);
    return seconds(t) * 1000.0;
}

long peakRssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

void resetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_OpenToFirstFrame(benchmark::State &state)
{
    const QString path = clipPath(static_cast<int>(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("clip generation failed");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k) {
            FrameCache cache;
            QElapsedTimer t;
            t.start();
            MediaAssetPtr asset = MediaAsset::open(path);
            FrameSource source(asset, &cache);
            source.waitUntilShown(60000);
            ms.push_back(seconds(t) * 1000.0);
        }
    }
    report(state, ms);
    std::vector<double> peer;
    for (int k = 0; k < 5; ++k)
        peer.push_back(timeFfmpeg({"-i", path, "-frames:v", "1", "-f", "null", "-"}) * 1000.0);
    std::sort(peer.begin(), peer.end());
    std::sort(ms.begin(), ms.end());
    state.counters["ffmpeg_first_frame_median_ms"] = peer[peer.size() / 2];
    state.counters["ratio_to_ffmpeg"] = ms[ms.size() / 2] / peer[peer.size() / 2];
    state.SetLabel(kClips[state.range(0)].name);
}

// Steps through the clip one frame at a time. range(1): 0 forwards, 1
// backwards from the last frame. range(2): pause between steps in ms (0 = as
// fast as frames come, 33 = a held key on a typical keyboard).
void BM_Step(benchmark::State &state)
{
    const QString path = clipPath(static_cast<int>(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("clip generation failed");
        return;
    }
    const bool backward = state.range(1) == 1;
    const int pauseMs = static_cast<int>(state.range(2));
    std::vector<double> ms;
    double walkSeconds = 0;
    for (auto _ : state) {
        FrameCache cache;
        MediaAssetPtr asset = MediaAsset::open(path);
        FrameSource source(asset, &cache);
        source.waitUntilShown(60000);
        // Paced runs start once the viewer has settled; the unpaced walk is
        // timed from the request for the first frame of the walk, so it
        // includes every frame decoded on the way.
        if (pauseMs > 0)
            waitIdle(source, 3000);
        QElapsedTimer walk;
        walk.start();
        if (backward) {
            source.seekToIndex(source.frameCount() - 1);
            source.waitUntilShown(60000);
            if (pauseMs > 0)
                waitIdle(source, 3000);
        }
        const int steps = source.frameCount() - 1;
        for (int k = 0; k < steps; ++k) {
            ms.push_back(
                timed(source, [&] { backward ? source.stepBackward() : source.stepForward(); }));
            if (pauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
        walkSeconds = seconds(walk);
    }
    report(state, ms);
    if (pauseMs == 0) {
        const double peer = timeFfmpeg({"-i", path, "-f", "null", "-"});
        state.counters["walk_s"] = walkSeconds;
        state.counters["ffmpeg_decode_s"] = peer;
        state.counters["walk_ratio_to_ffmpeg_decode"] = walkSeconds / peer;
    }
    state.SetLabel(std::string(kClips[state.range(0)].name) +
                   (backward ? " backward" : " forward"));
}

// Frames of the source held neither as they are nor as a compact copy.
int framesHeldNowhere(const FrameCache &cache, const FrameSource &source)
{
    int count = 0;
    for (int i = 0; i < source.frameCount(); ++i) {
        if (!cache.contains(source.cacheSourceId(), i) &&
            !cache.containsCompact(source.cacheSourceId(), i))
            ++count;
    }
    return count;
}

// Exact seeks to random times, each timed from the request until the frame
// is shown. settleMs: how long the viewer may work undisturbed after its first
// frame is shown before the seeks start (it stops waiting earlier once it is
// idle). Also reports when every frame was first held in some form (the
// cache polled every 50 ms; -1 when that did not happen before the seeks).
void randomSeeks(benchmark::State &state, int settleMs)
{
    const QString path = clipPath(static_cast<int>(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("clip generation failed");
        return;
    }
    std::vector<double> ms;
    double settledSeconds = 0;
    double wholeClipSeconds = -1;
    int heldNowhere = 0;
    size_t compactBytes = 0;
    for (auto _ : state) {
        FrameCache cache;
        MediaAssetPtr asset = MediaAsset::open(path);
        FrameSource source(asset, &cache);
        source.waitUntilShown(60000);
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < settleMs && !source.isIdle()) {
            if (wholeClipSeconds < 0 && framesHeldNowhere(cache, source) == 0)
                wholeClipSeconds = seconds(settle);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (wholeClipSeconds < 0 && framesHeldNowhere(cache, source) == 0)
            wholeClipSeconds = seconds(settle);
        settledSeconds = seconds(settle);
        heldNowhere = framesHeldNowhere(cache, source);
        QRandomGenerator rng(42);
        const double duration = asset->videoDuration().seconds();
        for (int k = 0; k < 40; ++k) {
            const MediaTime t = MediaTime::fromSeconds(rng.generateDouble() * duration, 1000000);
            ms.push_back(timed(source, [&] { source.seekToTime(t); }));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        compactBytes = cache.compactBytes();
    }
    report(state, ms);
    state.counters["settle_s"] = settledSeconds;
    state.counters["whole_clip_held_s"] = wholeClipSeconds;
    state.counters["held_nowhere_at_start"] = heldNowhere;
    state.counters["compact_MiB"] = static_cast<double>(compactBytes) / (1 << 20);
    state.SetLabel(kClips[state.range(0)].name);
}

// Seeks once the clip has been open for a few seconds (range(1), ms): the
// figure a user sees when seeking soon after opening.
void BM_RandomSeek(benchmark::State &state)
{
    randomSeeks(state, static_cast<int>(state.range(1)));
}

// The same seeks once the viewer has finished its work after opening (every
// frame decoded once and held in some form where the budget allows), up to a
// minute: the figure for a clip that has been open for a while.
void BM_RandomSeekSettled(benchmark::State &state)
{
    randomSeeks(state, 60000);
}

// Two 1080p viewers stepped backwards through their clips with the shared
// default budget: peak resident memory against the budget.
void BM_TwoViewersMemory(benchmark::State &state)
{
    const QString path = clipPath(0);
    if (path.isEmpty()) {
        state.SkipWithError("clip generation failed");
        return;
    }
    long baseline = 0;
    long peak = 0;
    size_t budget = 0;
    for (auto _ : state) {
        resetPeakRss();
        baseline = peakRssKb();
        FrameCache cache;
        budget = cache.budget();
        {
            MediaAssetPtr a = MediaAsset::open(path);
            MediaAssetPtr b = MediaAsset::open(path);
            FrameSource left(a, &cache);
            FrameSource right(b, &cache);
            left.seekToIndex(left.frameCount() - 1);
            right.seekToIndex(right.frameCount() - 1);
            left.waitUntilShown(60000);
            right.waitUntilShown(60000);
            while (left.canStepBackward() || right.canStepBackward()) {
                left.stepBackward();
                right.stepBackward();
                left.waitUntilShown(60000);
                right.waitUntilShown(60000);
            }
        }
        peak = peakRssKb();
    }
    state.counters["budget_MiB"] = static_cast<double>(budget) / (1 << 20);
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["baseline_rss_MiB"] = static_cast<double>(baseline) / 1024.0;
    state.counters["over_budget_MiB"] =
        static_cast<double>(peak - baseline) / 1024.0 - static_cast<double>(budget) / (1 << 20);
}

} // namespace

BENCHMARK(BM_OpenToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step)
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 0, 33})
    ->Args({0, 1, 33})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({2, 0, 0})
    ->Args({2, 1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomSeek)
    ->Args({0, 3000})
    ->Args({0, 5000})
    ->Args({1, 3000})
    ->Args({2, 3000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomSeekSettled)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoViewersMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
