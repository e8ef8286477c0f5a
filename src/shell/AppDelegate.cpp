/*
 * Runs the application's life from launch to quit. Launch moves an old data file, registers
 * defaults, sizes the shared frame cache, builds the main window with its menu and commands, opens
 * the store, shows startup alerts and opens command-line files. Commands go into m_commands as an
 * action plus a validation returning UIValidation (enabled, checked, title), which the main menu
 * reads in validateAll. Two notifications switch m_terminationDisabled, which blocks quitting from
 * the menu and from closing the window. Quitting passes through applicationShouldTerminate, which
 * clears import records and scratch copies, commits, then saves.
 */
#include "AppDelegate.h"

#include "CommandLine.h"
#include "MainMenu.h"
#include "MainWindowController.h"
#include "MovieAreaCapture.h"
#include "PreferencesDialog.h"
#include "ShortcutsHelpDialog.h"
#include "drawing/DrawingTools.h"
#include "export/MovieExportController.h"
#include "export/ScreenshotExporter.h"
#include "library/LibraryViewController.h"
#include "media/FrameCache.h"
#include "media/MediaFileTypes.h"
#include "media/VQMovieFileHelper.h"
#include "platform/AlertPresenter.h"
#include "platform/DefaultsKeys.h"
#include "platform/Log.h"
#include "platform/RegisteredDefaults.h"
#include "platform/UserDefaults.h"
#include "playback/DrawingToolSelection.h"
#include "playback/MovieAreaViewController.h"
#include "store/KLVAppWorkspace.h"
#include "store/KLVCDImportData.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCoreDataManager.h"
#include "store/KLVStoreStack.h"

#include <QAction>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QUndoStack>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace movara {

namespace {
// Between these two announcements m_terminationDisabled is true, and every quit path cancels.
const QString kBeginningTerminationSensitive =
    QStringLiteral("BeginningTerminationSensitiveProcessNotification");
const QString kEndedTerminationSensitive =
    QStringLiteral("EndedTerminationSensitiveProcessNotification");
} // namespace

