// An animation set bound to one animated hierarchy: transforms found by path, fields and
// object references bound through the binding cache, the targets' values as defaults, and
// the writers that put evaluated values back with their change notifications.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

class Object;
class Transform;

struct AnimatorSkeletonNodePose
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

// What the bindings read of an avatar: its skeleton (node IDs and parent links, -1 for
// none), the skeleton's pose, the skeleton name IDs, the human bones' nodes and the
// root-motion bone.
struct AnimatorAvatarRecord
{
    std::vector<uint32_t> skeletonIDs;
    std::vector<int> skeletonParents;
    std::vector<AnimatorSkeletonNodePose> skeletonPose;
    std::vector<uint32_t> skeletonNameIDs;
    std::vector<int> humanSkeletonIndices;
    int rootMotionBoneIndex = -1;
};

struct AnimatorNodeValueIndices
{
    int position = -1;
    int rotation = -1;
    int scale = -1;
};

struct AnimatorEvaluation
{
    // The first values of the set's layout, those evaluated, and their defaults.
    vavizav::ValueArrayConstant* layout = nullptr;
    vavizav::ValueArray* defaults = nullptr;
    // Per avatar skeleton node; empty without an avatar skeleton.
    std::vector<AnimatorNodeValueIndices> nodeValueIndices;
    // Per controller layer: its mask weighs the root-motion bone above 0.
    std::vector<bool> layerHasRootMotionBone;
    const AnimatorAvatarRecord* avatar = nullptr;
    vavizav::animation::ControllerConstant* controller = nullptr;
    const AnimationSetBindings* set = nullptr;
};

struct AnimatorBindings
{
    std::vector<GenericBoundCurve> transformCurves;
    std::vector<GenericBoundCurve> genericCurves;
    std::vector<GenericBoundCurve> referenceCurves;
    int transformChangeMask = 0;
    AnimatorEvaluation evaluation;
    bool constantTransformsInPlace = false;
    int rootPosition = -1;
    int rootRotation = -1;
    int rootScale = -1;
    vavizav::memory::VavizavAllocator allocator;
};

struct AnimatorExposedTransform
{
    Transform* transform;
    int node;
    int poseNode;
};

struct AnimatorSkeletonTransforms
{
    std::vector<Transform*> nodes;
    int changeMask = 0;
    std::vector<AnimatorExposedTransform> exposed;
};

// Controller and avatar may be null; they must outlive the bindings. The defaults of controller
// values that generic curves drive are copied into the controller's own defaults.
AnimatorBindings* BindAnimatorHierarchy(const AnimationSetBindings& set, Transform& root, const AnimatorAvatarRecord* avatar,
                                        vavizav::animation::ControllerConstant* controller, bool constantClipOptimisation);
// For an animator without its transform hierarchy: no transform curves; the avatar's skeleton
// pose stands in for the transforms.
AnimatorBindings* BindAnimatorWithoutHierarchy(const AnimationSetBindings& set, Transform& root, const AnimatorAvatarRecord* avatar,
                                               vavizav::animation::ControllerConstant* controller, bool constantClipOptimisation);
void DestroyAnimatorBindings(AnimatorBindings* bindings);

AnimatorSkeletonTransforms* BindSkeletonTransforms(Transform& root, const AnimatorAvatarRecord& avatar);
// The root's children, each taking the pose of its own node or of its skinned mesh's root bone.
AnimatorSkeletonTransforms* BindExposedTransforms(Transform& root, const AnimatorAvatarRecord& avatar);
void DestroySkeletonTransforms(AnimatorSkeletonTransforms* list);

// Local pose per skeleton node; node 0, the root, is left alone.
void WriteSkeletonPose(const AnimatorSkeletonTransforms& list, const std::vector<AnimatorSkeletonNodePose>& localPose);
// World position and rotation per exposed transform from the global pose.
void WriteExposedTransforms(const AnimatorSkeletonTransforms& list, const std::vector<AnimatorSkeletonNodePose>& globalPose);
void WriteRootTransform(const AnimatorBindings& bindings, const vavizav::ValueArray& values, Transform& root);
void WriteTransformCurves(const AnimatorBindings& bindings, const vavizav::ValueArray& values, Transform& root);
void WriteGenericCurves(const AnimatorBindings& bindings, const vavizav::ValueArray& values);
void WriteObjectReferenceCurves(const AnimatorBindings& bindings, const vavizav::ValueArray& values);
// The skeleton list may be null.
void SendTransformChanges(Transform& root, const AnimatorBindings& bindings, const AnimatorSkeletonTransforms* skeleton, bool toChildren);
bool HasRootTransformCurve(const AnimatorBindings& bindings);
