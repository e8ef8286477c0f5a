/*
 * Resolves the other folder's "group" relationship, cast to its video group.
 */
#include "KLVCDOtherFolder.h"

#include "store/KLVCDVideoGroup.h"

namespace movara {

KLVCDVideoGroup *KLVCDOtherFolder::group() const
{
    return static_cast<KLVCDVideoGroup *>(object(QStringLiteral("group")));
}

} // namespace movara
