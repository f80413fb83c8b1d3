/*
 * Ties animation values to the objects they drive and copies evaluated values back into them.
 * Binding hashes the path of every descendant of a root, matches those hashes to the bindings of a
 * clip set and to avatar nodes, and builds an AnimatorBindings whose curves line up by position
 * with a value array. The write functions then walk those curves and store values directly into
 * transforms, so transform notifications are sent separately by SendTransformChanges. A second
 * structure, AnimatorSkeletonTransforms, links avatar nodes to transforms for pose writing. Both
 * register for destroy events with their own address as user data, so they must be released
 * through their matching destroy functions.
 */
#include "Runtime/Animation/AnimatorHierarchyBinding.h"

#include <cmath>
#include <string>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

namespace
{
    // Two sets of values share this enum. The attributes 1 to 3 also index the four-entry counter
    // arrays below, where slot 0 stays out of use for these kinds. The kWrote values are bits that
    // get combined into change masks, so position with scale gives 1 | 8 = 9.
    enum
    {
        kPositionAttribute = 1,
        kRotationAttribute = 2,
        kScaleAttribute = 3,
        kWrotePosition = 1,
        kWroteRotation = 2,
        kWroteScale = 8
    };
    // Absolute difference per component, used to decide whether a constant already matches the
    // current value.
    const float kTolerance = 1e-5f;

    struct CollectedTransform
    {
        // Hash of the path relative to the root; the root itself is stored with 0.
        uint32_t pathHash;
        Transform* transform;
        // Index into the id list given to the collector, or -1 when there was no list or no match.
        int node;
    };

