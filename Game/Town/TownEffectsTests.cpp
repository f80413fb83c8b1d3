// The town's effects, the shop companion, the play-once effect and the data holder, hosted over
// TownGridProbe's town with TownEffectsProbe's effect player and held loader.
#include <algorithm>
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/TownProbeTestFixture.h"

namespace
{
    class TownEffectsTest : public StartedTownTest
    {
    protected:
        void SetUp() override
        {
            StartedTownTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Effects("Reset");
        }
        void TearDown() override
        {
            if (GameProbes() != nullptr)
                Effects("Drop");
            StartedTownTest::TearDown();
        }

        static MonoObject* Effects(const char* method, std::vector<void*> arguments = {})
        {
            return ProbeIn(GameProbes(), "TownEffectsProbe", method, std::move(arguments));
        }
        static std::string EffectsText(const char* method, std::vector<void*> arguments = {})
        {
            MonoObject* result = Effects(method, std::move(arguments));
            return result != nullptr ? ToText(result) : "";
        }
        static bool EffectsFlag(const char* method, std::vector<void*> arguments = {})
        {
            MonoObject* result = Effects(method, std::move(arguments));
            return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
        }
        static void Play(int effect, float x, float y) { Effects("Play", { &effect, &x, &y }); }
        static bool Answer(const char* name, bool fail) { return EffectsFlag("Answer", { String(name), &fail }); }
        std::string Companion() { int x = 4, y = 4; return EffectsText("CompanionText", { &x, &y }); }
        void SetState(int state) { int x = 4, y = 4; Effects("SetState", { &x, &y, &state }); }
    };
}

TEST_F(TownEffectsTest, EffectsPlayUnderTheGridUntilTheirAnimationEnds)
{
    float seconds = 1.2f;
    Effects("Player", { &seconds });
    EXPECT_TRUE(EffectsFlag("IsInstance")) << "the player registers as it wakes";
    Play(0, 12.0f, -7.0f);
    Play(1, 3.0f, 4.0f);
    Play(2, 5.0f, 5.0f);
    Play(-1, 5.0f, 5.0f);
    EXPECT_EQ("collect 12,-7,10 turn 180 layers 0/0 | complete 3,4,10 turn 180 layers 9/9", EffectsText("Copies"))
        << "at depth 10, turned, only the completion on the town layer; other numbers play nothing";
    FrameOf(0.5);
    FrameOf(0.5);
    const std::string playing = EffectsText("Copies");
    EXPECT_EQ(1, std::count(playing.begin(), playing.end(), '|')) << "both stay while they play: " << playing;
    Effects("EndAnimations");
    FrameOf(0.5);
    EXPECT_EQ("", EffectsText("Copies")) << "each copy goes when its animation has ended";

    Effects("DropPlayer");
    EXPECT_FALSE(EffectsFlag("IsInstance")) << "a destroyed player clears the slot";
}

TEST_F(TownEffectsTest, TheShopCompanionFollowsTheShopState)
{
    int x = 4, y = 4, producing = 6, endIn = 90, recipe = 300;
    Effects("Shop", { &x, &y, &producing, &endIn, &recipe });
    for (const char* name : { "shop_busy_early", "shop_busy_late", "shop_spoiled", "00012C" })
        Effects("Visual", { String(name) });
    EXPECT_EQ("mode 0 idle shows nothing", Companion());
    Frame();
    EXPECT_EQ("mode 1 loading shows nothing", Companion()) << "a tenth done: the early visual";
    EXPECT_EQ("shop_busy_early.asset", EffectsText("Asked"));
    ASSERT_TRUE(Answer("shop_busy_early", false));
    EXPECT_EQ("mode 1 idle shows shop_busy_early on layer 9 under shop_attachment scale 1", Companion());

    // Past a fifth of the time, the late visual takes over once.
    int seconds = 20;
    Effects("Advance", { &seconds });
    Frame();
    Frame();
    EXPECT_EQ("shop_busy_early.asset shop_busy_late.asset", EffectsText("Asked"));
    EXPECT_EQ("mode 2 loading shows nothing", Companion()) << "the old visual goes at once";

    // A change while loading waits for the load; a failed load shows nothing.
    SetState(8);
    Frame();
    EXPECT_EQ("shop_busy_early.asset shop_busy_late.asset", EffectsText("Asked"));
    ASSERT_TRUE(Answer("shop_busy_late", true));
    EXPECT_EQ("mode 2 idle shows nothing", Companion());
    Frame();
    EXPECT_EQ("shop_busy_early.asset shop_busy_late.asset shop_spoiled.asset", EffectsText("Asked"));
    ASSERT_TRUE(Answer("shop_spoiled", false));
    EXPECT_EQ("mode 4 idle shows shop_spoiled on layer 9 under shop_attachment scale 1", Companion());

    SetState(7);
    Frame();
    ASSERT_TRUE(Answer("00012C", false)) << "the product ready: its recipe's picture";
    EXPECT_EQ("mode 3 idle shows 00012C on layer 9 under shop_attachment scale 1", Companion());

    SetState(5);
    Frame();
    EXPECT_EQ("mode 0 idle shows nothing", Companion()) << "an idle shop shows no visual";
    Frame();
    EXPECT_EQ("shop_busy_early.asset shop_busy_late.asset shop_spoiled.asset 00012C.asset", EffectsText("Asked"))
        << "nothing more asked";
}

TEST_F(TownEffectsTest, APlayOnceEffectPlaysOnceAndRemovesItself)
{
    float seconds = 1.2f;
    Effects("PlayOnce", { &seconds });
    FrameOf(0.5);
    EXPECT_EQ("playing 1", EffectsText("PlayOnceState")) << "started once (wrap mode 1)";
    FrameOf(0.5);
    EXPECT_EQ("playing 1", EffectsText("PlayOnceState"));
    Effects("EndAnimations");
    FrameOf(0.5);
    EXPECT_EQ("gone", EffectsText("PlayOnceState"));
}

TEST_F(TownEffectsTest, TheDataHolderForwardsItsMessageOnlyToASetCallback)
{
    MonoObject* result = Effects("Notified");
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(2, *static_cast<int*>(mono_object_unbox(result)));
}
