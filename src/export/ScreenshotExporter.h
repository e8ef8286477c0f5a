#pragma once
// Screenshots of the two-viewer area: saved as a JPEG file or printed on one
// landscape page (the print dialog also prints to a PDF file).
//
// The picture is rendered from the widgets themselves (QWidget::grab of the
// capture area), so it shows exactly what the viewers show — frames,
// drawings, degree labels, overlays — whatever covers the window on screen,
// and keeps the display's full device-pixel resolution.
//
// The commands check that a viewer has content; called while both viewers
// are empty they do nothing (no dialog, no file).
//
// Threads: main thread.

#include <QImage>
#include <QString>

class QWidget;

namespace movara {

class AlertPresenter;
class ExportDialogs;
class ViewerCapture;

class ScreenshotExporter
{
public:
    // Enabled state of the export commands: either viewer has content.
    static bool canExport(const ViewerCapture &viewers);

    // The capture area's picture; a null image without a visible area. The
    // image's device pixel ratio is the display's.
    static QImage videoAreaScreenshotImage(const ViewerCapture &viewers);

    // Save as JPEG: a save dialog proposing "Movara Image Export" of type
    // "jpg"; the file is replaced only once it was written whole. A failure
    // is an alert naming the file and the reason. Answers whether a file was
    // written.
    static bool exportScreenshot(const ViewerCapture &viewers, QWidget *parentWindow,
                                 ExportDialogs &dialogs, AlertPresenter &alerts);

    // Print (both commands are the same): on the next turn of the event
    // loop, capture and run the print dialog over `parentWindow`. `viewers`
    // and `dialogs` must outlive the window; nothing happens once it is gone.
    static void printDocument(const ViewerCapture &viewers, QWidget *parentWindow,
                              ExportDialogs &dialogs);

    // Writes `image` as JPEG (default quality) through a temporary file in
    // the destination folder. Failures are logged and their reason given in
    // `reason`; answers success.
    static bool writeJpeg(const QImage &image, const QString &path, QString *reason = nullptr);
};

} // namespace movara
