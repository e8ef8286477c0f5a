#pragma once
// The keyboard commands of the viewers, in one table: the movie area binds
// them and the shortcuts help page lists them. Each entry names the command
// as the menu validation does ("addOrRemoveVideoMarker:3" carries the marker
// number after the colon), so a key acts exactly when the menu item would be
// enabled.
//
// Keys avoid the menu bar's own shortcuts and the library's Ctrl+Left/Right.

#include <QCoreApplication>
#include <QKeySequence>
#include <QList>
#include <QString>

namespace movara {

class PlaybackShortcuts
{
    Q_DECLARE_TR_FUNCTIONS(PlaybackShortcuts)
public:
    struct Entry
    {
        QString action;    // command name, with ":tag" where it carries one
        QKeySequence keys; // what the user presses
        QString keysText;  // the keys as listed on the help page ("1 – 9")
        QString description;
    };

    // Every binding, one entry per key (the digits 1 to 9 give nine).
    static QList<Entry> bindings();
    // The help page's rows: as bindings(), with the nine digit keys folded
    // into one row.
    static QList<Entry> helpRows();

    static constexpr int kMarkerKeys = 9;
};

} // namespace movara