AppDelegate::AppDelegate(UserDefaults &defaults, AlertPresenter &alerts, NotificationCenter &center,
                         FrameCache &frameCache, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_alerts(alerts), m_center(center),
      m_frameCache(frameCache), m_services{center, defaults,   m_commands,
                                           alerts, frameCache, m_fileChooser},
      m_workspace(std::make_unique<KLVAppWorkspace>(defaults))
{
    // The store stack asks the workspace for the bundle path through this callback each time it
    // needs it, so the path read is the one current at that moment.
    m_storeStack =
        std::make_unique<KLVStoreStack>([this] { return m_workspace->fullPathForDataBundle(); });
}

AppDelegate::~AppDelegate()
{
    // Clears the shared instance only while it still points at this delegate's manager, so it does
    // not dangle once m_coreDataManager is destroyed.
    if (KLVCoreDataManager::sharedInstance() == m_coreDataManager.get())
        KLVCoreDataManager::setSharedInstance(nullptr);
    delete m_mainWindowController;
}

std::optional<int> AppDelegate::launch()
{
    // The migration flag starts false; showDatabaseUpgradedAlertIfNeeded reads it after the store
    // has opened.
    m_storeStack->setDatabaseMigrationNeeded(false);
    // Records tell stills from movies the way the media engine does.
    KLVCDVideo::setImageFileTest(
        [](const QString &path) { return MediaFileTypes::isImageFile(QUrl::fromLocalFile(path)); });
    Log::logToFile(QStringLiteral("Application was launched and XIB loaded."));

    // The old-location move runs before the defaults are registered, so that
    // "no bundle folder chosen" really means the user never chose one.
    if (!performDocumentsMove())
        return -1;
    registerApplicationDefaults(m_defaults);
    // The decoded-frame cache both viewers share; at least 64 MiB so stepping
    // always has a group of pictures to work with.
    const qint64 cacheMegabytes =
        std::max<qint64>(64, m_defaults.integerForKey(defaults::kFrameCacheMegabytes));
    // MiB to bytes by shifting 20 bits: a stored 32 is raised to 64, giving 67,108,864 bytes.
    m_frameCache.setBudget(size_t(cacheMegabytes) << 20);

    createMainWindow();
    // managedObjectContext() also creates the core data manager as a side effect. Launch stops
    // with exit code 1 only when there is no context and the store reports a load failure; a
    // missing store without a failure goes on and later gets the no-library alert.
    if (!managedObjectContext() && m_storeStack->storeLoadFailed()) {
        Alert alert;
        alert.style = Alert::Critical;
        alert.messageText = tr("Unable to load the database.");
        alert.informativeText = m_storeStack->errorInformativeText();
        alert.buttons = {tr("Quit")};
        m_alerts.runModal(alert);
        return 1;
    }
    if (m_mainWindowController) {
        // The library pane asks for the context, so it comes after the store
        // stack had its chance; without a store it stays empty.
        m_mainWindowController->setLibraryViewController(
            new LibraryViewController(m_services, m_coreDataManager.get(), *m_workspace));
        m_mainWindowController->showWindow();
        restoreDrawingChoice();
    }

    showDatabaseUpgradedAlertIfNeeded();
    showNoLibraryAlertIfNeeded();
    openCommandLineFiles();

    m_center.addObserver(this, kBeginningTerminationSensitive,
                         [this](const Notification &) { m_terminationDisabled = true; });
    m_center.addObserver(this, kEndedTerminationSensitive,
                         [this](const Notification &) { m_terminationDisabled = false; });
    // No value means keep running; a value is the exit code (-1 after a failed move, 1 after a
    // failed store load).
    return std::nullopt;
}

bool AppDelegate::performDocumentsMove()
{
    const auto result = m_workspace->moveDataBundleFromDocumentsIfNeeded();
    // Outcomes other than NotNeeded and Moved count as a failed move.
    if (result.outcome == KLVAppWorkspace::DocumentsMoveResult::NotNeeded)
        return true;
    if (result.outcome == KLVAppWorkspace::DocumentsMoveResult::Moved) {
        m_alerts.runModal(
            {Alert::Informational,
             tr("Your Movara Data file has been moved to your Videos folder"),
             tr("From now on, you will find your Movara Data file in the Videos folder "
                "in your home folder."),
             {tr("OK")}});
        return true;
    }
    const int button = m_alerts.runModal(
        {Alert::Critical,
         tr("Failed to move Movara Data file"),
         tr("Movara was not able to move your Movara Data file to the Videos folder from the "
            "Documents folder. Please move it manually and re-launch Movara.\n\nThe error was: %1")
             .arg(result.errorDescription),
         {tr("Quit"), tr("Show Movara Data File")}});
    // Button 1 opens the folder holding the old file; either way launch is stopped.
    if (button == 1)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(result.from).path()));
    return false;
}

void AppDelegate::createMainWindow()
{
    // A second call keeps the existing window and registers nothing again.
    if (m_mainWindowController)
        return;
    m_mainWindowController = new MainWindowController(m_services, this);
    // The filter routes the window's close through eventFilter's quit flow.
    m_mainWindowController->window()->installEventFilter(this);
    connect(m_mainWindowController, &MainWindowController::windowWillClose, this, [this] {
        if (m_mainWindowController)
            m_mainWindowController->deleteLater();
    });

    // Both command sets are registered before the menu is built over m_commands.
    registerCommands();
    registerExportCommands();
    m_mainMenu = new MainMenu(m_mainWindowController->window(), m_commands);
    // The menu re-validates its items whenever the movie area's validation state changes.
    if (MovieAreaViewController *area = m_mainWindowController->movieAreaViewController())
        connect(area, &MovieAreaViewController::validationStateChanged, m_mainMenu,
                &MainMenu::validateAll);
    m_mainMenu->validateAll();
    observeDrawingChoice();
}

