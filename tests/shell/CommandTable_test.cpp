// The command table drives the menus, the toolbar, the keys and the help:
// every built command has a responder whether or not a movie is loaded,
// later commands stay disabled, no key is bound twice, hidden items stay
// hidden, and the help names each command as its menu item does.
#include "platform/CommandDispatcher.h"
#include "platform/CommandTable.h"
#include "platform/UserDefaults.h"
#include "playback/MovieAreaViewController.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"
#include "shell/MainWindowController.h"
#include "shell/ShortcutsHelpDialog.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"
#include "support/TestServices.h"

#include <QAction>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace movara;

namespace {

// Goes through CommandTable::toString, so failure messages show the same identifier text that
// fromString parses.
std::string nameOf(Command c)
{
    return CommandTable::toString(c).toStdString();
}

// home is declared before defaults because defaults' initializer builds its settings path inside
// home; members are destroyed in reverse order.
struct CommandTableTest : testing::Test
{
    test::TempHome home;
    UserDefaults defaults{
        std::make_unique<QSettings>(home.filePath("movara.conf"), QSettings::IniFormat)};
    test::RecordingAlerts alerts;
    NotificationCenter center;
    FrameCache frameCache;
};

} // namespace

// Outlets are checked before separators are skipped, so a separator's outlet also counts toward
// uniqueness; identifier text and titles are checked only for real commands.
TEST(CommandTable, IdentifiersRoundTripAndEachItemIsDeclaredOnce)
{
    QSet<QString> seen, outlets;
    for (const CommandRow &row : CommandTable::rows()) {
        if (row.outlet) {
            EXPECT_FALSE(outlets.contains(row.outlet)) << row.outlet;
            outlets.insert(row.outlet);
        }
        if (row.isSeparator())
            continue;
        const QString text = CommandTable::toString(row.command);
        EXPECT_FALSE(seen.contains(text)) << text.toStdString();
        seen.insert(text);
        EXPECT_EQ(CommandTable::fromString(text), std::optional<Command>(row.command))
            << nameOf(row.command);
        EXPECT_FALSE(row.title().isEmpty()) << nameOf(row.command);
    }
    // A command with an argument is written as id:argument, as in "setLineColor:0"; a non-numeric
    // argument such as "x" or an unknown id makes fromString return nullopt.
    EXPECT_EQ(CommandTable::fromString("setDrawingTool:x"), std::nullopt);
    EXPECT_EQ(CommandTable::fromString("noSuchCommand"), std::nullopt);
    EXPECT_EQ(CommandTable::toString({CommandId::setLineColor, 0}), QString("setLineColor:0"));
}

TEST_F(CommandTableTest, EveryBuiltCommandHasAResponderWithAndWithoutAMovieAndLaterOnesStayOff)
{
    // The fixture's defaults are registered as the shared instance before the delegate is built,
    // and cleared again at the end of the test.
    UserDefaults::setStandard(&defaults);
    AppDelegate delegate(defaults, alerts, center, frameCache);
    // launch reports a startup problem as a value; nullopt means the application came up without
    // one.
    ASSERT_EQ(delegate.launch(), std::nullopt);
    CommandDispatcher &commands = delegate.commands();
    MainMenu *menu = delegate.mainMenu();
    ASSERT_TRUE(menu);

    // The same checks run once with no movie and once with two; SCOPED_TRACE adds the state label
    // to every failure inside.
    const auto walk = [&](const char *state) {
        SCOPED_TRACE(state);
        // Revalidates every item first, so the enabled state read below reflects the current state
        // rather than the last time a menu was opened.
        menu->validateAll();
        for (const CommandRow &row : CommandTable::rows()) {
            if (row.isSeparator())
                continue;
            // A Built row must have a responder; a Later row must have none, must fail validation,
            // and its menu item, if there is one, must be disabled.
            const bool built = row.availability == Availability::Built;
            EXPECT_EQ(commands.hasResponder(row.command.id), built) << nameOf(row.command);
            if (!built) {
                EXPECT_FALSE(commands.validate(row.command).enabled) << nameOf(row.command);
                if (QAction *item = menu->itemFor(row.command)) {
                    EXPECT_FALSE(item->isEnabled()) << nameOf(row.command);
                }
            }
            // Every row placed in a menu group must have an item, with visibility and checkability
            // that match the table.
            if (row.menu != MenuGroup::None) {
                QAction *item = menu->itemFor(row.command);
                ASSERT_TRUE(item) << nameOf(row.command);
                EXPECT_EQ(item->isVisible(), !row.hidden) << nameOf(row.command);
                EXPECT_EQ(item->isCheckable(), row.checkable) << nameOf(row.command);
            }
        }
        // Hidden separators stay hidden too, also once a menu has been shown.
        for (QMenu *m : menu->menus()) {
            // Emitting aboutToShow runs the menu's show-time updates, so visibility is checked
            // after a menu is shown as well as before.
            emit m->aboutToShow();
            for (QAction *a : m->actions()) {
                const CommandRow *row = nullptr;
                // Each action is matched to its row by object name against the row's outlet;
                // actions without a matching outlet are skipped.
                for (const CommandRow &r : CommandTable::rows())
                    if (r.outlet && a->objectName() == QLatin1String(r.outlet))
                        row = &r;
                if (row) {
                    EXPECT_EQ(a->isVisible(), !row->hidden) << row->outlet;
                }
            }
        }
    };
    walk("empty window");
    // With an empty window, commands that need two movies are off while window-independent ones
    // such as preferences are on.
    EXPECT_FALSE(commands.validate({CommandId::swapVideoPanes}).enabled);
    EXPECT_TRUE(commands.validate({CommandId::showPreferences}).enabled);

    MovieAreaViewController *area = delegate.mainWindowController()->movieAreaViewController();
    const QString clip = test::fixturePath(test::Fixture::H264BFrames);
    // Opening the same clip twice fills both panes; the call returns how many files it opened, so
    // 2 is expected.
    ASSERT_EQ(area->openFilesFromCommandLine({clip, clip}), 2);
    // Loading is asynchronous, so the test polls for up to 20000 ms until swapping panes becomes
    // enabled, which needs both movies.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return commands.validate({CommandId::swapVideoPanes}).enabled; }, 20000));
    walk("two movies loaded");
    // {setDrawingTool, 2} validates the command together with its argument, the same form a menu
    // item with an argument sends.
    EXPECT_TRUE(commands.validate({CommandId::setDrawingTool, 2}).enabled);
    EXPECT_TRUE(commands.validate({CommandId::stepForwardsInActivePlayer}).enabled);

    // The toolbar's items send the same commands and follow their validation.
    auto *toolbar = delegate.mainWindowController()->homeToolbar();
    ASSERT_TRUE(toolbar);
    int items = 0;
    for (const ToolbarRow &row : CommandTable::toolbarRows()) {
        if (row.kind != ToolbarRow::Kind::Item)
            continue;
        // A toolbar action is found by the row's objectName when it has one, and otherwise by the
        // command's identifier text.
        const QString name =
            row.objectName ? QString(row.objectName) : CommandTable::toString(row.command);
        QAction *a = toolbar->findChild<QAction *>(name);
        ASSERT_TRUE(a) << name.toStdString();
        EXPECT_EQ(a->isEnabled(), commands.validate(row.command).enabled) << name.toStdString();
        ++items;
    }
    // Requires at least one Item row, so the loop cannot pass by checking nothing.
    EXPECT_GT(items, 0);
    UserDefaults::setStandard(nullptr);
}

