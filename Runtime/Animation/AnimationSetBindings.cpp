/*
 * Merges the curve bindings of a controller's clips into one value layout and records, per clip,
 * the curve at which a layout value starts. CreateAnimationSetBindings walks the clips twice: the
 * first walk collects the bindings in an ordered map and finds transform values that stay
 * constant, the second fills the per-clip tables once the merged order has given out indices. Both
 * walks must advance by the same curve counts, because a binding's curve position is the sum of
 * the counts before it. FillClipSet then turns tables and layout into the ClipSet, with clips
 * placed by the controller's leaf slots and a value mask per layer. The resulting object is
 * released through DestroyAnimationSetBindings, also when filling fails.
 */
#include "Runtime/Animation/AnimationSetBindings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include "Runtime/Animator/vavizav/NameID.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    enum
    {
        kTransformClassID = 4,
        kAnimatorClassID = 95,
        kMuscleCustomType = 8,
        // States of BindingInfo::constness, where 0 means that no clip has set it yet. A binding
        // may go from 0 to either state and from kConstant to kAnimated, but never back from
        // kAnimated.
        kConstant = 2,
        kAnimated = 3
    };

    // What the merge knows about one binding across the clips. type and index stay unset until
    // AssignType runs, after the last clip has been merged; values holds the shared constant and
    // has room for a rotation, the widest value.
    struct BindingInfo
    {
        int type = kAnimatorValueNone;
        int index = -1;
        int valueCount = -1;
        int constness = 0;
        float values[4] = {};
    };

    // Gives the map the order of AnimationSetBindingLess, so bindings which that function cannot
    // tell apart share one BindingInfo.
    struct Less
    {
        bool operator()(const GenericBinding& a, const GenericBinding& b) const { return AnimationSetBindingLess(a, b); }
    };

    using BindingMap = std::map<GenericBinding, BindingInfo, Less>;

    // An object reference curve on the Transform class is not a transform value; it counts as one
    // curve and becomes a reference in AssignType.
    bool IsTransformBinding(const GenericBinding& binding)
    {
        return binding.classID == kTransformClassID && !binding.isPPtrCurve;
    }

    // Number of consecutive curves the binding takes in a clip, which is also the step to the next
    // binding's first curve.
    int ValueCountOf(const GenericBinding& binding)
    {
        return IsTransformBinding(binding) ? GetTransformValueCount(binding.attribute) : 1;
    }

    // Picks the value type and hands out the next free index within that type, so the call order
    // fixes the numbering: three positions interleaved with a rotation get 0, 1, 2 and the
    // rotation gets 0. Muscle bindings and transform attributes other than 1 to 3 keep
    // kAnimatorValueNone and index -1; they still take up curves but have no place in the layout.
    void AssignType(const GenericBinding& binding, BindingInfo& info, int counters[11])
    {
        int type = kAnimatorValueNone;
        if (IsTransformBinding(binding))
        {
            if (binding.attribute == 3)
                type = kAnimatorValueScale;
            else if (binding.attribute == 2)
                type = kAnimatorValueRotation;
            else if (binding.attribute == 1)
                type = kAnimatorValuePosition;
        }
        else if (binding.isPPtrCurve)
            type = kAnimatorValueReference;
        else if (!IsMuscleBinding(binding))
            type = kAnimatorValueFloat;
        info.type = type;
        info.index = type == kAnimatorValueNone ? -1 : counters[type]++;
    }

    // Per clip while the set is built: the first curve of each binding in the clip, per value
    // type (0xFFFF for none), and how many of its curves are evaluated.
    struct ClipTables
    {
        const ClipMuscleConstant* muscleClip = nullptr;
        uint32_t curveCount = 0;
        std::vector<uint16_t> positions, rotations, scales, floats, references;
    };

    // Null for a type without a table, which is how bindings of kAnimatorValueNone are passed over
    // by the caller.
    std::vector<uint16_t>* TableOf(ClipTables& clip, int type)
    {
        switch (type)
        {
            case kAnimatorValuePosition: return &clip.positions;
            case kAnimatorValueRotation: return &clip.rotations;
            case kAnimatorValueScale: return &clip.scales;
            case kAnimatorValueFloat: return &clip.floats;
            case kAnimatorValueReference: return &clip.references;
            default: return nullptr;
        }
    }

    // Both walks over the clips must use this same test: the second looks up bindings in the map
    // without checking the result, so it may only visit clips the first one merged.
    bool HasBindings(const AnimationSetClipSource& clip)
    {
        return clip.muscleClip != nullptr && clip.muscleClip->m_Clip != nullptr && clip.bindings != nullptr;
    }
}

