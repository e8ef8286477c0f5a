#pragma once
// The colour labels a video carries in its "metadataLabelColor" attribute:
// 0 is none, 1 to 7 name a colour. Any other value behaves like 0 (no
// gradient, no name).
//
// Colours are 8-bit sRGB; gradients are returned as QGradientStops so that a
// painter can set them on a QLinearGradient of its own orientation.

#include <QCoreApplication>
#include <QGradientStops>
#include <QString>

namespace movara {

class ColorLabels
{
    Q_DECLARE_TR_FUNCTIONS(ColorLabels)
public:
    static constexpr int kNone = 0;
    static constexpr int kFirstColor = 1;
    static constexpr int kLastColor = 7;
    // Swatches shown in the label menu: "None" and the seven colours.
    static constexpr int kSwatchCount = 8;

    // Whether the value names a colour (1 to 7).
    static bool isColor(qint64 label);
    // The localised name of 0 to 7 ("None", "Red", ...); empty for other values.
    static QString nameForLabel(qint64 label);
    // The library row gradient: two stops (start at 0, end at 1); empty for
    // values that name no colour.
    static QGradientStops rowGradientForLabel(qint64 label);
    // The menu swatch gradient: three stops at 0, 0.5 and 1; empty for values
    // that name no colour.
    static QGradientStops swatchGradientForLabel(qint64 label);
};

} // namespace movara
