// Turns the states of one Animation component into property values: binds their curves, sorts
// them by layer, weighs them per bound curve, mixes their samples and writes the targets.
#pragma once

#include <vector>
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class AnimationClip;
class AnimationState;
class Transform;
namespace Duroz
{
    class GameObject;
}

enum
{
    kMaximumMaskedStates = 32
};

// What a component samples from and writes into.
struct AnimationSampleData
{
    std::vector<AnimationState*> states;
    dynamic_array<BoundCurve> boundCurves{ kMemAnimation };
    std::vector<Transform*> animatedTransforms;
    int transformChangeMask = 0;
    AnimationState* activeStates[kMaximumMaskedStates] = {};
    int activeCount = 0;
    // 1 rebuild the bindings, 2 re-sort the states.
    int dirtyBits = 0;
    bool animatePhysics = false;

    void ReleaseBindings();
};

// The whole pass; root is the component's Transform (null skips rebinding).
void SampleAnimationStates(AnimationSampleData& data, Transform* root);
void RebuildAnimationBindings(AnimationSampleData& data, Transform* root);
void SortAnimationStates(AnimationSampleData& data);

// Blend weights of states in sort order: the highest layer first up to a total of 1, lower
// layers share the rest, the result normalised. counting[i] false gives weight 0.
void CalculateAnimationWeights(AnimationState* const* states, int count, const bool* counting, float* weights);

// Samples the clip once at its wrapped time and writes the values into the game object and the
// objects below it.
void SampleAnimation(Duroz::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);
