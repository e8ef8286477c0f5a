#pragma once
// The drawing toolbox above the viewers: the tool picker (7 segments), the
// thickness picker (3), the colour picker (8 presets) and the custom-colour
// picker (one swatch, hidden unless asked for). It only shows and reports
// choices; DrawingToolSelection decides what they do.
//
// Threads: main thread only.

#include "SegmentedControl.h"

#include <QWidget>

namespace movara {

class UserDefaults;

class DrawingToolbox : public QWidget
{
    Q_OBJECT
public:
    // The custom colour's swatch comes from `defaults`, which outlive the toolbox.
    explicit DrawingToolbox(UserDefaults &defaults, QWidget *parent = nullptr);

    SegmentedControl *toolPicker() const { return m_tools; }
    SegmentedControl *thicknessPicker() const { return m_thickness; }
    SegmentedControl *colorPicker() const { return m_colors; }
    SegmentedControl *customColorPicker() const { return m_custom; }

    // Enables or disables the four pickers together.
    void enableToolboxItems(bool enabled);
    bool toolboxItemsEnabled() const { return m_enabled; }
    void setHideCustomColorButton(bool hide);
    // Redraws the custom colour's swatch from the stored custom colour.
    void updateCustomColorSwatch();

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateIcons();

    UserDefaults &m_defaults;
    SegmentedControl *m_tools;
    SegmentedControl *m_thickness;
    SegmentedControl *m_colors;
    SegmentedControl *m_custom;
    bool m_enabled = true;
};

} // namespace movara
