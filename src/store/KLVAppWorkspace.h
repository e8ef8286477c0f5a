#pragma once
// Where the data bundle lives: finding it (following symbolic links), creating
// it when missing, creating folders inside it, the "IMPORT" scratch folder, and
// the one-time move of an old bundle from the Documents folder.
//
// Threads: main thread only.

#include <QString>

namespace movara {

class UserDefaults;

class KLVAppWorkspace
{
public:
    static inline const QString kBundleName = QStringLiteral("Movara Data.movaradata");
    static inline const QString kImportFolderName = QStringLiteral("IMPORT");

    explicit KLVAppWorkspace(UserDefaults &defaults);

    // The instance the application uses (over UserDefaults::standard()).
    static KLVAppWorkspace &sharedInstance();

    // The bundle in the folder named by the bundle-path default, found or
    // created; empty when it can be neither.
    QString fullPathForDataBundle();
    // The same bundle, found the same way but never created: where it is,
    // else where it would be created. For tools that only look at a bundle.
    QString fullPathForExistingDataBundle();

    // Finds the bundle in a folder (following links when resolving) or creates
    // it there. Answers an empty string when it can be neither found nor created.
    QString fullPathForDataBundleInFolder(const QString &folder, bool resolvingAliases,
                                          bool createIfNotPresent);
    // Why the last attempt to find or create the bundle failed, in words for
    // the user; empty after a success.
    QString lastBundleError() const { return m_lastBundleError; }

    // Creates a folder (and its parents) inside the bundle. A relative path
    // that would leave the bundle ("..", absolute paths) is refused.
    bool createBundleFolderNamed(const QString &bundleRelativePath);

    // The absolute path of the "IMPORT" folder, created when missing; empty
    // without a bundle.
    QString temporaryImportFolderPath();

    // Joins a bundle-relative path onto the bundle, or answers an empty string
    // when the result would lie outside the bundle.
    static QString pathInsideBundle(const QString &bundle, const QString &bundleRelativePath);

    // The one-time move of a bundle from the Documents folder to the Movies
    // folder, done at launch before the defaults are registered.
    struct DocumentsMoveResult
    {
        enum Outcome { NotNeeded, Moved, Failed } outcome = NotNeeded;
        QString from; // the folder that was (or should have been) moved
        QString to;
        QString errorDescription;
    };
    DocumentsMoveResult moveDataBundleFromDocumentsIfNeeded();

private:
    UserDefaults &m_defaults;
    bool m_loggedBundleLocation = false;
    QString m_lastBundleError;
};

} // namespace movara
