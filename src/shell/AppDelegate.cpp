#include "AppDelegate.h"

#include "AlertPresenter.h"
#include "MainMenu.h"
#include "MainWindowController.h"
#include "PreferencesDialog.h"
#include "ShortcutsHelpDialog.h"
#include "drawing/DrawingTools.h"
#include "export/MovieExportController.h"
#include "export/ScreenshotExporter.h"
#include "media/FrameCache.h"
#include "media/MediaFileTypes.h"
#include "media/VQMovieFileHelper.h"
#include "platform/DefaultsKeys.h"
#include "platform/RegisteredDefaults.h"
#include "platform/UserDefaults.h"
#include "playback/MovieAreaViewController.h"
#include "store/KLVAppWorkspace.h"
#include "store/KLVCDImportData.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCoreDataManager.h"
#include "store/KLVStoreStack.h"
#include "store/Log.h"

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
#include <QSet>
#include <QUndoStack>
#include <QUrl>
#include <algorithm>

namespace movara {

namespace {
const QString kBeginningTerminationSensitive =
    QStringLiteral("BeginningTerminationSensitiveProcessNotification");
const QString kEndedTerminationSensitive =
    QStringLiteral("EndedTerminationSensitiveProcessNotification");
} // namespace

AppDelegate::AppDelegate(UserDefaults &defaults, AlertPresenter &alerts, NotificationCenter &center,
                         QObject *parent)
    : QObject(parent), m_defaults(defaults), m_alerts(alerts), m_center(center),
      m_workspace(std::make_unique<KLVAppWorkspace>(defaults))
{
    m_storeStack =
        std::make_unique<KLVStoreStack>([this] { return m_workspace->fullPathForDataBundle(); });
}

AppDelegate::~AppDelegate()
{
    if (KLVCoreDataManager::sharedInstance() == m_coreDataManager.get())
        KLVCoreDataManager::setSharedInstance(nullptr);
    delete m_mainWindowController;
}

std::optional<int> AppDelegate::launch()
{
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
    FrameCache::shared().setBudget(size_t(cacheMegabytes) << 20);

    createMainWindow();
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
        m_mainWindowController->showWindow();
        restoreDrawingChoice();
    }

    showDatabaseUpgradedAlertIfNeeded();

    m_center.addObserver(this, kBeginningTerminationSensitive,
                         [this](const Notification &) { m_terminationDisabled = true; });
    m_center.addObserver(this, kEndedTerminationSensitive,
                         [this](const Notification &) { m_terminationDisabled = false; });
    return std::nullopt;
}

bool AppDelegate::performDocumentsMove()
{
    const auto result = m_workspace->moveDataBundleFromDocumentsIfNeeded();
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
    if (button == 1)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(result.from).path()));
    return false;
}

