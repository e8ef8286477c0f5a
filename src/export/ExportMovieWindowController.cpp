/*
 * Runs the movie export sheet. It keeps two pane sources and which pane's button is on, and once
 * beginSheet has built the dialog it mirrors that state into radio buttons and previews. setPanes
 * or takeViewersFrom may run before or after the dialog exists, because syncButtons does nothing
 * without widgets. Save, e-mail and cancel all end through endSheet, which hides the dialog and
 * sends sheetEnded. The dialog is built once, kept hidden between uses and deleted with the
 * controller.
 */
#include "ExportMovieWindowController.h"

#include "EmailSubject.h"
#include "ExportMoviePreview.h"
#include "ExportSavePanel.h"
#include "MailHandoff.h"
#include "MovieFileCopier.h"
#include "ViewerCapture.h"
#include "platform/Log.h"
#include "store/KLVAppWorkspace.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace movara {

namespace {

void logError(const QString &description)
{
    // Written as "Error: <description>", with the word "Error" translated.
    Log::logToFile(
        QStringLiteral("%1: %2").arg(ExportMovieWindowController::tr("Error"), description));
}

} // namespace

ExportMovieWindowController::ExportMovieWindowController(ExportDialogs &dialogs,
                                                         AlertPresenter &alerts, QObject *parent)
    : QObject(parent), m_dialogs(dialogs), m_alerts(alerts)
{
}

ExportMovieWindowController::~ExportMovieWindowController()
{
    // The dialog's parent is the window, not this controller, so it is deleted here. QPointer
    // turns this into nothing when the window already deleted it.
    if (m_dialog)
        delete m_dialog.data();
}

void ExportMovieWindowController::setPanes(const PaneSource &paneB, const PaneSource &paneA)
{
    m_b = paneB;
    m_a = paneA;
    // An unloaded source is reset whole, so a stray player or location from an empty viewer is
    // never previewed or exported.
    if (!m_b.loaded)
        m_b = PaneSource{};
    if (!m_a.loaded)
        m_a = PaneSource{};
    m_bOn = m_b.loaded;
    // B wins when both are loaded, and A is on only when B is empty. With neither loaded, both are
    // off.
    m_aOn = m_a.loaded && !m_bOn;
    syncButtons();
}

void ExportMovieWindowController::takeViewersFrom(const ViewerCapture &viewers)
{
    // Only a loaded viewer passes its player, location and transform. The left viewer becomes pane
    // B and the right one pane A.
    auto source = [](const ViewerCapture::Viewer &v) {
        PaneSource s;
        if (v.loaded) {
            s.loaded = true;
            s.player = v.player;
            s.location = v.location;
            s.transform = v.transform;
        }
        return s;
    };
    setPanes(source(viewers.leftViewer()), source(viewers.rightViewer()));
}

bool ExportMovieWindowController::paneButtonOn(Pane pane) const
{
    return pane == Pane::A ? m_aOn : m_bOn;
}

bool ExportMovieWindowController::paneButtonEnabled(Pane pane) const
{
    return pane == Pane::A ? m_a.loaded : m_b.loaded;
}

void ExportMovieWindowController::selectMoviePane(Pane pane)
{
    // Choosing an empty pane leaves the current choice as it is.
    if (!paneButtonEnabled(pane))
        return;
    m_aOn = pane == Pane::A;
    m_bOn = pane == Pane::B;
    syncButtons();
}

void ExportMovieWindowController::selectMovieAtURL(const QUrl &url)
{
    if (url.isEmpty())
        return;
    // A is tested first, so when both panes hold the same URL, pane A is chosen.
    if (url == m_a.location)
        selectMoviePane(Pane::A);
    else if (url == m_b.location)
        selectMoviePane(Pane::B);
}

QUrl ExportMovieWindowController::selectedMovieLocation() const
{
    // With neither button on this gives A's location, which is empty because setPanes reset the
    // unloaded A.
    return m_bOn ? m_b.location : m_a.location;
}

QWidget *ExportMovieWindowController::dialogParent() const
{
    // Save dialogs open over the sheet while it exists, else over the window given to beginSheet,
    // which is null before the first call.
    return m_dialog ? static_cast<QWidget *>(m_dialog.data()) : m_window.data();
}

void ExportMovieWindowController::videoSaveToFile()
{
    const QUrl source = selectedMovieLocation();
    // An empty or non-file URL cannot be copied; it is logged and the sheet still ends with 1.
    if (!source.isLocalFile()) {
        logError(tr("There is no movie to export."));
        endSheet(1);
        return;
    }
    const QString sourcePath = source.toLocalFile();
    const QFileInfo info(sourcePath);
    // The source's file name and suffix are proposed, so the copy keeps the source's extension.
    const QString destination = ExportSavePanel::chooseSavePath(
        m_dialogs, dialogParent(), tr("Save a Copy"), info.fileName(), info.suffix());
    if (destination.isEmpty())
        return; // the sheet stays open
    const MovieFileCopier::Result result = MovieFileCopier::copyFile(sourcePath, destination);
    // A failed copy is only logged; the sheet ends the same way as after a successful one.
    if (!result.ok)
        logError(result.errorDescription);
    endSheet(1);
}

