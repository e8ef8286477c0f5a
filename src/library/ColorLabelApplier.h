#pragma once
// Applies a colour label chosen in the library's context menu: to every
// target row that holds a video, in row order, it sets "metadataLabelColor"
// and saves that video's context at once. A failed save is logged as
// "Unable to save color change: <description>" and the loop goes on; the
// labels already saved stay. No widgets; main thread only.

#include "store/ManagedObject.h"
#include "store/StoreError.h"

#include <QList>

namespace movara {

class ManagedObject;

class ColorLabelApplier
{
public:
    struct Result
    {
        int videosLabelled = 0;
        // One entry per video whose save failed, in row order.
        QList<StoreError> failures;
        bool ok() const { return failures.isEmpty(); }
    };

    // The selected rows plus the clicked row (ignored when negative), sorted
    // ascending, each once.
    static QList<int> targetRows(const QList<int> &selectedRows, int clickedRow);

    // The label to mark as current in the swatch row for the item at the
    // menu's row: a video's stored label, -1 for anything else (or null).
    static qint64 currentLabelForItem(const ManagedObject *item);

    // Items that are not videos (or null) are skipped. A video of no context
    // gets the label and counts as a failure.
    static Result applyLabel(qint64 label, const QList<ManagedObject *> &itemsInRowOrder);
};

} // namespace movara
