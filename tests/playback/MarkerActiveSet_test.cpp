// The active set that the active-player and marker commands reach: empty
// until assigned, sync and unsync through preLockPlayer, and the titles.
#include "playback/ActivePlayerSet.h"

#include <gtest/gtest.h>

using namespace movara;

// One set is walked through the table's steps in order. Each step depends on the state the step
// before it left behind, so the rows cannot be reordered without changing what they expect.
TEST(MarkerActiveSet, EmptyUntilAssignedThenSyncAndUnsyncThroughThePreviousViewer)
{
    ActivePlayerSet set;
    EXPECT_TRUE(set.members().isEmpty());
    EXPECT_EQ(set.syncTitle(), "Sync Viewers");
    set.setActivePlayer(7); // not a viewer: still nobody
    EXPECT_TRUE(set.members().isEmpty());

    // Each row holds the action followed by the expected state: members, the active player (0
    // while both are synced), preLockPlayer and the two menu titles.
    struct Step
    {
        const char *what;
        void (*act)(ActivePlayerSet &);
        QList<int> members;
        int active, preLock;
        const char *sync, *control;
    };
    // While synced, the control title names the viewer other than preLockPlayer (preLock 2 gives
    // Video A, preLock 1 gives Video B); unsynced, it names the active viewer. Unsyncing returns
    // to preLockPlayer, and -1 leaves everything as it was.
    const Step steps[] = {
        {"press in the right viewer",
         [](ActivePlayerSet &s) { s.setActivePlayer(2); },
         {2},
         2,
         1,
         "Sync Viewers",
         "Control Video B"},
        {"sync",
         [](ActivePlayerSet &s) { s.makeBothPlayersActive(); },
         {1, 2},
         0,
         2,
         "Unsync Viewers",
         "Control Video A"},
        {"unsync",
         [](ActivePlayerSet &s) { s.makeBothPlayersActive(); },
         {2},
         2,
         2,
         "Sync Viewers",
         "Control Video B"},
        {"toggle",
         [](ActivePlayerSet &s) { s.toggleActivePlayer(); },
         {1},
         1,
         2,
         "Sync Viewers",
         "Control Video A"},
        {"sync again",
         [](ActivePlayerSet &s) { s.makeBothPlayersActive(); },
         {1, 2},
         0,
         1,
         "Unsync Viewers",
         "Control Video B"},
        {"toggle while synced",
         [](ActivePlayerSet &s) { s.toggleActivePlayer(); },
         {1},
         1,
         1,
         "Sync Viewers",
         "Control Video A"},
        {"a bad value",
         [](ActivePlayerSet &s) { s.setActivePlayer(-1); },
         {1},
         1,
         1,
         "Sync Viewers",
         "Control Video A"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act(set);
        EXPECT_EQ(set.members(), step.members);
        EXPECT_EQ(set.activePlayer(), step.active);
        EXPECT_EQ(set.preLockPlayer(), step.preLock);
        EXPECT_EQ(set.syncTitle(), step.sync);
        EXPECT_EQ(set.controlTitle(), step.control);
    }
    EXPECT_EQ(set.playTitle(true), "Pause");
    EXPECT_EQ(set.playTitle(false), "Play");
    set.makeBothPlayersActive();
    EXPECT_FALSE(set.playTitle(true)); // both active: the title stays
}

TEST(MarkerActiveSet, SyncBeforeAnyPressMakesBothActive)
{
    ActivePlayerSet set;
    set.makeBothPlayersActive();
    // Syncing before any viewer has been pressed still makes both members.
    EXPECT_EQ(set.members(), (QList<int>{1, 2}));
    set.makeBothPlayersActive(); // unsync: the left viewer, the default remembered one
    EXPECT_EQ(set.members(), QList<int>{1});
}