void AppDelegate::observeDrawingChoice()
{
    namespace dt = drawingtools;
    // Each announcement moves the check mark of its menu group to the item
    // whose name it carries.
    struct Group
    {
        QString notification;
        QString nameKey;
        CommandId command;
        int first;
        int last;
        QString (*name)(int);
    };
    // Colours count from 0 while tools and thicknesses count from 1, and each range is inclusive.
    // An announcement carrying toolName(3) checks item 3 and unchecks every other item in that
    // group.
    const Group groups[] = {
        {dt::kDrawingToolChanged, dt::kToolIdentifierKey, CommandId::setDrawingTool, 1,
         dt::kToolCount, &dt::toolName},
        {dt::kLineThicknessChanged, dt::kLineThicknessNameKey, CommandId::setLineThickness, 1,
         dt::kThicknessCount, &dt::thicknessName},
        {dt::kLineColorChanged, dt::kLineColorNameKey, CommandId::setLineColor, 0,
         dt::kPresetColorCount, &dt::colorName},
    };
    for (const Group &g : groups) {
        // g is captured by value because the groups array is local to this function.
        m_center.addObserver(this, g.notification, [this, g](const Notification &n) {
            // Only the custom colour's value changed: the choice is the same.
            if (!n.userInfo.contains(g.nameKey))
                return;
            const QString chosen = n.userInfo.value(g.nameKey).toString();
            for (int id = g.first; id <= g.last; ++id)
                if (QAction *item = m_mainMenu ? m_mainMenu->itemFor({g.command, id}) : nullptr)
                    item->setChecked(g.name(id) == chosen);
        });
    }
}

void AppDelegate::restoreDrawingChoice()
{
    MovieAreaViewController *area = m_mainWindowController->movieAreaViewController();
    if (!area)
        return;
    // Each stored choice in range runs the whole chain once, as if its menu
    // item had been chosen: toolbox, defaults, viewers and check marks (the
    // items themselves stay disabled until a movie shows).
    namespace dt = drawingtools;
    DrawingToolSelection *selection = area->drawingToolSelection();
    const qint64 tool = m_defaults.integerForKey(defaults::kSelectedToolboxTool);
    // Stored values outside a group's range are ignored, and that selection is left as it is.
    if (tool >= 1 && tool <= dt::kToolCount)
        selection->setDrawingToolFromTag(dt::tagForToolId(int(tool)));
    const qint64 thickness = m_defaults.integerForKey(defaults::kSelectedLineWidth);
    if (thickness >= 1 && thickness <= dt::kThicknessCount)
        selection->setLineThicknessFromTag(dt::tagForThicknessId(int(thickness)));
    const qint64 color = m_defaults.integerForKey(defaults::kSelectedLineColor);
    if (color >= 0 && color <= dt::kPresetColorCount)
        selection->setLineColorFromTag(dt::tagForColorId(int(color)));
}

void AppDelegate::registerExportCommands()
{
    // Results out: screenshots, prints and copies of the shown movies. The
    // export commands see the viewers through the capture; it and the
    // export controller go with the window controller.
    QPointer<MainWindowController> window = m_mainWindowController;
    MovieAreaViewController *area = window->movieAreaViewController();
    if (!area)
        return;
    m_viewerCapture = std::make_unique<MovieAreaCapture>(*area);
    auto *movieExport = new MovieExportController(m_exportDialogs, m_alerts, area);
    movieExport->setBundlePathProvider([this] { return m_storeStack->bundlePath(); });
    // The lambdas below hold references to the capture and the dialogs, both owned by this
    // delegate.
    ViewerCapture &viewers = *m_viewerCapture;
    ExportDialogs &dialogs = m_exportDialogs;
    // All three export commands share this validation: enabled only when
    // ScreenshotExporter::canExport accepts the viewers.
    const auto canExport = [&viewers](int) {
        return UIValidation{ScreenshotExporter::canExport(viewers), {}, {}};
    };
    const auto parentWindow = [window] { return window ? window->window() : nullptr; };
    m_commands.add(
        CommandId::exportScreenshot, movieExport,
        [this, &viewers, &dialogs, parentWindow](int) {
            ScreenshotExporter::exportScreenshot(viewers, parentWindow(), dialogs, m_alerts);
        },
        canExport);
    m_commands.add(
        CommandId::printDocument, movieExport,
        [&viewers, &dialogs, parentWindow](int) {
            ScreenshotExporter::printDocument(viewers, parentWindow(), dialogs);
        },
        canExport);
    m_commands.add(
        CommandId::exportMovie, movieExport,
        [&viewers, movieExport, parentWindow](int) {
            movieExport->exportMovie(viewers, parentWindow());
        },
        canExport);
}

