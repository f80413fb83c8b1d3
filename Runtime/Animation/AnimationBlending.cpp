/*
 * Samples animation states onto a transform hierarchy and other bound targets.
 * SampleAnimationStates first refreshes the bindings and the state order if their dirty bits ask
 * for it, then blends the normal states, adds the additive ones on top and last tells the animated
 * transforms. Curves are matched by index: a state's array of curve pointers runs parallel to the
 * shared boundCurves, with null where the state does not drive that curve. SampleAnimation is a
 * separate path that binds and writes one clip directly, without states, weights or kept bindings.
 */
#include "Runtime/Animation/AnimationBlending.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"

namespace AnimationBlendingDetail
{
    // States at or below this weight take no part, and a weight total this small is treated as
    // nothing to normalise.
    const float kMinimumWeight = 0.0001f;

    // Per-state scratch: on the stack up to 1984 bytes, else temporary memory.
    template<class T>
    class AnimationScratch
    {
    public:
        explicit AnimationScratch(size_t count)
        {
            if (count * sizeof(T) > sizeof(m_Local))
                m_Data = static_cast<T*>(DUROZ_MALLOC(kMemTempAlloc, count * sizeof(T)));
            else
                m_Data = reinterpret_cast<T*>(m_Local);
            // Callers count on zeroed elements: CalculateAnimationWeights adds to its sums without
            // setting them first. No constructors run, so T must be a type for which all-zero
            // bytes are a valid value.
            std::memset(static_cast<void*>(m_Data), 0, count * sizeof(T));
        }
        ~AnimationScratch()
        {
            if (m_Data != reinterpret_cast<T*>(m_Local))
                DUROZ_FREE(kMemTempAlloc, m_Data);
        }
        // A copy would point into the other object's local buffer or free its memory a second
        // time.
        AnimationScratch(const AnimationScratch&) = delete;
        AnimationScratch& operator=(const AnimationScratch&) = delete;
        T& operator[](size_t i) { return m_Data[i]; }
        T* get() { return m_Data; }

    private:
        alignas(16) unsigned char m_Local[1984];
        T* m_Data;
    };

    bool IsBlendedState(const AnimationState& state)
    {
        return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kMinimumWeight && state.GetBlendMode() == kAnimationBlendModeBlend;
    }

    bool IsAdditiveState(const AnimationState& state)
    {
        return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kMinimumWeight && state.GetBlendMode() == kAnimationBlendModeAdditive;
    }

    // Puts higher layers first, as CalculateAnimationWeights hands the weight they leave to the
    // states after them. Names, in descending order, settle the order within a layer.
    bool StateSortsBefore(const AnimationState* a, const AnimationState* b)
    {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        return a->GetName() > b->GetName();
    }

    // Opposite rotations can cancel out in a weighted sum, and dividing by a length near zero
    // would give NaN or huge values; identity is returned instead.
    Quaternionf NormalizeOrIdentity(const Quaternionf& q)
    {
        const float length = Magnitude(q);
        if (length < 0.00001f)
            return Quaternionf::identity;
        return q / length;
    }

