#pragma once
// Hands a new e-mail with a subject and one attached file to the desktop's
// mail program through xdg-email (xdg-utils). The program is looked up on
// PATH; when it is missing or cannot be started the user gets a clear alert
// instead of silence.
//
// Threads: main thread (the alert is a window-modal message box).

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace movara {

class MailHandoff
{
public:
    static inline const QString kProgram = QStringLiteral("xdg-email");

    // The command line after the program name.
    static QStringList arguments(const QString &subject, const QString &attachmentPath);

    // Starts xdg-email detached. False (after the alert) when it is missing
    // or did not start. `parent` is the window the alert belongs to.
    static bool composeEmail(const QString &subject, const QString &attachmentPath,
                             QWidget *parent);

    // How alerts are shown; tests replace it. Arguments: parent, message,
    // informative text. An empty hook restores the message box.
    using AlertHook = std::function<void(QWidget *, const QString &, const QString &)>;
    static void setAlertHook(AlertHook hook);
};

} // namespace movara
