/*
 * Declares the student record: name, identifier and e-mail address stored as string attributes,
 * with its lessons and owning group as relationships. In the tree its children are its lessons.
 */
#pragma once
// A student: contact details and coaching notes; its lessons are its children.

#include "store/KLVCDSourceListItem.h"

namespace movara {

class KLVCDLesson;
class KLVCDVideoGroup;

class KLVCDStudent : public KLVCDSourceListItem
{
    Q_OBJECT
public:
    static inline const QString kEntityName = QStringLiteral("Student");
    KLVCDStudent() : KLVCDSourceListItem(kEntityName) {}

    QString abForename() const { return stringValue(QStringLiteral("abForename")); }
    void setAbForename(const QString &v) { setValue(QStringLiteral("abForename"), v); }
    QString abSurname() const { return stringValue(QStringLiteral("abSurname")); }
    void setAbSurname(const QString &v) { setValue(QStringLiteral("abSurname"), v); }
    QString abUniqueIdentifier() const { return stringValue(QStringLiteral("abUniqueIdentifier")); }
    void setAbUniqueIdentifier(const QString &v)
    {
        setValue(QStringLiteral("abUniqueIdentifier"), v);
    }
    QString emailAddress() const { return stringValue(QStringLiteral("emailAddress")); }
    void setEmailAddress(const QString &v) { setValue(QStringLiteral("emailAddress"), v); }

    // Forename and surname joined by one blank, as used for title and sortString.
    static QString displayName(const QString &forename, const QString &surname)
    {
        // The two-argument arg substitutes both names in one pass, so a forename containing "%2"
        // is not expanded again. An empty forename leaves a leading blank: ("", "Lee") gives "
        // Lee".
        return QStringLiteral("%1 %2").arg(forename, surname);
    }

    QList<KLVCDLesson *> lessons() const;
    KLVCDVideoGroup *group() const;

    // Both tree answers come from the "lessons" relationship.
    bool hasChildren() const override { return !objects(QStringLiteral("lessons")).isEmpty(); }
    QList<KLVCDSourceListItem *> children() const override
    {
        return itemsOf(QStringLiteral("lessons"));
    }
};

} // namespace movara
