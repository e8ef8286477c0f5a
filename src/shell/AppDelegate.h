#pragma once
// The application delegate: the launch sequence, the store stack it owns, the
// main window controller, and the quit flow that saves the library.
//
// Threads: main thread only.

#include "export/ExportDialogs.h"
#include "platform/AppServices.h"
#include "platform/CommandDispatcher.h"
#include "platform/NotificationCenter.h"
#include "shell/DesktopFileChooser.h"
#include "shell/MainMenu.h"
#include "shell/MainWindowController.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

namespace movara {

class AlertPresenter;
class ViewerCapture;

class KLVAppWorkspace;
class KLVCoreDataManager;
class KLVStoreStack;
class ManagedObjectContext;
class FrameCache;
class UserDefaults;

class AppDelegate : public QObject
{
    Q_OBJECT
public:
    // The services are the application object's and outlive the delegate;
    // the delegate hands them on to the window and its viewers.
    AppDelegate(UserDefaults &defaults, AlertPresenter &alerts, NotificationCenter &center,
                FrameCache &frameCache, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Runs the launch steps in order. Answers an exit status when the program
    // must stop (a failed bundle move, a store that cannot be opened);
    // nothing when the event loop should run.
    std::optional<int> launch();

    // The store stack, opened on the first request for the context.
    ManagedObjectContext *managedObjectContext();
    KLVStoreStack &storeStack() { return *m_storeStack; }
    KLVAppWorkspace &workspace() { return *m_workspace; }
    MainWindowController *mainWindowController() const { return m_mainWindowController; }

    bool databaseMigrationNeeded() const;
    bool terminationDisabled() const { return m_terminationDisabled; }
    void setTerminationDisabled(bool disabled) { m_terminationDisabled = disabled; }

    enum class TerminateReply { TerminateNow, TerminateCancel };
    // Deletes the import scratch records and files and saves. With
    // `interactive` false (a signal from the session or a terminal) no alert
    // is shown: a failed save is logged and the program quits anyway.
    TerminateReply applicationShouldTerminate(bool interactive = true);

    // The quit command: quits the event loop when applicationShouldTerminate agrees.
    void terminateApplication();

    // A path handed over by the desktop: only data bundles are accepted.
    static bool openFile(const QString &path);

    // Files named on the command line, for the viewers in order; opened when
    // the window shows. A file that cannot be read is reported (standard
    // error, the log and an alert) and its viewer stays empty.
    void setCommandLineFiles(const QStringList &files) { m_commandLineFiles = files; }

    // The menu bar of the main window; null before launch.
    MainMenu *mainMenu() const { return m_mainMenu; }
    // Every command goes through here: menus, toolbar and keys.
    CommandDispatcher &commands() { return m_commands; }

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool performDocumentsMove();
    void createMainWindow();
    // The commands the delegate answers: application, window, settings,
    // undo and the exports.
    void registerCommands();
    void registerExportCommands();
    void toggleFullScreen();
    void showPreferences();
    void showHelp();
    void showAbout();
    void showLogFiles();
    UIValidation undoValidation(bool undo) const;
    void undoOrRedo(bool undo);
    // Check marks of the Tools menu follow the drawing choice.
    void observeDrawingChoice();
    // Applies the stored tool, thickness and colour at launch.
    void restoreDrawingChoice();
    void showDatabaseUpgradedAlertIfNeeded();
    // The library folder cannot be used: the program runs without a library
    // and says so once, offering Preferences.
    void showNoLibraryAlertIfNeeded();
    void openCommandLineFiles();
    void toggleBooleanDefault(const QString &key);

    UserDefaults &m_defaults;
    AlertPresenter &m_alerts;
    NotificationCenter &m_center;
    FrameCache &m_frameCache;
    CommandDispatcher m_commands;
    DesktopFileChooser m_fileChooser;
    AppServices m_services;
    std::unique_ptr<KLVAppWorkspace> m_workspace;
    std::unique_ptr<KLVStoreStack> m_storeStack;
    std::unique_ptr<KLVCoreDataManager> m_coreDataManager;
    DesktopExportDialogs m_exportDialogs;
    // Borrows the movie area; only the export commands use it, and their
    // responders go with the area.
    std::unique_ptr<ViewerCapture> m_viewerCapture;
    QPointer<MainWindowController> m_mainWindowController;
    QPointer<MainMenu> m_mainMenu;
    QStringList m_commandLineFiles;
    bool m_terminationDisabled = false;
    bool m_terminating = false;
};

} // namespace movara