    // Mixes one bound curve from the states whose weights are given; false when none took part.
    bool MixBoundCurve(BoundCurve& curve, int index, AnimationState* const* states, int count, const float* weights, bool skipLight)
    {
        const int kind = curve.GetKind();
        bool any = false;
        if (kind == kBindTransformPosition || kind == kBindTransformScale)
        {
            Vector3f sum(0.0f, 0.0f, 0.0f);
            for (int k = 0; k < count; k++)
            {
                void* entry = states[k]->GetCurveArray() != nullptr ? states[k]->GetCurveArray()[index] : nullptr;
                // skipLight, set on the general path, also drops states whose share of this curve
                // came out at or below the minimum weight.
                if (entry == nullptr || weights[k] == 0.0f || (skipLight && weights[k] <= kMinimumWeight))
                    continue;
                sum += weights[k] * static_cast<AnimationCurveVec3*>(entry)->EvaluateClamp(states[k]->GetWrappedTime());
                any = true;
            }
            if (!any)
                return false;
            *static_cast<Vector3f*>(curve.target) = sum;
            // The scale was written straight into memory, so the transform must work out its type
            // again.
            if (kind == kBindTransformScale)
                static_cast<Transform*>(curve.targetObject)->RecalculateTransformType();
            return true;
        }
        if (kind == kBindTransformRotation)
        {
            // Starts at zero, so the first dot product is 0 and the first rotation keeps its sign.
            Quaternionf q(0.0f, 0.0f, 0.0f, 0.0f);
            for (int k = 0; k < count; k++)
            {
                void* entry = states[k]->GetCurveArray() != nullptr ? states[k]->GetCurveArray()[index] : nullptr;
                if (entry == nullptr || weights[k] == 0.0f || (skipLight && weights[k] <= kMinimumWeight))
                    continue;
                const Quaternionf r = static_cast<AnimationCurveQuat*>(entry)->EvaluateClamp(states[k]->GetWrappedTime());
                // q and -q are the same rotation, so a sample facing away from the sum is negated.
                // With a sum of (0, 0, 0, 0.5), a sample of (0, 0, 0, -1) at weight 0.5 brings w
                // to 1 instead of cancelling to 0.
                const float s = Dot(q, r) < 0.0f ? -weights[k] : weights[k];
                q += s * r;
                any = true;
            }
            if (!any)
                return false;
            *static_cast<Quaternionf*>(curve.target) = NormalizeOrIdentity(q);
            return true;
        }
        if (kind < kBindFloat)
            return false;
        float sum = 0.0f;
        for (int k = 0; k < count; k++)
        {
            void* entry = states[k]->GetCurveArray() != nullptr ? states[k]->GetCurveArray()[index] : nullptr;
            if (entry == nullptr || weights[k] == 0.0f || (skipLight && weights[k] <= kMinimumWeight))
                continue;
            sum += weights[k] * static_cast<AnimationCurve*>(entry)->EvaluateClamp(states[k]->GetWrappedTime());
            any = true;
        }
        if (!any)
            return false;
        SetBoundCurveFloatValue(curve, sum);
        return true;
    }

    // Plain fields hear once per run of one target that animation wrote into them.
    struct FieldTargetNotifier
    {
        // Points into boundCurves, which must not be resized between the first Wrote and Finish.
        const BoundCurve* last = nullptr;
        void Wrote(const BoundCurve& curve)
        {
            const int kind = curve.GetKind();
            if (kind != kBindFloat && kind != kBindFloatToBool)
                return;
            // The previous target is told once writing moves on to another: curves on A, A, B give
            // one notice for A here and one for B in Finish.
            if (last != nullptr && last->targetObject != curve.targetObject)
                NotifyBoundCurveTarget(*last);
            last = &curve;
        }
        void Finish()
        {
            if (last != nullptr)
                NotifyBoundCurveTarget(*last);
            last = nullptr;
        }
    };

    // False when more than the masked path can hold are active.
    bool CollectActiveStates(AnimationSampleData& data)
    {
        // Position k in this list becomes bit k of the 32-bit stateMask.
        AnimationState* active[kMaximumMaskedStates];
        int count = 0;
        size_t i = 0;
        for (; i < data.states.size(); i++)
        {
            if (!IsBlendedState(*data.states[i]))
                continue;
            if (count == kMaximumMaskedStates)
                return false;
            active[count++] = data.states[i];
        }
        // With the same states in the same order the masks still hold. Rebuilding and sorting set
        // activeCount to 0, so that this shortcut cannot keep masks made for other curve arrays;
        // with no active state the masks are not read at all.
        if (count == data.activeCount && std::equal(active, active + count, data.activeStates))
            return true;
        std::copy(active, active + count, data.activeStates);
        data.activeCount = count;
        for (size_t j = 0; j < data.boundCurves.size(); j++)
        {
            // If only the states at positions 0 and 2 have this curve, the mask is 5.
            uint32_t mask = 0;
            for (int k = 0; k < count; k++)
            {
                AnimationState::CurveArray curves = active[k]->GetCurveArray();
                if (curves != nullptr && curves[j] != nullptr)
                    mask |= 1u << k;
            }
            data.boundCurves[j].stateMask = mask;
        }
        return true;
    }

