#pragma once
// The files the engine reads and the files its writers replace.
//
// Inputs are regular files: a path is followed through symbolic links, and a
// directory, FIFO, device or socket is refused before anything opens it (a
// FIFO would block the reader forever).
//
// Writers put their result in a partial file, a hidden name beside the
// destination, so that the final rename stays on one file system and replaces
// the destination in one step: the destination never holds half a result, and
// a failed write leaves it as it was. Only a new name or an existing regular
// file is ever replaced. A directory, FIFO, device, socket or symbolic link at
// the destination is refused, because rename(2) would put a regular file in
// its place (as root, "--out /dev/null" would replace the null device). A link
// is never followed and never renamed over, even when it points to a regular
// file. The destination is checked before any work and again, without
// following links, right before the rename.
//
// Messages start with the path and say the same thing for the same problem,
// whichever writer or command meets it:
//   "PATH: no such file"                        nothing is there (inputs)
//   "PATH: not a regular file (a directory)"    also a FIFO, device, socket or link
//   "PATH: the file is empty"                   (inputs)
//   "PATH: cannot be read: Permission denied"   the system's own reason
//   "PATH: the folder FOLDER does not exist"    (destinations)
//
// Threads: any; no shared state.

#include <QCoreApplication>
#include <QString>

namespace movara {

class RegularFile
{
    Q_DECLARE_TR_FUNCTIONS(RegularFile)
public:
    // Why `path` cannot be read as a non-empty input file, or an empty string
    // when it can (the file is opened once to ask the system).
    static QString problemReading(const QString &path);

    // Why a writer's result cannot be put at `destination`, or an empty string
    // when it is a new name in an existing folder or an existing regular file.
    static QString problemReplacing(const QString &destination);

    // A fresh hidden name beside `destination` for the result being written.
    static QString partialPathFor(const QString &destination);

    // Moves the complete partial file onto `destination`. The destination is
    // checked again first (lstat, no link followed): a new name is taken only
    // if it is still free, a regular file is replaced, anything else is
    // refused. On failure the partial file is removed, the destination is left
    // as it was and *error (if given) says why.
    static bool moveIntoPlace(const QString &partial, const QString &destination,
                              QString *error = nullptr);

    // The system's text for an errno value ("Permission denied").
    static QString systemReason(int error);
};

} // namespace movara
