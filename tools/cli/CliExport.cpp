// movara-cli poster / still-to-movie / trim: poster frames, still images as
// one-frame movies and stream-copied time ranges, written where the user says.
// Each is written by the engine beside its destination under a temporary name
// and moved there only when complete; a destination that is not a new name or
// a regular file is refused before any work (see media/RegularFile.h).

#include "CliCommand.h"

#include "media/ImageAsset.h"
#include "media/MediaFileTypes.h"
#include "media/PassthroughExportSession.h"
#include "media/PosterFrame.h"
#include "media/RegularFile.h"
#include "media/StillImageMovieWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <cmath>
#include <optional>

#include <sys/stat.h>

namespace movara::cli {

namespace {

// Options of the form "--name VALUE"; positional arguments in order.
struct Arguments
{
    // Non-option arguments in the order given.
    QStringList positional;
    // Option name without its leading dashes, mapped to its value.
    QHash<QString, QString> options;
    // Set at the first problem; parsing stops there.
    QString error;
};

// The argument after an option name is always taken as its value, even if it begins with --.
// {"a.mov", "--out", "b.png"} gives positional ["a.mov"] and out → "b.png", while "--out --at"
// sets out to "--at".
Arguments parse(const QStringList &args, const QStringList &known)
{
    Arguments parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg.startsWith(QLatin1String("--"))) {
            const QString name = arg.mid(2);
            if (!known.contains(name)) {
                parsed.error = QStringLiteral("unknown option %1").arg(arg);
                return parsed;
            }
            if (i + 1 >= args.size()) {
                parsed.error = QStringLiteral("%1 needs a value").arg(arg);
                return parsed;
            }
            // A repeated option is refused instead of letting the later value win.
            if (parsed.options.contains(name)) {
                parsed.error = QStringLiteral("%1 given twice").arg(arg);
                return parsed;
            }
            parsed.options.insert(name, args[++i]);
        } else {
            parsed.positional << arg;
        }
    }
    return parsed;
}

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Non-finite results are refused along with text that does not parse.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The output must be a new name or a regular file, and not the input itself
// (the input is read while the output is written).
QString checkOutput(const QString &path, const QString &input)
{
    if (QString problem = RegularFile::problemReplacing(path); !problem.isEmpty())
        return problem;
    struct stat in = {};
    struct stat out = {};
    // Files are compared by device and inode rather than by name, so another spelling of the
    // input's path or a hard link to it is caught. When either stat fails, e.g. because the output
    // does not exist yet, there is no clash.
    if (::stat(QFile::encodeName(input).constData(), &in) == 0 &&
        ::lstat(QFile::encodeName(path).constData(), &out) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino)
        return QStringLiteral("%1: the output would replace the input").arg(path);
    return {};
}

// Checks run in a fixed order (usage, input readable, output replaceable, then playability), so
// the first problem found is the one reported.
int runPoster(const QStringList &args)
{
    static const char usage[] =
        "usage: movara-cli poster FILE --at SECONDS|--normalized X --out FILE.png";
    const Arguments a =
        parse(args, {QStringLiteral("at"), QStringLiteral("normalized"), QStringLiteral("out")});
    if (!a.error.isEmpty())
        return fail(a.error + QLatin1Char('\n') + QLatin1String(usage));
    // Comparing the two contains() results demands exactly one of --at and --normalized; both or
    // neither is a usage error.
    if (a.positional.size() != 1 || !a.options.contains(QStringLiteral("out")) ||
        a.options.contains(QStringLiteral("at")) ==
            a.options.contains(QStringLiteral("normalized")))
        return fail(QString::fromLatin1(usage));
    const QString input = a.positional.first();
    const QString out = a.options.value(QStringLiteral("out"));
    if (QString problem = RegularFile::problemReading(input); !problem.isEmpty())
        return fail(problem);
    if (QString problem = checkOutput(out, input); !problem.isEmpty())
        return fail(problem);

    const MediaAssetPtr asset = ImageAsset::assetConvertingImagesAtURL(
        QUrl::fromLocalFile(QFileInfo(input).absoluteFilePath()));
    // A null asset gives an empty reason.
    if (!asset || !asset->isPlayable())
        return failUnplayable(input, asset ? asset->errorString() : QString());

    QString error;
    QImage picture;
    if (a.options.contains(QStringLiteral("at"))) {
        const std::optional<double> seconds = number(a.options.value(QStringLiteral("at")));
        if (!seconds)
            return fail(QStringLiteral("--at needs a number of seconds"));
        // Seconds are converted at the frame index's own timescale, or at 1000 when it has none;
        // e.g. --at 1.5 with timescale 600 becomes 900/600.
        const int32_t timescale =
            asset->frameIndex().timescale() > 0 ? asset->frameIndex().timescale() : 1000;
        const MediaTime time = MediaTime::fromSeconds(*seconds, timescale);
        // Invalid when the seconds cannot be represented at that timescale.
        if (!time.isValid())
            return fail(QStringLiteral("--at %1 is out of range").arg(*seconds));
        picture = PosterFrame::posterFrameAtTime(asset, time, &error);
    } else {
        const std::optional<double> p = number(a.options.value(QStringLiteral("normalized")));
        if (!p)
            return fail(QStringLiteral("--normalized needs a number from 0 to 1"));
        picture = PosterFrame::posterFrameAtNormalizedTime(asset, *p, &error);
    }
    if (picture.isNull())
        return fail(QStringLiteral("no poster frame: %1").arg(error));

    if (!PosterFrame::writePng(picture, out, &error))
        return fail(error);
    return 0;
}

