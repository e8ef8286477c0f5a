#include "MainMenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace movara {

const QStringList &MainMenu::hiddenOutlets()
{
    static const QStringList outlets = {
        "editFilterLibrary",
        "lineColorDividerMenuItem",
        "lineColorCustomMenuItem",
        "fileNewStudent",
        "fileNewLesson",
        "fileRecordLesson",
        "fileCaptureScreen",
        "cloneBToAMenuItem",
        "cloneAToBMenuItem",
        "showTimecodesMenuItem",
        "showTimecodesDividerItem",
        "tempoMenuItem",
        "playbackControlsMenuItem",
        "playbackControlsDividerItem",
        "mirrorDisplayMenuItem",
        "mirrorDisplayDividerMenuItem",
        "liveRecordMenuItem",
        "markersMenuItem",
        "markersSeparatorMenuItem",
        "fileExportSwingSequence",
        "toolsWatermarkEditorMenuItem",
    };
    return outlets;
}

MainMenu::MainMenu(QMainWindow *window) : QObject(window), m_window(window)
{
    const QKeySequence none;
    // An empty title is a separator; its outlet (if any) names it for hiding.
    addMenu(
        tr("&File"),
        {{tr("New Student…"), "addStudent", "fileNewStudent", none},
         {tr("New Lesson…"), "addLesson", "fileNewLesson", none},
         {tr("Record Lesson…"), "showRecordingHUD", "fileRecordLesson", none},
         {tr("Capture Screen…"), "grabScreenshot", "fileCaptureScreen", none},
         {tr("Import Files…"), "importFiles", "fileImportFiles", QKeySequence(tr("Ctrl+I"))},
         {},
         {tr("Export Movie…"), "exportMovie", "fileExportMovie", QKeySequence(tr("Ctrl+E"))},
         {tr("Export Screenshot…"), "exportScreenshot", "fileExportScreenshot", QKeySequence(tr("Ctrl+Shift+E"))},
         {tr("Export Swing Sequence…"), "exportSequence", "fileExportSwingSequence", none},
         {tr("Print…"), "printDocument", "filePrint", QKeySequence::Print},
         {},
         {tr("Quit"), "terminateApplication", "fileQuit", QKeySequence::Quit}});
    addMenu(tr("&Edit"),
            {{tr("Undo"), "undo", "editUndo", QKeySequence::Undo},
             {tr("Redo"), "redo", "editRedo", QKeySequence::Redo},
             {},
             {tr("Edit Item…"), "editItemInLibrary", "editItemMenuItem", none},
             {tr("Delete"), "deleteItemsFromLibrary", "deleteItemMenuItem", none},
             {tr("Filter Library"), "selectSearchField", "editFilterLibrary", QKeySequence::Find},
             {},
             {tr("Preferences…"), "showPreferences", "editPreferences", QKeySequence(tr("Ctrl+,"))}});
    addMenu(
        tr("&View"),
        {{tr("Hide Library"), "showHideLibrary", "viewShowHideLibrary", QKeySequence(tr("Ctrl+L"))},
         {},
         {tr("Black and White"), "toggleBlackAndWhiteMode", "viewBlackAndWhite", none, true},
         {},
         {tr("Show Timecodes"), "showTimecodes", "showTimecodesMenuItem", none, true},
         {QString(), QString(), "showTimecodesDividerItem", none},
         {tr("Show Tempo"), "showTempo", "tempoMenuItem", none, true},
         {tr("Playback Controls"), "showPlaybackControls", "playbackControlsMenuItem", none},
         {QString(), QString(), "playbackControlsDividerItem", none},
         {tr("Mirror Display"), "mirrorDisplay", "mirrorDisplayMenuItem", none},
         {QString(), QString(), "mirrorDisplayDividerMenuItem", none}});
    addMenu(tr("&Playback"),
            {{tr("Play/Pause"), "playPauseActivePlayer", "playbackPlayPause", none},
             {tr("Step Forward"), "stepForwardsInActivePlayer", "playbackStepForward", none},
             {tr("Step Backward"), "stepBackwardsInActivePlayer", "playbackStepBackward", none},
             {},
             {tr("Swap Videos"), "swapVideoPanes", "playbackSwapVideos", none},
             {tr("Copy B to A"), "cloneBtoA", "cloneBToAMenuItem", none},
             {tr("Copy A to B"), "cloneAtoB", "cloneAToBMenuItem", none},
             {tr("Flip Left Video"), "flipLeftVideo", "playbackFlipLeft", none, true},
             {tr("Flip Right Video"), "flipRightVideo", "playbackFlipRight", none, true},
             {},
             {tr("Markers"), "showMarkers", "markersMenuItem", none},
             {QString(), QString(), "markersSeparatorMenuItem", none},
             {tr("Live Record"), "liveRecord", "liveRecordMenuItem", none}});
    addMenu(
        tr("&Tools"),
        {{tr("Hand"), "setDrawingTool:1", "toolsGrabberMenuItem", none, true},
         {tr("Line"), "setDrawingTool:2", "toolsLineMenuItem", none, true},
         {tr("Arrow"), "setDrawingTool:3", "toolsArrowMenuItem", none, true},
         {tr("Rectangle"), "setDrawingTool:4", "toolsRectangleMenuItem", none, true},
         {tr("Oval"), "setDrawingTool:5", "toolsOvalMenuItem", none, true},
         {tr("Angle"), "setDrawingTool:6", "toolsAngleMenuItem", none, true},
         {tr("Freehand"), "setDrawingTool:7", "toolsScribbleMenuItem", none, true},
         {},
         {tr("Thin Line"), "setLineThickness:1", "lineThicknessThinMenuItem", none, true},
         {tr("Medium Line"), "setLineThickness:2", "lineThicknessMediumMenuItem", none, true},
         {tr("Thick Line"), "setLineThickness:3", "lineThicknessThickMenuItem", none, true},
         {},
         {tr("White"), "setLineColor:1", "lineColorWhiteMenuItem", none, true},
         {tr("Red"), "setLineColor:2", "lineColorRedMenuItem", none, true},
         {tr("Orange"), "setLineColor:3", "lineColorOrangeMenuItem", none, true},
         {tr("Yellow"), "setLineColor:4", "lineColorYellowMenuItem", none, true},
         {tr("Green"), "setLineColor:5", "lineColorGreenMenuItem", none, true},
         {tr("Blue"), "setLineColor:6", "lineColorBlueMenuItem", none, true},
         {tr("Purple"), "setLineColor:7", "lineColorPurpleMenuItem", none, true},
         {tr("Black"), "setLineColor:8", "lineColorBlackMenuItem", none, true},
         {QString(), QString(), "lineColorDividerMenuItem", none},
         {tr("Custom Colour"), "setLineColor:0", "lineColorCustomMenuItem", none, true},
         {},
         {tr("Show Line Degrees"), "showLineDegrees", "toolsShowLineDegrees", none, true},
         {tr("Degrees to Nearest Axis"), "showDegreestoNearestAxis", "toolsDegreesToNearestAxis",
          none, true},
         {tr("Show Negative Degrees"), "showDegreesNegative", "toolsDegreesNegative", none, true},
         {},
         {tr("Remove Last Drawing"), "removeLastStackItem", "toolsRemoveLastDrawing",
          QKeySequence(tr("Ctrl+Backspace"))},
         {tr("Remove All Drawings"), "removeAllStackItems", "toolsRemoveAllDrawings",
          QKeySequence(tr("Ctrl+Shift+Backspace"))},
         {},
         {tr("Watermark Editor…"), "showWatermarkEditor", "toolsWatermarkEditorMenuItem", none}});
    addMenu(tr("&Window"),
            {{tr("Minimize"), "minimizeWindow", "windowMinimize", QKeySequence(tr("Ctrl+M"))},
             {tr("Full Screen"), "toggleFullScreen", "windowFullScreen", QKeySequence::FullScreen,
              true}});
    addMenu(tr("&Help"),
            {{tr("Keyboard Shortcuts"), "showHelp", "helpShowHelp", QKeySequence::HelpContents},
             {tr("Show Log Files"), "showLogFiles", "helpShowLogFiles", none},
             {},
             {tr("About Movara"), "showAbout", "helpAbout", none}});

    for (const QString &outlet : hiddenOutlets())
        if (QAction *a = m_itemsByOutlet.value(outlet))
            a->setVisible(false);
}

