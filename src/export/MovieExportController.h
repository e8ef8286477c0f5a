#pragma once
// The movie export command of the movie area: opens the export sheet over
// the main window with the two viewers' movies, preselecting the pane of
// lastSelectedExportedMovieURL once (it is cleared on every opening).
//
// Threads: main thread.

#include "ExportMovieWindowController.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QWidget;

namespace movara {

class AlertPresenter;
class ExportDialogs;
class ViewerCapture;

class MovieExportController : public QObject
{
    Q_OBJECT
public:
    // The sheets ask through `dialogs` and alert through `alerts`; both
    // outlive this controller.
    MovieExportController(ExportDialogs &dialogs, AlertPresenter &alerts,
                          QObject *parent = nullptr);

    // Either viewer has content: the export toolbar item and the export,
    // screenshot and print menu items are enabled exactly then.
    static bool validateExportToolbarItem(const ViewerCapture &viewers);

    // Builds and shows the sheet. With both viewers empty nothing happens.
    void exportMovie(const ViewerCapture &viewers, QWidget *window);

    QUrl lastSelectedExportedMovieURL() const { return m_lastSelectedExportedMovieURL; }
    void setLastSelectedExportedMovieURL(const QUrl &url) { m_lastSelectedExportedMovieURL = url; }

    // Passed to every sheet (see ExportMovieWindowController).
    void setBundlePathProvider(std::function<QString()> provider)
    {
        m_bundlePath = std::move(provider);
    }

    // The open sheet's controller, or null.
    ExportMovieWindowController *sheetController() const { return m_sheet; }

private:
    ExportDialogs &m_dialogs;
    AlertPresenter &m_alerts;
    QPointer<ExportMovieWindowController> m_sheet;
    QUrl m_lastSelectedExportedMovieURL;
    std::function<QString()> m_bundlePath;
};

} // namespace movara
