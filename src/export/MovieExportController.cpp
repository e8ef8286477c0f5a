#include "MovieExportController.h"

#include "ScreenshotExporter.h"

#include <QDialog>

namespace movara {

MovieExportController::MovieExportController(QObject *parent) : QObject(parent)
{
}

bool MovieExportController::validateExportToolbarItem(const MovieAreaViewController *area)
{
    return ScreenshotExporter::canExport(area);
}

void MovieExportController::exportMovie(const MovieAreaViewController *area, QWidget *window)
{
    if (!validateExportToolbarItem(area))
        return;
    if (m_sheet)
        m_sheet->deleteLater();
    auto *sheet = new ExportMovieWindowController(this);
    m_sheet = sheet;
    sheet->setBundlePathProvider(m_bundlePath);
    sheet->takeViewersFrom(*area);
    connect(sheet, &ExportMovieWindowController::sheetEnded, this, [this, sheet](int) {
        if (m_sheet == sheet)
            m_sheet = nullptr;
        sheet->deleteLater();
    });
    sheet->beginSheet(window);
    if (!m_lastSelectedExportedMovieURL.isEmpty())
        sheet->selectMovieAtURL(m_lastSelectedExportedMovieURL);
    m_lastSelectedExportedMovieURL.clear();
}

} // namespace movara
