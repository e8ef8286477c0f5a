#pragma once
// Shows alerts with QMessageBox, buttons in the alert's order, the first the
// default. Closing the box without a button answers the last (cancelling) one.
//
// Threads: main thread only.

#include "platform/AlertPresenter.h"

class QWidget;

namespace movara {

class MessageBoxAlertPresenter : public AlertPresenter
{
public:
    explicit MessageBoxAlertPresenter(QWidget *parentWindow = nullptr) : m_parent(parentWindow) {}
    void setParentWindow(QWidget *parent) { m_parent = parent; }
    int runModal(const Alert &alert) override;
    void beep() override;

private:
    QWidget *m_parent;
};

} // namespace movara
