/*
 * Tests the Animation component on a real game object: building states from clips, playing,
 * cross-fading, queueing, layer syncing, culling, and removing clips during an update. The fixture
 * hands clips to the component, builds their states and sets their clocks to 0, after which tests
 * step it with absolute times. Results are read from the states, the queue and the root's local
 * position, which the clips move along x. One test goes through the network provider instead of
 * calling the states directly.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class AnimationComponentTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            owner = MakeGameObject("walker");
            root = TransformOf(owner);
            animation = static_cast<Animation*>(AddComponent(*owner, Animation::kClassID, nullptr));
            ASSERT_NE(nullptr, animation);
        }

        // A legacy clip moving the root's x from a to b over (0, length).
        AnimationClip* MakeClip(const char* name, float length, float a, float b, int wrapMode)
        {
            AnimationClip* clip = Create<AnimationClip>();
            clip->SetName(name);
            clip->SetWrapMode(wrapMode);
            Vector3Curve record;
            KeyframeTpl<Vector3f> first(0.0f, Vector3f(a, 0, 0)), last(length, Vector3f(b, 0, 0));
            // Both tangents carry the slope of the straight line, so x is linear in time. A clip
            // from 0 to 4 over 2 seconds gives exactly 2 at time 1, which lets tests compute the
            // pose by hand.
            first.inSlope = first.outSlope = last.inSlope = last.outSlope = Vector3f((b - a) / length, 0, 0);
            record.curve.GetKeys().push_back(first);
            record.curve.GetKeys().push_back(last);
            clip->GetPositionCurves().push_back(record);
            // The keys were written straight into the clip's curve list, so the clip has to be
            // told that its content changed.
            clip->ClipWasModified();
            return clip;
        }

        void Give(std::initializer_list<AnimationClip*> clips)
        {
            Animation::Clips list;
            for (AnimationClip* clip : clips)
                list.push_back(PPtr<AnimationClip>(clip));
            animation->SetClips(list);
            // States are built right away, so tests can look them up before the first update.
            animation->BuildStates();
            animation->ResetStatesLastGlobalTime(0.0);
        }

        void PlayAt(const char* name)
        {
            animation->Play(name, 0);
            // With the clocks at 0, a following UpdateAnimation(t) is a step of exactly t seconds,
            // whatever the player's own time is. This has to come after Play.
            animation->ResetStatesLastGlobalTime(0.0);
        }

        GameObject* owner = nullptr;
        Transform* root = nullptr;
        Animation* animation = nullptr;
    };
}

TEST_F(AnimationComponentTest, PlayingAMissingStateLogsAndStillSucceeds)
{
    Give({ MakeClip("walk", 1.0f, 0, 1, kWrapModeLoop) });
    LogEntryCapture log;
    // Play returns true even when no state has that name, so its result doesn't tell whether
    // anything started; the log and IsPlaying do.
    EXPECT_TRUE(animation->Play("missing", 0));
    EXPECT_EQ(1, log.Count("The animation state missing could not be played because it couldn't be found!\nPlease attach an animation clip with the name 'missing' or call this function only for existing animations."))
        << log.Describe();
    EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(AnimationComponentTest, StatesAreBuiltFromLegacyClipsOnly)
{
    AnimationClip* walk = MakeClip("walk", 1.0f, 0, 1, 0);
    // The clip's own wrap mode is 0, the default, so its state takes the mode of the component.
    animation->SetWrapMode(kWrapModeLoop);
    EXPECT_EQ(0, animation->GetStateCount());
    // The null entry is skipped and makes no state, so state indices can differ from clip indices.
    Give({ walk, nullptr });
    ASSERT_EQ(1, animation->GetStateCount());
    EXPECT_EQ("walk", animation->GetStateAtIndex(0)->GetName());
    EXPECT_EQ(kWrapModeLoop, animation->GetStateAtIndex(0)->GetWrapMode());
    // An index outside the list gives null instead of failing, and the network provider's loops
    // end on that.
    EXPECT_EQ(nullptr, animation->GetStateAtIndex(1));
    EXPECT_EQ(nullptr, animation->GetStateAtIndex(-1));
}

TEST_F(AnimationComponentTest, AnInstantCrossFadeSwitchesAtOnce)
{
    // The clips hold x at 1 and at 5, so any leftover weight of the first would pull the result
    // below 5.
    Give({ MakeClip("a", 1.0f, 1, 1, kWrapModeLoop), MakeClip("b", 1.0f, 5, 5, kWrapModeLoop) });
    PlayAt("a");
    // A fade this short is carried out inside the call: both states have their final weight and
    // flag before any update runs.
    animation->CrossFade("b", 0.001f, 0);
    AnimationState* a = animation->GetState("a");
    AnimationState* b = animation->GetState("b");
    EXPECT_FALSE(a->GetEnabled());
    EXPECT_EQ(0.0f, a->GetWeight());
    EXPECT_TRUE(b->GetEnabled());
    EXPECT_EQ(1.0f, b->GetWeight());
    animation->ResetStatesLastGlobalTime(0.0);
    animation->UpdateAnimation(0.1);
    EXPECT_NEAR(5.0f, root->GetLocalPosition().x, 1e-5f);
}

TEST_F(AnimationComponentTest, PlayModeZeroLeavesOtherLayersRunning)
{
    Give({ MakeClip("a", 1.0f, 1, 1, kWrapModeLoop), MakeClip("b", 1.0f, 5, 5, kWrapModeLoop) });
    animation->GetState("a")->SetLayer(1);
    PlayAt("a");
    // Mode 0 stops only states in the layer of the started one. State b is in layer 0 and a was
    // moved to layer 1, so a keeps running until the call with kPlayAllLayers.
    animation->Play("b", 0);
    EXPECT_TRUE(animation->GetState("a")->GetEnabled());
    animation->Play("b", Animation::kPlayAllLayers);
    EXPECT_FALSE(animation->GetState("a")->GetEnabled());
}

TEST_F(AnimationComponentTest, AQueuedFadeStartsWhenItsFadeLengthIsLeft)
{
    Give({ MakeClip("once", 2.0f, 0, 2, kWrapModeOnce), MakeClip("next", 1.0f, 0, 0, kWrapModeLoop) });
    PlayAt("once");
    AnimationState* clone = animation->QueueCrossFade("next", 0.3f, 0, 0);
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ("next - Queued Clone", clone->GetName());
    EXPECT_EQ(1u, animation->GetQueue().size());
    // The playing clip lasts 2 seconds and the fade 0.3, so the queued state is due at 1.7. At 1.6
    // there are still 0.4 seconds left and it has to wait.
    animation->UpdateAnimation(1.6);
    EXPECT_EQ(1u, animation->GetQueue().size());
    EXPECT_FALSE(animation->IsPlaying("next"));
    animation->UpdateAnimation(1.7);
    EXPECT_TRUE(animation->GetQueue().empty());
    // The state that runs is the clone, whose name has a suffix, yet asking for the original name
    // finds it.
    EXPECT_TRUE(animation->IsPlaying("next"));
    EXPECT_TRUE(clone->IsFading());
}

TEST_F(AnimationComponentTest, AQueuedFadeBehindALoopWaits)
{
    Give({ MakeClip("loop", 2.0f, 0, 2, kWrapModeLoop), MakeClip("next", 1.0f, 0, 0, kWrapModeLoop) });
    PlayAt("loop");
    animation->QueueCrossFade("next", 0.3f, 0, 0);
    // A looping state has no stop time, so the moment when only the fade length is left doesn't
    // come, however far the time advances.
    for (double t : { 1.0, 5.0, 50.0 })
        animation->UpdateAnimation(t);
    EXPECT_EQ(1u, animation->GetQueue().size());
    // Stopping one state by name leaves the queue alone; only Stop without a name empties it.
    animation->Stop("loop");
    EXPECT_EQ(1u, animation->GetQueue().size());
    animation->Stop();
    EXPECT_TRUE(animation->GetQueue().empty());
    // Dropped entries keep their clones in the states.
    EXPECT_EQ(3, animation->GetStateCount());
}

TEST_F(AnimationComponentTest, CrossFadingDropsTheLayersQueueAndDeletesItsClones)
{
    Give({ MakeClip("a", 2.0f, 0, 2, kWrapModeLoop), MakeClip("b", 1.0f, 0, 0, kWrapModeLoop) });
    PlayAt("a");
    animation->QueueCrossFade("b", 0.3f, 0, 0);
    EXPECT_EQ(3, animation->GetStateCount());
    // The queue is emptied inside the call, but the clone stays among the states until the next
    // update deletes it. Until then the count still includes it.
    animation->CrossFade("a", 0.0f, 0);
    EXPECT_TRUE(animation->GetQueue().empty());
    animation->UpdateAnimation(0.1);
    EXPECT_EQ(2, animation->GetStateCount());
}

TEST_F(AnimationComponentTest, AStateReachingItsEndIsStoppedAfterItsLastPose)
{
    Give({ MakeClip("once", 2.0f, 0, 4, kWrapModeOnce) });
    PlayAt("once");
    animation->UpdateAnimation(1.0);
    EXPECT_NEAR(2.0f, root->GetLocalPosition().x, 1e-4f);
    // The step goes past the end at 2.0, so the state is stopped and rewound. The root must still
    // receive the end pose, x = 4, and neither keep the 2 from before nor fall back to 0.
    animation->UpdateAnimation(2.5);
    AnimationState* state = animation->GetState("once");
    EXPECT_FALSE(state->GetEnabled());
    EXPECT_NEAR(4.0f, root->GetLocalPosition().x, 1e-4f);
    EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(AnimationComponentTest, CullingByRenderersWithoutRenderersNeverUpdates)
{
    Give({ MakeClip("walk", 1.0f, 0, 1, kWrapModeLoop) });
    EXPECT_TRUE(animation->IsInUpdateList());
    // The object has no renderer that could make it visible, so it leaves the update list, and
    // playing a clip doesn't put it back.
    animation->SetCullingType(3);
    EXPECT_EQ(Animation::kCullingBasedOnRenderers, animation->GetCullingType());
    EXPECT_FALSE(animation->IsInUpdateList());
    PlayAt("walk");
    EXPECT_FALSE(animation->IsInUpdateList());
    EXPECT_FALSE(animation->IsVisible());
    animation->SetCullingType(0);
    EXPECT_TRUE(animation->IsInUpdateList());
}

TEST_F(AnimationComponentTest, IsPlayingSeesAQueuedCloneOfTheState)
{
    Give({ MakeClip("a", 1.0f, 0, 1, kWrapModeLoop) });
    animation->QueueCrossFade("a", 0.0f, 1, 0);
    // The original state isn't touched; IsPlaying answers for the clone that was made from it.
    EXPECT_FALSE(animation->GetState("a")->GetEnabled());
    EXPECT_TRUE(animation->IsPlaying("a"));
}

TEST_F(AnimationComponentTest, AddingAClipUnderItsOwnNameUsesItElseACopy)
{
    AnimationClip* walk = MakeClip("walk", 1.0f, 0, 1, kWrapModeLoop);
    animation->AddClip(*walk, "walk");
    ASSERT_EQ(1, animation->GetClipCount());
    EXPECT_EQ(walk, animation->GetClips()[0].Resolve());
    // A clip carries a single name, so adding it under another one makes a renamed copy and leaves
    // the original as it was. Removing the original later takes only its own state along.
    animation->AddClip(*walk, "run");
    ASSERT_EQ(2, animation->GetClipCount());
    AnimationClip* copy = animation->GetClips()[1].Resolve();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(walk, copy);
    EXPECT_STREQ("run", copy->GetName());
    EXPECT_EQ(2, animation->GetStateCount());
    animation->RemoveClip(*walk);
    EXPECT_EQ(1, animation->GetClipCount());
    EXPECT_EQ(1, animation->GetStateCount());
    EXPECT_EQ(nullptr, animation->GetState("walk"));
    // The component made this copy, not the fixture's Create, so the test destroys it itself.
    DestroyObjectImmediate(copy);
}

TEST_F(AnimationComponentTest, SyncedLayersRunAtTheirWeightedMeanTime)
{
    Give({ MakeClip("a", 1.0f, 0, 1, kWrapModeLoop), MakeClip("b", 2.0f, 0, 1, kWrapModeLoop) });
    // Syncing the same layer twice must give the same result as doing it once.
    animation->SyncLayer(0);
    animation->SyncLayer(0);
    animation->Blend("a", 1.0f, 0.0f);
    animation->Blend("b", 1.0f, 0.0f);
    animation->ResetStatesLastGlobalTime(0.0);
    animation->UpdateAnimation(0.01);
    animation->UpdateAnimation(0.5);
    const AnimationState* a = animation->GetState("a");
    const AnimationState* b = animation->GetState("b");
    EXPECT_NEAR(a->GetTime() / 1.0, b->GetTime() / 2.0, 1e-4);
    // At equal weights the layer runs at the mean of the normalized speeds, (1/1 + 1/2) / 2 = 0.75
    // rounds per second. Times the clip lengths 1 and 2, that gives 0.75 and 1.5, which keeps both
    // clips at the same fraction of their length.
    EXPECT_NEAR(0.75f, a->GetEffectiveSpeed(), 1e-5f);
    EXPECT_NEAR(1.5f, b->GetEffectiveSpeed(), 1e-5f);
}

TEST_F(AnimationComponentTest, NonLegacyClipsAreRefusedWithAWarning)
{
    // The using declaration makes the inherited setter accessible by name. The member pointer
    // formed from it still has the base class type, so it can be called on an ordinary
    // AnimationClip.
    struct Access : AnimationClip
    {
        using AnimationClip::SetAnimationTypeForLoad;
    };
    AnimationClip* clip = MakeClip("mecanim", 1.0f, 0, 1, 0);
    (clip->*&Access::SetAnimationTypeForLoad)(2);
    LogEntryCapture log;
    Give({ clip });
    EXPECT_EQ(1, log.Count("The AnimationClip 'mecanim' used by the Animation component 'walker' must be marked as Legacy.", kLogModeWarning)) << log.Describe();
    EXPECT_EQ(0, animation->GetStateCount());
}

TEST_F(AnimationComponentTest, DeactivationStopsEveryState)
{
    Give({ MakeClip("a", 1.0f, 0, 1, kWrapModeLoop) });
    PlayAt("a");
    animation->UpdateAnimation(0.2);
    // Checks that the update did build bindings; otherwise the empty list after Deactivate would
    // prove nothing.
    EXPECT_FALSE(animation->GetSampleData().boundCurves.empty());
    animation->Deactivate(0);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_TRUE(animation->GetSampleData().boundCurves.empty());
}

TEST_F(AnimationComponentTest, UpdatingAllAdvancesTheListOfTheCurrentStep)
{
    Give({ MakeClip("a", 1.0f, 0, 1, kWrapModeLoop) });
    PlayAt("a");
    AnimationState* state = animation->GetState("a");
    TimeManager* time = GetTimeManagerPtr();
    const double now = time != nullptr ? time->GetCurTime() : 0.0;
    const bool fixed = time != nullptr && time->IsInsideFixedStep();
    // Puts the component into the list that the current step doesn't process, so the first
    // UpdateAll has to pass it by.
    animation->SetAnimatePhysics(!fixed);
    ASSERT_TRUE(animation->IsInUpdateList());
    // Five seconds behind the present, so a state that was updated can be told from one that
    // wasn't.
    state->SetLastGlobalTime(now - 5.0);
    Animation::UpdateAll();
    EXPECT_EQ(now - 5.0, state->GetLastGlobalTime()) << "the other list waits";
    animation->SetAnimatePhysics(fixed);
    Animation::UpdateAll();
    EXPECT_EQ(now, state->GetLastGlobalTime());
}

TEST_F(AnimationComponentTest, TheNetworkProviderReadsAndAppliesStates)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    ASSERT_NE(nullptr, provider);
    EXPECT_EQ(0, provider->GetNetworkAnimationStateCount(*animation));
    Give({ MakeClip("a", 2.0f, 0, 1, kWrapModeLoop), MakeClip("b", 2.0f, 0, 1, kWrapModeLoop) });
    ASSERT_EQ(2, provider->GetNetworkAnimationStateCount(*animation));
    PlayAt("a");
    animation->GetState("a")->SetTime(0.5f);
    NetworkAnimationState records[2] = {};
    provider->GetNetworkAnimationStates(*animation, records, 2);
    EXPECT_TRUE(records[0].enabled);
    EXPECT_EQ(1.0f, records[0].weight);
    EXPECT_EQ(0.5f, records[0].time);
    EXPECT_FALSE(records[1].enabled);

    AnimationState* b = animation->GetState("b");
    // An old clock shows whether enabling the state sets it to the present. If it kept -100, the
    // next update would play all the time in between at once.
    b->SetLastGlobalTime(-100.0);
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager there is no present to take over, so the clock is expected to keep
    // its old value.
    const double now = time != nullptr ? time->GetCurTime() : -100.0;
    // Only the second record is replaced; the first still holds what was just read, so a gets its
    // own values back.
    records[1] = NetworkAnimationState{ true, 0.25f, 1.5f };
    provider->SetNetworkAnimationStates(*animation, records, 2);
    EXPECT_TRUE(b->GetEnabled());
    EXPECT_EQ(0.25f, b->GetWeight());
    EXPECT_EQ(1.5f, b->GetWrappedTime());
    EXPECT_EQ(now, b->GetLastGlobalTime()) << "an applied enable does not jump";
}

TEST_F(AnimationComponentTest, HandlersRemovingClipsDuringTheUpdateDeleteAfterThePass)
{
    AnimationClip* a = MakeClip("a", 1.0f, 0, 1, kWrapModeLoop);
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Remove";
    a->AddEvent(event);
    AnimationClip* b = MakeClip("b", 1.0f, 0, 1, kWrapModeLoop);
    Give({ a, b });
    animation->Blend("a", 1.0f, 0.0f);
    animation->Blend("b", 1.0f, 0.0f);
    animation->ResetStatesLastGlobalTime(0.0);
    // The dispatcher is a function pointer and a lambda that captures can't convert to one, so the
    // component reaches it through a static.
    static Animation* gTarget = nullptr;
    gTarget = animation;
    SetAnimationEventDispatcher([](const AnimationEvent&, AnimationState*, Duroz::Component*) {
        gTarget->RemoveClip("b");
        gTarget->RemoveClip("a");
        // The clip a was removed just above, so this request must not leave an entry in the queue.
        gTarget->QueueCrossFade("a", 0.1f, 0, 0);
        return true;
    });
    // The step crosses the event at 0.5 while the component is going through its states. The
    // handler removes both clips, including the one whose event is firing, so their states must
    // outlive the pass and be gone once the call returns.
    animation->UpdateAnimation(0.75);
    // The handler uses gTarget, which would point to a destroyed component once the fixture is
    // torn down.
    SetAnimationEventDispatcher(nullptr);
    EXPECT_EQ(0, animation->GetStateCount());
    EXPECT_EQ(0, animation->GetClipCount());
    EXPECT_TRUE(animation->GetQueue().empty());
}

TEST_F(AnimationComponentTest, RendererVisibilityDecidesWhetherACulledAnimationUpdates)
{
    Transform* child = MakeTransform("body", root);
    Component* renderer = AddRenderer(child->GetGameObject());
    Give({ MakeClip("walk", 1.0f, 0, 1, kWrapModeLoop) });
    // Switching to this culling type collects the renderers, also those on child objects. The
    // component starts out invisible, so it leaves the update list until a renderer event arrives.
    animation->SetCullingType(Animation::kCullingBasedOnRenderers);
    ASSERT_EQ(1u, animation->GetCullingRenderers().size());
    EXPECT_FALSE(animation->IsInUpdateList());
    // Event 0 makes the component visible without asking the renderer whether any camera sees it,
    // and that alone brings it back into the update list.
    Animation::OnRendererEvent(animation, renderer, 0);
    EXPECT_TRUE(animation->IsVisible());
    EXPECT_TRUE(animation->IsInUpdateList());
    // The renderer itself is not seen by any camera: recomputing makes the component invisible.
    Animation::OnRendererEvent(animation, renderer, 1);
    EXPECT_FALSE(animation->IsVisible());
    EXPECT_FALSE(animation->IsInUpdateList());
    // Event 2 takes the renderer out of the component's list, so no pointer to it is kept there.
    Animation::OnRendererEvent(animation, renderer, 2);
    EXPECT_TRUE(animation->GetCullingRenderers().empty());
}
