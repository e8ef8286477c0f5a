#include "PathResolution.h"

#include <QDir>
#include <QFileInfo>

namespace movara::paths {

std::optional<QString> conditionallyResolvingSymlink(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return std::nullopt;
    QString target = info.symLinkTarget();
    if (target.isEmpty())
        return std::nullopt;
    // symLinkTarget() already answers an absolute path; cleanPath standardises it.
    return QDir::cleanPath(target);
}

QString resolvingSymlink(const QString &path)
{
    return conditionallyResolvingSymlink(path).value_or(path);
}

std::optional<QString> iterativelyResolvingSymlinkOrAlias(const QString &path)
{
    QString current = path;
    QFileInfo info(current);
    // exists() follows links; a link itself is looked at without following.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        if (!info.isSymLink())
            return info.exists() ? std::optional<QString>(current) : std::nullopt;
        const auto target = conditionallyResolvingSymlink(current);
        if (!target)
            return std::nullopt;
        current = *target;
        info = QFileInfo(current);
        if (!info.exists() && !info.isSymLink())
            return std::nullopt;
    }
    return std::nullopt; // too many hops: a loop or an absurd chain
}

std::optional<QString> resolvingSymlinksAndAliases(const QString &path)
{
    const QString standard = QDir::cleanPath(path);
    if (!standard.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QString result = QStringLiteral("/");
    const QStringList components = standard.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &component : components) {
        const QString next =
            result.endsWith(QLatin1Char('/')) ? result + component : result + QLatin1Char('/') + component;
        const auto resolved = iterativelyResolvingSymlinkOrAlias(next);
        if (!resolved)
            return std::nullopt;
        result = *resolved;
    }
    // A link's target may itself pass through linked folders; the component
    // walk above has already proved the path exists and is loop-free, so the
    // canonical form settles what remains.
    const QString canonical = QFileInfo(result).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    return canonical;
}

} // namespace movara::paths
