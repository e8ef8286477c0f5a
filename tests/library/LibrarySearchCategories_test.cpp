// The search category menu, its stored flags and the recent searches.
#include "library/LibrarySearchCategories.h"
#include "library/LibrarySearchRecents.h"

#include "platform/DefaultsKeys.h"
#include "platform/RegisteredDefaults.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

using namespace movara;

namespace {

// Each instance owns a temporary home and a UserDefaults backed by an INI settings file inside it.
// `home` is declared first because members are built in declaration order, and make() reads
// home.filePath while `defaults` is being initialised.
struct Defaults
{
    test::TempHome home;
    std::unique_ptr<UserDefaults> defaults = make();

    std::unique_ptr<UserDefaults> make() const
    {
        auto d = std::make_unique<UserDefaults>(
            std::make_unique<QSettings>(home.filePath("settings.ini"), QSettings::IniFormat));
        // Every UserDefaults made here gets the application's registered defaults before a test
        // reads it, so a reopened one starts from the same base as the first.
        registerApplicationDefaults(*d);
        return d;
    }
    // The defaults as a new start of the program reads them.
    void reopen() { defaults = make(); }
};

using Flags = std::array<bool, 3>;

// Puts the three flags in menu tag order 1 to 3, so one comparison checks the whole state.
Flags flags(const LibrarySearchCategories &c)
{
    return {c.students(), c.models(), c.other()};
}

// Reads the enabled state of tags 0 to 3 in one array. Tags outside that range are checked
// separately by the tests.
std::array<bool, 4> enabledItems(const LibrarySearchCategories &c)
{
    return {c.isMenuItemEnabled(0), c.isMenuItemEnabled(1), c.isMenuItemEnabled(2),
            c.isMenuItemEnabled(3)};
}

} // namespace

// Each case gives the three flags and the expected enabled state of tags 0 to 3. An item is
// disabled only when choosing it could not change the state: tag 0 when all three flags are on,
// and tag k when flag k is the only one on. For example, {true, false, false} disables tag 1
// alone. Any state with exactly two flags on enables all four items.
TEST(LibrarySearchCategories, MenuItemsAreDisabledWhenTheyNameTheStateInForce)
{
    struct Case
    {
        Flags state;
        std::array<bool, 4> enabled; // tags 0 to 3
    };
    const QList<Case> cases = {
        {{true, true, true}, {false, true, true, true}},
        {{true, false, false}, {true, false, true, true}},
        {{false, true, false}, {true, true, false, true}},
        {{false, false, true}, {true, true, true, false}},
        {{true, true, false}, {true, true, true, true}},
        {{false, true, true}, {true, true, true, true}},
    };
    for (const Case &c : cases) {
        const LibrarySearchCategories categories(c.state[0], c.state[1], c.state[2]);
        SCOPED_TRACE(testing::PrintToString(c.state));
        EXPECT_EQ(enabledItems(categories), c.enabled);
        // Tags past either end of the menu are never enabled.
        EXPECT_FALSE(categories.isMenuItemEnabled(4));
        EXPECT_FALSE(categories.isMenuItemEnabled(-1));
        // Tag 0 is checked only when all three flags are on. Tags 1 to 3 mirror flags 0 to 2,
        // which is why the index below is tag - 1.
        EXPECT_EQ(categories.isMenuItemChecked(0), c.state == (Flags{true, true, true}));
        for (int tag = 1; tag <= 3; ++tag)
            EXPECT_EQ(categories.isMenuItemChecked(tag), c.state[size_t(tag - 1)]);
    }
}

// One object starts with all flags on and takes each step in turn. Tag 0 on the full state changes
// nothing. Tag 1 then tag 3 leave only the middle flag on. Tag 2 is then refused, because it would
// switch off the last flag. Tags 1 and 2 move the state to {true, false, false}, where tag 1 is
// refused for the same reason. Tag 7 is out of range and changes nothing. Tag 0 turns everything
// back on and reports a change.
TEST(LibrarySearchCategories, ChoosingItemsTogglesAndNeverLeavesNoneOn)
{
    struct Step
    {
        int tag;
        bool changed;
        Flags after;
    };
    const QList<Step> steps = {
        {0, false, {true, true, true}},   {1, true, {false, true, true}},
        {3, true, {false, true, false}},  {2, false, {false, true, false}},
        {1, true, {true, true, false}},   {2, true, {true, false, false}},
        {1, false, {true, false, false}}, {7, false, {true, false, false}},
        {0, true, {true, true, true}},
    };
    LibrarySearchCategories categories;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.tag);
        EXPECT_EQ(categories.choose(s.tag), s.changed);
        EXPECT_EQ(flags(categories), s.after);
    }
    // The constructor never keeps an all-off state; it reads such a state as all on.
    EXPECT_EQ(flags(LibrarySearchCategories(false, false, false)), (Flags{true, true, true}));
}

