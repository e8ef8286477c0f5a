#pragma once
// The user's drawing choice (tool, line thickness, line colour) shared by both
// viewers. A choice from the toolbox, a menu item or the settings at launch
// is turned into an identifier, shown in the toolbox, stored in the user
// defaults and announced with DrawingToolChangedNotification,
// LineThicknessChangedNotification or LineColorChangedNotification; the
// movie views and the menu follow those.
//
// The custom colour (identifier 0) is chosen in the colour dialog, opened by
// a double click on its swatch; changing it while it is in use announces the
// new colour.
//
// Threads: main thread only.

#include <QColor>
#include <QObject>
#include <QPointer>

class QColorDialog;

#include "platform/AppServices.h"

namespace movara {

class DrawingToolbox;

class DrawingToolSelection : public QObject
{
    Q_OBJECT
public:
    // The toolbox may be null (then nothing is shown). The choice is stored
    // in and announced through `services`.
    DrawingToolSelection(DrawingToolbox *toolbox, const AppServices &services,
                         QObject *parent = nullptr);

    // From the toolbox's segments (index 0 = identifier 1).
    void setDrawingToolFromSegment(int index);
    void setLineThicknessFromSegment(int index);
    void setLineColorFromSegment(int index);
    // From menu items, by tag (9101.., 9201.., 9301..; others as documented in DrawingTools).
    void setDrawingToolFromTag(int tag);
    void setLineThicknessFromTag(int tag);
    void setLineColorFromTag(int tag);
    // From the custom colour's swatch; a double click opens the colour dialog.
    void setLineColorFromCustomPicker(bool doubleClick);

    // Tools 1-7 (others announce the line); thicknesses 1-3 (others announce
    // width 0 without a name); colours 0-8 (others announce no name).
    void setDrawingToolFromId(int identifier);
    void setLineThicknessFromId(int identifier);
    void setLineColorFromId(int identifier, bool openColorPanel = false);

    // The colour dialog's choice: stored as the custom colour, announced when
    // the custom colour is in use.
    void changeColor(const QColor &color);
    // The shared colour dialog, made on first use.
    QColorDialog *colorPanel();

private:
    AppServices m_services;
    QPointer<DrawingToolbox> m_toolbox;
    QPointer<QColorDialog> m_colorPanel;
    // The custom colour is in use (the custom swatch is selected).
    bool m_customSelected = false;
};

} // namespace movara
