#pragma once
// Helpers for the viewer tests: waiting for a viewer to settle and reading the
// frame number a viewer shows from its painted pixels.

#include "playback/KLVMovieView.h"
#include "support/MediaFixtures.h"

#include <QTest>

namespace movara::test {

// Waits until the view's movie is ready and the frame asked for is shown.
inline bool waitSettled(KLVMovieView &view, int timeoutMs = 15000)
{
    return QTest::qWaitFor(
        [&] {
            ViewerPlayer *p = view.player();
            if (!p || !view.viewHasVideo())
                return false;
            FrameSource *s = p->frameSource();
            return !s || s->shownIndex() == s->requestedIndex();
        },
        timeoutMs);
}

// The frame number painted in the view (the picture at "fit inside" zoom),
// read from a grab of the widget; -1 when unreadable.
inline int paintedFrameNumber(KLVMovieView &view)
{
    QCoreApplication::processEvents();
    const QImage grab = view.grab().toImage();
    const QSizeF c = view.currentLayout().containerSize;
    const QPointF centre = QRectF(view.rect()).center() - view.scrollOffset();
    const QRect picture = QRectF(centre - QPointF(c.width() / 2, c.height() / 2), c).toRect();
    const QImage crop = grab.copy(picture.intersected(grab.rect()));
    return frameNumberInPicture(
        crop.scaled(320, 192, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_Grayscale8));
}

} // namespace movara::test