// Fresh defaults read as all on. The stored form is a three-element list under
// kSelectedSearchFilter.
TEST(LibrarySearchCategories, FlagsLiveInTheUserDefaults)
{
    Defaults d;
    EXPECT_EQ(flags(LibrarySearchCategories::fromDefaults(*d.defaults)), (Flags{true, true, true}));

    LibrarySearchCategories categories;
    // Choosing the students tag from the full state turns only that flag off, which is what the
    // stored list {false, true, true} shows.
    categories.choose(LibrarySearchCategories::kStudentsTag);
    categories.storeInDefaults(*d.defaults);
    EXPECT_EQ(d.defaults->arrayForKey(defaults::kSelectedSearchFilter),
              (QVariantList{false, true, true}));
    // After this call the read goes through a new UserDefaults over the same settings file, so it
    // checks what storeInDefaults wrote to disk.
    d.reopen();
    EXPECT_EQ(flags(LibrarySearchCategories::fromDefaults(*d.defaults)),
              (Flags{false, true, true}));

    struct Stored
    {
        const char *what;
        QVariant value;
        Flags read;
    };
    // Malformed stored values are all read without error. A one-element list takes its first flag
    // and leaves the missing ones on. All off becomes all on. The strings "false", "true" and "0"
    // read as booleans, with "0" as false. A non-list value gives all on. Entries past the third
    // are ignored.
    const QList<Stored> stored = {
        {"too short", QVariantList{false}, {false, true, true}},
        {"all off", QVariantList{false, false, false}, {true, true, true}},
        {"strings", QVariantList{"false", "true", "0"}, {false, true, false}},
        {"not an array", QVariant(QStringLiteral("models")), {true, true, true}},
        {"longer", QVariantList{true, false, true, false}, {true, false, true}},
    };
    for (const Stored &s : stored) {
        SCOPED_TRACE(s.what);
        // The value is written straight into the same defaults with no reopen, so fromDefaults
        // reads the current stored value each time.
        d.defaults->setValue(defaults::kSelectedSearchFilter, s.value);
        EXPECT_EQ(flags(LibrarySearchCategories::fromDefaults(*d.defaults)), s.read);
    }
}

// An empty list produces a single row, the "No Recent Searches" placeholder. record() trims the
// text, skips blank text, and moves a repeated text to the front. Tracing the inputs: "driver" is
// added, the two blank texts are skipped, " PIC " is stored as "PIC", the second "driver" moves to
// the front, and the quoted text goes in front of it.
TEST(LibrarySearchRecents, CommittedSearchesAreRememberedNewestFirst)
{
    Defaults d;
    LibrarySearchRecents recents(*d.defaults);
    EXPECT_TRUE(recents.recents().isEmpty());
    using Row = LibrarySearchRecents::MenuRow;
    EXPECT_EQ(recents.menuRows(), (QList<Row>{{"No Recent Searches", 1003, 0, false}}));

    for (const QString text : {"driver", "  ", "", " PIC ", "driver", R"(say "hi" \)"})
        recents.record(text);
    EXPECT_EQ(recents.recents(), (QStringList{R"(say "hi" \)", "driver", "PIC"}));
    // With entries, the menu is a header row, then one row per entry newest first, then the clear
    // row. The header and placeholder rows carry false in their last field, while entries and the
    // clear row carry true.
    EXPECT_EQ(recents.menuRows(), (QList<Row>{{"Recent Filters", 1000, 0, false},
                                              {R"(say "hi" \)", 1001, 1, true},
                                              {"driver", 1001, 1, true},
                                              {"PIC", 1001, 1, true},
                                              {"Clear Recent", 1002, 0, true}}));

    // The list survives a new UserDefaults over the same file.
    d.reopen();
    LibrarySearchRecents again(*d.defaults);
    EXPECT_EQ(again.recents(), (QStringList{R"(say "hi" \)", "driver", "PIC"}));
    again.clear();
    EXPECT_TRUE(again.recents().isEmpty());
}

// Twenty-five searches are recorded. The list stops at kMaximumRecents, newest first, and the
// oldest entries drop off, so "search 15" is the last one kept.
TEST(LibrarySearchRecents, TheListIsBoundedAndIgnoresBadEntries)
{
    Defaults d;
    LibrarySearchRecents recents(*d.defaults);
    for (int i = 0; i < 25; ++i)
        recents.record(QString("search %1").arg(i));
    const QStringList list = recents.recents();
    ASSERT_EQ(list.size(), LibrarySearchRecents::kMaximumRecents);
    EXPECT_EQ(list.first(), "search 24");
    EXPECT_EQ(list.last(), "search 15");

    // A stored list with a number, an empty string, a duplicate, a nested list and a padded string
    // is cleaned on read. Only non-blank strings remain, trimmed and without repeats, and the
    // existing object sees the change without being rebuilt.
    d.defaults->setValue(LibrarySearchRecents::kAutosaveName,
                         QVariantList{"ok", 5, "", "ok", QVariantList{"x"}, " spaced "});
    EXPECT_EQ(recents.recents(), (QStringList{"ok", "spaced"}));
}
