/*
 * Builds the starting style for a newly drawn shape; only the stroke colour, width, round joins
 * and caps and a small opaque contrasting shadow differ from the defaults.
 */
#include "ShapeStyle.h"

#include "KLVGeometry.h"

namespace movara {

ShapeStyle ShapeStyle::drawingStyle(const QColor &lineColor, double lineWidth, double shadowTrigger)
{
    ShapeStyle style;
    style.strokeColor = lineColor;
    style.lineWidth = lineWidth;
    style.lineJoin = Qt::RoundJoin;
    style.lineCap = Qt::RoundCap;
    style.shadowColor = KLVGeometry::contrastingShadowColor(lineColor, shadowTrigger);
    style.shadowOffset = {1.0, -1.0};
    style.shadowRadius = 1.0;
    style.shadowOpacity = 1.0;
    return style;
}

} // namespace movara
