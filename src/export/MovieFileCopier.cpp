/*
 * Copies one regular file to a chosen path through QSaveFile, so the destination is replaced only
 * by a complete copy and stays as it was on any failure. copyFile checks its inputs and uses
 * isSameFile to refuse a destination that is the source under another name. It then streams the
 * source in 1 MiB chunks into the save file and commits it. Every failure returns a Result with ok
 * false and a translated description.
 */
#include "MovieFileCopier.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace movara {

namespace {

// Translates under the "MovieFileCopier" context, so these strings are looked up apart from other
// files' tr helpers.
QString tr(const char *text)
{
    return QCoreApplication::translate("MovieFileCopier", text);
}

constexpr qint64 kChunkBytes = 1 << 20;

} // namespace

// Both paths go through stat, which follows symbolic links, and are compared by device and inode.
// A path that cannot be stat'ed, such as a destination not yet created, gives false, so copyFile
// goes on.
bool MovieFileCopier::isSameFile(const QString &a, const QString &b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    const QByteArray pa = QFile::encodeName(a);
    const QByteArray pb = QFile::encodeName(b);
    if (::stat(pa.constData(), &sa) != 0 || ::stat(pb.constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

MovieFileCopier::Result MovieFileCopier::copyFile(const QString &sourcePath,
                                                  const QString &destinationPath)
{
    Result result;
    if (sourcePath.isEmpty() || destinationPath.isEmpty()) {
        result.errorDescription = tr("No file was given to copy.");
        return result;
    }
    const QFileInfo source(sourcePath);
    if (!source.exists() || !source.isFile()) {
        result.errorDescription =
            tr("The file “%1” couldn’t be copied because it doesn’t exist.").arg(sourcePath);
        return result;
    }
    if (isSameFile(sourcePath, destinationPath)) {
        result.errorDescription =
            tr("“%1” is the file being exported; it can’t be replaced by its own copy.")
                .arg(destinationPath);
        return result;
    }

    QFile in(sourcePath);
    if (!in.open(QIODevice::ReadOnly)) {
        result.errorDescription =
            tr("The file “%1” couldn’t be opened: %2").arg(sourcePath, in.errorString());
        return result;
    }
    QSaveFile out(destinationPath);
    // Never fall back to writing straight into the destination.
    out.setDirectWriteFallback(false);
    // With the fallback off, opening fails when no temporary file can be created in the
    // destination folder.
    if (!out.open(QIODevice::WriteOnly)) {
        result.errorDescription =
            tr("“%1” couldn’t be written: %2").arg(destinationPath, out.errorString());
        return result;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunkBytes);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            out.commit(); // removes the temporary file
            result.errorDescription =
                tr("The file “%1” couldn’t be read: %2").arg(sourcePath, in.errorString());
            return result;
        }
        if (out.write(chunk) != chunk.size())
            break; // QSaveFile remembers the error; commit() fails below
    }
    if (!out.commit()) {
        result.errorDescription =
            tr("“%1” couldn’t be written: %2").arg(destinationPath, out.errorString());
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace movara
