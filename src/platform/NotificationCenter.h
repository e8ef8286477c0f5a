#pragma once
// A notification centre: observers register for a name (and
// optionally one sending object) and are called when a notification of that
// name is posted.
//
// Threads: main thread only. post() delivers synchronously, in registration
// order; postOnMainQueue() delivers from the event loop. An observer that
// passes an owner is removed automatically when the owner is destroyed.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace movara {

struct Notification
{
    QString name;
    // The sending object or payload the notification names ("object" in the
    // notification tables): a QObject*, a path string, a number.
    QVariant object;
    QVariantMap userInfo;
};

class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification &)>;
    using Token = quint64;

    // The application object makes the one centre of the program and hands
    // it to everything that posts or observes; tests make their own.
    NotificationCenter() = default;

    // Registers a handler. An empty objectFilter matches every sender;
    // otherwise only notifications whose object equals it are delivered.
    Token addObserver(QObject *owner, const QString &name, Handler handler,
                      const QVariant &objectFilter = {});
    void removeObserver(Token token);
    // Removes every registration made with this owner (optionally only for one name).
    void removeObserver(QObject *owner, const QString &name = {});

    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});
    void postOnMainQueue(const QString &name, const QVariant &object = {},
                         const QVariantMap &userInfo = {});

    int observerCount() const { return int(m_observers.size()); }

private:
    struct Observer
    {
        Token token;
        QObject *owner;
        QString name;
        QVariant objectFilter;
        Handler handler;
    };
    std::vector<Observer> m_observers;
    Token m_nextToken = 1;
};

} // namespace movara
