/*
 * Moves IK goals and look-at values between scripts and a human pose, which holds all the state.
 * The goal accessors reach their entry through Goal, which checks the pose and the index.
 * Rotations change frame on the way: a setter multiplies by the conjugate of the goal's offset and
 * a getter by the offset itself, so a set followed by a get gives the same rotation.
 */
#include "Runtime/Animator/AnimatorGoals.h"

#include "Runtime/Animator/vavizav/HumanPose.h"
#include "Runtime/Animator/vavizav/Math.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace AnimatorGoalsDetail
{
    namespace math = vavizav::math;
    namespace human = vavizav::human;

    human::HumanGoal* Goal(const AnimatorGoalTarget& target, int goal)
    {
        if (target.goalPose == nullptr)
            return nullptr;
        // Checked after the pose, so a bad index on a null pose logs nothing.
        if (goal < 0 || goal >= human::kLastGoal)
        {
            LogMessage("Invalid Goal Index", 0, "", 0, kLogModeError, target.context, 0);
            return nullptr;
        }
        return &target.goalPose->m_GoalArray[goal];
    }

    math::float4 GoalFloat4(const Quaternionf& q) { return math::float4(q.x, q.y, q.z, q.w); }
    Quaternionf GoalQuaternion(const math::float4& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
    // Normalized because SetIKRotation undoes the offset with its conjugate, which is the inverse
    // only for a unit quaternion.
    math::float4 GoalOffset(int goal) { return math::normalize(human::GetGoalOrientationOffset(goal)); }
}
using namespace AnimatorGoalsDetail;

Vector3f GetIKPosition(const AnimatorGoalTarget& target, int goal)
{
    const human::HumanGoal* found = Goal(target, goal);
    return found != nullptr ? Vector3f(found->m_X.t.x, found->m_X.t.y, found->m_X.t.z) : Vector3f(0.0f, 0.0f, 0.0f);
}

void SetIKPosition(const AnimatorGoalTarget& target, int goal, const Vector3f& position)
{
    if (human::HumanGoal* found = Goal(target, goal))
        found->m_X.t = math::float4(position.x, position.y, position.z, 0.0f);
}

Quaternionf GetIKRotation(const AnimatorGoalTarget& target, int goal)
{
    // Goal returns null for a missing pose and for a bad index alike, but the results differ:
    // identity here, all zeros below.
    if (target.goalPose == nullptr)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    const human::HumanGoal* found = Goal(target, goal);
    if (found == nullptr)
        return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    return GoalQuaternion(math::quatMul(found->m_X.q, GoalOffset(goal)));
}

void SetIKRotation(const AnimatorGoalTarget& target, int goal, const Quaternionf& rotation)
{
    // Order matters: the offset is on the right in the getter, so its conjugate must be on the
    // right here to cancel it.
    if (human::HumanGoal* found = Goal(target, goal))
        found->m_X.q = math::quatMul(GoalFloat4(rotation), math::quatConj(GoalOffset(goal)));
}

float GetIKPositionWeight(const AnimatorGoalTarget& target, int goal)
{
    const human::HumanGoal* found = Goal(target, goal);
    return found != nullptr ? found->m_WeightT : 0.0f;
}

void SetIKPositionWeight(const AnimatorGoalTarget& target, int goal, float weight)
{
    // The weight is stored as given, with no clamping to 0..1.
    if (human::HumanGoal* found = Goal(target, goal))
        found->m_WeightT = weight;
}

float GetIKRotationWeight(const AnimatorGoalTarget& target, int goal)
{
    const human::HumanGoal* found = Goal(target, goal);
    return found != nullptr ? found->m_WeightR : 0.0f;
}

void SetIKRotationWeight(const AnimatorGoalTarget& target, int goal, float weight)
{
    if (human::HumanGoal* found = Goal(target, goal))
        found->m_WeightR = weight;
}

void SetLookAtPosition(const AnimatorGoalTarget& target, const Vector3f& position)
{
    if (target.goalPose != nullptr)
        target.goalPose->m_LookAtPosition = math::float4(position.x, position.y, position.z, 0.0f);
}

void SetLookAtWeight(const AnimatorGoalTarget& target, float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    // Only the three part weights are scaled; the clamp goes in untouched. Weight 0.8 with body 0,
    // head 1, eyes 0 and clamp 0.5 gives (0.5, 0, 0.8, 0).
    if (target.goalPose != nullptr)
        target.goalPose->m_LookAtWeight = math::float4(clampWeight, weight * bodyWeight, weight * headWeight, weight * eyesWeight);
}

Quaternionf TargetRotationForScripts(const Quaternionf& stored, int targetIndex)
{
    if (targetIndex < 2 || targetIndex > 5)
        return stored;
    // Targets 2 to 5 are goals 0 to 3, so target 5 uses the offset of goal 3, the right hand.
    return GoalQuaternion(math::quatMul(GoalFloat4(stored), GoalOffset(targetIndex - 2)));
}
