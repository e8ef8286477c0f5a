#include "ScreenshotExporter.h"

#include "ExportSavePanel.h"
#include "ScreenshotPrintView.h"
#include "ViewerCapture.h"
#include "platform/Log.h"

#include <QCoreApplication>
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
    QWidget *window = viewers.window();
    const QRect rect = viewers.captureRect();
    if (!window || rect.isEmpty())
        return {};
    return window->grab(rect).toImage();
}

bool ScreenshotExporter::writeJpeg(const QImage &image, const QString &path)
{
    if (image.isNull())
        return false;
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        logError(file.errorString());
        return false;
    }
    QImageWriter writer(&file, "jpeg");
    if (!writer.write(image)) {
        file.cancelWriting();
        file.commit();
        logError(writer.errorString());
        return false;
    }
    if (!file.commit()) {
        logError(file.errorString());
        return false;
    }
    return true;
}

bool ScreenshotExporter::exportScreenshot(const ViewerCapture &viewers, QWidget *parentWindow,
                                          ExportDialogs &dialogs)
{
    if (!canExport(viewers))
        return false;
    const QString path = ExportSavePanel::chooseSavePath(
        dialogs, parentWindow, tr("Export Image"), tr("Movara Image Export"), tr("jpg"));
    if (path.isEmpty())
        return false;
    // The save dialog is gone by now; the capture renders the widgets, so
    // nothing that covered them on screen can show up in it.
    const QImage image = videoAreaScreenshotImage(viewers);
    return writeJpeg(image, path);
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
        const QSizeF points = image.isNull() ? QSizeF() : image.deviceIndependentSize();
        const ScreenshotPrintView view(QRectF(QPointF(0, 0), points), image);
        view.print(parentWindow, dialogs);
    });
}

} // namespace movara
