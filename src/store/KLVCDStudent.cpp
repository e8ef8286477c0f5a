/*
 * lessons casts each "lessons" member with an unchecked static_cast, unlike itemsOf's
 * qobject_cast; group resolves "group".
 */
#include "KLVCDStudent.h"

#include "store/KLVCDLesson.h"
#include "store/KLVCDVideoGroup.h"

namespace movara {

QList<KLVCDLesson *> KLVCDStudent::lessons() const
{
    QList<KLVCDLesson *> result;
    for (ManagedObject *o : objects(QStringLiteral("lessons")))
        result.append(static_cast<KLVCDLesson *>(o));
    return result;
}

KLVCDVideoGroup *KLVCDStudent::group() const
{
    return static_cast<KLVCDVideoGroup *>(object(QStringLiteral("group")));
}

} // namespace movara
