#pragma once
// The application-wide services as a test builds them: its own command
// notification centre, command dispatcher and frame cache, and an alert
// presenter that records alerts and beeps instead of showing them. (Header
// only: the test programs that use it link the platform and media libraries.)
#include "media/FrameCache.h"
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
    NotificationCenter center;
    CommandDispatcher commands;
    RecordingAlerts alerts;
    FrameCache frameCache;

    AppServices services(UserDefaults &defaults)
    {
        return AppServices{center, defaults, commands, alerts, frameCache};
    }
};

} // namespace movara::test
