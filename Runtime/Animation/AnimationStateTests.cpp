/*
 * Drives WrapTime and single AnimationState objects directly, with no Animation component around
 * them. The fixture replaces the event dispatcher with a recorder that notes each fired event and
 * then runs an optional action, through which a test can change the state in the middle of an
 * update. UpdateAnimation takes an absolute global time, so a step is the difference from the
 * previous call or from the time given to Init. The expected values below follow from adding up
 * those differences.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Animation/AnimationState.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    struct FiredEvent
    {
        float time;
        AnimationState* state;
    };
    // The dispatcher is a plain function pointer and can't capture anything, so the recorder and
    // the tests share these two globals. SetUp has to empty them, or one test would see the events
    // of another.
    std::vector<FiredEvent> gFiredAnimationEvents;
    std::function<void(AnimationState&, float)> gAnimationEventAction;

    bool RecordAnimationEvent(const AnimationEvent& event, AnimationState* state, Duroz::Component*)
    {
        // Recorded before the action runs, so an event whose handler moves or reverses the state
        // still counts as fired.
        gFiredAnimationEvents.push_back({ event.time, state });
        if (gAnimationEventAction)
            gAnimationEventAction(*state, event.time);
        return true;
    }

    class AnimationStateTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            gFiredAnimationEvents.clear();
            gAnimationEventAction = nullptr;
            SetAnimationEventDispatcher(&RecordAnimationEvent);
        }
        void TearDown() override
        {
            SetAnimationEventDispatcher(nullptr);
            gAnimationEventAction = nullptr;
            HierarchyTest::TearDown();
        }

        // A clip spanning (start, stop) with events at the given times.
        AnimationClip* MakeClip(float start, float stop, std::initializer_list<float> events = {})
        {
            AnimationClip* clip = Create<AnimationClip>();
            AnimationCurve curve;
            curve.AddKey(Keyframe(start, 0.0f));
            curve.AddKey(Keyframe(stop, 1.0f));
            // The curve is here for its two keys, which give the clip its range; the property it
            // moves doesn't matter to these tests.
            clip->SetCurve("", kClassID_Transform, 0, "m_LocalPosition.x", &curve);
            for (float time : events)
            {
                AnimationEvent event;
                event.time = time;
                event.functionName = "E";
                clip->AddEvent(event);
            }
            return clip;
        }

        // Keeps the firing order and drops the state pointers, so a test can compare against a
        // plain list of times.
        static std::vector<float> FiredTimes()
        {
            std::vector<float> times;
            for (const FiredEvent& fired : gFiredAnimationEvents)
                times.push_back(fired.time);
            return times;
        }
    };
}

TEST(WrapTimeTest, ModesMapTimesIntoTheRange)
{
    // On the range 0 to 2, looping takes -0.5 to 1.5 by adding one length. Ping-pong reflects 2.5,
    // which is 0.5 past the end, to 1.5, and takes 4.5 to 0.5 because a round trip lasts 4. Once
    // and clamp-forever hold the nearer end, while the default mode passes 2.5 through unbounded.
    const struct
    {
        float start, stop, t;
        int mode;
        float expected;
    } cases[] = {
        { 0, 2, 2.5f, kWrapModeLoop, 0.5f },
        { 0, 2, -0.5f, kWrapModeLoop, 1.5f },
        { 0, 2, 2.5f, kWrapModePingPong, 1.5f },
        { 0, 2, 4.5f, kWrapModePingPong, 0.5f },
        { 0, 2, 2.5f, kWrapModeOnce, 2.0f },
        { 0, 2, -1.0f, kWrapModeClampForever, 0.0f },
        { 0, 2, 2.5f, kWrapModeDefault, 2.5f },
        { 0, 2, 1.25f, kWrapModeLoop, 1.25f },
        // A range without length holds its one time instead of giving NaN.
        { 1, 1, 3.0f, kWrapModeLoop, 1.0f },
        { 1, 1, 3.0f, kWrapModePingPong, 1.0f },
    };
    for (const auto& c : cases)
    {
        // The table's values are exact in binary, so the double overload can be held to the same
        // float expectations.
        EXPECT_FLOAT_EQ(c.expected, WrapTime(c.t, { c.start, c.stop }, c.mode)) << c.t << " mode " << c.mode;
        EXPECT_DOUBLE_EQ(double(c.expected), WrapTime(double(c.t), { c.start, c.stop }, c.mode)) << c.t << " mode " << c.mode;
    }
}

TEST_F(AnimationStateTest, InitTakesTheClipsRangeAndSearchesItsEvents)
{
    AnimationClip* clip = MakeClip(0.0f, 2.0f, { 1.0f });
    AnimationState state;
    state.Init("walk", clip, 5.0, kWrapModeOnce, false);
    EXPECT_EQ("walk", state.GetName());
    EXPECT_EQ(0.0f, state.GetRange().first);
    EXPECT_EQ(2.0f, state.GetRange().second);
    EXPECT_EQ(2.0f, state.GetStopTime());
    EXPECT_EQ(5.0, state.GetLastGlobalTime());
    // An exact comparison: a new state is disabled, not fading and not a clone, and its event
    // cursor still has to be searched for.
    EXPECT_EQ(AnimationState::kHasEvents | AnimationState::kCursorSearch, state.GetFlags());
    EXPECT_EQ(3, state.GetDirtyBits());
    state.SetWrapMode(kWrapModeLoop);
    // A loop has no end of its own, so its stop time becomes infinite; running backwards then
    // turns it negative.
    EXPECT_TRUE(std::isinf(state.GetStopTime()));
    state.SetSpeed(-1.0f);
    EXPECT_LT(state.GetStopTime(), 0.0f);
}

TEST_F(AnimationStateTest, LoopFiresTheEndEventThenTheStartEvent)
{
    AnimationState state;
    state.Init("loop", MakeClip(0.0f, 1.0f, { 0.0f, 1.0f }), 0.0, kWrapModeLoop, false);
    state.SetEnabled(true);
    state.SetTime(0.9f);
    // The time goes from 0.9 to 1.1 and stays unbounded, while the wrapped time starts over at
    // 0.1. The event at the end belongs to the finished round and must come before the one at the
    // start.
    state.UpdateAnimation(0.2, nullptr);
    EXPECT_EQ((std::vector<float>{ 1.0f, 0.0f }), FiredTimes());
    EXPECT_NEAR(0.1f, state.GetWrappedTime(), 1e-5f);
    EXPECT_NEAR(1.1, state.GetTime(), 1e-5);
}

TEST_F(AnimationStateTest, PingPongFiresTheTurningEventOnce)
{
    AnimationState state;
    state.Init("pong", MakeClip(0.0f, 1.0f, { 1.0f }), 0.0, kWrapModePingPong, false);
    // The state isn't enabled in this test, yet the update below still advances it:
    // UpdateAnimation doesn't depend on the enabled flag.
    state.SetTime(0.9f);
    // 0.9 plus 0.3 gives 1.2, reflected to 0.8. The event at 1.0 is touched by both the forward
    // and the backward leg but may fire only once.
    state.UpdateAnimation(0.3, nullptr);
    EXPECT_EQ((std::vector<float>{ 1.0f }), FiredTimes());
    EXPECT_NEAR(0.8f, state.GetWrappedTime(), 1e-5f);
    // Running back towards the start fires nothing more.
    state.UpdateAnimation(0.5, nullptr);
    EXPECT_EQ(1u, gFiredAnimationEvents.size());
}

TEST_F(AnimationStateTest, PingPongEventsFireBackwardsAfterTheTurn)
{
    AnimationState state;
    state.Init("pong", MakeClip(0.0f, 1.0f, { 0.5f, 1.0f }), 0.0, kWrapModePingPong, false);
    state.SetTime(0.9f);
    state.UpdateAnimation(0.3, nullptr);
    // This step of 0.4 takes the unbounded time from 1.2 to 1.6, so the wrapped time falls from
    // 0.8 to 0.4 and crosses 0.5 in reverse.
    state.UpdateAnimation(0.7, nullptr);
    EXPECT_EQ((std::vector<float>{ 1.0f, 0.5f }), FiredTimes());
}

TEST_F(AnimationStateTest, UnknownWrapModeLogsAndAdvancesUnbounded)
{
    AnimationState state;
    // Mode 3 matches no wrap mode constant. The state then neither wraps nor clamps, and the event
    // at 0.5 is passed without firing.
    state.Init("odd", MakeClip(0.0f, 1.0f, { 0.5f }), 0.0, 3, false);
    LogEntryCapture log;
    state.UpdateAnimation(1.5, nullptr);
    EXPECT_EQ(1, log.Count("Unknown wrapMode")) << log.Describe();
    EXPECT_TRUE(gFiredAnimationEvents.empty());
    EXPECT_FLOAT_EQ(1.5f, state.GetWrappedTime());
}

TEST_F(AnimationStateTest, AHandlerSettingTheTimeEndsTheFiring)
{
    AnimationState state;
    state.Init("jump", MakeClip(0.0f, 2.0f, { 0.5f, 0.6f }), 0.0, kWrapModeOnce, false);
    // The step to 1.0 would cross both events. Once the handler sets the time at 0.5, the event at
    // 0.6 is skipped and the handler's 1.5 wins over the 1.0 the step was heading for.
    gAnimationEventAction = [](AnimationState& fired, float) { fired.SetTime(1.5f); };
    state.UpdateAnimation(1.0, nullptr);
    EXPECT_EQ((std::vector<float>{ 0.5f }), FiredTimes());
    EXPECT_FLOAT_EQ(1.5f, state.GetWrappedTime());
}

TEST_F(AnimationStateTest, AHandlerReversingTheSpeedContinuesFromTheEvent)
{
    AnimationState state;
    state.Init("back", MakeClip(0.0f, 2.0f, { 0.25f, 0.5f, 0.9f }), 0.0, kWrapModeClampForever, false);
    gAnimationEventAction = [](AnimationState& fired, float time) {
        if (time == 0.5f)
            fired.SetSpeed(-fired.GetSpeed());
    };
    // The reversal happens halfway through the step. The state stays at the event's time, 0.5, and
    // the other half second isn't played backwards.
    state.UpdateAnimation(1.0, nullptr);
    EXPECT_EQ((std::vector<float>{ 0.25f, 0.5f }), FiredTimes());
    EXPECT_FLOAT_EQ(0.5f, state.GetWrappedTime());
    EXPECT_NEAR(0.5, state.GetTime(), 1e-6);
    gAnimationEventAction = nullptr;
    // The step of 0.4 runs from 0.5 down to 0.1 and crosses 0.25. The event at 0.5, where the
    // state stood, doesn't fire a second time.
    state.UpdateAnimation(1.4, nullptr);
    EXPECT_EQ((std::vector<float>{ 0.25f, 0.5f, 0.25f }), FiredTimes());
}

TEST_F(AnimationStateTest, OnceStopsAtItsEndAndStopKeepsTheWeight)
{
    AnimationState state;
    state.Init("once", MakeClip(0.0f, 1.0f), 0.0, kWrapModeOnce, false);
    state.SetEnabled(true);
    state.SetWeightImmediate(0.7f, false);
    EXPECT_FALSE(state.UpdateAnimation(0.5, nullptr));
    // 0.5 plus 0.7 passes the end at 1.0. The call reports the stop, and the state is left
    // disabled and rewound to 0.
    EXPECT_TRUE(state.UpdateAnimation(1.2, nullptr));
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_EQ(0.0, state.GetTime());
    // The fade-out to 0 that stopped it sets the weight; a plain stop keeps it.
    state.SetWeightImmediate(0.7f, false);
    state.Stop();
    EXPECT_FLOAT_EQ(0.7f, state.GetWeight());
    state.SetEnabled(true);
    EXPECT_EQ(0.0, state.GetTime());
}

TEST_F(AnimationStateTest, FadesReachTheirTargetAndKeepTheFasterSpeed)
{
    AnimationState state;
    state.Init("fade", MakeClip(0.0f, 10.0f), 0.0, kWrapModeLoop, false);
    state.SetWeightImmediate(0.5f, false);
    state.FadeTo(0.5f, 1.0f, false);
    // Fading to the weight the state already has still ends the fade on the next update.
    state.UpdateAnimation(0.01, nullptr);
    EXPECT_FALSE(state.IsFading());
    EXPECT_FLOAT_EQ(0.5f, state.GetWeight());

    state.SetWeightImmediate(0.0f, false);
    state.FadeTo(1.0f, 1.0f, false);
    // The second fade asks for 4 seconds but keeps the first one's rate of 1 per second. Half a
    // second later the weight is therefore 0.5, not 0.125.
    state.FadeTo(1.0f, 4.0f, false);
    state.UpdateAnimation(0.51, nullptr);
    EXPECT_NEAR(0.5f, state.GetWeight(), 1e-4f);
    state.UpdateAnimation(1.02, nullptr);
    EXPECT_FLOAT_EQ(1.0f, state.GetWeight());
    EXPECT_FALSE(state.IsFading());
}

TEST_F(AnimationStateTest, FadeOutWithStopReportsTheStop)
{
    AnimationState state;
    state.Init("out", MakeClip(0.0f, 10.0f), 0.0, kWrapModeLoop, false);
    state.SetEnabled(true);
    state.SetWeightImmediate(1.0f, false);
    // A loop doesn't end by itself, so the stop reported below can only come from the fade: at
    // 0.25 it is half done, and at 0.6 its 0.5 seconds are over.
    state.FadeTo(0.0f, 0.5f, true);
    EXPECT_FALSE(state.UpdateAnimation(0.25, nullptr));
    EXPECT_TRUE(state.UpdateAnimation(0.6, nullptr));
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_EQ(0.0f, state.GetWeight());
}

TEST_F(AnimationStateTest, ClonesStoppedWhileEnabledAwaitDeletion)
{
    AnimationState state;
    state.Init("clone", MakeClip(0.0f, 1.0f), 0.0, kWrapModeOnce, true);
    state.SetFlag(AnimationState::kDestroyWhenStopped, true);
    // Stopping a state that is already disabled doesn't mark it for deletion, even with the
    // destroy flag set; only the stop of an enabled one does.
    state.Stop();
    EXPECT_FALSE(state.IsPendingDeletion());
    state.SetEnabled(true);
    state.Stop();
    EXPECT_TRUE(state.IsPendingDeletion());
}

TEST_F(AnimationStateTest, MixingTransformsSelectThemselvesAndTheirChildren)
{
    Transform* root = MakeTransform("root");
    Transform* arm = MakeTransform("arm", root);
    Transform* hand = MakeTransform("hand", arm);
    AnimationState state;
    state.Init("mix", MakeClip(0.0f, 1.0f), 0.0, kWrapModeOnce, false);
    // With no mixing transforms added, every transform is mixed; adding the first turns the list
    // into a filter.
    EXPECT_TRUE(state.ShouldMixTransform(*root));
    state.SetDirtyBits(0);
    state.AddMixingTransform(*arm, true);
    // Only the bindings need a rebuild here, not the order of the states.
    EXPECT_EQ(1, state.GetDirtyBits());
    EXPECT_FALSE(state.ShouldMixTransform(*root));
    EXPECT_TRUE(state.ShouldMixTransform(*arm));
    EXPECT_TRUE(state.ShouldMixTransform(*hand));
    state.RemoveMixingTransform(*arm);
    state.AddMixingTransform(*arm, false);
    EXPECT_FALSE(state.ShouldMixTransform(*hand));

    LogEntryCapture log;
    state.RemoveMixingTransform(*arm);
    EXPECT_EQ(0u, log.Size());
    state.RemoveMixingTransform(*arm);
    EXPECT_EQ(1, log.Count("RemoveMixingTransform couldn't find transform 'arm' in a list of mixing transforms. You can only remove transforms that have been added through AddMixingTransform"))
        << log.Describe();
}

TEST_F(AnimationStateTest, ClipChangesReachThePlayingStates)
{
    AnimationClip* clip = MakeClip(0.0f, 1.0f);
    AnimationState state;
    state.Init("changed", clip, 0.0, kWrapModeOnce, false);
    state.SetDirtyBits(0);
    AnimationEvent event;
    // The event lies beyond the last key at 1.0, so the clip's range now reaches to 3.0 and the
    // state has to take it over.
    event.time = 3.0f;
    clip->AddEvent(event);
    OnAnimationClipChanged(clip, &clip->GetAnimationStates());
    EXPECT_EQ(3.0f, state.GetRange().second);
    EXPECT_NE(0, state.GetFlags() & AnimationState::kHasEvents);
    EXPECT_EQ(1, state.GetDirtyBits());
    OnAnimationClipChanged(nullptr, &clip->GetAnimationStates());
    EXPECT_EQ(nullptr, state.GetClip());
    // The list is a ring, so a head that points to itself means the state has unlinked and the
    // clip holds no pointer to it.
    EXPECT_EQ(&clip->GetAnimationStates(), clip->GetAnimationStates().next);
}

TEST_F(AnimationStateTest, TheLastSampleUsesTheStopPoseAtAThresholdWeight)
{
    AnimationState state;
    state.Init("last", MakeClip(0.0f, 1.0f), 0.0, kWrapModeOnce, false);
    state.SetEnabled(true);
    state.SetWeightImmediate(1.0f, false);
    ASSERT_TRUE(state.UpdateAnimation(1.5, nullptr));
    // The stop has already rewound the state to 0. For one more sample it is enabled again at the
    // end pose, 1.0, with a weight close to zero; the undo must follow, or the state would stay
    // enabled.
    state.PrepareLastSample();
    EXPECT_TRUE(state.GetEnabled());
    EXPECT_FLOAT_EQ(0.0001001f, state.GetWeight());
    EXPECT_FLOAT_EQ(1.0f, state.GetWrappedTime());
    state.UndoLastSample();
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_FLOAT_EQ(0.0f, state.GetWrappedTime());
}
