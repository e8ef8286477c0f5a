#pragma once
// Reading what the program under test wrote: JSON files, rectangles in them,
// and the drawing colour (the default red) in captured pictures.
#include <QImage>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>

namespace movara::test {

// The object in a JSON file; empty when it cannot be read.
QJsonObject readJsonFile(const QString &path);
// {"x", "y", "width", "height"} as a rectangle.
QRect rectFromJson(const QJsonObject &o);

// Whether a pixel has the drawing red (strong red, little green and blue).
bool isDrawingRed(QRgb pixel);
// Whether any pixel within `radius` of p is drawing red.
bool drawingRedNear(const QImage &image, QPoint p, int radius = 3);
// How many pixels inside r are drawing red.
int drawingRedPixelsIn(const QImage &image, const QRect &r);

} // namespace movara::test
