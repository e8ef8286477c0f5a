#include "ScreenshotExporter.h"

#include "CaptureArea.h"
#include "ExportSavePanel.h"
#include "ScreenshotPrintView.h"
#include "playback/KLVMovieView.h"
#include "playback/MovieAreaViewController.h"
#include "store/Log.h"

#include <QCoreApplication>
#include <QImageWriter>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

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

bool ScreenshotExporter::canExport(const MovieAreaViewController *area)
{
    if (!area || !area->leftController() || !area->rightController())
        return false;
    return area->leftController()->movieView()->hasContent() ||
           area->rightController()->movieView()->hasContent();
}

QImage ScreenshotExporter::videoAreaScreenshotImage(const MovieAreaViewController *area)
{
    if (!area || !area->view())
        return {};
    const QRect rect = CaptureArea::recordingArea(*area);
    if (rect.isEmpty())
        return {};
    return area->view()->window()->grab(rect).toImage();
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

bool ScreenshotExporter::exportScreenshot(const MovieAreaViewController *area,
                                          QWidget *parentWindow)
{
    if (!canExport(area))
        return false;
    const QString path = ExportSavePanel::chooseSavePath(parentWindow, tr("Export Image"),
                                                         tr("Movara Image Export"), tr("jpg"));
    if (path.isEmpty())
        return false;
    // The save dialog is gone by now; the capture renders the widgets, so
    // nothing that covered them on screen can show up in it.
    const QImage image = videoAreaScreenshotImage(area);
    return writeJpeg(image, path);
}

void ScreenshotExporter::printDocument(const MovieAreaViewController *area, QWidget *parentWindow)
{
    if (!canExport(area))
        return;
    QPointer<const MovieAreaViewController> guardedArea(area);
    QPointer<QWidget> guardedParent(parentWindow);
    QTimer::singleShot(0, [guardedArea, guardedParent] {
        if (!guardedArea)
            return;
        const QImage image = videoAreaScreenshotImage(guardedArea);
        const QSizeF points = image.isNull() ? QSizeF() : image.deviceIndependentSize();
        const ScreenshotPrintView view(QRectF(QPointF(0, 0), points), image);
        view.print(guardedParent);
    });
}

} // namespace movara
