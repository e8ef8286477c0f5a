#pragma once
// The responder chain of the commands in CommandTable. A responder registers
// typed handlers (perform, and validate for its enabled state, check mark and
// title) for the identifiers it serves; the menu bar, the toolbar and the
// keys ask the dispatcher, which answers from the first live responder of an
// identifier in registration order. A command without a responder is
// disabled, and a disabled command never runs, whatever sent it.
//
// Threads: main thread only. Handlers are dropped when their owner is
// destroyed.

#include "CommandTable.h"
#include "UIValidation.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QShortcut;

namespace movara {

class CommandDispatcher : public QObject
{
    Q_OBJECT
public:
    using Validate = std::function<UIValidation(int tag)>;
    using Perform = std::function<void(int tag)>;

    explicit CommandDispatcher(QObject *parent = nullptr);

    // Makes `owner` a responder for `id`. Without a validator the command is
    // always enabled.
    void add(CommandId id, QObject *owner, Perform perform, Validate validate = {});
    bool hasResponder(CommandId id) const;

    // Disabled when nobody responds.
    UIValidation validate(Command command) const;
    // Runs the command when it is enabled; answers whether it ran.
    bool perform(Command command);

    // Binds the table's viewer keys as window shortcuts of `window` (a widget
    // or a window); each key sends its command. The shortcuts belong to
    // `window`.
    QList<QShortcut *> bindViewerKeys(QObject *window);

signals:
    // A command ran; what menus show may have changed.
    void performed(movara::Command command);

private:
    struct Handler
    {
        QPointer<QObject> owner;
        Perform perform;
        Validate validate;
    };
    const Handler *responder(CommandId id) const;

    QHash<int, std::vector<Handler>> m_handlers;
};

} // namespace movara
