// The IK goals and the look-at of a human animator, as scripts set them in "OnAnimatorIK":
// written into the goal pose of its output and read back from it.
#pragma once

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace vavizav
{
namespace human
{
    struct HumanPose;
}
}

// Goals 0 to 3: left foot, right foot, left hand, right hand. Another index logs "Invalid Goal
// Index" (pointing at context) and does nothing; getters then give zero. A null pose (no
// evaluation data) does nothing, silently, and reads as zero with the identity rotation.
struct AnimatorGoalTarget
{
    vavizav::human::HumanPose* goalPose = nullptr;
    int context = 0;
};

Vector3f GetIKPosition(const AnimatorGoalTarget& target, int goal);
void SetIKPosition(const AnimatorGoalTarget& target, int goal, const Vector3f& position);
// Scripts see the goal's rotation in their frame: the stored one times the goal's frame offset.
Quaternionf GetIKRotation(const AnimatorGoalTarget& target, int goal);
void SetIKRotation(const AnimatorGoalTarget& target, int goal, const Quaternionf& rotation);
float GetIKPositionWeight(const AnimatorGoalTarget& target, int goal);
void SetIKPositionWeight(const AnimatorGoalTarget& target, int goal, float weight);
float GetIKRotationWeight(const AnimatorGoalTarget& target, int goal);
void SetIKRotationWeight(const AnimatorGoalTarget& target, int goal, float weight);

void SetLookAtPosition(const AnimatorGoalTarget& target, const Vector3f& position);
// Stored as (clampWeight, weight × bodyWeight, weight × headWeight, weight × eyesWeight).
void SetLookAtWeight(const AnimatorGoalTarget& target, float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);

// The rotation of a match or SetTarget target as scripts read it: for the four goal targets (2 to
// 5) in the goal's frame, for the root and the body (0, 1) as stored.
Quaternionf TargetRotationForScripts(const Quaternionf& stored, int targetIndex);
