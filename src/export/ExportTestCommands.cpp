/*
 * Runs scripted export commands chosen by their first word. export-jpeg and print-pdf give the
 * save and print dialogs an answer made from the command's path, then call the normal exporter.
 * capture-rect writes the capture rectangle to the path as JSON. An unknown word returns NotMine
 * so another handler can try it.
 */
#include "ExportTestCommands.h"

#include "CaptureArea.h"
#include "ExportSavePanel.h"
#include "ScreenshotExporter.h"
#include "ScreenshotPrintView.h"
#include "playback/MovieAreaViewController.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>

namespace movara {

ExportTestCommands::Outcome ExportTestCommands::run(MovieAreaViewController *area, QWidget *window,
                                                    const QStringList &words, QString *error)
{
    const QString cmd = words.value(0);
    // Paths may contain blanks: everything after the command word.
    const QString path = words.mid(1).join(QLatin1Char(' '));
    // error may be null; the reason is stored only when the caller asked for it.
    auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return Outcome::Failed;
    };

    if (cmd == QLatin1String("export-jpeg")) {
        // The answer ignores its arguments and always returns the command's path.
        ExportSavePanel::setHook(
            [path](QWidget *, const QString &, const QString &) { return path; });
        if (!ScreenshotExporter::exportScreenshot(area, window))
            return failed(QStringLiteral("no screenshot written to %1").arg(path));
        return Outcome::Done;
    }
    if (cmd == QLatin1String("print-pdf")) {
        ScreenshotPrintView::setPrintDialogHook([path](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
        // Prints on the next turn of the event loop.
        ScreenshotExporter::printDocument(area, window);
        // Done is returned before the PDF is written.
        return Outcome::Done;
    }
    if (cmd == QLatin1String("capture-rect")) {
        const QRect r = CaptureArea::recordingArea(*area);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return failed(QStringLiteral("cannot write %1").arg(path));
        // Writes an object with the keys x, y, width and height in Qt's indented JSON form.
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("x"), r.x()},
                                          {QStringLiteral("y"), r.y()},
                                          {QStringLiteral("width"), r.width()},
                                          {QStringLiteral("height"), r.height()}})
                    .toJson());
        return Outcome::Done;
    }
    return Outcome::NotMine;
}

} // namespace movara
