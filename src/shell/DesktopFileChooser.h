#pragma once
// The desktop's file dialog for opening one file: window-modal, starting in
// the Videos folder, offering the given kinds of file first and every file
// second.
//
// Threads: main thread.

#include "platform/FileChooser.h"

namespace movara {

class DesktopFileChooser final : public FileChooser
{
public:
    QString chooseFileToOpen(QWidget *parent, const QString &title,
                             const QStringList &mimeTypes) override;

    // One name filter holding every pattern of the given kinds, then "All
    // files (*)".
    static QStringList nameFilters(const QString &label, const QStringList &mimeTypes);
};

} // namespace movara