    // Linear search that returns the first match, so with duplicate ids the later ones are never
    // reached.
    int IndexOf(const std::vector<uint32_t>& ids, uint32_t id)
    {
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id)
                return (int)i;
        return -1;
    }

    void CollectBelow(Transform& transform, const std::string& path, const std::vector<uint32_t>* ids, std::vector<CollectedTransform>& out)
    {
        for (int i = 0; i < transform.GetChildCount(); ++i)
        {
            Transform* child = transform.GetChild(i);
            if (child == nullptr)
                continue;
            // The root's name is not part of the path: a child Hips yields "Hips" and its child
            // Spine yields "Hips/Spine". Renaming or reparenting a transform therefore changes its
            // hash, and a binding made earlier is not updated for it.
            const std::string childPath = path.empty() ? std::string(child->GetName()) : path + "/" + child->GetName();
            const uint32_t hash = AnimationNameHash(childPath.c_str());
            // A parent is pushed before its descendants, so searches that take the first match
            // prefer the earlier transform when siblings share a name.
            out.push_back({ hash, child, ids != nullptr ? IndexOf(*ids, hash) : -1 });
            CollectBelow(*child, childPath, ids, out);
        }
    }

    // The root, then every descendant depth first in child order.
    std::vector<CollectedTransform> CollectHierarchy(Transform& root, const std::vector<uint32_t>* ids)
    {
        std::vector<CollectedTransform> out;
        out.push_back({ 0, &root, ids != nullptr ? IndexOf(*ids, 0) : -1 });
        CollectBelow(root, std::string(), ids, out);
        return out;
    }

    // The returned pointer refers into the vector, so the vector must outlive it and must not grow
    // meanwhile.
    const CollectedTransform* FindByPath(const std::vector<CollectedTransform>& collected, uint32_t path)
    {
        for (const CollectedTransform& entry : collected)
            if (entry.pathHash == path)
                return &entry;
        return nullptr;
    }

    using vavizav::math::float4;

    Vector3f ToVector3(const float4& value) { return Vector3f(value.x, value.y, value.z); }
    float4 ToVector4(const Vector3f& value) { return float4(value.x, value.y, value.z, 0.0f); }

    // A reciprocal square root refined by two Newton steps.
    Quaternionf NormalizedRotation(const float4& value)
    {
        const float lengthSquared = value.x * value.x + value.y * value.y + value.z * value.z + value.w * value.w;
        // Written as a negated comparison so that a NaN length is caught along with zero; both
        // give the identity rotation instead of a division by zero.
        if (!(lengthSquared > 0.0f))
            return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        float inverse = 1.0f / std::sqrt(lengthSquared);
        // Each step pulls the estimate towards 1 / sqrt(lengthSquared) and leaves an exact one
        // unchanged: for 4 and 0.5 the factor is 1.5 - 0.5 * 4 * 0.25 = 1.
        for (int step = 0; step < 2; ++step)
            inverse = inverse * (1.5f - 0.5f * lengthSquared * inverse * inverse);
        return Quaternionf(value.x * inverse, value.y * inverse, value.z * inverse, value.w * inverse);
    }

    // Animation writes the local values in place; notifications follow separately.
    void StorePosition(Transform& transform, const float4& value)
    {
        *const_cast<Vector3f*>(&transform.GetLocalPosition()) = ToVector3(value);
    }
    // Blended or interpolated values need not have unit length, so the rotation is normalised
    // before it is stored.
    void StoreRotation(Transform& transform, const float4& value)
    {
        *const_cast<Quaternionf*>(&transform.GetLocalRotation()) = NormalizedRotation(value);
    }
    void StoreScale(Transform& transform, const float4& value)
    {
        *const_cast<Vector3f*>(&transform.GetLocalScale()) = ToVector3(value);
        // The scale was written behind the transform's back, so the type derived from it has to be
        // refreshed here.
        transform.RecalculateTransformType();
    }

    // A difference of exactly the tolerance counts as a change. Both arrays must hold at least
    // count floats.
    bool Differs(const float* a, const float* b, int count)
    {
        for (int i = 0; i < count; ++i)
            if (std::fabs(a[i] - b[i]) >= kTolerance)
                return true;
        return false;
    }

    // Tells whether the transform's current local value differs from the clip's constant. The
    // caller must have checked that constants has enough floats left: four for a rotation, three
    // otherwise.
    bool ConstantNeedsWriting(const Transform& transform, uint32_t attribute, const float* constants)
    {
        if (attribute == kPositionAttribute)
        {
            const Vector3f& p = transform.GetLocalPosition();
            const float current[3] = { p.x, p.y, p.z };
            return Differs(constants, current, 3);
        }
        // Rotations are compared component by component, so q and -q count as different although
        // they turn the same way. That costs an extra evaluation but does not change the result.
        if (attribute == kRotationAttribute)
        {
            const Quaternionf& q = transform.GetLocalRotation();
            const float current[4] = { q.x, q.y, q.z, q.w };
            return Differs(constants, current, 4);
        }
        const Vector3f& s = transform.GetLocalScale();
        const float current[3] = { s.x, s.y, s.z };
        return Differs(constants, current, 3);
    }

    // Drops the references to a target that is about to be destroyed, so that neither later writes
    // nor DestroyAnimatorBindings touch it. Generic and reference curves are reset in place rather
    // than erased, because their index in the vector is also the index of their value.
    void OnBoundTargetEvent(void* userData, Object* sender, int eventType)
    {
        if (eventType != kObjectEventWillDestroy)
            return;
        AnimatorBindings& bindings = *static_cast<AnimatorBindings*>(userData);
        for (std::vector<GenericBoundCurve>* curves : { &bindings.transformCurves, &bindings.genericCurves, &bindings.referenceCurves })
            for (GenericBoundCurve& curve : *curves)
                if (curve.targetObject == sender)
                    curve = GenericBoundCurve();
    }

    // Same duty for the skeleton lists: pointers are cleared but the entries stay, since nodes is
    // indexed by avatar node. The writers and DestroySkeletonTransforms skip null entries.
    void OnSkeletonTransformEvent(void* userData, Object* sender, int eventType)
    {
        if (eventType != kObjectEventWillDestroy)
            return;
        AnimatorSkeletonTransforms& list = *static_cast<AnimatorSkeletonTransforms*>(userData);
        for (Transform*& node : list.nodes)
            if (node != nullptr && static_cast<Object*>(node) == sender)
                node = nullptr;
        for (AnimatorExposedTransform& entry : list.exposed)
            if (entry.transform != nullptr && static_cast<Object*>(entry.transform) == sender)
                entry.transform = nullptr;
    }

    // Visits the target of each bound curve, not each distinct object: a transform with position
    // and rotation curves is visited twice. Visitors have to cope with repeats.
    template<class Visit>
    void ForEachTarget(AnimatorBindings& bindings, Visit visit)
    {
        for (std::vector<GenericBoundCurve>* curves : { &bindings.transformCurves, &bindings.genericCurves, &bindings.referenceCurves })
            for (GenericBoundCurve& curve : *curves)
                if (curve.targetObject != nullptr)
                    visit(*curve.targetObject);
    }
}

namespace
{
    // Negative nodes are refused first, because unmatched transforms are stored with node -1 and
    // would otherwise match a failed lookup.
    const CollectedTransform* FindByNode(const std::vector<CollectedTransform>& collected, int node)
    {
        if (node < 0)
            return nullptr;
        for (const CollectedTransform& entry : collected)
            if (entry.node == node)
                return &entry;
        return nullptr;
    }

