/*
 * Carries out the marker script commands: a synthetic click in a viewer, a key press routed
 * through the window's shortcut map, and writing the tempo text a viewer shows to a file. These
 * commands send events within the process instead of moving the real pointer, so they act at once
 * without waiting for the display. Unrecognised words give NotMine, leaving them to another
 * command set.
 */
#include "MarkerTestCommands.h"

#include "playback/KLVMoviePlayerViewController.h"
#include "playback/KLVMovieView.h"
#include "playback/MovieAreaViewController.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

// Qt's own entry for delivering a key press to the shortcut map, the one its
// test library uses; exported by Qt GUI.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString &text,
                                               bool autorep, ushort count);

namespace movara {

namespace {

// Maps the side word to that viewer's controller; any other word gives null, which each command
// turns into its usage message.
KLVMoviePlayerViewController *viewer(MovieAreaViewController *area, const QString &side)
{
    if (side == QLatin1String("left"))
        return area->leftController();
    if (side == QLatin1String("right"))
        return area->rightController();
    return nullptr;
}

} // namespace

MarkerTestCommands::Outcome MarkerTestCommands::run(MovieAreaViewController *area, QWidget *window,
                                                    const QStringList &words, QString *error)
{
    if (words.isEmpty() || !area)
        return Outcome::NotMine;
    const QString &command = words.front();

    if (command == QLatin1String("press-viewer")) {
        // Exactly two words are accepted; an extra word or an unknown side fails with the usage
        // text.
        KLVMoviePlayerViewController *c = words.size() == 2 ? viewer(area, words[1]) : nullptr;
        if (!c) {
            *error = QStringLiteral("usage: press-viewer left|right");
            return Outcome::Failed;
        }
        // A click brings the window to the front, as it would for the user.
        if (window)
            window->activateWindow();
        KLVMovieView *view = c->movieView();
        // Press and release land at the widget's centre and go straight to the view through
        // sendEvent, so both are handled before this returns.
        const QPointF centre = QRectF(view->rect()).center();
        const QPointF global = view->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        // The release lists NoButton as the buttons still held, since none remain pressed after
        // it.
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &release);
        return Outcome::Done;
    }

    if (command == QLatin1String("key")) {
        // The words after 'key' are joined with blanks again so the whole sequence parses as one;
        // only its first key combination is sent.
        const QKeySequence sequence(words.mid(1).join(QLatin1Char(' ')));
        if (sequence.isEmpty() || !window || !window->windowHandle()) {
            *error = QStringLiteral("usage: key SEQUENCE");
            return Outcome::Failed;
        }
        const QKeyCombination combination = sequence[0];
        const int key = int(combination.key());
        const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
        // Text goes only with plain or shifted keys; any other modifier leaves it empty, so 'key
        // 4' carries the text '4' while 'key Ctrl+S' carries none.
        const QString text = mods & ~Qt::ShiftModifier ? QString() : sequence.toString();
        // A false result means no shortcut took the key, and the command fails.
        if (!qt_sendShortcutOverrideEvent(window->windowHandle(), 0, key, mods, text, false, 1)) {
            *error = QStringLiteral("no shortcut took the key %1").arg(sequence.toString());
            return Outcome::Failed;
        }
        return Outcome::Done;
    }

    if (command == QLatin1String("tempo")) {
        KLVMoviePlayerViewController *c = words.size() == 3 ? viewer(area, words[1]) : nullptr;
        if (!c) {
            *error = QStringLiteral("usage: tempo left|right PATH");
            return Outcome::Failed;
        }
        QWidget *box = c->tempoContainerView();
        auto *label = box ? box->findChild<QLabel *>(QStringLiteral("tempoLabel")) : nullptr;
        // A missing container or label, or a hidden container, gives an empty string; the file is
        // then still written, but empty.
        const QString shown = box && label && box->isVisible() ? label->text() : QString();
        QFile out(words[2]);
        // Truncate makes a shorter text fully replace the file's earlier contents.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *error = QStringLiteral("cannot write %1").arg(words[2]);
            return Outcome::Failed;
        }
        out.write(shown.toUtf8());
        return Outcome::Done;
    }
    return Outcome::NotMine;
}

} // namespace movara
