#pragma once
// A testing aid: when the environment variable MOVARA_TEST_SCRIPT names a
// file, the main window runs the commands in it once the window is shown, so
// an end-to-end test can drive the real program without synthesising input.
// One command per line, blank lines and lines starting with '#' ignored:
//
//   wait-ready [ms]          until every viewer with a movie shows its frame
//   wait-content left|right [ms]  until that viewer shows something
//   open PATH [PATH]         load files as if named on the command line
//   step left|right N        N frames forwards (negative: backwards)
//   seek left|right F        to the fraction F of the duration
//   zoom left|right I        zoom level index I
//   grab PATH                the window's pixels as a PNG
//   describe PATH            JSON: each viewer's picture rectangle in the
//                            window, the frame index it shows and its file
//   quit                     close the application
//
// Lines it does not know go to the extension, if one is installed (other
// features add their own commands that way).
//
// Every command waits for the viewers to settle before the next one runs.
// Errors are written to standard error and end the script with exit status 3.
//
// Threads: main thread only.

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

namespace movara {

class MovieAreaViewController;

class ViewerTestScript : public QObject
{
    Q_OBJECT
public:
    ViewerTestScript(MovieAreaViewController *area, QWidget *window, QStringList commands,
                     QObject *parent = nullptr);

    // Starts the script named by MOVARA_TEST_SCRIPT, if any; answers whether one started.
    static bool startFromEnvironment(MovieAreaViewController *area, QWidget *window,
                                     QObject *parent);

    void start();

    // Handles a command line split at blanks: NotMine, Done, or Failed with *error set.
    enum class Outcome { NotMine, Done, Failed };
    using Extension = std::function<Outcome(const QStringList &words, QString *error)>;
    static void setExtension(Extension extension);

private:
    void next();
    bool settled() const;
    void fail(const QString &message);

    MovieAreaViewController *m_area;
    QWidget *m_window;
    QStringList m_commands;
    int m_position = 0;
    QTimer m_poll;
    qint64 m_waitUntil = 0;
    qint64 m_contentDeadline = 0; // of a wait-content in progress
};

} // namespace movara