    // Counterpart of ConstantNeedsWriting for binding without a hierarchy, where the avatar's
    // skeleton pose is what the constant is compared with.
    bool PoseConstantNeedsWriting(const AnimatorSkeletonNodePose& pose, uint32_t attribute, const float* constants)
    {
        if (attribute == kPositionAttribute)
        {
            const float current[3] = { pose.position.x, pose.position.y, pose.position.z };
            return Differs(constants, current, 3);
        }
        if (attribute == kRotationAttribute)
        {
            const float current[4] = { pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w };
            return Differs(constants, current, 4);
        }
        const float current[3] = { pose.scale.x, pose.scale.y, pose.scale.z };
        return Differs(constants, current, 3);
    }

    // Declared ahead because the two public entry points below call it before its definition; they
    // differ just in the last argument.
    AnimatorBindings* BindAnimator(const AnimationSetBindings& set, Transform& root, const AnimatorAvatarRecord* avatar,
                                   vavizav::animation::ControllerConstant* controller, bool constantClipOptimisation, bool withHierarchy);
}

// Bindings find their transform by path hash below root. The result belongs to the caller, who
// releases it with DestroyAnimatorBindings; it is null if the value arrays could not be created.
AnimatorBindings* BindAnimatorHierarchy(const AnimationSetBindings& set, Transform& root, const AnimatorAvatarRecord* avatar,
                                        vavizav::animation::ControllerConstant* controller, bool constantClipOptimisation)
{
    return BindAnimator(set, root, avatar, controller, constantClipOptimisation, true);
}

// Transform bindings resolve to skeleton nodes instead of transforms, so transformCurves stays
// empty and the values reach the pose through nodeValueIndices. With a null avatar there are no
// nodes, and generic and reference bindings stay unbound too.
AnimatorBindings* BindAnimatorWithoutHierarchy(const AnimationSetBindings& set, Transform& root, const AnimatorAvatarRecord* avatar,
                                               vavizav::animation::ControllerConstant* controller, bool constantClipOptimisation)
{
    return BindAnimator(set, root, avatar, controller, constantClipOptimisation, false);
}