int runStillToMovie(const QStringList &args)
{
    static const char usage[] = "usage: movara-cli still-to-movie IMAGE --out FILE.mov";
    const Arguments a = parse(args, {QStringLiteral("out")});
    if (!a.error.isEmpty())
        return fail(a.error + QLatin1Char('\n') + QLatin1String(usage));
    if (a.positional.size() != 1 || !a.options.contains(QStringLiteral("out")))
        return fail(QString::fromLatin1(usage));
    const QString input = a.positional.first();
    const QString out = a.options.value(QStringLiteral("out"));
    if (QString problem = RegularFile::problemReading(input); !problem.isEmpty())
        return fail(problem);
    if (QString problem = checkOutput(out, input); !problem.isEmpty())
        return fail(problem);
    if (!MediaFileTypes::isImageFile(QUrl::fromLocalFile(QFileInfo(input).absoluteFilePath())))
        return fail(QStringLiteral("%1: not an image").arg(input));

    QString error;
    const QImage image = StillImageMovieWriter::loadImage(input, &error);
    if (image.isNull())
        return fail(QStringLiteral("%1: cannot be read: %2").arg(input, error));
    if (!StillImageMovieWriter::write(image, out, &error))
        return fail(error.startsWith(out + QLatin1Char(':'))
                        ? error
                        : QStringLiteral("%1: cannot be written: %2").arg(out, error));
    return 0;
}

int runTrim(const QStringList &args)
{
    static const char usage[] =
        "usage: movara-cli trim FILE --from SECONDS --to SECONDS --out FILE.mov";
    const Arguments a =
        parse(args, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("out")});
    if (!a.error.isEmpty())
        return fail(a.error + QLatin1Char('\n') + QLatin1String(usage));
    if (a.positional.size() != 1 || !a.options.contains(QStringLiteral("from")) ||
        !a.options.contains(QStringLiteral("to")) || !a.options.contains(QStringLiteral("out")))
        return fail(QString::fromLatin1(usage));
    const QString input = a.positional.first();
    const QString out = a.options.value(QStringLiteral("out"));
    // The numbers and the range are checked before the input and output, so a bad range is
    // reported first.
    const std::optional<double> from = number(a.options.value(QStringLiteral("from")));
    const std::optional<double> to = number(a.options.value(QStringLiteral("to")));
    if (!from || !to)
        return fail(QStringLiteral("--from and --to need numbers of seconds"));
    // --from 2 --to 2 is refused, and so is any negative start.
    if (*from < 0 || *to <= *from)
        return fail(QStringLiteral("the range must start at 0 or later and end after it starts"));
    if (QString problem = RegularFile::problemReading(input); !problem.isEmpty())
        return fail(problem);
    if (QString problem = checkOutput(out, input); !problem.isEmpty())
        return fail(problem);

    // A microsecond timescale keeps times such as 1.25 s exact as 1250000/1000000.
    constexpr int32_t kMicroseconds = 1000000;
    const MediaTime start = MediaTime::fromSeconds(*from, kMicroseconds);
    const MediaTime end = MediaTime::fromSeconds(*to, kMicroseconds);
    if (!start.isValid() || !end.isValid())
        return fail(QStringLiteral("the range is out of bounds"));
    PassthroughExportSession session(input, out);
    session.setTimeRange(start, end);
    // Blocks until the export ends; any status other than Completed is a failure carrying the
    // session's own message.
    if (session.exportSynchronously() != PassthroughExportSession::Status::Completed)
        return fail(QStringLiteral("trim failed: %1").arg(session.errorString()));
    return 0;
}

// Each registration adds its command to the table through CliCommandRegistration's constructor
// during static initialisation, before main runs.
CliCommandRegistration posterRegistration{
    {"poster", "poster FILE --at SECONDS|--normalized X --out FILE.png",
     "writes the exact frame at a time as a PNG image", runPoster}};
CliCommandRegistration stillRegistration{{"still-to-movie", "still-to-movie IMAGE --out FILE.mov",
                                          "writes an image as a one-frame movie", runStillToMovie}};
CliCommandRegistration trimRegistration{
    {"trim", "trim FILE --from S --to S --out FILE.mov",
     "copies a time range into a QuickTime movie without re-encoding", runTrim}};

} // namespace

} // namespace movara::cli
