/*
 * Reads JSON results into Qt objects and measures the drawing red in captured images.
 * drawingRedNear turns a point and a radius into a square and asks drawingRedPixelsIn, which tests
 * each pixel with isDrawingRed.
 */
#include "CaptureChecks.h"

#include <QFile>
#include <QJsonDocument>

namespace movara::test {

QJsonObject readJsonFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened, or whose contents are not a JSON object, gives an empty
    // object.
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object()
                                       : QJsonObject();
}

QRect rectFromJson(const QJsonObject &o)
{
    // A missing key reads as 0.
    return QRect(o[QStringLiteral("x")].toInt(), o[QStringLiteral("y")].toInt(),
                 o[QStringLiteral("width")].toInt(), o[QStringLiteral("height")].toInt());
}

bool isDrawingRed(QRgb p)
{
    return qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
}

bool drawingRedNear(const QImage &image, QPoint p, int radius)
{
    // The square is 2*radius+1 pixels on a side and centred on p, so radius 3 covers 7x7 pixels.
    return drawingRedPixelsIn(
               image, QRect(p.x() - radius, p.y() - radius, 2 * radius + 1, 2 * radius + 1)) > 0;
}

int drawingRedPixelsIn(const QImage &image, const QRect &r)
{
    int count = 0;
    // Clipping keeps pixel() inside the image, and a rectangle wholly outside it counts 0. Bottom
    // and right are inclusive, as QRect defines them.
    const QRect area = r.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isDrawingRed(image.pixel(x, y)) ? 1 : 0;
    return count;
}

} // namespace movara::test
