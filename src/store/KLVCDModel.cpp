/*
 * Resolves the model's "group" relationship as its video group.
 */
#include "KLVCDModel.h"

#include "store/KLVCDVideoGroup.h"

namespace movara {

KLVCDVideoGroup *KLVCDModel::group() const
{
    return static_cast<KLVCDVideoGroup *>(object(QStringLiteral("group")));
}

} // namespace movara
