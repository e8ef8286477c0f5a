/*
 * Desktop answers for the export dialogs: a window-modal QFileDialog for the save path and a
 * window-modal QPrintDialog.
 */
#include "ExportDialogs.h"

#include "ExportSavePanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace movara {

QString DesktopExportDialogs::chooseSavePath(QWidget *parent, const QString &title,
                                             const QString &proposedName, const QString &extension)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::WindowModal);
    // Every save dialog starts in the home folder rather than the last one used.
    dialog.setDirectory(QDir::homePath());
    // The proposed name already carries the extension, so the field shows the full name.
    // setDefaultSuffix adds the extension when the user types a name without one.
    dialog.selectFile(ExportSavePanel::withExtension(proposedName, extension));
    if (!extension.isEmpty()) {
        dialog.setDefaultSuffix(extension);
        dialog.setNameFilter(QCoreApplication::translate("ExportSavePanel", "%1 files (*.%2)")
                                 .arg(extension.toUpper(), extension));
    }
    // An accepted dialog with no selected file is treated like a cancel.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().constFirst();
    return {};
}

bool DesktopExportDialogs::runPrintDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    // The page-range fields accept only page 1.
    dialog.setMinMax(1, 1);
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace movara
