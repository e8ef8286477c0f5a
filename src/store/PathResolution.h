#pragma once
// Resolving symbolic links in absolute paths. Every answer is either a path
// that exists or nothing: a component that is missing or vanishes while it is
// being resolved never yields a partial path. Linux has no alias files, so
// only symbolic links are followed.

#include <QString>

#include <optional>

namespace movara::paths {

// Link hops followed for one component before giving up (a loop or a very
// long chain answers nothing).
inline constexpr int kMaxLinkHops = 40;

// Resolves every component of an absolute path, from "/" down. Answers nothing
// for a relative path or when any component does not exist.
std::optional<QString> resolvingSymlinksAndAliases(const QString &path);

// Resolves the last component repeatedly until it is a directory or a plain
// file. Answers nothing when the item (or a link's target) does not exist.
std::optional<QString> iterativelyResolvingSymlinkOrAlias(const QString &path);

// The link's target (relative targets taken from the link's folder), or
// nothing when the path is not a symbolic link.
std::optional<QString> conditionallyResolvingSymlink(const QString &path);

// The link's target, or the path unchanged when it is not a link.
QString resolvingSymlink(const QString &path);

} // namespace movara::paths
