#pragma once
// The empty viewer's hint: a dashed rounded square of 200 points with a large
// engraved letter, in a light or a dark look. Painted with QPainter; no state
// beyond the letter.
//
// Threads: any thread that may paint (QPainter on an image or a widget).

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace movara {

class HintBox
{
public:
    struct Colours
    {
        QColor background;
        QColor drawing;
        QColor darkDrawing;
        QColor lightDrawing;
    };
    static Colours colours(bool dark);

    // The dashed border in a 200 × 200 box with the origin at the top left.
    static QPainterPath borderPath();

    // Fills `area` with the hint background and draws the box centred in it.
    static void paint(QPainter &painter, const QRectF &area, const QString &letter, bool dark);

    static constexpr double kBoxSize = 200;
};

} // namespace movara
