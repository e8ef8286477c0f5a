/*
 * Wraps the swatch row as a menu action: the model's labelChosen is re-emitted, then the action
 * triggers and closes its menus.
 */
#include "library/ColorLabelMenuAction.h"

#include "library/ColorLabelMenuItemView.h"

#include <QMenu>
#include <QPointer>

namespace movara {

ColorLabelMenuAction::ColorLabelMenuAction(QObject *parent)
    : QWidgetAction(parent), m_view(new ColorLabelMenuItemView)
{
    setDefaultWidget(m_view);
    connect(&m_view->model(), &ColorLabelMenuModel::labelChosen, this,
            &ColorLabelMenuAction::finishChoice);
}

qint64 ColorLabelMenuAction::selectedLabel() const
{
    return m_view->model().selectedLabel();
}

void ColorLabelMenuAction::finishChoice(qint64 label)
{
    // Handlers of either signal may delete the action, hence the checks. The model clears its
    // selection only after its own signal returns, so triggered handlers still read the chosen
    // label.
    QPointer<ColorLabelMenuAction> self(this);
    emit labelChosen(label);
    if (!self)
        return;
    trigger();
    if (!self)
        return;
    // Close the whole chain of menus, innermost first.
    QList<QPointer<QMenu>> menus;
    for (QWidget *w = m_view->parentWidget(); w; w = w->parentWidget()) {
        if (auto *menu = qobject_cast<QMenu *>(w))
            menus.append(menu);
    }
    for (const QPointer<QMenu> &menu : menus) {
        if (menu)
            menu->close();
    }
}

} // namespace movara
