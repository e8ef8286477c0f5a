#pragma once
// The menu item that carries the label swatch row. When a click's feedback
// ends it emits labelChosen with the swatch's label, triggers itself (so
// that a handler connected to triggered() can read selectedLabel()), then
// closes the menus it sits in.
//
// The row widget is owned by the action (QWidgetAction's default widget), so
// the action shows in one menu at a time. Main thread only.

#include <QMenu>
#include <QWidgetAction>

namespace movara {

class ColorLabelMenuItemView;

class ColorLabelMenuAction : public QWidgetAction
{
    Q_OBJECT
public:
    explicit ColorLabelMenuAction(QObject *parent = nullptr);

    ColorLabelMenuItemView *view() const { return m_view; }
    // The label being applied while triggered() is delivered; otherwise the
    // model's selectedLabel() (none when idle).
    qint64 selectedLabel() const;

signals:
    void labelChosen(qint64 label);

private:
    void finishChoice(qint64 label);

    ColorLabelMenuItemView *m_view;
};

} // namespace movara
