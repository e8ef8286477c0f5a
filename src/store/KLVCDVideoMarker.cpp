/*
 * Resolves the marker's "video" relationship to a typed video pointer.
 */
#include "KLVCDVideoMarker.h"

#include "store/KLVCDVideo.h"

namespace movara {

KLVCDVideo *KLVCDVideoMarker::video() const
{
    return static_cast<KLVCDVideo *>(object(QStringLiteral("video")));
}

} // namespace movara
