/*
 * Keeps observers in a vector in registration order, each with a unique, increasing token. post()
 * selects handlers by name and object filter and calls them synchronously. postOnMainQueue defers
 * the same post through the event loop. An owner's destroyed signal removes its registrations by
 * token.
 */
#include "NotificationCenter.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace movara {

NotificationCenter::Token NotificationCenter::addObserver(QObject *owner, const QString &name,
                                                          Handler handler,
                                                          const QVariant &objectFilter)
{
    // Tokens start at 1 and are never reused, so a stale token can never remove a newer
    // registration.
    const Token token = m_nextToken++;
    m_observers.push_back({token, owner, name, objectFilter, std::move(handler)});
    if (owner) {
        // One connection per registration; removal by token is idempotent.
        connect(owner, &QObject::destroyed, this, [this, token] { removeObserver(token); });
    }
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::erase_if(m_observers, [token](const Observer &o) { return o.token == token; });
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    std::erase_if(m_observers, [&](const Observer &o) {
        // An empty name removes all of the owner's registrations. A null owner matches the
        // registrations made without an owner.
        return o.owner == owner && (name.isEmpty() || o.name == name);
    });
}

void NotificationCenter::post(const QString &name, const QVariant &object,
                              const QVariantMap &userInfo)
{
    const Notification note{name, object, userInfo};
    // Handlers may add or remove observers while we deliver: walk a snapshot
    // of the tokens and look each one up again before calling it.
    std::vector<Token> tokens;
    for (const Observer &o : m_observers)
        if (o.name == name && (!o.objectFilter.isValid() || o.objectFilter == object))
            tokens.push_back(o.token);
    // Observers added during delivery are not in the snapshot, so they miss this notification;
    // observers removed during delivery are skipped at the lookup.
    for (Token token : tokens) {
        auto it = std::find_if(m_observers.begin(), m_observers.end(),
                               [token](const Observer &o) { return o.token == token; });
        if (it == m_observers.end())
            continue;
        // Erasing its own entry would destroy the stored std::function while it runs; the copy
        // keeps it alive for the call.
        Handler handler = it->handler; // copy: the handler may remove itself
        handler(note);
    }
}

void NotificationCenter::postOnMainQueue(const QString &name, const QVariant &object,
                                         const QVariantMap &userInfo)
{
    // The lambda holds copies of the arguments and a guarded pointer, so it posts only if the
    // centre still exists when the event loop runs it.
    QPointer<NotificationCenter> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, name, object, userInfo] {
            if (self)
                self->post(name, object, userInfo);
        },
        Qt::QueuedConnection);
}

} // namespace movara