void ExportMovieWindowController::videoEmail()
{
    const QString path = selectedMovieLocation().toLocalFile();
    // A missing file is reported with its path rather than handed to the mail program.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        logError(
            path.isEmpty()
                ? tr("There is no movie to export.")
                : tr("The file “%1” couldn’t be attached because it doesn’t exist.").arg(path));
        endSheet(1);
        return;
    }
    // The provider set by setBundlePathProvider wins; without one, the workspace's bundle is used.
    const QString bundle =
        m_bundlePath ? m_bundlePath() : KLVAppWorkspace::sharedInstance().fullPathForDataBundle();
    const QString subject = EmailSubject::subjectForPath(path, bundle);
    MailHandoff::composeEmail(subject, path, m_alerts);
    endSheet(1);
}

void ExportMovieWindowController::cancelSheet()
{
    endSheet(1);
}

void ExportMovieWindowController::endSheet(int returnCode)
{
    // Even when no dialog was ever built, the end is still signalled, so callers always see
    // sheetEnded.
    if (!m_open && !m_dialog) {
        emit sheetEnded(returnCode);
        return;
    }
    // m_open is cleared before hiding. A second end on a dialog that was already closed only hides
    // it again and sends no second sheetEnded.
    const bool wasOpen = m_open;
    m_open = false;
    if (m_dialog)
        m_dialog->hide();
    if (wasOpen)
        emit sheetEnded(returnCode);
}

void ExportMovieWindowController::syncButtons()
{
    // Before beginSheet only the state changes; beginSheet calls this again once the widgets
    // exist.
    if (!m_paneAButton)
        return;
    m_paneAButton->setEnabled(m_a.loaded);
    m_paneBButton->setEnabled(m_b.loaded);
    // Exclusive groups refuse to turn every button off; do it around them.
    m_paneAButton->group()->setExclusive(false);
    m_paneAButton->setChecked(m_aOn);
    m_paneBButton->setChecked(m_bOn);
    m_paneAButton->group()->setExclusive(true);
    // Each preview follows its pane's player; a null player shows black.
    m_movieViewA->setPlayer(m_a.player, m_a.transform);
    m_movieViewB->setPlayer(m_b.player, m_b.transform);
}

void ExportMovieWindowController::beginSheet(QWidget *window)
{
    m_window = window;
    if (!m_dialog) {
        // Built on the first call only, with that call's window as parent, and reused by later
        // calls.
        auto *dialog = new QDialog(window);
        dialog->setObjectName(QStringLiteral("ExportMovieWindow"));
        dialog->setWindowTitle(tr("Export Movie"));
        dialog->setWindowModality(Qt::WindowModal);

        m_movieViewB = new ExportMoviePreview(dialog);
        m_movieViewA = new ExportMoviePreview(dialog);
        m_paneBButton = new QRadioButton(tr("Video B"), dialog);
        m_paneAButton = new QRadioButton(tr("Video A"), dialog);
        auto *group = new QButtonGroup(dialog);
        group->addButton(m_paneBButton);
        group->addButton(m_paneAButton);
        // These connect to clicked rather than toggled. The setChecked calls in syncButtons do not
        // emit clicked, so they never loop back into selectMoviePane.
        connect(m_paneAButton, &QRadioButton::clicked, this, [this] { selectMoviePane(Pane::A); });
        connect(m_paneBButton, &QRadioButton::clicked, this, [this] { selectMoviePane(Pane::B); });

        auto *panes = new QGridLayout;
        panes->addWidget(m_movieViewB, 0, 0);
        panes->addWidget(m_movieViewA, 0, 1);
        panes->addWidget(m_paneBButton, 1, 0, Qt::AlignHCenter);
        panes->addWidget(m_paneAButton, 1, 1, Qt::AlignHCenter);

        auto *cancel = new QPushButton(tr("Cancel"), dialog);
        auto *email = new QPushButton(tr("E-mail…"), dialog);
        auto *save = new QPushButton(tr("Save a Copy…"), dialog);
        cancel->setObjectName(QStringLiteral("cancelSheet"));
        email->setObjectName(QStringLiteral("videoEmail"));
        save->setObjectName(QStringLiteral("videoSaveToFile"));
        save->setDefault(true);
        connect(cancel, &QPushButton::clicked, this, &ExportMovieWindowController::cancelSheet);
        connect(email, &QPushButton::clicked, this, &ExportMovieWindowController::videoEmail);
        connect(save, &QPushButton::clicked, this, &ExportMovieWindowController::videoSaveToFile);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(cancel);
        buttons->addStretch(1);
        buttons->addWidget(email);
        buttons->addWidget(save);

        auto *layout = new QVBoxLayout(dialog);
        layout->addLayout(panes, 1);
        layout->addLayout(buttons);
        // Closing the window (Escape, the title bar) is the cancel button.
        connect(dialog, &QDialog::rejected, this, [this] {
            // After endSheet, m_open is false, so a later rejection does not cancel again or send
            // a second sheetEnded.
            if (m_open)
                cancelSheet();
        });
        m_dialog = dialog;
        // The panes may have been set before the dialog existed, so the new widgets take on the
        // current state.
        syncButtons();
    }
    m_open = true;
    // open() shows the dialog window-modal and returns at once.
    m_dialog->open();
}

} // namespace movara
