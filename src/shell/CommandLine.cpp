/*
 * Turns the process arguments into the list of files for the two viewers, and gives a translated
 * reason why a path cannot be read; neither function keeps any state.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace movara {

QStringList CommandLine::viewerFiles(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Video analysis for golf instruction."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QCoreApplication::translate(
            "CommandLine", "Up to two videos or pictures: the first for the left viewer (B), the "
                           "second for the right one (A)."),
        QStringLiteral("[FILE [FILE]]"));
    // process() ends the program itself on --help, --version or an unknown option, so only a
    // normal run reaches the filtering below.
    parser.process(app);
    QStringList files;
    // Arguments ending in .movaradata are dropped, e.g. `a.mp4 lib.movaradata b.jpg` yields
    // [a.mp4, b.jpg]; no limit of two is applied here.
    for (const QString &argument : parser.positionalArguments())
        if (!argument.endsWith(QLatin1String(".movaradata")))
            files << argument;
    return files;
}

QString CommandLine::unreadableReason(const QString &path)
{
    const QFileInfo info(path);
    // The checks go from the most basic to the least, so a missing path is never reported as a
    // folder or as unreadable; an empty result means all three passed.
    if (!info.exists())
        return QCoreApplication::translate("CommandLine", "There is no such file.");
    if (info.isDir())
        return QCoreApplication::translate("CommandLine", "It is a folder, not a file.");
    if (!info.isReadable())
        return QCoreApplication::translate("CommandLine", "You do not have permission to read it.");
    return {};
}

} // namespace movara
