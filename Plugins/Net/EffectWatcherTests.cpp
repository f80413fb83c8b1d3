// The effect watcher of Game.dll: it goes once its effect object is there with no animation
// playing; its wait routine lasts half a second of game time.
#include <gtest/gtest.h>
#include "Tests/Support/PluginBehaviourTestFixture.h"

namespace
{
    // Variables instead of literals, because Probe is handed the addresses of its arguments.
    MonoBoolean kWithoutIt = 0;
    MonoBoolean kWithIt = 1;

    class EffectWatcherTest : public PluginBehaviourTest
    {
    protected:
        void TearDown() override
        {
            StopRoutinesAndDestroy({ "EffectWatcher", "EffectTarget", "EffectWaitHolder" });
            PluginBehaviourTest::TearDown();
        }
        bool WatcherExists() { return ProbeText("EffectProbe", "WatcherExists") == "True"; }
    };
}

TEST_F(EffectWatcherTest, TheWatcherGoesOnceItsObjectIsThereWithoutAPlayingAnimation)
{
    // The first value asks for the effect object, the second for an animation component on it.
    // Neither pair has an animation playing, so the watcher must go in both.
    const std::vector<std::pair<MonoBoolean, MonoBoolean>> cases = { { kWithIt, kWithoutIt }, { kWithIt, kWithIt } };
    for (auto c : cases)
    {
        Probe("EffectProbe", "Make", { &c.first, &c.second });
        ASSERT_TRUE(WatcherExists());
        Frame();
        Frame();
        EXPECT_FALSE(WatcherExists()) << "animation component " << int(c.second);
        // The old target goes, with a frame to settle, before the next case makes its own.
        Probe("EffectProbe", "DropTarget");
        Frame();
    }
    Probe("EffectProbe", "Make", { &kWithoutIt, &kWithoutIt });
    // One frame more than the watcher was given to go in the cases above.
    for (int i = 0; i < 3; i++)
        Frame();
    EXPECT_TRUE(WatcherExists()) << "no object to watch";
}

TEST_F(EffectWatcherTest, TheWaitRoutineLastsHalfASecond)
{
    Probe("EffectProbe", "RunWait");
    Frame(0.1);
    // Four frames of 0.1 come to 0.4 seconds at most, still short of the half second. The 0.3
    // frame below passes it, and one more frame lets the routine finish.
    for (int i = 0; i < 3; i++)
        Frame(0.1);
    EXPECT_EQ("False", ProbeText("EffectProbe", "WaitDone"));
    Frame(0.3);
    Frame(0.1);
    EXPECT_EQ("True", ProbeText("EffectProbe", "WaitDone"));
}