    void BlendMasked(AnimationSampleData& data)
    {
        const int count = data.activeCount;
        float weights[kMaximumMaskedStates];
        bool counting[kMaximumMaskedStates];
        uint32_t lastMask = 0;
        bool computed = false;
        FieldTargetNotifier notifier;
        for (size_t j = 0; j < data.boundCurves.size(); j++)
        {
            BoundCurve& curve = data.boundCurves[j];
            const uint32_t mask = curve.stateMask;
            if (mask == 0 || curve.GetKind() == kUnbound)
                continue;
            // Within one call the weights depend only on which states take part, so a run of
            // curves with the same mask shares one calculation.
            if (!computed || mask != lastMask)
            {
                for (int k = 0; k < count; k++)
                    counting[k] = (mask & (1u << k)) != 0;
                CalculateAnimationWeights(data.activeStates, count, counting, weights);
                lastMask = mask;
                computed = true;
            }
            if (MixBoundCurve(curve, int(j), data.activeStates, count, weights, false))
                notifier.Wrote(curve);
        }
        notifier.Finish();
    }

    // Handles any number of states, at the price of working out who takes part and with what
    // weight anew for each bound curve.
    void BlendGeneral(AnimationSampleData& data)
    {
        const size_t count = data.states.size();
        AnimationScratch<float> weights(count);
        AnimationScratch<bool> counting(count);
        FieldTargetNotifier notifier;
        for (size_t j = 0; j < data.boundCurves.size(); j++)
        {
            BoundCurve& curve = data.boundCurves[j];
            if (curve.GetKind() == kUnbound)
                continue;
            for (size_t k = 0; k < count; k++)
            {
                AnimationState& state = *data.states[k];
                counting[k] = IsBlendedState(state) && state.GetCurveArray() != nullptr && state.GetCurveArray()[j] != nullptr;
            }
            CalculateAnimationWeights(data.states.data(), int(count), counting.get(), weights.get());
            if (MixBoundCurve(curve, int(j), data.states.data(), int(count), weights.get(), true))
                notifier.Wrote(curve);
        }
        notifier.Finish();
    }

