/*
 * Splits search text into media keywords, at most one view filter, and name words, and matches
 * titles against those words. Each whitespace-separated word is classified in turn as the picture
 * keyword, the video keyword, a known view code, or else a name word. Name words are stored both
 * raw and folded. Matching folds the title the same way and requires every folded word as a
 * substring.
 */
#include "LibrarySearchQuery.h"

#include <QRegularExpression>

namespace movara {

LibrarySearchQuery::LibrarySearchQuery(const QString &text, const ViewCodes &viewCodes)
    : m_text(text)
{
    // The static expression is built once and reused by every query.
    static const QRegularExpression kWhiteSpace(QStringLiteral("\\s+"));
    // Empty or all-blank text yields no words, so nothing is recorded and every title matches.
    m_words = text.trimmed().split(kWhiteSpace, Qt::SkipEmptyParts);
    for (const QString &word : std::as_const(m_words)) {
        // Keywords and view codes are compared exactly, case included, so a word that differs only
        // in case becomes a name word.
        if (word == kPictureKeyword) {
            m_picture = true;
            continue;
        }
        if (word == kVideoKeyword) {
            m_video = true;
            continue;
        }
        const auto code = viewCodes.constFind(word);
        if (code != viewCodes.cend()) {
            // The first view code wins: with codes A and B typed, A's ID is kept, and B is
            // consumed without becoming a name word.
            if (m_viewFilterID == kNoViewFilter)
                m_viewFilterID = code.value();
            continue;
        }
        m_nameWords.append(word);
        // The two name-word lists are appended together, so index i refers to the same word in
        // both, as titleHoldsWord assumes.
        m_foldedNameWords.append(foldedForMatching(word));
    }
}

bool LibrarySearchQuery::titleHoldsWord(const QString &title, qsizetype wordIndex) const
{
    // An index out of range or an empty title answers false rather than failing.
    if (wordIndex < 0 || wordIndex >= m_foldedNameWords.size() || title.isEmpty())
        return false;
    return foldedForMatching(title).contains(m_foldedNameWords.at(wordIndex));
}

bool LibrarySearchQuery::titleMatches(const QString &title) const
{
    // With no name words every title matches, including an empty one; a non-empty query with an
    // empty title fails below.
    if (m_foldedNameWords.isEmpty())
        return true;
    if (title.isEmpty())
        return false;
    const QString folded = foldedForMatching(title);
    // Each word may appear anywhere and in any order: the words "smi" and "jo" both occur in "John
    // Smith".
    for (const QString &word : m_foldedNameWords)
        if (!folded.contains(word))
            return false;
    return true;
}

QString LibrarySearchQuery::foldedForMatching(const QString &text)
{
    // Pure ASCII text needs no decomposition, so lower-casing alone is enough for it.
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toLower();
    // Decompose so that accents become separate combining marks, drop the
    // marks, then fold case (which also maps e.g. "ß" sensibly for matching).
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString stripped;
    stripped.reserve(decomposed.size());
    // Spacing combining marks are kept; only non-spacing and enclosing marks are dropped. "É"
    // decomposes to "E" plus a combining acute, loses the accent and folds to "e".
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
            stripped.append(c);
    return stripped.toCaseFolded();
}

} // namespace movara
