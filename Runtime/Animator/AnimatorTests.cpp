/*
 * Runs animators on small hierarchies built in memory and checks the state they reach, the pose
 * they write and the data they hold. The shared fixture builds one-second clips that place a child
 * "arm" at a known x, binds them to a two-state controller and steps the animators by hand, so a
 * local x of 1 means Idle, 2 means Walk and a value between them a blend. Tests that replace
 * process-wide hooks, callbacks, clocks or managers put them back at their end, because the next
 * test shares them.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "Runtime/Animation/AnimationBlending.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetTestClips.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/AnimatorParameters.h"
#include "Runtime/Animator/AnimatorStateControl.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/StateMachine.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SerializedFixtureObjects.h"
#include "Tests/Support/StoredBytes.h"
#include "Tests/Support/VavizavChecks.h"

using Duroz::GameObject;

namespace
{
    // The using declarations make the two setters nameable from here. A member pointer taken
    // through them still has the type of an AnimationClip member, so it can be called on a plain
    // AnimationClip without casting the object.
    struct ClipAccess : AnimationClip
    {
        using AnimationClip::SetAnimationTypeForLoad;
        using AnimationClip::SetMuscleClip;
    };

    // Every test starts with an object "figure" and its child "arm". The child's name matters: the
    // clips find it by the hash of that name.
    class AnimatorTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            figure = MakeGameObject("figure");
            arm = MakeTransform("arm", TransformOf(figure));
        }

        // A one-second clip that holds the arm's local position at (x, 0, 0), or moves it from x
        // to the end's x.
        AnimationClip* ArmClip(const char* name, float x, float end = NAN)
        {
            AnimationClip* clip = Create<AnimationClip>();
            clip->SetName(name);
            vavizav::memory::ChainedAllocator& allocator = clip->GetClipAllocator();
            // NaN stands for "no end", so that every ordinary number, 0 included, can be given as
            // an end position.
            const bool moves = !std::isnan(end);
            // Two frames of x, y and z. The memory comes from the clip's own allocator, as do the
            // two structures below, so nothing here frees it. Without an end the fourth value is
            // NaN, but the constant clip counts only the first three and doesn't reach it.
            float* values = static_cast<float*>(allocator.Allocate(6 * sizeof(float), 16));
            const float frames[6] = { x, 0.0f, 0.0f, end, 0.0f, 0.0f };
            std::copy(frames, frames + 6, values);
            auto* constant = new (allocator.Allocate(sizeof(vavizav::animation::ClipConstant), 16)) vavizav::animation::ClipConstant();
            constant->m_StreamedClip = { 0, nullptr, 0 };
            constant->m_DenseClip = {};
            // A still clip: three constant curves, read from the first frame.
            constant->m_ConstantClip = { 3, values };
            if (moves)
            {
                // A moving clip: two frames of three curves, 6 values, one second apart. From 1 to
                // 3 this gives 1.5 at 0.25. The constant clip is emptied, so that the three curves
                // come from one source only and their count stays 3.
                constant->m_DenseClip = { 2, 3, 1.0f, 0.0f, 6, values };
                constant->m_ConstantClip = { 0, nullptr };
            }
            constant->m_Binding = nullptr;
            auto* muscle = new (allocator.Allocate(sizeof(ClipMuscleConstant), 16)) ClipMuscleConstant();
            muscle->m_Clip = constant;
            // With a length of exactly one second, normalized time and seconds are the same
            // number; the time checks of the tests rely on it.
            muscle->m_StartTime = 0.0f;
            muscle->m_StopTime = 1.0f;
            (clip->*(&ClipAccess::SetAnimationTypeForLoad))(2);
            (clip->*(&ClipAccess::SetMuscleClip))(muscle, sizeof(ClipMuscleConstant));
            // The curves carry no target themselves. This binding gives them one, the transform
            // whose path hashes like "arm".
            clip->GetBindingConstant().genericBindings.push_back(AnimationSetTestClips::TransformBinding(AnimationNameHash("arm"), 1));
            return clip;
        }

        // Idle plays the first clip, Walk the second; each hands over to the other at 0.9 of its
        // length within 0.1. Parameters: float "Speed", int "Count", bool "Rest".
        AnimatorController* WalkController(AnimationClip* idle, AnimationClip* walk)
        {
            // The clips have to exist first, because their instance IDs are written into the bytes
            // that the controller is read from. Awaking comes after the read, in the order of a
            // loaded object.
            AnimatorController* controller = Create<AnimatorController>();
            ReadObjectFromBuffer(*controller, VavizavChecks::ControllerWithClips("asset_walk", idle->GetInstanceID(), walk->GetInstanceID()));
            controller->AwakeFromLoad(kAwakeLoadedOnMainThread);
            return controller;
        }

        // The two heights of x, 1 and 2, let a test tell from the arm alone which state is
        // playing.
        AnimatorController* WalkController() { return WalkController(ArmClip("Idle", 1.0f), ArmClip("Walk", 2.0f)); }

        // Without a controller the animator stays unbound, which several tests use as their
        // starting point.
        Animator* AddAnimator(GameObject* owner, RuntimeAnimatorController* controller = nullptr)
        {
            Animator* animator = static_cast<Animator*>(AddComponent(*owner, kClassID_Animator, nullptr));
            if (controller != nullptr)
                animator->SetRuntimeAnimatorController(controller);
            return animator;
        }

        // Steps one animator directly, past the manager's lists, by whole steps until the seconds
        // are reached. The margin of 1e-4 absorbs the rounding of the summed steps: 0.5 at 0.05 is
        // ten updates, where a sum just below 0.5 would otherwise add an eleventh.
        static void Advance(Animator* animator, float seconds, float step = 0.05f)
        {
            for (float t = 0.0f; t < seconds - 1e-4f; t += step)
                Animator::UpdateAnimators(&animator, 1, step, true, true, step);
        }

        // Both helpers read layer 0, the only layer of the walk controller.
        static uint32_t CurrentState(const Animator* animator) { return GetCurrentAnimatorStateInfo(animator->GetStateTarget(), 0).nameHash; }
        static float CurrentTime(const Animator* animator) { return GetCurrentAnimatorStateInfo(animator->GetStateTarget(), 0).normalizedTime; }

        // Looks at both sides of the bookkeeping: the animator's index must be set, and the list
        // must hold this very animator at that index. An index left behind when another entry
        // moved would fail here.
        static bool InUpdateList(const Animator* animator)
        {
            const dynamic_array<Animator*>& list = GetAnimatorManagerPtr()->GetUpdateList();
            return animator->GetUpdateListIndex() != -1 && list[animator->GetUpdateListIndex()] == animator;
        }
        // The same two-sided check for the list of the fixed loop.
        static bool InFixedList(const Animator* animator)
        {
            const dynamic_array<Animator*>& list = GetAnimatorManagerPtr()->GetFixedList();
            return animator->GetFixedListIndex() != -1 && list[animator->GetFixedListIndex()] == animator;
        }

        GameObject* figure = nullptr;
        Transform* arm = nullptr;
        const uint32_t kIdle = AnimatorStringToHash("Idle");
        const uint32_t kWalk = AnimatorStringToHash("Walk");
    };
}

// The order of the fields, their sizes and their flag are part of the stored format, so the test
// compares the type tree first and then the bytes themselves.
TEST_F(AnimatorTest, StoredFieldsFollowTheBehaviourFieldsWithTheirFlagsAndVersion)
{
    Animator* animator = AddAnimator(figure);
    TypeTree tree;
    GenerateTypeTree(*animator, tree);
    EXPECT_EQ("Animator", tree.m_Type);
    EXPECT_EQ(3, tree.m_Version);
    std::vector<std::string> names;
    // Copied into std::string so that the whole list can be compared, and printed, as one vector.
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    EXPECT_EQ((std::vector<std::string>{ "m_GameObject", "m_Enabled", "m_Avatar", "m_Controller", "m_CullingMode", "m_UpdateMode", "m_ApplyRootMotion",
                                         "m_HasTransformHierarchy", "m_AllowConstantClipSamplingOptimization" }),
              names);
    for (const TypeTree& child : tree.m_Children)
    {
        const std::string name = child.m_Name.c_str();
        SCOPED_TRACE(name);
        const bool flagged = name == "m_ApplyRootMotion" || name == "m_HasTransformHierarchy";
        // Masked to a single bit, so other flags on a field don't matter here. The bit must be set
        // on two fields and clear on the rest.
        EXPECT_EQ(flagged ? 0x800000 : 0, child.m_MetaFlag & 0x800000);
        if (name == "m_CullingMode" || name == "m_UpdateMode")
        {
            EXPECT_EQ(4, child.m_ByteSize);
        }
        if (name == "m_ApplyRootMotion" || name == "m_HasTransformHierarchy" || name == "m_AllowConstantClipSamplingOptimization")
        {
            EXPECT_EQ(1, child.m_ByteSize);
        }
    }

    // Read and written back byte for byte: the bools of the modes align after the first.
    AnimatorController* controller = WalkController();
    StoredBytes stored;
    // The values differ from field to field where they can: modes 1 and 2, and only the last bool
    // true. Two fields read in the wrong order would show in the getters below. The controller is
    // stored by the ID of a live object, so the reference resolves to it.
    stored.Reference(figure->GetInstanceID()).Bool(false).Align();
    stored.Reference(0).Reference(controller->GetInstanceID()).Int(1).Int(2).Bool(false).Align().Bool(false).Bool(true);
    Animator* loaded = Create<Animator>();
    ReadObjectFromBuffer(*loaded, stored.Array());
    EXPECT_EQ(1, loaded->GetCullingMode());
    EXPECT_EQ(2, loaded->GetUpdateMode());
    EXPECT_FALSE(loaded->GetApplyRootMotion());
    EXPECT_FALSE(loaded->GetHasTransformHierarchy());
    EXPECT_TRUE(loaded->GetAllowConstantClipSamplingOptimization());
    EXPECT_EQ(controller, loaded->GetRuntimeAnimatorController());
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*loaded, written);
    // The sizes are compared first, which makes a lost or extra alignment easy to tell from a
    // wrong value.
    EXPECT_EQ(stored.Bytes().size(), written.size());
    EXPECT_EQ(stored.Bytes(), std::vector<uint8_t>(written.begin(), written.end()));
}

// An animator is listed only while it has a controller, is enabled and sits on an active object;
// its update mode then chooses which of the two lists holds it. The test takes away each of these
// conditions in turn.
TEST_F(AnimatorTest, ManagerMembershipFollowsControllerEnabledStateAndUpdateMode)
{
    Animator* animator = AddAnimator(figure);
    EXPECT_TRUE(animator->IsAddedToManager());
    EXPECT_FALSE(InUpdateList(animator)) << "no controller: in no list while enabled and active";
    EXPECT_FALSE(InFixedList(animator));

    animator->SetRuntimeAnimatorController(WalkController());
    EXPECT_TRUE(InUpdateList(animator));
    EXPECT_TRUE(animator->IsReady());

    // Mode 1 belongs to the fixed loop, 0 and 2 to the per-frame loop. Going from 2 to 0 stays
    // within one list, while 0 to 1 and 1 to 2 cross over in both directions.
    const struct
    {
        int mode;
        bool perFrame;
    } rows[] = { { 2, true }, { 0, true }, { 1, false }, { 2, true } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mode);
        animator->SetUpdateMode(row.mode);
        EXPECT_EQ(row.perFrame, InUpdateList(animator));
        EXPECT_EQ(!row.perFrame, InFixedList(animator));
    }

    // Swap-removal keeps the other animators' indices right.
    GameObject* second = MakeGameObject("second");
    GameObject* third = MakeGameObject("third");
    AnimatorController* controller = WalkController();
    Animator* b = AddAnimator(second, controller);
    Animator* c = AddAnimator(third, controller);
    ASSERT_TRUE(InUpdateList(b) && InUpdateList(c));
    // The first of the three leaves while two later ones stay, so an entry has to move into the
    // gap and its index has to follow. That is what the checks on b and c look at.
    animator->SetEnabled(false);
    EXPECT_FALSE(InUpdateList(animator));
    EXPECT_TRUE(InUpdateList(b));
    EXPECT_TRUE(InUpdateList(c));
    // Deactivating the object goes further than leaving the list: the evaluation data is dropped
    // too.
    second->Deactivate(0);
    EXPECT_FALSE(InUpdateList(b));
    EXPECT_EQ(nullptr, b->GetEvaluationData().memory) << "no evaluation data while inactive";
    EXPECT_TRUE(InUpdateList(c));
    // Taking the controller away ends both the membership and the readiness, though the component
    // stays enabled.
    c->SetRuntimeAnimatorController(nullptr);
    EXPECT_FALSE(InUpdateList(c));
    EXPECT_FALSE(c->IsReady());

    // Deleted while listed, without a deactivation first: it leaves the list.
    Animator* d = AddAnimator(MakeGameObject("fourth"), controller);
    ASSERT_TRUE(InUpdateList(d));
    // Counted before the deletion. Afterwards d is compared only as an address and not
    // dereferenced, since the object is gone.
    const size_t listed = GetAnimatorManagerPtr()->GetUpdateList().size();
    DeleteObjectInternal(d);
    const dynamic_array<Animator*>& list = GetAnimatorManagerPtr()->GetUpdateList();
    EXPECT_EQ(listed - 1, list.size());
    EXPECT_EQ(list.end(), std::find(list.begin(), list.end(), d));
}

// Follows one full cycle of the two states through time, with the arm's x as the witness of the
// pose.
TEST_F(AnimatorTest, IdleHandsOverToWalkByExitTimeAndThePoseFollows)
{
    Animator* animator = AddAnimator(figure, WalkController());
    ASSERT_TRUE(animator->IsReady());
    EXPECT_EQ(kIdle, CurrentState(animator));

    // Ten steps of 0.05, which is short of the exit at 0.9.
    Advance(animator, 0.5f);
    EXPECT_EQ(kIdle, CurrentState(animator));
    EXPECT_NEAR(0.5f, CurrentTime(animator), 1e-4f);
    EXPECT_NEAR(1.0f, arm->GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(1.0f, arm->GetPosition().x, 1e-5f) << "the children heard of the change";
    EXPECT_FALSE(animator->GetEvaluationData().memory->m_FirstEval);

    // At 0.9 the hand-over starts; within 0.1 it ends in Walk.
    Advance(animator, 0.45f);
    EXPECT_TRUE(IsInTransition(animator->GetStateTarget(), 0));
    // The time is now 0.95, half way through a hand-over that runs from 0.9 to 1.0. Only the
    // bounds are checked, not the exact weight.
    const float blended = arm->GetLocalPosition().x;
    EXPECT_GT(blended, 1.0f);
    EXPECT_LT(blended, 2.0f);
    Advance(animator, 0.2f);
    EXPECT_FALSE(IsInTransition(animator->GetStateTarget(), 0));
    EXPECT_EQ(kWalk, CurrentState(animator));
    EXPECT_NEAR(2.0f, arm->GetLocalPosition().x, 1e-5f);

    // And back to Idle after Walk's exit time.
    Advance(animator, 1.0f);
    EXPECT_EQ(kIdle, CurrentState(animator));
    EXPECT_NEAR(1.0f, arm->GetLocalPosition().x, 1e-5f);
}

// Separates two things an update does: it writes a pose even for a step of 0, but only a step
// above 0 ends the first evaluation.
TEST_F(AnimatorTest, SpeedScalesTimeAndAZeroStepKeepsTheFirstEvaluation)
{
    Animator* animator = AddAnimator(figure, WalkController());
    animator->SetSpeed(0.5f);
    Animator* list[] = { animator };
    Animator::UpdateAnimators(list, 1, 0.0f, true, true, 0.0f);
    EXPECT_TRUE(animator->GetEvaluationData().memory->m_FirstEval) << "an update of 0 evaluates without leaving the first evaluation";
    EXPECT_NEAR(1.0f, arm->GetLocalPosition().x, 1e-5f) << "but writes the pose";
    // A step of 0.4 at speed 0.5 moves the one-second clip by 0.2.
    Animator::UpdateAnimators(list, 1, 0.4f, true, true, 0.4f);
    EXPECT_FALSE(animator->GetEvaluationData().memory->m_FirstEval);
    EXPECT_NEAR(0.2f, CurrentTime(animator), 1e-4f);
}

// Puts three animators on one controller, one for each source of time, and stops the game's clock
// so that the three steps can't be mistaken for each other: 0, the real step and 0.02.
TEST_F(AnimatorTest, UnscaledAnimatorsUseTheRealStepAndTheFixedListItsOwnLoop)
{
    TimeManager* time = Create<TimeManager>();
    SetManagerPtrInContext(ManagerContext::kTimeManager, time);
    time->SetFixedDeltaTime(0.02f);
    AnimatorController* controller = WalkController();
    Animator* scaled = AddAnimator(figure, controller);
    Animator* unscaled = AddAnimator(MakeGameObject("unscaled"), controller);
    unscaled->SetUpdateMode(Animator::kUpdateUnscaledTime);
    Animator* fixed = AddAnimator(MakeGameObject("fixed"), controller);
    fixed->SetUpdateMode(Animator::kUpdateAnimatePhysics);

    // The process clock moves only when told.
    static double now = 0.0;
    SetTimeSinceStartupSource([] { return now; });
    time->ResetTime();
    // A scale of 0 holds the scaled delta at 0 while the unscaled delta still follows the process
    // clock.
    time->SetTimeScale(0.0f);
    time->Update();
    time->Update();
    // The clock jumps just before the last update, so the unscaled delta that the animators read
    // comes from this jump.
    now = 0.25;
    time->Update();
    ASSERT_EQ(0.0f, time->GetDeltaTime());
    // Read back from the manager instead of assumed to be 0.25; the animator only has to agree
    // with the manager.
    const float real = (float)time->GetUnscaledDeltaTime();
    ASSERT_GT(real, 0.0f);
    AnimatorUpdateCallbackA();
    AnimatorUpdateCallbackB();
    EXPECT_EQ(0.0f, CurrentTime(scaled)) << "a stopped clock gives the per-frame animators a step of 0";
    EXPECT_NEAR(real, CurrentTime(unscaled), 1e-5f);
    EXPECT_EQ(0.0f, CurrentTime(fixed)) << "the fixed list waits for its loop";

    // The fixed loop advances its own list by the fixed step of 0.02. The unscaled animator is
    // checked again to show that this loop leaves the per-frame list alone.
    AnimatorFixedCallbackA();
    AnimatorFixedCallbackB();
    EXPECT_NEAR(0.02f, CurrentTime(fixed), 1e-5f);
    EXPECT_NEAR(real, CurrentTime(unscaled), 1e-5f);
    // The time manager of the context and the clock source are global; left in place, later tests
    // would run on this test's objects and its frozen clock.
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    SetTimeSinceStartupSource(nullptr);
}

// With culling by renderers, an animator that nobody sees still runs its state machine but leaves
// the transforms alone. Having no renderer at all counts as not seen.
TEST_F(AnimatorTest, CulledAnimatorsAdvanceButWriteNothingUntilARendererIsSeen)
{
    Animator* animator = AddAnimator(figure, WalkController());
    animator->SetCullingMode(Animator::kCullingBasedOnRenderers);
    EXPECT_FALSE(animator->IsVisible());
    // A position that neither clip produces, so any write to the arm would show. 1.2 seconds are
    // enough to finish the hand-over to Walk at about 1.0.
    arm->SetLocalPosition(Vector3f(5, 5, 5));
    Advance(animator, 1.2f);
    EXPECT_EQ(kWalk, CurrentState(animator)) << "the state machine runs";
    EXPECT_EQ(Vector3f(5, 5, 5), arm->GetLocalPosition()) << "the pose is not written";

    // A renderer added to the animator's object is found without a rebind.
    AddRenderer(figure);
    ASSERT_EQ(1u, animator->GetContainedRenderers().size());
    EXPECT_FALSE(animator->IsVisible());
    Renderer* renderer = animator->GetContainedRenderers().front();
    // The event is raised by hand, as nothing is drawn in this test. The added renderer doesn't
    // count as visible until it arrives.
    renderer->InvokeEvent(kObjectEventBecameVisible);
    EXPECT_TRUE(animator->IsVisible());
    // One update after becoming visible is enough for the arm to catch up with the state reached
    // while culled.
    Advance(animator, 0.05f);
    EXPECT_NEAR(2.0f, arm->GetLocalPosition().x, 1e-5f);
    renderer->InvokeEvent(kObjectEventBecameInvisible);
    EXPECT_FALSE(animator->IsVisible());

    // Always animating needs no renderers, so the animator is visible by definition and lets go of
    // the list it collected.
    animator->SetCullingMode(Animator::kCullingAlwaysAnimate);
    EXPECT_TRUE(animator->IsVisible());
    EXPECT_TRUE(animator->GetContainedRenderers().empty());
}

// A change to the controller, a motion or the avatar makes the evaluation data stale. The message
// only releases it; the rebuild waits for the next update. Two animators on one controller show
// that each one rebuilds for itself.
TEST_F(AnimatorTest, ModificationMessagesReleaseTheDataAndTheNextUpdateRebuildsIt)
{
    AnimatorController* controller = WalkController();
    Animator* first = AddAnimator(figure, controller);
    Animator* second = AddAnimator(MakeGameObject("second"), controller);
    Advance(first, 0.5f);
    ASSERT_NE(nullptr, first->GetEvaluationData().memory);

    for (const MessageIdentifier* message : { &kOnDidModifyAnimatorController, &kOnDidModifyMotion, &kOnDidModifyAvatar })
    {
        SCOPED_TRACE(message->messageName);
        MessageData none;
        for (Animator* animator : { first, second })
        {
            // Sent through the message handler by class and ID, which also proves that the
            // animator is registered for each of the three messages.
            GetMessageHandler().HandleMessage(animator, animator->GetClassID(), message->messageID, &none);
            EXPECT_EQ(nullptr, animator->GetEvaluationData().memory);
        }
        Animator* both[] = { first, second };
        Animator::UpdateAnimators(both, 2, 0.05f, true, true, 0.05f);
        EXPECT_NE(nullptr, first->GetEvaluationData().memory);
        EXPECT_NE(nullptr, second->GetEvaluationData().memory);
    }
    // Before the loop the first animator stood at 0.5. Each rebuild begins at 0 again, so after
    // the last one only a single step of 0.05 remains.
    EXPECT_NEAR(0.05f, CurrentTime(first), 1e-4f) << "a rebuilt animator starts over";
}

// The animator keeps its own copy of the root's position, rotation and scale. A transform change
// has to refresh the parts named by its mask and leave the others as they are.
TEST_F(AnimatorTest, TransformChangesReachOnlyTheStoredPartsTheMaskNames)
{
    Animator* animator = AddAnimator(figure, WalkController());
    Transform* root = TransformOf(figure);
    vavizav::animation::AnimatorMemory* memory = animator->GetEvaluationData().memory;
    ASSERT_NE(nullptr, memory);
    // The transform tells the animator itself.
    root->SetPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(3.0f, memory->m_AvatarX.t.z);
    // The fourth component is padding with a fixed value: 0 for the position here, 1 for the scale
    // below.
    EXPECT_EQ(0.0f, memory->m_AvatarX.t.w);

    // The scale is set before the markers go in, because the transform reports this change by
    // itself. What the checks see afterwards comes from the direct call alone.
    root->SetLocalScale(Vector3f(2, 2, 2));
    // A value that none of the three parts would take from the transform, so a part still at 7 was
    // not written.
    const vavizav::math::float4 marker(7.0f, 7.0f, 7.0f, 7.0f);
    memory->m_AvatarX.t = marker;
    memory->m_AvatarX.q = marker;
    memory->m_AvatarX.s = marker;
    animator->OnTransformChanged(kScaleChanged);
    EXPECT_EQ(2.0f, memory->m_AvatarX.s.x);
    EXPECT_EQ(1.0f, memory->m_AvatarX.s.w);
    EXPECT_EQ(7.0f, memory->m_AvatarX.t.x) << "position untouched";
    EXPECT_EQ(7.0f, memory->m_AvatarX.q.w) << "rotation untouched";
}

// The parameter and state functions work on targets taken from an animator and report their result
// as a code. In this test 0 is success, 3 an animator without controller memory and 1 a parameter
// of another type.
TEST_F(AnimatorTest, ParameterAndStateOperationsReachTheBoundController)
{
    Animator* animator = AddAnimator(figure, WalkController());
    Animator* unbound = AddAnimator(MakeGameObject("unbound"));
    EXPECT_EQ(3, SetFloatID(unbound->GetParameterTarget(), AnimatorStringToHash("Speed"), 1.0f)) << "no controller memory";

    const AnimatorParameterTarget target = animator->GetParameterTarget();
    EXPECT_EQ(0, SetFloatID(target, AnimatorStringToHash("Speed"), 1.5f));
    float speed = 0.0f;
    EXPECT_EQ(0, GetFloatID(target, AnimatorStringToHash("Speed"), speed));
    EXPECT_EQ(1.5f, speed);
    // "Count" is an int, so setting it as a float is refused instead of converted.
    EXPECT_EQ(1, SetFloatID(target, AnimatorStringToHash("Count"), 1.0f));
    // "Rest" is a bool, not a trigger, yet the trigger call accepts it and leaves it true.
    EXPECT_EQ(0, SetTriggerID(target, AnimatorStringToHash("Rest")));
    bool rest = false;
    EXPECT_EQ(0, GetBoolID(target, AnimatorStringToHash("Rest"), rest));
    EXPECT_TRUE(rest);

    // A jump to Walk lands with the next update.
    GotoState(animator->GetStateTarget(), 0, kWalk, 0.25f, 0.0f, 0.0f);
    Advance(animator, 0.05f);
    // The jump is only recorded when it is asked for. The update carries it out and also applies
    // its own step, so the time reads 0.25 + 0.05 = 0.3.
    EXPECT_EQ(kWalk, CurrentState(animator));
    EXPECT_NEAR(0.3f, CurrentTime(animator), 1e-4f);
    Advance(animator, 0.05f);
    EXPECT_NEAR(2.0f, arm->GetLocalPosition().x, 1e-5f);
    EXPECT_EQ(1, GetLayerCount(animator->GetStateTarget()));
}

namespace
{
    // Scripts of the test: the behaviour bridge's hooks answer "OnAnimatorMove" alone.
    struct ScriptedMove
    {
        int calls = 0;
        Vector3f moveTo = Vector3f(9.0f, 0.0f, 0.0f);
        GameObject* destroy = nullptr;
    };
    // The hooks are plain functions with no room for a context of their own, so the test and the
    // hooks meet in this one static. It outlives a test, which is why the test assigns a fresh
    // value first.
    ScriptedMove& Scripted()
    {
        static ScriptedMove scripted;
        return scripted;
    }

    // Plays the part of a script's OnAnimatorMove: counts the call, puts the owner at a fixed
    // position in place of the root motion and, when asked, tries to destroy an object in the
    // middle of the update.
    void HandleScripted(Object* receiver, int messageID, MessageData*)
    {
        if (messageID != kOnAnimatorMove.messageID)
            return;
        ScriptedMove& scripted = Scripted();
        scripted.calls++;
        GameObject* owner = static_cast<Duroz::Component*>(receiver)->GetGameObject();
        owner->QueryComponent<Transform>()->SetPosition(scripted.moveTo);
        if (scripted.destroy != nullptr)
            DestroyObjectImmediate(scripted.destroy);
    }

    // Claims the one message and no other, so the rest of the engine's messages go on as if the
    // object had no script.
    bool CanHandleScripted(Object*, int messageID, MessageData*)
    {
        return messageID == kOnAnimatorMove.messageID;
    }
}

// Checks two effects of a script callback inside an update: its position wins and is taken over by
// the animator, and an immediate destruction it asks for is refused, because the update still
// holds pointers to the other animators.
TEST_F(AnimatorTest, AScriptTakesOverRootMotionAndCannotFreeAListedAnimator)
{
    // The hooks are global, so the current pair is kept here and set again on the last line.
    const ScriptBehaviourMessageHooks saved = GetScriptBehaviourMessageHooks();
    SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ &HandleScripted, &CanHandleScripted });
    Scripted() = ScriptedMove();
    AnimatorController* controller = WalkController();
    Animator* first = AddAnimator(figure, controller);
    // Only the first object gets a script component, so exactly one call is expected although two
    // animators are updated.
    AddComponent(*figure, kClassID_MonoBehaviour, nullptr);
    GameObject* other = MakeGameObject("other");
    Animator* second = AddAnimator(other, controller);
    // Set after the reset above, once the object exists. The first animator's callback will aim at
    // the owner of the second, which is in the same array.
    Scripted().destroy = other;

    ScopedLogCapture log;
    Animator* both[] = { first, second };
    Animator::UpdateAnimators(both, 2, 0.1f, true, true, 0.1f);
    EXPECT_EQ(1, Scripted().calls) << "only the scripted object hears it";
    EXPECT_EQ(Vector3f(9, 0, 0), TransformOf(figure)->GetPosition());
    EXPECT_EQ(9.0f, first->GetEvaluationData().memory->m_AvatarX.t.x) << "the root is read back after the script";
    // The refusal is visible as one logged error; the capture has to be in place before the update
    // runs.
    EXPECT_EQ(1, log.Count("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or "
                           "OnValidate. You must use Destroy instead."));
    ASSERT_EQ(other, FindObjectByInstanceID(other->GetInstanceID())) << "the listed animator lives on";
    // The second animator was not only kept alive but also finished its step.
    EXPECT_NEAR(0.1f, CurrentTime(second), 1e-4f);
    // The ban on immediate destruction covers the callbacks only and is lifted again by the time
    // the update returns.
    EXPECT_FALSE(GetDisableImmediateDestruction());

    SetScriptBehaviourMessageHooks(saved);
}

// The split of the work over threads must not change the result, so the same eight starting points
// are run both ways and compared.
TEST_F(AnimatorTest, WorkerJobsGiveEveryAnimatorTheSamePoseAsThisThread)
{
    // Two sets of eight figures, each starting at its own time; one set runs on this thread,
    // the other on the workers.
    AnimatorController* controller = WalkController();
    struct Set
    {
        std::vector<Animator*> animators;
        std::vector<Transform*> arms;
    } sets[2];
    for (Set& set : sets)
    {
        for (int i = 0; i < 8; i++)
        {
            const std::string name = "figure" + std::to_string(i);
            GameObject* owner = MakeGameObject(name.c_str());
            set.arms.push_back(MakeTransform("arm", TransformOf(owner)));
            set.animators.push_back(AddAnimator(owner, controller));
            // Even figures start in Idle and odd ones in Walk, at 0.0 to 0.7. The eight therefore
            // reach their hand-overs in different frames, and the jobs of one update have
            // different work to do.
            GotoState(set.animators.back()->GetStateTarget(), 0, i % 2 == 0 ? kIdle : kWalk, 0.1f * float(i), 0.0f, 0.0f);
        }
    }
    // 25 steps of 0.05 make 1.25 seconds, enough for each figure to pass an exit at 0.9. This set
    // runs before a scheduler exists, which keeps it on the calling thread.
    for (int frame = 0; frame < 25; frame++)
        Animator::UpdateAnimators(sets[0].animators.data(), 8, 0.05f, true, true, 0.05f);
    // From here on updates can use the workers. The scheduler is taken down again right after the
    // run, before the results are read.
    CreateJobScheduler();
    ASSERT_NE(nullptr, GetJobScheduler());
    for (int frame = 0; frame < 25; frame++)
        Animator::UpdateAnimators(sets[1].animators.data(), 8, 0.05f, true, true, 0.05f);
    DestroyJobScheduler();
    std::vector<uint32_t> states;
    for (size_t i = 0; i < 8; i++)
    {
        SCOPED_TRACE(i);
        states.push_back(CurrentState(sets[0].animators[i]));
        EXPECT_EQ(states.back(), CurrentState(sets[1].animators[i]));
        // Compared exactly, without a tolerance: both runs do the same arithmetic on the same
        // input, so any difference would point to work shared between the figures.
        EXPECT_EQ(CurrentTime(sets[0].animators[i]), CurrentTime(sets[1].animators[i]));
        EXPECT_EQ(sets[0].arms[i]->GetLocalPosition().x, sets[1].arms[i]->GetLocalPosition().x);
        EXPECT_GE(sets[1].arms[i]->GetLocalPosition().x, 1.0f) << "posed";
    }
    // Makes sure that the starting points really led to different states. If all eight had ended
    // in one state, equal sets would prove little.
    EXPECT_NE(states.end(), std::find(states.begin(), states.end(), kIdle));
    EXPECT_NE(states.end(), std::find(states.begin(), states.end(), kWalk));
}

// Sampling poses the hierarchy at a given time without a controller or an update. SampleClip
// answers 1 when the animator took the clip and 0 when it left the clip to others.
TEST_F(AnimatorTest, SamplingAnAnimatorClipPosesTheHierarchyAtItsTime)
{
    Animator* animator = AddAnimator(figure);
    AnimationClip* reach = ArmClip("Reach", 1.0f, 3.0f);
    SampleAnimation(*figure, *reach, 0.25f, reach->GetWrapMode());
    // The clip runs from 1 to 3 in one second, so 0.25 gives 1 + 0.25 * 2 = 1.5. In the same way
    // 1.0 gives 3 and 0.5 gives 2 below.
    EXPECT_NEAR(1.5f, arm->GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(1.5f, arm->GetPosition().x, 1e-5f) << "announced to the hierarchy";
    EXPECT_EQ(1, animator->SampleClip(*reach, 1.0f));
    EXPECT_NEAR(3.0f, arm->GetLocalPosition().x, 1e-5f);

    // A legacy clip is left to the legacy sampling.
    AnimationClip* legacy = Create<AnimationClip>();
    // A new clip is not an animator motion until its type is set, as ArmClip does for the clips it
    // makes.
    EXPECT_FALSE(legacy->IsAnimatorMotion());
    EXPECT_EQ(0, animator->SampleClip(*legacy, 0.5f));
    animator->ReleaseEvaluationData();
    EXPECT_EQ(1, animator->SampleClip(*reach, 0.5f)) << "sampling builds again after a release";
    EXPECT_NEAR(2.0f, arm->GetLocalPosition().x, 1e-5f);
}

// Reads animators from a stored fixture whose entries also describe the expected fields in JSON.
// Comparing the getters proves the reading, and comparing the bytes written back proves that
// nothing was lost on the way.
TEST_F(AnimatorTest, StoredAnimatorsOfAnotherWriterLoadAndWriteBackTheirBytes)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_animators", objects, error)) << error;
    ASSERT_EQ(2u, objects.size());
    for (const SerializedFixtureObject& object : objects)
    {
        SCOPED_TRACE(object.note);
        Animator* loaded = Create<Animator>();
        ReadObjectFromBuffer(*loaded, object.bytes);
        const nlohmann::json expected = nlohmann::json::parse(object.entry)["animator"];
        EXPECT_EQ(expected["culling"].get<int>(), loaded->GetCullingMode());
        EXPECT_EQ(expected["update"].get<int>(), loaded->GetUpdateMode());
        // The flags are listed in the order of the stored fields: root motion, transform
        // hierarchy, constant clip sampling.
        const std::vector<bool> flags = expected["flags"].get<std::vector<bool>>();
        EXPECT_EQ(flags, (std::vector<bool>{ loaded->GetApplyRootMotion(), loaded->GetHasTransformHierarchy(),
                                             loaded->GetAllowConstantClipSamplingOptimization() }));
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(*loaded, written);
        EXPECT_EQ(std::vector<uint8_t>(object.bytes.begin(), object.bytes.end()), std::vector<uint8_t>(written.begin(), written.end()));
    }
    // A reset animator writes the first object's bytes.
    Animator* reset = Create<Animator>();
    // Ties the defaults of Reset to the stored format: a changed default would show as a differing
    // byte. It relies on the fixture's first object being one with default values.
    reset->Reset();
    dynamic_array<uint8_t> fresh(kMemTempAlloc);
    WriteObjectToBuffer(*reset, fresh);
    EXPECT_EQ(std::vector<uint8_t>(objects[0].bytes.begin(), objects[0].bytes.end()), std::vector<uint8_t>(fresh.begin(), fresh.end()));
}

namespace
{
    // Collects who heard the message and with which layer, in the order of the calls. Like the
    // other hook state it is static, so the test has to clear it before use.
    std::vector<std::pair<Object*, int>>& HeardIK()
    {
        static std::vector<std::pair<Object*, int>> heard;
        return heard;
    }

    void HandleIK(Object* receiver, int messageID, MessageData* data)
    {
        // Without data the layer is recorded as -1, which no expected entry has, so such a call
        // would fail the comparison instead of passing for layer 0.
        if (messageID == kOnAnimatorIK.messageID)
            HeardIK().push_back({ static_cast<Duroz::Component*>(receiver)->GetGameObject(), data != nullptr ? data->GetInt() : -1 });
    }

    bool CanHandleIK(Object*, int messageID, MessageData*)
    {
        return messageID == kOnAnimatorIK.messageID;
    }
}

// The message goes out per layer, and only for layers with an IK pass. Both animators need a human
// avatar and a script on their object for it to be heard.
TEST_F(AnimatorTest, HumanAnimatorsHearOnAnimatorIKForTheirOwnLayersWithAnIKPass)
{
    const ScriptBehaviourMessageHooks saved = GetScriptBehaviourMessageHooks();
    SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ &HandleIK, &CanHandleIK });
    HeardIK().clear();
    Avatar* human = Create<Avatar>();
    ReadObjectFromBuffer(*human, VavizavChecks::ReadAvatarFixture("asset_human.bytes"));
    human->AwakeFromLoad(kAwakeLoadedOnMainThread);
    ASSERT_TRUE(human->IsValid());

    // One layer, and two layers of which the second has no IK pass.
    Animator* single = AddAnimator(figure, WalkController());
    single->SetAvatar(human);
    AddComponent(*figure, kClassID_MonoBehaviour, nullptr);
    GameObject* other = MakeGameObject("other");
    AnimatorController* layered = Create<AnimatorController>();
    dynamic_array<uint8_t> bytes = VavizavChecks::ReadFixtureFile(ControllerConstantFixtureFolder() + "/asset.bytes");
    ReadObjectFromBuffer(*layered, bytes);
    layered->AwakeFromLoad(kAwakeLoadedOnMainThread);
    // Guards the fixture: with a single layer, the check that the second stays silent would mean
    // nothing.
    ASSERT_EQ(2u, layered->GetAsset()->m_LayerCount);
    Animator* two = AddAnimator(other, layered);
    two->SetAvatar(human);
    AddComponent(*other, kClassID_MonoBehaviour, nullptr);
    ASSERT_TRUE(single->IsReady());
    ASSERT_TRUE(two->IsReady());
    ASSERT_TRUE(single->IsHuman());

    Animator* both[] = { single, two };
    Animator::UpdateAnimators(both, 2, 0.1f, true, true, 0.1f);
    // The whole list is compared, so an extra call for layer 1 fails as well as a lost one. The
    // order is that of the updated array.
    EXPECT_EQ((std::vector<std::pair<Object*, int>>{ { figure, 0 }, { other, 0 } }), HeardIK());
    SetScriptBehaviourMessageHooks(saved);
}

namespace
{
    struct BuiltinMove
    {
        int calls = 0;
        bool apply = false;
        Vector3f delta;
    };
    // Static for the same reason as the script state above: the callback is a lambda without
    // captures.
    BuiltinMove& Builtin()
    {
        static BuiltinMove builtin;
        return builtin;
    }
}

// Built-in root motion is first offered to the other components of the object. The animator moves
// the transform itself only if none of them reports that it applied the motion, and afterwards
// reads the root back in both cases.
TEST_F(AnimatorTest, ABodyThatAppliesTheBuiltInRootMotionKeepsTheAnimatorFromSettingTheTransform)
{
    // The rigid body's answer stands in for the physics: it marks the motion applied or not.
    MessageForwarder& forwarder = const_cast<MessageForwarder&>(*GetMessageHandler().GetForwarder(kClassID_Rigidbody));
    const MessageCallback original = forwarder.GetHandler(kOnAnimatorMoveBuiltin.messageID);
    ASSERT_NE(nullptr, original);
    forwarder.RegisterMessageCallback(
        kOnAnimatorMoveBuiltin.messageID,
        [](Object*, int, MessageData* data) {
            // The message carries a pointer to the animator's own data. Writing didApply through
            // this reference is how the answer gets back to the sender.
            RootMotionData& motion = *data->GetObject<RootMotionData>();
            Builtin().calls++;
            Builtin().delta = motion.deltaPosition;
            motion.didApply = Builtin().apply ? 1 : 0;
        },
        kMessageParameterAnimatorMove);
    Builtin() = BuiltinMove();

    Avatar* generic = Create<Avatar>();
    ReadObjectFromBuffer(*generic, VavizavChecks::ReadAvatarFixture("asset_generic.bytes"));
    generic->AwakeFromLoad(kAwakeLoadedOnMainThread);
    Animator* animator = AddAnimator(figure, WalkController());
    animator->SetAvatar(generic);
    ASSERT_TRUE(animator->IsReady());
    ASSERT_TRUE(animator->HasRootMotion()) << "the generic fixture names a root-motion bone";
    AddComponent(*figure, kClassID_Rigidbody, nullptr);
    Transform* root = TransformOf(figure);

    for (const bool applies : { true, false })
    {
        SCOPED_TRACE(applies);
        Builtin().apply = applies;
        // This must come before the stored root is changed: moving the transform reports to the
        // animator, which would overwrite the 5 with the transform's 0.
        root->SetPosition(Vector3f(0, 0, 0));
        // Where the animator believes the root is, unlike the transform.
        animator->GetEvaluationData().memory->m_AvatarX.t = vavizav::math::float4(5.0f, 0.0f, 0.0f, 0.0f);
        // The counter runs on over both rows, so each row checks for one call more than before it.
        const int before = Builtin().calls;
        Animator* list[] = { animator };
        Animator::UpdateAnimators(list, 1, 0.1f, true, false, 0.1f);
        EXPECT_EQ(before + 1, Builtin().calls);
        EXPECT_EQ(applies ? 0.0f : 5.0f, root->GetPosition().x) << "the animator sets the transform only when nobody applied the motion";
        EXPECT_EQ(root->GetPosition().x, animator->GetEvaluationData().memory->m_AvatarX.t.x) << "and reads the root back either way";
    }
    forwarder.RegisterMessageCallback(kOnAnimatorMoveBuiltin.messageID, original, kMessageParameterAnimatorMove);
}

// The evaluation data points into the avatar instead of holding a copy. When the avatar is loaded
// again, its users must let go of the old constant, while animators without that avatar are not
// disturbed.
TEST_F(AnimatorTest, AReloadedSharedAvatarReleasesEveryUsersDataAndEachRebuildsOnItsNextUpdate)
{
    Avatar* shared = Create<Avatar>();
    const dynamic_array<uint8_t> bytes = VavizavChecks::ReadAvatarFixture("asset_generic.bytes");
    ReadObjectFromBuffer(*shared, bytes);
    shared->AwakeFromLoad(kAwakeLoadedOnMainThread);
    AnimatorController* controller = WalkController();
    Animator* first = AddAnimator(figure, controller);
    Animator* second = AddAnimator(MakeGameObject("second"), controller);
    Animator* unrelated = AddAnimator(MakeGameObject("unrelated"), controller);
    first->SetAvatar(shared);
    second->SetAvatar(shared);
    ASSERT_TRUE(first->IsReady() && second->IsReady() && unrelated->IsReady());
    EXPECT_EQ(shared->GetAsset(), first->GetEvaluationData().avatarConstant) << "the avatar's constant is borrowed";

    // The same bytes into the same object: the content doesn't change, so what the animators react
    // to is the reload itself.
    ReadObjectFromBuffer(*shared, bytes);
    shared->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(nullptr, first->GetEvaluationData().memory);
    EXPECT_EQ(nullptr, second->GetEvaluationData().memory);
    EXPECT_NE(nullptr, unrelated->GetEvaluationData().memory) << "an animator without the avatar keeps its data";

    Animator* all[] = { first, second, unrelated };
    Animator::UpdateAnimators(all, 3, 0.05f, true, true, 0.05f);
    // Compared with the constant the avatar has now, which shows that the rebuild fetched it anew.
    EXPECT_EQ(shared->GetAsset(), first->GetEvaluationData().avatarConstant);
    EXPECT_EQ(shared->GetAsset(), second->GetEvaluationData().avatarConstant);
    // A rebuilt animator starts from 0, so only the step just made is on its clock.
    EXPECT_NEAR(0.05f, CurrentTime(second), 1e-4f);
}

// A match moves the root over several updates so that it arrives at the target position when the
// clip reaches the target time. A start time of 0 or more marks a match as running, a negative one
// that there is none.
TEST_F(AnimatorTest, AMatchedTargetBringsAHumanRootToItsPositionByTheTargetTime)
{
    Avatar* human = Create<Avatar>();
    ReadObjectFromBuffer(*human, VavizavChecks::ReadAvatarFixture("asset_human.bytes"));
    human->AwakeFromLoad(kAwakeLoadedOnMainThread);
    Animator* animator = AddAnimator(figure, WalkController());
    animator->SetAvatar(human);
    ASSERT_TRUE(animator->IsReady());
    ASSERT_TRUE(animator->IsHuman());
    Animator* list[] = { animator };
    // One update first, which puts the clock at 0.05, before the match is asked for.
    Animator::UpdateAnimators(list, 1, 0.05f, true, true, 0.05f);

    MatchTarget(animator->GetStateTarget(), animator->GetMatch(), Vector3f(1.0f, 0.0f, 2.0f), Quaternionf::identity, 0, Vector3f(1.0f, 1.0f, 1.0f),
                0.0f, 0.1f, 0.5f);
    ASSERT_GE(animator->GetMatch().startTime, 0.0f) << "the match runs";
    // Six steps lead from 0.05 to 0.35, short of the target time of 0.5.
    for (int frame = 0; frame < 6; frame++)
        Animator::UpdateAnimators(list, 1, 0.05f, true, true, 0.05f);
    const Vector3f halfway = TransformOf(figure)->GetPosition();
    EXPECT_GT(halfway.z, 0.0f) << "on its way at 0.35";
    EXPECT_LT(halfway.z, 2.0f);
    // Four more steps lead to 0.55, just past the target time, so the root must have arrived and
    // the match must be over.
    for (int frame = 0; frame < 4; frame++)
        Animator::UpdateAnimators(list, 1, 0.05f, true, true, 0.05f);
    const Vector3f reached = TransformOf(figure)->GetPosition();
    EXPECT_NEAR(1.0f, reached.x, 1e-3f);
    EXPECT_NEAR(2.0f, reached.z, 1e-3f);
    EXPECT_LT(animator->GetMatch().startTime, 0.0f) << "the match ends once reached";
}

// An animator clip can have no muscle data at all. A human avatar then still gives its bones a
// default pose, while a generic one leaves them alone. SampleClip returns 0 in both cases, so the
// difference shows only in the bones.
TEST_F(AnimatorTest, AClipWithoutMuscleDataPutsAHumanIntoItsDefaultPoseAndLeavesTheRestToTheLegacyPath)
{
    GameObject* body = MakeGameObject("body");
    Transform* hips = MakeTransform("Hips", TransformOf(body));
    Transform* spine = MakeTransform("Spine", hips);
    Transform* head = MakeTransform("Head", spine);
    // Far from any pose expected of the avatar, so a bone still at 9 was not written.
    const Vector3f away(9.0f, 9.0f, 9.0f);
    for (Transform* bone : { hips, spine, head })
        bone->SetLocalPosition(away);
    Animator* animator = AddAnimator(body);
    AnimationClip* empty = Create<AnimationClip>();
    (empty->*(&ClipAccess::SetAnimationTypeForLoad))(2);
    // Both conditions together select the case under test: the clip counts as an animator motion
    // and yet has no muscle clip.
    ASSERT_TRUE(empty->IsAnimatorMotion());
    ASSERT_EQ(nullptr, empty->GetMuscleClip());

    Avatar* generic = Create<Avatar>();
    ReadObjectFromBuffer(*generic, VavizavChecks::ReadAvatarFixture("asset_generic.bytes"));
    generic->AwakeFromLoad(kAwakeLoadedOnMainThread);
    animator->SetAvatar(generic);
    EXPECT_EQ(0, animator->SampleClip(*empty, 0.0f));
    EXPECT_EQ(9.0f, hips->GetLocalPosition().x) << "a generic avatar has no default pose to take";

    Avatar* human = Create<Avatar>();
    ReadObjectFromBuffer(*human, VavizavChecks::ReadAvatarFixture("asset_human.bytes"));
    human->AwakeFromLoad(kAwakeLoadedOnMainThread);
    // Changing the avatar of the same animator is enough; the next sampling works with the new
    // one.
    animator->SetAvatar(human);
    EXPECT_EQ(0, animator->SampleClip(*empty, 0.0f)) << "the legacy path still samples the clip";
    // Kept for the second sampling below, which has to give the same numbers.
    const Vector3f posed[3] = { hips->GetLocalPosition(), spine->GetLocalPosition(), head->GetLocalPosition() };
    for (const Vector3f& position : posed)
    {
        EXPECT_NE(9.0f, position.x) << "every bound bone takes the pose";
        EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z));
    }
    // The bones' parent object was not moved, so the hips' world height equals their local height
    // once the change is announced.
    EXPECT_NEAR(posed[0].y, hips->GetPosition().y, 1e-5f) << "announced to the hierarchy";

    // The same pose every time, whatever the clip's time.
    for (Transform* bone : { hips, spine, head })
        bone->SetLocalPosition(away);
    // The bones were moved away again, so matching values can only come from a new write. The time
    // is now 0.5 instead of 0, and the comparison is exact because the pose doesn't depend on it.
    animator->SampleClip(*empty, 0.5f);
    EXPECT_EQ(posed[1].x, spine->GetLocalPosition().x);
    EXPECT_EQ(posed[1].y, spine->GetLocalPosition().y);
    EXPECT_EQ(posed[2].z, head->GetLocalPosition().z);
}