    // Runs after the blend and starts from the value now in the target, so the result is the
    // blended pose plus each state's change since its first key.
    void AddAdditiveStates(AnimationSampleData& data)
    {
        AnimationScratch<AnimationState*> additive(data.states.size());
        int count = 0;
        for (AnimationState* state : data.states)
        {
            if (IsAdditiveState(*state))
                additive[size_t(count++)] = state;
        }
        if (count == 0)
            return;
        for (size_t j = 0; j < data.boundCurves.size(); j++)
        {
            BoundCurve& curve = data.boundCurves[j];
            const int kind = curve.GetKind();
            if (kind != kBindTransformPosition && kind != kBindTransformRotation && kind != kBindTransformScale)
                continue;
            bool any = false;
            if (kind == kBindTransformRotation)
            {
                Quaternionf value = *static_cast<Quaternionf*>(curve.target);
                for (int k = 0; k < count; k++)
                {
                    AnimationState& state = *additive[size_t(k)];
                    auto* source = static_cast<AnimationCurveQuat*>(state.GetCurveArray() != nullptr ? state.GetCurveArray()[j] : nullptr);
                    if (source == nullptr)
                        continue;
                    // Unlike in the blend, additive weights are not normalised against each other,
                    // only clamped to the range 0 to 1.
                    const float w = std::min(1.0f, std::max(0.0f, state.GetWeight()));
                    // Key 0 exists because StoreCurve leaves out curves with fewer than two keys.
                    const Quaternionf first = source->GetKey(0).value;
                    Quaternionf d = Conjugate(first) * source->EvaluateClamp(state.GetWrappedTime());
                    // Picks the sign that is nearer to identity, so scaling goes the short way
                    // round.
                    if (d.w < 0.0f)
                        d = -d;
                    // Goes the fraction w from identity to d and normalises. For w 0.5 and d (0,
                    // 0, 0.6, 0.8) the sum is (0, 0, 0.3, 0.9), about (0, 0, 0.316, 0.949) once
                    // normalised.
                    const Quaternionf scaled = NormalizeOrIdentity(Quaternionf(w * d.x, w * d.y, w * d.z, 1.0f + w * (d.w - 1.0f)));
                    value = value * scaled;
                    any = true;
                }
                if (any)
                    *static_cast<Quaternionf*>(curve.target) = NormalizeOrIdentity(value);
                continue;
            }
            Vector3f value = *static_cast<Vector3f*>(curve.target);
            for (int k = 0; k < count; k++)
            {
                AnimationState& state = *additive[size_t(k)];
                auto* source = static_cast<AnimationCurveVec3*>(state.GetCurveArray() != nullptr ? state.GetCurveArray()[j] : nullptr);
                if (source == nullptr)
                    continue;
                const float w = std::min(1.0f, std::max(0.0f, state.GetWeight()));
                // With weight 0.5, a first key of 2 and a current value of 6, this adds 2.
                value += w * (source->EvaluateClamp(state.GetWrappedTime()) - source->GetKey(0).value);
                any = true;
            }
            if (!any)
                continue;
            *static_cast<Vector3f*>(curve.target) = value;
            if (kind == kBindTransformScale)
                static_cast<Transform*>(curve.targetObject)->RecalculateTransformType();
        }
    }

    // Enters the clip's curve in the state's array at the index of its bound curve. The array
    // points into the clip, so the clip's curve lists must not change while it is in use.
    template<class Record>
    void StoreCurve(AnimationState& state, CurveIDLookup& lookup, const AnimationSampleData& data, const CurveID& id, Record& record)
    {
        if (record.curve.GetKeyCount() < 2)
            return;
        // Insert would also take in an ID the lookup lacks; an index not below the earlier size
        // marks such a newcomer, which has no bound curve.
        const int before = lookup.size();
        const int index = lookup.Insert(id);
        if (index < 0 || index >= before || size_t(index) >= data.boundCurves.size())
            return;
        const BoundCurve& bound = data.boundCurves[size_t(index)];
        const int kind = bound.GetKind();
        // A state may be limited to some transforms; for the others no entry is made, so it takes
        // no share of their weight.
        if ((kind == kBindTransformPosition || kind == kBindTransformRotation || kind == kBindTransformScale) &&
            !state.ShouldMixTransform(*static_cast<Transform*>(bound.targetObject)))
            return;
        state.GetCurveArray()[index] = &record.curve;
    }

    // One clip sample written where the bound curve points; the curve's kind decides the type.
    void WriteTransformSample(const BoundCurve& bound, const Vector3f& value)
    {
        if (bound.GetKind() == kBindTransformRotation)
            return;
        *static_cast<Vector3f*>(bound.target) = value;
        if (bound.GetKind() == kBindTransformScale)
            static_cast<Transform*>(bound.targetObject)->RecalculateTransformType();
    }
    void WriteTransformSample(const BoundCurve& bound, const Quaternionf& value)
    {
        if (bound.GetKind() == kBindTransformRotation)
            *static_cast<Quaternionf*>(bound.target) = NormalizeOrIdentity(value);
    }
    void WriteTransformSample(const BoundCurve&, float)
    {
    }
    float EvaluateFloatSample(AnimationCurve& curve, float t)
    {
        return curve.EvaluateClamp(t);
    }
    template<class Curve>
    float EvaluateFloatSample(Curve&, float)
    {
        return 0.0f;
    }

