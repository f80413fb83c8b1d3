// The animator's merged view of a controller's clips: one ordered, de-duplicated list of the
// clips' GenericBindings, the value layout it gives, where each clip keeps each binding's
// curves, and the transform values that are the same constant in every clip.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Animator/vavizav/ClipSet.h"
#include "Runtime/Core/Math/Vector4f.h"

using vavizav::ValueConstant;

// Value types of the layout.
enum
{
    kAnimatorValueFloat = 1,
    kAnimatorValueReference = 3,
    kAnimatorValuePosition = 6,
    kAnimatorValueRotation = 7,
    kAnimatorValueScale = 8,
    kAnimatorValueNone = 10
};

// A clip as the set sees it: its muscle clip (null takes part without bindings) and its
// generic bindings.
struct AnimationSetClipSource
{
    const ClipMuscleConstant* muscleClip = nullptr;
    const GenericBinding* bindings = nullptr;
    size_t bindingCount = 0;
};

struct AnimationSetTransformBinding
{
    uint32_t path;
    uint32_t attribute;
};

struct AnimationSetBindings
{
    std::vector<GenericBinding> genericBindings;
    std::vector<GenericBinding> referenceBindings;
    uint32_t animatedTransformCount = 0;
    std::vector<AnimationSetTransformBinding> transformBindings;
    std::vector<float> constantValues;
    std::vector<ValueConstant> layout;
    // The m_Index of the "GravityWeight" value of the layout, or -1.
    int gravityWeightIndex = -1;
    // One entry per motion slot of the controller (the clip its leaf plays, with where that clip
    // keeps each value's curves), the layout as values, one mask per layer and, per controller
    // value, the generic binding that drives it.
    vavizav::memory::VavizavAllocator allocator;
    vavizav::animation::ClipSet* clipSet = nullptr;
};

bool IsMuscleBinding(const GenericBinding& binding);
int GetTransformValueCount(uint32_t attribute);
// The order the set keeps its bindings in: transforms first, by attribute then path.
bool AnimationSetBindingLess(const GenericBinding& a, const GenericBinding& b);

// Null without a controller, or when the clip set cannot be made. Every motion slot of the
// controller is bound to the clip of the list its leaf names.
AnimationSetBindings* CreateAnimationSetBindings(const vavizav::animation::ControllerConstant* controller,
                                                 const std::vector<AnimationSetClipSource>& clips);
void DestroyAnimationSetBindings(AnimationSetBindings* set);
