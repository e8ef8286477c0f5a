#pragma once
// The save dialog of the export commands: proposes a file name, allows one
// file type (by extension) and may create folders. Whatever name the user
// types, the answer carries the allowed extension.
//
// Threads: main thread.

#include <QString>
#include <functional>

class QWidget;

namespace movara {

class ExportSavePanel
{
public:
    // The chosen absolute path, or an empty string when the user cancelled.
    // `extension` is without the dot; empty allows any name.
    static QString chooseSavePath(QWidget *parent, const QString &title,
                                  const QString &proposedName, const QString &extension);

    // `path` with ".extension" appended unless it already ends with it
    // (case-insensitively). An empty path or extension changes nothing.
    static QString withExtension(const QString &path, const QString &extension);

    // Replaces the dialog (tests). Arguments: parent, proposed name,
    // extension; answers the path or an empty string for Cancel. An empty
    // hook restores the dialog.
    using Hook = std::function<QString(QWidget *, const QString &, const QString &)>;
    static void setHook(Hook hook);
};

} // namespace movara
