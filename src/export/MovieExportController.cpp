/*
 * Creates a new export sheet controller for each export command, replacing any earlier one, and
 * schedules it for deletion when its sheet ends.
 */
#include "MovieExportController.h"

#include "ScreenshotExporter.h"

#include <QDialog>

namespace movara {

MovieExportController::MovieExportController(ExportDialogs &dialogs, AlertPresenter &alerts,
                                             QObject *parent)
    : QObject(parent), m_dialogs(dialogs), m_alerts(alerts)
{
}

bool MovieExportController::validateExportToolbarItem(const ViewerCapture &viewers)
{
    return ScreenshotExporter::canExport(viewers);
}

void MovieExportController::exportMovie(const ViewerCapture &viewers, QWidget *window)
{
    if (!validateExportToolbarItem(viewers))
        return;
    // An earlier sheet is scheduled for deletion; its destructor also deletes its dialog.
    if (m_sheet)
        m_sheet->deleteLater();
    auto *sheet = new ExportMovieWindowController(m_dialogs, m_alerts, this);
    m_sheet = sheet;
    sheet->setBundlePathProvider(m_bundlePath);
    sheet->takeViewersFrom(viewers);
    // The slot checks m_sheet against the sheet it was made for, so an old sheet that ends late
    // does not clear a newer one.
    connect(sheet, &ExportMovieWindowController::sheetEnded, this, [this, sheet](int) {
        if (m_sheet == sheet)
            m_sheet = nullptr;
        sheet->deleteLater();
    });
    sheet->beginSheet(window);
    // The selection is applied after beginSheet, so the new radio buttons show it. The URL is
    // cleared even when it matched no pane.
    if (!m_lastSelectedExportedMovieURL.isEmpty())
        sheet->selectMovieAtURL(m_lastSelectedExportedMovieURL);
    m_lastSelectedExportedMovieURL.clear();
}

} // namespace movara
