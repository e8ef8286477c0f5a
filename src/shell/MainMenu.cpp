/*
 * Builds the menu bar from the command table rows in table order, creating each menu the first
 * time a row names its group, and keeps every item paired with its command. Validation asks the
 * dispatcher for the enabled state, check mark and title. It runs for one menu just before that
 * menu opens, for all items after the dispatcher reports a performed command, and after a
 * triggered command is refused.
 */
#include "MainMenu.h"

#include "platform/CommandDispatcher.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace movara {

MainMenu::MainMenu(QMainWindow *window, CommandDispatcher &commands)
    : QObject(window), m_window(window), m_commands(commands)
{
    // Maps each group to its menu, so menus appear on the bar in the order of their first row.
    QHash<MenuGroup, QMenu *> menus;
    for (const CommandRow &row : CommandTable::rows()) {
        if (row.menu == MenuGroup::None)
            continue;
        // A reference into the hash, so the assignment below stores the new menu for later rows of
        // the same group.
        QMenu *&menu = menus[row.menu];
        if (!menu) {
            menu = m_window->menuBar()->addMenu(CommandTable::menuTitle(row.menu));
            connect(menu, &QMenu::aboutToShow, this, [this, menu] {
                // Only the opening menu's items are revalidated, matched through the parent set
                // below; separators are never in m_items.
                for (const auto &[action, command] : std::as_const(m_items))
                    if (action->parent() == menu)
                        validate(action, command);
            });
            m_menus.append(menu);
        }
        QAction *action = nullptr;
        if (row.isSeparator()) {
            action = menu->addSeparator();
        } else {
            action = menu->addAction(row.title());
            // The aboutToShow handler finds this menu's items by this parent.
            action->setParent(menu);
            // Keys of the viewers are bound by the movie area, not shown here.
            if (row.keyPlace == KeyPlace::MenuItem)
                action->setShortcut(row.keys);
            action->setCheckable(row.checkable);
            const Command command = row.command;
            connect(action, &QAction::triggered, this, [this, command] { trigger(command); });
            m_items.append({action, command});
        }
        if (row.outlet) {
            action->setObjectName(QString::fromLatin1(row.outlet));
            m_itemsByOutlet.insert(action->objectName(), action);
        }
        // Hidden rows are still created and registered, so item() and itemFor() find them.
        action->setVisible(!row.hidden);
    }
    connect(&m_commands, &CommandDispatcher::performed, this, &MainMenu::validateAll);
}

QAction *MainMenu::itemFor(Command command) const
{
    // A linear search; when several rows send the same command, the first item wins.
    for (const auto &[action, c] : m_items)
        if (c == command)
            return action;
    return nullptr;
}

void MainMenu::validate(QAction *item, Command command)
{
    const UIValidation v = m_commands.validate(command);
    item->setEnabled(v.enabled);
    // The check mark and title change only when validation supplies them; otherwise the item keeps
    // what it last showed.
    if (v.checked)
        item->setChecked(*v.checked);
    if (v.title)
        item->setText(*v.title);
}

void MainMenu::validateAll()
{
    for (const auto &[action, command] : std::as_const(m_items))
        validate(action, command);
}

bool MainMenu::trigger(Command command)
{
    const bool ran = m_commands.perform(command);
    // A refused command may still have left stale state on show.
    if (!ran)
        validateAll();
    return ran;
}

} // namespace movara
