#pragma once
// The search field's recent searches, kept in the user defaults under the
// autosave name "LibraryRecentsItems", and the rows of the search menu built
// from them (the widget only turns the rows into menu items).
//
// A search is remembered when it is committed (the field's action), newest
// first. The text is stored trimmed; empty text is not remembered; typing a
// search again moves it to the top instead of listing it twice (exact,
// case-sensitive comparison, as the keywords are). At most kMaximumRecents
// are kept. Entries in the defaults that are not strings, or are empty, are
// ignored when read.
//
// Threads: main thread only.

#include <QList>
#include <QString>
#include <QStringList>

namespace movara {

class UserDefaults;

class LibrarySearchRecents
{
public:
    static inline const QString kAutosaveName = QStringLiteral("LibraryRecentsItems");
    static constexpr int kMaximumRecents = 10;

    // The menu roles of the rows.
    static constexpr int kRecentsTitleTag = 1000;
    static constexpr int kRecentItemTag = 1001;
    static constexpr int kClearRecentsTag = 1002;
    static constexpr int kNoRecentsTag = 1003;

    struct MenuRow
    {
        QString title;
        int tag = 0;
        int indentation = 0;
        // Title rows are shown but cannot be chosen.
        bool enabled = false;
        bool operator==(const MenuRow &) const = default;
    };

    explicit LibrarySearchRecents(UserDefaults &defaults);

    QStringList recents() const;
    // Remembers a committed search and stores the list.
    void record(const QString &text);
    void clear();

    // The menu's rows in order: with recents, the "Recent Filters" title, one
    // row per search and "Clear Recent"; without, "No Recent Searches" alone.
    QList<MenuRow> menuRows() const;

private:
    void store(const QStringList &recents);

    UserDefaults &m_defaults;
};

} // namespace movara
