/*
 * Maps a group record to the relationship that holds its folders by comparing its title with the
 * three translated titles. Its children are that relationship followed by its "videos"
 * relationship. A title that matches none of them yields no children, even when videos are filed
 * under the group.
 */
#include "KLVCDVideoGroup.h"

#include <QCoreApplication>

namespace movara {

QString KLVCDVideoGroup::studentsTitle()
{
    return QCoreApplication::translate("KLVCDVideoGroup", "STUDENTS");
}

QString KLVCDVideoGroup::modelsTitle()
{
    return QCoreApplication::translate("KLVCDVideoGroup", "MODELS");
}

QString KLVCDVideoGroup::otherTitle()
{
    return QCoreApplication::translate("KLVCDVideoGroup", "OTHER");
}

// The comparison is exact, so a stored title that differs from the current translation, even only
// by case, maps to the empty key.
QString KLVCDVideoGroup::folderKey() const
{
    const QString t = title();
    if (t == studentsTitle())
        return QStringLiteral("students");
    if (t == modelsTitle())
        return QStringLiteral("models");
    if (t == otherTitle())
        return QStringLiteral("otherFolders");
    return {};
}

bool KLVCDVideoGroup::hasChildren() const
{
    const QString key = folderKey();
    if (key.isEmpty())
        return false;
    // The videos relationship is read only when the folder relationship is empty.
    return !objects(key).isEmpty() || !objects(QStringLiteral("videos")).isEmpty();
}

QList<KLVCDSourceListItem *> KLVCDVideoGroup::children() const
{
    const QString key = folderKey();
    if (key.isEmpty())
        return {};
    return itemsOf(key) + itemsOf(QStringLiteral("videos"));
}

} // namespace movara
