#pragma once
// One search text of the library, read into the criteria it carries: name
// words, at most one view code and the media keywords "PIC" and "VID".
//
// Reading the text:
// - The text is trimmed and split into words at runs of white space (spaces,
//   tabs, line breaks pasted into the field); empty words never arise.
// - View codes and the two keywords are whole words, matched exactly and
//   case-sensitively ("PIC" filters, "pic" and "EPIC" are name words).
// - Every other word is a name word, taken literally: quotes, backslashes,
//   percent signs and anything that looks like query syntax are ordinary
//   characters of the word. No text is ever interpreted, so every text gives
//   a filter and none is rejected.
// - Several view codes: the first one in the text wins; the others are
//   neither view filters nor name words.
//
// Name matching: a title matches when it holds every name word as a
// substring, ignoring case and diacritics ("jose" finds "José", "DRIVER"
// finds "Driver"). An absent or empty title holds no word.
//
// The keywords are recognised as whole words only, never as letters inside a
// longer word: a coach searching "VIDEO" or "Epic round" means names, not a
// media filter, and a word cannot be both a name word and a keyword.
//
// Value type; cheap to copy. Threads: any (it holds no records).

#include <QHash>
#include <QString>
#include <QStringList>

namespace movara {

class LibrarySearchQuery
{
public:
    static inline const QString kPictureKeyword = QStringLiteral("PIC");
    static inline const QString kVideoKeyword = QStringLiteral("VID");
    static constexpr qint64 kNoViewFilter = -1;

    // View code ("Code" of a "metadataView" lookup row) to its "Index".
    using ViewCodes = QHash<QString, qint64>;

    // The empty query: filters nothing.
    LibrarySearchQuery() = default;
    LibrarySearchQuery(const QString &text, const ViewCodes &viewCodes);

    const QString &text() const { return m_text; }
    // The words of the text in order, keywords and view codes included.
    const QStringList &words() const { return m_words; }
    // The words that filter by title, in the order typed.
    const QStringList &nameWords() const { return m_nameWords; }
    bool hasNameWords() const { return !m_nameWords.isEmpty(); }

    // The index of the view code typed, or kNoViewFilter.
    qint64 viewFilterID() const { return m_viewFilterID; }
    bool isViewFilterActive() const { return m_viewFilterID != kNoViewFilter; }

    bool containsPictureFilterKeyword() const { return m_picture; }
    bool containsVideoFilterKeyword() const { return m_video; }
    bool containsMediaFilterKeywords() const { return m_picture || m_video; }

    // True when any criterion is present; otherwise the tree shows everything.
    bool isFiltering() const
    {
        return hasNameWords() || isViewFilterActive() || containsMediaFilterKeywords();
    }
    // A view code or a media keyword: the criteria that decide which
    // containers stay visible by what they hold.
    bool filtersByContent() const { return isViewFilterActive() || containsMediaFilterKeywords(); }

    // Whether the title holds every name word (true without name words).
    bool titleMatches(const QString &title) const;
    // Whether the title holds this name word (index into nameWords()).
    bool titleHoldsWord(const QString &title, qsizetype wordIndex) const;

    // The form titles and words are compared in: diacritics removed, case
    // folded.
    static QString foldedForMatching(const QString &text);

private:
    QString m_text;
    QStringList m_words;
    QStringList m_nameWords;
    QStringList m_foldedNameWords;
    qint64 m_viewFilterID = kNoViewFilter;
    bool m_picture = false;
    bool m_video = false;
};

} // namespace movara
