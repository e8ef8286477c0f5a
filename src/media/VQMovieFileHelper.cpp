#include "media/VQMovieFileHelper.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace movara {

namespace {

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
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
    if (!import.mkdir(uuid)) {
        Log::logToFile(QStringLiteral("Error creating folder for temporary video: %1")
                           .arg(QStringLiteral("cannot create %1").arg(import.filePath(uuid))));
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
    if (!QDir(folder).removeRecursively())
        Log::logToFile(QStringLiteral("Error removing temporary import files in directory: %1")
                           .arg(QStringLiteral("cannot remove %1").arg(folder)));
}

void VQMovieFileHelper::removeAllTemporaryVideoFiles(const QString &importFolder)
{
    QDir dir(importFolder);
    // Only a folder named IMPORT is ever removed whole, so a wrong argument
    // cannot take anything else with it.
    const bool isImportFolder =
        !importFolder.isEmpty() &&
        QFileInfo(QDir::cleanPath(importFolder)).fileName() == QLatin1String("IMPORT");
    if (!isImportFolder || !dir.exists() || !dir.removeRecursively())
        Log::logToFile(QStringLiteral("Error removing temporary import files in directory: %1")
                           .arg(QStringLiteral("cannot remove %1").arg(importFolder)));
}

} // namespace movara
