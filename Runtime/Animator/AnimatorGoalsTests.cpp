/*
 * Checks the goal and look-at functions against a pose on the stack, looking both at what the
 * getters return and at what lies in the pose. The cases cover the round trip through the goal
 * frame, the scaling of the look-at weights, and the two kinds of refused call: a bad index, which
 * logs, and a null pose, which doesn't.
 */
#include <gtest/gtest.h>
#include "Runtime/Animator/AnimatorGoals.h"
#include "Runtime/Animator/vavizav/HumanPose.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Compares component by component, so q and -q count as different although they are the same
    // rotation.
    void ExpectRotation(const Quaternionf& expected, const Quaternionf& actual, const char* what)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
        EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
        EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
        EXPECT_NEAR(expected.w, actual.w, 1e-5f) << what;
    }
}

TEST(AnimatorGoalsTest, GoalsAreStoredInTheGoalPoseAndRotationsCrossTheGoalFrame)
{
    vavizav::human::HumanPose pose;
    const AnimatorGoalTarget target = { &pose, 3 };
    // A quarter turn about y: sin 45° = cos 45° = 0.70710678.
    const Quaternionf turned(0.0f, 0.70710678f, 0.0f, 0.70710678f);
    // All goals are written before any is read, so a write landing in another goal's entry would
    // show. The x position and the weights differ per goal for the same reason.
    for (int goal = 0; goal < 4; goal++)
    {
        SetIKPosition(target, goal, Vector3f(1.0f + goal, 2.0f, 3.0f));
        SetIKRotation(target, goal, turned);
        SetIKPositionWeight(target, goal, 0.25f * goal);
        SetIKRotationWeight(target, goal, 1.0f - 0.25f * goal);
    }
    for (int goal = 0; goal < 4; goal++)
    {
        const vavizav::human::HumanGoal& stored = pose.m_GoalArray[goal];
        EXPECT_EQ(1.0f + goal, stored.m_X.t.x);
        EXPECT_EQ(0.0f, stored.m_X.t.w) << "a position has w 0";
        EXPECT_EQ(Vector3f(1.0f + goal, 2.0f, 3.0f), GetIKPosition(target, goal));
        ExpectRotation(turned, GetIKRotation(target, goal), "the rotation reads back as set");
        EXPECT_EQ(0.25f * goal, GetIKPositionWeight(target, goal));
        EXPECT_EQ(1.0f - 0.25f * goal, GetIKRotationWeight(target, goal));
    }

    // The identity, as scripts see it, is stored as the inverse of the foot's frame offset.
    SetIKRotation(target, 0, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    const vavizav::math::float4 q = pose.m_GoalArray[0].m_X.q;
    // The left foot's offset is (0.5, -0.5, 0.5, 0.5); its conjugate flips x, y and z, and
    // identity times that is what gets stored.
    ExpectRotation(Quaternionf(-0.5f, 0.5f, -0.5f, 0.5f), Quaternionf(q.x, q.y, q.z, q.w), "stored left foot");
    // Target 2 maps to goal 0, and identity times the offset is the offset itself.
    ExpectRotation(Quaternionf(0.5f, -0.5f, 0.5f, 0.5f), TargetRotationForScripts(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 2),
                   "the left foot target reads in the goal's frame");
    ExpectRotation(turned, TargetRotationForScripts(turned, 1), "the body target reads as stored");
}

TEST(AnimatorGoalsTest, LookAtWeightsScaleByTheOverallWeight)
{
    vavizav::human::HumanPose pose;
    const AnimatorGoalTarget target = { &pose, 0 };
    SetLookAtWeight(target, 0.8f, 0.0f, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ(0.5f, pose.m_LookAtWeight.x);
    EXPECT_EQ(0.0f, pose.m_LookAtWeight.y);
    EXPECT_EQ(0.8f, pose.m_LookAtWeight.z);
    EXPECT_EQ(0.0f, pose.m_LookAtWeight.w);
    SetLookAtPosition(target, Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(6.0f, pose.m_LookAtPosition.z);
    EXPECT_EQ(0.0f, pose.m_LookAtPosition.w);
}

TEST(AnimatorGoalsTest, AnInvalidGoalLogsAndChangesNothingWhileNoPoseIsSilent)
{
    vavizav::human::HumanPose pose;
    // The last valid goal gets a known weight, so index 4 being clamped to 3 would be noticed.
    pose.m_GoalArray[3].m_WeightT = 0.5f;
    const AnimatorGoalTarget target = { &pose, 11 };
    LogEntryCapture log;
    // Index 4 is the first one past the end and -1 the first below the start.
    SetIKPositionWeight(target, 4, 1.0f);
    SetIKPosition(target, -1, Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(0.0f, GetIKRotationWeight(target, 4));
    // A bad index reads as all zeros, unlike the identity a null pose gives.
    EXPECT_EQ(Quaternionf(0.0f, 0.0f, 0.0f, 0.0f), GetIKRotation(target, 7));
    // Two setters and two getters were refused, one entry each.
    EXPECT_EQ(4, log.Count("Invalid Goal Index"));
    for (const LogEntryCapture::Entry& entry : log.Entries())
        EXPECT_EQ(11, entry.context);
    EXPECT_EQ(0.5f, pose.m_GoalArray[3].m_WeightT);
    EXPECT_EQ(0.0f, pose.m_GoalArray[0].m_X.t.x);

    const AnimatorGoalTarget none;
    SetIKPosition(none, 0, Vector3f(1.0f, 1.0f, 1.0f));
    SetLookAtWeight(none, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), GetIKPosition(none, 0));
    EXPECT_EQ(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), GetIKRotation(none, 0));
    // Still the four entries from the bad indices above.
    EXPECT_EQ(4u, log.Entries().size()) << "without evaluation data nothing is logged";
}
