#pragma once
// The drawing canvas of one viewer: its shapes in drawing order (newest on
// top) and its bounds. Every shape lies on the whole canvas, so changing the
// bounds re-lays every shape, keeping it on the same spot of the picture.
//
// Threads: main thread only. The canvas owns its shapes.

#include "KLVShapeLayer.h"

#include <QImage>
#include <QSizeF>
#include <QStringList>

#include "DegreeOptions.h"
#include <memory>

#include <vector>

class QPainter;

namespace movara {

class DrawingCanvas
{
public:
    // Display points.
    QSizeF bounds() const { return m_bounds; }
    void setBounds(const QSizeF &bounds);

    // Adds a shape on top, laid out on this canvas and reading its degree
    // preferences from the canvas's source. Answers the shape, which the
    // canvas owns; nullptr when given none.
    KLVShapeLayer *addShape(std::unique_ptr<KLVShapeLayer> shape);
    // Where the shapes added from now on read the degree preferences.
    void setDegreeOptionsSource(DegreeOptionsSource source) { m_degreeOptions = std::move(source); }
    const std::vector<std::unique_ptr<KLVShapeLayer>> &shapes() const { return m_shapes; }
    bool isEmpty() const { return m_shapes.empty(); }

    // Removes the topmost shape of that name; false when there is none.
    bool removeShapeNamed(const QString &name);
    // Removes every shape and answers their names, bottom to top.
    QStringList removeAllShapes();

    // Mirrors every shape after the video's flip setting changed.
    void layoutDrawingForVideo(bool flippedHorizontally, bool flippedVertically);

    // Copies of every shape, bottom to top, for the other viewer. The copies
    // keep their originals' names; give them new ones before adding them.
    std::vector<std::unique_ptr<KLVShapeLayer>> copyShapes() const;

    // Paints every shape; the painter's coordinates are the canvas's y-down
    // units (see ShapePainter).
    void paint(QPainter &painter) const;

    // The canvas and its shapes and labels as an image of the bounds' size,
    // one pixel per display point, premultiplied RGBA in sRGB, transparent
    // where nothing is drawn. A canvas without area answers a null image.
    QImage drawingCanvasImageRepresentation() const;

private:
    QSizeF m_bounds;
    DegreeOptionsSource m_degreeOptions;
    std::vector<std::unique_ptr<KLVShapeLayer>> m_shapes;
};

} // namespace movara