void AppDelegate::registerCommands()
{
    using C = CommandId;
    using namespace defaults;
    const auto enabled = [](int) { return UIValidation{true, {}, {}}; };
    const auto withWindow = [this](int) {
        return UIValidation{bool(m_mainWindowController), {}, {}};
    };
    // The degree read-outs: each item shows and flips its stored setting.
    for (const auto &[id, key] : {std::pair{C::showLineDegrees, kShowLineDegrees},
                                  {C::showDegreestoNearestAxis, kShowDegreesToNearestAxis},
                                  {C::showDegreesNegative, kShowDegreeNegativeAmounts}}) {
        m_commands.add(
            id, this, [this, key = key](int) { toggleBooleanDefault(key); },
            [this, key = key](int) {
                // The second field is the check mark: the item is checked while its stored setting
                // is true.
                return UIValidation{true, m_defaults.boolForKey(key), {}};
            });
    }
    m_commands.add(
        C::showAbout, this, [this](int) { showAbout(); }, enabled);
    m_commands.add(
        C::showLogFiles, this, [this](int) { showLogFiles(); }, enabled);
    m_commands.add(
        C::showPreferences, this, [this](int) { showPreferences(); }, enabled);
    m_commands.add(
        C::showHelp, this, [this](int) { showHelp(); }, enabled);
    m_commands.add(
        C::terminateApplication, this, [this](int) { terminateApplication(); },
        [this](int) {
            // Quit is greyed out in the menu while termination is disabled.
            return UIValidation{!m_terminationDisabled, {}, {}};
        });
    m_commands.add(
        C::undo, this, [this](int) { undoOrRedo(true); },
        [this](int) { return undoValidation(true); });
    m_commands.add(
        C::redo, this, [this](int) { undoOrRedo(false); },
        [this](int) { return undoValidation(false); });
    m_commands.add(
        C::minimizeWindow, this,
        [this](int) {
            if (m_mainWindowController)
                m_mainWindowController->window()->showMinimized();
        },
        withWindow);
    m_commands.add(
        C::toggleFullScreen, this, [this](int) { toggleFullScreen(); },
        [this](int) {
            // The item is enabled with a window and checked while that window is full screen.
            return UIValidation{bool(m_mainWindowController),
                                m_mainWindowController &&
                                    m_mainWindowController->window()->isFullScreen(),
                                {}};
        });
}

UIValidation AppDelegate::undoValidation(bool undo) const
{
    // The window's undo history is the library context's.
    const QUndoStack *stack = m_coreDataManager && m_coreDataManager->context()
                                  ? m_coreDataManager->context()->undoStack()
                                  : nullptr;
    // Enabled only when a context with an undo stack exists and it can undo or redo. An undo text
    // "X" gives the title "Undo X"; an empty text leaves plain "Undo". The checked state is left
    // unset.
    const bool enabled = stack && (undo ? stack->canUndo() : stack->canRedo());
    QString title = undo ? tr("Undo") : tr("Redo");
    if (enabled) {
        const QString what = undo ? stack->undoText() : stack->redoText();
        if (!what.isEmpty())
            title += QLatin1Char(' ') + what;
    }
    return UIValidation{enabled, std::nullopt, title};
}

void AppDelegate::undoOrRedo(bool undo)
{
    // Without a store there is no history, so nothing happens.
    if (!m_coreDataManager || !m_coreDataManager->context())
        return;
    QUndoStack *stack = m_coreDataManager->context()->undoStack();
    undo ? stack->undo() : stack->redo();
}