QMenu *MainMenu::addMenu(const QString &title, const std::vector<ItemSpec> &items)
{
    QMenu *menu = m_window->menuBar()->addMenu(title);
    for (const ItemSpec &entry : items) {
        QAction *action = nullptr;
        if (entry.title.isEmpty()) {
            action = menu->addSeparator();
        } else {
            action = menu->addAction(entry.title);
            action->setShortcut(entry.shortcut);
            action->setCheckable(entry.checkable);
            action->setData(entry.action);
            m_itemsByAction.insert(entry.action, action);
            connect(action, &QAction::triggered, this,
                    [this, action] { trigger(action->data().toString()); });
        }
        if (!entry.outlet.isEmpty()) {
            action->setObjectName(entry.outlet);
            m_itemsByOutlet.insert(entry.outlet, action);
        }
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction *a : menu->actions())
            validate(a);
    });
    m_menus.append(menu);
    return menu;
}

void MainMenu::addResponder(MenuResponder responder)
{
    m_responders.push_back(std::move(responder));
}

void MainMenu::validate(QAction *item)
{
    const QString action = item->data().toString();
    if (action.isEmpty())
        return;
    for (const MenuResponder &r : m_responders) {
        if (!r.validate)
            continue;
        if (const auto answer = r.validate(action)) {
            item->setEnabled(answer->enabled);
            if (answer->checked)
                item->setChecked(*answer->checked);
            if (answer->title)
                item->setText(*answer->title);
            return;
        }
    }
    // Nobody in the chain handles it.
    item->setEnabled(false);
}

void MainMenu::validateAll()
{
    for (QAction *item : std::as_const(m_itemsByAction))
        validate(item);
}

bool MainMenu::trigger(const QString &action)
{
    for (const MenuResponder &r : m_responders) {
        if (!r.validate)
            continue;
        if (const auto answer = r.validate(action)) {
            // A disabled command does nothing, even through its shortcut.
            if (answer->enabled && r.perform)
                r.perform(action);
            validateAll();
            return answer->enabled;
        }
    }
    return false;
}

} // namespace movara
