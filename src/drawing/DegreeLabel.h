#pragma once
// The degree read-out of a line or angle shape: its text and its frame in
// display coordinates (origin at the frame's bottom left, y up). It is drawn
// in the shape's stroke colour with the shape's shadow. Measuring needs a
// QGuiApplication (font metrics); main thread only.

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace movara {

struct DegreeLabel
{
    QString text;
    QPointF origin;
    QSizeF size;

    // "<number>°", measured with font().
    static DegreeLabel forNumber(qint64 degrees);
    // Bold sans-serif, 18 display points high.
    static QFont font();
    static QSizeF measure(const QString &text);

    bool operator==(const DegreeLabel &) const = default;
};

} // namespace movara
