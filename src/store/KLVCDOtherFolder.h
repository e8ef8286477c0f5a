#pragma once
// A folder of the "OTHER" group; its videos are its children.

#include "store/KLVCDSourceListItem.h"

namespace movara {

class KLVCDVideoGroup;

class KLVCDOtherFolder : public KLVCDSourceListItem
{
    Q_OBJECT
public:
    static inline const QString kEntityName = QStringLiteral("OtherFolder");
    KLVCDOtherFolder() : KLVCDSourceListItem(kEntityName) {}

    KLVCDVideoGroup *group() const;

    bool hasChildren() const override { return !objects(QStringLiteral("videos")).isEmpty(); }
    QList<KLVCDSourceListItem *> children() const override
    {
        return itemsOf(QStringLiteral("videos"));
    }
};

} // namespace movara
