/*
 * Turns each drawing choice into a 1-based identifier (0 for the custom colour) and applies it in
 * one order: select the matching toolbox segment, store the identifier in the user defaults and
 * synchronize, then post a change notification through the notification center. Segment clicks add
 * 1 to the index, menu tags go through the drawingtools mapping, and the custom swatch uses 0. The
 * colour dialog is made lazily and feeds changeColor, which stores the custom colour itself.
 */
#include "DrawingToolSelection.h"

#include "DrawingToolbox.h"
#include "drawing/DrawingSettings.h"
#include "drawing/DrawingTools.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QColorDialog>

namespace movara {

namespace dt = drawingtools;

DrawingToolSelection::DrawingToolSelection(DrawingToolbox *toolbox, const AppServices &services,
                                           QObject *parent)
    : QObject(parent), m_services(services), m_toolbox(toolbox)
{
    // Without a toolbox nothing is connected, but the setters still store and post.
    if (!toolbox)
        return;
    connect(toolbox->toolPicker(), &SegmentedControl::segmentClicked, this,
            &DrawingToolSelection::setDrawingToolFromSegment);
    connect(toolbox->thicknessPicker(), &SegmentedControl::segmentClicked, this,
            &DrawingToolSelection::setLineThicknessFromSegment);
    connect(toolbox->colorPicker(), &SegmentedControl::segmentClicked, this,
            &DrawingToolSelection::setLineColorFromSegment);
    // A single click selects the custom colour; only a double click also opens the dialog.
    connect(toolbox->customColorPicker(), &SegmentedControl::segmentClicked, this,
            [this] { setLineColorFromCustomPicker(false); });
    connect(toolbox->customColorPicker(), &SegmentedControl::segmentDoubleClicked, this,
            [this] { setLineColorFromCustomPicker(true); });
}

void DrawingToolSelection::setDrawingToolFromSegment(int index)
{
    setDrawingToolFromId(index + 1);
}

void DrawingToolSelection::setLineThicknessFromSegment(int index)
{
    setLineThicknessFromId(index + 1);
}

void DrawingToolSelection::setLineColorFromSegment(int index)
{
    setLineColorFromId(index + 1);
}

void DrawingToolSelection::setDrawingToolFromTag(int tag)
{
    setDrawingToolFromId(dt::toolIdForTag(tag));
}

void DrawingToolSelection::setLineThicknessFromTag(int tag)
{
    setLineThicknessFromId(dt::thicknessIdForTag(tag));
}

void DrawingToolSelection::setLineColorFromTag(int tag)
{
    setLineColorFromId(dt::colorIdForTag(tag));
}

void DrawingToolSelection::setLineColorFromCustomPicker(bool doubleClick)
{
    setLineColorFromId(0, doubleClick);
}

void DrawingToolSelection::setDrawingToolFromId(int identifier)
{
    const QString name = dt::toolName(identifier);
    // The segment index is identifier - 1, so tool 3 selects segment 2.
    if (m_toolbox)
        m_toolbox->toolPicker()->setSelectedSegment(identifier - 1);
    UserDefaults &defaults = m_services.defaults;
    defaults.setValue(defaults::kSelectedToolboxTool, identifier);
    defaults.synchronize();
    // The notification carries the tool's name, not its identifier.
    m_services.center.post(dt::kDrawingToolChanged, {}, {{dt::kToolIdentifierKey, name}});
}

void DrawingToolSelection::setLineThicknessFromId(int identifier)
{
    // The resource is read each time so that a changed width applies at once.
    const double width = DrawingSettings::load().lineThickness(identifier);
    const QString name = dt::thicknessName(identifier);
    if (m_toolbox)
        m_toolbox->thicknessPicker()->setSelectedSegment(identifier - 1);
    UserDefaults &defaults = m_services.defaults;
    defaults.setValue(defaults::kSelectedLineWidth, identifier);
    defaults.synchronize();
    // The width is always sent; the name is sent only when thicknessName has one.
    QVariantMap info{{dt::kLineThicknessKey, width}};
    if (!name.isEmpty())
        info.insert(dt::kLineThicknessNameKey, name);
    m_services.center.post(dt::kLineThicknessChanged, {}, info);
}

void DrawingToolSelection::setLineColorFromId(int identifier, bool openColorPanel)
{
    // Custom and preset choices select opposite pickers, passing -1 to the one not chosen.
    if (identifier == 0) {
        if (openColorPanel) {
            QColorDialog *panel = colorPanel();
            // The dialog opens on the stored custom colour, read with identifier 0.
            panel->setCurrentColor(DrawingSettings::load().drawingColor(0, m_services.defaults));
            panel->show();
            panel->raise();
            panel->activateWindow();
        }
        m_customSelected = true;
        if (m_toolbox) {
            m_toolbox->customColorPicker()->setSelectedSegment(0);
            m_toolbox->colorPicker()->setSelectedSegment(-1);
        }
    } else {
        m_customSelected = false;
        if (m_toolbox) {
            m_toolbox->customColorPicker()->setSelectedSegment(-1);
            m_toolbox->colorPicker()->setSelectedSegment(identifier - 1);
        }
    }
    UserDefaults &defaults = m_services.defaults;
    // The identifier is stored, not the colour; the custom colour itself is kept under
    // kColorWellColor.
    defaults.setValue(defaults::kSelectedLineColor, identifier);
    defaults.synchronize();
    QVariantMap info{{dt::kLineColorIDKey, identifier}};
    const QString name = dt::colorName(identifier);
    if (!name.isEmpty())
        info.insert(dt::kLineColorNameKey, name);
    m_services.center.post(dt::kLineColorChanged, {}, info);
}

void DrawingToolSelection::changeColor(const QColor &color)
{
    // Invalid colours change nothing.
    if (!color.isValid())
        return;
    m_services.defaults.setValue(defaults::kColorWellColor, color.toRgb());
    m_services.defaults.synchronize();
    if (m_toolbox)
        m_toolbox->updateCustomColorSwatch();
    // Posted only while the custom colour is selected, with identifier 0 and no name, so a preset
    // in use is not replaced.
    if (m_customSelected)
        m_services.center.post(dt::kLineColorChanged, {}, {{dt::kLineColorIDKey, 0}});
}

QColorDialog *DrawingToolSelection::colorPanel()
{
    // m_colorPanel is a QPointer, so a deleted dialog is made again on next use.
    if (!m_colorPanel) {
        QWidget *owner = m_toolbox ? m_toolbox->window() : nullptr;
        m_colorPanel = new QColorDialog(owner);
        m_colorPanel->setObjectName(QStringLiteral("colorPanel"));
        m_colorPanel->setWindowTitle(tr("Colours"));
        m_colorPanel->setOption(QColorDialog::NoButtons);
        m_colorPanel->setOption(QColorDialog::ShowAlphaChannel, false);
        // Every currentColorChanged is applied, so the swatch and the line colour follow the
        // dialog as it changes.
        connect(m_colorPanel, &QColorDialog::currentColorChanged, this,
                &DrawingToolSelection::changeColor);
    }
    return m_colorPanel;
}

} // namespace movara
