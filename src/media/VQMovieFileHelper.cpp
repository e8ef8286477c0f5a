#include "media/VQMovieFileHelper.h"

#include "media/RegularFile.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace movara {

namespace {

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Removes `name` inside the folder open as `folder` (AT_FDCWD for a path) and,
// for a folder, everything in it. A symbolic link is removed itself and never
// followed, so nothing outside the tree is touched. Failures do not stop the
// rest from going; the first one is kept in *failure as "cannot remove PATH:
// REASON", with the system's own reason.
void removeTree(int folder, const QByteArray &name, const QString &shown, QString *failure)
{
    auto note = [&](const QString &path, int error) {
        if (failure->isEmpty())
            *failure =
                QStringLiteral("cannot remove %1: %2").arg(path, RegularFile::systemReason(error));
    };
    struct stat status = {};
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        note(shown, errno);
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        if (::unlinkat(folder, name.constData(), 0) != 0)
            note(shown, errno);
        return;
    }
    const int fd =
        ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR *entries = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!entries) {
        note(shown, errno);
        if (fd >= 0)
            ::close(fd);
        return;
    }
    // Names first, removal after: a folder changing under readdir() may skip
    // entries.
    std::vector<QByteArray> names;
    errno = 0;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray child(entry->d_name);
        if (child != "." && child != "..")
            names.push_back(child);
    }
    if (errno != 0)
        note(shown, errno);
    for (const QByteArray &child : names)
        removeTree(::dirfd(entries), child, shown + QLatin1Char('/') + QFile::decodeName(child),
                   failure);
    ::closedir(entries);
    if (::unlinkat(folder, name.constData(), AT_REMOVEDIR) != 0)
        note(shown, errno);
}

// Empty when `path` and everything in it are gone, else the first failure.
QString removeTree(const QString &path)
{
    QString failure;
    removeTree(AT_FDCWD, QFile::encodeName(path), path, &failure);
    return failure;
}

} // namespace

bool VQMovieFileHelper::fileRequiresDifferentExtensionForPlayback(const QString &)
{
    return false;
}

QString
VQMovieFileHelper::renameFileInTemporaryFolderToFixPlaybackWithPath(const QString &path,
                                                                    const QString &importFolder)
{
    const QString baseName = QFileInfo(path).completeBaseName();
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir import(importFolder);
    // The IMPORT folder is made on demand; the UUID folder without intermediates.
    if (!import.exists() && !QDir().mkpath(importFolder)) {
        Log::logToFile(QStringLiteral("Error creating folder for temporary video: %1")
                           .arg(QStringLiteral("cannot create %1").arg(importFolder)));
        return QString();
    }
    if (::mkdir(QFile::encodeName(import.filePath(uuid)).constData(), 0777) != 0) {
        const int error = errno;
        Log::logToFile(QStringLiteral("Error creating folder for temporary video: %1")
                           .arg(QStringLiteral("cannot create %1: %2")
                                    .arg(import.filePath(uuid), RegularFile::systemReason(error))));
        return QString();
    }
    const QString copy =
        import.filePath(uuid) + QLatin1Char('/') + baseName + QStringLiteral(".m4v");
    QFile source(path);
    if (!source.copy(copy)) {
        Log::logToFile(
            QStringLiteral("Error renaming extension of video: %1").arg(source.errorString()));
        QDir(import.filePath(uuid)).removeRecursively();
        return QString();
    }
    return copy;
}

bool VQMovieFileHelper::fileIsInTemporaryFolderWithPath(const QString &path,
                                                        const QString &importFolder)
{
    if (path.isEmpty() || importFolder.isEmpty())
        return false;
    const QFileInfo file(cleanAbsolute(path));
    const QString parentOfParent = QFileInfo(file.absolutePath()).absolutePath();
    return QDir::cleanPath(parentOfParent) == cleanAbsolute(importFolder);
}

void VQMovieFileHelper::removeTemporaryFileAtPath(const QString &path, const QString &importFolder)
{
    if (!fileIsInTemporaryFolderWithPath(path, importFolder))
        return;
    const QString folder = QFileInfo(cleanAbsolute(path)).absolutePath();
    if (const QString failure = removeTree(folder); !failure.isEmpty())
        Log::logToFile(
            QStringLiteral("Error removing temporary import files in directory: %1").arg(failure));
}

bool VQMovieFileHelper::temporaryFolderExists(const QString &importFolder)
{
    struct stat status = {};
    return !importFolder.isEmpty() &&
           ::lstat(QFile::encodeName(importFolder).constData(), &status) == 0;
}

void VQMovieFileHelper::removeAllTemporaryVideoFiles(const QString &importFolder)
{
    // Only a folder named IMPORT is ever removed whole, so a wrong argument
    // cannot take anything else with it.
    const bool isImportFolder =
        !importFolder.isEmpty() &&
        QFileInfo(QDir::cleanPath(importFolder)).fileName() == QLatin1String("IMPORT");
    const QString failure =
        isImportFolder ? removeTree(importFolder)
                       : QStringLiteral("cannot remove %1: not an IMPORT folder").arg(importFolder);
    if (!failure.isEmpty())
        Log::logToFile(
            QStringLiteral("Error removing temporary import files in directory: %1").arg(failure));
}

} // namespace movara
