#pragma once
// A testing aid for end-to-end tests of the markers: script commands for
// ViewerTestScript's extension hook.
//
//   press-viewer left|right   a mouse press in that viewer's picture
//   key SEQUENCE              a key press through the window's shortcuts
//                             (e.g. "key 4", "key Ctrl+Shift+S")
//   tempo left|right PATH     the tempo text shown under that viewer (empty
//                             while hidden) written to PATH
//
// Threads: main thread only.

#include <QStringList>

class QWidget;

namespace movara {

class MovieAreaViewController;

class MarkerTestCommands
{
public:
    enum class Outcome { NotMine, Done, Failed };
    // `words` is the command line split at blanks. On Failed, *error says why.
    static Outcome run(MovieAreaViewController *area, QWidget *window, const QStringList &words,
                       QString *error);
};

} // namespace movara
