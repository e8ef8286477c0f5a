/*
 * Hands a subject and one attachment to xdg-email, started detached. When the program is missing
 * from PATH or cannot start, the user gets a warning through AlertPresenter and composeEmail
 * returns false.
 */
#include "MailHandoff.h"

#include "platform/AlertPresenter.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace movara {

namespace {

// Translates under the "MailHandoff" context from outside any QObject class.
QString tr(const char *text)
{
    return QCoreApplication::translate("MailHandoff", text);
}

void alert(AlertPresenter &alerts, const QString &message, const QString &informative)
{
    // A warning with one OK button; runModal's answer is not used.
    alerts.runModal({Alert::Warning, message, informative, {tr("OK")}});
}

} // namespace

QStringList MailHandoff::arguments(const QString &subject, const QString &attachmentPath)
{
    // --utf8 marks the options that follow as UTF-8. Each value is its own argument, so blanks and
    // quotes in the subject or path need no escaping.
    return {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
            QStringLiteral("--attach"), attachmentPath};
}

bool MailHandoff::composeEmail(const QString &subject, const QString &attachmentPath,
                               AlertPresenter &alerts)
{
    // findExecutable searches PATH and returns an empty string when nothing is found.
    const QString program = QStandardPaths::findExecutable(kProgram);
    if (program.isEmpty()) {
        alert(alerts, tr("The e-mail could not be prepared."),
              tr("Movara hands e-mails to your mail program through “xdg-email”, which was "
                 "not found. Install the xdg-utils package and try again."));
        return false;
    }
    // Success means only that the process started; what the mail program does afterwards is not
    // observed.
    if (!QProcess::startDetached(program, arguments(subject, attachmentPath))) {
        alert(alerts, tr("The e-mail could not be prepared."),
              tr("“%1” could not be started.").arg(program));
        return false;
    }
    return true;
}

} // namespace movara
