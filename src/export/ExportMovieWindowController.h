#pragma once
// The movie export sheet: live previews of the two viewers, a choice between
// them, and buttons to save a copy of the chosen movie file, to e-mail it or
// to cancel. Pane B shows the movie area's left viewer, pane A its right one
// (the letters of the viewers' empty-state hints).
//
// The choice rules work without the dialog (tests drive them directly); the
// dialog is built by beginSheet() and mirrors them in its radio buttons.
//
// Every way out ends the sheet with return code 1. A failed copy is logged
// ("Error: <description>") and the sheet closes as if it had worked; a
// cancelled save dialog leaves the sheet open.
//
// Threads: main thread.

#include "playback/ViewerPlayer.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTransform>
#include <QUrl>
#include <functional>

class QPushButton;
class QRadioButton;
class QWidget;

namespace movara {

class ExportMoviePreview;
class AlertPresenter;
class ExportDialogs;
class ViewerCapture;

class ExportMovieWindowController : public QObject
{
    Q_OBJECT
public:
    enum class Pane { A, B };

    // Saving asks through `dialogs`, mail failures alert through `alerts`;
    // both outlive the controller.
    ExportMovieWindowController(ExportDialogs &dialogs, AlertPresenter &alerts,
                                QObject *parent = nullptr);
    ~ExportMovieWindowController() override;

    // What one pane shows.
    struct PaneSource
    {
        bool loaded = false;
        QPointer<ViewerPlayer> player; // the viewer's; gone when it unloads
        QUrl location;
        QTransform transform; // the viewer's rotation and mirroring of the picture
    };
    // Fills both panes (left viewer -> B, right viewer -> A) and applies the
    // button rule: a pane without a video is disabled and off and the other
    // one is on; with both loaded pane B is on.
    void setPanes(const PaneSource &paneB, const PaneSource &paneA);
    void takeViewersFrom(const ViewerCapture &viewers);

    bool videoIsLoadedInA() const { return m_a.loaded; }
    bool videoIsLoadedInB() const { return m_b.loaded; }
    QUrl locationForMovieInA() const { return m_a.location; }
    QUrl locationForMovieInB() const { return m_b.location; }
    ViewerPlayer *playerInA() const { return m_a.player; }
    ViewerPlayer *playerInB() const { return m_b.player; }
    bool paneButtonOn(Pane pane) const;
    bool paneButtonEnabled(Pane pane) const;

    // The pane's button on, the other one off (a disabled pane is not chosen).
    void selectMoviePane(Pane pane);
    // Pane A when `url` is A's location, else pane B when it is B's, else nothing.
    void selectMovieAtURL(const QUrl &url);
    // B's location when B's button is on, else A's.
    QUrl selectedMovieLocation() const;

    // Save a copy through the save dialog (proposed name and the only
    // allowed extension from the source); Cancel keeps the sheet open.
    void videoSaveToFile();
    // Hand the file to the mail program with the subject rule; ends the sheet.
    void videoEmail();
    void cancelSheet();

    // The data bundle's full path for the e-mail subject; by default the
    // workspace's bundle.
    void setBundlePathProvider(std::function<QString()> provider)
    {
        m_bundlePath = std::move(provider);
    }

    // Shows the sheet window-modal over `window` (returns at once). The
    // controller sends sheetEnded() when it closes.
    void beginSheet(QWidget *window);
    QDialog *sheetWindow() const { return m_dialog; }
    bool sheetIsOpen() const { return m_open; }

signals:
    void sheetEnded(int returnCode);

private:
    void endSheet(int returnCode);
    void syncButtons();
    QWidget *dialogParent() const;

    ExportDialogs &m_dialogs;
    AlertPresenter &m_alerts;
    PaneSource m_a;
    PaneSource m_b;
    bool m_aOn = false;
    bool m_bOn = false;
    bool m_open = false;
    std::function<QString()> m_bundlePath;
    QPointer<QWidget> m_window;
    QPointer<QDialog> m_dialog;
    QRadioButton *m_paneAButton = nullptr;
    QRadioButton *m_paneBButton = nullptr;
    ExportMoviePreview *m_movieViewA = nullptr;
    ExportMoviePreview *m_movieViewB = nullptr;
};

} // namespace movara
