#pragma once
// Modal alerts: message, informative text and buttons in order. The
// application shows them with QMessageBox; tests install a recorder that
// answers with a chosen button.
//
// Threads: main thread only.

#include <QString>
#include <QStringList>

class QWidget;

namespace movara {

struct Alert
{
    enum Style { Informational, Warning, Critical };
    Style style = Informational;
    QString messageText;
    QString informativeText;
    QStringList buttons; // first is the default button
};

class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;
    // Shows the alert and answers the index of the button pressed (0 = first).
    virtual int runModal(const Alert &alert) = 0;
};

class MessageBoxAlertPresenter : public AlertPresenter
{
public:
    explicit MessageBoxAlertPresenter(QWidget *parentWindow = nullptr) : m_parent(parentWindow) {}
    void setParentWindow(QWidget *parent) { m_parent = parent; }
    int runModal(const Alert &alert) override;

private:
    QWidget *m_parent;
};

} // namespace movara