void AppDelegate::createMainWindow()
{
    if (m_mainWindowController)
        return;
    m_mainWindowController = new MainWindowController(this);
    m_mainWindowController->window()->installEventFilter(this);
    connect(m_mainWindowController, &MainWindowController::windowWillClose, this, [this] {
        if (m_mainWindowController)
            m_mainWindowController->deleteLater();
    });

    m_mainMenu = new MainMenu(m_mainWindowController->window());
    addWindowResponders();
    m_mainMenu->addResponder({[this](const QString &a) { return validateMenuItem(a); },
                              [this](const QString &a) { performMenuAction(a); }});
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
        QString action;
        int first;
        int last;
        QString (*name)(int);
    };
    const Group groups[] = {
        {dt::kDrawingToolChanged, dt::kToolIdentifierKey, QStringLiteral("setDrawingTool:"), 1,
         dt::kToolCount, &dt::toolName},
        {dt::kLineThicknessChanged, dt::kLineThicknessNameKey, QStringLiteral("setLineThickness:"),
         1, dt::kThicknessCount, &dt::thicknessName},
        {dt::kLineColorChanged, dt::kLineColorNameKey, QStringLiteral("setLineColor:"), 0,
         dt::kPresetColorCount, &dt::colorName},
    };
    for (const Group &g : groups) {
        m_center.addObserver(this, g.notification, [this, g](const Notification &n) {
            // Only the custom colour's value changed: the choice is the same.
            if (!n.userInfo.contains(g.nameKey))
                return;
            const QString chosen = n.userInfo.value(g.nameKey).toString();
            for (int id = g.first; id <= g.last; ++id)
                if (QAction *item = m_mainMenu
                                        ? m_mainMenu->itemForAction(g.action + QString::number(id))
                                        : nullptr)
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
    // item had been chosen: toolbox, defaults, viewers and check marks.
    const qint64 tool = m_defaults.integerForKey(defaults::kSelectedToolboxTool);
    if (tool >= 1 && tool <= drawingtools::kToolCount)
        area->perform(QStringLiteral("setDrawingTool:%1").arg(tool));
    const qint64 thickness = m_defaults.integerForKey(defaults::kSelectedLineWidth);
    if (thickness >= 1 && thickness <= drawingtools::kThicknessCount)
        area->perform(QStringLiteral("setLineThickness:%1").arg(thickness));
    const qint64 color = m_defaults.integerForKey(defaults::kSelectedLineColor);
    if (color >= 0 && color <= drawingtools::kPresetColorCount)
        area->perform(QStringLiteral("setLineColor:%1").arg(color));
}

void AppDelegate::addWindowResponders()
{
    // The chain runs window controller, movie area, then this delegate; each
    // link answers only the commands it owns.
    QPointer<MainWindowController> window = m_mainWindowController;
    static const QSet<QString> windowActions = {"removeLastStackItem", "removeAllStackItems",
                                                "showHideLibrary"};
    m_mainMenu->addResponder({[window](const QString &a) -> std::optional<UIValidation> {
                                  if (!window || !windowActions.contains(a))
                                      return std::nullopt;
                                  return window->validateUserInterfaceItem(a);
                              },
                              [window](const QString &a) {
                                  if (a == QLatin1String("removeLastStackItem"))
                                      window->removeLastStackItem();
                                  else if (a == QLatin1String("removeAllStackItems"))
                                      window->removeAllStackItems();
                                  else if (a == QLatin1String("showHideLibrary"))
                                      window->showHideLibrary();
                              }});

    QPointer<MovieAreaViewController> area = m_mainWindowController->movieAreaViewController();
    static const QSet<QString> areaActions = {
        "swapVideoPanes",
        "toggleBlackAndWhiteMode",
        "flipLeftVideo",
        "flipRightVideo",
        "cloneAtoB",
        "cloneBtoA",
        "showTimecodes",
        "showTempo",
        "playPauseActivePlayer",
        "stepForwardsInActivePlayer",
        "stepBackwardsInActivePlayer",
        "toggleActivePlayer",
        "makeBothPlayersActive",
        "clearAllVideoMarkers",
        "goToNextVideoMarker",
        "goToPreviousVideoMarker",
    };
    const auto isAreaAction = [](const QString &a) {
        static const QStringList numbered = {
            "addOrRemoveVideoMarker:", "setDrawingTool:", "setLineThickness:", "setLineColor:"};
        return areaActions.contains(a) ||
               std::any_of(numbered.cbegin(), numbered.cend(),
                           [&a](const QString &prefix) { return a.startsWith(prefix); });
    };
    m_mainMenu->addResponder(
        {[area, isAreaAction](const QString &a) -> std::optional<UIValidation> {
             if (!area || !isAreaAction(a))
                 return std::nullopt;
             return area->validateUserInterfaceItem(a);
         },
         [area](const QString &a) {
             if (area)
                 area->perform(a);
         }});

    // Results out: screenshots, prints and copies of the shown movies.
    auto *movieExport = new MovieExportController(m_mainWindowController);
    movieExport->setBundlePathProvider([this] { return m_storeStack->bundlePath(); });
    static const QSet<QString> exportActions = {"exportScreenshot", "printDocument", "exportMovie"};
    m_mainMenu->addResponder(
        {[area](const QString &a) -> std::optional<UIValidation> {
             if (!exportActions.contains(a))
                 return std::nullopt;
             return UIValidation{area && ScreenshotExporter::canExport(area), {}, {}};
         },
         [area, window, movieExport](const QString &a) {
             if (!area || !window)
                 return;
             if (a == QLatin1String("exportScreenshot"))
                 ScreenshotExporter::exportScreenshot(area, window->window());
             else if (a == QLatin1String("printDocument"))
                 ScreenshotExporter::printDocument(area, window->window());
             else if (a == QLatin1String("exportMovie"))
                 movieExport->exportMovie(area, window->window());
         }});

    if (area) {
        connect(area, &MovieAreaViewController::validationStateChanged, m_mainMenu,
                &MainMenu::validateAll);
        // The toolbar's export item sends the same command as the menu and is
        // enabled exactly when a viewer has content.
        if (auto *exportItem =
                window->window()->findChild<QAction *>(QStringLiteral("exportToolbarItem"))) {
            QPointer<MainMenu> menu = m_mainMenu;
            connect(exportItem, &QAction::triggered, m_mainMenu, [menu] {
                if (menu)
                    menu->trigger(QStringLiteral("exportMovie"));
            });
            const auto update = [window, area] {
                if (window && area)
                    window->setExportToolbarItemEnabled(
                        MovieExportController::validateExportToolbarItem(area));
            };
            connect(area, &MovieAreaViewController::validationStateChanged, exportItem, update);
            update();
        }
    }
}

std::optional<UIValidation> AppDelegate::validateMenuItem(const QString &action) const
{
    using namespace defaults;
    const auto checkedFrom = [this](const QString &key) {
        return UIValidation{true, m_defaults.boolForKey(key), std::nullopt};
    };
    if (action == QLatin1String("showLineDegrees"))
        return checkedFrom(kShowLineDegrees);
    if (action == QLatin1String("showDegreestoNearestAxis"))
        return checkedFrom(kShowDegreesToNearestAxis);
    if (action == QLatin1String("showDegreesNegative"))
        return checkedFrom(kShowDegreeNegativeAmounts);
    if (action == QLatin1String("showAbout") || action == QLatin1String("showLogFiles") ||
        action == QLatin1String("showPreferences") || action == QLatin1String("showHelp"))
        return UIValidation{true, std::nullopt, std::nullopt};
    if (action == QLatin1String("mirrorDisplay"))
        return UIValidation{QGuiApplication::screens().size() > 1, std::nullopt, std::nullopt};
    if (action == QLatin1String("terminateApplication"))
        return UIValidation{!m_terminationDisabled, std::nullopt, std::nullopt};
    if (action == QLatin1String("undo") || action == QLatin1String("redo")) {
        // The window's undo history is the library context's.
        const QUndoStack *stack = m_coreDataManager && m_coreDataManager->context()
                                      ? m_coreDataManager->context()->undoStack()
                                      : nullptr;
        const bool undo = action == QLatin1String("undo");
        const bool enabled = stack && (undo ? stack->canUndo() : stack->canRedo());
        QString title = undo ? tr("Undo") : tr("Redo");
        if (enabled) {
            const QString what = undo ? stack->undoText() : stack->redoText();
            if (!what.isEmpty())
                title += QLatin1Char(' ') + what;
        }
        return UIValidation{enabled, std::nullopt, title};
    }
    if (action == QLatin1String("minimizeWindow"))
        return UIValidation{bool(m_mainWindowController), std::nullopt, std::nullopt};
    if (action == QLatin1String("toggleFullScreen"))
        return UIValidation{bool(m_mainWindowController),
                            m_mainWindowController &&
                                m_mainWindowController->window()->isFullScreen(),
                            std::nullopt};
    return std::nullopt;
}

void AppDelegate::toggleBooleanDefault(const QString &key)
{
    m_defaults.setValue(key, !m_defaults.boolForKey(key));
    m_defaults.synchronize();
}

void AppDelegate::performMenuAction(const QString &action)
{
    using namespace defaults;
    if (action == QLatin1String("showLineDegrees"))
        toggleBooleanDefault(kShowLineDegrees);
    else if (action == QLatin1String("showDegreestoNearestAxis"))
        toggleBooleanDefault(kShowDegreesToNearestAxis);
    else if (action == QLatin1String("showDegreesNegative"))
        toggleBooleanDefault(kShowDegreeNegativeAmounts);
    else if (action == QLatin1String("showLogFiles")) {
        QDir().mkpath(Log::logsDirectory());
        QDesktopServices::openUrl(QUrl::fromLocalFile(Log::logsDirectory()));
    } else if (action == QLatin1String("terminateApplication"))
        terminateApplication();
    else if (action == QLatin1String("undo") || action == QLatin1String("redo")) {
        if (m_coreDataManager && m_coreDataManager->context()) {
            QUndoStack *stack = m_coreDataManager->context()->undoStack();
            action == QLatin1String("undo") ? stack->undo() : stack->redo();
        }
    } else if (action == QLatin1String("minimizeWindow") && m_mainWindowController)
        m_mainWindowController->window()->showMinimized();
    else if (action == QLatin1String("toggleFullScreen") && m_mainWindowController) {
        QMainWindow *w = m_mainWindowController->window();
        w->isFullScreen() ? w->showNormal() : w->showFullScreen();
    } else if (action == QLatin1String("showPreferences")) {
        PreferencesDialog dialog(m_storeStack->bundlePath(), &m_defaults, &m_center,
                                 m_mainWindowController ? m_mainWindowController->window()
                                                        : nullptr);
        dialog.exec();
    } else if (action == QLatin1String("showHelp")) {
        ShortcutsHelpDialog help(m_mainWindowController ? m_mainWindowController->window()
                                                        : nullptr);
        help.exec();
    } else if (action == QLatin1String("showAbout"))
        QMessageBox::about(m_mainWindowController ? m_mainWindowController->window() : nullptr,
                           tr("About Movara"),
                           tr("<h3>Movara %1</h3><p>Video analysis for golf instruction.</p>")
                               .arg(QCoreApplication::applicationVersion()));
}

ManagedObjectContext *AppDelegate::managedObjectContext()
{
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

void AppDelegate::showDatabaseUpgradedAlertIfNeeded()
{
    if (!m_storeStack->databaseMigrationNeeded())
        return;
    QString text = tr("Your database has been upgraded to support Movara [VER_NO]. Using this "
                      "database with an older version will result in errors and may result in "
                      "corruption. Please use this database only with Movara [VER_NO] or later.");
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

    m_coreDataManager->deleteAllObjectsFromManagedObjectContextNamed(KLVCDImportData::kEntityName);
    const QString bundle = m_storeStack->bundlePath();
    if (!bundle.isEmpty())
        VQMovieFileHelper::removeAllTemporaryVideoFiles(
            QDir(bundle).filePath(KLVAppWorkspace::kImportFolderName));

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
    if (!interactive)
        return TerminateReply::TerminateNow;

    const int button = m_alerts.runModal(
        {Alert::Warning,
         tr("Could not save changes while quitting.  Quit anyway?"),
         tr("Quitting now will lose any changes you have made since the last successful save") +
             QStringLiteral("\n\n") + error.description,
         {tr("Quit anyway"), tr("Cancel")}});
    return button == 0 ? TerminateReply::TerminateNow : TerminateReply::TerminateCancel;
}

void AppDelegate::terminateApplication()
{
    if (m_terminating || m_terminationDisabled)
        return;
    if (applicationShouldTerminate(true) == TerminateReply::TerminateNow) {
        m_terminating = true;
        QCoreApplication::exit(0);
    }
}

bool AppDelegate::openFile(const QString &path)
{
    return QFileInfo(path).suffix() == QLatin1String("movaradata");
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the main window quits, as desktop users expect of a one-window
    // program; the quit flow may refuse, and then the window stays open.
    if (event->type() == QEvent::Close && m_mainWindowController &&
        watched == m_mainWindowController->window() && !m_terminating) {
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
