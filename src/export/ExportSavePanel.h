#pragma once
// The save dialog of the export commands: proposes a file name, allows one
// file type (by extension) and may create folders. Whatever name the user
// types, the answer carries the allowed extension.
//
// Threads: main thread.

#include <QString>

class QWidget;

namespace movara {

class ExportDialogs;

class ExportSavePanel
{
public:
    // The chosen absolute path (asked through `dialogs`) with the extension,
    // or an empty string when the user cancelled. `extension` is without the
    // dot; empty allows any name.
    static QString chooseSavePath(ExportDialogs &dialogs, QWidget *parent, const QString &title,
                                  const QString &proposedName, const QString &extension);

    // `path` with ".extension" appended unless it already ends with it
    // (case-insensitively). An empty path or extension changes nothing.
    static QString withExtension(const QString &path, const QString &extension);
};

} // namespace movara
