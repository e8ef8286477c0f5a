#pragma once
// Names and user-info keys of the notifications between the library pane and
// the viewers. The library posts them and the movie area observes them, so
// they live below both.

#include <QString>

namespace movara::notifications {

inline const QString kLibraryViewCtrlLeftPressed =
    QStringLiteral("LibraryViewCtrlLeftPressedNotification");
inline const QString kLibraryViewCtrlRightPressed =
    QStringLiteral("LibraryViewCtrlRightPressedNotification");
// User info of the two above: the full path (string) and the record (QObject *).
inline const QString kMovieFileNameKey = QStringLiteral("MovieFileName");
inline const QString kVideoManagedObjectKey = QStringLiteral("VideoManagedObject");
inline const QString kLibraryViewEnterPressed =
    QStringLiteral("LibraryViewEnterPressedNotification");
inline const QString kLibraryViewEscapePressed =
    QStringLiteral("LibraryViewEscapePressedNotification");

} // namespace movara::notifications
