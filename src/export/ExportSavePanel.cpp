/*
 * Makes every path answered by the export dialogs carry the allowed extension.
 */
#include "ExportSavePanel.h"

#include "ExportDialogs.h"

namespace movara {

QString ExportSavePanel::withExtension(const QString &path, const QString &extension)
{
    // An empty path means the user cancelled and is passed through unchanged.
    if (path.isEmpty() || extension.isEmpty())
        return path;
    const QString suffix = QLatin1Char('.') + extension;
    // The match ignores case: "clip.MOV" with "mov" stays as it is, "clip" becomes "clip.mov", and
    // "clip.mp4" becomes "clip.mp4.mov".
    if (path.endsWith(suffix, Qt::CaseInsensitive))
        return path;
    return path + suffix;
}

QString ExportSavePanel::chooseSavePath(ExportDialogs &dialogs, QWidget *parent,
                                        const QString &title, const QString &proposedName,
                                        const QString &extension)
{
    return withExtension(dialogs.chooseSavePath(parent, title, proposedName, extension), extension);
}

} // namespace movara
