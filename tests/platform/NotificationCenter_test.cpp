/*
 * Tests NotificationCenter delivery. Observers are matched by name, and optionally by object. They
 * are dropped when their owning QObject is destroyed, and they may remove themselves while being
 * called. postOnMainQueue delivers only once the event loop processes events.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

using namespace movara;

TEST(NotificationCenter, DeliversByNameAndObjectFilter)
{
    NotificationCenter center;
    QObject owner;
    QStringList seen;
    center.addObserver(&owner, "A", [&](const Notification &n) { seen << "any:" + n.object.toString(); });
    center.addObserver(&owner, "A", [&](const Notification &n) { seen << "only-x:" + n.object.toString(); },
                       QString("x"));
    center.post("A", QString("x"), {{"k", 1}});
    center.post("A", QString("y"));
    center.post("B", QString("x"));
    // The observer filtered on "x" skips the post with "y", and the post named "B" has no
    // observers at all.
    EXPECT_EQ(seen, (QStringList{"any:x", "only-x:x", "any:y"}));
}

TEST(NotificationCenter, ObserversGoWithTheirOwnerAndMayRemoveThemselves)
{
    NotificationCenter center;
    int calls = 0;
    {
        QObject owner;
        center.addObserver(&owner, "A", [&](const Notification &) { ++calls; });
        center.post("A");
    }
    center.post("A");
    EXPECT_EQ(calls, 1);
    // The destroyed owner took its observer out of the count, not just out of delivery.
    EXPECT_EQ(center.observerCount(), 0);

    NotificationCenter::Token self = 0;
    // The lambda captures self by reference, so by the first post it holds the returned token and
    // removes its own observer; the second post then reaches nobody.
    self = center.addObserver(nullptr, "A", [&](const Notification &) {
        ++calls;
        center.removeObserver(self);
    });
    center.post("A");
    center.post("A");
    EXPECT_EQ(calls, 2);
}

TEST(NotificationCenter, MainQueueDeliveryWaitsForTheEventLoop)
{
    NotificationCenter center;
    int calls = 0;
    center.addObserver(nullptr, "A", [&](const Notification &) { ++calls; });
    center.postOnMainQueue("A");
    EXPECT_EQ(calls, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}
