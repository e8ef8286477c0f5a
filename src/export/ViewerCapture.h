#pragma once
// What the export commands need of the two viewers, and no more: whether
// either shows something, the window and the rectangle that a screenshot
// shows, and each viewer's player and file for the movie export sheet. The
// window's movie area provides it; export never reaches into the viewers'
// widgets.
//
// Threads: main thread.

#include "playback/ViewerPlayer.h"

#include <QPointer>
#include <QRect>
#include <QTransform>
#include <QUrl>

class QWidget;

namespace movara {

class ViewerCapture
{
public:
    virtual ~ViewerCapture() = default;

    struct Viewer
    {
        bool loaded = false;
        QPointer<ViewerPlayer> player; // the viewer's; gone when it unloads
        QUrl location;
        // The rotation and mirroring the viewer paints the picture with, about
        // the picture's centre (no translation): the video's playback rotation
        // and flips.
        QTransform transform;
    };

    // Either viewer shows a movie or a still.
    virtual bool hasContent() const = 0;
    // The window holding the viewers; null while there is none.
    virtual QWidget *window() const = 0;
    // The screenshot's rectangle in the window's coordinates (see CaptureArea).
    virtual QRect captureRect() const = 0;
    virtual Viewer leftViewer() const = 0;
    virtual Viewer rightViewer() const = 0;
};

} // namespace movara
