#pragma once
// Scratch copies made on the import path. A scratch copy lives in
// IMPORT/<uuid>/<name>; a path counts as scratch exactly when the parent of
// its parent folder is the IMPORT folder. The IMPORT folder is passed in by the
// caller (the data bundle workspace knows where it is).
//
// Failures are logged, with the path and the system's reason, and answered
// with an empty string or ignored. Removal never follows a symbolic link: a
// link inside (or in place of) a scratch folder is removed itself, and what
// it points to is left alone.
// Threads: any; no shared state.

#include <QString>

namespace movara {

class VQMovieFileHelper
{
public:
    // Every file is imported from where it lies.
    static bool fileRequiresDifferentExtensionForPlayback(const QString &path);
    // Copies the file to IMPORT/<uuid>/<base name>.m4v; the copy's path, or
    // empty on failure.
    static QString renameFileInTemporaryFolderToFixPlaybackWithPath(const QString &path,
                                                                    const QString &importFolder);
    static bool fileIsInTemporaryFolderWithPath(const QString &path, const QString &importFolder);
    // Removes the scratch file's uuid folder; paths outside IMPORT are left alone.
    static void removeTemporaryFileAtPath(const QString &path, const QString &importFolder);
    // True when anything is at the IMPORT path (a link is not followed):
    // when false, a quit has nothing to remove and nothing to report.
    static bool temporaryFolderExists(const QString &importFolder);
    // Removes the whole IMPORT folder; a missing one is logged as a failure.
    static void removeAllTemporaryVideoFiles(const QString &importFolder);
};

} // namespace movara
