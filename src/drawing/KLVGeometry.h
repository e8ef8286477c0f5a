#pragma once
// Small geometry helpers shared by the viewers, the drawing shapes and the
// screenshot export. Stateless; every function may be called from any thread
// that may use Qt Gui types.

#include <QColor>
#include <QRectF>

class QPainter;
class QPainterPath;
class QPen;

namespace movara {

class KLVGeometry
{
public:
    enum FitType { Fill = 0, FitInside = 1, MatchWidth = 2, MatchHeight = 3 };

    // Scales `base` proportionally for `target` by the fit type (0 fill,
    // 1 fit inside, 2 match width, 3 match height). A base of the target's
    // size answers the target itself; otherwise the origin is (0, 0), centred
    // in one axis when recalcOrigin is set, and the target's origin is never
    // added. Fit types outside 0..3 and an empty base answer an empty rectangle.
    static QRectF proportionallyFitBaseRect(const QRectF &base, const QRectF &target, int fitType,
                                            bool recalcOrigin);

    // A shadow colour that stands out against `color`: black with the colour's
    // own alpha when its luminance (0.3 R + 0.59 G + 0.11 B) reaches the
    // trigger, else white at alpha 0.5. An invalid colour answers opaque black.
    static QColor contrastingShadowColor(const QColor &color, double trigger);

    // Strokes `path` with `pen` so that the visible stroke lies inside the
    // outline: the pen is doubled and clipped to the path's interior, and to
    // `clip` as well when it has a positive width and height. The painter's
    // state is restored afterwards.
    static void strokeInside(QPainter &painter, const QPainterPath &path, const QPen &pen,
                             const QRectF &clip = QRectF());
};

} // namespace movara
