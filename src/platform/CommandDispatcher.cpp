/*
 * Keeps, for each command identifier, its handlers in registration order and answers every query
 * from the first one whose owner still exists, so a destroyed owner drops out without
 * unregistering. perform() runs the same enabled check that validate() reports. The shortcuts made
 * by bindViewerKeys() send their commands through perform(), so a disabled command is refused
 * there too.
 */
#include "CommandDispatcher.h"

#include <QShortcut>

namespace movara {

CommandDispatcher::CommandDispatcher(QObject *parent) : QObject(parent)
{
}

void CommandDispatcher::add(CommandId id, QObject *owner, Perform perform, Validate validate)
{
    // Handlers are only appended, never removed; a second add() for the same id by another owner
    // waits behind the first until that owner is destroyed.
    m_handlers[int(id)].push_back({owner, std::move(perform), std::move(validate)});
}

const CommandDispatcher::Handler *CommandDispatcher::responder(CommandId id) const
{
    const auto it = m_handlers.constFind(int(id));
    if (it == m_handlers.cend())
        return nullptr;
    // Dead entries stay in the vector; QPointer reads null once its owner is destroyed, so they
    // are skipped here.
    for (const Handler &h : *it)
        if (h.owner)
            return &h;
    return nullptr;
}

bool CommandDispatcher::hasResponder(CommandId id) const
{
    return responder(id) != nullptr;
}

UIValidation CommandDispatcher::validate(Command command) const
{
    const Handler *h = responder(command.id);
    if (!h)
        return {};
    if (!h->validate)
        return UIValidation{true, {}, {}};
    return h->validate(command.tag);
}

bool CommandDispatcher::perform(Command command)
{
    const Handler *h = responder(command.id);
    if (!h || !(h->validate ? h->validate(command.tag).enabled : true))
        return false;
    // The handler may register or drop responders; keep what it needs.
    const Perform run = h->perform;
    if (run)
        run(command.tag);
    emit performed(command);
    return true;
}

QList<QShortcut *> CommandDispatcher::bindViewerKeys(QObject *window)
{
    QList<QShortcut *> shortcuts;
    for (const CommandRow &row : CommandTable::rows()) {
        if (row.isSeparator() || row.keyPlace != KeyPlace::Viewers || row.keys.isEmpty())
            continue;
        auto *s = new QShortcut(row.keys, window);
        s->setContext(Qt::WindowShortcut);
        s->setObjectName(CommandTable::toString(row.command));
        const Command command = row.command;
        connect(s, &QShortcut::activated, this, [this, command] { perform(command); });
        shortcuts.append(s);
    }
    return shortcuts;
}

} // namespace movara
