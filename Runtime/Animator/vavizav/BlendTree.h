// Blend trees turned into weighted leaves: the tree walk and the four weight functions (1D
// thresholds, 2D simple directional, 2D freeform directional and cartesian).
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/ControllerConstant.h"

namespace vavizav
{
namespace animation
{
    struct ClipSet;
}

namespace blendtree
{
    struct BlendTreeInput
    {
        const ValueArrayConstant* m_ValuesConstant = nullptr;
        const ValueArray* m_Values = nullptr;
    };

    struct BlendTreeLeaf
    {
        float m_Weight = 0.0f;
        uint32_t m_ID = 0; // 0xFFFFFFFF ends the list
        bool m_Reverse = false;
        bool m_Mirror = false;
        float m_CycleOffset = 0.0f;
    };

    struct BlendTreeOutput
    {
        uint32_t m_Capacity = 0;
        BlendTreeLeaf* m_Leaves = nullptr;
        float m_Duration = 0.0f;
    };

    // Sized by the largest node count of the trees it serves.
    struct BlendTreeWorkspace
    {
        uint32_t m_Capacity = 0;
        float* m_NodeWeights = nullptr;
        float* m_ChildWeights = nullptr;
        int32_t* m_NeighborIndices = nullptr;
        Vector2f* m_WorkVectors = nullptr;
        // Per node, as a child of a freeform node: the place in its neighbour list of the
        // neighbour whose band last cut its weight to 0. That neighbour is tried first: from one
        // frame to the next the same one usually cuts it again, and the weight does not depend
        // on the order. Null: neighbours in list order.
        uint32_t* m_CutNeighbors = nullptr;
    };

    // Fills the output with the leaves that get weight and the weighted duration (1 when none
    // does); the leaf slots start at leafIndexOffset. Returns the number of leaves listed.
    uint32_t EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output, BlendTreeWorkspace& workspace,
                               const animation::ClipSet* clipSet, uint32_t leafIndexOffset);
    // One weight per child of the inner node; unknown kinds leave the weights as they are.
    void ComputeChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* childWeights, float x, float y);
    // Per child of a freeform node, the other child with the smallest band value at (x, y), or -1
    // when some band value is at or below 0. Other kinds leave the indices as they are.
    void ComputeChildNeighbors(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, int32_t* neighbors, float x, float y);
}
}
