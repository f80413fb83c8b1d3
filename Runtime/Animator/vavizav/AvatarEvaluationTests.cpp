/*
 * Checks the avatar steps one at a time, on a full human rig and on small generic three-node
 * skeletons. The human tests share a fixture that builds the rig, the avatar and its memory,
 * workspace and output anew for each test, then call the steps directly and read results from
 * those objects. Expected numbers are worked out by hand from the inputs. Zero tolerances or
 * bit-identical checks stand where a step must copy or leave a value, small tolerances where it
 * computes one.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Animator/vavizav/AvatarEvaluation.h"
#include "Runtime/Animator/vavizav/HumanIK.h"
#include "Tests/Support/HumanRig.h"
#include "Tests/Support/VavizavChecks.h"

namespace
{
    namespace animation = vavizav::animation;
    namespace human = vavizav::human;
    namespace math = vavizav::math;
    namespace memory = vavizav::memory;
    namespace skeleton = vavizav::skeleton;
    using vavizav::math::float4;
    using vavizav::math::xform;
    using VavizavChecks::ExpectNear;

    // A human avatar whose skeleton is the rig's own, with its records.
    class AvatarStepsTest : public ::testing::Test
    {
    protected:
        // Each object is built from the ones before it: the human from the rig, the avatar from
        // both, and the memory, workspace and output from the avatar.
        void SetUp() override
        {
            m_Rig = HumanRig::Build(HumanRig::kFull, m_Allocator);
            m_Human = HumanRig::MakeHuman(m_Rig, m_Allocator);
            m_Avatar = animation::CreateAvatarConstant(m_Rig.skeleton, m_Human->m_SkeletonPose.Get(), m_Human->m_SkeletonPose.Get(), m_Human,
                                                       nullptr, -1, xform(), m_Allocator);
            m_Memory = animation::CreateAnimatorMemory(m_Avatar, m_Allocator);
            m_Workspace = animation::CreateAvatarWorkspace(m_Avatar, m_Allocator);
            m_Output = animation::CreateAnimatorOutput(m_Avatar, true, m_Allocator);
        }

        // Declared first and so destroyed last; the raw pointers below come from it and are not
        // deleted one by one.
        memory::ChainedAllocator m_Allocator;
        HumanRig::Rig m_Rig;
        human::Human* m_Human = nullptr;
        animation::AvatarConstant* m_Avatar = nullptr;
        animation::AnimatorMemory* m_Memory = nullptr;
        animation::AvatarWorkspace* m_Workspace = nullptr;
        animation::AnimatorOutput* m_Output = nullptr;
    };
}

// A delta of one unit must move a human by its scale, and must not move an avatar with neither a
// human nor a root motion bone.
TEST_F(AvatarStepsTest, RootMotionIntegratesScaledByTheHumanAndNotForPlainAvatars)
{
    ASSERT_TRUE(m_Avatar->IsHuman());
    animation::MotionState motion;
    // A start that is both moved and turned, so that a step ignoring the current transform would
    // show.
    m_Memory->m_AvatarX = xform(float4(1.0f, 0.0f, 0.0f, 0.0f), math::normalize(float4(0.0f, 0.3f, 0.0f, 1.0f)), float4(1.0f));
    const xform start = m_Memory->m_AvatarX;
    // The delta is still the default one, so the transform may change by no more than the rounding
    // of the normalization.
    animation::IntegrateAvatarX(m_Avatar, motion, *m_Memory);
    ExpectNear(start, m_Memory->m_AvatarX, 1e-7f, "identity delta");

    motion.m_DX.t = float4(0.0f, 0.0f, 1.0f, 0.0f);
    float distance[2];
    for (int i = 0; i < 2; i++)
    {
        // Scales 1 and 2 for the same delta.
        m_Human->m_Scale = float(i + 1);
        // Back to the start each time, so the second distance is one step and not the sum of two.
        m_Memory->m_AvatarX = start;
        animation::IntegrateAvatarX(m_Avatar, motion, *m_Memory);
        distance[i] = math::length(m_Memory->m_AvatarX.t - start.t);
    }
    // Only lengths are compared: the start rotation changes the direction of the step but not its
    // size.
    EXPECT_NEAR(1.0f, distance[0], 1e-6f);
    EXPECT_NEAR(2.0f, distance[1], 1e-6f);

    // No human, no motion skeleton and bone index -1, the case in which IntegrateAvatarX returns
    // at once; hence the bit-identical check although the delta is still one unit.
    animation::AvatarConstant* plain = animation::CreateAvatarConstant(m_Rig.skeleton, m_Rig.globalPose, m_Rig.globalPose, nullptr, nullptr, -1,
                                                                      xform(), m_Allocator);
    m_Memory->m_AvatarX = start;
    animation::IntegrateAvatarX(plain, motion, *m_Memory);
    EXPECT_TRUE(VavizavChecks::Identical(start, m_Memory->m_AvatarX));
}

// Runs ApplyHumanIK without and then with requests, since remembering the feet and clearing the
// weights must not depend on the solver having run.
TEST_F(AvatarStepsTest, IKRequestsLastOneEvaluationAndTheFeetAreRemembered)
{
    human::HumanPose& goals = *m_Output->m_HumanPoseGoalOutput;
    for (bool active : { false, true })
    {
        SCOPED_TRACE(active);
        // Fills the body skeleton poses and the goals that ApplyHumanIK works on, anew for each
        // pass.
        human::HumanRetargetToSkeleton(m_Human, *m_Output->m_HumanPoseOutput, nullptr, xform(), goals, m_Workspace->m_BodySkeletonPose,
                                       m_Workspace->m_BodySkeletonPoseA);
        // Different positions for the two feet, so that swapping them in the memory would fail.
        goals.m_GoalArray[0].m_X.t = float4(-0.1f, 0.2f, 0.1f, 0.0f);
        goals.m_GoalArray[1].m_X.t = float4(0.1f, 0.15f, -0.1f, 0.0f);
        if (active)
        {
            // The position weight, the rotation weight and the look-at are each requested once, so
            // each kind has something to clear.
            goals.m_GoalArray[2].m_WeightT = 0.5f;
            goals.m_GoalArray[3].m_WeightR = 1.0f;
            goals.m_LookAtWeight = float4(0.0f, 1.0f, 1.0f, 0.0f);
            goals.m_LookAtPosition = float4(0.0f, 1.6f, 2.0f, 0.0f);
        }
        // Copied before the call: the feet must be remembered exactly as requested, not as the
        // solver managed to reach them.
        const xform left = goals.m_GoalArray[0].m_X, right = goals.m_GoalArray[1].m_X;
        animation::ApplyHumanIK(m_Avatar, *m_Output, *m_Memory, *m_Workspace);
        EXPECT_TRUE(VavizavChecks::Identical(left, m_Memory->m_LeftFootX));
        EXPECT_TRUE(VavizavChecks::Identical(right, m_Memory->m_RightFootX));
        for (const human::HumanGoal& goal : goals.m_GoalArray)
        {
            EXPECT_EQ(0.0f, goal.m_WeightT);
            EXPECT_EQ(0.0f, goal.m_WeightR);
        }
        for (int lane = 0; lane < 4; lane++)
            EXPECT_EQ(0.0f, goals.m_LookAtWeight[lane]);
    }
}

// Runs one foot goal through the cases that leave it alone, hold it, or let it follow at a limited
// speed.
TEST_F(AvatarStepsTest, StabilizedFeetStayPlantedOrFollowAtTheAllowedSpeed)
{
    animation::AnimatorInput input;
    input.m_DeltaTime = 0.5f;
    const xform remembered(float4(0.2f, 0.0f, 0.0f, 0.0f), math::quatIdentity(), float4(1.0f));
    // Five units from the remembered foot and turned about y, farther than any row allows the foot
    // to move.
    const xform evaluated(float4(0.2f, 0.0f, 5.0f, 0.0f), math::normalize(float4(0.0f, 0.2f, 0.0f, 1.0f)), float4(1.0f));
    // In the third row the summed speed is exactly 0.1, which does not exceed the lower limit, so
    // the foot is held. In the fourth the foot rate of 2 would allow 4 a second, but over no time
    // that is a distance of 0. In the last, 4 a second for half a second is 2 of the 5 units.
    const struct
    {
        const char* what;
        bool stabilize, first;
        float dt, bodySpeed, footRate;
        bool planted;
        float moved; // -1: the goal keeps the evaluated transform
    } rows[] = {
        { "not stabilized", false, false, 0.5f, 0.0f, 0.0f, false, -1.0f },
        { "first evaluation", true, true, 0.5f, 0.0f, 0.0f, false, -1.0f },
        { "body at rest", true, false, 0.5f, 0.0f, 0.1f, true, 0.0f },
        { "no time passed", true, false, 0.0f, 2.0f, 2.0f, true, 0.0f },
        { "body at 2 units a second", true, false, 0.5f, 2.0f, 0.0f, false, 2.0f }, // doubled: 4 a second for 0.5 s
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        input.m_StabilizeFeet = r.stabilize;
        input.m_DeltaTime = r.dt;
        m_Memory->m_FirstEval = r.first;
        m_Memory->m_AvatarX = xform();
        // Places the avatar so that dividing its travel by the time step gives back bodySpeed;
        // when the step is 0 the travel is 0 as well.
        m_Workspace->m_AvatarX = xform(float4(r.bodySpeed * r.dt, 0.0f, 0.0f, 0.0f), math::quatIdentity(), float4(1.0f));
        human::HumanGoal goal;
        goal.m_X = evaluated;
        animation::FootGoalFromPose(goal, remembered, r.footRate, 0.0f, input, *m_Memory, *m_Workspace);
        // Full weights are expected in every row, including those where the transform is left
        // alone.
        EXPECT_EQ(1.0f, goal.m_WeightT);
        EXPECT_EQ(1.0f, goal.m_WeightR);
        // The row with no time passed would yield infinities or NaN if the speed were a plain
        // division by the time step.
        ASSERT_TRUE(std::isfinite(goal.m_X.t.x) && std::isfinite(goal.m_X.q.w));
        if (r.moved < 0.0f)
            EXPECT_TRUE(VavizavChecks::Identical(evaluated, goal.m_X));
        else if (r.planted)
        {
            // Exact, because a limit of 0 leaves no offset and no turn to add to the remembered
            // transform.
            ExpectNear(remembered.t, goal.m_X.t, 0.0f, "planted position");
            ExpectNear(remembered.q, goal.m_X.q, 0.0f, "planted rotation");
        }
        else
            EXPECT_NEAR(r.moved, math::length(goal.m_X.t - remembered.t), 1e-5f);
    }
}

// Carries a pose through retargeting and into the avatar skeleton without ApplyHumanIK between
// them, and checks that the hips stay where the retargeting put them.
TEST_F(AvatarStepsTest, TheSolvedPoseReachesTheAvatarSkeletonBelowTheAvatarTransform)
{
    human::HumanPose& pose = *m_Output->m_HumanPoseOutput;
    // Gives the muscles varied values within 0.2 of zero, so the pose is not a symmetric rest
    // pose.
    for (int m = 0; m < human::kBodyMuscleCount; m++)
        pose.m_DoFArray[m] = 0.2f * std::sin(float(m));
    pose.m_RootX.t = float4(0.0f, 1.0f, 0.0f, 0.0f);
    // Moved and turned away from the origin, so that a root applied twice or left out would shift
    // the hips.
    m_Memory->m_AvatarX = xform(float4(3.0f, 0.0f, 1.0f, 0.0f), math::normalize(float4(0.0f, 0.4f, 0.0f, 1.0f)), float4(1.0f));
    animation::AnimatorInput input;
    animation::ControllerConstant controller;
    animation::RetargetAndSolveFeet(m_Avatar, input, *m_Output, *m_Memory, *m_Workspace, &controller);
    // The hips where the retargeted pose has them.
    skeleton::SkeletonPose* retargeted = skeleton::CreateSkeletonPose(m_Rig.skeleton, m_Allocator);
    // Reads the body pose before it goes to the avatar skeleton; HumanPoseToSkeleton distributes
    // twist on its own copy, so this is the undistributed pose.
    skeleton::SkeletonPoseLocalToGlobal(m_Rig.skeleton, m_Workspace->m_BodySkeletonPose, retargeted);
    const int32_t hips = m_Human->m_HumanBoneIndex[human::kHips];
    const xform hipsGlobal = retargeted->m_X[hips];

    animation::HumanPoseToSkeleton(m_Avatar, *m_Output, *m_Memory, *m_Workspace);
    skeleton::SkeletonPose* written = skeleton::CreateSkeletonPose(m_Rig.skeleton, m_Allocator);
    skeleton::SkeletonPoseLocalToGlobal(m_Rig.skeleton, m_Output->m_SkeletonPoseOutput, written);
    // The avatar transform is written straight into the root, hence no tolerance.
    ExpectNear(m_Memory->m_AvatarX, m_Output->m_SkeletonPoseOutput->m_X[0], 0.0f, "avatar root");
    ExpectNear(hipsGlobal.t, written->m_X[hips].t, 1e-5f, "hips position");
    VavizavChecks::ExpectSameRotation(hipsGlobal.q, written->m_X[hips].q, 1e-5f, "hips rotation");
}

// Sends a three-node pose into values and back, with nodes that have all, some or none of their
// components as values.
TEST(SkeletonValuesTest, NodesGoToValuesAndBackWithDefaultsAndHumanNodesLeftOut)
{
    memory::ChainedAllocator allocator;
    skeleton::Skeleton* sk = skeleton::CreateSkeleton(3, 0, allocator);
    sk->m_Node[1].m_ParentId = 0;
    sk->m_Node[2].m_ParentId = 1;
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(sk, allocator);
    skeleton::SkeletonPose* defaults = skeleton::CreateSkeletonPose(sk, allocator);
    for (int n = 0; n < 3; n++)
    {
        // Every node gets its own position and scale, and the defaults below match none of them,
        // so each result shows where it came from.
        pose->m_X[n] = xform(float4(float(n), 1.0f, 2.0f, 0.0f), math::normalize(float4(0.1f * float(n), 0.0f, 0.0f, 1.0f)), float4(1.0f + float(n)));
        defaults->m_X[n] = xform(float4(-5.0f), math::quatIdentity(), float4(7.0f));
    }
    // Two positions, one quaternion and one scale, just the slots the indices below use.
    const uint32_t kinds[] = { vavizav::kPositionType, vavizav::kPositionType, vavizav::kQuaternionType, vavizav::kScaleType };
    vavizav::ValueArrayConstant* constant = vavizav::CreateValueArrayConstant(kinds, 4, allocator);
    vavizav::ValueArray* values = vavizav::CreateValueArray(constant, allocator);
    // Node 1 has all three values, node 2 only a position, node 0 none.
    const animation::SkeletonValueIndices indices[3] = { {}, { 0, 0, 0 }, { 1, -1, -1 } };
    animation::ValuesFromSkeletonPose(sk, pose, indices, *values);
    ExpectNear(pose->m_X[1].t, values->m_PositionValues[0], 0.0f, "node 1 t");
    ExpectNear(pose->m_X[1].q, values->m_QuaternionValues[0], 0.0f, "node 1 q");
    ExpectNear(pose->m_X[2].t, values->m_PositionValues[1], 0.0f, "node 2 t");

    skeleton::SkeletonPose* back = skeleton::CreateSkeletonPose(sk, allocator);
    // Any entry other than -1 marks a node as driven by the human; the 4 itself is not used as an
    // index here.
    const int32_t humanMap[3] = { -1, -1, 4 };
    animation::SkeletonPoseFromValues(back, defaults, *values, indices, humanMap, 0);
    // Node 0 had no value to go to, so its own transform is lost on the way and the default comes
    // back.
    ExpectNear(defaults->m_X[0], back->m_X[0], 0.0f, "node 0 from the defaults");
    ExpectNear(pose->m_X[1], back->m_X[1], 0.0f, "node 1 from the values");
    // Still the identity it was created with: neither the values nor the defaults reached it.
    ExpectNear(xform(), back->m_X[2], 0.0f, "a human node is left alone");
    // Starting at node 2 and without a map, the node skipped before is now filled: the position
    // from slot 1, the rest from the defaults.
    animation::SkeletonPoseFromValues(back, defaults, *values, indices, nullptr, 2);
    ExpectNear(pose->m_X[2].t, back->m_X[2].t, 0.0f, "node 2 position");
    ExpectNear(defaults->m_X[2].q, back->m_X[2].q, 0.0f, "node 2 rotation from the defaults");
}

// Replaces the chain's root by three different motions and checks that the bone, seen through
// each, ends where it was.
TEST(RootMotionBoneTest, TheMotionIsTakenOutOfTheBoneAndItsGlobalTransformKept)
{
    memory::ChainedAllocator allocator;
    // Avatar and root-motion chain: 0 root, 1 child, 2 the root motion bone.
    auto chain = [&]() {
        skeleton::Skeleton* s = skeleton::CreateSkeleton(3, 0, allocator);
        for (int i = 0; i < 3; i++)
        {
            // Gives the root the parent -1 and each other node the one before it.
            s->m_Node[i].m_ParentId = i - 1;
            s->m_ID[i] = uint32_t(10 * (i + 1));
        }
        return s;
    };
    skeleton::Skeleton* avatarSkeleton = chain();
    skeleton::SkeletonPose* reference = skeleton::CreateSkeletonPose(avatarSkeleton, allocator);
    // Puts an offset between the root and the bone, so the bone's parent is not simply the root.
    reference->m_X[1].t = float4(0.0f, 0.0f, 1.0f, 0.0f);
    animation::AvatarConstant* avatar =
        animation::CreateAvatarConstant(avatarSkeleton, reference, reference, nullptr, chain(), 2, xform(), allocator);
    animation::AvatarWorkspace* workspace = animation::CreateAvatarWorkspace(avatar, allocator);
    ASSERT_NE(nullptr, workspace->m_RootMotionSkeletonPoseA);

    // The bone's position and rotation are values; node 1 takes the reference pose.
    const uint32_t kinds[] = { vavizav::kPositionType, vavizav::kQuaternionType };
    vavizav::ValueArrayConstant* constant = vavizav::CreateValueArrayConstant(kinds, 2, allocator);
    // Only the bone has values, and its scale has none; the cleared root has nowhere to be
    // written.
    const animation::SkeletonValueIndices indices[3] = { {}, {}, { 0, 0, -1 } };
    vavizav::ValueArray* arrays[3];
    const xform bone(float4(1.0f, 0.0f, 2.0f, 0.0f), math::normalize(float4(0.0f, 0.1f, 0.0f, 1.0f)), float4(1.0f));
    // A reference to the pointer, so the loop fills the array itself. All three start with the
    // same bone transform.
    for (vavizav::ValueArray*& values : arrays)
    {
        values = vavizav::CreateValueArray(constant, allocator);
        values->m_PositionValues[0] = bone.t;
        values->m_QuaternionValues[0] = bone.q;
    }
    animation::MotionState motion;
    // With the bone globally at (1, 0, 3), this motion must leave (0.5, 0, 2) in the bone.
    motion.m_MotionStartX = xform(float4(0.5f, 0.0f, 0.0f, 0.0f), math::quatIdentity(), float4(1.0f));
    // A quarter turn about y carries node 1's offset from z to x, which puts node 1 at (1, 0, 3).
    // That is where the bone already is, so its remaining position is 0.
    motion.m_MotionStopX = xform(float4(0.0f, 0.0f, 3.0f, 0.0f), math::normalize(float4(0.0f, 1.0f, 0.0f, 1.0f)), float4(1.0f));
    motion.m_MotionX = xform(float4(1.0f, 0.0f, 0.0f, 0.0f), math::normalize(float4(0.0f, -0.5f, 0.0f, 1.0f)), float4(1.0f));
    animation::EvaluateRootMotionBone(avatar, indices, motion, *arrays[0], *arrays[1], *arrays[2], *workspace);

    // Uses the reference root, which is what the chain falls back to without root values.
    const xform globalBefore = reference->m_X[0] * reference->m_X[1] * bone;
    const xform* motions[3] = { &motion.m_MotionStartX, &motion.m_MotionStopX, &motion.m_MotionX };
    for (int i = 0; i < 3; i++)
    {
        SCOPED_TRACE(i);
        const xform after(arrays[i]->m_PositionValues[0], arrays[i]->m_QuaternionValues[0], float4(1.0f));
        // The same chain with the motion as its root: the avatar transform now carries what the
        // bone gave up.
        const xform globalAfter = *motions[i] * reference->m_X[1] * after;
        ExpectNear(globalBefore.t, globalAfter.t, 1e-5f, "bone position");
        VavizavChecks::ExpectSameRotation(globalBefore.q, globalAfter.q, 1e-5f, "bone rotation");
    }

    // A generic avatar without a root motion bone keeps its values.
    animation::AvatarConstant* plain = animation::CreateAvatarConstant(avatarSkeleton, reference, reference, nullptr, nullptr, -1, xform(), allocator);
    // Read after the evaluation above, so it is the bone's reduced position that must stay as it
    // is.
    const float4 kept = arrays[2]->m_PositionValues[0];
    animation::EvaluateRootMotionBone(plain, indices, motion, *arrays[0], *arrays[1], *arrays[2], *workspace);
    ExpectNear(kept, arrays[2]->m_PositionValues[0], 0.0f, "no root motion bone");
}

// Muscle values are positions within each degree of freedom's range around the bone's default
// frame: a zero leg is the range's centre (thigh 30 degrees forward, knee bent 80), and the
// front-back and stretch muscles turn the thigh and the shin in the body's side plane only.
TEST_F(AvatarStepsTest, LegMusclesTurnThighAndShinForwardAndBackAboutTheirRanges)
{
    // The two halves of the thigh's range scale separately: 0.6 back is 30 - 0.6 * 50 = 0 degrees,
    // and 0.5 forward is 30 + 0.5 * 90 = 75. The knee moves 80 degrees per unit: 80 - 0.5 * 80 =
    // 40 and 80 + 0.25 * 80 = 100.
    struct Case
    {
        float frontBack, stretch;
        float thighForward, kneeBend; // degrees
    } cases[] = {
        { 0.0f, 0.0f, 30.0f, 80.0f },   // the centre of both ranges
        { 0.6f, 1.0f, 0.0f, 0.0f },     // standing straight
        { 1.0f, 0.5f, -20.0f, 40.0f },  // the back end of the thigh's range (50 behind the centre)
        { -0.5f, -0.25f, 75.0f, 100.0f } // forward half of its 90
    };
    const float kDegrees = 180.0f / float(M_PI);
    for (const Case& c : cases)
    {
        human::HumanPose& pose = *m_Output->m_HumanPoseOutput;
        // Cleared for each case, so that only the two muscles below are away from zero.
        pose = human::HumanPose();
        pose.m_DoFArray[human::MuscleFromBone(human::kLeftUpperLeg, 2)] = c.frontBack;
        pose.m_DoFArray[human::MuscleFromBone(human::kLeftLowerLeg, 2)] = c.stretch;
        animation::AnimatorInput input;
        animation::ControllerConstant controller;
        animation::RetargetAndSolveFeet(m_Avatar, input, *m_Output, *m_Memory, *m_Workspace, &controller);
        animation::HumanPoseToSkeleton(m_Avatar, *m_Output, *m_Memory, *m_Workspace);
        skeleton::SkeletonPose* written = skeleton::CreateSkeletonPose(m_Rig.skeleton, m_Allocator);
        skeleton::SkeletonPoseLocalToGlobal(m_Rig.skeleton, m_Output->m_SkeletonPoseOutput, written);
        const float4 hip = written->m_X[m_Human->m_HumanBoneIndex[human::kLeftUpperLeg]].t;
        const float4 knee = written->m_X[m_Human->m_HumanBoneIndex[human::kLeftLowerLeg]].t;
        const float4 ankle = written->m_X[m_Human->m_HumanBoneIndex[human::kLeftFoot]].t;
        // Bone directions come from joint positions, so the result does not depend on how the
        // rig's bone axes are oriented.
        const float4 thigh = knee - hip, shin = ankle - knee;
        SCOPED_TRACE(testing::Message() << "front-back " << c.frontBack << ", stretch " << c.stretch);
        // No sideways part: the leg must stay in the y-z plane. This and the angles below are read
        // in global axes and so rely on the avatar not being turned.
        EXPECT_NEAR(0.0f, thigh.x, 1e-4f);
        EXPECT_NEAR(0.0f, shin.x, 1e-4f);
        // Measured from straight down: a hanging bone gives 0, one pointing towards +z gives 90.
        const float thighForward = std::atan2(thigh.z, -thigh.y) * kDegrees;
        const float shinForward = std::atan2(shin.z, -shin.y) * kDegrees;
        EXPECT_NEAR(c.thighForward, thighForward, 0.2f);
        // The bend is the angle between thigh and shin. At the centre of the ranges the thigh is
        // 30 degrees forward and the shin 50 back, which makes 80.
        EXPECT_NEAR(c.kneeBend, thighForward - shinForward, 0.2f);
    }
}
