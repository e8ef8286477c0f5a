/*
 * Turns a context-menu click into the rows to label and labels the videos among the items. Each
 * video's context is saved right after its label is set, so one failed save leaves the others
 * saved.
 */
#include "library/ColorLabelApplier.h"

#include "platform/Log.h"
#include "store/KLVCDVideo.h"
#include "store/ManagedObjectContext.h"

#include <algorithm>

namespace movara {

QList<int> ColorLabelApplier::targetRows(const QList<int> &selectedRows, int clickedRow)
{
    QList<int> rows = selectedRows;
    // E.g. selected [5, 2, 5] with clicked row 2 give [2, 5]; a clicked row of -1 adds nothing.
    if (clickedRow >= 0)
        rows.append(clickedRow);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

qint64 ColorLabelApplier::currentLabelForItem(const ManagedObject *item)
{
    const auto *video = qobject_cast<const KLVCDVideo *>(item);
    return video ? video->metadataLabelColor() : -1;
}

ColorLabelApplier::Result ColorLabelApplier::applyLabel(qint64 label,
                                                        const QList<ManagedObject *> &items)
{
    Result result;
    for (ManagedObject *item : items) {
        auto *video = qobject_cast<KLVCDVideo *>(item);
        if (!video)
            continue;
        video->setValue(QStringLiteral("metadataLabelColor"), label);
        // Counted before the save, so videos whose save fails are included.
        ++result.videosLabelled;
        StoreError error;
        ManagedObjectContext *context = video->managedObjectContext();
        if (!context) {
            error.code = StoreError::WriteFailed;
            error.description = QStringLiteral("The video belongs to no store.");
        } else if (context->save(&error)) {
            continue;
        } else if (!error.isError()) {
            error.code = StoreError::WriteFailed;
        }
        Log::logToFile(QStringLiteral("Unable to save color change: %1").arg(error.description));
        result.failures.append(error);
    }
    return result;
}

} // namespace movara
