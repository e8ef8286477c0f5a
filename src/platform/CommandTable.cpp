/*
 * Builds the static command table: the menu rows, the rows for keys that only the viewers take,
 * and the toolbar rows, each list built on first access and kept for the rest of the run. Rows are
 * assembled by item() wrapped in small helpers that each set one field, so a row reads like
 * later(hidden(item(...))). Titles and help texts are stored untranslated and translated in the
 * "Commands" context when asked for, a tag filling any "%1". A separate selector list maps
 * identifiers to their spelled names, which toString() and fromString() use to turn commands into
 * text and back, a trailing colon marking a command with a tag.
 */
#include "CommandTable.h"

#include <QCoreApplication>
#include <QHash>

#include <array>

namespace movara {

namespace {

// Must equal the context that QT_TRANSLATE_NOOP gives the texts below, since every translate()
// call here looks them up under this constant; under another context the lookup finds nothing and
// the untranslated source text is shown.
constexpr const char *kContext = "Commands";

// selector() and fromString() scan these entries linearly, so with a duplicated id or name the
// first entry wins; an id missing from the list has no text form at all.
struct Selector
{
    CommandId id;
    // Ends in a colon exactly when the command carries a tag; fromString() only matches a tagged
    // command when its text has the colon, and toString() appends the tag only after one.
    const char *name;
};

// The identifiers as the responders' selectors spell them; commands with a
// tag end in a colon.
constexpr std::array kSelectors{
    Selector{CommandId::openVideo, "openVideo"},
    Selector{CommandId::openVideoInOtherViewer, "openVideoInOtherViewer"},
    Selector{CommandId::addStudent, "addStudent"},
    Selector{CommandId::addLesson, "addLesson"},
    Selector{CommandId::showRecordingHUD, "showRecordingHUD"},
    Selector{CommandId::grabScreenshot, "grabScreenshot"},
    Selector{CommandId::importFiles, "importFiles"},
    Selector{CommandId::exportMovie, "exportMovie"},
    Selector{CommandId::exportScreenshot, "exportScreenshot"},
    Selector{CommandId::exportSequence, "exportSequence"},
    Selector{CommandId::printDocument, "printDocument"},
    Selector{CommandId::terminateApplication, "terminateApplication"},
    Selector{CommandId::undo, "undo"},
    Selector{CommandId::redo, "redo"},
    Selector{CommandId::editItemInLibrary, "editItemInLibrary"},
    Selector{CommandId::deleteItemsFromLibrary, "deleteItemsFromLibrary"},
    Selector{CommandId::selectSearchField, "selectSearchField"},
    Selector{CommandId::showPreferences, "showPreferences"},
    Selector{CommandId::showHideLibrary, "showHideLibrary"},
    Selector{CommandId::toggleBlackAndWhiteMode, "toggleBlackAndWhiteMode"},
    Selector{CommandId::zoomIn, "zoomIn"},
    Selector{CommandId::zoomOut, "zoomOut"},
    Selector{CommandId::zoomToFit, "zoomToFit"},
    Selector{CommandId::zoomToFillHeight, "zoomToFillHeight"},
    Selector{CommandId::showTimecodes, "showTimecodes"},
    Selector{CommandId::showTempo, "showTempo"},
    Selector{CommandId::showPlaybackControls, "showPlaybackControls"},
    Selector{CommandId::mirrorDisplay, "mirrorDisplay"},
    Selector{CommandId::playPauseActivePlayer, "playPauseActivePlayer"},
    Selector{CommandId::stepForwardsInActivePlayer, "stepForwardsInActivePlayer"},
    Selector{CommandId::stepBackwardsInActivePlayer, "stepBackwardsInActivePlayer"},
    Selector{CommandId::swapVideoPanes, "swapVideoPanes"},
    Selector{CommandId::cloneBtoA, "cloneBtoA"},
    Selector{CommandId::cloneAtoB, "cloneAtoB"},
    Selector{CommandId::flipLeftVideo, "flipLeftVideo"},
    Selector{CommandId::flipRightVideo, "flipRightVideo"},
    Selector{CommandId::showMarkers, "showMarkers"},
    Selector{CommandId::liveRecord, "liveRecord"},
    Selector{CommandId::toggleActivePlayer, "toggleActivePlayer"},
    Selector{CommandId::makeBothPlayersActive, "makeBothPlayersActive"},
    Selector{CommandId::addOrRemoveVideoMarker, "addOrRemoveVideoMarker:"},
    Selector{CommandId::clearAllVideoMarkers, "clearAllVideoMarkers"},
    Selector{CommandId::goToNextVideoMarker, "goToNextVideoMarker"},
    Selector{CommandId::goToPreviousVideoMarker, "goToPreviousVideoMarker"},
    Selector{CommandId::setDrawingTool, "setDrawingTool:"},
    Selector{CommandId::setLineThickness, "setLineThickness:"},
    Selector{CommandId::setLineColor, "setLineColor:"},
    Selector{CommandId::showLineDegrees, "showLineDegrees"},
    Selector{CommandId::showDegreestoNearestAxis, "showDegreestoNearestAxis"},
    Selector{CommandId::showDegreesNegative, "showDegreesNegative"},
    Selector{CommandId::removeLastStackItem, "removeLastStackItem"},
    Selector{CommandId::removeAllStackItems, "removeAllStackItems"},
    Selector{CommandId::showWatermarkEditor, "showWatermarkEditor"},
    Selector{CommandId::minimizeWindow, "minimizeWindow"},
    Selector{CommandId::toggleFullScreen, "toggleFullScreen"},
    Selector{CommandId::showHelp, "showHelp"},
    Selector{CommandId::showLogFiles, "showLogFiles"},
    Selector{CommandId::showAbout, "showAbout"},
};

using C = CommandId;
using M = MenuGroup;
constexpr Availability kLater = Availability::Later;

// Fields not set here keep CommandRow's defaults, so checkable, hidden, availability, keyPlace,
// helpSource and kind change only through the wrappers below; rows passing no keys get an empty
// sequence, which bindViewerKeys() skips.
CommandRow item(M menu, Command command, const char *outlet, const char *title,
                QKeySequence keys = {})
{
    CommandRow row;
    row.command = command;
    row.menu = menu;
    row.outlet = outlet;
    // Only the untranslated pointer is kept; string literals have static storage, so it stays
    // valid, and title() translates it on each call with the translators installed at that moment.
    row.titleSource = title;
    row.keys = std::move(keys);
    return row;
}

// Each wrapper takes the row by value and returns the changed copy, so they nest in any order, as
// in hidden(checkable(item(...))).
CommandRow checkable(CommandRow row)
{
    row.checkable = true;
    return row;
}

CommandRow hidden(CommandRow row)
{
    row.hidden = true;
    return row;
}

// In this table every later() row is also hidden except Import Files, Edit Item and Delete.
CommandRow later(CommandRow row)
{
    row.availability = kLater;
    return row;
}

// What the shortcuts page says a row's keys do.
CommandRow described(CommandRow row, const char *help)
{
    // Sets only the help text, leaving keys and keyPlace as item() set them, so Space and the
    // arrow keys stay with their menu items and also get a line on the shortcuts page.
    row.helpSource = help;
    return row;
}

// Keys the viewers take; `help` says what they do on the shortcuts page.
CommandRow viewerKeys(CommandRow row, QKeySequence keys, const char *help)
{
    // Replaces any keys item() was given and moves them to KeyPlace::Viewers, the place
    // CommandDispatcher::bindViewerKeys() filters on when it turns rows into window shortcuts.
    row.keys = std::move(keys);
    row.keyPlace = KeyPlace::Viewers;
    row.helpSource = help;
    return row;
}

// Leaves the command unset, which is why find() skips separators instead of letting one match by
// command; in this table only the hidden separators are given an outlet.
CommandRow separator(M menu, const char *outlet = nullptr)
{
    CommandRow row;
    row.kind = CommandRow::Kind::Separator;
    row.menu = menu;
    row.outlet = outlet;
    return row;
}

// Rows are listed menu by menu in the order the menus show them, with separators where a divider
// goes, and rows() hands out this order unchanged. The rows at the end belong to no menu group
// (M::None) and have no outlet; they exist only for their viewer keys.
QList<CommandRow> buildRows()
{
    QList<CommandRow> r;
    // File
    r << item(M::File, {C::openVideo}, "fileOpenVideo",
              QT_TRANSLATE_NOOP("Commands", "Open Video…"), QKeySequence::Open)
      << item(M::File, {C::openVideoInOtherViewer}, "fileOpenVideoInOtherViewer",
              QT_TRANSLATE_NOOP("Commands", "Open in Other Viewer…"),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O))
      << separator(M::File)
      << later(hidden(item(M::File, {C::addStudent}, "fileNewStudent",
                           QT_TRANSLATE_NOOP("Commands", "New Student…"))))
      << later(hidden(item(M::File, {C::addLesson}, "fileNewLesson",
                           QT_TRANSLATE_NOOP("Commands", "New Lesson…"))))
      << later(hidden(item(M::File, {C::showRecordingHUD}, "fileRecordLesson",
                           QT_TRANSLATE_NOOP("Commands", "Record Lesson…"))))
      << later(hidden(item(M::File, {C::grabScreenshot}, "fileCaptureScreen",
                           QT_TRANSLATE_NOOP("Commands", "Capture Screen…"))))
      << later(item(M::File, {C::importFiles}, "fileImportFiles",
                    QT_TRANSLATE_NOOP("Commands", "Import Files…"),
                    QKeySequence(Qt::CTRL | Qt::Key_I)))
      << separator(M::File)
      << item(M::File, {C::exportMovie}, "fileExportMovie",
              QT_TRANSLATE_NOOP("Commands", "Export Movie…"), QKeySequence(Qt::CTRL | Qt::Key_E))
      << item(M::File, {C::exportScreenshot}, "fileExportScreenshot",
              QT_TRANSLATE_NOOP("Commands", "Export Screenshot…"),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E))
      << later(hidden(item(M::File, {C::exportSequence}, "fileExportSwingSequence",
                           QT_TRANSLATE_NOOP("Commands", "Export Swing Sequence…"))))
      << item(M::File, {C::printDocument}, "filePrint", QT_TRANSLATE_NOOP("Commands", "Print…"),
              QKeySequence::Print)
      << separator(M::File)
      << item(M::File, {C::terminateApplication}, "fileQuit", QT_TRANSLATE_NOOP("Commands", "Quit"),
              QKeySequence::Quit);
    // Edit
    r << item(M::Edit, {C::undo}, "editUndo", QT_TRANSLATE_NOOP("Commands", "Undo"),
              QKeySequence::Undo)
      << item(M::Edit, {C::redo}, "editRedo", QT_TRANSLATE_NOOP("Commands", "Redo"),
              QKeySequence::Redo)
      << separator(M::Edit)
      << later(item(M::Edit, {C::editItemInLibrary}, "editItemMenuItem",
                    QT_TRANSLATE_NOOP("Commands", "Edit Item…")))
      << later(item(M::Edit, {C::deleteItemsFromLibrary}, "deleteItemMenuItem",
                    QT_TRANSLATE_NOOP("Commands", "Delete")))
      << later(hidden(item(M::Edit, {C::selectSearchField}, "editFilterLibrary",
                           QT_TRANSLATE_NOOP("Commands", "Filter Library"), QKeySequence::Find)))
      << separator(M::Edit)
      << item(M::Edit, {C::showPreferences}, "editPreferences",
              QT_TRANSLATE_NOOP("Commands", "Preferences…"),
              QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // View
    r << item(M::View, {C::showHideLibrary}, "viewShowHideLibrary",
              QT_TRANSLATE_NOOP("Commands", "Hide Library"), QKeySequence(Qt::CTRL | Qt::Key_L))
      << separator(M::View)
      << checkable(item(M::View, {C::toggleBlackAndWhiteMode}, "viewBlackAndWhite",
                        QT_TRANSLATE_NOOP("Commands", "Black and White")))
      << separator(M::View)
      << item(M::View, {C::zoomIn}, "viewZoomIn", QT_TRANSLATE_NOOP("Commands", "Zoom In"),
              QKeySequence(Qt::CTRL | Qt::Key_Equal))
      << item(M::View, {C::zoomOut}, "viewZoomOut", QT_TRANSLATE_NOOP("Commands", "Zoom Out"),
              QKeySequence(Qt::CTRL | Qt::Key_Minus))
      << item(M::View, {C::zoomToFit}, "viewZoomToFit",
              QT_TRANSLATE_NOOP("Commands", "Fit to View"), QKeySequence(Qt::CTRL | Qt::Key_0))
      << item(M::View, {C::zoomToFillHeight}, "viewZoomToFillHeight",
              QT_TRANSLATE_NOOP("Commands", "Fill Height"), QKeySequence(Qt::CTRL | Qt::Key_9))
      << separator(M::View)
      << hidden(checkable(item(M::View, {C::showTimecodes}, "showTimecodesMenuItem",
                               QT_TRANSLATE_NOOP("Commands", "Show Timecodes"))))
      << hidden(separator(M::View, "showTimecodesDividerItem"))
      << hidden(checkable(item(M::View, {C::showTempo}, "tempoMenuItem",
                               QT_TRANSLATE_NOOP("Commands", "Show Tempo"))))
      << later(hidden(item(M::View, {C::showPlaybackControls}, "playbackControlsMenuItem",
                           QT_TRANSLATE_NOOP("Commands", "Playback Controls"))))
      << hidden(separator(M::View, "playbackControlsDividerItem"))
      << later(hidden(item(M::View, {C::mirrorDisplay}, "mirrorDisplayMenuItem",
                           QT_TRANSLATE_NOOP("Commands", "Mirror Display"))))
      << hidden(separator(M::View, "mirrorDisplayDividerMenuItem"));
    // Playback. The keys without a modifier act on the viewers; the library
    // tree and text fields keep them while they have the focus.
    r << described(item(M::Playback, {C::playPauseActivePlayer}, "playbackPlayPause",
                        QT_TRANSLATE_NOOP("Commands", "Play/Pause"), QKeySequence(Qt::Key_Space)),
                   QT_TRANSLATE_NOOP("Commands", "Play or pause the active viewers"))
      << described(item(M::Playback, {C::stepForwardsInActivePlayer}, "playbackStepForward",
                        QT_TRANSLATE_NOOP("Commands", "Step Forward"), QKeySequence(Qt::Key_Right)),
                   QT_TRANSLATE_NOOP("Commands", "Step the active viewers forward one frame"))
      << described(item(M::Playback, {C::stepBackwardsInActivePlayer}, "playbackStepBackward",
                        QT_TRANSLATE_NOOP("Commands", "Step Backward"), QKeySequence(Qt::Key_Left)),
                   QT_TRANSLATE_NOOP("Commands", "Step the active viewers back one frame"))
      << separator(M::Playback)
      << described(item(M::Playback, {C::makeBothPlayersActive}, "playbackSyncViewers",
                        QT_TRANSLATE_NOOP("Commands", "Sync Viewers"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
                   QT_TRANSLATE_NOOP("Commands", "Sync viewers (both active), or unsync back to "
                                                 "the one active before"))
      << described(item(M::Playback, {C::toggleActivePlayer}, "playbackSwitchActiveViewer",
                        QT_TRANSLATE_NOOP("Commands", "Switch Active Viewer"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)),
                   QT_TRANSLATE_NOOP("Commands", "Make the other viewer the active one"))
      << separator(M::Playback)
      << item(M::Playback, {C::swapVideoPanes}, "playbackSwapVideos",
              QT_TRANSLATE_NOOP("Commands", "Swap Videos"))
      << hidden(item(M::Playback, {C::cloneBtoA}, "cloneBToAMenuItem",
                     QT_TRANSLATE_NOOP("Commands", "Copy B to A")))
      << hidden(item(M::Playback, {C::cloneAtoB}, "cloneAToBMenuItem",
                     QT_TRANSLATE_NOOP("Commands", "Copy A to B")))
      << checkable(item(M::Playback, {C::flipLeftVideo}, "playbackFlipLeft",
                        QT_TRANSLATE_NOOP("Commands", "Flip Left Video")))
      << checkable(item(M::Playback, {C::flipRightVideo}, "playbackFlipRight",
                        QT_TRANSLATE_NOOP("Commands", "Flip Right Video")))
      << separator(M::Playback)
      << later(hidden(item(M::Playback, {C::showMarkers}, "markersMenuItem",
                           QT_TRANSLATE_NOOP("Commands", "Markers"))))
      << hidden(separator(M::Playback, "markersSeparatorMenuItem"))
      << later(hidden(item(M::Playback, {C::liveRecord}, "liveRecordMenuItem",
                           QT_TRANSLATE_NOOP("Commands", "Live Record"))));
    // Tools
    const char *tools[] = {
        QT_TRANSLATE_NOOP("Commands", "Hand"),    QT_TRANSLATE_NOOP("Commands", "Line"),
        QT_TRANSLATE_NOOP("Commands", "Arrow"),   QT_TRANSLATE_NOOP("Commands", "Rectangle"),
        QT_TRANSLATE_NOOP("Commands", "Oval"),    QT_TRANSLATE_NOOP("Commands", "Angle"),
        QT_TRANSLATE_NOOP("Commands", "Freehand")};
    // Parallel to tools: entry tool - 1 of both arrays belongs to tag tool, so tag 1 is Hand with
    // toolsGrabberMenuItem and tag 7 is Freehand with toolsScribbleMenuItem; both arrays must keep
    // seven entries in the same order as the loop bound.
    const char *toolOutlets[] = {"toolsGrabberMenuItem", "toolsLineMenuItem",
                                 "toolsArrowMenuItem",   "toolsRectangleMenuItem",
                                 "toolsOvalMenuItem",    "toolsAngleMenuItem",
                                 "toolsScribbleMenuItem"};
    // Drawing tool tags start at 1, so the array index is tag - 1; each tool gets its own
    // checkable row, told apart from the others only by its tag.
    for (int tool = 1; tool <= 7; ++tool)
        r << checkable(
            item(M::Tools, {C::setDrawingTool, tool}, toolOutlets[tool - 1], tools[tool - 1]));
    // Line thickness tags run 1 to 3 from thin to thick.
    r << separator(M::Tools)
      << checkable(item(M::Tools, {C::setLineThickness, 1}, "lineThicknessThinMenuItem",
                        QT_TRANSLATE_NOOP("Commands", "Thin Line")))
      << checkable(item(M::Tools, {C::setLineThickness, 2}, "lineThicknessMediumMenuItem",
                        QT_TRANSLATE_NOOP("Commands", "Medium Line")))
      << checkable(item(M::Tools, {C::setLineThickness, 3}, "lineThicknessThickMenuItem",
                        QT_TRANSLATE_NOOP("Commands", "Thick Line")))
      << separator(M::Tools);
    // Colour tags 1 to 8 follow this order, tag 1 White to tag 8 Black; tag 0 goes to the hidden
    // custom colour row below.
    const char *colors[] = {
        QT_TRANSLATE_NOOP("Commands", "White"),  QT_TRANSLATE_NOOP("Commands", "Red"),
        QT_TRANSLATE_NOOP("Commands", "Orange"), QT_TRANSLATE_NOOP("Commands", "Yellow"),
        QT_TRANSLATE_NOOP("Commands", "Green"),  QT_TRANSLATE_NOOP("Commands", "Blue"),
        QT_TRANSLATE_NOOP("Commands", "Purple"), QT_TRANSLATE_NOOP("Commands", "Black")};
    // Must stay parallel to colors, same length and order, since both are read at color - 1.
    const char *colorOutlets[] = {"lineColorWhiteMenuItem",  "lineColorRedMenuItem",
                                  "lineColorOrangeMenuItem", "lineColorYellowMenuItem",
                                  "lineColorGreenMenuItem",  "lineColorBlueMenuItem",
                                  "lineColorPurpleMenuItem", "lineColorBlackMenuItem"};
    for (int color = 1; color <= 8; ++color)
        r << checkable(
            item(M::Tools, {C::setLineColor, color}, colorOutlets[color - 1], colors[color - 1]));
    r << hidden(separator(M::Tools, "lineColorDividerMenuItem"))
      << hidden(checkable(item(M::Tools, {C::setLineColor, 0}, "lineColorCustomMenuItem",
                               QT_TRANSLATE_NOOP("Commands", "Custom Colour"))))
      << separator(M::Tools)
      << checkable(item(M::Tools, {C::showLineDegrees}, "toolsShowLineDegrees",
                        QT_TRANSLATE_NOOP("Commands", "Show Line Degrees")))
      << checkable(item(M::Tools, {C::showDegreestoNearestAxis}, "toolsDegreesToNearestAxis",
                        QT_TRANSLATE_NOOP("Commands", "Degrees to Nearest Axis")))
      << checkable(item(M::Tools, {C::showDegreesNegative}, "toolsDegreesNegative",
                        QT_TRANSLATE_NOOP("Commands", "Show Negative Degrees")))
      << separator(M::Tools)
      << item(M::Tools, {C::removeLastStackItem}, "toolsRemoveLastDrawing",
              QT_TRANSLATE_NOOP("Commands", "Remove Last Drawing"),
              QKeySequence(Qt::CTRL | Qt::Key_Backspace))
      << item(M::Tools, {C::removeAllStackItems}, "toolsRemoveAllDrawings",
              QT_TRANSLATE_NOOP("Commands", "Remove All Drawings"),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace))
      << separator(M::Tools)
      << later(hidden(item(M::Tools, {C::showWatermarkEditor}, "toolsWatermarkEditorMenuItem",
                           QT_TRANSLATE_NOOP("Commands", "Watermark Editor…"))));
    // Window
    r << item(M::Window, {C::minimizeWindow}, "windowMinimize",
              QT_TRANSLATE_NOOP("Commands", "Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M))
      << checkable(item(M::Window, {C::toggleFullScreen}, "windowFullScreen",
                        QT_TRANSLATE_NOOP("Commands", "Full Screen"), QKeySequence::FullScreen));
    // Help
    r << item(M::Help, {C::showHelp}, "helpShowHelp",
              QT_TRANSLATE_NOOP("Commands", "Keyboard Shortcuts"), QKeySequence::HelpContents)
      << item(M::Help, {C::showLogFiles}, "helpShowLogFiles",
              QT_TRANSLATE_NOOP("Commands", "Show Log Files"))
      << separator(M::Help)
      << item(M::Help, {C::showAbout}, "helpAbout", QT_TRANSLATE_NOOP("Commands", "About Movara"));

    // Keys of the active viewers that no menu item carries. The digits set or
    // clear markers 1 to 9; none of these keys is a menu shortcut, and the
    // library keeps Ctrl+Left/Right for handing its selection to a viewer.
    for (int n = 1; n <= 9; ++n)
        r << viewerKeys(item(M::None, {C::addOrRemoveVideoMarker, n}, nullptr,
                             QT_TRANSLATE_NOOP("Commands", "Set Marker %1")),
                        QKeySequence(Qt::Key(Qt::Key_0 + n)),
                        QT_TRANSLATE_NOOP("Commands", "Set marker 1 to 9 at the playhead, or "
                                                      "clear it when it is there already"));
    // Like the nine marker rows above, these have no menu and no outlet. Each marker row's key is
    // Qt::Key_0 + n, which for n = 4 is Qt::Key_4 because Qt numbers the digit keys consecutively,
    // and its title "Set Marker %1" is filled from the tag by CommandRow::title(), giving "Set
    // Marker 4".
    r << viewerKeys(item(M::None, {C::goToNextVideoMarker}, nullptr,
                         QT_TRANSLATE_NOOP("Commands", "Next Marker")),
                    QKeySequence(Qt::Key_BracketRight),
                    QT_TRANSLATE_NOOP("Commands", "Go to the next marker"))
      << viewerKeys(item(M::None, {C::goToPreviousVideoMarker}, nullptr,
                         QT_TRANSLATE_NOOP("Commands", "Previous Marker")),
                    QKeySequence(Qt::Key_BracketLeft),
                    QT_TRANSLATE_NOOP("Commands", "Go to the previous marker"))
      << viewerKeys(
             item(M::None, {C::clearAllVideoMarkers}, nullptr,
                  QT_TRANSLATE_NOOP("Commands", "Clear All Markers")),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M),
             QT_TRANSLATE_NOOP("Commands", "Clear all markers of the active viewers' videos"));
    return r;
}

// Separator and Space rows carry no command and a null title, so ToolbarRow::title() answers an
// empty string for them. "Black && White" doubles the ampersand because Qt reads a single & in a
// title as a mnemonic marker and shows && as one &.
QList<ToolbarRow> buildToolbarRows()
{
    using K = ToolbarRow::Kind;
    // Each brace list fills ToolbarRow's members in declaration order, so reordering those members
    // would rebind these values without a compile error when the types match; the third value is
    // the titleSource that title() translates.
    return {
        {K::Item,
         {C::showHideLibrary},
         QT_TRANSLATE_NOOP("Commands", "Hide Library"),
         "view-sidetree",
         nullptr,
         false},
        {K::Separator, {}, nullptr, nullptr, nullptr, false},
        {K::Item,
         {C::swapVideoPanes},
         QT_TRANSLATE_NOOP("Commands", "Swap Videos"),
         "object-flip-horizontal",
         nullptr,
         false},
        {K::Item,
         {C::toggleBlackAndWhiteMode},
         QT_TRANSLATE_NOOP("Commands", "Black && White"),
         "color-management",
         nullptr,
         true},
        {K::Space, {}, nullptr, nullptr, nullptr, false},
        {K::Item,
         {C::exportMovie},
         QT_TRANSLATE_NOOP("Commands", "Export"),
         "document-export",
         "exportToolbarItem",
         false},
    };
}

} // namespace

QString ToolbarRow::title() const
{
    return titleSource ? QCoreApplication::translate(kContext, titleSource) : QString();
}

const QList<ToolbarRow> &CommandTable::toolbarRows()
{
    // Built on the first call only; C++ runs a local static's initialiser once even when first
    // calls race, and the list lives until program exit, so references taken from it stay valid.
    static const QList<ToolbarRow> rows = buildToolbarRows();
    return rows;
}

// Translates first and then looks for %1 in the translated text, so the placeholder works as long
// as the translation keeps it. tagText wins when not empty; otherwise the tag's number is used,
// e.g. tag 4 with an empty tagText gives "Set Marker 4".
QString CommandRow::title(const QString &tagText) const
{
    // Separators have no title source and answer an empty string.
    if (!titleSource)
        return {};
    QString text = QCoreApplication::translate(kContext, titleSource);
    if (text.contains(QLatin1String("%1")))
        text = text.arg(tagText.isEmpty() ? QString::number(command.tag) : tagText);
    return text;
}

// Empty for rows that neither described() nor viewerKeys() gave a help text.
QString CommandRow::helpText() const
{
    return helpSource ? QCoreApplication::translate(kContext, helpSource) : QString();
}

const QList<CommandRow> &CommandTable::rows()
{
    // Never modified after it is built, so find() can hand out pointers into it.
    static const QList<CommandRow> table = buildRows();
    return table;
}

// Linear scan in table order; the first non-separator row whose command compares equal wins, and
// the answer is nullptr when none does.
const CommandRow *CommandTable::find(Command command)
{
    for (const CommandRow &row : rows())
        if (!row.isSeparator() && row.command == command)
            return &row;
    return nullptr;
}

// Answers an empty string for an id without an entry in kSelectors, and toString() then answers an
// empty string too.
QString CommandTable::selector(CommandId id)
{
    for (const Selector &s : kSelectors)
        if (s.id == id)
            return QString::fromLatin1(s.name);
    return {};
}

// Parses the form toString() writes. For "setDrawingTool:3" the colon is at index 14, name is
// "setDrawingTool:" with the colon kept, it matches that entry and "3" parses to
// Command{setDrawingTool, 3}.
std::optional<Command> CommandTable::fromString(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // Keeping the colon in name stops a tagged entry from matching text without a tag and a
    // tagless entry from matching text with one: "setDrawingTool" and "zoomIn:5" both match
    // nothing.
    const QString name = colon < 0 ? text : text.left(colon + 1);
    for (const Selector &s : kSelectors) {
        if (name != QLatin1String(s.name))
            continue;
        // No colon in text means a tagless entry matched, so the tag keeps Command's default.
        if (colon < 0)
            return Command{s.id};
        bool ok = false;
        // Everything after the first colon must be a whole number: "setLineColor:" and
        // "setLineColor:1:2" fail the conversion and answer nullopt, while "setLineColor:-1"
        // parses to tag -1.
        const int tag = text.mid(colon + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
        return Command{s.id, tag};
    }
    return std::nullopt;
}

// Inverse of fromString() for ids in kSelectors: {setLineColor, 0} gives "setLineColor:0", while a
// tagless selector drops the tag, so such a command comes back from fromString() with the default
// tag. CommandDispatcher::bindViewerKeys() names each shortcut with this text.
QString CommandTable::toString(Command command)
{
    const QString name = selector(command.id);
    return name.endsWith(QLatin1Char(':')) ? name + QString::number(command.tag) : name;
}

// The & in each title marks the menu's mnemonic letter. MenuGroup::None, and any value outside the
// listed groups, falls through to the empty string below.
QString CommandTable::menuTitle(MenuGroup group)
{
    switch (group) {
    case MenuGroup::File:
        return QCoreApplication::translate(kContext, "&File");
    case MenuGroup::Edit:
        return QCoreApplication::translate(kContext, "&Edit");
    case MenuGroup::View:
        return QCoreApplication::translate(kContext, "&View");
    case MenuGroup::Playback:
        return QCoreApplication::translate(kContext, "&Playback");
    case MenuGroup::Tools:
        return QCoreApplication::translate(kContext, "&Tools");
    case MenuGroup::Window:
        return QCoreApplication::translate(kContext, "&Window");
    case MenuGroup::Help:
        return QCoreApplication::translate(kContext, "&Help");
    case MenuGroup::None:
        break;
    }
    return {};
}

} // namespace movara
