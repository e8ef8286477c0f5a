#pragma once
// One of the three top groups ("STUDENTS", "MODELS", "OTHER"). Which
// relationship holds its folders is decided by its title, compared with the
// localised group titles.

#include "store/KLVCDSourceListItem.h"

namespace movara {

class KLVCDVideoGroup : public KLVCDSourceListItem
{
    Q_OBJECT
public:
    static inline const QString kEntityName = QStringLiteral("VideoGroup");
    KLVCDVideoGroup() : KLVCDSourceListItem(kEntityName) {}

    // The localised titles of the three groups.
    static QString studentsTitle();
    static QString modelsTitle();
    static QString otherTitle();

    bool hasChildren() const override;
    // The folders of the group followed by the videos filed directly under it.
    QList<KLVCDSourceListItem *> children() const override;

private:
    // "students", "models", "otherFolders", or empty for an unknown title.
    QString folderKey() const;
};

} // namespace movara
