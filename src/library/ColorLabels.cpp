/*
 * Maps colour-label values to localised names and to gradient stops taken from two constant tables
 * indexed by label - 1. isColor is checked before every table lookup, so only 1 to 7 reach the
 * arrays; any other value yields an empty string or empty stops rather than an out-of-range read.
 */
#include "library/ColorLabels.h"

#include <QColor>

#include <array>

namespace movara {

namespace {

// Plain integer components keep the tables constexpr; a QColor is built only when a caller asks
// for stops.
struct Rgb
{
    int r;
    int g;
    int b;
    QColor color() const { return QColor(r, g, b); }
};

// Indexed by label - 1.
constexpr std::array<std::array<Rgb, 2>, 7> kRowStops = {{
    {{{249, 163, 159}, {246, 94, 92}}},
    {{{248, 207, 149}, {243, 169, 73}}},
    {{{248, 244, 158}, {236, 220, 78}}},
    {{{213, 236, 158}, {178, 217, 77}}},
    {{{173, 209, 254}, {94, 160, 252}}},
    {{{220, 191, 234}, {191, 137, 214}}},
    {{{207, 207, 207}, {168, 168, 168}}},
}};

// Three colours per label, one for each of the 0, 0.5 and 1 stops in swatchGradientForLabel, with
// the same label - 1 indexing as kRowStops.
constexpr std::array<std::array<Rgb, 3>, 7> kSwatchStops = {{
    {{{241, 152, 139}, {228, 116, 102}, {192, 86, 73}}},
    {{{248, 201, 148}, {237, 174, 107}, {210, 143, 77}}},
    {{{240, 229, 164}, {227, 213, 119}, {201, 188, 92}}},
    {{{209, 236, 156}, {175, 215, 119}, {142, 182, 102}}},
    {{{165, 216, 249}, {118, 185, 232}, {90, 152, 201}}},
    {{{232, 191, 248}, {202, 152, 224}, {163, 121, 186}}},
    {{{212, 212, 212}, {182, 182, 182}, {151, 151, 151}}},
}};

} // namespace

bool ColorLabels::isColor(qint64 label)
{
    // Taking qint64 lets any stored attribute value be tested without narrowing; 0, negatives and
    // 8 upwards all answer false.
    return label >= kFirstColor && label <= kLastColor;
}

QString ColorLabels::nameForLabel(qint64 label)
{
    // Label 0 has a name but no gradient, because the gradient functions reject it through
    // isColor.
    switch (label) {
    case 0:
        return tr("None");
    case 1:
        return tr("Red");
    case 2:
        return tr("Orange");
    case 3:
        return tr("Yellow");
    case 4:
        return tr("Green");
    case 5:
        return tr("Blue");
    case 6:
        return tr("Purple");
    case 7:
        return tr("Gray");
    default:
        return QString();
    }
}

QGradientStops ColorLabels::rowGradientForLabel(qint64 label)
{
    if (!isColor(label))
        return {};
    // Label 3 reads row 2; the isColor guard above keeps the index within 0 to 6.
    const auto &stops = kRowStops[static_cast<size_t>(label - 1)];
    return {{0.0, stops[0].color()}, {1.0, stops[1].color()}};
}

QGradientStops ColorLabels::swatchGradientForLabel(qint64 label)
{
    if (!isColor(label))
        return {};
    const auto &stops = kSwatchStops[static_cast<size_t>(label - 1)];
    // The middle colour sits at 0.5, so the gradient runs through three colours where the row
    // gradient has two.
    return {{0.0, stops[0].color()}, {0.5, stops[1].color()}, {1.0, stops[2].color()}};
}

} // namespace movara
