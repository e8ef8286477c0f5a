// The viewer commands of the View, File and Playback menus: zoom steps and
// levels on the active viewers, Ctrl with the wheel, opening a file into the
// active or the other viewer, and the plain keys standing aside for a text
// field.
#include "MovieAreaFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace movara;
using namespace movara::test;

namespace {

int zoomOf(KLVMoviePlayerViewController *c)
{
    return c->movieView()->zoomLevelIndex();
}

} // namespace

TEST_F(MovieAreaTest, ZoomCommandsStepTheActiveViewersThroughTheLevels)
{
    loadSameVideoInBoth();
    auto *l = area->leftController();
    auto *r = area->rightController();
    // No viewer made active yet: the left one zooms.
    EXPECT_EQ(zoomOf(l), 1);
    EXPECT_TRUE(perform(CommandId::zoomIn));
    EXPECT_EQ(zoomOf(l), 2);
    EXPECT_EQ(zoomOf(r), 1);
    EXPECT_TRUE(perform(CommandId::zoomIn));
    EXPECT_TRUE(perform(CommandId::zoomIn));
    EXPECT_EQ(zoomOf(l), 4);
    EXPECT_FALSE(validate(CommandId::zoomIn).enabled); // the largest level
    EXPECT_TRUE(perform(CommandId::zoomToFit));
    EXPECT_EQ(zoomOf(l), 0);
    EXPECT_FALSE(perform(CommandId::zoomOut));
    EXPECT_TRUE(perform(CommandId::zoomToFillHeight));
    EXPECT_EQ(zoomOf(l), 1);

    // Both active: both move; the viewer's own slider follows.
    area->setActivePlayer(0);
    EXPECT_TRUE(perform(CommandId::zoomIn));
    EXPECT_EQ(zoomOf(l), 2);
    EXPECT_EQ(zoomOf(r), 2);

    // Ctrl with the wheel zooms the viewer under the pointer, a level a notch.
    const QPointF centre = QRectF(r->movieView()->rect()).center();
    const auto wheel = [&](int notches) {
        QWheelEvent e(centre, r->movieView()->mapToGlobal(centre), QPoint(),
                      QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(r->movieView(), &e);
    };
    wheel(1);
    EXPECT_EQ(zoomOf(r), 3);
    EXPECT_EQ(zoomOf(l), 2);
    wheel(-2);
    EXPECT_EQ(zoomOf(r), 1);
}

TEST_F(MovieAreaTest, OpenVideoLoadsIntoTheActiveOrTheOtherViewer)
{
    const QString a = fixturePath(Fixture::H264BFrames);
    const QString b = fixturePath(Fixture::H264Ntsc);
    auto *l = area->leftController();
    auto *r = area->rightController();
    const auto shows = [](KLVMoviePlayerViewController *c) {
        return c->movieView()->movieURL().toLocalFile();
    };
    struct Case
    {
        int active; // -1: none made active yet
        CommandId command;
        bool intoLeft;
    } cases[] = {
        {-1, CommandId::openVideo, true}, {-1, CommandId::openVideoInOtherViewer, false},
        {2, CommandId::openVideo, false}, {2, CommandId::openVideoInOtherViewer, true},
        {1, CommandId::openVideo, true},  {1, CommandId::openVideoInOtherViewer, false},
        {0, CommandId::openVideo, true},  {0, CommandId::openVideoInOtherViewer, false},
    };
    bool useA = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << " " << int(c.command));
        if (c.active >= 0)
            area->setActivePlayer(c.active);
        const QString file = useA ? a : b;
        useA = !useA;
        const QString otherBefore = shows(c.intoLeft ? r : l);
        test.files.answers = {file};
        EXPECT_TRUE(perform(c.command));
        KLVMoviePlayerViewController *into = c.intoLeft ? l : r;
        EXPECT_EQ(shows(into), file);
        EXPECT_TRUE(into->videoMO().isDetached());
        EXPECT_EQ(shows(c.intoLeft ? r : l), otherBefore);
        EXPECT_TRUE(waitSettled(*into->movieView()));
    }
    EXPECT_EQ(test.files.titles.front(), QStringLiteral("Open Video in Viewer B"));

    // Cancelled: nothing changes; a file that does not play: the alert.
    const QString before = shows(l);
    area->setActivePlayer(1);
    EXPECT_TRUE(perform(CommandId::openVideo));
    EXPECT_EQ(shows(l), before);
    test.files.answers = {fixturePath(Fixture::Garbage)};
    EXPECT_TRUE(perform(CommandId::openVideo));
    EXPECT_EQ(shows(l), before);
    ASSERT_EQ(test.alerts.shown.size(), 1);
    EXPECT_TRUE(test.alerts.messages().front().startsWith(QStringLiteral("Cannot Play")));
}

TEST_F(MovieAreaTest, PlainKeysStandAsideWhileATextFieldHasTheFocus)
{
    loadSameVideoInBoth();
    QLineEdit field(area->view());
    area->view()->layout()->addWidget(&field);
    field.show();
    EXPECT_TRUE(validate(CommandId::playPauseActivePlayer).enabled);
    EXPECT_TRUE(validate(CommandId::stepForwardsInActivePlayer).enabled);
    // The offscreen platform activates no window by itself.
    QApplication::setActiveWindow(area->view());
    field.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }, 2000));
    for (CommandId id : {CommandId::playPauseActivePlayer, CommandId::stepForwardsInActivePlayer,
                         CommandId::stepBackwardsInActivePlayer})
        EXPECT_FALSE(validate(id).enabled) << int(id);
    // Keys with a modifier are not the field's: syncing stays on.
    EXPECT_TRUE(validate(CommandId::makeBothPlayersActive).enabled);
}
