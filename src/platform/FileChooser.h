#pragma once
// How the program asks the user for a file to open. The window passes the
// desktop's file dialog; tests pass answers of their own.
//
// Threads: main thread.

#include <QString>
#include <QStringList>

class QWidget;

namespace movara {

class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // The chosen file's absolute path, or an empty string when the user
    // cancelled. `mimeTypes` are the kinds offered first; every file can
    // still be chosen.
    virtual QString chooseFileToOpen(QWidget *parent, const QString &title,
                                     const QStringList &mimeTypes) = 0;
};

} // namespace movara