void AppDelegate::toggleBooleanDefault(const QString &key)
{
    // Flips the stored boolean and writes it out at once with synchronize.
    m_defaults.setValue(key, !m_defaults.boolForKey(key));
    m_defaults.synchronize();
}

void AppDelegate::toggleFullScreen()
{
    if (!m_mainWindowController)
        return;
    QMainWindow *w = m_mainWindowController->window();
    w->isFullScreen() ? w->showNormal() : w->showFullScreen();
}

void AppDelegate::showLogFiles()
{
    // Creates the logs folder first, so the folder it opens always exists.
    QDir().mkpath(Log::logsDirectory());
    QDesktopServices::openUrl(QUrl::fromLocalFile(Log::logsDirectory()));
}

void AppDelegate::showPreferences()
{
    PreferencesDialog dialog(m_storeStack->bundlePath(), m_defaults, m_center, m_alerts,
                             m_mainWindowController ? m_mainWindowController->window() : nullptr);
    dialog.exec();
}

void AppDelegate::showHelp()
{
    ShortcutsHelpDialog help(m_mainWindowController ? m_mainWindowController->window() : nullptr);
    help.exec();
}

void AppDelegate::showAbout()
{
    QMessageBox::about(m_mainWindowController ? m_mainWindowController->window() : nullptr,
                       tr("About Movara"),
                       tr("<h3>Movara %1</h3><p>Video analysis for golf instruction.</p>")
                           .arg(QCoreApplication::applicationVersion()));
}

ManagedObjectContext *AppDelegate::managedObjectContext()
{
    // The first call that finds a context creates the manager and publishes it as the shared
    // instance; later calls reuse it.
    ManagedObjectContext *context = m_storeStack->managedObjectContext();
    if (context && !m_coreDataManager) {
        m_coreDataManager = std::make_unique<KLVCoreDataManager>(context);
        KLVCoreDataManager::setSharedInstance(m_coreDataManager.get());
    }
    return context;
}

bool AppDelegate::databaseMigrationNeeded() const
{
    return m_storeStack->databaseMigrationNeeded();
}

void AppDelegate::openCommandLineFiles()
{
    if (m_commandLineFiles.isEmpty() || !m_mainWindowController)
        return;
    MovieAreaViewController *area = m_mainWindowController->movieAreaViewController();
    if (!area)
        return;
    // Entries line up with viewer positions, with an empty string holding the slot of an
    // unreadable file. For arguments a (unreadable), b, c the result is {"", b}, and c is reported
    // only on stderr.
    QStringList routed; // one entry per viewer; empty when that file cannot be read
    for (qsizetype i = 0; i < m_commandLineFiles.size(); ++i) {
        const QString &path = m_commandLineFiles[i];
        if (i >= 2) {
            std::fprintf(stderr, "movara: %s: only two files can be shown; this one is left out\n",
                         qPrintable(path));
            continue;
        }
        // An empty reason means the file can be read.
        const QString reason = CommandLine::unreadableReason(path);
        if (reason.isEmpty()) {
            routed << path;
            continue;
        }
        routed << QString();
        std::fprintf(stderr, "movara: %s: %s\n", qPrintable(path), qPrintable(reason));
        Log::logToFile(
            QStringLiteral("Could not open %1 from the command line: %2").arg(path, reason));
        m_alerts.runModal({Alert::Warning,
                           tr("The file “%1” could not be opened.").arg(QFileInfo(path).fileName()),
                           QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(path), reason),
                           {tr("OK")}});
    }
    area->openFilesFromCommandLine(routed);
}

void AppDelegate::showNoLibraryAlertIfNeeded()
{
    // A store load failure was already handled by launch, so this alert covers only the case of no
    // manager and no load failure.
    if (m_coreDataManager || m_storeStack->storeLoadFailed())
        return;
    QString reason = m_workspace->lastBundleError();
    if (reason.isEmpty())
        reason = tr("The folder could not be created.");
    const int button = m_alerts.runModal(
        {Alert::Warning,
         tr("Movara is running without a library."),
         tr("The library folder cannot be used, so nothing you do now is kept in the library.\n\n"
            "%1\n\nChoose another folder in Preferences and start Movara again.")
             .arg(reason),
         {tr("Open Preferences…"), tr("Continue")}});
    if (button == 0)
        showPreferences();
}