TEST(CommandTable, NoKeyIsBoundTwiceAndTheHelpNamesCommandsAsTheMenuDoes)
{
    // Seeded with the library tree's own Ctrl+Left and Ctrl+Right, so no table row may take those
    // keys either.
    QHash<QString, QString> taken; // key text -> the command that has it
    // The library tree hands its selection to a viewer with Ctrl+Left/Right.
    taken.insert(QKeySequence(Qt::CTRL | Qt::Key_Left).toString(), "library");
    taken.insert(QKeySequence(Qt::CTRL | Qt::Key_Right).toString(), "library");
    for (const CommandRow &row : CommandTable::rows()) {
        if (row.isSeparator() || row.keys.isEmpty())
            continue;
        // Keys are compared by their QKeySequence text, so two rows with the same sequence collide
        // under the same key.
        const QString key = row.keys.toString();
        EXPECT_FALSE(taken.contains(key))
            << key.toStdString() << " is bound to " << taken.value(key).toStdString() << " and to "
            << nameOf(row.command);
        taken.insert(key, CommandTable::toString(row.command));
    }

    // The menu's items and the help's rows name each command alike.
    test::TempHome home;
    // A bare window and dispatcher are enough to build the menu without launching the application.
    QMainWindow window;
    CommandDispatcher commands;
    MainMenu menu(&window, commands);
    ShortcutsHelpDialog help;
    // The dialog's table must mirror rows() one for one: keys in column 0 and the command name in
    // column 1.
    const QList<ShortcutsHelpDialog::Row> rows = ShortcutsHelpDialog::rows();
    ASSERT_EQ(help.table()->rowCount(), rows.size());
    QSet<QString> listed;
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(help.table()->item(i, 0)->text(), rows[i].keys);
        EXPECT_EQ(help.table()->item(i, 1)->text(), rows[i].command);
        listed.insert(rows[i].command);
    }
    for (const CommandRow &row : CommandTable::rows()) {
        // Hidden rows and rows without keys are not expected in the help.
        if (row.isSeparator() || row.hidden || row.keys.isEmpty())
            continue;
        // Later commands must not appear in the help under their title.
        if (row.availability == Availability::Later) {
            EXPECT_FALSE(listed.contains(row.title())) << nameOf(row.command);
            continue;
        }
        // When a menu item exists, the help must use the item's text, and the shortcut sits on the
        // item only when keyPlace is MenuItem; otherwise the item must carry no shortcut.
        if (QAction *item = menu.itemFor(row.command)) {
            EXPECT_TRUE(listed.contains(item->text())) << item->text().toStdString();
            if (row.keyPlace == KeyPlace::MenuItem)
                EXPECT_EQ(item->shortcut(), row.keys) << nameOf(row.command);
            else
                EXPECT_TRUE(item->shortcut().isEmpty()) << nameOf(row.command);
        } else if (row.command.id != CommandId::addOrRemoveVideoMarker) {
            EXPECT_TRUE(listed.contains(row.title())) << nameOf(row.command);
        }
    }
    // The nine marker digits are one row.
    EXPECT_TRUE(listed.contains("Set Marker 1 – 9"));
    // When MOVARA_SAVE_SCREENSHOTS names a folder, the rendered dialog is saved there as
    // shortcuts.png; when it is unset or empty, no file is written.
    if (!qEnvironmentVariableIsEmpty("MOVARA_SAVE_SCREENSHOTS"))
        help.grab().save(qEnvironmentVariable("MOVARA_SAVE_SCREENSHOTS") + "/shortcuts.png");
}
