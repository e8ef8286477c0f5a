#include "ExportTestCommands.h"

#include "export/ExportDialogs.h"
#include "export/ScreenshotExporter.h"
#include "platform/AlertPresenter.h"
#include "playback/MovieAreaViewController.h"
#include "shell/MovieAreaCapture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>

#include <cstdio>
#include <memory>

namespace movara {

namespace {

// The save and print dialogs answered with the script's path: a JPEG is
// saved there, a print goes to a PDF file there.
struct PathDialogs : ExportDialogs
{
    QString path;
    QString chooseSavePath(QWidget *, const QString &, const QString &, const QString &) override
    {
        return path;
    }
    bool runPrintDialog(QPrinter &printer, QWidget *) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    }
};

// A failed export's alert goes to standard error, where the test reads it.
struct PrintedAlerts : AlertPresenter
{
    int runModal(const Alert &alert) override
    {
        std::fprintf(stderr, "Alert: %s\n%s\n", qPrintable(alert.messageText),
                     qPrintable(alert.informativeText));
        return 0;
    }
    void beep() override {}
};

} // namespace

ExportTestCommands::Outcome ExportTestCommands::run(MovieAreaViewController *area, QWidget *window,
                                                    const QStringList &words, QString *error)
{
    const QString cmd = words.value(0);
    // Paths may contain blanks: everything after the command word.
    const QString path = words.mid(1).join(QLatin1Char(' '));
    auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return Outcome::Failed;
    };

    // Both outlive the window, as the deferred print needs.
    static PathDialogs dialogs;
    static PrintedAlerts alerts;
    static std::unique_ptr<MovieAreaCapture> capture;
    if (!capture)
        capture = std::make_unique<MovieAreaCapture>(*area);
    dialogs.path = path;

    if (cmd == QLatin1String("export-jpeg")) {
        if (!ScreenshotExporter::exportScreenshot(*capture, window, dialogs, alerts))
            return failed(QStringLiteral("no screenshot written to %1").arg(path));
        return Outcome::Done;
    }
    if (cmd == QLatin1String("print-pdf")) {
        // Prints on the next turn of the event loop.
        ScreenshotExporter::printDocument(*capture, window, dialogs);
        return Outcome::Done;
    }
    if (cmd == QLatin1String("capture-rect")) {
        const QRect r = capture->captureRect();
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return failed(QStringLiteral("cannot write %1").arg(path));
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