namespace
{
AnimatorBindings* BindAnimator(const AnimationSetBindings& set, Transform& root, const AnimatorAvatarRecord* avatar,
                               vavizav::animation::ControllerConstant* controller, bool constantClipOptimisation, bool withHierarchy)
{
    AnimatorBindings* bindings = DUROZ_NEW(AnimatorBindings, kMemAnimation)();
    // Static so that the references below stay valid when there is no avatar.
    static const std::vector<uint32_t> kNoIDs;
    const std::vector<uint32_t>& skeletonIDs = avatar != nullptr ? avatar->skeletonIDs : kNoIDs;
    // Without the hierarchy the transforms are matched against skeletonNameIDs while binding paths
    // are looked up in skeletonIDs. This relies on both lists using the same node order: a path
    // found at skeletonIDs[5] leads to the transform whose hash equals skeletonNameIDs[5].
    const std::vector<uint32_t>& collectIDs = avatar == nullptr ? kNoIDs : withHierarchy ? avatar->skeletonIDs : avatar->skeletonNameIDs;
    const std::vector<CollectedTransform> collected = CollectHierarchy(root, &collectIDs);
    // Without the hierarchy, bindings reach their transform through the skeleton node of their path.
    auto targetOf = [&](uint32_t path) -> const CollectedTransform* {
        return withHierarchy ? FindByPath(collected, path) : FindByNode(collected, IndexOf(skeletonIDs, path));
    };

    // found and nodes run parallel to set.transformBindings. The pointers in found stay valid
    // because collected is const and lives until the function ends.
    std::vector<const CollectedTransform*> found;
    std::vector<int> nodes;
    for (const AnimationSetTransformBinding& binding : set.transformBindings)
    {
        found.push_back(withHierarchy ? FindByPath(collected, binding.path) : nullptr);
        nodes.push_back(withHierarchy ? (found.back() != nullptr ? found.back()->node : -1) : IndexOf(skeletonIDs, binding.path));
    }

    // With the optimisation, trailing constants the hierarchy already holds are not evaluated.
    size_t boundCount = set.transformBindings.size();
    if (constantClipOptimisation)
    {
        // The bindings from animatedTransformCount on are constants, with their floats packed one
        // after another in constantValues. Evaluation covers a prefix of the bindings, so needed
        // ends just past the last constant that differs. With 3 animated bindings out of 6 and a
        // difference only at index 4, needed becomes 5: index 3 is kept although it matches, and
        // index 5 is dropped.
        size_t needed = set.animatedTransformCount;
        size_t constantOffset = 0;
        for (size_t i = set.animatedTransformCount; i < set.transformBindings.size(); ++i)
        {
            const uint32_t attribute = set.transformBindings[i].attribute;
            const int count = GetTransformValueCount(attribute);
            // Checked before the constants are read; a binding whose floats run past the end of
            // constantValues does not count as needed.
            const bool inRange = constantOffset + count <= set.constantValues.size();
            const float* constants = set.constantValues.data() + constantOffset;
            if (withHierarchy && found[i] != nullptr && inRange && ConstantNeedsWriting(*found[i]->transform, attribute, constants))
                needed = i + 1;
            else if (!withHierarchy && inRange && nodes[i] >= 0 && (size_t)nodes[i] < avatar->skeletonPose.size() &&
                     PoseConstantNeedsWriting(avatar->skeletonPose[nodes[i]], attribute, constants))
                needed = i + 1;
            // Advances for unresolved or matching bindings as well, otherwise the following
            // constants would be read from the wrong place.
            constantOffset += (size_t)count;
        }
        boundCount = needed;
        // True when no constant has to be evaluated because none of the compared ones differed.
        bindings->constantTransformsInPlace = needed == set.animatedTransformCount;
    }
    // The dropped constants are taken off the full layout: 10 values with 6 transform bindings, of
    // which 4 are bound, leave 10 - (6 - 4) = 8.
    const size_t evaluatedCount = set.layout.size() - (set.transformBindings.size() - boundCount);

    // Counts the bindings per attribute, because positions, rotations and scales live in separate
    // value arrays. The sequence position, rotation, position gets the indices 0, 0, 1.
    int perKind[4] = {};
    for (size_t i = 0; withHierarchy && i < boundCount; ++i)
    {
        GenericBoundCurve curve;
        const uint32_t attribute = set.transformBindings[i].attribute;
        curve.bindType = (int)attribute;
        const int kindIndex = attribute <= kScaleAttribute ? perKind[attribute]++ : -1;
        if (found[i] != nullptr)
        {
            curve.targetObject = found[i]->transform;
            // A bound transform reports position and rotation together whichever of them is
            // animated; a scale curve adds its own bit, giving 1 | 2 | 8 = 11 instead of 3.
            bindings->transformChangeMask |= attribute == kScaleAttribute ? (kWrotePosition | kWroteRotation | kWroteScale)
                                                                          : (kWrotePosition | kWroteRotation);
            // Remembers where the root's values are, so that WriteRootTransform can write them
            // apart from the other curves.
            if (found[i]->transform == &root)
            {
                if (attribute == kPositionAttribute)
                    bindings->rootPosition = kindIndex;
                else if (attribute == kRotationAttribute)
                    bindings->rootRotation = kindIndex;
                else if (attribute == kScaleAttribute)
                    bindings->rootScale = kindIndex;
            }
        }
        // Pushed even when no transform was found: the curve still owns a slot in its value array,
        // and leaving it out would shift the curves after it.
        bindings->transformCurves.push_back(curve);
    }

    AnimationBindingCache& cache = GetAnimationBindingCache();
    for (const GenericBinding& binding : set.genericBindings)
    {
        GenericBoundCurve curve;
        if (const CollectedTransform* target = targetOf(binding.path))
            cache.BindGenericBinding(binding, *target->transform, curve);
        // An unresolved binding still takes its place, which keeps genericCurves[i] paired with
        // float value i.
        bindings->genericCurves.push_back(curve);
    }
    for (const GenericBinding& binding : set.referenceBindings)
    {
        GenericBoundCurve curve;
        if (const CollectedTransform* target = targetOf(binding.path))
            cache.BindPPtrGenericBinding(binding, *target->transform, curve);
        // Likewise, referenceCurves[i] is paired with integer value i.
        bindings->referenceCurves.push_back(curve);
    }

    AnimatorEvaluation& evaluation = bindings->evaluation;
    // set.clipSet must not be null; it is read here and again for the controller defaults. Both
    // arrays come from the allocator in bindings and are given back to it on destruction.
    evaluation.layout = vavizav::CopyValueArrayConstant(set.clipSet->m_Values, uint32_t(evaluatedCount), bindings->allocator);
    evaluation.defaults = evaluation.layout != nullptr ? vavizav::CreateValueArray(evaluation.layout, bindings->allocator) : nullptr;
    if (evaluation.defaults == nullptr)
    {
        DestroyAnimatorBindings(bindings);
        return nullptr;
    }
    // These are kept as plain pointers, so the avatar, the controller and the set must outlive the
    // bindings.
    evaluation.avatar = avatar;
    evaluation.controller = controller;
    evaluation.set = &set;
    if (avatar != nullptr && !avatar->skeletonIDs.empty())
    {
        evaluation.nodeValueIndices.resize(avatar->skeletonIDs.size());
        // Repeats the per-attribute counting over the same bound bindings, this time to record for
        // each skeleton node which value holds its position, rotation and scale.
        int counts[4] = {};
        for (size_t i = 0; i < boundCount; ++i)
        {
            const uint32_t attribute = set.transformBindings[i].attribute;
            if (attribute > kScaleAttribute || attribute == 0)
                continue;
            // Counted before the node check, so that a binding without a node still uses up its
            // value index.
            const int index = counts[attribute]++;
            if (nodes[i] < 0 || (size_t)nodes[i] >= evaluation.nodeValueIndices.size())
                continue;
            AnimatorNodeValueIndices& node = evaluation.nodeValueIndices[nodes[i]];
            (attribute == kPositionAttribute ? node.position : attribute == kRotationAttribute ? node.rotation : node.scale) = index;
        }
    }
    if (controller != nullptr)
    {
        // Adds one flag per layer, in layer order. A layer without a mask gets false, as does one
        // that lists the root motion bone with zero weight.
        for (uint32_t l = 0; l < controller->m_LayerCount; ++l)
        {
            const vavizav::skeleton::SkeletonMask* mask = controller->m_LayerArray[l]->m_SkeletonMask.Get();
            bool hasBone = false;
            if (mask != nullptr && avatar != nullptr && avatar->rootMotionBoneIndex >= 0 &&
                (size_t)avatar->rootMotionBoneIndex < avatar->skeletonIDs.size())
            {
                const uint32_t id = avatar->skeletonIDs[avatar->rootMotionBoneIndex];
                for (uint32_t i = 0; i < mask->m_Count; ++i)
                    hasBone = hasBone || (mask->m_Data[i].m_PathHash == id && mask->m_Data[i].m_Weight > 0.0f);
            }
            evaluation.layerHasRootMotionBone.push_back(hasBone);
        }
    }

    ForEachTarget(*bindings, [bindings](Object& target) {
        // A target can carry several curves, so the check keeps it from being registered more than
        // once.
        if (!target.HasEvent(OnBoundTargetEvent, bindings))
            target.AddEvent(OnBoundTargetEvent, bindings);
    });

    // The targets' current values become the defaults.
    vavizav::ValueArray& defaults = *evaluation.defaults;
    // The running index must advance for curves without a target too, to stay in step with the
    // value arrays.
    int written[4] = {};
    for (const GenericBoundCurve& curve : bindings->transformCurves)
    {
        const int attribute = curve.bindType;
        if (attribute < kPositionAttribute || attribute > kScaleAttribute)
            continue;
        const int index = written[attribute]++;
        const Transform* transform = static_cast<const Transform*>(curve.targetObject);
        if (transform == nullptr)
            continue;
        if (attribute == kPositionAttribute && index < (int)defaults.m_PositionCount)
            defaults.m_PositionValues[index] = ToVector4(transform->GetLocalPosition());
        else if (attribute == kRotationAttribute && index < (int)defaults.m_QuaternionCount)
        {
            const Quaternionf& q = transform->GetLocalRotation();
            defaults.m_QuaternionValues[index] = float4(q.x, q.y, q.z, q.w);
        }
        else if (attribute == kScaleAttribute && index < (int)defaults.m_ScaleCount)
            defaults.m_ScaleValues[index] = ToVector4(transform->GetLocalScale());
    }
    if (!withHierarchy && avatar != nullptr)
    {
        // The skeleton pose stands in for the transforms that are not there.
        for (size_t n = 0; n < evaluation.nodeValueIndices.size() && n < avatar->skeletonPose.size(); ++n)
        {
            // Indices were assigned during binding; a negative one means that this node has no
            // value of that kind, and its default is not touched.
            const AnimatorNodeValueIndices& node = evaluation.nodeValueIndices[n];
            const AnimatorSkeletonNodePose& pose = avatar->skeletonPose[n];
            if (node.position >= 0 && (uint32_t)node.position < defaults.m_PositionCount)
                defaults.m_PositionValues[node.position] = ToVector4(pose.position);
            if (node.rotation >= 0 && (uint32_t)node.rotation < defaults.m_QuaternionCount)
                defaults.m_QuaternionValues[node.rotation] = float4(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w);
            if (node.scale >= 0 && (uint32_t)node.scale < defaults.m_ScaleCount)
                defaults.m_ScaleValues[node.scale] = ToVector4(pose.scale);
        }
    }
    for (size_t i = 0; i < bindings->genericCurves.size() && i < defaults.m_FloatCount; ++i)
        if (bindings->genericCurves[i].bindType != 0)
            defaults.m_FloatValues[i] = GetGenericBoundCurveValue(bindings->genericCurves[i]);
    for (size_t i = 0; i < bindings->referenceCurves.size() && i < defaults.m_IntCount; ++i)
    {
        const GenericBoundCurve& curve = bindings->referenceCurves[i];
        if (curve.bindType != 0 && curve.customBinding != nullptr)
            defaults.m_IntValues[i] = curve.customBinding->GetPPtrValue(curve);
    }
    const vavizav::ValueArrayConstant* controllerValues = controller != nullptr ? controller->m_Values.Get() : nullptr;
    vavizav::ValueArray* controllerDefaults = controller != nullptr ? controller->m_DefaultValues.Get() : nullptr;
    if (controllerValues != nullptr && controllerDefaults != nullptr)
    {
        const vavizav::animation::ClipSet& clipSet = *set.clipSet;
        // Passes the current float values on to the controller's own defaults, which changes the
        // controller passed in. If m_ValueMap[2] is 5 and controller value 2 is a float with
        // m_Index 1, float 5 of the defaults is copied to float 1 of the controller's. Negative
        // map entries and other value types are skipped.
        for (uint32_t k = 0; k < clipSet.m_ValueCount && k < controllerValues->m_Count; ++k)
        {
            const int32_t binding = clipSet.m_ValueMap[k];
            const vavizav::ValueConstant& value = controllerValues->m_ValueArray[k];
            if (binding >= 0 && (uint32_t)binding < defaults.m_FloatCount && value.m_Type == vavizav::kFloatType &&
                value.m_Index < controllerDefaults->m_FloatCount)
                controllerDefaults->m_FloatValues[value.m_Index] = defaults.m_FloatValues[binding];
        }
    }
    return bindings;
}
}

