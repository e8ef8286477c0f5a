/*
 * Maps the drawing identifiers to their names and menu tags through fixed tables indexed by
 * identifier. The tool and thickness tables start at identifier 1, so look-ups subtract one, while
 * the colour table starts at the custom colour 0. A tag is the identifier added to a per-group
 * base. Decoding subtracts the base and substitutes a default when the result is out of range.
 */
#include "DrawingTools.h"

#include <array>

namespace movara::drawingtools {

namespace {

const std::array<QString, kToolCount> kToolNames = {
    QStringLiteral("DrawingToolTypeHand"),      QStringLiteral("DrawingToolTypeLine"),
    QStringLiteral("DrawingToolTypeLineArrow"), QStringLiteral("DrawingToolTypeRectangle"),
    QStringLiteral("DrawingToolTypeOval"),      QStringLiteral("DrawingToolTypeAngle"),
    QStringLiteral("DrawingToolTypeScribble"),
};

const std::array<QString, kThicknessCount> kThicknessNames = {
    QStringLiteral("DrawingToolLineThicknessThin"),
    QStringLiteral("DrawingToolLineThicknessMedium"),
    QStringLiteral("DrawingToolLineThicknessThick"),
};

// Index 0 is the custom colour.
const std::array<QString, kPresetColorCount + 1> kColorNames = {
    QStringLiteral("DrawingToolLineColorCustom"), QStringLiteral("DrawingToolLineColorWhite"),
    QStringLiteral("DrawingToolLineColorRed"),    QStringLiteral("DrawingToolLineColorOrange"),
    QStringLiteral("DrawingToolLineColorYellow"), QStringLiteral("DrawingToolLineColorGreen"),
    QStringLiteral("DrawingToolLineColorBlue"),   QStringLiteral("DrawingToolLineColorPurple"),
    QStringLiteral("DrawingToolLineColorBlack"),
};

// Tag bases: a tag is its group's base plus the identifier, so tool 3 (arrow) is 9103 and
// thickness 2 is 9202.
constexpr int kToolTagBase = 9100;
constexpr int kThicknessTagBase = 9200;
constexpr int kColorTagBase = 9300;
// The custom colour cannot use base plus 0; 9309 minus the colour base is 9, outside 1-8, so
// colorIdForTag maps it back to 0.
constexpr int kCustomColorTag = 9309;

} // namespace

QString toolName(int identifier)
{
    if (identifier < 1 || identifier > kToolCount)
        identifier = 2;
    return kToolNames[size_t(identifier - 1)];
}

int activeToolForName(const QString &name)
{
    // The position in the table is the active tool, one less than the identifier: the oval name
    // sits at index 4 and answers 4.
    for (size_t i = 0; i < kToolNames.size(); ++i)
        if (kToolNames[i] == name)
            return int(i);
    return -1;
}

QString thicknessName(int identifier)
{
    if (identifier < 1 || identifier > kThicknessCount)
        return {};
    return kThicknessNames[size_t(identifier - 1)];
}

QString colorName(int identifier)
{
    if (identifier < 0 || identifier > kPresetColorCount)
        return {};
    return kColorNames[size_t(identifier)];
}

int toolIdForTag(int tag)
{
    const int id = tag - kToolTagBase;
    return id >= 1 && id <= kToolCount ? id : 1;
}

int thicknessIdForTag(int tag)
{
    const int id = tag - kThicknessTagBase;
    return id >= 1 && id <= kThicknessCount ? id : 1;
}

int colorIdForTag(int tag)
{
    const int id = tag - kColorTagBase;
    return id >= 1 && id <= kPresetColorCount ? id : 0;
}

int tagForToolId(int identifier)
{
    return kToolTagBase + identifier;
}

int tagForThicknessId(int identifier)
{
    return kThicknessTagBase + identifier;
}

int tagForColorId(int identifier)
{
    return identifier == 0 ? kCustomColorTag : kColorTagBase + identifier;
}

} // namespace movara::drawingtools
