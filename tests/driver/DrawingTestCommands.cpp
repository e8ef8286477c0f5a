/*
 * Carries out the drawing script commands that run() dispatches by their first word: choosing a
 * tool, driving the real X pointer through the xdotool program, starting a detached shell command,
 * and writing each viewer's shapes as JSON. A pointer position is given as fractions of a viewer's
 * picture rectangle. It is turned into the view's local coordinates, then into global screen
 * coordinates for xdotool. After a pointer command the event loop runs for a fixed time, so the
 * events the display sends back are handled before the script's next line. Problems are reported
 * through *error with Outcome::Failed, and unrecognised words give NotMine so another command set
 * can try them.
 */
#include "DrawingTestCommands.h"

#include "drawing/DrawingTools.h"
#include "drawing/KLVShapeLayerAngle.h"
#include "drawing/KLVShapeLayerLine.h"
#include "drawing/KLVShapeLayerOval.h"
#include "drawing/KLVShapeLayerRectangle.h"
#include "drawing/KLVShapeLayerScribble.h"
#include "playback/DrawingToolSelection.h"
#include "playback/KLVMoviePlayerViewController.h"
#include "playback/KLVMovieView.h"
#include "playback/MovieAreaViewController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace movara {

namespace {

// Maps the script's side word to the left or right viewer's view; any other word gives null, which
// mouse() reports as a usage error.
KLVMovieView *viewNamed(MovieAreaViewController *area, const QString &side)
{
    if (side == QLatin1String("left"))
        return area->leftController()->movieView();
    if (side == QLatin1String("right"))
        return area->rightController()->movieView();
    return nullptr;
}

// Lets the events the display sends back arrive before the next command.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    // Each pass waits at most 5 ms for events, so the loop ends within a few milliseconds of ms
    // even when nothing arrives.
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool runXdotool(const QStringList &args, QString *error)
{
    // The program is looked up on PATH on every call; an empty result is reported as not
    // installed, and no process is started.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (program.isEmpty()) {
        *error = QStringLiteral("xdotool is not installed");
        return false;
    }
    QProcess p;
    p.start(program, args);
    // A run fails if it does not finish within 10 seconds, does not exit normally, or exits
    // non-zero; the message carries the arguments and whatever xdotool wrote to standard error.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error =
            QStringLiteral("xdotool %1 failed: %2")
                .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

DrawingTestCommands::Outcome mouse(MovieAreaViewController *area, const QStringList &words,
                                   QString *error)
{
    using Outcome = DrawingTestCommands::Outcome;
    // Five words are needed (command, side, action, FX, FY); fewer words or an unknown side leave
    // view null and lead to the usage error below.
    KLVMovieView *view = words.size() >= 5 ? viewNamed(area, words[1]) : nullptr;
    const QString action = words.value(2);
    bool okX = false;
    bool okY = false;
    const double fx = words.value(3).toDouble(&okX);
    const double fy = words.value(4).toDouble(&okY);
    if (!view || !okX || !okY ||
        !(action == QLatin1String("down") || action == QLatin1String("move") ||
          action == QLatin1String("up"))) {
        *error = QStringLiteral("usage: mouse left|right down|move|up FX FY [shift] [alt] [ctrl]");
        return Outcome::Failed;
    }
    QStringList keys;
    // Every word after FY must be a modifier name; the first unknown one fails the whole command
    // before any input is sent.
    for (const QString &word : words.mid(5)) {
        if (word == QLatin1String("shift") || word == QLatin1String("alt") ||
            word == QLatin1String("ctrl")) {
            keys << word;
        } else {
            *error = QStringLiteral("unknown modifier: %1").arg(word);
            return Outcome::Failed;
        }
    }
    const QRectF picture = view->containerRect();
    // FX and FY are fractions of the picture rectangle, not of the widget: for a 400×300 picture
    // whose top left is at (50, 20), FX 0.5 and FY 0.25 give the local point (250, 95).
    const QPointF local(picture.left() + fx * picture.width(),
                        picture.top() + fy * picture.height());
    // A point inside the picture rectangle can still fall outside the widget, so the test is
    // against view->rect() rather than on FX and FY lying in 0..1.
    if (!QRectF(view->rect()).contains(local)) {
        // The real pointer would land on whatever covers that spot instead.
        *error = QStringLiteral("%1 %2 lies outside the %3 viewer").arg(fx).arg(fy).arg(words[1]);
        return Outcome::Failed;
    }
    // Rounded to whole pixels, because the global position is passed to xdotool as integer screen
    // coordinates.
    const QPoint global = view->mapToGlobal(local.toPoint());

    // All steps go into one chained xdotool call; 'mouse left down 0.5 0.5 shift ctrl' becomes
    // keydown shift+ctrl, mousemove X Y, mousedown 1, keyup shift+ctrl.
    QStringList args;
    if (!keys.isEmpty())
        args << QStringLiteral("keydown") << keys.join(QLatin1Char('+'));
    args << QStringLiteral("mousemove") << QString::number(global.x())
         << QString::number(global.y());
    // A move action only repositions the pointer; after an earlier down that left button 1 held,
    // this makes a drag.
    if (action == QLatin1String("down"))
        args << QStringLiteral("mousedown") << QStringLiteral("1");
    else if (action == QLatin1String("up"))
        args << QStringLiteral("mouseup") << QStringLiteral("1");
    // The modifiers are released within the same call, so they stay held only for this step and
    // not between script lines.
    if (!keys.isEmpty())
        args << QStringLiteral("keyup") << keys.join(QLatin1Char('+'));
    if (!runXdotool(args, error))
        return Outcome::Failed;
    // 150 ms lets the view receive and handle the pointer events before the command reports Done.
    settle(150);
    return Outcome::Done;
}

// Names the shape's class by trying dynamic casts in turn; a line whose drawArrow() is true is
// reported as Arrow, and a type matching none of the five gives Shape.
QString kindOf(const KLVShapeLayer &shape)
{
    if (const auto *line = dynamic_cast<const KLVShapeLayerLine *>(&shape))
        return line->drawArrow() ? QStringLiteral("Arrow") : QStringLiteral("Line");
    if (dynamic_cast<const KLVShapeLayerAngle *>(&shape))
        return QStringLiteral("Angle");
    if (dynamic_cast<const KLVShapeLayerRectangle *>(&shape))
        return QStringLiteral("Rectangle");
    if (dynamic_cast<const KLVShapeLayerOval *>(&shape))
        return QStringLiteral("Oval");
    if (dynamic_cast<const KLVShapeLayerScribble *>(&shape))
        return QStringLiteral("Scribble");
    return QStringLiteral("Shape");
}

// The label's rectangle in the window's coordinates.
QJsonArray labelRectInWindow(const KLVMovieView *view, QWidget *window, const DegreeLabel &label)
{
    const QRectF c = view->containerRect();
    // The label origin is measured up from the container's bottom, so its top edge is c.bottom()
    // minus origin.y and the height: origin (10, 5), size 30×12 and a container spanning y 0..100
    // give a top at y 83.
    const QPointF topLeft(c.left() + label.origin.x(),
                          c.bottom() - label.origin.y() - label.size.height());
    // Without a window the rectangle stays in the view's own coordinates.
    const QPointF inWindow =
        window ? QPointF(view->mapTo(window, QPoint(0, 0))) + topLeft : topLeft;
    // Written as [x, y, width, height], each value rounded to an integer.
    return {qRound(inWindow.x()), qRound(inWindow.y()), qRound(label.size.width()),
            qRound(label.size.height())};
}

DrawingTestCommands::Outcome shapes(MovieAreaViewController *area, QWidget *window,
                                    const QStringList &words, QString *error)
{
    using Outcome = DrawingTestCommands::Outcome;
    // Exactly one path word is accepted, so a path containing blanks is rejected here.
    if (words.size() != 2) {
        *error = QStringLiteral("usage: shapes PATH");
        return Outcome::Failed;
    }
    QJsonObject out;
    // Both sides always appear under their names, with an empty array for a viewer that has no
    // shapes.
    for (const QString &side : {QStringLiteral("left"), QStringLiteral("right")}) {
        QJsonArray list;
        const KLVMovieView *view = viewNamed(area, side);
        for (const auto &shape : view->drawingCanvas().shapes()) {
            QJsonObject o;
            o[QStringLiteral("kind")] = kindOf(*shape);
            o[QStringLiteral("name")] = shape->name();
            // A shape without a label gets an empty label string and no labelRect key.
            o[QStringLiteral("label")] = shape->label() ? shape->label()->text : QString();
            if (shape->label())
                o[QStringLiteral("labelRect")] = labelRectInWindow(view, window, *shape->label());
            list.append(o);
        }
        out[side] = list;
    }
    QFile f(words[1]);
    // Opening WriteOnly replaces an existing file; failing to open or write it fails the command.
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(out).toJson()) < 0) {
        *error = QStringLiteral("cannot write %1").arg(words[1]);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

} // namespace

