/*
 * Reads and writes the recent searches through UserDefaults. recents() boils the stored array down
 * to distinct, trimmed, non-empty strings. record() and clear() build a new list and pass it to
 * store(), which writes it and synchronizes the defaults at once. menuRows() builds the menu from
 * a fresh read. Because record() starts from recents(), any bad entries in the defaults are
 * dropped the next time a search is recorded.
 */
#include "LibrarySearchRecents.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>

namespace movara {

LibrarySearchRecents::LibrarySearchRecents(UserDefaults &defaults) : m_defaults(defaults)
{
}

QStringList LibrarySearchRecents::recents() const
{
    QStringList result;
    // Entries that are not strings are skipped, and a repeated string keeps only its first
    // (newest) position.
    for (const QVariant &v : m_defaults.arrayForKey(kAutosaveName)) {
        if (v.typeId() != QMetaType::QString)
            continue;
        const QString text = v.toString().trimmed();
        if (!text.isEmpty() && !result.contains(text))
            result.append(text);
        // Stops at the cap, so a stored array that is too long is cut to its first ten distinct
        // entries.
        if (result.size() == kMaximumRecents)
            break;
    }
    return result;
}

void LibrarySearchRecents::record(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    QStringList list = recents();
    // Removing and then prepending moves a repeated search to the top: recording b into [a, b, c]
    // gives [b, a, c].
    list.removeAll(trimmed);
    list.prepend(trimmed);
    // Prepending to a full list of 10 gives 11 entries, so the oldest one is dropped.
    while (list.size() > kMaximumRecents)
        list.removeLast();
    store(list);
}

void LibrarySearchRecents::clear()
{
    store({});
}

void LibrarySearchRecents::store(const QStringList &list)
{
    QVariantList values;
    values.reserve(list.size());
    for (const QString &s : list)
        values.append(s);
    m_defaults.setValue(kAutosaveName, values);
    m_defaults.synchronize();
}

QList<LibrarySearchRecents::MenuRow> LibrarySearchRecents::menuRows() const
{
    const QStringList list = recents();
    // With nothing stored, the menu is the single disabled placeholder row.
    if (list.isEmpty())
        return {{QCoreApplication::translate("LibrarySearchRecents", "No Recent Searches"),
                 kNoRecentsTag, 0, false}};
    QList<MenuRow> rows;
    rows.append({QCoreApplication::translate("LibrarySearchRecents", "Recent Filters"),
                 kRecentsTitleTag, 0, false});
    // Each search is indented one level under the disabled title row, and only these rows and
    // Clear Recent can be chosen.
    for (const QString &s : list)
        rows.append({s, kRecentItemTag, 1, true});
    rows.append({QCoreApplication::translate("LibrarySearchRecents", "Clear Recent"),
                 kClearRecentsTag, 0, true});
    return rows;
}

} // namespace movara
