// The viewers measured in the real widgets on the offscreen platform:
//  - step to paint: from a step command to the stepped frame being painted,
//    forwards and backwards, median and 99th percentile (1080p60 H.264 and
//    720p240 H.264);
//  - two 1080p60 clips playing side by side at 1x for 10 s: frames painted
//    against frames due, frames the player skipped, and the process's CPU time;
//  - the 240 fps clip at its suggested rate (0.125) for 8 s.
// The clips are generated once with ffmpeg into $MOVARA_BENCH_MEDIA (default:
// a folder in the system's temporary directory).
// Built only when the program links the viewers (movara::playback and Qt
// Widgets); otherwise it says so and exits.
#if __has_include(<QWidget>)
#include "media/FrameCache.h"
#include "platform/AlertPresenter.h"
#include "platform/CommandDispatcher.h"
#include "platform/FileChooser.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "playback/KLVMovieView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

using namespace movara;

namespace {

// Takes $MOVARA_BENCH_MEDIA when it is set and not empty, otherwise a fixed folder under the
// system's temporary directory; mkpath creates it and any missing parents on every call, so clip()
// can always write into it.
QString mediaFolder()
{
    QString dir = qEnvironmentVariable("MOVARA_BENCH_MEDIA");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("movara-bench-media"));
    QDir().mkpath(dir);
    return dir;
}

// size "1920x1080", rate frames per second, seconds.
QString clip(const QString &name, const QString &size, int rate, int seconds)
{
    // Any file already at the final path counts as made, whatever its size; ffmpeg runs only when
    // none is there.
    const QString path = QDir(mediaFolder()).filePath(name);
    if (QFile::exists(path))
        return path;
    QProcess p;
    // The encode goes to path + ".part.mp4" and is renamed only after ffmpeg exits with code 0, so
    // a failed run leaves nothing at the name that the exists check accepts. The keyframe interval
    // -g equals the frame rate: one keyframe per second of clip.
    p.start(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(rate).arg(seconds),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-g"), QString::number(rate), QStringLiteral("-bf"), QStringLiteral("2"),
         path + QStringLiteral(".part.mp4")});
    p.waitForFinished(600000);
    // An empty result makes openView return nullptr, and the benchmark is then marked as skipped.
    if (p.exitCode() != 0)
        return {};
    QFile::rename(path + QStringLiteral(".part.mp4"), path);
    return path;
}

QString clip1080p60()
{
    // 60 fps for 12 s: 720 frames, a keyframe every 60.
    return clip(QStringLiteral("h264-1080p60.mp4"), QStringLiteral("1920x1080"), 60, 12);
}
QString clip720p240()
{
    // 240 fps for 4 s: 960 frames, a keyframe every 240.
    return clip(QStringLiteral("h264-720p240.mp4"), QStringLiteral("1280x720"), 240, 4);
}

// Runs the event loop in slices of up to 5 ms between checks, so queued signals such as paints are
// delivered while waiting. Gives false once timeoutMs has passed without done. With a predicate
// that is always false it becomes an event-pumping pause of about timeoutMs, as stepToPaint uses
// it.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// What the window hands its viewers: one centre, the user's settings, one
// frame cache shared by every view of this program.
struct SilentAlerts : AlertPresenter
{
    // Every modal alert is answered with 0 at once and beeps do nothing, so no alert waits for
    // input during a run.
    int runModal(const Alert &) override { return 0; }
    void beep() override {}
};

// Function-local statics are built on the first call and kept until exit, so every view opened by
// any benchmark in this process gets the same services and the same FrameCache.
AppServices &viewerServices()
{
    static NotificationCenter center;
    static CommandDispatcher commands;
    static SilentAlerts alerts;
    static FrameCache frameCache;
    static struct : FileChooser
    {
        // Answers every request with an empty string.
        QString chooseFileToOpen(QWidget *, const QString &, const QStringList &) override
        {
            return {};
        }
    } files;
    static AppServices services{center, UserDefaults::standard(), commands, alerts, frameCache,
                                files};
    return services;
}

