/*
 * Keeps one viewer's shapes, oldest first. Each shape gets the canvas's bounds and
 * degree-preference source when it is added, and the bounds again on every change. Removal
 * searches from the newest end, and painting is handed to ShapePainter. The image export paints
 * through the same path onto a transparent buffer.
 */
#include "DrawingCanvas.h"

#include "ShapePainter.h"

#include <QColorSpace>
#include <QPainter>

#include <cmath>

namespace movara {

void DrawingCanvas::setBounds(const QSizeF &bounds)
{
    // Stored first so that shapes added later receive the same bounds in addShape.
    m_bounds = bounds;
    for (auto &shape : m_shapes)
        shape->setBounds(bounds);
}

KLVShapeLayer *DrawingCanvas::addShape(std::unique_ptr<KLVShapeLayer> shape)
{
    if (!shape)
        return nullptr;
    shape->setBounds(m_bounds);
    // An empty source is not handed on, so the shape's own source is not overwritten.
    if (m_degreeOptions)
        shape->setDegreeOptionsSource(m_degreeOptions);
    m_shapes.push_back(std::move(shape));
    return m_shapes.back().get();
}

bool DrawingCanvas::removeShapeNamed(const QString &name)
{
    for (auto it = m_shapes.rbegin(); it != m_shapes.rend(); ++it) {
        if ((*it)->name() == name) {
            // base() of a reverse iterator points one past its element, so std::next first makes
            // the erased element the one that matched.
            m_shapes.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

QStringList DrawingCanvas::removeAllShapes()
{
    QStringList names;
    for (const auto &shape : m_shapes)
        names.append(shape->name());
    m_shapes.clear();
    return names;
}

void DrawingCanvas::layoutDrawingForVideo(bool flippedHorizontally, bool flippedVertically)
{
    for (auto &shape : m_shapes)
        shape->layoutDrawingForVideo(flippedHorizontally, flippedVertically);
}

std::vector<std::unique_ptr<KLVShapeLayer>> DrawingCanvas::copyShapes() const
{
    std::vector<std::unique_ptr<KLVShapeLayer>> copies;
    copies.reserve(m_shapes.size());
    for (const auto &shape : m_shapes) {
        auto c = shape->copy();
        // The copy is given its original's name here, whatever copy() itself sets.
        c->setName(shape->name());
        copies.push_back(std::move(c));
    }
    return copies;
}

void DrawingCanvas::paint(QPainter &painter) const
{
    ShapePainter::paint(painter, m_shapes);
}

QImage DrawingCanvas::drawingCanvasImageRepresentation() const
{
    // Rounded up so a fractional bound still gets a whole pixel: 100.2 points become 101 pixels.
    const int w = static_cast<int>(std::ceil(m_bounds.width()));
    const int h = static_cast<int>(std::ceil(m_bounds.height()));
    if (w <= 0 || h <= 0)
        return QImage();
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return image;
    image.setColorSpace(QColorSpace::SRgb);
    // A new QImage's pixels are uninitialised, so this clear is what leaves undrawn areas
    // see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

} // namespace movara
