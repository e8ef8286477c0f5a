// movara-cli frames FILE [--reverse | --at T1,T2,...]: walks the engine's own
// stepping or exact seeks and prints "VALUE TIMESCALE MD5" per frame shown.

#include "CliCommand.h"

#include "media/FrameSource.h"
#include "media/MediaAsset.h"
#include "media/RegularFile.h"

#include <cmath>
#include <cstdio>

namespace movara::cli {

namespace {

// Waits up to 60 s for the source to show a frame, then prints its time as value and timescale
// followed by its MD5, e.g. "3003 30000 <md5>". Returns false when nothing is shown in time or
// there is no current frame.
bool printShown(const FrameSource &source)
{
    if (!source.waitUntilShown(60000))
        return false;
    const DecodedFramePtr frame = source.currentFrame();
    if (!frame)
        return false;
    const MediaTime t = frame->time();
    std::printf("%lld %d %s\n", static_cast<long long>(t.value), t.timescale,
                frame->md5Hex().constData());
    return true;
}

int runFrames(const QStringList &args)
{
    QString path;
    bool reverse = false;
    QList<double> times;
    bool haveTimes = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--reverse")) {
            reverse = true;
        } else if (a == QLatin1String("--at")) {
            if (i + 1 >= args.size())
                return fail(QStringLiteral("--at needs a list of times in seconds"));
            haveTimes = true;
            // Empty parts are skipped, so "1,,2" gives two times and "," gives none, which is
            // refused; a second --at appends to the same list.
            for (const QString &part : args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const double t = part.trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(t))
                    return fail(QStringLiteral("not a time in seconds: \"%1\"").arg(part));
                times << t;
            }
            if (times.isEmpty())
                return fail(QStringLiteral("--at needs a list of times in seconds"));
        } else if (a.startsWith(QLatin1String("--"))) {
            return fail(QStringLiteral("unknown option %1").arg(a));
        } else if (path.isEmpty()) {
            path = a;
        } else {
            return fail(
                QStringLiteral("usage: movara-cli frames FILE [--reverse | --at T1,T2,...]"));
        }
    }
    if (path.isEmpty())
        return fail(QStringLiteral("usage: movara-cli frames FILE [--reverse | --at T1,T2,...]"));
    // Checked after the loop, so the order of the two options does not matter.
    if (reverse && haveTimes)
        return fail(QStringLiteral("--reverse and --at cannot be combined"));
    if (const QString problem = RegularFile::problemReading(path); !problem.isEmpty())
        return fail(problem);

    const MediaAssetPtr asset = MediaAsset::open(path);
    if (!asset->isPlayable())
        return failUnplayable(path, asset->errorString());
    // A file with no video frames is refused before a FrameSource is built around it.
    if (asset->frameIndex().isEmpty())
        return fail(QStringLiteral("%1: no video frames").arg(path));
    FrameCache cache;
    FrameSource source(asset, &cache);
    // One message for any frame that fails to show, whichever walk was taken.
    auto failed = [&] {
        return fail(QStringLiteral("%1: a frame could not be decoded").arg(path));
    };

    if (haveTimes) {
        for (double t : times) {
            // Each time is converted to microseconds and shown in the order given, repeats
            // included.
            source.seekToTime(MediaTime::fromSeconds(t, 1000000));
            if (!printShown(source))
                return failed();
        }
        return 0;
    }
    if (reverse)
        source.seekToIndex(source.frameCount() - 1);
    if (!printShown(source))
        return failed();
    // Stepping stops when the step call returns false. Each frame reached is printed, and the
    // first frame that fails to show ends the run with status 1.
    while (reverse ? source.stepBackward() : source.stepForward()) {
        if (!printShown(source))
            return failed();
    }
    return 0;
}

CliCommandRegistration registration{{"frames", "frames FILE [--reverse | --at T1,T2,...]",
                                     "prints each frame shown: VALUE TIMESCALE MD5", runFrames}};

} // namespace

} // namespace movara::cli
