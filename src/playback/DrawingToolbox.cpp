/*
 * Builds the toolbox row of four segmented pickers and keeps their icons in step with the palette
 * and the stored drawing settings. Icons come from a DrawingSettings loaded at that moment, and
 * the custom swatch comes from identifier 0 read through the borrowed UserDefaults; segment i
 * shows identifier i + 1. The toolbox reports nothing itself: DrawingToolSelection connects to the
 * pickers' signals.
 */
#include "DrawingToolbox.h"

#include "ToolboxIcons.h"
#include "drawing/DrawingSettings.h"
#include "drawing/DrawingTools.h"
#include "platform/UserDefaults.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>

namespace movara {

namespace dt = drawingtools;

namespace {

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

DrawingToolbox::DrawingToolbox(UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_defaults(defaults), m_tools(new SegmentedControl(dt::kToolCount, this)),
      m_thickness(new SegmentedControl(dt::kThicknessCount, this)),
      m_colors(new SegmentedControl(dt::kPresetColorCount, this)),
      m_custom(new SegmentedControl(1, this))
{
    setObjectName(QStringLiteral("toolbarContainer"));
    m_tools->setObjectName(QStringLiteral("toolPicker"));
    m_thickness->setObjectName(QStringLiteral("thicknessPicker"));
    m_colors->setObjectName(QStringLiteral("colorPicker"));
    m_custom->setObjectName(QStringLiteral("customColorPicker"));

    const QStringList toolTips = {tr("Hand"), tr("Line"),  tr("Arrow"),   tr("Rectangle"),
                                  tr("Oval"), tr("Angle"), tr("Freehand")};
    // Each tip list must hold at least the picker's segment count; the lists shown hold 7, 3 and
    // 8.
    for (int i = 0; i < dt::kToolCount; ++i)
        m_tools->setSegmentToolTip(i, toolTips[i]);
    const QStringList thicknessTips = {tr("Thin Line"), tr("Medium Line"), tr("Thick Line")};
    for (int i = 0; i < dt::kThicknessCount; ++i)
        m_thickness->setSegmentToolTip(i, thicknessTips[i]);
    const QStringList colorTips = {tr("White"), tr("Red"),  tr("Orange"), tr("Yellow"),
                                   tr("Green"), tr("Blue"), tr("Purple"), tr("Black")};
    for (int i = 0; i < dt::kPresetColorCount; ++i)
        m_colors->setSegmentToolTip(i, colorTips[i]);
    m_custom->setSegmentToolTip(0, tr("Custom Colour (double-click to choose)"));

    // Stretches on both ends keep the pickers centred in the row.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(m_tools);
    row->addWidget(separator(this));
    row->addWidget(m_thickness);
    row->addWidget(separator(this));
    row->addWidget(m_colors);
    row->addWidget(m_custom);
    row->addStretch(1);
    for (SegmentedControl *c : {m_tools, m_thickness, m_colors, m_custom})
        c->setIconSize(QSize(ToolboxIcons::kSize, ToolboxIcons::kSize));
    // Icons are set last, after the pickers exist and have their icon size.
    updateIcons();
}

void DrawingToolbox::enableToolboxItems(bool enabled)
{
    // The flag is only stored for toolboxItemsEnabled; it is not read back from the pickers.
    m_enabled = enabled;
    for (SegmentedControl *c : {m_tools, m_thickness, m_colors, m_custom})
        c->setEnabled(enabled);
}

void DrawingToolbox::setHideCustomColorButton(bool hide)
{
    m_custom->setHidden(hide);
}

void DrawingToolbox::updateCustomColorSwatch()
{
    // The swatch is drawn at full alpha, unlike the preset swatches, which use buttonAlpha.
    const QColor custom = DrawingSettings::load().drawingColor(0, m_defaults);
    m_custom->setSegmentIcon(0, ToolboxIcons::colorSwatch(custom, 1.0, palette()));
}

void DrawingToolbox::updateIcons()
{
    const QPalette pal = palette();
    // Loaded once for all the icons of this pass.
    const DrawingSettings settings = DrawingSettings::load();
    for (int id = 1; id <= dt::kToolCount; ++id)
        m_tools->setSegmentIcon(id - 1, ToolboxIcons::toolIcon(id, pal));
    for (int id = 1; id <= dt::kThicknessCount; ++id)
        m_thickness->setSegmentIcon(id - 1,
                                    ToolboxIcons::thicknessIcon(settings.lineThickness(id), pal));
    for (int id = 1; id <= dt::kPresetColorCount; ++id)
        m_colors->setSegmentIcon(id - 1, ToolboxIcons::colorSwatch(settings.lineColor(id),
                                                                   settings.buttonAlpha(id), pal));
    updateCustomColorSwatch();
}

void DrawingToolbox::changeEvent(QEvent *event)
{
    // The base runs first so that palette() already returns the new palette when the icons are
    // redrawn from it.
    QWidget::changeEvent(event);
    // The icons are drawn with palette colours, so a palette change needs new ones.
    if (event->type() == QEvent::PaletteChange)
        updateIcons();
}

} // namespace movara
