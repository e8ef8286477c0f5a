#pragma once
// The drawing choices a user makes (tool, line thickness, line colour) and
// how they are named: the identifiers stored in the settings, the names
// carried by the change notifications and shown as menu items, and the menu
// tags that lead to them.
//
// Tools: identifier 1-7 (hand, line, arrow, rectangle, oval, angle, freehand);
// a viewer's active tool is the identifier minus one. Thicknesses: 1-3.
// Colours: 0 is the custom colour, 1-8 the presets.

#include <QString>

namespace movara {

enum class DrawingTool { Hand = 0, Line, Arrow, Rectangle, Oval, Angle, Scribble };

namespace drawingtools {

inline const QString kDrawingToolChanged = QStringLiteral("DrawingToolChangedNotification");
inline const QString kToolIdentifierKey = QStringLiteral("ToolIdentifier");
inline const QString kLineThicknessChanged = QStringLiteral("LineThicknessChangedNotification");
inline const QString kLineThicknessKey = QStringLiteral("LineThickness");
inline const QString kLineThicknessNameKey = QStringLiteral("LineThicknessName");
inline const QString kLineColorChanged = QStringLiteral("LineColorChangedNotification");
inline const QString kLineColorIDKey = QStringLiteral("LineColorID");
inline const QString kLineColorNameKey = QStringLiteral("LineColorName");

constexpr int kToolCount = 7;
constexpr int kThicknessCount = 3;
constexpr int kPresetColorCount = 8;

// The tool's name for identifier 1-7; the line's name for anything else.
QString toolName(int identifier);
// The active tool (0-6) for a tool name; -1 for an unknown name.
int activeToolForName(const QString &name);
// Thickness name for 1-3, colour name for 0-8; empty outside.
QString thicknessName(int identifier);
QString colorName(int identifier);

// Identifiers from menu tags (9101-9107, 9201-9203, 9301-9309). A tag outside
// its group answers 1 for tools and thicknesses and 0 (custom) for colours.
int toolIdForTag(int tag);
int thicknessIdForTag(int tag);
int colorIdForTag(int tag);
// The menu tag of an identifier (tools 1-7, thicknesses 1-3, colours 0-8).
int tagForToolId(int identifier);
int tagForThicknessId(int identifier);
int tagForColorId(int identifier);

} // namespace drawingtools
} // namespace movara
