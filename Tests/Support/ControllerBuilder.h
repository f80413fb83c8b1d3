// Test helper: controller constants built piece by piece through the creation functions, with
// blend-tree nodes whose 2D pair data is derived from the child positions (gradient bands).
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/StateMachine.h"

namespace ControllerBuilder
{
    using namespace vavizav;

    struct Parameters
    {
        ValueArrayConstant* constant = nullptr;
        ValueArray* defaults = nullptr;
    };

    // {identifier, kind} per parameter, in slot order per kind.
    inline Parameters MakeParameters(const std::vector<std::pair<uint32_t, uint32_t>>& entries, memory::Allocator& allocator)
    {
        std::vector<uint32_t> kinds;
        for (const auto& e : entries)
            kinds.push_back(e.second);
        Parameters p;
        p.constant = CreateValueArrayConstant(kinds.data(), uint32_t(kinds.size()), allocator);
        for (size_t i = 0; i < entries.size(); i++)
            p.constant->m_ValueArray[i].m_ID = entries[i].first;
        p.defaults = CreateValueArray(p.constant, allocator);
        return p;
    }

    template<class T>
    T* Array(const std::vector<T>& values, memory::Allocator& allocator)
    {
        if (values.empty())
            return nullptr;
        T* out = transfer::AllocateRecords<T>(allocator, values.size());
        for (size_t i = 0; i < values.size(); i++)
            out[i] = values[i];
        return out;
    }

    // A motion list of one motion at full weight, played forward from its start.
    inline void PlayOneMotion(statemachine::MotionList& list, uint32_t slot)
    {
        list.m_Count = 1;
        list.m_MotionIndex[0] = slot;
        list.m_Weight[0] = 1.0f;
        list.m_Reverse[0] = false;
        list.m_Mirror[0] = false;
        list.m_CycleOffset[0] = 0.0f;
    }

    inline blendtree::BlendTreeNodeConstant* Leaf(uint32_t clipID, float duration, memory::Allocator& allocator, bool mirror = false,
                                                  float cycleOffset = 0.0f)
    {
        auto* node = transfer::AllocateRecords<blendtree::BlendTreeNodeConstant>(allocator, 1);
        node->m_ClipID = clipID;
        node->m_Duration = duration;
        node->m_Mirror = mirror;
        node->m_CycleOffset = cycleOffset;
        return node;
    }

    inline void SetChildren(blendtree::BlendTreeNodeConstant* node, const std::vector<uint32_t>& children, memory::Allocator& allocator)
    {
        node->m_ChildIndices = Array(children, allocator);
        node->m_ChildCount = uint32_t(children.size());
    }

    inline blendtree::BlendTreeNodeConstant* Node1D(uint32_t parameter, const std::vector<uint32_t>& children, const std::vector<float>& thresholds,
                                                    memory::Allocator& allocator)
    {
        auto* node = transfer::AllocateRecords<blendtree::BlendTreeNodeConstant>(allocator, 1);
        node->m_BlendType = blendtree::kBlend1D;
        node->m_BlendEventID = parameter;
        SetChildren(node, children, allocator);
        auto* data = transfer::AllocateRecords<blendtree::Blend1dDataConstant>(allocator, 1);
        data->m_ChildThresholdArray = Array(thresholds, allocator);
        data->m_ChildCount = uint32_t(thresholds.size());
        node->m_Blend1dData = data;
        return node;
    }

