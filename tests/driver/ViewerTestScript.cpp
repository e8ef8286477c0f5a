/*
 * Runs a script of commands, read from the file named by MOVARA_TEST_SCRIPT, against the two
 * viewers one line at a time. A 20 ms timer calls next(), which waits until every viewer with
 * content shows video and has painted the frame it requested. Each command gets a fresh deadline,
 * and missing it exits the application with status 3. Built-in commands load, step, seek, zoom,
 * grab and describe the viewers; every other line goes to the extension set by setExtension, which
 * must claim it or the script fails. Polling stops after the last line, on quit, or on a failure.
 */
#include "ViewerTestScript.h"

#include "playback/MovieAreaViewController.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <cstdio>

namespace movara {

namespace {
// How long the viewers may take to settle before each command, and the default wait for wait-ready
// and wait-content.
constexpr int kDefaultWaitMs = 20000;

ViewerTestScript::Extension &extension()
{
    // A function-local static, so the extension is created on first use and shared by every script
    // in the process.
    static ViewerTestScript::Extension e;
    return e;
}
} // namespace

void ViewerTestScript::setExtension(Extension e)
{
    extension() = std::move(e);
}

ViewerTestScript::ViewerTestScript(MovieAreaViewController *area, QWidget *window,
                                   QStringList commands, QObject *parent)
    : QObject(parent), m_area(area), m_window(window), m_commands(std::move(commands))
{
    // The timer drives next() every 20 ms, but nothing runs until start() starts it.
    m_poll.setInterval(20);
    connect(&m_poll, &QTimer::timeout, this, &ViewerTestScript::next);
}

bool ViewerTestScript::startFromEnvironment(MovieAreaViewController *area, QWidget *window,
                                            QObject *parent)
{
    const QString path = qEnvironmentVariable("MOVARA_TEST_SCRIPT");
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "test script: cannot read %s\n", qPrintable(path));
        return false;
    }
    QStringList commands;
    // Blank lines and lines beginning with # are dropped; the rest are kept trimmed and in order.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1Char('#')))
            commands << t;
    }
    // The script is owned by parent through the QObject tree; no pointer to it is kept here.
    auto *script = new ViewerTestScript(area, window, commands, parent);
    script->start();
    return true;
}

void ViewerTestScript::start()
{
    // The first command must find the viewers settled within kDefaultWaitMs of the start.
    m_waitUntil = QDateTime::currentMSecsSinceEpoch() + kDefaultWaitMs;
    m_poll.start();
}

bool ViewerTestScript::settled() const
{
    // A viewer without content is skipped; one with content is unsettled until it shows video and
    // its frame source has both reached the requested frame and had that frame painted.
    for (KLVMoviePlayerViewController *c : {m_area->leftController(), m_area->rightController()}) {
        KLVMovieView *v = c->movieView();
        if (!v->hasContent())
            continue;
        if (!v->viewHasVideo())
            return false;
        FrameSource *s = v->player() ? v->player()->frameSource() : nullptr;
        if (s &&
            (s->shownIndex() != s->requestedIndex() || v->lastPaintedIndex() != s->shownIndex()))
            return false;
    }
    return true;
}

void ViewerTestScript::fail(const QString &message)
{
    std::fprintf(stderr, "test script: %s\n", qPrintable(message));
    m_poll.stop();
    // Exit status 3 marks a failed script; the event loop returns it once control gets back there.
    QCoreApplication::exit(3);
}

