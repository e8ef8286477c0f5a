#pragma once
// The drawing toolbox's button images, drawn in code: one per tool, one per
// line thickness (a bar of that width) and colour swatches.
//
// Threads: main thread (uses QPixmap).

#include <QColor>
#include <QIcon>
#include <QPalette>

namespace movara {

class ToolboxIcons
{
public:
    static constexpr int kSize = 20;

    // Tool identifier 1-7; a blank icon for others.
    static QIcon toolIcon(int toolId, const QPalette &palette);
    // A horizontal bar `width` display points thick.
    static QIcon thicknessIcon(double width, const QPalette &palette);
    // A rounded square filled with the colour at the button's alpha.
    static QIcon colorSwatch(const QColor &color, double buttonAlpha, const QPalette &palette);
};

} // namespace movara
