#pragma once
// Every user command, declared once. A row names the command (its identifier
// is the selector its responder answers), the menu it sits in and where, its
// title, keys and check mark, whether this edition hides its item, and whether
// the command is built yet. The menu bar, the toolbar, the keyboard bindings
// and the shortcuts help are built from these rows, and CommandDispatcher
// routes by CommandId; no other code spells a command's identifier.
//
// Threads: main thread only (titles are translated when asked for).

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

namespace movara {

// One value per selector. Commands that carry a tag (a tool, a thickness, a
// colour, a marker number) are one identifier with the tag beside it.
enum class CommandId {
    // File
    openVideo,
    openVideoInOtherViewer,
    addStudent,
    addLesson,
    showRecordingHUD,
    grabScreenshot,
    importFiles,
    exportMovie,
    exportScreenshot,
    exportSequence,
    printDocument,
    terminateApplication,
    // Edit
    undo,
    redo,
    editItemInLibrary,
    deleteItemsFromLibrary,
    selectSearchField,
    showPreferences,
    // View
    showHideLibrary,
    toggleBlackAndWhiteMode,
    zoomIn,
    zoomOut,
    zoomToFit,
    zoomToFillHeight,
    showTimecodes,
    showTempo,
    showPlaybackControls,
    mirrorDisplay,
    // Playback
    playPauseActivePlayer,
    stepForwardsInActivePlayer,
    stepBackwardsInActivePlayer,
    swapVideoPanes,
    cloneBtoA,
    cloneAtoB,
    flipLeftVideo,
    flipRightVideo,
    showMarkers,
    liveRecord,
    toggleActivePlayer,
    makeBothPlayersActive,
    // Markers (keyboard only)
    addOrRemoveVideoMarker,
    clearAllVideoMarkers,
    goToNextVideoMarker,
    goToPreviousVideoMarker,
    // Tools
    setDrawingTool,
    setLineThickness,
    setLineColor,
    showLineDegrees,
    showDegreestoNearestAxis,
    showDegreesNegative,
    removeLastStackItem,
    removeAllStackItems,
    showWatermarkEditor,
    // Window
    minimizeWindow,
    toggleFullScreen,
    // Help
    showHelp,
    showLogFiles,
    showAbout,
};

// A command as a menu item or key sends it: the identifier and its tag (0
// for commands without one).
struct Command
{
    CommandId id;
    int tag = 0;
    friend bool operator==(const Command &, const Command &) = default;
};

enum class MenuGroup { None, File, Edit, View, Playback, Tools, Window, Help };

// Where a row's keys are bound: on its menu item, or as keys of the viewers
// (bound by the movie area, acting while the main window has focus, and not
// shown beside the menu item).
enum class KeyPlace { MenuItem, Viewers };

// Whether the command exists yet. A later command has no responder; its item
// stays disabled until the release that builds it registers one.
enum class Availability { Built, Later };

struct CommandRow
{
    enum class Kind { Item, Separator };
    Kind kind = Kind::Item;
    Command command{CommandId::showAbout};
    MenuGroup menu = MenuGroup::None;
    // The item's object name; separators that are hidden carry one too.
    const char *outlet = nullptr;
    // Untranslated; title() translates it.
    const char *titleSource = nullptr;
    QKeySequence keys;
    KeyPlace keyPlace = KeyPlace::MenuItem;
    bool checkable = false;
    bool hidden = false;
    Availability availability = Availability::Built;
    // What the shortcuts help says the keys do, untranslated; empty for rows
    // the help does not list.
    const char *helpSource = nullptr;

    bool isSeparator() const { return kind == Kind::Separator; }
    // The title, with the tag (or `tagText` when given) for a "%1" in it.
    QString title(const QString &tagText = {}) const;
    QString helpText() const;
};

// An entry of the main window's toolbar: a command's item, a separator, or
// the flexible space that pushes the items after it to the right end.
struct ToolbarRow
{
    enum class Kind { Item, Separator, Space };
    Kind kind = Kind::Item;
    Command command{CommandId::showAbout};
    const char *titleSource = nullptr; // untranslated; often shorter than the menu title
    const char *themeIcon = nullptr;   // freedesktop icon name
    const char *objectName = nullptr;  // when not the command's identifier
    bool checkable = false;

    QString title() const;
};

class CommandTable
{
public:
    // Every row in menu order: the menus' items and separators first, then
    // the commands only keys reach.
    static const QList<CommandRow> &rows();
    static const CommandRow *find(Command command);
    // The toolbar's entries, left to right.
    static const QList<ToolbarRow> &toolbarRows();
    // The identifier as the responders' selector names it ("setDrawingTool:").
    static QString selector(CommandId id);
    // The command a selector names, with ":n" for a tag ("setDrawingTool:3").
    static std::optional<Command> fromString(const QString &text);
    static QString toString(Command command);
    static QString menuTitle(MenuGroup group);
};

} // namespace movara
