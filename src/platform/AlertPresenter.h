#pragma once
// Modal alerts: message, informative text and buttons in order. The
// application hands one presenter to everything that shows alerts
// (MessageBoxAlertPresenter in the window); tests pass a recorder that
// answers with a chosen button.
//
// Threads: main thread only.

#include <QString>
#include <QStringList>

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
    // The desktop's short warning sound, for a refused key or command.
    virtual void beep() = 0;
};

} // namespace movara
