#pragma once
// The menu bar of the main window (File, Edit, View, Playback, Tools, Window
// and Help), built from the command table. Each item sends its command to the
// dispatcher and takes its enabled state, check mark and title from the
// command's validation, before its menu opens and whenever a command runs or
// the state behind the items changes. Items this edition hides stay hidden
// for the whole run.
//
// Threads: main thread only.

#include "platform/CommandTable.h"

#include <QHash>
#include <QObject>

class QAction;
class QMainWindow;
class QMenu;

namespace movara {

class CommandDispatcher;

class MainMenu : public QObject
{
    Q_OBJECT
public:
    MainMenu(QMainWindow *window, CommandDispatcher &commands);

    // The item with the given outlet name (e.g. "toolsLineMenuItem").
    QAction *item(const QString &outletName) const { return m_itemsByOutlet.value(outletName); }
    // The item that sends the given command; null for commands only keys reach.
    QAction *itemFor(Command command) const;
    QList<QMenu *> menus() const { return m_menus; }

    // Re-evaluates enabled state, check marks and titles of every item.
    void validateAll();
    // Sends a command as choosing its item does; answers whether it ran.
    bool trigger(Command command);

private:
    void validate(QAction *item, Command command);

    QMainWindow *m_window;
    CommandDispatcher &m_commands;
    QList<QMenu *> m_menus;
    QHash<QString, QAction *> m_itemsByOutlet;
    QList<std::pair<QAction *, Command>> m_items;
};

} // namespace movara