std::unique_ptr<KLVMovieView> openView(const QString &path, QSize size)
{
    auto view = std::make_unique<KLVMovieView>(viewerServices());
    // WA_DontShowOnScreen lets the view go through show and paint handling without appearing on a
    // screen.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(size);
    view->show();
    // nullptr when the path is empty, when loadMovieAtURL returns anything but 0, or when within
    // 30 s the view has no video or no painted frame (lastPaintedIndex still below 0).
    if (path.isEmpty() || view->loadMovieAtURL(QUrl::fromLocalFile(path), true) != 0)
        return nullptr;
    if (!waitFor([&] { return view->viewHasVideo() && view->lastPaintedIndex() >= 0; }, 30000))
        return nullptr;
    return view;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank on a sorted copy, at index p × (n − 1) rounded. For 240 samples, p = 0.99 gives
    // 237.11, so index 237, and p = 0.5 gives 120. An empty vector gives 0.
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void stepToPaint(benchmark::State &state, const QString &path, bool forwards)
{
    auto view = openView(path, QSize(960, 540));
    if (!view) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    FrameSource *source = view->player()->frameSource();
    // At most 240 steps: a 720-frame clip gives 240, a 100-frame clip gives 99.
    const int steps = std::min(240, source->frameCount() - 1);
    if (!forwards) {
        // Backward walks start at frame `steps` and wait until it is painted, so each of the
        // `steps` backward steps has a frame below it, down to frame 0.
        view->player()->seekToTime(view->player()->asset().frameIndex().timeOfFrame(steps));
        waitFor([&] { return view->lastPaintedIndex() == steps; }, 30000);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        // Each iteration replaces the samples, so the counters describe the last pass only.
        ms.clear();
        for (int i = 0; i < steps; ++i) {
            // The target comes from the requested index rather than the painted one, so every step
            // is timed until exactly the frame it asked for is painted.
            const int target = source->requestedIndex() + (forwards ? 1 : -1);
            QElapsedTimer t;
            t.start();
            forwards ? view->stepMovieForwards() : view->stepMovieBackwards();
            if (!waitFor([&] { return view->lastPaintedIndex() == target; }, 5000)) {
                state.SkipWithError("a step was never painted");
                return;
            }
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            // Let decode-ahead run as it would between two key presses.
            waitFor([&] { return false; }, 20);
        }
        // Back to where the walk started, for the next repetition.
        view->player()->seekToTime(
            forwards ? MediaTime::zero() : view->player()->asset().frameIndex().timeOfFrame(steps));
        // The next pass starts only once the source is idle (up to 30 s), so work left from this
        // seek does not overlap the next timed steps.
        waitFor([&] { return source->isIdle(); }, 30000);
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["steps"] = double(ms.size());
}

void BM_StepToPaint_1080p60_Forward(benchmark::State &s)
{
    stepToPaint(s, clip1080p60(), true);
}
void BM_StepToPaint_1080p60_Backward(benchmark::State &s)
{
    stepToPaint(s, clip1080p60(), false);
}
void BM_StepToPaint_720p240_Forward(benchmark::State &s)
{
    stepToPaint(s, clip720p240(), true);
}
void BM_StepToPaint_720p240_Backward(benchmark::State &s)
{
    stepToPaint(s, clip720p240(), false);
}

// Plays the views for `seconds` of wall time and reports what was painted.
void playAndCount(benchmark::State &state, std::vector<std::unique_ptr<KLVMovieView>> &views,
                  double seconds)
{
    std::vector<int> painted(views.size(), 0);
    std::vector<QMetaObject::Connection> connections;
    // The lambdas hold `painted` by reference; the connections are cut before this function
    // returns, so no later signal touches the vector.
    for (size_t i = 0; i < views.size(); ++i)
        connections.push_back(QObject::connect(views[i].get(), &KLVMovieView::framePainted,
                                               [&painted, i](int) { ++painted[i]; }));
    // Counts are reset so that dropped and presented cover this run only. A view without an engine
    // player adds nothing to those two counters.
    for (auto &v : views)
        if (Player *p = v->player()->enginePlayer())
            p->resetFrameCounts();
    // std::clock gives the processor time of the whole process, so decoding threads are included.
    const std::clock_t cpu0 = std::clock();
    QElapsedTimer wall;
    wall.start();
    for (auto &v : views)
        v->playPauseMovie();
    // The timeout is 1 s past the play time, so the predicate ends the wait, not the timeout.
    waitFor([&] { return wall.elapsed() >= qint64(seconds * 1000); }, int(seconds * 1000) + 1000);
    // Read before pausing. Frames due are elapsed × frame rate × suggested rate per view: at a
    // suggested rate of 1, 10 s with two 60 fps views gives 1200; 8 s of 240 fps at 0.125 gives
    // 240.
    double elapsed = double(wall.nsecsElapsed()) / 1e9;
    for (auto &v : views)
        if (v->movieIsPlaying())
            v->playPauseMovie();
    const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    for (auto &c : connections)
        QObject::disconnect(c);

    double due = 0, shown = 0, dropped = 0, presented = 0;
    for (size_t i = 0; i < views.size(); ++i) {
        const MediaAsset &a = views[i]->player()->asset();
        due += elapsed * a.frameRateOfFirstVisualTrack() * a.suggestedPlaybackRate();
        shown += painted[i];
        if (Player *p = views[i]->player()->enginePlayer()) {
            dropped += p->droppedFrameCount();
            presented += p->presentedFrameCount();
        }
    }
    state.counters["frames_due"] = due;
    state.counters["frames_painted"] = shown;
    // More frames can be painted than are due, so the share is clamped at 0.
    state.counters["missed_percent"] = due > 0 ? std::max(0.0, (due - shown) / due * 100.0) : 0;
    state.counters["player_skipped"] = dropped;
    state.counters["player_presented"] = presented;
    state.counters["cpu_seconds"] = cpu;
    // Above 100 when several threads are busy at once.
    state.counters["cpu_percent_of_wall"] = cpu / elapsed * 100.0;
}

// Opens `count` viewers on one clip; empty (and the benchmark marked as
// skipped) when the clip cannot be opened.
std::vector<std::unique_ptr<KLVMovieView>> openViews(benchmark::State &state, const QString &clip,
                                                     int count)
{
    std::vector<std::unique_ptr<KLVMovieView>> views;
    for (int i = 0; i < count; ++i) {
        auto v = openView(clip, QSize(800, 450));
        if (!v) {
            state.SkipWithError("cannot open the clip");
            // Returning early destroys any views already opened.
            return {};
        }
        views.push_back(std::move(v));
    }
    return views;
}

void BM_DualPlayback_1080p60(benchmark::State &state)
{
    auto views = openViews(state, clip1080p60(), 2);
    if (views.empty())
        return;
    // The views are opened once, before the timed loop, so opening is not timed.
    for (auto _ : state)
        playAndCount(state, views, 10.0);
}

void BM_SinglePlayback_1080p60(benchmark::State &state)
{
    auto views = openViews(state, clip1080p60(), 1);
    if (views.empty())
        return;
    for (auto _ : state)
        playAndCount(state, views, 5.0);
}

void BM_SlowPlayback_720p240(benchmark::State &state)
{
    auto views = openViews(state, clip720p240(), 1);
    if (views.empty())
        return;
    for (auto _ : state)
        playAndCount(state, views, 8.0);
    // The rate that frames_due was computed with.
    state.counters["rate"] = views.front()->player()->asset().suggestedPlaybackRate();
}

} // namespace

BENCHMARK(BM_StepToPaint_1080p60_Forward)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepToPaint_1080p60_Backward)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepToPaint_720p240_Forward)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepToPaint_720p240_Backward)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DualPlayback_1080p60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SinglePlayback_1080p60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlowPlayback_720p240)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // A QT_QPA_PLATFORM the user set is kept; otherwise the offscreen platform lets the widgets
    // run without a display. QApplication rather than QGuiApplication because KLVMovieView is a
    // widget.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#else
#include <cstdio>

int main()
{
    // Returns 0, so a build without the viewers still ends as a successful run.
    std::puts("bench_viewers: not linked with movara::playback and Qt6::Widgets");
    return 0;
}
#endif