// Accepts null. The event registrations go first, since they hold the address of bindings, and the
// arrays go before the object because their allocator is reached through it.
void DestroyAnimatorBindings(AnimatorBindings* bindings)
{
    if (bindings == nullptr)
        return;
    ForEachTarget(*bindings, [bindings](Object& target) { target.RemoveEvent(OnBoundTargetEvent, bindings); });
    vavizav::DestroyValueArray(bindings->evaluation.defaults, bindings->allocator);
    vavizav::DestroyValueArrayConstant(bindings->evaluation.layout, bindings->allocator);
    DUROZ_DELETE(bindings, kMemAnimation);
}

// Links avatar nodes to transforms for the human bones and the chain above the first of them. The
// caller owns the list and frees it with DestroySkeletonTransforms.
AnimatorSkeletonTransforms* BindSkeletonTransforms(Transform& root, const AnimatorAvatarRecord& avatar)
{
    AnimatorSkeletonTransforms* list = DUROZ_NEW(AnimatorSkeletonTransforms, kMemAnimation)();
    const size_t nodeCount = avatar.skeletonIDs.size();
    // One slot per avatar node; slots of unmarked or unmatched nodes remain null.
    list->nodes.assign(nodeCount, nullptr);
    std::vector<bool> marked(nodeCount, false);
    for (int node : avatar.humanSkeletonIndices)
        if (node >= 0 && (size_t)node < nodeCount)
            marked[node] = true;
    if (!avatar.humanSkeletonIndices.empty())
    {
        // Ancestors of the first human bone, guarding against a parent cycle.
        int node = avatar.humanSkeletonIndices[0];
        // The step limit ends a walk that a cycle would keep going: with 10 nodes it stops after
        // at most 11 rounds. A root's negative parent, or a missing parent entry, ends it sooner.
        for (size_t steps = 0; node >= 0 && (size_t)node < nodeCount && steps <= nodeCount; ++steps)
        {
            marked[node] = true;
            node = (size_t)node < avatar.skeletonParents.size() ? avatar.skeletonParents[node] : -1;
        }
    }
    for (const CollectedTransform& entry : CollectHierarchy(root, &avatar.skeletonIDs))
    {
        // When several transforms match the same node, the first in depth-first order keeps it.
        if (entry.node < 0 || !marked[entry.node] || list->nodes[entry.node] != nullptr)
            continue;
        list->nodes[entry.node] = entry.transform;
        // No scale bit, because WriteSkeletonPose stores just position and rotation.
        list->changeMask = kWrotePosition | kWroteRotation;
        if (!entry.transform->HasEvent(OnSkeletonTransformEvent, list))
            entry.transform->AddEvent(OnSkeletonTransformEvent, list);
    }
    return list;
}

