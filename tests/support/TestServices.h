#pragma once
// The application-wide services as a test builds them: its own command
// notification centre, command dispatcher and frame cache, and an alert
// presenter that records alerts and beeps instead of showing them. (Header
// only: the test programs that use it link the platform and media libraries.)
#include "media/FrameCache.h"
#include "platform/AlertPresenter.h"
#include "platform/AppServices.h"
#include "platform/CommandDispatcher.h"
#include "platform/FileChooser.h"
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

// Answers the open dialog with the paths queued in `answers` (cancel when
// none is left) and records the titles asked.
class ChosenFiles : public FileChooser
{
public:
    QString chooseFileToOpen(QWidget *, const QString &title, const QStringList &) override
    {
        titles << title;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers;
    QStringList titles;
};

struct TestServices
{
    NotificationCenter center;
    CommandDispatcher commands;
    RecordingAlerts alerts;
    FrameCache frameCache;
    ChosenFiles files;

    AppServices services(UserDefaults &defaults)
    {
        return AppServices{center, defaults, commands, alerts, frameCache, files};
    }
};

} // namespace movara::test
