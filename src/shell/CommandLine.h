#pragma once
// What the command line asks of the program: `movara [FILE [FILE]]`, the
// first file for the left viewer and the second for the right one, plus
// --help and --version.
//
// Threads: main thread.

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace movara {

class CommandLine
{
public:
    // Parses `app`'s arguments (after Qt has taken its own). --help and
    // --version print and end the process, as do unknown options (with a
    // message on standard error). Answers the files for the viewers, in
    // order; data bundles handed over by the desktop are left out.
    static QStringList viewerFiles(const QCoreApplication &app);

    // Why `path` cannot be opened ("no such file", a folder, not readable),
    // or an empty string when it can be read.
    static QString unreadableReason(const QString &path);
};

} // namespace movara