// Selects the direct children of root that have a pose to follow. The whole hierarchy is
// collected, but deeper transforms and root itself are filtered out by the parent test.
AnimatorSkeletonTransforms* BindExposedTransforms(Transform& root, const AnimatorAvatarRecord& avatar)
{
    AnimatorSkeletonTransforms* list = DUROZ_NEW(AnimatorSkeletonTransforms, kMemAnimation)();
    for (const CollectedTransform& entry : CollectHierarchy(root, &avatar.skeletonNameIDs))
    {
        if (entry.transform->GetParent() != &root)
            continue;
        int poseNode = entry.node;
        // A skinned mesh takes the pose of its root bone.
        Duroz::GameObject* gameObject = entry.transform->GetGameObject();
        SkinnedMeshRenderer* skin = gameObject != nullptr ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
        Mesh* mesh = skin != nullptr ? skin->GetMesh() : nullptr;
        if (mesh != nullptr)
        {
            // If the child matches node 7 and its mesh's root bone is node 3, the entry keeps 7 as
            // its own node and takes its pose from 3. A child with no node of its own is still
            // exposed when the bone is found.
            const int boneNode = IndexOf(avatar.skeletonNameIDs, mesh->GetRootBoneNameHash());
            if (boneNode >= 0)
                poseNode = boneNode;
        }
        if (poseNode < 0)
            continue;
        list->exposed.push_back({ entry.transform, entry.node, poseNode });
        if (!entry.transform->HasEvent(OnSkeletonTransformEvent, list))
            entry.transform->AddEvent(OnSkeletonTransformEvent, list);
    }
    return list;
}

