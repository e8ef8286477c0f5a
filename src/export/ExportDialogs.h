#pragma once
// The dialogs the export commands ask the user through: where to save a
// file, and how to print. The window passes the desktop's dialogs; tests and
// scripted runs pass answers of their own.
//
// Threads: main thread.

class QPrinter;
class QString;
class QWidget;

namespace movara {

class ExportDialogs
{
public:
    virtual ~ExportDialogs() = default;
    // The chosen absolute path, or an empty string when the user cancelled.
    // `extension` is without the dot; empty allows any name. The answer is
    // given the extension by the caller (ExportSavePanel::withExtension).
    virtual QString chooseSavePath(QWidget *parent, const QString &title,
                                   const QString &proposedName, const QString &extension) = 0;
    // Runs the print dialog over `parent` for `printer` (already set up);
    // answers whether to print.
    virtual bool runPrintDialog(QPrinter &printer, QWidget *parent) = 0;
};

// QFileDialog and QPrintDialog, window-modal.
class DesktopExportDialogs final : public ExportDialogs
{
public:
    QString chooseSavePath(QWidget *parent, const QString &title, const QString &proposedName,
                           const QString &extension) override;
    bool runPrintDialog(QPrinter &printer, QWidget *parent) override;
};

} // namespace movara
