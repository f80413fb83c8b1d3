/*
 * Checks the sizes and starting values of new clip sets and of their sampling memories. The
 * helpers build small controllers from blend trees whose measure can be worked out by hand, and
 * the tests compare the resulting capacities and counts. The second test fills in clip entries
 * itself between creating the set and creating its memories, which is the order the code relies
 * on.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Animator/vavizav/ClipSet.h"
#include "Tests/Support/ControllerBuilder.h"

namespace
{
    namespace animation = vavizav::animation;
    namespace blendtree = vavizav::blendtree;
    namespace memory = vavizav::memory;
    namespace statemachine = vavizav::statemachine;
    namespace cb = ControllerBuilder;

    // Both become float parameters of every controller built here, which is why the sets below
    // have two values.
    const uint32_t kClipSetX = 100, kClipSetY = 101;

    // One layer whose machine has one state per tree.
    animation::ControllerConstant* ControllerOfTrees(const std::vector<blendtree::BlendTreeConstant*>& trees, memory::Allocator& allocator)
    {
        std::vector<statemachine::StateConstant*> states;
        for (size_t i = 0; i < trees.size(); i++)
        {
            blendtree::BlendTreeConstant* tree = trees[i];
            // Each state holds exactly one tree; the numbers based on 10 and 20 differ from state
            // to state.
            states.push_back(statemachine::CreateStateConstant(nullptr, 0, 1.0f, true, false, 0.0f, &tree, 1, uint32_t(10 + i), uint32_t(20 + i), 0,
                                                               true, allocator));
        }
        statemachine::StateMachineConstant* machine =
            statemachine::CreateStateMachineConstant(states.data(), uint32_t(states.size()), 0, nullptr, 0, 1, allocator);
        animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, allocator);
        const cb::Parameters parameters = cb::MakeParameters({ { kClipSetX, vavizav::kFloatType }, { kClipSetY, vavizav::kFloatType } }, allocator);
        return animation::CreateControllerConstant(&layer, 1, &machine, 1, parameters.constant, parameters.defaults, allocator);
    }

    // A 1D root over leaves with thresholds 0, 1, 2 and so on. Only neighbours blend, so three
    // leaves measure 2.
    blendtree::BlendTreeConstant* OneD(uint32_t leaves, memory::Allocator& allocator)
    {
        std::vector<blendtree::BlendTreeNodeConstant*> nodes;
        std::vector<uint32_t> children;
        std::vector<float> thresholds;
        for (uint32_t i = 0; i < leaves; i++)
        {
            // The root takes index 0, so leaf i sits at i + 1; the nodes must be pushed in that
            // same order.
            children.push_back(i + 1);
            thresholds.push_back(float(i));
        }
        nodes.push_back(cb::Node1D(kClipSetX, children, thresholds, allocator));
        for (uint32_t i = 0; i < leaves; i++)
            nodes.push_back(cb::Leaf(i, 1.0f, allocator));
        return cb::Tree(nodes, allocator);
    }

    // Four leaves on the corners of the unit square. The root is not 1D, so all children count and
    // the tree measures 4.
    blendtree::BlendTreeConstant* TwoD(memory::Allocator& allocator)
    {
        std::vector<blendtree::BlendTreeNodeConstant*> nodes = { cb::Node2D(blendtree::kBlendFreeformCartesian2D, kClipSetX, kClipSetY, { 1, 2, 3, 4 },
                                                                            { Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(1, 1) },
                                                                            allocator) };
        for (uint32_t i = 0; i < 4; i++)
            nodes.push_back(cb::Leaf(10 + i, 1.0f, allocator));
        return cb::Tree(nodes, allocator);
    }
}

TEST(ClipSetTest, NewSetsAreEmptyAndTheirBlendCapacityComesFromTheLargestTree)
{
    memory::ChainedAllocator allocator;
    // The measures are 1, 2 and 4, doubled to 2, 4 and 8. The last row has two states, and its
    // capacity follows the larger tree, not the sum of 6.
    const struct
    {
        const char* what;
        animation::ControllerConstant* controller;
        uint32_t capacity;
    } rows[] = {
        { "single clips", ControllerOfTrees({ blendtree::CreateSingleClipBlendTree(1, allocator) }, allocator), 2 },
        { "1D of three", ControllerOfTrees({ OneD(3, allocator) }, allocator), 4 },
        { "1D of three and 2D of four", ControllerOfTrees({ OneD(3, allocator), TwoD(allocator) }, allocator), 8 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        ASSERT_NE(nullptr, r.controller);
        // With a clip count of 0 the set is still created and only its clip array is null; the
        // capacity depends on the controller alone.
        animation::ClipSet* empty = animation::CreateClipSet(r.controller, 0, allocator);
        ASSERT_NE(nullptr, empty);
        EXPECT_EQ(nullptr, empty->m_Clips);
        EXPECT_EQ(r.capacity, empty->m_BlendCapacity);
        animation::DestroyClipSet(empty, allocator);
    }
    // The measure before doubling: two neighbours out of the three leaves.
    EXPECT_EQ(2u, animation::GetControllerBlendMeasure(rows[1].controller));

    animation::ClipSet* set = animation::CreateClipSet(rows[2].controller, 3, allocator);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(1u, set->m_LayerCount);
    EXPECT_EQ(3u, set->m_ClipCount);
    // Entries of a new set hold no clip until the caller assigns one.
    for (uint32_t c = 0; c < 3; c++)
    {
        EXPECT_EQ(nullptr, set->m_Clips[c].m_Clip);
        EXPECT_EQ(-1, set->m_Clips[c].m_ClipIndex);
        EXPECT_EQ(0u, set->m_Clips[c].m_CurveCount);
        EXPECT_EQ(nullptr, set->m_Clips[c].m_FloatIndices);
    }
    // Stops the test here if the count is wrong, since the next lines index the map.
    ASSERT_EQ(2u, set->m_ValueCount);
    EXPECT_EQ(-1, set->m_ValueMap[0]);
    EXPECT_EQ(-1, set->m_ValueMap[1]);
    EXPECT_EQ(nullptr, set->m_LayerMasks[0]);
    EXPECT_EQ(nullptr, set->m_Values);
    EXPECT_EQ(-1, set->m_FirstIndex);
    EXPECT_EQ(-1, set->m_SecondIndex);
    animation::DestroyClipSet(set, allocator);
    // Destroying a null set is allowed and does nothing.
    animation::DestroyClipSet(nullptr, allocator);
}

TEST(ClipSetTest, MemoriesAreSizedByTheEntryOrTheClipAndTheOutputByTheLargest)
{
    // The set and its memories use one allocator and the controller another, so the set can be
    // destroyed here without touching the constants.
    memory::VavizavAllocator allocator;
    memory::ChainedAllocator constants;
    animation::ControllerConstant* controller = ControllerOfTrees({ blendtree::CreateSingleClipBlendTree(1, constants) }, constants);
    std::vector<float> values(7, 1.0f);
    animation::ClipConstant clips[2] = {};
    animation::ClipMuscleConstant muscles[2];
    for (int i = 0; i < 2; i++)
    {
        // The clips have 2 + 2 = 4 and 3 + 2 = 5 curves, streamed plus constant.
        clips[i].m_StreamedClip.curveCount = uint32_t(2 + i);
        clips[i].m_ConstantClip.curveCount = 2;
        clips[i].m_ConstantClip.data = values.data();
        muscles[i].m_Clip = &clips[i];
    }
    animation::ClipSet* set = animation::CreateClipSet(controller, 3, allocator);
    ASSERT_NE(nullptr, set);
    // Entry 1 stays empty to show that its memory is null while its neighbours keep their slots.
    // The muscles are locals, which works because the set only borrows them.
    set->m_Clips[0].m_Clip = &muscles[0];
    set->m_Clips[0].m_CurveCount = 3;
    set->m_Clips[2].m_Clip = &muscles[1];
    set->m_Clips[2].m_CurveCount = 9;
    // In mode 1 the entry counts 3 and 9 apply: 3 leaves room for 1 constant curve after 2
    // streamed ones, while 9 exceeds the clip's 5 and still gives 2 constants, with an output of
    // 9. In mode 0 the clips' own 4 and 5 apply, so both keep 2 constants and the output is 5.
    const struct
    {
        int32_t mode;
        uint32_t constants0, constants2, output;
    } rows[] = { { 1, 1, 2, 9 }, { 0, 2, 2, 5 } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.mode);
        animation::ClipSetMemory* memory = animation::CreateClipSetMemory(set, r.mode, allocator);
        ASSERT_NE(nullptr, memory);
        ASSERT_EQ(3u, memory->m_ClipCount);
        ASSERT_NE(nullptr, memory->m_Memories[0]);
        EXPECT_EQ(nullptr, memory->m_Memories[1]);
        ASSERT_NE(nullptr, memory->m_Memories[2]);
        EXPECT_EQ(r.constants0, memory->m_Memories[0]->m_ConstantCount);
        EXPECT_EQ(r.constants2, memory->m_Memories[2]->m_ConstantCount);
        EXPECT_EQ(r.output, memory->m_Output->m_Count);
        // The set is not changed by its memories, so the next mode reuses it.
        animation::DestroyClipSetMemory(memory, allocator);
    }
    animation::DestroyClipSetMemory(nullptr, allocator);
    animation::DestroyClipSet(set, allocator);
}