// globalPose is indexed by avatar node; entries whose transform was destroyed or whose node lies
// outside the pose are skipped.
void WriteExposedTransforms(const AnimatorSkeletonTransforms& list, const std::vector<AnimatorSkeletonNodePose>& globalPose)
{
    for (const AnimatorExposedTransform& entry : list.exposed)
    {
        if (entry.transform == nullptr || entry.poseNode < 0 || (size_t)entry.poseNode >= globalPose.size())
            continue;
        const AnimatorSkeletonNodePose& pose = globalPose[entry.poseNode];
        // The setter below expects a unit rotation, so it is normalised first.
        const Quaternionf rotation = NormalizedRotation(float4(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w));
        entry.transform->SetPositionAndRotationNormalized(pose.position, rotation);
    }
}

// Accepts null. Transforms already destroyed were cleared by OnSkeletonTransformEvent, so handlers
// are removed just from those still alive.
void DestroySkeletonTransforms(AnimatorSkeletonTransforms* list)
{
    if (list == nullptr)
        return;
    for (Transform* node : list->nodes)
        if (node != nullptr)
            node->RemoveEvent(OnSkeletonTransformEvent, list);
    for (const AnimatorExposedTransform& entry : list->exposed)
        if (entry.transform != nullptr)
            entry.transform->RemoveEvent(OnSkeletonTransformEvent, list);
    DUROZ_DELETE(list, kMemAnimation);
}

void WriteSkeletonPose(const AnimatorSkeletonTransforms& list, const std::vector<AnimatorSkeletonNodePose>& localPose)
{
    // Starts at 1, so the transform of node 0 is never written from the pose. No notification is
    // sent here; the list's changeMask is there for SendTransformChanges to report afterwards.
    for (size_t node = 1; node < list.nodes.size() && node < localPose.size(); ++node)
    {
        Transform* transform = list.nodes[node];
        if (transform == nullptr)
            continue;
        const AnimatorSkeletonNodePose& pose = localPose[node];
        StorePosition(*transform, ToVector4(pose.position));
        StoreRotation(*transform, float4(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w));
    }
}

