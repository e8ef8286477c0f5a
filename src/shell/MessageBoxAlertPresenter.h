#pragma once
// Shows alerts with QMessageBox, buttons in the alert's order, the first the
// default. Closing the box without a button answers the last (cancelling) one.
//
// Threads: main thread only.

#include "platform/AlertPresenter.h"

#include <QPointer>

class QMessageBox;
class QWidget;

namespace movara {

class MessageBoxAlertPresenter : public AlertPresenter
{
public:
    explicit MessageBoxAlertPresenter(QWidget *parentWindow = nullptr) : m_parent(parentWindow) {}
    void setParentWindow(QWidget *parent) { m_parent = parent; }
    int runModal(const Alert &alert) override;
    void beep() override;
    // Closes the box on show (answering its last button) and answers every
    // later alert with its last button at once, without showing it: the
    // program is quitting.
    void dismissAll();

private:
    QWidget *m_parent;
    QPointer<QMessageBox> m_open;
    bool m_dismissing = false;
};

} // namespace movara
