// The animator's merged view of a controller's clips: one ordered, de-duplicated list of the
// clips' GenericBindings, the value layout it gives, where each clip keeps each binding's
// curves, and the transform values that are the same constant in every clip.
// The animator's own structures are kept as plain records here.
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

// One value array per type of a layout; positions and scales carry a fourth component 0.
struct AnimatorValueArray
{
    std::vector<int32_t> ints;
    std::vector<float> floats;
    std::vector<Vector4f> positions;
    std::vector<Vector4f> rotations;
    std::vector<Vector4f> scales;
};

// Sized for a layout: one slot per entry of each type.
AnimatorValueArray CreateAnimatorValueArray(const std::vector<ValueConstant>& layout);
// The index of the entry with that ID, or -1.
int FindAnimatorValue(const std::vector<ValueConstant>& layout, uint32_t id);

struct AnimatorLayerMaskEntry
{
    uint32_t id;
    float weight;
};

struct AnimatorControllerLayer
{
    bool hasMask = false;
    std::vector<AnimatorLayerMaskEntry> mask;
};

// What the bindings read of a compiled controller.
struct AnimatorControllerRecord
{
    std::vector<AnimatorControllerLayer> layers;
    std::vector<ValueConstant> values;
    AnimatorValueArray defaults;
};

// A clip as the set sees it: its muscle clip (null takes part without bindings) and its
// generic bindings.
struct AnimationSetClipSource
{
    const ClipMuscleConstant* muscleClip = nullptr;
    const GenericBinding* bindings = nullptr;
    size_t bindingCount = 0;
};

// Per clip: the first curve of each binding in the clip, per value type, 0xFFFF for none.
struct AnimationSetClip
{
    const ClipMuscleConstant* muscleClip = nullptr;
    int clipIndex = 0;
    uint32_t curveCount = 0;
    std::vector<uint16_t> positions, rotations, scales, floats, references;
};

struct AnimatorAnimationSet
{
    std::vector<AnimationSetClip> clips;
    int layerCount = 0;
    // Per layer, one flag per value of the set's layout.
    std::vector<std::vector<bool>> layerMasks;
    // Per value of the controller's own layout: the generic binding that drives it, or -1.
    std::vector<int> controllerValueBinding;
    int gravityWeightIndex = -1;
    // Per controller-wide leaf slot: the entry of clips that plays there, or -1.
    std::vector<int> leafClips;

    // Stop minus start time of the slot's clip; 0 when the slot has none.
    float LeafClipLength(uint32_t slot) const
    {
        if (slot >= leafClips.size() || leafClips[slot] < 0 || size_t(leafClips[slot]) >= clips.size())
            return 0.0f;
        const ClipMuscleConstant* clip = clips[size_t(leafClips[slot])].muscleClip;
        return clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0f;
    }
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
    AnimatorAnimationSet animationSet;
    // With a controller constant: one entry per motion slot (the clip its leaf plays), the
    // layout as values, the layer masks and, per controller value, the float that drives it.
    vavizav::memory::VavizavAllocator clipSetAllocator;
    vavizav::animation::ClipSet* clipSet = nullptr;
};

bool IsMuscleBinding(const GenericBinding& binding);
int GetTransformValueCount(uint32_t attribute);
// The order the set keeps its bindings in: transforms first, by attribute then path.
bool AnimationSetBindingLess(const GenericBinding& a, const GenericBinding& b);

// Null without a controller, or when the clip set cannot be made. A controller constant also
// binds every motion slot to the clip of the list its leaf names.
AnimationSetBindings* CreateAnimationSetBindings(const AnimatorControllerRecord* controller,
                                                 const std::vector<AnimationSetClipSource>& clips,
                                                 const vavizav::animation::ControllerConstant* constant = nullptr);
void DestroyAnimationSetBindings(AnimationSetBindings* set);
