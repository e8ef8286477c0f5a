/*
 * Builds the subject of an export e-mail from a movie's path. subjectForVideo finds the data
 * bundle from the record's context, or else the workspace, and passes the file's local path to
 * subjectForPath. subjectForPath strips the bundle folder and joins the remaining components, each
 * run through capitalized, after a translated prefix.
 */
#include "EmailSubject.h"

#include "store/KLVAppWorkspace.h"
#include "store/KLVCDVideo.h"
#include "store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace movara {

// Only whitespace starts a new word, so punctuation does not: "jane-doe" gives "Jane-doe". Digits
// pass through unchanged.
QString EmailSubject::capitalized(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        if (c.isSpace()) {
            out += c;
            wordStart = true;
            continue;
        }
        out += wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return out;
}

QString EmailSubject::subjectForPath(const QString &path, const QString &bundlePath)
{
    QString relative = QDir::fromNativeSeparators(path);
    QString bundle = QDir::fromNativeSeparators(bundlePath);
    // Trailing slashes are dropped so "<bundle>/" and "<bundle>" match the same prefix. A lone "/"
    // is kept and then never stripped. The prefix test that follows is case-sensitive.
    while (bundle.size() > 1 && bundle.endsWith(QLatin1Char('/')))
        bundle.chop(1);
    // Strip the bundle only as a whole leading folder: a sibling such as
    // "<bundle>-old/clip.mov" keeps its full path.
    if (!bundle.isEmpty() && bundle != QLatin1String("/") &&
        relative.startsWith(bundle + QLatin1Char('/')))
        relative = relative.mid(bundle.size());

    QString subject = QCoreApplication::translate("EmailSubject", "Movara Export - ");
    bool first = true;
    // After the strip, relative still begins with "/". SkipEmptyParts drops that empty first
    // component as well as doubled slashes, so "/students//x" gives "Students | X".
    for (const QString &component : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!first)
            subject += QStringLiteral(" | ");
        subject += capitalized(component);
        first = false;
    }
    return subject;
}

QString EmailSubject::subjectForVideo(const KLVCDVideo &video)
{
    QString bundle =
        video.managedObjectContext() ? video.managedObjectContext()->bundlePath() : QString();
    // A context whose bundle path is empty counts as having none.
    if (bundle.isEmpty())
        bundle = KLVAppWorkspace::sharedInstance().fullPathForDataBundle();
    return subjectForPath(video.fullFileLocation().toLocalFile(), bundle);
}

} // namespace movara
