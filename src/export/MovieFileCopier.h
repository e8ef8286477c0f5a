#pragma once
// Copies an exported movie file to a place the user chose, byte for byte.
//
// The copy is written to a temporary file in the destination folder and
// renamed over the destination only when every byte arrived, so a full or
// read-only destination leaves neither a partial file nor a damaged earlier
// file behind. A destination that is the source itself (the same file under
// any name or link) is refused: the copy would truncate the stored movie.
//
// Threads: any; blocking file I/O (movie files are copied on the main thread
// as the export sheet expects; they are seconds of video, not hours).

#include <QString>

namespace movara {

class MovieFileCopier
{
public:
    struct Result
    {
        bool ok = false;
        QString errorDescription; // localised, for the log; empty when ok
    };

    static Result copyFile(const QString &sourcePath, const QString &destinationPath);

    // Whether two paths name the same existing file (links and hard links included).
    static bool isSameFile(const QString &a, const QString &b);
};

} // namespace movara
