/*
 * Shows each alert as a modal QMessageBox and answers the index of the button chosen. runModal
 * keeps a guarded pointer to the box while exec() runs, so dismissAll(), called from inside that
 * nested loop, can reject it. dismissAll() also sets a flag that makes runModal answer the last
 * button without showing anything.
 */
#include "MessageBoxAlertPresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace movara {

void MessageBoxAlertPresenter::beep()
{
    QApplication::beep();
}

void MessageBoxAlertPresenter::dismissAll()
{
    m_dismissing = true;
    if (m_open)
        m_open->reject();
}

int MessageBoxAlertPresenter::runModal(const Alert &alert)
{
    // With buttons {"Save", "Cancel"} this is 1. With no buttons it is 0, which is the index of
    // the lone OK button added below.
    const int lastButton = alert.buttons.isEmpty() ? 0 : int(alert.buttons.size()) - 1;
    if (m_dismissing)
        return lastButton;
    QMessageBox box(m_parent);
    m_open = &box;
    box.setIcon(alert.style == Alert::Critical  ? QMessageBox::Critical
                : alert.style == Alert::Warning ? QMessageBox::Warning
                                                : QMessageBox::Information);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    QList<QAbstractButton *> buttons;
    const QStringList titles =
        alert.buttons.isEmpty() ? QStringList{QObject::tr("OK")} : alert.buttons;
    for (int i = 0; i < titles.size(); ++i) {
        QPushButton *b =
            box.addButton(titles[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        buttons.append(b);
        if (i == 0)
            box.setDefaultButton(b);
    }
    box.exec();
    m_open = nullptr;
    // The flag is checked again after exec() because dismissAll may have run from the box's own
    // event loop. An alert it closed answers the last button, whatever clickedButton reports.
    if (m_dismissing)
        return lastButton;
    const int index = int(buttons.indexOf(box.clickedButton()));
    // Closing the box without a button counts as the last (cancelling) one.
    return index >= 0 ? index : int(titles.size()) - 1;
}

} // namespace movara