    // The three transform lists imply class 4 and a fixed attribute name, while float records name
    // their own class, attribute and script.
    template<class Visit>
    void ForEachCurveOfClip(AnimationClip& clip, Visit visit)
    {
        for (QuaternionCurve& record : clip.GetRotationCurves())
        {
            CurveID id(record.path.c_str(), 4, "m_LocalRotation", 0, record.hash);
            // 0 stands for not calculated yet. The hash is written back into the clip's record, so
            // later visits can skip the work.
            if (id.hash == 0)
            {
                id.CalculateHash();
                record.hash = id.hash;
            }
            visit(id, record);
        }
        for (Vector3Curve& record : clip.GetPositionCurves())
        {
            CurveID id(record.path.c_str(), 4, "m_LocalPosition", 0, record.hash);
            if (id.hash == 0)
            {
                id.CalculateHash();
                record.hash = id.hash;
            }
            visit(id, record);
        }
        for (Vector3Curve& record : clip.GetScaleCurves())
        {
            CurveID id(record.path.c_str(), 4, "m_LocalScale", 0, record.hash);
            if (id.hash == 0)
            {
                id.CalculateHash();
                record.hash = id.hash;
            }
            visit(id, record);
        }
        for (FloatCurve& record : clip.GetFloatCurves())
        {
            CurveID id(record.path.c_str(), record.classID, record.attribute.c_str(), record.script, record.hash);
            if (id.hash == 0)
            {
                id.CalculateHash();
                record.hash = id.hash;
            }
            visit(id, record);
        }
    }
}
using namespace AnimationBlendingDetail;

// Drops the bindings but sets no dirty bit; the caller has to ask for the rebuild, as
// SampleAnimationStates does.
void AnimationSampleData::ReleaseBindings()
{
    boundCurves.clear();
    animatedTransforms.clear();
    transformChangeMask = 0;
    activeCount = 0;
}

// Turns raw state weights into shares of one curve. States must be sorted by layer, highest first.
// With all states counting, one at 0.25 on the upper layer and two at 1 on the lower, the upper
// keeps 0.25, the lower scale is 0.75 / 2, and the shares are 0.25, 0.375 and 0.375.
void CalculateAnimationWeights(AnimationState* const* states, int count, const bool* counting, float* weights)
{
    if (count <= 0)
        return;
    AnimationScratch<int> groups{ size_t(count) };
    AnimationScratch<float> sums{ size_t(count) };
    int group = 0;
    for (int i = 0; i < count; i++)
    {
        weights[i] = 0.0f;
        if (!counting[i])
            continue;
        if (i > 0 && states[i]->GetLayer() != states[i - 1]->GetLayer())
            group++;
        groups[size_t(i)] = group;
        weights[i] = states[i]->GetWeight();
        sums[size_t(group)] += weights[i];
    }
    AnimationScratch<float> scales(size_t(group + 1));
    float remaining = 1.0f;
    for (int g = 0; g <= group; g++)
    {
        // Dividing only by sums above 1 leaves a lightly weighted group at its own weight and
        // passes the rest down.
        scales[size_t(g)] = remaining / std::max(sums[size_t(g)], 1.0f);
        remaining = std::max(0.0f, remaining - remaining * sums[size_t(g)]);
    }
    float total = 0.0f;
    for (int i = 0; i < count; i++)
    {
        if (!counting[i])
            continue;
        weights[i] *= scales[size_t(groups[size_t(i)])];
        total += weights[i];
    }
    // Brings the shares to a total of 1: a single state at 0.5 ends at 1. With next to no total,
    // all become 0.
    const float scale = total > kMinimumWeight ? 1.0f / total : 0.0f;
    for (int i = 0; i < count; i++)
        weights[i] *= scale;
}