bool IsMuscleBinding(const GenericBinding& binding)
{
    return binding.classID == kAnimatorClassID && binding.customType == kMuscleCustomType;
}

int GetTransformValueCount(uint32_t attribute)
{
    if (attribute == 2)
        return 4;
    if (attribute == 1 || attribute == 3)
        return 3;
    return 1;
}

// Strict ordering that also decides the layout order. Transform bindings come before all others,
// grouped by attribute and then by path, so for two of them customType, script and isPPtrCurve
// play no part. Other classes follow by class ID, then by the remaining fields.
bool AnimationSetBindingLess(const GenericBinding& a, const GenericBinding& b)
{
    if (a.classID == kTransformClassID && b.classID == kTransformClassID)
    {
        if (a.attribute != b.attribute)
            return a.attribute < b.attribute;
        return a.path < b.path;
    }
    // A rank of -1 puts the Transform class ahead of smaller class IDs too: class 1 sorts after
    // class 4 here.
    const int rankA = a.classID == kTransformClassID ? -1 : (int)a.classID;
    const int rankB = b.classID == kTransformClassID ? -1 : (int)b.classID;
    if (rankA != rankB)
        return rankA < rankB;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script != b.script)
        return a.script < b.script;
    return a.attribute < b.attribute;
}

namespace
{
    namespace animation = vavizav::animation;

    // Position of the first layout entry with this ID, whatever its type, or -1.
    int FindLayoutValue(const std::vector<ValueConstant>& layout, uint32_t id)
    {
        for (size_t i = 0; i < layout.size(); ++i)
            if (layout[i].m_ID == id)
                return (int)i;
        return -1;
    }

    // Copies a table into memory of the given allocator. An empty table yields null without
    // touching ok, so null alone does not mean failure. ok is cleared on a failed allocation and
    // never set back, which lets the caller make several copies and test once.
    uint16_t* CopyTable(const std::vector<uint16_t>& table, vavizav::memory::Allocator& allocator, bool& ok)
    {
        if (table.empty())
            return nullptr;
        uint16_t* copy = static_cast<uint16_t*>(allocator.Allocate(sizeof(uint16_t) * table.size(), alignof(uint16_t)));
        if (copy == nullptr)
            ok = false;
        else
            std::copy(table.begin(), table.end(), copy);
        return copy;
    }

    // Leaf slots in the controller's numbering (layer, state, the layer's motion set) to the
    // clips their leaves name; -1 where the name is outside the list.
    std::vector<int> LeafClipsOf(const animation::ControllerConstant& constant, size_t clipCount)
    {
        std::vector<int> leaves(animation::GetControllerMotionCount(&constant), -1);
        for (uint32_t l = 0; l < constant.m_LayerCount; l++)
        {
            const animation::LayerConstant& layer = *constant.m_LayerArray[l];
            if (layer.m_StateMachineIndex >= constant.m_StateMachineCount)
                continue;
            const vavizav::statemachine::StateMachineConstant& machine = *constant.m_StateMachineArray[layer.m_StateMachineIndex];
            for (uint32_t s = 0; s < machine.m_StateConstantCount; s++)
            {
                const vavizav::statemachine::StateConstant& state = *machine.m_StateConstantArray[s];
                // The layer's motion set index selects which leaf info of the state belongs to
                // this layer; a state without one for it leaves its slots at -1.
                if (layer.m_StateMachineMotionSetIndex >= state.m_LeafInfoCount)
                    continue;
                const vavizav::statemachine::LeafInfoConstant& info = state.m_LeafInfoArray[layer.m_StateMachineMotionSetIndex];
                // With an offset of 4, IDs 2 and 7 and five clips, slot 4 gets clip 2 and slot 5
                // stays -1, since 7 is outside the list.
                for (uint32_t i = 0; i < info.m_Count; i++)
                    if (size_t(info.m_IndexOffset) + i < leaves.size() && info.m_IDArray[i] < clipCount)
                        leaves[size_t(info.m_IndexOffset) + i] = int(info.m_IDArray[i]);
            }
        }
        return leaves;
    }

    // A value of the layout passes a layer without a skeleton mask; with one, a float value always
    // passes and any other value when the mask weighs its ID above 0.
    bool LayerLetsThrough(const animation::LayerConstant& layer, const ValueConstant& value)
    {
        const vavizav::skeleton::SkeletonMask* mask = layer.m_SkeletonMask.Get();
        // A stored layer always has the mask's list; an empty one means no mask.
        if (mask == nullptr || mask->m_Count == 0 || value.m_Type == kAnimatorValueFloat)
            return true;
        for (uint32_t i = 0; i < mask->m_Count; i++)
            if (mask->m_Data[i].m_PathHash == value.m_ID && mask->m_Data[i].m_Weight > 0.0f)
                return true;
        return false;
    }

