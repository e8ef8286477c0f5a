#include "DegreeLabel.h"

#include <QFontMetricsF>

namespace movara {

QFont DegreeLabel::font()
{
    QFont f(QStringLiteral("sans-serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setBold(true);
    // Display points are the canvas's units, so the size is given in them
    // rather than in typographic points of a particular screen.
    f.setPixelSize(18);
    return f;
}

QSizeF DegreeLabel::measure(const QString &text)
{
    const QFontMetricsF metrics(font());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

DegreeLabel DegreeLabel::forNumber(qint64 degrees)
{
    DegreeLabel label;
    label.text = QString::number(degrees) + QChar(0x00B0);
    label.size = measure(label.text);
    return label;
}

} // namespace movara
