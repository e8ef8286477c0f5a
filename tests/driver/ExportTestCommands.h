#pragma once
// A testing aid for end-to-end tests that drive the real program through a
// command script: the export commands with their dialogs answered by the
// script instead of a person.
//
//   export-jpeg PATH     the screenshot command, saving to PATH
//   print-pdf PATH       the print command, printing to the PDF file PATH
//   capture-rect PATH    JSON {x, y, width, height}: the capture area in the
//                        window's coordinates
//
// The script runner hands every line it does not know to run(); the dialog
// hooks it sets stay in place for the rest of the run, which ends with the
// script.
//
// Threads: main thread only.

#include <QString>
#include <QStringList>

class QWidget;

namespace movara {

class MovieAreaViewController;

class ExportTestCommands
{
public:
    enum class Outcome { NotMine, Done, Failed };

    // `words` is the command line split at blanks. On Failed, *error says why.
    static Outcome run(MovieAreaViewController *area, QWidget *window, const QStringList &words,
                       QString *error);
};

} // namespace movara