void RebuildAnimationBindings(AnimationSampleData& data, Transform* root)
{
    // Without a root nothing can be bound, yet the dirty bit is still cleared below.
    if (root != nullptr)
    {
        CurveIDLookup lookup;
        lookup.Init();
        // The first pass gathers the curve IDs of all clips, so a target shared by several clips
        // gets one common index.
        for (AnimationState* state : data.states)
        {
            if (AnimationClip* clip = state->GetClip())
                ForEachCurveOfClip(*clip, [&](const CurveID& id, auto&) { lookup.Insert(id); });
        }
        GetAnimationBinder().BindCurves(lookup, *root, data.boundCurves, data.animatedTransforms, data.transformChangeMask);
        // Must come before the second pass, which stores curves by the indices that remain.
        AnimationBinder::RemoveUnboundCurves(lookup, data.boundCurves);
        for (AnimationState* state : data.states)
        {
            state->AllocateCurveArray(lookup.size());
            if (AnimationClip* clip = state->GetClip())
                ForEachCurveOfClip(*clip, [&](const CurveID& id, auto& record) { StoreCurve(*state, lookup, data, id, record); });
        }
    }
    data.activeCount = 0;
    data.dirtyBits &= ~AnimationState::kRebuildBindings;
}

void SortAnimationStates(AnimationSampleData& data)
{
    std::sort(data.states.begin(), data.states.end(), &StateSortsBefore);
    data.activeCount = 0;
    data.dirtyBits &= ~AnimationState::kResortStates;
}

void SampleAnimationStates(AnimationSampleData& data, Transform* root)
{
    // One outdated target is enough to drop all bindings and rebuild them.
    for (const BoundCurve& curve : data.boundCurves)
    {
        if (!curve.IsTargetCurrent())
        {
            data.ReleaseBindings();
            data.dirtyBits |= AnimationState::kRebuildBindings;
            break;
        }
    }
    if (data.dirtyBits & AnimationState::kRebuildBindings)
        RebuildAnimationBindings(data, root);
    if (data.dirtyBits & AnimationState::kResortStates)
        SortAnimationStates(data);
    if (data.boundCurves.empty())
        return;
    if (!CollectActiveStates(data))
        BlendGeneral(data);
    else if (data.activeCount > 0)
        BlendMasked(data);
    AddAdditiveStates(data);
    const int mask = data.transformChangeMask | (data.animatePhysics ? 0x10 : 0);
    // Sent after both blending and adding, so no transform reports a half-finished pose.
    for (Transform* transform : data.animatedTransforms)
        transform->SendTransformChanged(mask);
}

void SampleAnimation(Duroz::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    Transform* root = static_cast<Transform*>(gameObject.QueryComponentExactType(4));
    if (root == nullptr)
        return;
    // An animator samples its own clips.
    if (Animator* animator = static_cast<Animator*>(gameObject.QueryComponentExactType(kClassID_Animator)))
    {
        // A result of 1 ends the call here; with any other the clip is sampled below as if there
        // were no animator.
        if (animator->SampleClip(clip, time) == 1)
            return;
    }
    const float t = WrapTime(time, clip.GetRange(), wrapMode);
    // Rotations, positions, scales, then float curves; a curve of one key holds no animation.
    // Each transform write is followed by the transform's own update, which tells its users.
    AnimationBinder& binder = GetAnimationBinder();
    ForEachCurveOfClip(clip, [&](const CurveID& id, auto& record) {
        if (record.curve.GetKeyCount() < 2)
            return;
        BoundCurve bound;
        if (!binder.BindCurve(id, bound, *root))
            return;
        // Both branches are compiled for each record type, so the overloads above stand in where a
        // curve does not fit. A float target is told only if the set function reports true.
        const int kind = bound.GetKind();
        if (kind == kBindTransformPosition || kind == kBindTransformRotation || kind == kBindTransformScale)
        {
            WriteTransformSample(bound, record.curve.EvaluateClamp(t));
            static_cast<Transform*>(bound.targetObject)->AwakeFromLoad(kAwakeCreatedByEngine);
        }
        else if (SetBoundCurveFloatValue(bound, EvaluateFloatSample(record.curve, t)))
            NotifyBoundCurveTarget(bound);
    });
}
