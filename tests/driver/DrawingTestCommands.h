#pragma once
// A testing aid for end-to-end tests of drawing: script commands for
// ViewerTestScript's extension hook. The pointer commands move the real
// pointer of the X display with xdotool, so the events travel the whole way
// a user's do.
//
//   tool N                            choose drawing tool N (1 hand ... 7 freehand)
//   mouse left|right down|move|up FX FY [shift] [alt] [ctrl]
//                                     press, move or release the left button at
//                                     the fractions FX, FY (0..1, from the top
//                                     left) of that viewer's picture, with the
//                                     named modifier keys held
//   shapes PATH                       JSON: for each viewer the shapes on its
//                                     canvas (kind, name, label text and the
//                                     label's rectangle in the window)
//   xdotool ARGS                      the real keyboard or pointer, at once
//   run-detached SHELL COMMAND        started and left running (input for a
//                                     modal dialog that has to open first)
//
// Threads: main thread only.

#include <QStringList>

class QWidget;

namespace movara {

class MovieAreaViewController;

class DrawingTestCommands
{
public:
    enum class Outcome { NotMine, Done, Failed };
    // `words` is the command line split at blanks. On Failed, *error says why.
    static Outcome run(MovieAreaViewController *area, QWidget *window, const QStringList &words,
                       QString *error);
};

} // namespace movara
