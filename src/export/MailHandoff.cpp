#include "MailHandoff.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace movara {

namespace {

MailHandoff::AlertHook &alertHook()
{
    static MailHandoff::AlertHook hook;
    return hook;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("MailHandoff", text);
}

void alert(QWidget *parent, const QString &message, const QString &informative)
{
    if (alertHook()) {
        alertHook()(parent, message, informative);
        return;
    }
    QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::Ok, parent);
    box.setInformativeText(informative);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

} // namespace

void MailHandoff::setAlertHook(AlertHook hook)
{
    alertHook() = std::move(hook);
}

QStringList MailHandoff::arguments(const QString &subject, const QString &attachmentPath)
{
    return {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
            QStringLiteral("--attach"), attachmentPath};
}

bool MailHandoff::composeEmail(const QString &subject, const QString &attachmentPath,
                               QWidget *parent)
{
    const QString program = QStandardPaths::findExecutable(kProgram);
    if (program.isEmpty()) {
        alert(parent, tr("The e-mail could not be prepared."),
              tr("Movara hands e-mails to your mail program through “xdg-email”, which was "
                 "not found. Install the xdg-utils package and try again."));
        return false;
    }
    if (!QProcess::startDetached(program, arguments(subject, attachmentPath))) {
        alert(parent, tr("The e-mail could not be prepared."),
              tr("“%1” could not be started.").arg(program));
        return false;
    }
    return true;
}

} // namespace movara
