// How a search text is read into name words, a view code and media keywords.
#include "library/LibrarySearchQuery.h"

#include <gtest/gtest.h>

using namespace movara;

namespace {

// No code maps to 99 here, unlike the filter tests.
const LibrarySearchQuery::ViewCodes kViewCodes = {{"FO", 1}, {"DL", 2}, {"OH", 3}};

// Holds the criteria a search text should read as. kNoViewFilter stands for "no view code given".
struct ReadCase
{
    const char *what;
    QString text;
    QStringList nameWords;
    qint64 viewFilterID;
    bool picture;
    bool video;
};

} // namespace

// Words are split on runs of any white space. A word is a view code or keyword only when it
// matches exactly, whole and case-sensitive. The first view code sets the filter, and later codes
// are dropped rather than kept as names. PIC and VID set their flags and are removed from the
// words. Every other word is kept verbatim. For example, " PIC tiger DL  VID " reads as the word
// "tiger", view 2 and both media flags.
TEST(LibrarySearchQuery, TextsReadAsTheseCriteria)
{
    const qint64 none = LibrarySearchQuery::kNoViewFilter;
    const QList<ReadCase> cases = {
        {"empty", "", {}, none, false, false},
        {"spaces only", "   ", {}, none, false, false},
        {"tabs and line breaks only", "\t\n ", {}, none, false, false},
        {"one word, trimmed", "  driver  ", {"driver"}, none, false, false},
        {"runs of white space separate words",
         "driver \t  swing",
         {"driver", "swing"},
         none,
         false,
         false},
        {"view code", "FO", {}, 1, false, false},
        {"view code among words", "tiger DL swing", {"tiger", "swing"}, 2, false, false},
        {"first view code wins, later ones are dropped", "OH FO", {}, 3, false, false},
        {"view codes are case-sensitive", "fo Fo", {"fo", "Fo"}, none, false, false},
        {"a view code inside a word is a name word", "FOUR", {"FOUR"}, none, false, false},
        {"picture keyword", "PIC", {}, none, true, false},
        {"video keyword", "VID", {}, none, false, true},
        {"both keywords", "VID PIC", {}, none, true, true},
        {"keywords are case-sensitive", "pic vid", {"pic", "vid"}, none, false, false},
        {"keywords inside words are name words",
         "EPIC VIDEO",
         {"EPIC", "VIDEO"},
         none,
         false,
         false},
        {"quotes and backslashes are kept",
         R"("a\" b\\)",
         {R"("a\")", R"(b\\)"},
         none,
         false,
         false},
        {"predicate syntax is words", "title == 'x'", {"title", "==", "'x'"}, none, false, false},
        {"format specifiers are words", "%@ %d %%", {"%@", "%d", "%%"}, none, false, false},
        {"everything at once", " PIC tiger DL  VID ", {"tiger"}, 2, true, true},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.what);
        const LibrarySearchQuery q(c.text, kViewCodes);
        EXPECT_EQ(q.nameWords(), c.nameWords);
        EXPECT_EQ(q.hasNameWords(), !c.nameWords.isEmpty());
        EXPECT_EQ(q.viewFilterID(), c.viewFilterID);
        EXPECT_EQ(q.isViewFilterActive(), c.viewFilterID != none);
        EXPECT_EQ(q.containsPictureFilterKeyword(), c.picture);
        EXPECT_EQ(q.containsVideoFilterKeyword(), c.video);
        EXPECT_EQ(q.containsMediaFilterKeywords(), c.picture || c.video);
        // A query filters when it holds at least one word, view code or media keyword.
        EXPECT_EQ(q.isFiltering(),
                  !c.nameWords.isEmpty() || c.viewFilterID != none || c.picture || c.video);
    }
}

// With an empty code map, "FO" is an ordinary name word. A default query filters nothing.
TEST(LibrarySearchQuery, WithoutViewCodesEveryCodeIsAName)
{
    const LibrarySearchQuery q("FO", {});
    EXPECT_EQ(q.nameWords(), QStringList{"FO"});
    EXPECT_FALSE(q.isViewFilterActive());
    EXPECT_FALSE(LibrarySearchQuery().isFiltering());
}

// A title matches when each word occurs somewhere in it, in any order and as any part of a word,
// ignoring case and accents. An accented word matches plain letters, and a ligature matches its
// letters. Wildcard and regex characters are taken literally. With words, an empty or null title
// fails. With no words, as with "" or "PIC" alone, even an empty title matches.
TEST(LibrarySearchQuery, TitlesMatchWhenTheyHoldEveryWord)
{
    struct MatchCase
    {
        QString text;
        QString title;
        bool matches;
    };
    const QList<MatchCase> cases = {
        {"driver", "Driver swing", true},
        {"DRIVER", "driver swing", true},
        {"swing driver", "Driver swing", true},
        {"driv ing", "Driver swing", true},
        {"driver iron", "Driver swing", false},
        {"jose", "José Núñez", true},
        {"NÚÑEZ", "José Núñez", true},
        {"nunez", "JOSÉ NÚÑEZ", true},
        {"é", "Jose", true},
        {"ﬁnish", "Finish", true},
        {R"("hi")", R"(Say "hi")", true},
        {R"("hi")", "Say hi", false},
        {R"(\)", R"(a\b)", true},
        {"*", "anything", false},
        {"?", "anything", false},
        {".*", "anything", false},
        {"%@", "100%@ home", true},
        {"driver", "", false},
        {"driver", QString(), false},
        {"", "", true},
        {"PIC", "", true},
    };
    for (const MatchCase &c : cases) {
        SCOPED_TRACE((c.text + " in " + c.title).toStdString());
        EXPECT_EQ(LibrarySearchQuery(c.text, kViewCodes).titleMatches(c.title), c.matches);
    }
}

TEST(LibrarySearchQuery, EachWordCanBeAskedAlone)
{
    // Index 0 is "driver" and 1 is "iron". An index outside that range, or an empty title, gives
    // false.
    const LibrarySearchQuery q("driver iron", kViewCodes);
    EXPECT_TRUE(q.titleHoldsWord("Driver swing", 0));
    EXPECT_FALSE(q.titleHoldsWord("Driver swing", 1));
    EXPECT_FALSE(q.titleHoldsWord("Driver swing", 2));
    EXPECT_FALSE(q.titleHoldsWord("Driver swing", -1));
    EXPECT_FALSE(q.titleHoldsWord("", 0));
}
