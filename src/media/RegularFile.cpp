/*
 * Checks paths with stat, lstat and open before the engine reads or replaces them, and finishes
 * writes by renaming a hidden partial file onto the destination. A writer calls problemReplacing
 * before any work, writes to the name from partialPathFor, then calls moveIntoPlace, which looks
 * at the destination again without following links and removes the partial file on any failure.
 */
#include "media/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace movara {

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return RegularFile::tr("a directory");
    if (S_ISFIFO(mode))
        return RegularFile::tr("a FIFO");
    if (S_ISCHR(mode))
        return RegularFile::tr("a character device");
    if (S_ISBLK(mode))
        return RegularFile::tr("a block device");
    if (S_ISSOCK(mode))
        return RegularFile::tr("a socket");
    if (S_ISLNK(mode))
        return RegularFile::tr("a symbolic link");
    return RegularFile::tr("an unknown kind of file");
}

QString notRegular(const QString &path, mode_t mode)
{
    return RegularFile::tr("%1: not a regular file (%2)").arg(path, kindOf(mode));
}

// Takes `to` only while nothing is there; fails with EEXIST when something is.
int renameWithoutReplacing(const char *from, const char *to)
{
    // RENAME_NOREPLACE makes the rename fail with EEXIST instead of replacing an entry that has
    // appeared at `to`.
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS means the kernel or file system lacks the flag; any other error, EEXIST
    // included, is left in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // File systems without RENAME_NOREPLACE: link(2) fails just as atomically
    // when the name is taken.
    if (::link(from, to) == 0) {
        ::unlink(from);
        return 0;
    }
    return -1;
}

} // namespace

QString RegularFile::systemReason(int error)
{
    char buffer[256] = {};
    // The GNU strerror_r answers its text, which need not be in the buffer.
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

QString RegularFile::problemReading(const QString &path)
{
    if (path.isEmpty())
        return tr("no file name given");
    const QByteArray native = QFile::encodeName(path);
    struct stat status = {};
    // stat follows symbolic links, so a link to a regular file is accepted as an input.
    if (::stat(native.constData(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return tr("%1: no such file").arg(path);
        return tr("%1: cannot be read: %2").arg(path, systemReason(error));
    }
    if (!S_ISREG(status.st_mode))
        return notRegular(path, status.st_mode);
    // Non-blocking, in case a FIFO took the file's place since stat().
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        return tr("%1: cannot be read: %2").arg(path, systemReason(error));
    }
    // The open descriptor is checked again because the path may have changed between stat() and
    // open(); only fstat describes the file actually opened.
    const bool sameKind = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    if (!sameKind)
        return notRegular(path, status.st_mode);
    if (status.st_size == 0)
        return tr("%1: the file is empty").arg(path);
    return {};
}

QString RegularFile::problemReplacing(const QString &destination)
{
    if (destination.isEmpty())
        return tr("no file name given");
    struct stat status = {};
    // lstat does not follow links, so a symbolic link at the destination is refused even when its
    // target is a regular file.
    if (::lstat(QFile::encodeName(destination).constData(), &status) == 0)
        return S_ISREG(status.st_mode) ? QString() : notRegular(destination, status.st_mode);
    // Only ENOENT means the name is free; other errors, such as EACCES on a parent folder, are
    // reported with the system's reason.
    if (const int error = errno; error != ENOENT)
        return tr("%1: cannot be written: %2").arg(destination, systemReason(error));

    // A new name: its folder must be there.
    const QString folder = QFileInfo(destination).absolutePath();
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return tr("%1: the folder %2 does not exist").arg(destination, folder);
        return tr("%1: cannot be written: %2").arg(destination, systemReason(error));
    }
    if (!S_ISDIR(status.st_mode))
        return tr("%1: %2 is not a folder").arg(destination, folder);
    return {};
}

QString RegularFile::partialPathFor(const QString &destination)
{
    const QFileInfo info(destination);
    // The random UUID keeps two writers aimed at the same destination from sharing a partial file;
    // for /out/a.png the name is /out/.a.png.<uuid>.partial, in the same folder and so on the same
    // file system.
    return info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.partial")
            .arg(info.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
}

bool RegularFile::moveIntoPlace(const QString &partial, const QString &destination, QString *error)
{
    const QByteArray from = QFile::encodeName(partial);
    const QByteArray to = QFile::encodeName(destination);
    auto refuse = [&](const QString &why) {
        ::unlink(from.constData());
        if (error)
            *error = why;
        return false;
    };
    auto failed = [&](const QString &text, int code) {
        return refuse(text.arg(destination, systemReason(code)));
    };
    // A name taken between the look and the rename is looked at again; a
    // path that keeps changing is given up on.
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat status = {};
        // Each attempt reads the destination again: a regular file is replaced by rename, a free
        // name is taken without replacing, and EEXIST from that means something appeared after
        // lstat, so the loop looks again.
        if (::lstat(to.constData(), &status) == 0) {
            if (!S_ISREG(status.st_mode))
                return refuse(notRegular(destination, status.st_mode));
            // rename(2) replaces the entry itself and never follows a link.
            if (::rename(from.constData(), to.constData()) == 0)
                return true;
            const int code = errno;
            return failed(tr("%1: cannot be replaced: %2"), code);
        }
        if (const int code = errno; code != ENOENT)
            return failed(tr("%1: cannot be written: %2"), code);
        if (renameWithoutReplacing(from.constData(), to.constData()) == 0)
            return true;
        if (const int code = errno; code != EEXIST)
            return failed(tr("%1: cannot be written: %2"), code);
    }
    // Reached only after three attempts each found the name taken between lstat and the rename.
    return refuse(tr("%1: kept changing while it was being written").arg(destination));
}

} // namespace movara
