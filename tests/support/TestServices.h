#pragma once
// The application-wide services as a test builds them: its own command
// dispatcher and an alert presenter that records alerts and beeps instead of
// showing them. (Header only: the test programs that use it link the
// platform library.)
#include "platform/AlertPresenter.h"
#include "platform/AppServices.h"
#include "platform/CommandDispatcher.h"
#include "platform/NotificationCenter.h"

#include <QList>

namespace movara::test {

class RecordingAlerts : public AlertPresenter
{
public:
    int runModal(const Alert &alert) override
    {
        shown.append(alert);
        return answers.isEmpty() ? 0 : answers.takeFirst();
    }
    void beep() override { ++beeps; }

    QStringList messages() const
    {
        QStringList result;
        for (const Alert &a : shown)
            result << a.messageText;
        return result;
    }

    QList<Alert> shown;
    QList<int> answers; // the buttons to press, in order; the first button after that
    int beeps = 0;
};

struct TestServices
{
    CommandDispatcher commands;
    RecordingAlerts alerts;

    AppServices services(UserDefaults &defaults,
                         NotificationCenter &center = NotificationCenter::defaultCenter())
    {
        return AppServices{center, defaults, commands, alerts};
    }
};

} // namespace movara::test
