#pragma once
// Names and user-info keys of the notifications the viewers post and observe
// (the library hand-off ones come from platform/LibraryNotifications.h).

#include "platform/LibraryNotifications.h"

#include <QString>

namespace movara::notifications {

inline const QString kMovieDidLoadIntoPlayer = QStringLiteral("MovieDidLoadIntoPlayerNotification");
inline const QString kMovieDidUnloadFromPlayer =
    QStringLiteral("MovieDidUnloadFromPlayerNotification");
inline const QString kPlayheadSliderDidChangeValue =
    QStringLiteral("PlayheadSliderDidChangeValueNotification");
inline const QString kMovieViewDidLoadMovieFromDrag =
    QStringLiteral("KLVMovieViewDidLoadMovieFromDragNotification");
inline const QString kMovieViewWasActivated = QStringLiteral("MovieViewWasActivatedNotification");
inline const QString kRemoveMovieFromPlayer = QStringLiteral("RemoveMovieFromPlayerNotification");
inline const QString kVideoWasTrimmed = QStringLiteral("VideoWasTrimmedNotification");
inline const QString kTrimNewFilePathKey = QStringLiteral("TrimNewFilePathDictionaryKey");
inline const QString kTrimNewVideoObjectKey = QStringLiteral("TrimNewVideoObjectDictionaryKey");
inline const QString kCustomViewsNeedRedrawing =
    QStringLiteral("CustomViewsNeedRedrawingNotification");
inline const QString kPlayVideoInPlayer = QStringLiteral("PlayVideoInPlayerNotification");
inline const QString kPauseVideoInPlayer = QStringLiteral("PauseVideoInPlayerNotification");
inline const QString kSplitViewDidResize = QStringLiteral("SplitViewDidResizeNotification");
inline const QString kSplitViewLeftAreaKey = QStringLiteral("SplitViewLeftArea");

// Pasteboard type of a library video dragged onto a viewer (its object URI).
inline const QString kLibraryVideoDragType = QStringLiteral("LibraryVideoManagedObjectDragType");

} // namespace movara::notifications
