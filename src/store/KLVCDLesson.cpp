#include "KLVCDLesson.h"

#include "store/KLVCDStudent.h"

#include <QRegularExpression>

namespace movara {

KLVCDStudent *KLVCDLesson::student() const
{
    return static_cast<KLVCDStudent *>(object(QStringLiteral("student")));
}

QString KLVCDLesson::mediumDateString(const QDate &date, const QLocale &locale)
{
    // Qt has no medium style: take the long one without the weekday and with
    // the month name abbreviated ("Friday, December 5, 2026" → "Dec 5, 2026").
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, format.trimmed());
}

QString KLVCDLesson::title() const
{
    const QDateTime date = lessonDate();
    if (!date.isValid())
        return {};
    return mediumDateString(date.toLocalTime().date());
}

QVariant KLVCDLesson::value(const QString &key, bool *ok) const
{
    if (key == QLatin1String("title")) {
        if (ok)
            *ok = true;
        const QString t = title();
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    return KLVCDSourceListItem::value(key, ok);
}

} // namespace movara
