/*
 * Finds, creates and guards the data bundle folder. fullPathForDataBundleInFolder first tries to
 * resolve the bundle through links, under its full name and then under its name without extension.
 * Failing that it can create the bundle with makePath. Each call sets m_lastBundleError to a
 * message for the user on failure or clears it on success, and m_loggedBundleLocation limits the
 * found/created log line to once per instance. pathInsideBundle is the containment check used to
 * keep relative paths inside the bundle. moveDataBundleFromDocumentsIfNeeded moves an old bundle
 * from Documents to Movies only when no bundle path is stored and the Movies target is free.
 */
#include "KLVAppWorkspace.h"

#include "PathResolution.h"
#include "platform/DefaultsKeys.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace movara {

namespace {

// completeBaseName drops only the last suffix, so "Movara Data.movaradata" becomes "Movara Data"
// in the same folder.
QString withoutExtension(const QString &path)
{
    const QFileInfo info(path);
    return QDir(info.path()).filePath(info.completeBaseName());
}

// mkdir -p that reports why it failed. QDir::mkpath gives no reason, and the
// log line wants one.
bool makePath(const QString &path, QString *error)
{
    // An existing folder ends the recursion, including at the filesystem root.
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    // Parents are created first; the parent != path test stops the recursion where a path is its
    // own parent, as with "/".
    if (parent != path && !QFileInfo(parent).isDir() && !makePath(parent, error))
        return false;
    // The isDir recheck counts a folder that appeared after the first check, for example from
    // another process, as success; 0755 is further narrowed by the process umask.
    if (::mkdir(QFile::encodeName(path).constData(), 0755) == 0 || QFileInfo(path).isDir())
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// QFileInfo::exists follows links, so a dangling link reads as absent; isSymLink catches that
// case.
bool existsWithoutFollowing(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

// Only a reference is held, so the defaults object must outlive the workspace.
KLVAppWorkspace::KLVAppWorkspace(UserDefaults &defaults) : m_defaults(defaults)
{
}

KLVAppWorkspace &KLVAppWorkspace::sharedInstance()
{
    // Built on the first call over the standard defaults, then shared by every later caller.
    static KLVAppWorkspace workspace(UserDefaults::standard());
    return workspace;
}

QString KLVAppWorkspace::fullPathForDataBundle()
{
    return fullPathForDataBundleInFolder(m_defaults.stringForKey(defaults::kBundlePath), true,
                                         true);
}

QString KLVAppWorkspace::fullPathForExistingDataBundle()
{
    return fullPathForDataBundleInFolder(m_defaults.stringForKey(defaults::kBundlePath), true,
                                         false);
}

QString KLVAppWorkspace::fullPathForDataBundleInFolder(const QString &folder, bool resolvingAliases,
                                                       bool createIfNotPresent)
{
    const QString path = QDir(folder).filePath(kBundleName);

    if (resolvingAliases) {
        // The result is optional: empty when nothing resolves, so the name without extension is
        // tried next.
        auto resolved = paths::resolvingSymlinksAndAliases(path);
        if (!resolved)
            resolved = paths::resolvingSymlinksAndAliases(withoutExtension(path));
        // A resolved item that is not a folder falls through to creation, where it is reported as
        // in the way.
        if (resolved && QFileInfo(*resolved).isDir()) {
            m_lastBundleError.clear();
            if (!m_loggedBundleLocation) {
                Log::logToFile(QStringLiteral("Found Movara Data file at %1").arg(*resolved));
                m_loggedBundleLocation = true;
            }
            return *resolved;
        }
    }

    // Look-up-only callers get the expected location even when nothing is there, and
    // m_lastBundleError is left untouched.
    if (!createIfNotPresent)
        return path;

    // A relative folder would put the library wherever the program happened to
    // be started; refuse it rather than scatter bundles around the disk.
    QString error;
    bool created = false;
    if (!QDir::isAbsolutePath(folder) || folder.isEmpty())
        error = QStringLiteral("The folder \"%1\" is not an absolute path.").arg(folder);
    else if (existsWithoutFollowing(path) && !QFileInfo(path).isDir())
        // A dangling link, a link loop or a plain file: never replace it.
        error = QStringLiteral("An item that is not a folder is in the way.");
    else
        created = makePath(path, &error);

    if (!created) {
        Log::logToFile(
            QStringLiteral("Failed to create Movara Data file at %1: %2").arg(path, error));
        m_lastBundleError = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), error);
        // An empty string signals failure to every caller; the reason stays in m_lastBundleError.
        return {};
    }
    m_lastBundleError.clear();
    if (!m_loggedBundleLocation) {
        Log::logToFile(QStringLiteral("Created Movara Data file at %1").arg(path));
        m_loggedBundleLocation = true;
    }
    return path;
}

QString KLVAppWorkspace::pathInsideBundle(const QString &bundle, const QString &bundleRelativePath)
{
    // Example: with bundle "/a/B", "x/../../y" cleans to "/a/y", which lacks the prefix "/a/B/"
    // and is refused. The trailing "/" also keeps a sibling such as "/a/Bx" out. An empty relative
    // path gives the bundle itself.
    if (bundle.isEmpty() || QDir::isAbsolutePath(bundleRelativePath))
        return {};
    const QString root = QDir::cleanPath(bundle);
    const QString joined = QDir::cleanPath(root + QLatin1Char('/') + bundleRelativePath);
    if (joined != root && !joined.startsWith(root + QLatin1Char('/')))
        return {};
    return joined;
}

bool KLVAppWorkspace::createBundleFolderNamed(const QString &bundleRelativePath)
{
    // This may create the bundle; when it cannot, bundle is empty, pathInsideBundle refuses, and
    // the refusal message below is logged.
    const QString bundle = fullPathForDataBundle();
    const QString path = pathInsideBundle(bundle, bundleRelativePath);
    if (path.isEmpty()) {
        Log::logToFile(QStringLiteral("Refused to create folder \"%1\" outside the data bundle.")
                           .arg(bundleRelativePath));
        return false;
    }
    QString error;
    if (!makePath(path, &error)) {
        Log::logToFile(QStringLiteral("%1").arg(error));
        return false;
    }
    return true;
}

QString KLVAppWorkspace::temporaryImportFolderPath()
{
    const QString bundle = fullPathForDataBundle();
    if (bundle.isEmpty())
        return {};
    const QString path = QDir(bundle).filePath(kImportFolderName);
    QString error;
    // A failure here is only logged; the path is returned anyway.
    if (!makePath(path, &error))
        Log::logToFile(error);
    return path;
}

KLVAppWorkspace::DocumentsMoveResult KLVAppWorkspace::moveDataBundleFromDocumentsIfNeeded()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    const QString D = QDir(documents).filePath(kBundleName);
    const QString d = withoutExtension(D);
    const QString M = QDir(movies).filePath(kBundleName);
    const QString m = withoutExtension(M);

    DocumentsMoveResult result;
    // Nothing happens when a stored bundle path exists, when either Movies name is already taken,
    // or when neither Documents name exists.
    if (m_defaults.hasStoredValue(defaults::kBundlePath) || existsWithoutFollowing(M) ||
        existsWithoutFollowing(m) || !(existsWithoutFollowing(D) || existsWithoutFollowing(d)))
        return result;

    // When both Documents forms exist the short name is moved, and the target keeps the same form.
    const bool fromShortName = existsWithoutFollowing(d);
    result.from = fromShortName ? d : D;
    result.to = fromShortName ? m : M;

    QString error;
    // Creating Movies first lets the rename succeed on a fresh account. A failed makePath fills
    // error; a failed rename leaves it empty, so the generic message below is used.
    if (makePath(movies, &error) && QDir().rename(result.from, result.to)) {
        result.outcome = DocumentsMoveResult::Moved;
        return result;
    }
    if (error.isEmpty())
        error = QStringLiteral("The folder could not be renamed to %1.").arg(result.to);
    result.outcome = DocumentsMoveResult::Failed;
    result.errorDescription = error;
    Log::logToFile(QStringLiteral("Move data file from %1 to %2 failed: %3").arg(D, M, error));
    return result;
}

} // namespace movara