    // Builds set.clipSet from the finished layout and tables. On false the set is left partly
    // filled, and the caller has to destroy it.
    bool FillClipSet(AnimationSetBindings& set, const animation::ControllerConstant& constant, const std::vector<ClipTables>& clips)
    {
        vavizav::memory::Allocator& allocator = set.allocator;
        const std::vector<int> leaves = LeafClipsOf(constant, clips.size());
        animation::ClipSet* clipSet = animation::CreateClipSet(&constant, uint32_t(leaves.size()), allocator);
        // Stored in the set before anything else can fail, so that destroying the set also reaches
        // a half-built clip set.
        set.clipSet = clipSet;
        if (clipSet == nullptr)
            return false;
        bool ok = true;
        for (size_t slot = 0; ok && slot < leaves.size(); slot++)
        {
            const int j = leaves[slot];
            // Slots without a usable clip keep what CreateClipSet put there. A clip named by
            // several leaves gets a separate copy of its tables for each slot.
            if (j < 0 || clips[size_t(j)].muscleClip == nullptr)
                continue;
            const ClipTables& clip = clips[size_t(j)];
            animation::ClipSetClip& entry = clipSet->m_Clips[slot];
            entry.m_Clip = clip.muscleClip;
            entry.m_ClipIndex = j;
            entry.m_CurveCount = clip.curveCount;
            entry.m_PositionIndices = CopyTable(clip.positions, allocator, ok);
            entry.m_RotationIndices = CopyTable(clip.rotations, allocator, ok);
            entry.m_ScaleIndices = CopyTable(clip.scales, allocator, ok);
            entry.m_FloatIndices = CopyTable(clip.floats, allocator, ok);
            entry.m_ReferenceIndices = CopyTable(clip.references, allocator, ok);
        }
        // The layout as values: a reference is an int value.
        std::vector<uint32_t> kinds;
        // The other types are passed on as they are, so their numbers must agree with the vavizav
        // types that the mask switch below tests for.
        for (const ValueConstant& value : set.layout)
            kinds.push_back(value.m_Type == kAnimatorValueReference ? uint32_t(vavizav::kIntType) : value.m_Type);
        clipSet->m_Values = vavizav::CreateValueArrayConstant(kinds.data(), uint32_t(kinds.size()), allocator);
        if (!ok || clipSet->m_Values == nullptr)
            return false;
        for (size_t v = 0; v < set.layout.size(); v++)
        {
            // m_Index counts within a type, not within the layout, and the layer masks below use
            // the same index to address their per-type flags.
            clipSet->m_Values->m_ValueArray[v].m_ID = set.layout[v].m_ID;
            clipSet->m_Values->m_ValueArray[v].m_Index = set.layout[v].m_Index;
        }
        // Controller values driven by a generic curve of the animator.
        for (size_t i = 0; i < set.genericBindings.size(); ++i)
        {
            if (set.genericBindings[i].classID != kAnimatorClassID)
                continue;
            const int32_t value = vavizav::FindValueIndex(constant.m_Values.Get(), set.genericBindings[i].attribute);
            // i is the position among the generic bindings and also in the layout, because the
            // layout starts with the generic floats in the same order. If two bindings share an
            // attribute, the later one stays in the map.
            if (value >= 0 && uint32_t(value) < clipSet->m_ValueCount)
                clipSet->m_ValueMap[value] = int32_t(i);
        }
        for (uint32_t l = 0; l < clipSet->m_LayerCount; l++)
        {
            vavizav::ValueArrayMask* mask = vavizav::CreateValueArrayMask(clipSet->m_Values, allocator);
            clipSet->m_LayerMasks[l] = mask;
            if (mask == nullptr)
                return false;
            const animation::LayerConstant& layer = *constant.m_LayerArray[l];
            for (size_t v = 0; v < set.layout.size(); v++)
            {
                // kinds runs parallel to the layout, so a reference writes its flag into the int
                // flags under its reference index.
                const uint32_t index = set.layout[v].m_Index;
                const bool on = LayerLetsThrough(layer, set.layout[v]);
                auto setFlag = [&](uint32_t count, bool* flags) {
                    if (index < count)
                        flags[index] = on;
                };
                switch (kinds[v])
                {
                    case vavizav::kFloatType: setFlag(mask->m_FloatCount, mask->m_FloatValues.Get()); break;
                    case vavizav::kIntType: setFlag(mask->m_IntCount, mask->m_IntValues.Get()); break;
                    case vavizav::kPositionType: setFlag(mask->m_PositionCount, mask->m_PositionValues.Get()); break;
                    case vavizav::kQuaternionType: setFlag(mask->m_QuaternionCount, mask->m_QuaternionValues.Get()); break;
                    case vavizav::kScaleType: setFlag(mask->m_ScaleCount, mask->m_ScaleValues.Get()); break;
                    default: break;
                }
            }
        }
        return true;
    }
}