// Writes the root's own curves and, unlike the other transform writers, notifies at once, with
// just the bits of what was stored.
void WriteRootTransform(const AnimatorBindings& bindings, const vavizav::ValueArray& values, Transform& root)
{
    int changed = 0;
    if (bindings.rootPosition != -1 && (uint32_t)bindings.rootPosition < values.m_PositionCount)
    {
        StorePosition(root, values.m_PositionValues[bindings.rootPosition]);
        changed |= kWrotePosition;
    }
    if (bindings.rootRotation != -1 && (uint32_t)bindings.rootRotation < values.m_QuaternionCount)
    {
        StoreRotation(root, values.m_QuaternionValues[bindings.rootRotation]);
        changed |= kWroteRotation;
    }
    if (bindings.rootScale != -1 && (uint32_t)bindings.rootScale < values.m_ScaleCount)
    {
        StoreScale(root, values.m_ScaleValues[bindings.rootScale]);
        changed |= kWroteScale;
    }
    if (changed != 0)
        root.SendTransformChanged(changed);
}

void WriteTransformCurves(const AnimatorBindings& bindings, const vavizav::ValueArray& values, Transform& root)
{
    uint32_t position = 0, rotation = 0, scale = 0;
    for (const GenericBoundCurve& curve : bindings.transformCurves)
    {
        Transform* target = static_cast<Transform*>(curve.targetObject);
        // The root is left to WriteRootTransform, so calling this alone does not move it.
        const bool write = target != nullptr && target != &root;
        switch (curve.bindType)
        {
            case kPositionAttribute:
                if (write && position < values.m_PositionCount)
                    StorePosition(*target, values.m_PositionValues[position]);
                // Advances whether or not the value was written. Skipping it for the root would
                // hand the root's position to the next position curve.
                ++position;
                break;
            case kRotationAttribute:
                if (write && rotation < values.m_QuaternionCount)
                    StoreRotation(*target, values.m_QuaternionValues[rotation]);
                ++rotation;
                break;
            case kScaleAttribute:
                if (write && scale < values.m_ScaleCount)
                    StoreScale(*target, values.m_ScaleValues[scale]);
                ++scale;
                break;
            default:
                break;
        }
    }
}

void WriteGenericCurves(const AnimatorBindings& bindings, const vavizav::ValueArray& values)
{
    // Field changes are reported once per run of curves on the same object. For targets A, A, B, A
    // is notified after its second value and B after the loop; for A, B, A, A is notified twice.
    // Curves that are not field bindings neither notify nor break a run.
    Object* lastFieldTarget = nullptr;
    for (size_t i = 0; i < bindings.genericCurves.size() && i < values.m_FloatCount; ++i)
    {
        const GenericBoundCurve& curve = bindings.genericCurves[i];
        if (curve.bindType == 0)
            continue;
        SetGenericBoundCurveValue(curve, values.m_FloatValues[i]);
        if (!IsFieldBinding(curve))
            continue;
        if (lastFieldTarget != nullptr && curve.targetObject != lastFieldTarget)
            NotifyObjectAnimated(*lastFieldTarget);
        lastFieldTarget = curve.targetObject;
    }
    // The last run has no following target to trigger its notification.
    if (lastFieldTarget != nullptr)
        NotifyObjectAnimated(*lastFieldTarget);
}

void WriteObjectReferenceCurves(const AnimatorBindings& bindings, const vavizav::ValueArray& values)
{
    for (size_t i = 0; i < bindings.referenceCurves.size() && i < values.m_IntCount; ++i)
    {
        const GenericBoundCurve& curve = bindings.referenceCurves[i];
        // Reference values are written through the custom binding, so a curve without one is
        // passed over.
        if (curve.bindType != 0 && curve.customBinding != nullptr)
            curve.customBinding->SetPPtrValue(curve, values.m_IntValues[i]);
    }
}

// Reports the in-place writes, so it belongs after the transform writers. With toChildren the
// message goes to each direct child and the root itself gets none.
void SendTransformChanges(Transform& root, const AnimatorBindings& bindings, const AnimatorSkeletonTransforms* skeleton, bool toChildren)
{
    auto send = [&root, toChildren](int mask) {
        if (mask == 0)
            return;
        if (!toChildren)
        {
            root.SendTransformChanged(mask);
            return;
        }
        for (int i = 0; i < root.GetChildCount(); ++i)
            if (Transform* child = root.GetChild(i))
                child->SendTransformChanged(mask);
    };
    send(bindings.transformChangeMask);
    // Sends just the bits the first message lacked. With a skeleton mask of 3, a bindings mask of
    // 3 or 11 leaves 0 and nothing more is sent, while a bindings mask of 0 leaves the full 3.
    if (skeleton != nullptr)
        send(skeleton->changeMask & ~bindings.transformChangeMask);
}

// An index of -1 means that the root has no curve of that kind.
bool HasRootTransformCurve(const AnimatorBindings& bindings)
{
    return bindings.rootPosition != -1 || bindings.rootRotation != -1 || bindings.rootScale != -1;
}
