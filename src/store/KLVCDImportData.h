#pragma once
// One file waiting in the import window. Not a tree item and without extra
// properties; all rows are deleted when the application quits.

#include "store/ManagedObject.h"

namespace movara {

class KLVCDImportData : public ManagedObject
{
    Q_OBJECT
public:
    static inline const QString kEntityName = QStringLiteral("ImportData");
    KLVCDImportData() : ManagedObject(kEntityName) {}

    QString fileName() const { return stringValue(QStringLiteral("fileName")); }
    QString title() const { return stringValue(QStringLiteral("title")); }
    bool toImport() const { return boolValue(QStringLiteral("toImport")); }
    // The destination tree item (a group, student, lesson, model or other folder).
    ManagedObject *parentObject() const { return object(QStringLiteral("parentObject")); }
};

} // namespace movara
