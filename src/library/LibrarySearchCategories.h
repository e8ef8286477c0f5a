#pragma once
// Which top-level groups the library search applies to, as chosen in the
// search field's category menu and kept in the user defaults under
// SelectedSearchFilterUserDefault (an array of three booleans: students,
// models, other). In a group whose category is off the tree shows
// everything, whatever the search text.
//
// Menu tags: 0 all, 1 students, 2 models, 3 other. At least one category is
// always on: the item that would switch off the last one is disabled, and
// choose() refuses it as well, so a stored state of all three off (written
// by hand or by an older program) is read as all on.
//
// Threads: main thread only (it reads and writes the defaults).

namespace movara {

class UserDefaults;

class LibrarySearchCategories
{
public:
    static constexpr int kAllTag = 0;
    static constexpr int kStudentsTag = 1;
    static constexpr int kModelsTag = 2;
    static constexpr int kOtherTag = 3;

    // All three on.
    LibrarySearchCategories() = default;
    LibrarySearchCategories(bool students, bool models, bool other);

    // Reads elements 0, 1 and 2 of the stored array. A missing element, a
    // value that is no boolean, or a state with every category off counts as on.
    static LibrarySearchCategories fromDefaults(const UserDefaults &defaults);
    // Stores the three flags and synchronises the defaults.
    void storeInDefaults(UserDefaults &defaults) const;

    bool students() const { return m_students; }
    bool models() const { return m_models; }
    bool other() const { return m_other; }
    bool allOn() const { return m_students && m_models && m_other; }

    // Whether the menu item with the tag can be chosen: disabled exactly when
    // it names the state already in force; any unknown tag is disabled.
    bool isMenuItemEnabled(int tag) const;
    // The menu item's check state: on for a category that is on; "all" is
    // checked when every category is on.
    bool isMenuItemChecked(int tag) const;
    // Tag 0 turns all three on; 1 to 3 toggle one category. A disabled item
    // changes nothing. Answers whether the state changed.
    bool choose(int tag);

    bool operator==(const LibrarySearchCategories &) const = default;

private:
    bool m_students = true;
    bool m_models = true;
    bool m_other = true;
};

} // namespace movara
