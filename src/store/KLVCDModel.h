#pragma once
// A folder of the "MODELS" group; its videos are its children.

#include "store/KLVCDSourceListItem.h"

namespace movara {

class KLVCDVideoGroup;

class KLVCDModel : public KLVCDSourceListItem
{
    Q_OBJECT
public:
    static inline const QString kEntityName = QStringLiteral("Model");
    KLVCDModel() : KLVCDSourceListItem(kEntityName) {}

    KLVCDVideoGroup *group() const;

    bool hasChildren() const override { return !objects(QStringLiteral("videos")).isEmpty(); }
    QList<KLVCDSourceListItem *> children() const override
    {
        return itemsOf(QStringLiteral("videos"));
    }
};

} // namespace movara
