#pragma once
// A dated lesson of a student. Its stored title holds the date string; the
// title shown (title() and value("title")) is the lesson date in the user's
// medium date style.

#include "store/KLVCDSourceListItem.h"

#include <QDateTime>
#include <QLocale>

namespace movara {

class KLVCDStudent;

class KLVCDLesson : public KLVCDSourceListItem
{
    Q_OBJECT
public:
    static inline const QString kEntityName = QStringLiteral("Lesson");
    KLVCDLesson() : KLVCDSourceListItem(kEntityName) {}

    QDateTime lessonDate() const
    {
        return primitiveValue(QStringLiteral("lessonDate")).toDateTime();
    }
    void setLessonDate(const QDateTime &d) { setValue(QStringLiteral("lessonDate"), d); }
    KLVCDStudent *student() const;

    // The date of lessonDate (local time) in the locale's medium style: day,
    // abbreviated month name and year, no time. Empty without a date.
    QString title() const override;
    static QString mediumDateString(const QDate &date, const QLocale &locale = QLocale());

    QVariant value(const QString &key, bool *ok = nullptr) const override;

    bool hasChildren() const override { return !objects(QStringLiteral("videos")).isEmpty(); }
    QList<KLVCDSourceListItem *> children() const override
    {
        return itemsOf(QStringLiteral("videos"));
    }
};

} // namespace movara
