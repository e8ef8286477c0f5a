/*
 * Grabs the viewers' area from the window's widgets as an image, then writes it as a JPEG or hands
 * it to ScreenshotPrintView for printing. exportScreenshot asks for a path and captures only after
 * the dialog is gone. It writes through writeJpeg and shows a warning alert on failure.
 * printDocument defers capture and printing to the event loop. writeJpeg goes through QSaveFile,
 * so a failed write leaves any earlier file at the path untouched, and each reason it reports is
 * also logged.
 */
#include "ScreenshotExporter.h"

#include "ExportSavePanel.h"
#include "ScreenshotPrintView.h"
#include "ViewerCapture.h"
#include "platform/AlertPresenter.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPixmap>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

namespace movara {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ScreenshotExporter", text);
}

void logError(const QString &description)
{
    Log::logToFile(QStringLiteral("%1: %2").arg(tr("Error"), description));
}

} // namespace

bool ScreenshotExporter::canExport(const ViewerCapture &viewers)
{
    return viewers.hasContent();
}

QImage ScreenshotExporter::videoAreaScreenshotImage(const ViewerCapture &viewers)
{
    // Without a window or with an empty capture rectangle the result is a null image; writeJpeg
    // rejects it and the print view paints nothing.
    QWidget *window = viewers.window();
    const QRect rect = viewers.captureRect();
    if (!window || rect.isEmpty())
        return {};
    return window->grab(rect).toImage();
}

bool ScreenshotExporter::writeJpeg(const QImage &image, const QString &path, QString *reason)
{
    // Each failure both logs its reason and, when the caller passed a string, hands the reason
    // back; returning false lets every branch end with return fail(...).
    const auto fail = [reason](const QString &why) {
        logError(why);
        if (reason)
            *reason = why;
        return false;
    };
    if (image.isNull())
        return fail(tr("There is no picture to save."));
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QImageWriter writer(&file, "jpeg");
    if (!writer.write(image)) {
        // The file's own error names the system's reason (a full disk, say);
        // the writer's only says the device failed.
        const QString why =
            file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        // Cancelling before commit makes commit discard the temporary file instead of renaming it
        // over the destination.
        file.cancelWriting();
        file.commit();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool ScreenshotExporter::exportScreenshot(const ViewerCapture &viewers, QWidget *parentWindow,
                                          ExportDialogs &dialogs, AlertPresenter &alerts)
{
    if (!canExport(viewers))
        return false;
    const QString path = ExportSavePanel::chooseSavePath(dialogs, parentWindow, tr("Export Image"),
                                                         tr("Movara Image Export"), tr("jpg"));
    // An empty path ends the command with false and no alert.
    if (path.isEmpty())
        return false;
    // The save dialog is gone by now; the capture renders the widgets, so
    // nothing that covered them on screen can show up in it.
    const QImage image = videoAreaScreenshotImage(viewers);
    QString reason;
    if (writeJpeg(image, path, &reason))
        return true;
    alerts.runModal(
        {Alert::Warning,
         tr("The screenshot could not be saved as “%1”.").arg(QFileInfo(path).fileName()),
         QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(path), reason),
         {tr("OK")}});
    return false;
}

void ScreenshotExporter::printDocument(const ViewerCapture &viewers, QWidget *parentWindow,
                                       ExportDialogs &dialogs)
{
    if (!canExport(viewers) || !parentWindow)
        return;
    // After the menu has closed; the window is the context, so nothing runs
    // once it is gone.
    QTimer::singleShot(0, parentWindow, [&viewers, &dialogs, parentWindow] {
        const QImage image = videoAreaScreenshotImage(viewers);
        // deviceIndependentSize divides pixels by the device pixel ratio, e.g. a 2400 x 1200
        // capture at ratio 2 gives a 1200 x 600 point frame.
        const QSizeF points = image.isNull() ? QSizeF() : image.deviceIndependentSize();
        const ScreenshotPrintView view(QRectF(QPointF(0, 0), points), image);
        view.print(parentWindow, dialogs);
    });
}

} // namespace movara