    inline float SignedAngle(const Vector2f& from, const Vector2f& to)
    {
        return std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y);
    }

    // Pair vectors and factors of the freeform kinds, every other child a neighbour.
    inline blendtree::BlendTreeNodeConstant* Node2D(uint32_t type, uint32_t parameterX, uint32_t parameterY, const std::vector<uint32_t>& children,
                                                    const std::vector<Vector2f>& positions, memory::Allocator& allocator)
    {
        auto* node = transfer::AllocateRecords<blendtree::BlendTreeNodeConstant>(allocator, 1);
        node->m_BlendType = type;
        node->m_BlendEventID = parameterX;
        node->m_BlendEventYID = parameterY;
        SetChildren(node, children, allocator);
        auto* data = transfer::AllocateRecords<blendtree::Blend2dDataConstant>(allocator, 1);
        const size_t n = positions.size();
        std::vector<float> magnitudes, factors;
        std::vector<Vector2f> pairs;
        for (const Vector2f& p : positions)
            magnitudes.push_back(std::sqrt(p.x * p.x + p.y * p.y));
        for (size_t j = 0; j < n; j++)
        {
            for (size_t i = 0; i < n; i++)
            {
                const Vector2f& a = positions[i];
                const Vector2f& b = positions[j];
                if (type == blendtree::kBlendFreeformDirectional2D)
                {
                    const float average = 0.5f * (magnitudes[i] + magnitudes[j]);
                    const float inverse = average > 0.0f ? 1.0f / average : 0.0f;
                    const bool origin = magnitudes[i] == 0.0f || magnitudes[j] == 0.0f;
                    pairs.push_back(Vector2f(origin ? 0.0f : SignedAngle(a, b), (magnitudes[j] - magnitudes[i]) * inverse));
                    factors.push_back(inverse);
                }
                else
                {
                    const Vector2f v(b.x - a.x, b.y - a.y);
                    const float squared = v.x * v.x + v.y * v.y;
                    pairs.push_back(v);
                    factors.push_back(squared > 0.0f ? 1.0f / squared : 0.0f);
                }
            }
        }
        data->m_ChildPositionArray = Array(positions, allocator);
        data->m_ChildCount = uint32_t(n);
        data->m_ChildMagnitudeArray = Array(magnitudes, allocator);
        data->m_ChildMagnitudeCount = uint32_t(n);
        data->m_ChildPairVectorArray = Array(pairs, allocator);
        data->m_ChildPairVectorCount = uint32_t(pairs.size());
        data->m_ChildPairAvgMagInvArray = Array(factors, allocator);
        data->m_ChildPairAvgMagInvCount = uint32_t(factors.size());
        std::vector<blendtree::MotionNeighborList> lists(n);
        data->m_ChildNeighborListArray = transfer::AllocateRecords<blendtree::MotionNeighborList>(allocator, n);
        data->m_ChildNeighborListCount = uint32_t(n);
        for (size_t i = 0; i < n; i++)
        {
            std::vector<uint32_t> others;
            for (size_t j = 0; j < n; j++)
            {
                if (j != i)
                    others.push_back(uint32_t(j));
            }
            data->m_ChildNeighborListArray[i].m_NeighborArray = Array(others, allocator);
            data->m_ChildNeighborListArray[i].m_Count = uint32_t(others.size());
        }
        node->m_Blend2dData = data;
        return node;
    }

    inline blendtree::BlendTreeConstant* Tree(const std::vector<blendtree::BlendTreeNodeConstant*>& nodes, memory::Allocator& allocator)
    {
        auto* tree = transfer::AllocateRecords<blendtree::BlendTreeConstant>(allocator, 1);
        if (nodes.empty())
            return tree;
        auto* pointers = transfer::AllocateRecords<OffsetPtr<blendtree::BlendTreeNodeConstant>>(allocator, nodes.size());
        for (size_t i = 0; i < nodes.size(); i++)
            pointers[i] = nodes[i];
        tree->m_NodeArray = pointers;
        tree->m_NodeCount = uint32_t(nodes.size());
        return tree;
    }

    inline statemachine::TransitionConstant* Transition(const std::vector<statemachine::ConditionConstant*>& conditions, uint32_t destination,
                                                        float duration, memory::Allocator& allocator, bool atomic = false, float offset = 0.0f)
    {
        return statemachine::CreateTransitionConstant(conditions.data(), uint32_t(conditions.size()), duration, offset, atomic, destination, 0, 0,
                                                      allocator);
    }

    inline statemachine::ConditionConstant* Condition(uint32_t mode, uint32_t parameter, float threshold, memory::Allocator& allocator,
                                                      float exitTime = 0.0f)
    {
        return statemachine::CreateConditionConstant(mode, parameter, threshold, exitTime, allocator);
    }

    // A one-motion-set state playing one clip.
    inline statemachine::StateConstant* ClipState(uint32_t clipID, uint32_t nameID, const std::vector<statemachine::TransitionConstant*>& transitions,
                                                  memory::Allocator& allocator, float speed = 1.0f)
    {
        blendtree::BlendTreeConstant* tree = blendtree::CreateSingleClipBlendTree(clipID, allocator);
        return statemachine::CreateStateConstant(transitions.data(), uint32_t(transitions.size()), speed, true, false, 0.0f, &tree, 1, nameID,
                                                 nameID + 1000, 0, true, allocator);
    }
}
