/*
 * Checks limb rotation goals on a full rig with fingers, posed away from its zero values. The
 * fixture builds one local pose, its global pose and a scratch pose. One test runs each limb
 * against several target rotations and checks which nodes may change. The other starts from two
 * different forearm twists with the same hand rotation and expects one result.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "Runtime/Animator/vavizav/HumanGoalRotation.h"
#include "Tests/Support/HumanRig.h"
#include "Tests/Support/VavizavChecks.h"

using namespace vavizav;
using namespace vavizav::human;
using vavizav::math::float4;
using vavizav::skeleton::SkeletonPose;
using VavizavChecks::ExpectNear;
using VavizavChecks::ExpectSameRotation;

namespace
{
    class LimbEndRotationTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Rig = HumanRig::Build(HumanRig::kFull | HumanRig::kFingers, m_Allocator);
            m_Human = HumanRig::MakeHuman(m_Rig, m_Allocator);
            m_Local = NewPose();
            m_Global = NewPose();
            m_Scratch = NewPose();
            // A bent pose, so no joint sits at its zero value.
            HumanPose pose;
            // The sine gives neighbouring muscles different values, all within 0.3 of zero: muscle
            // 0 gets 0.3 * sin(0.4), about 0.117.
            for (int m = 0; m < kBodyMuscleCount; m++)
                pose.m_DoFArray[m] = 0.3f * std::sin(0.7f * float(m) + 0.4f);
            // Copied first so that whatever the muscles leave unset starts from the human's own
            // pose.
            skeleton::SkeletonPoseCopy(m_Human->m_SkeletonPose.Get(), m_Local);
            HumanMusclesToSkeletonPose(m_Human, pose, m_Local);
            skeleton::SkeletonPoseLocalToGlobal(m_Rig.skeleton, m_Local, m_Global);
            skeleton::SkeletonPoseCopy(m_Global, m_Scratch);
        }

        SkeletonPose* NewPose() { return skeleton::CreateSkeletonPose(m_Rig.skeleton, m_Allocator); }

        int32_t Node(int32_t bone) const { return m_Human->m_HumanBoneIndex[bone]; }

        memory::ChainedAllocator m_Allocator;
        HumanRig::Rig m_Rig;
        Human* m_Human = nullptr;
        SkeletonPose* m_Local = nullptr;
        SkeletonPose* m_Global = nullptr;
        SkeletonPose* m_Scratch = nullptr;
    };
}

TEST(LimbGoalTable, RowsNameEndUpperLowerAndEndBones)
{
    // Written as plain numbers, so a change in the bone numbering fails here as well as a change
    // in the table.
    const int32_t expected[4][4] = { { 5, 1, 3, 5 }, { 6, 2, 4, 6 }, { 17, 13, 15, 17 }, { 18, 14, 16, 18 } };
    EXPECT_EQ(0, memcmp(expected, HumanLimbGoalTable, sizeof(expected)));
}

TEST_F(LimbEndRotationTest, EndBoneLandsOnTheWantedRotationAndTheLowerBoneKeepsItsDirection)
{
    // The targets range from no rotation to nearly a half turn: the fourth is about 174 degrees
    // about z. The last has a negative w.
    const float4 wanted[] = {
        math::quatIdentity(),
        math::normalize(float4(0.3f, -0.2f, 0.5f, 0.8f)),
        math::normalize(float4(-0.7f, 0.1f, 0.0f, 0.2f)),
        math::normalize(float4(0.0f, 0.0f, 1.0f, 0.05f)),
        math::normalize(float4(0.4f, 0.4f, -0.4f, -0.6f)),
    };
    const SkeletonPose* start = m_Local;
    for (int32_t goal = 0; goal < 4; goal++)
    {
        const int32_t upper = HumanLimbGoalTable[goal][1];
        const int32_t lower = HumanLimbGoalTable[goal][2];
        const int32_t end = HumanLimbGoalTable[goal][3];
        for (const float4& R : wanted)
        {
            SCOPED_TRACE(testing::Message() << "goal " << goal << " R " << R.x << "," << R.y << "," << R.z << "," << R.w);
            // The call writes local and scratch in place, so each of the 20 cases works on fresh
            // copies and start stays the reference for the comparisons below.
            SkeletonPose* local = NewPose();
            skeleton::SkeletonPoseCopy(start, local);
            SkeletonPose* scratch = NewPose();
            skeleton::SkeletonPoseCopy(m_Scratch, scratch);
            HumanSetGoalRotation(m_Human, R, goal, local, m_Global, scratch);

            SkeletonPose* after = NewPose();
            // The goal call leaves the global pose alone, so the result has to be rebuilt from the
            // local one.
            skeleton::SkeletonPoseLocalToGlobal(m_Rig.skeleton, local, after);
            ExpectSameRotation(R, after->m_X[Node(end)].q, 2e-5f, "end bone");
            // The axes are compared in global space. That isolates the lower bone, because nothing
            // above it may move.
            ExpectNear(HumanRig::BoneAxis(m_Human, m_Global, lower), HumanRig::BoneAxis(m_Human, after, lower), 2e-5f, "lower bone axis");
            for (uint32_t i = 0; i < local->m_Count; i++)
            {
                // Compared byte for byte: these values must not be written at all, not merely stay
                // close.
                EXPECT_TRUE(memcmp(&start->m_X[i].t, &local->m_X[i].t, sizeof(float4)) == 0) << "translation of node " << i;
                if (int32_t(i) == Node(lower) || int32_t(i) == Node(end))
                    continue;
                EXPECT_TRUE(memcmp(&start->m_X[i].q, &local->m_X[i].q, sizeof(float4)) == 0) << "rotation of node " << i;
            }
            // The loop covers t and q; this compares the upper bone's whole transform, including
            // anything else it holds.
            EXPECT_TRUE(memcmp(&start->m_X[Node(upper)], &local->m_X[Node(upper)], sizeof(math::xform)) == 0);
        }
    }
}

TEST_F(LimbEndRotationTest, TheCurrentRotationStaysButTheLowerTwistIsRecomputed)
{
    const int32_t goal = kLeftHandGoal;
    const int32_t lower = Node(kLeftLowerArm);
    const int32_t end = Node(kLeftHand);
    // The goal is the rotation the hand already has, so only the split between forearm and hand
    // can change.
    const float4 R = m_Global->m_X[end].q;

    // The same end rotation reached with an extra twist of the lower arm about its own axis.
    SkeletonPose* twisted = NewPose();
    skeleton::SkeletonPoseCopy(m_Local, twisted);
    const float4 axis = HumanRig::BoneAxis(m_Human, m_Global, kLeftLowerArm);
    const float4 parentQ = m_Global->m_X[m_Rig.skeleton->m_Node[lower].m_ParentId].q;
    // The spin is multiplied on the left of the local rotation, which acts in the parent's space,
    // so the global axis is brought there first.
    const float4 localAxis = math::quatRotate(math::quatConj(parentQ), axis);
    // Half the angle, as a quaternion needs: the extra twist is 0.8 radians, about 46 degrees.
    const float half = 0.4f;
    const float4 spin(localAxis.x * std::sin(half), localAxis.y * std::sin(half), localAxis.z * std::sin(half), std::cos(half));
    twisted->m_X[lower].q = math::normalize(math::quatMul(spin, twisted->m_X[lower].q));
    SkeletonPose* twistedGlobal = NewPose();
    skeleton::SkeletonPoseLocalToGlobal(m_Rig.skeleton, twisted, twistedGlobal);
    // Undoes the twist at the hand, using the forearm's new global rotation, so both poses start
    // with the hand at R.
    twisted->m_X[end].q = math::normalize(math::quatMul(math::quatConj(twistedGlobal->m_X[lower].q), R));
    // Rebuilt because the hand's local rotation has just changed, and the goal call below reads
    // this pose.
    skeleton::SkeletonPoseLocalToGlobal(m_Rig.skeleton, twisted, twistedGlobal);
    ExpectSameRotation(R, twistedGlobal->m_X[end].q, 1e-5f, "set-up");

    SkeletonPose* plain = NewPose();
    skeleton::SkeletonPoseCopy(m_Local, plain);
    // Saved now, since the goal call overwrites the lower arm in place.
    const float4 twistedStart = twisted->m_X[lower].q;
    HumanSetGoalRotation(m_Human, R, goal, plain, m_Global, m_Scratch);
    // Sharing the scratch pose is fine: the transfer resets the entry above the lower bone and
    // recomputes the chain from there, so nothing carries over from the first call.
    HumanSetGoalRotation(m_Human, R, goal, twisted, twistedGlobal, m_Scratch);

    SkeletonPose* check = NewPose();
    for (SkeletonPose* result : { plain, twisted })
    {
        skeleton::SkeletonPoseLocalToGlobal(m_Rig.skeleton, result, check);
        ExpectSameRotation(R, check->m_X[end].q, 2e-5f, "end bone kept");
    }
    // Both reach the one twist the end bone's zero-value pose needs: the start's twist is gone.
    ExpectSameRotation(plain->m_X[lower].q, twisted->m_X[lower].q, 2e-5f, "lower bone");
    EXPECT_GT(std::fabs(math::dot(twistedStart, twisted->m_X[lower].q)), 0.0f);
    // The dot of two unit quaternions is the cosine of half the angle between them, up to sign.
    // Below 0.999 means the forearm turned by more than about 5 degrees, so the match above did
    // not come from leaving it alone.
    EXPECT_LT(std::fabs(math::dot(twistedStart, twisted->m_X[lower].q)), 0.999f);
}
