/*
 * Checks how an AnimationClip reports its range, length and type, how SetCurve files, replaces,
 * refuses and removes records, and which calls notify the clip-changed hook or drop the muscle
 * clip. The fixture gives each test a new clip and an empty hook log, which lives in a global that
 * RecordClipChange fills. Where a counting test's own preparation notifies, the log is cleared
 * again before the measured call. GiveMuscleClip attaches a muscle clip whose later presence or
 * absence shows whether a call dropped it. The last test looks at a default ClipMuscleConstant
 * with no clip at all.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"

namespace
{
    struct HookCall
    {
        AnimationClip* clip;
        AnimationClipStateNode* states;
    };
    // The hook is a plain function and carries no fixture pointer, so its calls land in a global.
    // The global outlives each test, which is why SetUp has to empty it.
    std::vector<HookCall> gAnimationClipHookCalls;
    void RecordClipChange(AnimationClip* clip, AnimationClipStateNode* states)
    {
        gAnimationClipHookCalls.push_back({ clip, states });
    }

    class AnimationClipTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            gAnimationClipHookCalls.clear();
            AnimationClip::SetClipChangedHook(&RecordClipChange);
            clip = Create<AnimationClip>();
            clip->AwakeFromLoad(kAwakeFromLoadQueue);
            // Creating and awakening the clip may already call the hook, which was installed
            // before them. A second clear makes each test start from zero calls.
            gAnimationClipHookCalls.clear();
        }
        void TearDown() override
        {
            // Taken out before the base tears down, so changes made to clips there aren't
            // recorded.
            AnimationClip::SetClipChangedHook(nullptr);
            ObjectModelTest::TearDown();
        }

        static AnimationCurve Curve(std::initializer_list<std::pair<float, float>> keys)
        {
            AnimationCurve curve;
            for (const auto& key : keys)
                curve.AddKey(Keyframe(key.first, key.second));
            return curve;
        }

        // Gives the clip a muscle clip, so that dropping it shows.
        void GiveMuscleClip()
        {
            // The block comes from the clip's own allocator, because dropping the muscle clip
            // empties that allocator too; BadTransformComponentLeavesAnEmptyRecordAndNotifies
            // checks this through GetHead.
            void* memory = clip->GetClipAllocator().Allocate(sizeof(ClipMuscleConstant), 16);
            ASSERT_NE(nullptr, memory);
            // 64 is just the size told to the clip, which GetStats would report; it isn't derived
            // from the struct.
            SetMuscle(*clip, new (memory) ClipMuscleConstant(), 64);
            ASSERT_NE(nullptr, clip->GetMuscleClip());
        }

        // The using declarations make the two inherited setters nameable from the fixture. A
        // pointer such as &Access::SetMuscleClip still has the type of a pointer to a member of
        // AnimationClip, so it can be applied to a plain clip and no Access object is ever
        // created.
        struct Access : AnimationClip
        {
            using AnimationClip::SetAnimationTypeForLoad;
            using AnimationClip::SetMuscleClip;
        };
        static void SetMuscle(AnimationClip& target, ClipMuscleConstant* muscle, uint32_t size)
        {
            (target.*(&Access::SetMuscleClip))(muscle, size);
        }
        static void SetType(AnimationClip& target, int type)
        {
            (target.*(&Access::SetAnimationTypeForLoad))(type);
        }

        AnimationClip* clip = nullptr;
    };
}

TEST_F(AnimationClipTest, NewClipCoversOneSecond)
{
    EXPECT_EQ(std::make_pair(0.0f, 1.0f), clip->GetRange());
    EXPECT_FLOAT_EQ(1.0f, clip->GetLength());
    EXPECT_EQ(1, clip->GetAnimationType());
    EXPECT_FLOAT_EQ(60.0f, clip->GetSampleRate());
}

// A reference curve's last key is held for one frame, so the range ends at its time plus 1 / rate:
// 2 + 1/60 here, and 2 + 1/30 once the new rate has been taken in.
TEST_F(AnimationClipTest, ReferenceCurveAddsOneFrameAndKeepsItsRangeAfterARateChange)
{
    PPtrCurve record;
    record.curve.push_back({ 0.0f, 5 });
    record.curve.push_back({ 2.0f, 6 });
    clip->GetPPtrCurves().push_back(record);
    // The record was pushed straight into the list, so the clip learns of it only through this
    // call.
    clip->ClipWasModified();
    EXPECT_FLOAT_EQ(0.0f, clip->GetRange().first);
    EXPECT_FLOAT_EQ(2.0f + 1.0f / 60.0f, clip->GetRange().second);

    // The range is a stored result. Changing the rate leaves it at 2 + 1/60 until ClipWasModified
    // works it out again.
    clip->SetSampleRate(30.0f);
    EXPECT_FLOAT_EQ(2.0f + 1.0f / 60.0f, clip->GetRange().second);
    clip->ClipWasModified();
    EXPECT_FLOAT_EQ(2.0f + 1.0f / 30.0f, clip->GetRange().second);
}

TEST_F(AnimationClipTest, ZeroRateAddsNoFrameToAReferenceCurve)
{
    PPtrCurve record;
    record.curve.push_back({ 0.0f, 5 });
    record.curve.push_back({ 2.0f, 6 });
    clip->GetPPtrCurves().push_back(record);
    // With a rate of 0 there is no frame length, as 1 / 0 isn't finite. The range then ends
    // exactly on the last key.
    clip->SetSampleRate(0.0f);
    clip->ClipWasModified();
    EXPECT_EQ(std::make_pair(0.0f, 2.0f), clip->GetRange());
}

// The keys run from 0.5 to 2.0, a span of 1.5, yet the length of a clip of type 1 is the end time,
// 2.0.
TEST_F(AnimationClipTest, LegacyLengthIsTheStopNotTheSpan)
{
    const AnimationCurve curve = Curve({ { 0.5f, 1.0f }, { 2.0f, 3.0f } });
    clip->SetCurve("", kClassID_Renderer, 0, "m_Enabled", &curve);
    EXPECT_FLOAT_EQ(0.5f, clip->GetRange().first);
    EXPECT_FLOAT_EQ(2.0f, clip->GetLength());
}

TEST_F(AnimationClipTest, AnimatorLengthComesFromTheMuscleClip)
{
    GiveMuscleClip();
    // Type 2 makes IsAnimatorMotion true. The length of 1 is that of a default ClipMuscleConstant,
    // whose stop minus start is 1.
    SetType(*clip, 2);
    EXPECT_TRUE(clip->IsAnimatorMotion());
    EXPECT_FLOAT_EQ(1.0f, clip->GetLength());
}

// The clip has no curves, so the single event sets both ends of the range. The 0 to 1 of an empty
// clip is not merged in, or the result would be (0, 3).
TEST_F(AnimationClipTest, EventsWidenTheRange)
{
    AnimationEvent event;
    event.time = 3.0f;
    clip->AddEvent(event);
    EXPECT_EQ(std::make_pair(3.0f, 3.0f), clip->GetRange());
}

TEST_F(AnimationClipTest, EnsureQuaternionContinuityCallsOnlyTheHook)
{
    const AnimationCurve curve = Curve({ { 0.0f, 1.0f }, { 1.0f, 2.0f } });
    clip->SetCurve("a", kClassID_Transform, 0, "m_LocalRotation.x", &curve);
    const std::pair<float, float> range = clip->GetRange();
    // This has to follow SetCurve, which drops a muscle clip when it changes the curves. The clear
    // below then discards the call that SetCurve made.
    GiveMuscleClip();
    gAnimationClipHookCalls.clear();

    clip->EnsureQuaternionContinuity();
    ASSERT_EQ(1u, gAnimationClipHookCalls.size());
    EXPECT_EQ(clip, gAnimationClipHookCalls[0].clip);
    // The hook's second argument is the address of the clip's own state list head, not a copy.
    EXPECT_EQ(&clip->GetAnimationStates(), gAnimationClipHookCalls[0].states);
    EXPECT_NE(nullptr, clip->GetMuscleClip());
    EXPECT_EQ(range, clip->GetRange());
}

TEST_F(AnimationClipTest, SetCurveOnAnAnimatorClipIsRefused)
{
    // The type is set first because the refusal depends on it: the same call on a clip of type 1
    // adds a record. A refused call leaves neither a record nor a hook call.
    SetType(*clip, 2);
    LogEntryCapture log;
    const AnimationCurve curve = Curve({ { 0.0f, 1.0f } });
    clip->SetCurve("", kClassID_Renderer, 0, "m_Enabled", &curve);
    EXPECT_EQ(1, log.Count("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips"));
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    EXPECT_TRUE(gAnimationClipHookCalls.empty());
}

TEST_F(AnimationClipTest, SetCurveForANonComponentIsRefused)
{
    LogEntryCapture log;
    const AnimationCurve curve = Curve({ { 0.0f, 1.0f } });
    // The clip still has type 1, so the call gets past the check on the type and is stopped by the
    // class ID.
    clip->SetCurve("", -1, 0, "x", &curve);
    EXPECT_EQ(1, log.Count("Can't assign curve because the type does not inherit from Component."));
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    EXPECT_TRUE(gAnimationClipHookCalls.empty());
}

// The part before the dot is enough to choose the rotation list, and the record for "arm" is made
// before the letter q is rejected. So an error is logged, yet the clip counts as changed: a record
// with no keys remains, the hook runs once, and the muscle clip, its memory and the bindings are
// dropped.
TEST_F(AnimationClipTest, BadTransformComponentLeavesAnEmptyRecordAndNotifies)
{
    GiveMuscleClip();
    clip->GetBindingConstant().genericBindings.push_back(GenericBinding());
    LogEntryCapture log;
    const AnimationCurve curve = Curve({ { 0.0f, 1.0f } });
    clip->SetCurve("arm", kClassID_Transform, 0, "localRotation.q", &curve);
    EXPECT_EQ(1, log.Count("Can't assign curve because localRotation.q is not a valid Transform property."));
    ASSERT_EQ(1u, clip->GetRotationCurves().size());
    EXPECT_EQ("arm", clip->GetRotationCurves()[0].path);
    EXPECT_EQ(0, clip->GetRotationCurves()[0].curve.GetKeyCount());
    EXPECT_EQ(1u, gAnimationClipHookCalls.size());
    EXPECT_EQ(nullptr, clip->GetMuscleClip());
    EXPECT_EQ(nullptr, clip->GetClipAllocator().GetHead());
    EXPECT_TRUE(clip->GetBindingConstant().genericBindings.empty());
}

// Names with and without the m_ prefix are accepted, and the letter after the dot picks the
// component. Key 1 has the value 4 in that component, while an unset one, such as position x,
// reads 0.
TEST_F(AnimationClipTest, TransformCurvesGoToTheirKindByComponent)
{
    const AnimationCurve curve = Curve({ { 0.0f, 2.0f }, { 1.0f, 4.0f } });
    clip->SetCurve("a", kClassID_Transform, 0, "m_LocalPosition.y", &curve);
    clip->SetCurve("a", kClassID_Transform, 0, "localScale.z", &curve);
    clip->SetCurve("a", kClassID_Transform, 0, "m_LocalRotation.w", &curve);
    ASSERT_EQ(1u, clip->GetPositionCurves().size());
    ASSERT_EQ(1u, clip->GetScaleCurves().size());
    ASSERT_EQ(1u, clip->GetRotationCurves().size());
    EXPECT_FLOAT_EQ(4.0f, clip->GetPositionCurves()[0].curve.GetKey(1).value.y);
    EXPECT_FLOAT_EQ(0.0f, clip->GetPositionCurves()[0].curve.GetKey(1).value.x);
    EXPECT_FLOAT_EQ(4.0f, clip->GetScaleCurves()[0].curve.GetKey(1).value.z);
    EXPECT_FLOAT_EQ(4.0f, clip->GetRotationCurves()[0].curve.GetKey(1).value.w);
    EXPECT_EQ(3u, gAnimationClipHookCalls.size());
}

TEST_F(AnimationClipTest, RemovingOneTransformComponentIsRefused)
{
    const AnimationCurve curve = Curve({ { 0.0f, 1.0f } });
    clip->SetCurve("a", kClassID_Transform, 0, "m_LocalPosition.x", &curve);
    gAnimationClipHookCalls.clear();
    // One capture spans the whole loop. The three messages differ, so each can be counted as
    // exactly 1 without a reset.
    LogEntryCapture log;
    const struct
    {
        const char* attribute;
        // The message repeats the attribute as the caller spelled it, but names the whole curve in
        // its m_ form.
        const char* message;
    } cases[] = {
        { "m_LocalPosition.x", "Can't remove individual position animation curve m_LocalPosition.x you must remove the entire animation curve with m_LocalPosition." },
        { "localRotation.y", "Can't remove individual animation rotation curve localRotation.y you must remove the entire animation curve with m_LocalRotation." },
        { "m_LocalScale.z", "Can't remove individual scale animation curve m_LocalScale.z you must remove the entire animation curve with m_LocalScale." },
    };
    for (const auto& c : cases)
    {
        // A null curve asks for removal. Path "a" has no rotation or scale record, so those two
        // cases show that the refusal comes from the name alone.
        clip->SetCurve("a", kClassID_Transform, 0, c.attribute, nullptr);
        EXPECT_EQ(1, log.Count(c.message)) << c.attribute;
    }
    EXPECT_EQ(1u, clip->GetPositionCurves().size());
    EXPECT_TRUE(gAnimationClipHookCalls.empty());
}

TEST_F(AnimationClipTest, RemovingAWholeTransformCurve)
{
    // Removing a curve that doesn't exist changes nothing and so doesn't notify.
    clip->SetCurve("none", kClassID_Transform, 0, "m_LocalPosition", nullptr);
    EXPECT_TRUE(gAnimationClipHookCalls.empty());

    const AnimationCurve curve = Curve({ { 0.0f, 1.0f } });
    clip->SetCurve("a", kClassID_Transform, 0, "m_LocalPosition.x", &curve);
    clip->SetCurve("b", kClassID_Transform, 0, "m_LocalPosition.x", &curve);
    gAnimationClipHookCalls.clear();
    // The short name removes a record that was made under the m_ name, and the path must match
    // too, so "b" stays.
    clip->SetCurve("a", kClassID_Transform, 0, "localPosition", nullptr);
    ASSERT_EQ(1u, clip->GetPositionCurves().size());
    EXPECT_EQ("b", clip->GetPositionCurves()[0].path);
    EXPECT_EQ(1u, gAnimationClipHookCalls.size());
}

TEST_F(AnimationClipTest, ScriptCurvesAreKeyedByScript)
{
    const AnimationCurve curve = Curve({ { 0.0f, 1.0f } });
    clip->SetCurve("p", kClassID_MonoBehaviour, 11, "speed", &curve);
    clip->SetCurve("p", kClassID_MonoBehaviour, 12, "speed", &curve);
    // Path, class, attribute and script all match the record made just before, so it is replaced.
    // Two records remain, not three.
    clip->SetCurve("p", kClassID_MonoBehaviour, 12, "speed", &curve);
    ASSERT_EQ(2u, clip->GetFloatCurves().size());
    EXPECT_EQ(11, clip->GetFloatCurves()[0].script);
    EXPECT_EQ(12, clip->GetFloatCurves()[1].script);

    // No record has script 13, so the removal finds nothing although path, class and attribute
    // agree.
    clip->SetCurve("p", kClassID_MonoBehaviour, 13, "speed", nullptr);
    EXPECT_EQ(2u, clip->GetFloatCurves().size());
    clip->SetCurve("p", kClassID_MonoBehaviour, 11, "speed", nullptr);
    ASSERT_EQ(1u, clip->GetFloatCurves().size());
    EXPECT_EQ(12, clip->GetFloatCurves()[0].script);
}

TEST_F(AnimationClipTest, ErasingTheFirstFloatRecordKeepsTheOthersWithTheirHashes)
{
    const AnimationCurve curve = Curve({ { 0.0f, 1.0f } });
    for (const char* attribute : { "a", "b", "c" })
        clip->SetCurve("", kClassID_Renderer, 0, attribute, &curve);
    // The hashes 100, 101 and 102 are set by hand so that each can be followed. After "a" goes,
    // "b" must still carry 101 and "c" 102, which shows that whole records move up.
    for (size_t i = 0; i < 3; i++)
        clip->GetFloatCurves()[i].hash = uint32_t(100 + i);
    clip->SetCurve("", kClassID_Renderer, 0, "a", nullptr);
    ASSERT_EQ(2u, clip->GetFloatCurves().size());
    EXPECT_EQ("b", clip->GetFloatCurves()[0].attribute);
    EXPECT_EQ(101u, clip->GetFloatCurves()[0].hash);
    EXPECT_EQ("c", clip->GetFloatCurves()[1].attribute);
    EXPECT_EQ(102u, clip->GetFloatCurves()[1].hash);
}

TEST_F(AnimationClipTest, ClearCurvesKeepsEvents)
{
    const AnimationCurve curve = Curve({ { 0.0f, 1.0f } });
    clip->SetCurve("", kClassID_Renderer, 0, "a", &curve);
    clip->SetCurve("a", kClassID_Transform, 0, "m_LocalScale.x", &curve);
    AnimationEvent event;
    clip->AddEvent(event);
    clip->ClearCurves();
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    EXPECT_TRUE(clip->GetScaleCurves().empty());
    EXPECT_EQ(1u, clip->GetEvents().size());
}

// With times 0.5, 1 and 1, a new event at 1 takes index 1, ahead of both equals. Unlike a curve
// change, this keeps the muscle clip, though the hook is still called once.
TEST_F(AnimationClipTest, AddEventGoesBeforeEventsOfTheSameTime)
{
    for (float time : { 0.5f, 1.0f, 1.0f })
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = "old";
        clip->AddEvent(event);
    }
    GiveMuscleClip();
    gAnimationClipHookCalls.clear();
    AnimationEvent event;
    event.time = 1.0f;
    event.functionName = "new";
    clip->AddEvent(event);
    ASSERT_EQ(4u, clip->GetEvents().size());
    EXPECT_EQ("new", clip->GetEvents()[1].functionName);
    EXPECT_EQ(1u, gAnimationClipHookCalls.size());
    EXPECT_NE(nullptr, clip->GetMuscleClip());
}

TEST_F(AnimationClipTest, AddEventOfItsOwnEventCopiesFirst)
{
    // The event at index 7 is passed by reference out of the list itself. It goes in ahead of its
    // equal, so the copy lands at 7 and the original shifts to 8; both must read "f7".
    for (int i = 0; i < 8; i++)
    {
        AnimationEvent event;
        event.time = float(i);
        event.functionName = "f" + std::to_string(i);
        clip->AddEvent(event);
    }
    // Inserting one of the list's own records moves it while it is read.
    clip->AddEvent(clip->GetEvents()[7]);
    ASSERT_EQ(9u, clip->GetEvents().size());
    EXPECT_EQ("f7", clip->GetEvents()[7].functionName);
    EXPECT_EQ("f7", clip->GetEvents()[8].functionName);
}

TEST_F(AnimationClipTest, SettersNotifyNobody)
{
    clip->SetSampleRate(24.0f);
    clip->SetWrapMode(2);
    EXPECT_TRUE(gAnimationClipHookCalls.empty());
    EXPECT_EQ(2, clip->GetWrapMode());
}

TEST_F(AnimationClipTest, CheckConsistencyRepairsTheType)
{
    GiveMuscleClip();
    // Type 0 is turned back into 1, the type of a new clip. The muscle clip is dropped on the way,
    // and the hook isn't called.
    SetType(*clip, 0);
    clip->CheckConsistency();
    EXPECT_EQ(1, clip->GetAnimationType());
    EXPECT_EQ(nullptr, clip->GetMuscleClip());
    EXPECT_TRUE(gAnimationClipHookCalls.empty());
}

TEST_F(AnimationClipTest, UsersAreLinkedBothWaysAndReleasedWithTheClip)
{
    UserList user(nullptr);
    clip->AddUser(user);
    ASSERT_EQ(1u, user.GetSize());
    EXPECT_EQ(1u, clip->GetUserList().GetSize());
    // Destroying the clip must take it out of the user's list as well, since that list lives on.
    // The final hook call passes a null clip, so a hook has to cope with one.
    DestroySingleObject(clip);
    EXPECT_EQ(0u, user.GetSize());
    ASSERT_FALSE(gAnimationClipHookCalls.empty());
    EXPECT_EQ(nullptr, gAnimationClipHookCalls.back().clip);
}

TEST_F(AnimationClipTest, DestroyingUnlinksTheStates)
{
    AnimationClipStateNode a, b;
    AnimationClipStateNode& head = clip->GetAnimationStates();
    // Builds the ring head, a, b, head by hand. The nodes outlive the clip, so its destruction
    // must leave them pointing at themselves and not at a head that is gone.
    a.prev = &head;
    a.next = &b;
    b.prev = &a;
    b.next = &head;
    head.next = &a;
    head.prev = &b;
    DestroySingleObject(clip);
    EXPECT_EQ(&a, a.next);
    EXPECT_EQ(&b, b.prev);
}

TEST_F(AnimationClipTest, StatsCountBindingsOnlyWithAMuscleClip)
{
    auto& bindings = clip->GetBindingConstant().genericBindings;
    // The four Transform entries differ only in their second field, the last two only in their
    // fifth. The six kinds are expected to count 1 each and the total 7, so one binding is counted
    // in the total alone.
    const GenericBinding cases[] = {
        { 0, 1, 0, kClassID_Transform, 0, 0 },
        { 0, 2, 0, kClassID_Transform, 0, 0 },
        { 0, 3, 0, kClassID_Transform, 0, 0 },
        { 0, 9, 0, kClassID_Transform, 0, 0 },
        { 0, 0, 0, kClassID_SpriteRenderer, 0, 1 },
        { 0, 0, 0, 95, 8, 0 },
        { 0, 0, 0, 95, 0, 0 },
    };
    for (const GenericBinding& binding : cases)
        bindings.push_back(binding);
    // The bindings are already in place here, but without a muscle clip they aren't counted.
    AnimationClipStats stats;
    clip->GetStats(stats);
    EXPECT_EQ(0, stats.totalCurves);

    void* memory = clip->GetClipAllocator().Allocate(sizeof(ClipMuscleConstant), 16);
    // Allocated here and not through GiveMuscleClip, so that a size of 300 can be passed and found
    // again in stats.size.
    SetMuscle(*clip, new (memory) ClipMuscleConstant(), 300);
    clip->GetStats(stats);
    EXPECT_EQ(300, stats.size);
    EXPECT_EQ(1, stats.positionCurves);
    EXPECT_EQ(1, stats.rotationCurves);
    EXPECT_EQ(1, stats.scaleCurves);
    EXPECT_EQ(1, stats.pptrCurves);
    EXPECT_EQ(1, stats.muscleCurves);
    EXPECT_EQ(1, stats.genericCurves);
    EXPECT_EQ(7, stats.totalCurves);
}

TEST(ClipMuscleConstantTest, DefaultLastsOneSecond)
{
    const ClipMuscleConstant muscle;
    EXPECT_FLOAT_EQ(1.0f, muscle.m_StopTime - muscle.m_StartTime);
    // The first and last slot are checked as samples of an index array filled with -1.
    EXPECT_EQ(-1, muscle.m_IndexArray[0]);
    EXPECT_EQ(-1, muscle.m_IndexArray[ClipMuscleConstant::kIndexArraySize - 1]);
    EXPECT_TRUE(muscle.m_KeepOriginalPositionY);
    EXPECT_FALSE(muscle.m_LoopTime);
    EXPECT_FLOAT_EQ(1.0f, muscle.m_StartX.q[3]);
    EXPECT_FLOAT_EQ(1.0f, muscle.m_MotionStopX.s[0]);
}
