// Routing of commands: the first live responder answers, a responder goes
// with its owner, and a disabled or unanswered command never runs.
#include "platform/CommandDispatcher.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>

using namespace movara;

TEST(CommandDispatcher, TheFirstLiveResponderAnswersAndDisabledCommandsNeverRun)
{
    CommandDispatcher d;
    QList<QString> ran;
    QList<Command> performed;
    QObject::connect(&d, &CommandDispatcher::performed, [&](Command c) { performed << c; });

    // Nobody answers: disabled, nothing runs.
    EXPECT_FALSE(d.hasResponder(CommandId::swapVideoPanes));
    EXPECT_FALSE(d.validate({CommandId::swapVideoPanes}).enabled);
    EXPECT_FALSE(d.perform({CommandId::swapVideoPanes}));

    auto first = std::make_unique<QObject>();
    QObject second;
    bool firstEnabled = false;
    d.add(
        CommandId::setDrawingTool, first.get(),
        [&](int tag) { ran << QString("first %1").arg(tag); },
        [&](int tag) {
            return UIValidation{firstEnabled && tag > 0, {}, QString("T%1").arg(tag)};
        });
    d.add(CommandId::setDrawingTool, &second,
          [&](int tag) { ran << QString("second %1").arg(tag); });

    // The first responder's validation holds, with the tag passed through.
    EXPECT_EQ(d.validate({CommandId::setDrawingTool, 3}).title, std::optional<QString>("T3"));
    EXPECT_FALSE(d.perform({CommandId::setDrawingTool, 3}));
    firstEnabled = true;
    EXPECT_FALSE(d.perform({CommandId::setDrawingTool, 0}));
    EXPECT_TRUE(d.perform({CommandId::setDrawingTool, 3}));
    EXPECT_EQ(ran, QList<QString>{"first 3"});
    EXPECT_EQ(performed, (QList<Command>{{CommandId::setDrawingTool, 3}}));

    // Its owner gone, the next responder answers; without a validator it is on.
    first.reset();
    EXPECT_TRUE(d.validate({CommandId::setDrawingTool, 0}).enabled);
    EXPECT_TRUE(d.perform({CommandId::setDrawingTool, 5}));
    EXPECT_EQ(ran.back(), QString("second 5"));
}
