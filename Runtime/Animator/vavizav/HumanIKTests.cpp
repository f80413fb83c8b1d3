/*
 * Checks retargeting, twist, look-at and limb goals on a generated humanoid rig. The fixture
 * builds the rig and one bent pose whose global transforms are derived from the local ones, and a
 * test can call Build again to get back to that start. Many expected poses come from repeating a
 * step with the lower-level calls it is made of and comparing bit for bit; elsewhere a geometric
 * result is measured with a tolerance. Refresh often runs before global transforms are measured,
 * because the solver leaves some of them behind the local pose.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "Runtime/Animator/vavizav/HumanGoalRotation.h"
#include "Runtime/Animator/vavizav/HumanIK.h"
#include "Tests/Support/HumanRig.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/VavizavChecks.h"

namespace
{
    namespace human = vavizav::human;
    namespace math = vavizav::math;
    namespace memory = vavizav::memory;
    namespace skeleton = vavizav::skeleton;
    using vavizav::math::float4;
    using vavizav::math::xform;
    using vavizav::skeleton::SkeletonPose;
    using VavizavChecks::ExpectNear;

    // Looks at all four lanes, so a NaN in the w of a translation or scale counts as well.
    bool Finite(const SkeletonPose* pose, uint32_t count)
    {
        for (uint32_t n = 0; n < count; n++)
        {
            const xform& x = pose->m_X[n];
            for (int lane = 0; lane < 4; lane++)
            {
                if (!std::isfinite(x.t[lane]) || !std::isfinite(x.q[lane]) || !std::isfinite(x.s[lane]))
                    return false;
            }
        }
        return true;
    }

    // Compares bytes, not values: 0.0 and -0.0 differ, and equal NaN patterns match. An expected
    // pose therefore has to come from the same float operations in the same order as the code it
    // checks.
    bool SamePose(const SkeletonPose* a, const SkeletonPose* b, uint32_t count)
    {
        return std::memcmp(a->m_X.Get(), b->m_X.Get(), sizeof(xform) * count) == 0;
    }

    class HumanSolveTest : public ::testing::Test
    {
    protected:
        // The rig comes first, since the human is made from it and NewPose creates poses for its
        // skeleton. A second call replaces the rig, the human and the three poses, so pointers
        // taken before it belong to the earlier rig, while m_Pose ends up with the same muscle
        // values.
        void Build(unsigned options)
        {
            m_Rig = HumanRig::Build(options, m_Allocator);
            m_Human = HumanRig::MakeHuman(m_Rig, m_Allocator);
            m_Local = NewPose();
            m_Global = NewPose();
            m_Scratch = NewPose();
            // A bent pose, so no joint sits at its zero value.
            for (int m = 0; m < human::kBodyMuscleCount; m++)
                m_Pose.m_DoFArray[m] = 0.3f * std::sin(0.7f * float(m) + 0.4f);
            skeleton::SkeletonPoseCopy(m_Human->m_SkeletonPose.Get(), m_Local);
            human::HumanMusclesToSkeletonPose(m_Human, m_Pose, m_Local);
            skeleton::SkeletonPoseLocalToGlobal(m_Rig.skeleton, m_Local, m_Global);
            skeleton::SkeletonPoseCopy(m_Global, m_Scratch);
        }
        void SetUp() override { Build(HumanRig::kFull); }

        SkeletonPose* NewPose() { return skeleton::CreateSkeletonPose(m_Rig.skeleton, m_Allocator); }
        SkeletonPose* Copy(const SkeletonPose* pose)
        {
            SkeletonPose* copy = NewPose();
            skeleton::SkeletonPoseCopy(pose, copy);
            return copy;
        }
        uint32_t Count() const { return m_Rig.skeleton->m_Count; }
        int32_t Node(int32_t bone) const { return m_Human->m_HumanBoneIndex[bone]; }
        // The global pose derived again from the local one.
        void Refresh() { skeleton::SkeletonPoseLocalToGlobal(m_Rig.skeleton, m_Local, m_Global); }

        // Declared first and so destroyed last, after the rig that was built with it.
        memory::ChainedAllocator m_Allocator;
        HumanRig::Rig m_Rig;
        human::Human* m_Human = nullptr;
        human::HumanPose m_Pose;
        SkeletonPose* m_Local = nullptr;
        SkeletonPose* m_Global = nullptr;
        SkeletonPose* m_Scratch = nullptr;
    };

    // A pose with the root and goals set apart from the identity.
    human::HumanPose GoalPose()
    {
        // Goal g stands at (0.2 g - 0.3, 0.1 + 0.4 g, 0.05), which puts goal 3 at (0.3, 1.3,
        // 0.05), and each goal has its own rotation. Weights keep their defaults, and
        // WithoutWeightsTheSolveChangesNothing relies on these being zero.
        human::HumanPose pose;
        pose.m_RootX = xform(float4(0.1f, 1.0f, -0.2f, 0.0f), math::normalize(float4(0.0f, 0.2f, 0.0f, 1.0f)), float4(1.0f));
        for (int g = 0; g < human::kLastGoal; g++)
            pose.m_GoalArray[g].m_X = xform(float4(0.2f * float(g) - 0.3f, 0.1f + 0.4f * float(g), 0.05f, 0.0f),
                                            math::normalize(float4(0.1f * float(g), 0.3f, -0.2f, 1.0f)), float4(1.0f));
        return pose;
    }

    // A xform placed by the avatar transform x with translation scale k, in double precision.
    void ExpectPlaced(const xform& x, const xform& a, double k, const xform& out, const char* what)
    {
        // Works in double and writes the vector rotation out by hand, so an error in the
        // single-precision vector math is not repeated in the expected position.
        const double qx = x.q.x, qy = x.q.y, qz = x.q.z, qw = x.q.w;
        const double v[3] = { x.s.x * k * a.t.x, x.s.y * k * a.t.y, x.s.z * k * a.t.z };
        // v + 2 q x (q x v + w v)
        const double c1[3] = { qy * v[2] - qz * v[1] + qw * v[0], qz * v[0] - qx * v[2] + qw * v[1], qx * v[1] - qy * v[0] + qw * v[2] };
        const double r[3] = { v[0] + 2 * (qy * c1[2] - qz * c1[1]), v[1] + 2 * (qz * c1[0] - qx * c1[2]), v[2] + 2 * (qx * c1[1] - qy * c1[0]) };
        EXPECT_NEAR(x.t.x + r[0], out.t.x, 1e-5) << what;
        EXPECT_NEAR(x.t.y + r[1], out.t.y, 1e-5) << what;
        EXPECT_NEAR(x.t.z + r[2], out.t.z, 1e-5) << what;
        VavizavChecks::ExpectSameRotation(math::normalize(math::quatMul(x.q, a.q)), out.q, 1e-6f, what);
    }
}

TEST_F(HumanSolveTest, RetargetPlacesRootAndGoalsAndMovesTheFeetToTheSole)
{
    const human::HumanPose pose = GoalPose();
    // A quarter turn about y with scale 2. With a human scale of 2 as well, the root (0.1, 1,
    // -0.2) becomes (0.4, 4, -0.8), turns to (-0.8, 4, -0.4) and lands at (0.2, 4, 1.6).
    const xform turned(float4(1.0f, 0.0f, 2.0f, 0.0f), float4(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)), float4(2.0f));
    const struct
    {
        xform x;
        float scale;
    } rows[] = { { xform(), 1.0f }, { xform(), 2.0f }, { turned, 1.0f }, { turned, 2.0f } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << "scale " << r.scale << " x.t " << r.x.t.x);
        m_Human->m_Scale = r.scale;
        human::HumanPose out;
        // Marks placed in out beforehand: retargeting must overwrite the goal transforms but leave
        // the weights and the look-at alone.
        out.m_GoalArray[2].m_WeightT = 0.25f;
        out.m_LookAtWeight = float4(0.5f);
        human::HumanRetargetToSkeleton(m_Human, pose, nullptr, r.x, out, m_Local, m_Global);
        ExpectPlaced(r.x, pose.m_RootX, r.scale, out.m_RootX, "root");
        for (int g = 0; g < human::kLastGoal; g++)
        {
            xform expected = out.m_GoalArray[g].m_X;
            if (g < human::kLeftHandGoal)
            {
                // Take the sole offset back off: what remains is the placed goal.
                const float sole = human::HumanGetFootBottomHeight(m_Human, g == 0);
                EXPECT_GT(sole, 0.0f);
                // A foot goal is shifted by the sole height along -x of its own rotated frame,
                // scaled by the transform. Subtracting the same shift leaves a transform that can
                // be compared like that of a hand goal.
                expected.t = expected.t - math::quatRotate(expected.q, float4(-sole * r.x.s.x, 0.0f, 0.0f, 0.0f));
            }
            ExpectPlaced(r.x, pose.m_GoalArray[g].m_X, r.scale, expected, "goal");
        }
        EXPECT_EQ(0.25f, out.m_GoalArray[2].m_WeightT);
        EXPECT_EQ(0.5f, out.m_LookAtWeight.x);
        // Node 0 carries the placed root.
        ExpectNear(out.m_RootX, m_Local->m_X[0], 0.0f, "node 0");
    }
}

TEST_F(HumanSolveTest, RetargetHipsDependOnTheMusclesAloneAndGlobalIsTheMusclePose)
{
    human::HumanPose pose = GoalPose();
    pose.m_DoFArray[3] = 0.4f;
    human::HumanPose out;
    human::HumanRetargetToSkeleton(m_Human, pose, nullptr, xform(), out, m_Local, m_Global);
    const xform hips = m_Local->m_X[Node(human::kHips)];

    // The global pose is the reference pose with the muscles, before the hips were placed.
    SkeletonPose* local = Copy(m_Human->m_SkeletonPose.Get());
    SkeletonPose* global = NewPose();
    // The redistribution edits the muscles in place, so it gets a copy, and the pose keeps its
    // values for the second retarget.
    human::HumanPose folded = pose;
    human::HumanRedistributeMissingBoneMuscles(m_Human, folded);
    human::HumanMusclesToSkeletonPose(m_Human, folded, local);
    skeleton::SkeletonPoseLocalToGlobal(m_Rig.skeleton, local, global);
    EXPECT_TRUE(SamePose(global, m_Global, Count()));

    // Moving the root moves node 0 only.
    pose.m_RootX.t = pose.m_RootX.t + float4(3.0f, 0.0f, -1.0f, 0.0f);
    // The root is the one thing that differs from the first call, so the hips' local transform
    // must repeat bit for bit while node 0 carries the move: its x is 0.1 + 3 = 3.1 times the
    // human's scale.
    human::HumanRetargetToSkeleton(m_Human, pose, nullptr, xform(), out, m_Local, m_Global);
    EXPECT_TRUE(VavizavChecks::Identical(hips, m_Local->m_X[Node(human::kHips)]));
    EXPECT_NEAR(pose.m_RootX.t.x * m_Human->m_Scale, m_Local->m_X[0].t.x, 1e-5f);
}

TEST_F(HumanSolveTest, RetargetWithAnExtraPoseTakesItsGoalsAndLimbs)
{
    const human::HumanPose pose = GoalPose();
    human::HumanPose extra;
    for (int g = 0; g < human::kLastGoal; g++)
        extra.m_GoalArray[g].m_X.t = float4(0.5f, 0.25f * float(g), 0.0f, 0.0f);
    for (int m = 0; m < human::kBodyMuscleCount; m++)
        extra.m_DoFArray[m] = -0.2f;
    human::HumanPose out, plain;
    // At scale 1 and with an identity transform the goal numbers come through unchanged: goal 3
    // keeps y = 0.25 * 3 = 0.75. Goals 2 and 3 are hands, so no sole offset enters.
    m_Human->m_Scale = 1.0f;
    human::HumanRetargetToSkeleton(m_Human, pose, nullptr, xform(), plain, m_Local, m_Global);
    const xform hips = m_Local->m_X[Node(human::kHips)];
    human::HumanRetargetToSkeleton(m_Human, pose, &extra, xform(), out, m_Local, m_Global);
    ExpectNear(plain.m_RootX, out.m_RootX, 0.0f, "root from the pose");
    EXPECT_NEAR(0.5f, out.m_GoalArray[2].m_X.t.x, 1e-6f);
    EXPECT_NEAR(0.75f, out.m_GoalArray[3].m_X.t.y, 1e-6f);
    for (int m = 0; m < human::kBodyMuscleCount; m++)
        EXPECT_EQ(-0.2f, out.m_DoFArray[m]) << m;
    EXPECT_TRUE(VavizavChecks::Identical(hips, m_Local->m_X[Node(human::kHips)])) << "the hips keep the first pose's placing";
    // The limbs follow the extra pose.
    SkeletonPose* limbs = Copy(m_Human->m_SkeletonPose.Get());
    human::HumanMusclesToSkeletonPose(m_Human, out, limbs);
    ExpectNear(limbs->m_X[Node(human::kLeftLowerArm)].q, m_Local->m_X[Node(human::kLeftLowerArm)].q, 0.0f, "forearm");
}

TEST_F(HumanSolveTest, TwistAtFactorOneKeepsTheBoneExceptForTheEulerKind)
{
    const int32_t a = human::kLeftLowerArm, b = human::kLeftHand;
    // A reference into the rig's skeleton, so setting the kind below changes the rig itself. SetUp
    // builds a new one for the next test.
    skeleton::Axes& axes = m_Rig.skeleton->m_AxesArray[m_Rig.skeleton->m_Node[Node(a)].m_AxesId];
    const xform start = m_Local->m_X[Node(a)];
    for (uint32_t kind : { 0u, 1u, 2u, 3u })
    {
        axes.m_Type = kind;
        m_Local->m_X[Node(a)] = start;
        human::HumanDistributeBoneTwist(m_Human, m_Local, m_Scratch, a, b, float4(1.0f));
        // Zero for equal rotations and, through the absolute value, also for q against -q. Kind 3
        // is expected to miss the starting rotation even at factor 1, the other kinds to return to
        // it.
        const float change = 1.0f - std::fabs(math::dot(start.q, m_Local->m_X[Node(a)].q));
        if (kind == 3)
            EXPECT_GT(change, 1e-6f) << kind;
        else
            EXPECT_LT(change, 1e-6f) << kind;
    }
}

TEST_F(HumanSolveTest, TwistFactorsScaleTheTwistValueAndKeepTheChildsOrientation)
{
    const int32_t a = human::kLeftLowerArm, b = human::kLeftHand;
    float4 before;
    // The x lane is the twist value and the one lane that should scale: factor 0.5 halves it, 0
    // removes it and -1 flips its sign, while y and z stay.
    skeleton::RotationToAxes(before, m_Rig.skeleton, m_Local, Node(a));
    const float4 childGlobal = m_Global->m_X[Node(b)].q;
    const SkeletonPose* start = Copy(m_Local);
    for (float factor : { 0.0f, 0.5f, -1.0f })
    {
        SCOPED_TRACE(factor);
        // Each factor applies to the starting value. Without the reset, 0.5 would act on a twist
        // that factor 0 had already removed.
        skeleton::SkeletonPoseCopy(start, m_Local);
        human::HumanDistributeBoneTwist(m_Human, m_Local, m_Scratch, a, b, float4(factor));
        float4 after;
        skeleton::RotationToAxes(after, m_Rig.skeleton, m_Local, Node(a));
        EXPECT_NEAR(before.x * factor, after.x, 2e-4f);
        EXPECT_NEAR(before.y, after.y, 2e-4f);
        EXPECT_NEAR(before.z, after.z, 2e-4f);
        Refresh();
        // The hand hangs below the changed forearm, so an equal global rotation means that its
        // local rotation took up what the forearm gave away.
        VavizavChecks::ExpectSameRotation(childGlobal, m_Global->m_X[Node(b)].q, 2e-5f, "hand");
    }
}

TEST_F(HumanSolveTest, TwistRunsTheEightPairsLowerBeforeUpperAndKeepsEndsAndAxes)
{
    // Four different factors, so that one used for the wrong pair changes the result.
    m_Human->m_ArmTwist = 0.3f;
    m_Human->m_ForeArmTwist = -0.4f;
    m_Human->m_UpperLegTwist = 0.7f;
    m_Human->m_LegTwist = 0.2f;
    const SkeletonPose* start = Copy(m_Local);
    const SkeletonPose* startGlobal = Copy(m_Global);
    human::HumanDistributeTwist(m_Human, m_Local, m_Scratch);
    const SkeletonPose* distributed = Copy(m_Local);

    // Neighbouring pairs share a bone: 15 is the first of 15-17 and the second of 13-15. The lower
    // pair scales the twist of 15 first; the upper pair then adjusts 15 to make up for the change
    // in 13, which is why the order shows in the result.
    const struct
    {
        int32_t a, b;
        float factor;
    } rows[] = {
        { 15, 17, -0.4f }, { 13, 15, 0.3f }, { 16, 18, -0.4f }, { 14, 16, 0.3f },
        { 3, 5, 0.2f },    { 1, 3, 0.7f },   { 4, 6, 0.2f },    { 2, 4, 0.7f },
    };
    skeleton::SkeletonPoseCopy(start, m_Local);
    for (const auto& r : rows)
        human::HumanDistributeBoneTwist(m_Human, m_Local, m_Scratch, r.a, r.b, float4(r.factor));
    EXPECT_TRUE(SamePose(distributed, m_Local, Count()));
    // Upper before lower gives another pose.
    skeleton::SkeletonPoseCopy(start, m_Local);
    // Swaps each two neighbouring rows: 13-15 runs before 15-17, and so on through the legs.
    for (int i = 0; i < 8; i += 2)
    {
        human::HumanDistributeBoneTwist(m_Human, m_Local, m_Scratch, rows[i + 1].a, rows[i + 1].b, float4(rows[i + 1].factor));
        human::HumanDistributeBoneTwist(m_Human, m_Local, m_Scratch, rows[i].a, rows[i].b, float4(rows[i].factor));
    }
    EXPECT_FALSE(SamePose(distributed, m_Local, Count()));

    skeleton::SkeletonPoseCopy(distributed, m_Local);
    Refresh();
    for (int32_t end : { human::kLeftHand, human::kRightHand, human::kLeftFoot, human::kRightFoot })
        VavizavChecks::ExpectSameRotation(startGlobal->m_X[Node(end)].q, m_Global->m_X[Node(end)].q, 5e-5f, "end");
    for (const auto& r : rows)
        ExpectNear(HumanRig::BoneAxis(m_Human, startGlobal, r.a), HumanRig::BoneAxis(m_Human, m_Global, r.a), 5e-5f, "bone axis");
}

TEST_F(HumanSolveTest, WithoutWeightsTheSolveChangesNothing)
{
    const SkeletonPose* local = Copy(m_Local);
    const SkeletonPose* global = Copy(m_Global);
    human::HumanPose pose = GoalPose();
    // A target well away from the head, so it is the zero look-at weight that keeps the head
    // still.
    pose.m_LookAtPosition = float4(0.0f, 1.6f, 2.0f, 0.0f);
    human::HumanSolveIK(m_Human, pose, m_Local, m_Global, m_Scratch);
    EXPECT_TRUE(SamePose(local, m_Local, Count()));
    EXPECT_TRUE(SamePose(global, m_Global, Count()));
}

TEST_F(HumanSolveTest, PositionGoalsStretchByTheClampedWeightAndSolveByTheGivenOne)
{
    const float4 goal(-0.5f, 1.1f, 0.3f, 0.0f);
    // One weight below 1 and one above. At 0.5 the stretch aims halfway to the goal; at 1.5 it
    // aims at the goal itself, while TwoBoneSolve gets 1.5 unclamped.
    for (float weight : { 0.5f, 1.5f })
    {
        SCOPED_TRACE(weight);
        Build(HumanRig::kFull);
        const SkeletonPose* local = Copy(m_Local);
        const SkeletonPose* global = Copy(m_Global);
        human::HumanPose pose;
        pose.m_GoalArray[human::kLeftHandGoal].m_X.t = goal;
        pose.m_GoalArray[human::kLeftHandGoal].m_WeightT = weight;
        human::HumanSolveIK(m_Human, pose, m_Local, m_Global, m_Scratch);

        SkeletonPose* l = Copy(local);
        SkeletonPose* g = Copy(global);
        const int32_t end = Node(human::kLeftHand), upper = Node(human::kLeftUpperArm), lower = Node(human::kLeftLowerArm);
        const float wc = std::min(weight, 1.0f);
        // The same four calls in the order HumanSolveIK makes them. LimbStretch can change the
        // limb, so the chain is derived again before TwoBoneSolve works on it.
        skeleton::SkeletonPoseChainLocalToGlobal(m_Rig.skeleton, l, g, end, Node(human::kHips));
        const float4 e = g->m_X[end].t;
        skeleton::LimbStretch(m_Rig.skeleton, upper, lower, end, e + (goal - e) * wc, float4(wc * m_Human->m_ArmStretch), l, g);
        skeleton::SkeletonPoseChainLocalToGlobal(m_Rig.skeleton, l, g, end, upper);
        skeleton::TwoBoneSolve(m_Rig.skeleton, upper, lower, end, goal, weight, l, g);
        EXPECT_TRUE(SamePose(l, m_Local, Count()));
    }
}

TEST_F(HumanSolveTest, AHandReachesItsPositionThenTakesTheExactRotation)
{
    const float4 goal(-0.45f, 1.25f, 0.2f, 0.0f);
    const float4 rotation = math::normalize(float4(0.2f, -0.4f, 0.1f, 0.9f));
    for (float sign : { 1.0f, -1.0f })
    {
        SCOPED_TRACE(sign);
        Build(HumanRig::kFull);
        human::HumanPose pose;
        pose.m_GoalArray[human::kLeftHandGoal].m_X = xform(goal, rotation * sign, float4(1.0f));
        pose.m_GoalArray[human::kLeftHandGoal].m_WeightT = 1.0f;
        // A rotation weight above 1 is clamped to 1, so the hand takes the goal rotation exactly
        // instead of overshooting it.
        pose.m_GoalArray[human::kLeftHandGoal].m_WeightR = 2.0f;
        human::HumanSolveIK(m_Human, pose, m_Local, m_Global, m_Scratch);
        Refresh();
        ExpectNear(goal, m_Global->m_X[Node(human::kLeftHand)].t, 2e-3f, "hand position");
        float4 frame;
        human::HumanGoalFrameRotation(frame, m_Human, Node(human::kLeftHand), m_Global->m_X[Node(human::kLeftHand)].q);
        VavizavChecks::ExpectSameRotation(rotation, frame, 1e-4f, "hand rotation");
    }
}

TEST_F(HumanSolveTest, UnreachableAndDegenerateGoalsStayBoundedAndFinite)
{
    // Arm length as upper arm plus forearm in the start pose. The limit at the end allows the
    // stretch on top: an arm of 0.5 with a stretch of 0.05 may reach 0.525.
    const float length = math::length(m_Global->m_X[Node(human::kLeftLowerArm)].t - m_Global->m_X[Node(human::kLeftUpperArm)].t) +
                         math::length(m_Global->m_X[Node(human::kLeftHand)].t - m_Global->m_X[Node(human::kLeftLowerArm)].t);
    const float4 shoulder = m_Global->m_X[Node(human::kLeftUpperArm)].t;
    // Far out of reach, on the shoulder itself, where the limb has no direction to the goal, and
    // on the elbow. Taken before the loop, they still fit, because each Build makes the same pose
    // again.
    const float4 targets[] = { shoulder + float4(-10.0f, 0.0f, 0.0f, 0.0f), shoulder, m_Global->m_X[Node(human::kLeftLowerArm)].t };
    for (const float4& target : targets)
    {
        Build(HumanRig::kFull);
        human::HumanPose pose;
        pose.m_GoalArray[human::kLeftHandGoal].m_X.t = target;
        pose.m_GoalArray[human::kLeftHandGoal].m_WeightT = 1.0f;
        pose.m_LookAtPosition = m_Global->m_X[Node(human::kHead)].t;
        pose.m_LookAtWeight = float4(1.0f);
        human::HumanSolveIK(m_Human, pose, m_Local, m_Global, m_Scratch);
        Refresh();
        ASSERT_TRUE(Finite(m_Local, Count()));
        const float reach = math::length(m_Global->m_X[Node(human::kLeftHand)].t - m_Global->m_X[Node(human::kLeftUpperArm)].t);
        EXPECT_LE(reach, length * (1.0f + m_Human->m_ArmStretch) + 1e-4f);
    }
}

TEST(LookAtDeltaTest, WeightedShortestArcAndNoTurnWithoutOne)
{
    const float4 p(0.0f, 0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f, 0.0f);
    // The frame looks along -y: from P at (0, 1, 0), a target straight ahead along +x.
    const float4 G = math::normalize(float4(0.0f, 0.0f, 1.0f, 1.0f)); // -y turned onto +x
    // T is 2 away from (0, 1, 0), so the look point is (0, 1, 0) + (2, 0, 0), which is T. The arc
    // between equal vectors is the identity, whatever the weight.
    const float4 T(2.0f, 1.0f, 0.0f, 0.0f);
    float4 full, half;
    human::LookAtRotationDelta(full, p, float4(0.0f, 1.0f, 0.0f, 0.0f), G, up, T, float4(1.0f));
    human::LookAtRotationDelta(half, p, float4(0.0f, 1.0f, 0.0f, 0.0f), G, up, T, float4(0.5f));
    ExpectNear(math::quatIdentity(), full, 1e-6f, "already looking");
    ExpectNear(math::quatIdentity(), half, 1e-6f, "already looking, half");
    // A target 90 degrees off, seen from the origin: the full turn swings the look point onto it.
    const float4 off(0.0f, 1.0f, 2.0f, 0.0f);
    // From P the two directions are 90 degrees apart, but the turn is taken about p: (2, 1, 0) and
    // (0, 1, 2) have dot 1 and squared length 5, so it is about 78 degrees. Both are equally long,
    // which lets the full turn bring one onto the other.
    human::LookAtRotationDelta(full, p, float4(0.0f, 1.0f, 0.0f, 0.0f), G, up, off, float4(1.0f));
    const float4 look = float4(0.0f, 1.0f, 0.0f, 0.0f) - math::quatRotate(G, up * 2.0f);
    const float4 turned = math::quatRotate(full, look);
    ExpectNear(math::normalize(off), math::normalize(turned), 1e-5f, "turned look point");
    human::LookAtRotationDelta(half, p, float4(0.0f, 1.0f, 0.0f, 0.0f), G, up, off, float4(0.5f));
    ExpectNear(math::quatWeight(full, 0.5f), half, 1e-6f, "half weight");
    // The target at the reference point, or on the bone: no turn, no NaN.
    for (const float4& target : { float4(0.0f, 1.0f, 0.0f, 0.0f), p })
    {
        // With the target at P the distance is 0 and the look point falls on the target, so the
        // arc is the identity. With the target at p the second vector is zero, ShortestArc returns
        // false and the identity is written directly.
        float4 none;
        human::LookAtRotationDelta(none, p, float4(0.0f, 1.0f, 0.0f, 0.0f), G, up, target, float4(1.0f));
        ExpectNear(math::quatIdentity(), none, 1e-6f, "no turn");
    }
    // The clamp's cosine, in single precision in this order.
    for (float c : { 0.0f, 0.25f, 1.0f })
        EXPECT_EQ(cosf((1.0f - c) * 180.0f * 0.017453292f * 0.5f), human::LookAtClampCosine(c)) << c;
}

TEST_F(HumanSolveTest, LookAtStagesTurnTheirBonesByTheirWeights)
{
    const float4 target(1.5f, 1.8f, 2.0f, 0.0f);
    // Weights 0: nothing moves.
    {
        const SkeletonPose* local = Copy(m_Local);
        float4 t = target;
        human::HumanLookAt(m_Human, t, float4(0.0f), m_Local, m_Global);
        EXPECT_TRUE(SamePose(local, m_Local, Count()));
    }
    // Body weight 1: the spine turns first, at 0.5 with a chest and at 1 without.
    for (unsigned options : { unsigned(HumanRig::kFull), unsigned(HumanRig::kNoChest) })
    {
        Build(options);
        const int32_t spine = Node(human::kSpine), head = Node(human::kHead);
        float4 G;
        human::HumanGoalFrameRotation(G, m_Human, head, m_Global->m_X[head].q);
        float4 expected;
        const float weight = options == HumanRig::kFull ? 0.5f : 1.0f;
        human::LookAtRotationDelta(expected, m_Global->m_X[spine].t, m_Global->m_X[head].t, G, float4(0.0f, 1.0f, 0.0f, 0.0f), target,
                                   float4(weight));
        // Saved before the call, which overwrites the spine's global rotation. G and expected are
        // computed early for the same reason: the spine turns by the head frame as it was at the
        // start.
        const float4 spineBefore = m_Global->m_X[spine].q;
        float4 t = target;
        human::HumanLookAt(m_Human, t, float4(0.0f, 1.0f, 0.0f, 0.0f), m_Local, m_Global);
        ExpectNear(math::normalize(math::quatMul(expected, spineBefore)), m_Global->m_X[spine].q, 1e-6f, "spine");
    }
    // Head weight 1: the look error shrinks.
    {
        Build(HumanRig::kFull);
        // One minus the cosine between the head's look direction and the target: 0 when aimed, 1
        // at 90 degrees. It refreshes first, so that the head is measured from the local pose the
        // look-at has left.
        auto error = [&]() {
            Refresh();
            const int32_t head = Node(human::kHead);
            float4 G;
            human::HumanGoalFrameRotation(G, m_Human, head, m_Global->m_X[head].q);
            const float4 look = -math::quatRotate(G, float4(0.0f, 1.0f, 0.0f, 0.0f));
            return 1.0f - math::dot(math::normalize(look), math::normalize(target - m_Global->m_X[head].t));
        };
        const float before = error();
        float4 t = target;
        human::HumanLookAt(m_Human, t, float4(0.0f, 0.0f, 1.0f, 0.0f), m_Local, m_Global);
        EXPECT_LT(error(), 0.25f * before);
        ASSERT_TRUE(Finite(m_Local, Count()));
    }
    // Eyes look along +X of their goal frame.
    {
        Build(HumanRig::kFull);
        float4 t = target;
        human::HumanLookAt(m_Human, t, float4(0.0f, 0.0f, 0.0f, 1.0f), m_Local, m_Global);
        Refresh();
        for (int32_t bone : { int32_t(human::kLeftEye), int32_t(human::kRightEye) })
        {
            const int32_t k = Node(bone);
            float4 G;
            human::HumanGoalFrameRotation(G, m_Human, k, m_Global->m_X[k].q);
            const float4 look = math::quatRotate(G, float4(1.0f, 0.0f, 0.0f, 0.0f));
            // An eye turns about the very point it looks from, so a single turn at weight 1 is
            // enough to aim it.
            ExpectNear(math::normalize(target - m_Global->m_X[k].t), look, 1e-4f, "eye");
        }
    }
}

TEST_F(HumanSolveTest, TheClampPullsAFarTargetIntoTheAllowedCone)
{
    const int32_t head = Node(human::kHead);
    float4 G;
    human::HumanGoalFrameRotation(G, m_Human, head, m_Global->m_X[head].q);
    const float4 look = math::normalize(-math::quatRotate(G, float4(0.0f, 1.0f, 0.0f, 0.0f)));
    // A target 90 degrees off the look direction, seen from the eye midpoint.
    const xform& h = m_Global->m_X[head];
    // Repeats the eye point that HumanLookAt uses: the midpoint of the eyes' reference
    // translations, scaled, rotated and moved by the head.
    const float4 mid = (m_Human->m_SkeletonPose->m_X[Node(human::kLeftEye)].t + m_Human->m_SkeletonPose->m_X[Node(human::kRightEye)].t) * 0.5f;
    const float4 C = h.t + math::quatRotate(h.q, h.s * mid);
    float4 side = math::normalize(math::cross(look, float4(0.0f, 1.0f, 0.0f, 0.0f)));
    const float4 target = C + side * 2.0f;
    float4 t = target;
    human::HumanLookAt(m_Human, t, float4(0.0f), m_Local, m_Global);
    ExpectNear(target, t, 0.0f, "clamp weight 0");
    // Clamp weight 1 gives F = 1, and 90 degrees off gives q.w = 0.707. The correction then has
    // 0.5 in xyz and 1 in w, which is not unit length, so the point is expected to move out from 2
    // to 2.83 while its angle drops to 45 degrees.
    human::HumanLookAt(m_Human, t, float4(1.0f, 0.0f, 0.0f, 0.0f), m_Local, m_Global);
    const float4 pulled = t - C;
    EXPECT_NEAR(2.0f * std::sqrt(2.0f), math::length(pulled), 1e-4f);
    EXPECT_NEAR(std::cos(M_PI / 4.0), math::dot(math::normalize(pulled), look), 1e-4f);
}

TEST_F(HumanSolveTest, TwoBoneSolveLeavesTheTopUnturnedWithoutAnArc)
{
    const int32_t top = Node(human::kLeftUpperArm), middle = Node(human::kLeftLowerArm), end = Node(human::kLeftHand);
    // The goal on the limb's root joint.
    skeleton::TwoBoneSolve(m_Rig.skeleton, top, middle, end, m_Global->m_X[top].t, 1.0f, m_Local, m_Global);
    EXPECT_TRUE(Finite(m_Local, Count()));
    EXPECT_TRUE(Finite(m_Global, Count()));
}

TEST_F(HumanSolveTest, EveryRigVariantRunsAllFourStepsToFinitePoses)
{
    const unsigned variants[] = { HumanRig::kFull, HumanRig::kNoChest, HumanRig::kNoNeck, HumanRig::kNoShoulders, HumanRig::kExtraParent,
                                  HumanRig::kFingers, HumanRig::kNoToes, HumanRig::kNoChest | HumanRig::kNoNeck | HumanRig::kNoShoulders };
    for (unsigned options : variants)
    {
        SCOPED_TRACE(options);
        Build(options);
        human::HumanPose pose = GoalPose(), out;
        for (int g = 0; g < human::kLastGoal; g++)
        {
            // Set on out, not on pose, because retargeting keeps the weights already in out.
            out.m_GoalArray[g].m_WeightT = 1.0f;
            out.m_GoalArray[g].m_WeightR = 0.5f;
        }
        out.m_LookAtPosition = float4(0.5f, 1.7f, 1.0f, 0.0f);
        out.m_LookAtWeight = float4(0.5f, 1.0f, 1.0f, 1.0f);
        const xform x(float4(1.0f, 0.0f, 2.0f, 0.0f), math::normalize(float4(0.0f, 0.3f, 0.0f, 1.0f)), float4(1.0f));
        human::HumanRetargetToSkeleton(m_Human, pose, nullptr, x, out, m_Local, m_Global);
        // Retargeting leaves in m_Global the pose from before the hips were placed, while
        // HumanSolveIK needs one derived from the final local pose.
        Refresh();
        human::HumanSolveIK(m_Human, out, m_Local, m_Global, m_Scratch);
        // The twist step takes no global pose, so the global transforms have to be derived once
        // more before they are checked.
        human::HumanDistributeTwist(m_Human, m_Local, m_Scratch);
        Refresh();
        EXPECT_TRUE(Finite(m_Local, Count()));
        EXPECT_TRUE(Finite(m_Global, Count()));
    }
}

TEST_F(HumanSolveTest, AStaleGlobalPoseIsReportedInDebugBuilds)
{
    EXPECT_TRUE(human::HumanGlobalMatchesLocalAtHips(m_Human, m_Local, m_Global));
    // Moves node 0 in the local pose alone. The hips chain now ends 0.5 away from the stored
    // global transform, far beyond the tolerance.
    m_Local->m_X[0].t = m_Local->m_X[0].t + float4(0.5f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(human::HumanGlobalMatchesLocalAtHips(m_Human, m_Local, m_Global));
#ifndef NDEBUG
    LogEntryCapture log;
    human::HumanPose pose;
    // The default pose asks for no turns, so the one expected message comes from the check at the
    // start of the solve.
    human::HumanSolveIK(m_Human, pose, m_Local, m_Global, m_Scratch);
    EXPECT_EQ(1, log.Count("HumanSolveIK: the global pose does not match the local pose; derive it first", kLogModeAssert)) << log.Describe();
#endif
}
