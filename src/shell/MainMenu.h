#pragma once
// The menu bar of the main window: File, Edit, View, Playback, Tools, Window
// and Help. Each item is named after the command it sends; the commands go to
// a chain of responders (main window, movie area, application delegate) and
// every item is re-validated before its menu opens and whenever a responder
// reports a change. Items of commands this edition does not offer stay hidden
// for the whole run.
//
// Threads: main thread only.

#include "MenuResponder.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QStringList>

#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace movara {

class MainMenu : public QObject
{
    Q_OBJECT
public:
    explicit MainMenu(QMainWindow *window);

    // The responders are asked in the order they were added.
    void addResponder(MenuResponder responder);

    // The item with the given outlet name (e.g. "toolsLineMenuItem").
    QAction *item(const QString &outletName) const { return m_itemsByOutlet.value(outletName); }
    // The item that sends the given command.
    QAction *itemForAction(const QString &action) const { return m_itemsByAction.value(action); }
    QList<QMenu *> menus() const { return m_menus; }

    // The outlets hidden for the whole run.
    static const QStringList &hiddenOutlets();

    // Re-evaluates enabled state, check marks and titles of every item.
    void validateAll();
    // Sends an item's command down the chain, as choosing it does.
    bool trigger(const QString &action);

private:
    struct ItemSpec
    {
        QString title;
        QString action;
        QString outlet;
        QKeySequence shortcut;
        bool checkable = false;
    };
    QMenu *addMenu(const QString &title, const std::vector<ItemSpec> &items);
    void validate(QAction *item);

    QMainWindow *m_window;
    std::vector<MenuResponder> m_responders;
    QList<QMenu *> m_menus;
    QHash<QString, QAction *> m_itemsByOutlet;
    QHash<QString, QAction *> m_itemsByAction;
};

} // namespace movara