DrawingTestCommands::Outcome DrawingTestCommands::run(MovieAreaViewController *area,
                                                      QWidget *window, const QStringList &words,
                                                      QString *error)
{
    // Without words or an area nothing here applies, so the line is passed on as NotMine instead
    // of failing.
    if (words.isEmpty() || !area)
        return Outcome::NotMine;
    const QString &command = words.front();
    if (command == QLatin1String("tool")) {
        bool ok = false;
        const int id = words.value(1).toInt(&ok);
        // Tool numbers run from 1 to 7; tagForToolId turns the number into the tag that
        // setDrawingToolFromTag takes.
        if (words.size() != 2 || !ok || id < 1 || id > 7) {
            *error = QStringLiteral("usage: tool 1..7");
            return Outcome::Failed;
        }
        area->drawingToolSelection()->setDrawingToolFromTag(drawingtools::tagForToolId(id));
        return Outcome::Done;
    }
    if (command == QLatin1String("xdotool")) {
        // xdotool ARGS: the real keyboard or pointer; returns once xdotool has
        // sent its events (the program handles them afterwards).
        return runXdotool(words.mid(1), error) ? Outcome::Done : Outcome::Failed;
    }
    if (command == QLatin1String("run-detached")) {
        // run-detached SHELL COMMAND: started and left running, for input a
        // modal dialog must receive while its own event loop runs.
        if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
                                     {QStringLiteral("-c"), words.mid(1).join(QLatin1Char(' '))})) {
            *error = QStringLiteral("could not start the command");
            return Outcome::Failed;
        }
        return Outcome::Done;
    }
    if (command == QLatin1String("mouse")) {
        // The window is activated before the pointer moves, so the generated input is meant for
        // this window rather than for one that held focus.
        if (window)
            window->activateWindow();
        return mouse(area, words, error);
    }
    if (command == QLatin1String("shapes"))
        return shapes(area, window, words, error);
    // Every other word, including commands of the other sets, is left to them.
    return Outcome::NotMine;
}

} // namespace movara
