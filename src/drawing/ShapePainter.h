#pragma once
// Paints shapes with QPainter: the path filled with the fill colour (only dots
// have one) and stroked with the line colour, width, joins and caps, then the
// degree label in bold text of the line colour, both over the shape's blurred
// offset shadow. Works on any paint device: widgets, images, printers.
//
// The painter's coordinate system must be the canvas's y-down units: (0, 0)
// at the top left, one unit per display point; its world transform may scale
// (zoom, print resolution). The y-up display coordinates of the shapes are
// turned over here, using each shape's bounds() height.

#include <memory>
#include <vector>

class QPainter;

namespace movara {

class KLVShapeLayer;

class ShapePainter
{
public:
    static void paint(QPainter &painter, const KLVShapeLayer &shape);
    static void paint(QPainter &painter, const std::vector<std::unique_ptr<KLVShapeLayer>> &shapes);

private:
    // Rasterises, blurs and tints the shape's paint once per revision and
    // resolution (cached on the shape), then draws it offset.
    static void paintShadow(QPainter &painter, const KLVShapeLayer &shape);
};

} // namespace movara
