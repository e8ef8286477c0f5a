/*
 * Builds the name filters for the desktop's open dialog from MIME type names, and runs that dialog
 * modally to pick one existing file, answering its path or an empty string.
 */
#include "DesktopFileChooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace movara {

QStringList DesktopFileChooser::nameFilters(const QString &label, const QStringList &mimeTypes)
{
    const QMimeDatabase db;
    QStringList patterns;
    // Globs are gathered in the order the types are given and repeats are skipped, so two types
    // that share *.jpg give one pattern; an unknown type name adds no globs.
    for (const QString &name : mimeTypes)
        for (const QString &glob : db.mimeTypeForName(name).globPatterns())
            if (!patterns.contains(glob))
                patterns << glob;
    QStringList filters;
    // With no patterns at all only the catch-all filter is offered, so the dialog never shows a
    // label with empty brackets.
    if (!patterns.isEmpty())
        filters << QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
    filters << QCoreApplication::translate("DesktopFileChooser", "All files (*)");
    return filters;
}

QString DesktopFileChooser::chooseFileToOpen(QWidget *parent, const QString &title,
                                             const QStringList &mimeTypes)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
    dialog.setNameFilters(nameFilters(
        QCoreApplication::translate("DesktopFileChooser", "Videos and pictures"), mimeTypes));
    // Cancelling, or accepting with nothing selected, both answer an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace movara
