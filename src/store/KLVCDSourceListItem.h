#pragma once
// Common base of the records shown in the library tree: the shared stored
// attributes and the tree protocol the source-list control asks.

#include "store/KLVExtensibleManagedObject.h"

namespace movara {

class KLVCDSourceListItem : public KLVExtensibleManagedObject
{
    Q_OBJECT
public:
    // The title shown in the tree (lessons compute theirs).
    virtual QString title() const { return stringValue(QStringLiteral("title")); }
    void setTitle(const QString &title) { setValue(QStringLiteral("title"), title); }
    QString notes() const { return stringValue(QStringLiteral("notes")); }
    void setNotes(const QString &notes) { setValue(QStringLiteral("notes"), notes); }
    // Relative to the data bundle, "/"-separated.
    QString bundlePath() const { return stringValue(QStringLiteral("bundlePath")); }
    void setBundlePath(const QString &path) { setValue(QStringLiteral("bundlePath"), path); }
    QString sortString() const { return stringValue(QStringLiteral("sortString")); }
    void setSortString(const QString &s) { setValue(QStringLiteral("sortString"), s); }
    bool collapsed() const { return boolValue(QStringLiteral("collapsed")); }
    void setCollapsed(bool c) { setValue(QStringLiteral("collapsed"), c); }
    bool canExpand() const { return boolValue(QStringLiteral("canExpand")); }
    void setCanExpand(bool c) { setValue(QStringLiteral("canExpand"), c); }
    bool canCollapse() const { return boolValue(QStringLiteral("canCollapse")); }
    void setCanCollapse(bool c) { setValue(QStringLiteral("canCollapse"), c); }
    // -1 means no badge; an absent value reads as -1.
    qint64 badgeValue() const { return integerValue(QStringLiteral("badgeValue"), -1); }
    void setBadgeValue(qint64 v) { setValue(QStringLiteral("badgeValue"), v); }

    // Tree protocol. children() is unordered (the browser sorts by
    // sortString); an empty list stands for "none".
    virtual bool hasChildren() const { return false; }
    virtual QList<KLVCDSourceListItem *> children() const { return {}; }
    bool isExpanded() const { return !collapsed(); }
    bool hasBadge() const { return badgeValue() != -1; }

protected:
    using KLVExtensibleManagedObject::KLVExtensibleManagedObject;

    // The members of a to-many relationship as tree items.
    QList<KLVCDSourceListItem *> itemsOf(const QString &key) const;
};

} // namespace movara