// Returns null without a controller or when the clip set cannot be built; otherwise the caller
// owns the result. The clip set keeps pointers to the muscle clips in the list, so these must
// outlive it.
AnimationSetBindings* CreateAnimationSetBindings(const vavizav::animation::ControllerConstant* controller,
                                                 const std::vector<AnimationSetClipSource>& clips)
{
    if (controller == nullptr)
        return nullptr;

    AnimationSetBindings* set = DUROZ_NEW(AnimationSetBindings, kMemAnimation)();
    std::vector<ClipTables> tables(clips.size());

    // Merge the clips' bindings and decide what is constant in every clip.
    BindingMap map;
    for (size_t j = 0; j < clips.size(); ++j)
    {
        // Set even for a clip without bindings, since such a clip can still fill a leaf slot.
        tables[j].muscleClip = clips[j].muscleClip;
        if (!HasBindings(clips[j]))
            continue;
        const vavizav::animation::ClipConstant& clip = *clips[j].muscleClip->m_Clip;
        // A clip numbers its curves streamed first, then dense, then constant. With 5 streamed and
        // 2 dense curves, curve 7 is the first constant one.
        const uint32_t firstConstant = clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
        uint32_t curveIndex = 0;
        for (size_t b = 0; b < clips[j].bindingCount; ++b)
        {
            const GenericBinding& binding = clips[j].bindings[b];
            const int valueCount = ValueCountOf(binding);
            BindingInfo& info = map[binding];
            info.valueCount = valueCount;
            // Only transform values can become constant. A binding that begins before the constant
            // range is animated, and being animated in one clip settles it for the whole set.
            if (!IsTransformBinding(binding) || curveIndex < firstConstant)
                info.constness = kAnimated;
            else if (info.constness != kAnimated)
            {
                // Continuing with 7 as the first constant curve, a position at curve 8 has offset
                // 1 and needs at least 4 constant curves to be readable.
                const uint32_t offset = curveIndex - firstConstant;
                // Constants past the clip's data cannot be trusted: evaluate the binding.
                if (clip.m_ConstantClip.data == nullptr || valueCount > 4 ||
                    offset + (uint32_t)valueCount > clip.m_ConstantClip.curveCount)
                    info.constness = kAnimated;
                else
                {
                    const float* values = clip.m_ConstantClip.data + offset;
                    // The first clip with a constant for this binding supplies the value, later
                    // ones must match it. The comparison is bitwise, so 0.0 against -0.0 already
                    // makes the binding animated. Clips that lack the binding have no say.
                    if (info.constness != kConstant)
                    {
                        std::memcpy(info.values, values, sizeof(float) * valueCount);
                        info.constness = kConstant;
                    }
                    else if (std::memcmp(info.values, values, sizeof(float) * valueCount) != 0)
                        info.constness = kAnimated;
                }
            }
            curveIndex += (uint32_t)valueCount;
        }
    }

    // Animated ones first, then the constant ones, each in map order.
    std::vector<BindingMap::iterator> listed;
    listed.reserve(map.size());
    // This order gives animated bindings the lower indices within their type and splits
    // transformBindings into an animated part followed by a constant part.
    for (int pass = 0; pass < 2; ++pass)
        for (BindingMap::iterator it = map.begin(); it != map.end(); ++it)
            if ((it->second.constness == kConstant) == (pass == 1))
                listed.push_back(it);

    int counters[11] = {};
    bool constantSeen = false;
    for (BindingMap::iterator it : listed)
    {
        AssignType(it->first, it->second, counters);
        const bool isTransformValue = it->second.type == kAnimatorValuePosition || it->second.type == kAnimatorValueRotation ||
                                      it->second.type == kAnimatorValueScale;
        if (it->second.constness == kConstant)
            constantSeen = true;
        if (isTransformValue)
        {
            // Counts the animated part of transformBindings. The entries from this count on have
            // their values in constantValues, packed in the same order with 3 or 4 floats each.
            if (!constantSeen)
                ++set->animatedTransformCount;
            set->transformBindings.push_back({ it->first.path, it->first.attribute });
            if (it->second.constness == kConstant)
                set->constantValues.insert(set->constantValues.end(), it->second.values, it->second.values + it->second.valueCount);
        }
        else if (it->second.type == kAnimatorValueReference)
            set->referenceBindings.push_back(it->first);
        else if (it->second.type == kAnimatorValueFloat)
            set->genericBindings.push_back(it->first);
    }

    // Floats, then references, then transforms. FillClipSet depends on the floats being first.
    for (size_t i = 0; i < set->genericBindings.size(); ++i)
        set->layout.push_back({ set->genericBindings[i].attribute, 0, kAnimatorValueFloat, (uint32_t)i });
    for (size_t i = 0; i < set->referenceBindings.size(); ++i)
        set->layout.push_back({ set->referenceBindings[i].attribute, 0, kAnimatorValueReference, (uint32_t)i });
    for (const AnimationSetTransformBinding& binding : set->transformBindings)
    {
        // Zeros for the remaining fields still find the entry, because the ordering compares two
        // transform bindings by attribute and path alone.
        const BindingInfo& info = map.find(GenericBinding{ binding.path, binding.attribute, 0, kTransformClassID, 0, 0 })->second;
        set->layout.push_back({ binding.path, 0, (uint32_t)info.type, (uint32_t)info.index });
    }

    // Where each clip keeps each binding's first curve.
    for (size_t j = 0; j < clips.size(); ++j)
    {
        ClipTables& entry = tables[j];
        // 0xFFFF marks a binding the clip does not have. The tables are as long as the type's
        // counter, so the indices from AssignType fit.
        entry.positions.assign(counters[kAnimatorValuePosition], 0xFFFF);
        entry.rotations.assign(counters[kAnimatorValueRotation], 0xFFFF);
        entry.scales.assign(counters[kAnimatorValueScale], 0xFFFF);
        entry.floats.assign(counters[kAnimatorValueFloat], 0xFFFF);
        entry.references.assign(counters[kAnimatorValueReference], 0xFFFF);
        // A human clip may have muscle curves alone, without any binding.
        if (clips[j].muscleClip == nullptr || clips[j].muscleClip->m_Clip == nullptr)
            continue;
        uint32_t curveIndex = 0;
        uint32_t evaluated = 0;
        for (size_t b = 0; HasBindings(clips[j]) && b < clips[j].bindingCount; ++b)
        {
            const GenericBinding& binding = clips[j].bindings[b];
            const BindingInfo& info = map.find(binding)->second;
            if (std::vector<uint16_t>* table = TableOf(entry, info.type))
                (*table)[info.index] = (uint16_t)curveIndex;
            // Advances for bindings without a table as well, or later bindings would point at the
            // wrong curves.
            curveIndex += (uint32_t)ValueCountOf(binding);
            // Evaluation has to reach the end of the last animated binding; constants after it can
            // be left out, as their values are in the set. With bindings of 3, 4 and 3 curves
            // where only the second is animated, 7 curves are evaluated, including the 3 constant
            // ones in front.
            if (info.constness == kAnimated)
                evaluated = curveIndex;
        }
        // Muscle curves are addressed by index and must be evaluated too: an index of 9 raises a
        // count of 7 to 10. Negative entries are skipped.
        for (int32_t index : clips[j].muscleClip->m_IndexArray)
            if (index >= 0 && (uint32_t)index + 1 > evaluated)
                evaluated = (uint32_t)index + 1;
        entry.curveCount = evaluated;
    }

    const int gravity = FindLayoutValue(set->layout, vavizav::GetNameID(vavizav::kGravityWeightNameID));
    // Stores the index within the value's type rather than the layout position, or -1 when no
    // binding carries the gravity weight ID.
    set->gravityWeightIndex = gravity < 0 ? -1 : (int)set->layout[size_t(gravity)].m_Index;
    if (!FillClipSet(*set, *controller, tables))
    {
        DestroyAnimationSetBindings(set);
        return nullptr;
    }
    return set;
}

void DestroyAnimationSetBindings(AnimationSetBindings* set)
{
    if (set == nullptr)
        return;
    // Must come before the set is deleted, since the clip set is released through the allocator
    // that the set holds.
    vavizav::animation::DestroyClipSet(set->clipSet, set->allocator);
    DUROZ_DELETE(set, kMemAnimation);
}
