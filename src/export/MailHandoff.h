#pragma once
// Hands a new e-mail with a subject and one attached file to the desktop's
// mail program through xdg-email (xdg-utils). The program is looked up on
// PATH; when it is missing or cannot be started the user gets a clear alert
// instead of silence.
//
// Threads: main thread.

#include <QString>
#include <QStringList>

namespace movara {

class AlertPresenter;

class MailHandoff
{
public:
    static inline const QString kProgram = QStringLiteral("xdg-email");

    // The command line after the program name.
    static QStringList arguments(const QString &subject, const QString &attachmentPath);

    // Starts xdg-email detached. False (after an alert through `alerts`)
    // when it is missing or did not start.
    static bool composeEmail(const QString &subject, const QString &attachmentPath,
                             AlertPresenter &alerts);
};

} // namespace movara