void AppDelegate::showDatabaseUpgradedAlertIfNeeded()
{
    if (!m_storeStack->databaseMigrationNeeded())
        return;
    QString text = tr("Your database has been upgraded to support Movara [VER_NO]. Using this "
                      "database with an older version will result in errors and may result in "
                      "corruption. Please use this database only with Movara [VER_NO] or later.");
    // Both placeholders are replaced with the running application's version.
    text.replace(QStringLiteral("[VER_NO]"), QCoreApplication::applicationVersion());
    m_alerts.runModal({Alert::Informational, tr("Database Upgraded"), text, {tr("OK")}});
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate(bool interactive)
{
    if (m_terminationDisabled)
        return TerminateReply::TerminateCancel;
    // Only a store that was opened has anything to save.
    if (!m_coreDataManager)
        return TerminateReply::TerminateNow;
    ManagedObjectContext *context = m_coreDataManager->context();

    // Import records are deleted before any save, so they never outlive the session. With no
    // bundle the import path is empty.
    m_coreDataManager->deleteAllObjectsFromManagedObjectContextNamed(KLVCDImportData::kEntityName);
    const QString bundle = m_storeStack->bundlePath();
    const QString import =
        bundle.isEmpty() ? QString() : QDir(bundle).filePath(KLVAppWorkspace::kImportFolderName);
    // A quit without scratch copies has nothing to remove and nothing to log.
    if (VQMovieFileHelper::temporaryFolderExists(import))
        VQMovieFileHelper::removeAllTemporaryVideoFiles(import);

    // A failed commit cancels the quit.
    if (!m_coreDataManager->commitEditing()) {
        Log::logToFile(
            QStringLiteral("%1:%2 unable to commit editing to terminate")
                .arg(QStringLiteral("AppDelegate"), QStringLiteral("applicationShouldTerminate:")));
        return TerminateReply::TerminateCancel;
    }
    if (!context->hasChanges())
        return TerminateReply::TerminateNow;

    StoreError error;
    if (context->save(&error))
        return TerminateReply::TerminateNow;
    Log::logToFile(QStringLiteral("Error saving context: %1").arg(error.description));
    // A non-interactive quit goes ahead despite a failed save; the error is only logged.
    if (!interactive)
        return TerminateReply::TerminateNow;

    const int button = m_alerts.runModal(
        {Alert::Warning,
         tr("Could not save changes while quitting.  Quit anyway?"),
         tr("Quitting now will lose any changes you have made since the last successful save") +
             QStringLiteral("\n\n") + error.description,
         {tr("Quit anyway"), tr("Cancel")}});
    // Button 0 is "Quit anyway"; any other answer cancels.
    return button == 0 ? TerminateReply::TerminateNow : TerminateReply::TerminateCancel;
}

void AppDelegate::terminateApplication()
{
    // m_terminating stops a second quit once one has started.
    if (m_terminating || m_terminationDisabled)
        return;
    if (applicationShouldTerminate(true) == TerminateReply::TerminateNow) {
        m_terminating = true;
        QCoreApplication::exit(0);
    }
}

bool AppDelegate::openFile(const QString &path)
{
    // Accepts only by the suffix, compared case-sensitively; nothing is opened here.
    return QFileInfo(path).suffix() == QLatin1String("movaradata");
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the main window quits, as desktop users expect of a one-window
    // program; the quit flow may refuse, and then the window stays open.
    if (event->type() == QEvent::Close && m_mainWindowController &&
        watched == m_mainWindowController->window() && !m_terminating) {
        // On refusal the close event is ignored and consumed, so the window stays open. On
        // acceptance m_terminating is set before exit, so a later close skips this flow.
        if (m_terminationDisabled ||
            applicationShouldTerminate(true) == TerminateReply::TerminateCancel) {
            event->ignore();
            return true;
        }
        m_terminating = true;
        QCoreApplication::exit(0);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace movara