void ViewerTestScript::next()
{
    // While the viewers are unsettled no command is used up; the poll just returns, and a missed
    // deadline names the line that was waiting.
    if (!settled()) {
        if (QDateTime::currentMSecsSinceEpoch() > m_waitUntil)
            fail(QStringLiteral("viewers did not settle before: %1")
                     .arg(m_commands.value(m_position)));
        return;
    }
    // The end of the script stops polling but leaves the application running; only quit or a
    // failure ends it.
    if (m_position >= m_commands.size()) {
        m_poll.stop();
        return;
    }
    // The position moves on before the command runs, so a command is not repeated; wait-content
    // steps it back itself to be asked again.
    const QString line = m_commands[m_position++];
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString cmd = w.value(0);
    // Each command restarts the settle deadline that guards the command after it.
    m_waitUntil = QDateTime::currentMSecsSinceEpoch() + kDefaultWaitMs;
    auto viewer = [&]() -> KLVMoviePlayerViewController * {
        const QString side = w.value(1);
        if (side == QLatin1String("left"))
            return m_area->leftController();
        if (side == QLatin1String("right"))
            return m_area->rightController();
        return nullptr;
    };

    if (cmd == QLatin1String("wait-ready")) {
        // wait-ready only moves the deadline, and the next poll's settle check does the waiting:
        // 'wait-ready 5000' allows five seconds instead of twenty. A non-numeric value gives 0,
        // which fails at once unless the viewers are already settled.
        const int ms = w.size() > 1 ? w[1].toInt() : kDefaultWaitMs;
        m_waitUntil = QDateTime::currentMSecsSinceEpoch() + ms;
    } else if (cmd == QLatin1String("step")) {
        KLVMoviePlayerViewController *c = viewer();
        if (!c)
            return fail(QStringLiteral("bad viewer in: %1").arg(line));
        // A negative count steps back: 'step left -3' calls stepBack three times, and a missing or
        // bad count makes no step.
        const int n = w.value(2).toInt();
        for (int i = 0; i < std::abs(n); ++i)
            n > 0 ? c->stepForwards() : c->stepBack();
    } else if (cmd == QLatin1String("wait-content")) {
        // wait-content left|right MS: until that viewer shows something.
        KLVMoviePlayerViewController *c = viewer();
        if (!c)
            return fail(QStringLiteral("bad viewer in: %1").arg(line));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The deadline is fixed on the first poll of this line and kept across retries, then
        // zeroed once content appears so the next wait-content sets its own.
        if (m_contentDeadline == 0)
            m_contentDeadline = now + (w.size() > 2 ? w[2].toInt() : kDefaultWaitMs);
        if (!c->movieView()->hasContent()) {
            if (now > m_contentDeadline)
                return fail(QStringLiteral("nothing was loaded: %1").arg(line));
            --m_position; // asked again on the next poll
            return;
        }
        m_contentDeadline = 0;
    } else if (cmd == QLatin1String("open")) {
        // open PATH [PATH]: as if named on the command line.
        m_area->openFilesFromCommandLine(w.mid(1));
    } else if (cmd == QLatin1String("seek")) {
        KLVMoviePlayerViewController *c = viewer();
        if (!c)
            return fail(QStringLiteral("bad viewer in: %1").arg(line));
        // The third word is the playhead's progress; a missing or non-numeric value gives 0.
        c->movePlayheadToProgress(w.value(2).toDouble());
    } else if (cmd == QLatin1String("zoom")) {
        KLVMoviePlayerViewController *c = viewer();
        if (!c)
            return fail(QStringLiteral("bad viewer in: %1").arg(line));
        c->setZoomLevelIndex(w.value(2).toInt(), false);
    } else if (cmd == QLatin1String("grab")) {
        // The second word is the PNG path, so a path containing blanks is cut at its first blank.
        if (!m_window->grab().save(w.value(1), "PNG"))
            return fail(QStringLiteral("cannot save %1").arg(w.value(1)));
    } else if (cmd == QLatin1String("describe")) {
        QJsonObject out;
        for (auto [name, c] : {std::pair{QStringLiteral("left"), m_area->leftController()},
                               std::pair{QStringLiteral("right"), m_area->rightController()}}) {
            KLVMovieView *v = c->movieView();
            const QSizeF size = v->currentLayout().containerSize;
            // The picture is centred in the view, shifted by the scroll offset and sized by the
            // current layout: a 600×400 view with no scroll and an 800×500 container puts its top
            // left at (-100, -50) in the view.
            const QPointF centre = QRectF(v->rect()).center() - v->scrollOffset();
            const QRect picture =
                QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size).toRect();
            const QRect inWindow(v->mapTo(m_window, picture.topLeft()), picture.size());
            // index is -1 when the viewer has no player or frame source.
            FrameSource *s = v->player() ? v->player()->frameSource() : nullptr;
            out[name] = QJsonObject{{QStringLiteral("x"), inWindow.x()},
                                    {QStringLiteral("y"), inWindow.y()},
                                    {QStringLiteral("width"), inWindow.width()},
                                    {QStringLiteral("height"), inWindow.height()},
                                    {QStringLiteral("index"), s ? s->shownIndex() : -1},
                                    {QStringLiteral("file"), v->movieURL().toLocalFile()}};
        }
        QFile f(w.value(1));
        if (!f.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot write %1").arg(w.value(1)));
        f.write(QJsonDocument(out).toJson());
    } else if (cmd == QLatin1String("quit")) {
        m_poll.stop();
        QCoreApplication::quit();
    } else {
        QString error;
        // With no extension set, every unknown line is NotMine and fails the script.
        const Outcome outcome = extension() ? extension()(w, &error) : Outcome::NotMine;
        if (outcome == Outcome::NotMine)
            fail(QStringLiteral("unknown command: %1").arg(line));
        else if (outcome == Outcome::Failed)
            fail(QStringLiteral("%1: %2").arg(line, error));
    }
}

} // namespace movara
