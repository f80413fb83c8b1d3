// Jumping a running controller's layers to states, and what scripts read of its layers, states
// and transitions. The requests are applied by the next state machine step.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace vavizav
{
namespace animation
{
    struct AnimatorInput;
    struct ControllerConstant;
    struct ClipSet;
    struct ControllerMemory;
    struct ControllerWorkspace;
}
}

// The controller constant, its memory and the input that carries the per-layer requests; all
// null before the animator is bound. context is the instance ID the log entries point at.
struct AnimatorStateTarget
{
    const vavizav::animation::ControllerConstant* controller = nullptr;
    vavizav::animation::ControllerMemory* memory = nullptr;
    vavizav::animation::AnimatorInput* input = nullptr;
    int context = 0;
    // What the last update played, and the clip set that maps its motions to clips.
    const vavizav::animation::ControllerWorkspace* workspace = nullptr;
    const vavizav::animation::ClipSet* clipSet = nullptr;
};

struct AnimatorStateInfo
{
    uint32_t nameHash = 0;
    uint32_t pathHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    uint32_t tagHash = 0;
    int32_t loop = 0;
};

struct AnimatorTransitionInfo
{
    uint32_t nameHash = 0;
    uint32_t userNameHash = 0;
    float normalizedTime = 0.0f;
};

// layer -1 finds the layer whose state machine holds the state (0 for state 0). A normalized
// time of negative infinity keeps the time of a state that already plays.
void GotoState(const AnimatorStateTarget& target, int layer, uint32_t stateID, float normalizedTime, float transitionDuration, float transitionTime);

int GetLayerCount(const AnimatorStateTarget& target);
// An invalid layer logs "Invalid Layer Index"; its weight reads 1 for layer 0 and 0 for others.
float GetLayerWeight(const AnimatorStateTarget& target, int layer);
void SetLayerWeight(const AnimatorStateTarget& target, int layer, float weight);
bool IsInTransition(const AnimatorStateTarget& target, int layer);
AnimatorStateInfo GetCurrentAnimatorStateInfo(const AnimatorStateTarget& target, int layer);
// Zero unless the layer is in a transition.
AnimatorStateInfo GetNextAnimatorStateInfo(const AnimatorStateTarget& target, int layer);
AnimatorTransitionInfo GetAnimatorTransitionInfo(const AnimatorStateTarget& target, int layer);

// A clip of the controller's clip list and its share of the layer's pose.
struct AnimatorClipWeight
{
    int clipIndex;
    float weight;
};
// The current state's clips weighted by 1 - the transition's blend; the next state's, weighted by
// the blend, only while the layer is in a transition.
std::vector<AnimatorClipWeight> GetCurrentAnimationClipState(const AnimatorStateTarget& target, int layer);
std::vector<AnimatorClipWeight> GetNextAnimationClipState(const AnimatorStateTarget& target, int layer);

// The target match an animator runs (start time negative: none), with what scripts asked for.
struct AnimatorMatch
{
    float startTime = -1.0f;
    // The matched state's name hash; -1 without a match.
    int64_t state = -1;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f positionWeights = Vector3f(1.0f, 1.0f, 1.0f);
    float rotationWeight = 0.0f;
    bool complete = false;
};

// Targets 0 to 5: root, body, left foot, right foot, left hand, right hand. Times are layer 0's
// normalized times; the match itself runs with the next updates.
void MatchTarget(const AnimatorStateTarget& target, AnimatorMatch& match, const Vector3f& position, const Quaternionf& rotation, int targetIndex,
                 const Vector3f& positionWeights, float rotationWeight, float startNormalizedTime, float targetNormalizedTime);
// true: snap to the target with the next update; false: end the match now.
void InterruptMatchTarget(AnimatorMatch& match, bool completeMatch);
void SetTarget(const AnimatorStateTarget& target, const AnimatorMatch& match, int targetIndex, float targetNormalizedTime);
