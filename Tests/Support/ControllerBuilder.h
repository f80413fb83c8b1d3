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

    // Both pointers come from the allocator given to MakeParameters; the struct does not free
    // them.
    struct Parameters
    {
        ValueArrayConstant* constant = nullptr;
        ValueArray* defaults = nullptr;
    };

    // {identifier, kind} per parameter, in slot order per kind.
    inline Parameters MakeParameters(const std::vector<std::pair<uint32_t, uint32_t>>& entries, memory::Allocator& allocator)
    {
        // The creation function takes the kinds as a plain array, so they are split from the
        // identifiers first.
        std::vector<uint32_t> kinds;
        for (const auto& e : entries)
            kinds.push_back(e.second);
        Parameters p;
        p.constant = CreateValueArrayConstant(kinds.data(), uint32_t(kinds.size()), allocator);
        // Creation receives no identifiers, so they are filled in here by list position: entries
        // {7, kind} and {9, kind} give m_ID 7 at index 0 and 9 at index 1.
        for (size_t i = 0; i < entries.size(); i++)
            p.constant->m_ValueArray[i].m_ID = entries[i].first;
        // Built from the finished constant, so the values follow the same layout of kinds.
        p.defaults = CreateValueArray(p.constant, allocator);
        return p;
    }

    // Copies the values into allocator memory, so the result does not depend on the vector's
    // lifetime. An empty list gives null, and the caller has to keep the count itself.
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
        // Only entry 0 is written; the count of 1 marks it as the one in use, whatever the later
        // entries hold.
        list.m_Count = 1;
        list.m_MotionIndex[0] = slot;
        list.m_Weight[0] = 1.0f;
        list.m_Reverse[0] = false;
        list.m_Mirror[0] = false;
        list.m_CycleOffset[0] = 0.0f;
    }

    // A node that plays a clip itself instead of blending children. It is allocated directly and
    // not through CreateBlendTreeNode, and only the four fields below are set here.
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

    inline blendtree::BlendTreeNodeConstant* Node1D(uint32_t parameter, const std::vector<uint32_t>& children, const std::vector<float>& thresholds,
                                                    memory::Allocator& allocator)
    {
        // A 1D blend reads one parameter; 0xFFFFFFFF fills the place where Node2D passes its Y
        // parameter.
        blendtree::BlendTreeNodeConstant* node =
            blendtree::CreateBlendTreeNode(blendtree::kBlend1D, parameter, 0xFFFFFFFFu, children.data(), uint32_t(children.size()), allocator);
        // Thresholds pair with children by position, but the two counts are passed on separately
        // and not compared, so callers must give lists of equal length.
        node->m_Blend1dData = blendtree::CreateBlend1dData(thresholds.data(), uint32_t(thresholds.size()), allocator);
        return node;
    }

    // The angle in radians that turns one vector onto the other, from the cross and dot products,
    // so the lengths do not matter. From (1, 0) to (0, 1) they are 1 and 0, giving +pi/2; swapping
    // the vectors gives -pi/2.
    inline float SignedAngle(const Vector2f& from, const Vector2f& to)
    {
        return std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y);
    }

    // The engine's own 2D data: pair vectors and factors of the freeform kinds, every other
    // child a neighbour.
    inline blendtree::BlendTreeNodeConstant* Node2D(uint32_t type, uint32_t parameterX, uint32_t parameterY, const std::vector<uint32_t>& children,
                                                    const std::vector<Vector2f>& positions, memory::Allocator& allocator)
    {
        blendtree::BlendTreeNodeConstant* node =
            blendtree::CreateBlendTreeNode(type, parameterX, parameterY, children.data(), uint32_t(children.size()), allocator);
        // The data is built for the same type as the node, and the positions must match the
        // children in number and order.
        node->m_Blend2dData = blendtree::CreateBlend2dData(type, positions.data(), uint32_t(positions.size()), allocator);
        return node;
    }

    inline blendtree::BlendTreeConstant* Tree(const std::vector<blendtree::BlendTreeNodeConstant*>& nodes, memory::Allocator& allocator)
    {
        auto* tree = transfer::AllocateRecords<blendtree::BlendTreeConstant>(allocator, 1);
        // An empty tree returns before its node array and count are assigned.
        if (nodes.empty())
            return tree;
        auto* pointers = transfer::AllocateRecords<OffsetPtr<blendtree::BlendTreeNodeConstant>>(allocator, nodes.size());
        // The array refers to the nodes and does not copy them, so they must live as long as the
        // tree. A node's index is its place in the list.
        for (size_t i = 0; i < nodes.size(); i++)
            pointers[i] = nodes[i];
        tree->m_NodeArray = pointers;
        tree->m_NodeCount = uint32_t(nodes.size());
        return tree;
    }

    // Flag and offset come last here so that they can be defaulted; the creation function takes
    // them before the destination, offset first. An empty condition list is passed on with a count
    // of 0.
    inline statemachine::TransitionConstant* Transition(const std::vector<statemachine::ConditionConstant*>& conditions, uint32_t destination,
                                                        float duration, memory::Allocator& allocator, bool atomic = false, float offset = 0.0f)
    {
        return statemachine::CreateTransitionConstant(conditions.data(), uint32_t(conditions.size()), duration, offset, atomic, destination, 0, 0,
                                                      allocator);
    }

    // The exit time follows the allocator here to allow a default, but precedes it in the creation
    // call.
    inline statemachine::ConditionConstant* Condition(uint32_t mode, uint32_t parameter, float threshold, memory::Allocator& allocator,
                                                      float exitTime = 0.0f)
    {
        return statemachine::CreateConditionConstant(mode, parameter, threshold, exitTime, allocator);
    }

    // A one-motion-set state playing one clip.
    inline statemachine::StateConstant* ClipState(uint32_t clipID, uint32_t nameID, const std::vector<statemachine::TransitionConstant*>& transitions,
                                                  memory::Allocator& allocator, float speed = 1.0f)
    {
        // The state receives this tree as an array of one, hence the address of the local pointer
        // and the count of 1.
        blendtree::BlendTreeConstant* tree = blendtree::CreateSingleClipBlendTree(clipID, allocator);
        // The second identifier is derived from the first, so nameID 5 also gives 1005. Tests that
        // look states up by either should avoid name IDs exactly 1000 apart.
        return statemachine::CreateStateConstant(transitions.data(), uint32_t(transitions.size()), speed, true, false, 0.0f, &tree, 1, nameID,
                                                 nameID + 1000, 0, true, allocator);
    }
}
