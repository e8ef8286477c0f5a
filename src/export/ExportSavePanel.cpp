#include "ExportSavePanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace movara {

namespace {

ExportSavePanel::Hook &hook()
{
    static ExportSavePanel::Hook h;
    return h;
}

} // namespace

void ExportSavePanel::setHook(Hook h)
{
    hook() = std::move(h);
}

QString ExportSavePanel::withExtension(const QString &path, const QString &extension)
{
    if (path.isEmpty() || extension.isEmpty())
        return path;
    const QString suffix = QLatin1Char('.') + extension;
    if (path.endsWith(suffix, Qt::CaseInsensitive))
        return path;
    return path + suffix;
}

QString ExportSavePanel::chooseSavePath(QWidget *parent, const QString &title,
                                        const QString &proposedName, const QString &extension)
{
    QString path;
    if (hook()) {
        path = hook()(parent, proposedName, extension);
    } else {
        QFileDialog dialog(parent, title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setDirectory(QDir::homePath());
        dialog.selectFile(withExtension(proposedName, extension));
        if (!extension.isEmpty()) {
            dialog.setDefaultSuffix(extension);
            dialog.setNameFilter(QCoreApplication::translate("ExportSavePanel", "%1 files (*.%2)")
                                     .arg(extension.toUpper(), extension));
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    return withExtension(path, extension);
}

} // namespace movara
