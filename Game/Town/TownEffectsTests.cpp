// The town's effects, the shop companion, the play-once effect and the data holder, hosted over
// TownGridProbe's town with TownEffectsProbe's effect player and held loader.
#include <algorithm>
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/TownProbeTestFixture.h"

namespace
{
    // Drives the effects probe through the Part calls, while frames come from the base fixture.
    // Companion and SetState are tied to cell 4,4, so the shop of a case has to be placed there.
    class TownEffectsTest : public TownPartProbeTest
    {
    protected:
        TownEffectsTest() : TownPartProbeTest("TownEffectsProbe") {}

        static void Play(int effect, float x, float y) { Part("Play", { &effect, &x, &y }); }
        // The name comes without its .asset ending, and fail set to true ends that load without a
        // visual. The result is asserted because a wrong name would leave the load pending and
        // spoil the later steps.
        static bool Answer(const char* name, bool fail) { return PartFlag("Answer", { String(name), &fail }); }
        std::string Companion() { int x = 4, y = 4; return PartText("CompanionText", { &x, &y }); }
        void SetState(int state) { int x = 4, y = 4; Part("SetState", { &x, &y, &state }); }
    };
}

TEST_F(TownEffectsTest, EffectsPlayUnderTheGridUntilTheirAnimationEnds)
{
    // Two frames of half a second stay below 1.2 seconds, so the copies must still be there after
    // them.
    float seconds = 1.2f;
    Part("Player", { &seconds });
    EXPECT_TRUE(PartFlag("IsInstance")) << "the player registers as it wakes";
    Play(0, 12.0f, -7.0f);
    Play(1, 3.0f, 4.0f);
    Play(2, 5.0f, 5.0f);
    Play(-1, 5.0f, 5.0f);
    EXPECT_EQ("collect 12,-7,10 turn 180 layers 0/0 | complete 3,4,10 turn 180 layers 9/9", PartText("Copies"))
        << "at depth 10, turned, only the completion on the town layer; other numbers play nothing";
    FrameOf(0.5);
    FrameOf(0.5);
    const std::string playing = PartText("Copies");
    // A bar separates the copies in the text, so one bar means two copies.
    EXPECT_EQ(1, std::count(playing.begin(), playing.end(), '|')) << "both stay while they play: " << playing;
    Part("EndAnimations");
    FrameOf(0.5);
    EXPECT_EQ("", PartText("Copies")) << "each copy goes when its animation has ended";

    Part("DropPlayer");
    EXPECT_FALSE(PartFlag("IsInstance")) << "a destroyed player clears the slot";
}

TEST_F(TownEffectsTest, TheShopCompanionFollowsTheShopState)
{
    // With 90 seconds left and a tenth done, the run lasts 100 seconds. Recipe 300 is 12C in
    // hexadecimal, and padded to six digits it names the picture 00012C.
    int x = 4, y = 4, producing = 6, endIn = 90, recipe = 300;
    Part("Shop", { &x, &y, &producing, &endIn, &recipe });
    for (const char* name : { "shop_busy_early", "shop_busy_late", "shop_spoiled", "00012C" })
        Part("Visual", { String(name) });
    EXPECT_EQ("mode 0 idle shows nothing", Companion());
    Frame();
    EXPECT_EQ("mode 1 loading shows nothing", Companion()) << "a tenth done: the early visual";
    EXPECT_EQ("shop_busy_early.asset", PartText("Asked"));
    ASSERT_TRUE(Answer("shop_busy_early", false));
    EXPECT_EQ("mode 1 idle shows shop_busy_early on layer 9 under shop_attachment scale 1", Companion());

    // Past a fifth of the time, the late visual takes over once.
    int seconds = 20;
    // Ten seconds were done, so 20 more make 30 of 100, past the fifth. The second frame shows
    // that the late visual is not asked for again while it loads.
    Part("Advance", { &seconds });
    Frame();
    Frame();
    EXPECT_EQ("shop_busy_early.asset shop_busy_late.asset", PartText("Asked"));
    EXPECT_EQ("mode 2 loading shows nothing", Companion()) << "the old visual goes at once";

    // A change while loading waits for the load; a failed load shows nothing.
    SetState(8);
    Frame();
    EXPECT_EQ("shop_busy_early.asset shop_busy_late.asset", PartText("Asked"));
    ASSERT_TRUE(Answer("shop_busy_late", true));
    EXPECT_EQ("mode 2 idle shows nothing", Companion());
    Frame();
    EXPECT_EQ("shop_busy_early.asset shop_busy_late.asset shop_spoiled.asset", PartText("Asked"));
    ASSERT_TRUE(Answer("shop_spoiled", false));
    EXPECT_EQ("mode 4 idle shows shop_spoiled on layer 9 under shop_attachment scale 1", Companion());

    // State 7 is the finished product, whose visual depends on the recipe instead of a fixed name.
    SetState(7);
    Frame();
    ASSERT_TRUE(Answer("00012C", false)) << "the product ready: its recipe's picture";
    EXPECT_EQ("mode 3 idle shows 00012C on layer 9 under shop_attachment scale 1", Companion());

    SetState(5);
    Frame();
    EXPECT_EQ("mode 0 idle shows nothing", Companion()) << "an idle shop shows no visual";
    // One more frame would reveal a companion that keeps asking while the shop is idle.
    Frame();
    EXPECT_EQ("shop_busy_early.asset shop_busy_late.asset shop_spoiled.asset 00012C.asset", PartText("Asked"))
        << "nothing more asked";
}

TEST_F(TownEffectsTest, APlayOnceEffectPlaysOnceAndRemovesItself)
{
    float seconds = 1.2f;
    Part("PlayOnce", { &seconds });
    FrameOf(0.5);
    // The number is the animation's wrap mode, and 1 is Unity's Once. The second look finds the
    // same text, so the effect is neither restarted nor removed before its animation ends.
    EXPECT_EQ("playing 1", PartText("PlayOnceState")) << "started once (wrap mode 1)";
    FrameOf(0.5);
    EXPECT_EQ("playing 1", PartText("PlayOnceState"));
    Part("EndAnimations");
    FrameOf(0.5);
    EXPECT_EQ("gone", PartText("PlayOnceState"));
}

TEST_F(TownEffectsTest, TheDataHolderForwardsItsMessageOnlyToASetCallback)
{
    MonoObject* result = Part("Notified");
    // Unboxing needs a real object, so a null result has to stop the case here. The boxed int is
    // then read through the pointer that mono returns.
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(2, *static_cast<int*>(mono_object_unbox(result)));
}
