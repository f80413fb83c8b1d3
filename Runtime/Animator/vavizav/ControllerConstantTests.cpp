/*
 * Builds small controllers in memory and checks the creation defaults, the leaf numbering, the
 * lookups and the validation. The fixture owns the allocator and a set of three parameters, and
 * its SharedMachine helper makes the two-layer controller that several tests start from. The
 * validation test builds that controller anew for each case, changes one field and expects a
 * refusal. Expected numbers follow from the order in which the helper lists its nodes, states and
 * layers, so changing the helper means reworking them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <vector>
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Tests/Support/ControllerBuilder.h"

using namespace vavizav;
using namespace vavizav::statemachine;
namespace cb = ControllerBuilder;

namespace
{
    // Parameter identifiers. They differ from the state and leaf numbers used below, and 99 is
    // left unused so that tests can look up something absent.
    const uint32_t kBlendX = 21, kBlendY = 22, kGo = 23;

    // The test framework constructs a new fixture for each test, so changes made to records in one
    // test do not reach another.
    class ControllerConstantTest : public ::testing::Test
    {
    protected:
        // The order matters: kGo is the third parameter, which the validation test reaches as
        // entry 2 of the value array.
        ControllerConstantTest() { m_Parameters = cb::MakeParameters({ { kBlendX, kFloatType }, { kBlendY, kFloatType }, { kGo, kBoolType } }, m_Allocator); }

        // Two layers sharing one machine of two states, each with a tree in both motion sets.
        animation::ControllerConstant* SharedMachine()
        {
            // State s is named 10 + s with path 20 + s, and its leaves are 100 + s, 200 + s and
            // 300 + s, so no two identifiers collide.
            std::vector<StateConstant*> states;
            for (uint32_t s = 0; s < 2; s++)
            {
                // The array position is the motion set. Set 0 gets a 1D node whose children 1 and
                // 2 are the two leaves after it, and set 1 gets a single clip, so a state has
                // three leaves in total.
                blendtree::BlendTreeConstant* trees[2] = {
                    cb::Tree({ cb::Node1D(kBlendX, { 1, 2 }, { 0.0f, 1.0f }, m_Allocator), cb::Leaf(100 + s, 1.0f, m_Allocator), cb::Leaf(200 + s, 1.0f, m_Allocator) },
                         m_Allocator),
                    blendtree::CreateSingleClipBlendTree(300 + s, m_Allocator),
                };
                // The destination 1 - s makes the two states lead to each other: 0 to 1 and 1 to
                // 0.
                TransitionConstant* t = cb::Transition({ cb::Condition(kConditionIf, kGo, 0.0f, m_Allocator) }, 1 - s, 0.25f, m_Allocator);
                states.push_back(CreateStateConstant(&t, 1, 1.0f, true, false, 0.0f, trees, 2, 10 + s, 20 + s, 0, true, m_Allocator));
            }
            StateMachineConstant* machine = CreateStateMachineConstant(states.data(), 2, 0, nullptr, 0, 2, m_Allocator);
            // Both layers name machine 0 and differ in the motion set they play, 0 and 1.
            animation::LayerConstant* layers[2] = { animation::CreateLayerConstant(0, 0, m_Allocator), animation::CreateLayerConstant(0, 1, m_Allocator) };
            return animation::CreateControllerConstant(layers, 2, &machine, 1, m_Parameters.constant, m_Parameters.defaults, m_Allocator);
        }

        // Declared before m_Parameters, so it is destroyed after it; the parameter records are
        // made with this allocator.
        memory::ChainedAllocator m_Allocator;
        cb::Parameters m_Parameters;
    };
}

// Fixes the values a record has before anything is read or set. Changing a default here also
// changes what a record holds wherever its creator leaves that field alone.
TEST_F(ControllerConstantTest, NewRecordsHaveTheirDefaults)
{
    const animation::LayerConstant* layer = animation::CreateLayerConstant(3, 1, m_Allocator);
    EXPECT_EQ(3u, layer->m_StateMachineIndex);
    EXPECT_EQ(1u, layer->m_StateMachineMotionSetIndex);
    EXPECT_TRUE(layer->m_IKPass);
    EXPECT_FALSE(layer->m_SyncedLayerAffectsTiming);
    EXPECT_EQ(0, layer->m_LayerBlendingMode);
    // The two words are combined with OR, so the result is 0 only if both are.
    EXPECT_EQ(0u, layer->m_BodyMask.word0 | layer->m_BodyMask.word1);
    EXPECT_TRUE(layer->m_SkeletonMask.IsNull());
    const TransitionConstant transition;
    EXPECT_TRUE(transition.m_Atomic);
    EXPECT_FALSE(transition.m_CanTransitionToSelf);
    const ConditionConstant condition;
    EXPECT_EQ(1u, condition.m_ConditionMode);
    const StateConstant state;
    EXPECT_EQ(1.0f, state.m_Speed);
    EXPECT_TRUE(state.m_IKOnFeet);
    EXPECT_FALSE(state.m_Loop);
    const blendtree::BlendTreeNodeConstant node;
    // An unset identifier or index has its 32 bits all set instead of being 0, because 0 can be a
    // real index.
    EXPECT_EQ(0xFFFFFFFFu, node.m_BlendEventID);
    EXPECT_EQ(0xFFFFFFFFu, node.m_BlendEventYID);
    EXPECT_EQ(0xFFFFFFFFu, node.m_ClipID);
    EXPECT_EQ(0xFFFFFFFFu, node.m_ClipIndex);
    EXPECT_EQ(0.0f, node.m_Duration);
}

// Gives a state no tree in set 0 and a three-leaf tree in set 1, to show that trees are stored
// without gaps while the index array keeps one entry per motion set.
TEST_F(ControllerConstantTest, StatesListTheirTreesPerMotionSetWithTheLeafIdentifiers)
{
    blendtree::BlendTreeConstant* second =
        cb::Tree({ cb::Node1D(kBlendX, { 1, 2, 3 }, { 0.0f, 1.0f, 2.0f }, m_Allocator), cb::Leaf(7, 1.0f, m_Allocator), cb::Leaf(8, 1.0f, m_Allocator), cb::Leaf(9, 1.0f, m_Allocator) },
             m_Allocator);
    blendtree::BlendTreeConstant* trees[2] = { nullptr, second };
    const StateConstant* state = CreateStateConstant(nullptr, 0, 1.0f, true, false, 0.0f, trees, 2, 1, 2, 3, false, m_Allocator);
    ASSERT_EQ(2u, state->m_BlendTreeConstantIndexCount);
    EXPECT_EQ(-1, state->m_BlendTreeConstantIndexArray[0]);
    EXPECT_EQ(0, state->m_BlendTreeConstantIndexArray[1]);
    ASSERT_EQ(2u, state->m_LeafInfoCount);
    EXPECT_EQ(0u, state->m_LeafInfoArray[0].m_Count);
    // A motion set without leaves has a null identifier array, so code must look at the count
    // before it reads the array.
    EXPECT_TRUE(state->m_LeafInfoArray[0].m_IDArray.IsNull());
    ASSERT_EQ(3u, state->m_LeafInfoArray[1].m_Count);
    EXPECT_EQ(7u, state->m_LeafInfoArray[1].m_IDArray[0]);
    EXPECT_EQ(9u, state->m_LeafInfoArray[1].m_IDArray[2]);
    ASSERT_EQ(1u, state->m_BlendTreeCount);
    // The argument is a motion set, not a position in the tree array: set 1 maps to index 0, which
    // is the second tree. Set 0 maps to -1 and set 5 is past the two entries, and both give null.
    EXPECT_EQ(second, GetBlendTreeConstant(state, 1));
    EXPECT_EQ(nullptr, GetBlendTreeConstant(state, 0));
    EXPECT_EQ(nullptr, GetBlendTreeConstant(state, 5));
}

// An offset is the first slot of a state's leaves in one motion set. Counting runs over the states
// of layer 0 first, giving 0 and 0 + 2 = 2, then over those of layer 1, giving 2 + 2 = 4 and 4 + 1
// = 5.
TEST_F(ControllerConstantTest, LeavesAreNumberedOnceOverTheWholeController)
{
    const animation::ControllerConstant* controller = SharedMachine();
    ASSERT_TRUE(animation::ValidateControllerConstant(controller));
    const StateMachineConstant& machine = *controller->m_StateMachineArray[0];
    // Layer 0 (set 0): states 0 and 1 with two leaves each; then layer 1 (set 1): one leaf each.
    const uint32_t expected[2][2] = { { 0, 4 }, { 2, 5 } };
    for (uint32_t s = 0; s < 2; s++)
    {
        for (uint32_t m = 0; m < 2; m++)
            EXPECT_EQ(expected[s][m], machine.m_StateConstantArray[s]->m_LeafInfoArray[m].m_IndexOffset) << s << " " << m;
    }
    // The last block starts at 5 and holds one leaf, so the count is 6 and the slots are 0 to 5.
    EXPECT_EQ(6u, animation::GetControllerMotionCount(controller));
}

TEST_F(ControllerConstantTest, StatesAndTransitionsAreFoundByHashAndId)
{
    const animation::ControllerConstant* controller = SharedMachine();
    StateMachineConstant& machine = *controller->m_StateMachineArray[0];
    // One search covers both identifiers: 20 is the path of state 0 and 11 the name of state 1.
    EXPECT_EQ(0, FindStateIndex(&machine, 20));
    EXPECT_EQ(1, FindStateIndex(&machine, 11));
    EXPECT_EQ(-1, FindStateIndex(&machine, 99));
    // The first match wins: state 1's path equals state 0's name.
    machine.m_StateConstantArray[1]->m_PathID = 10;
    EXPECT_EQ(0, FindStateIndex(&machine, 10));

    // The machine's any-state transitions and the state's own ones are separate lists, here of two
    // and four entries, so each list's upper bound can be tested on its own.
    TransitionConstant* any[2] = { cb::Transition({}, 0, 0.0f, m_Allocator), cb::Transition({}, 1, 0.0f, m_Allocator) };
    std::vector<TransitionConstant*> own;
    for (int i = 0; i < 4; i++)
        own.push_back(cb::Transition({}, 0, 0.0f, m_Allocator));
    StateConstant* state = CreateStateConstant(own.data(), 4, 1.0f, true, false, 0.0f, nullptr, 0, 0, 0, 0, false, m_Allocator);
    const StateMachineConstant* withAny = CreateStateMachineConstant(&state, 1, 0, any, 2, 0, m_Allocator);
    // Small numbers index the state's own transitions. Numbers from 20000 index the any-state
    // list, so 20001 is entry 1.
    EXPECT_EQ(own[3], GetTransitionConstant(withAny, state, 3));
    EXPECT_EQ(any[1], GetTransitionConstant(withAny, state, 20001));
    // One past the end of either list gives null, 4 for the own transitions and 20002 for the
    // any-state ones, and so do 30000 and 40000.
    EXPECT_EQ(nullptr, GetTransitionConstant(withAny, state, 4));
    EXPECT_EQ(nullptr, GetTransitionConstant(withAny, state, 20002));
    EXPECT_EQ(nullptr, GetTransitionConstant(withAny, state, 30000));
    EXPECT_EQ(nullptr, GetTransitionConstant(withAny, state, 40000));
}

// Shows that validation looks at relations between records as well as single values, such as a
// leaf count that disagrees with its tree or a blend parameter that exists but is a bool.
TEST_F(ControllerConstantTest, ValidationRefusesIndicesOutsideWhatTheyIndexAndValuesNoEvaluationCanUse)
{
    // Index cases use the first value out of range where they can: state 2 of two, node 3 of
    // three, slot 6 of six. In the order case the thresholds become 2 and 1, and in the motion set
    // case one layer is left for a machine with two sets.
    const struct
    {
        const char* what;
        // Changes one field of a controller that was valid until then. The name in what labels the
        // failure message.
        std::function<void(animation::ControllerConstant&)> spoil;
    } cases[] = {
        { "layer machine", [](animation::ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineIndex = 1; } },
        { "layer motion set", [](animation::ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineMotionSetIndex = 2; } },
        { "default state", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_DefaultState = 2; } },
        { "destination", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_DestinationState = 2; } },
        { "tree index", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantIndexArray[1] = 2; } },
        { "index and leaf counts", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_LeafInfoCount = 1; } },
        { "leaf ids", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_LeafInfoArray[0].m_Count = 1; } },
        { "leaf slot", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_LeafInfoArray[1].m_IndexOffset = 6; } },
        { "child before parent", [](animation::ControllerConstant& c) { (*c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ChildIndices.Get()) = 0; } },
        { "child past the nodes", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ChildIndices[1] = 3; } },
        { "thresholds", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_Blend1dData->m_ChildCount = 1; } },
        { "missing parameter", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_BlendEventID = 99; } },
        { "bool parameter", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_BlendEventID = kGo; } },
        { "2D data", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_BlendType = 2; } },
        { "values", [](animation::ControllerConstant& c) { c.m_Values->m_ValueArray[2].m_Index = 5; } },
        { "motion sets past the layers", [](animation::ControllerConstant& c) { c.m_LayerCount = 1; } },
        { "negative duration", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_TransitionDuration = -0.5f; } },
        { "NaN duration", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_TransitionDuration = std::nanf(""); } },
        { "infinite duration", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_TransitionDuration = INFINITY; } },
        { "NaN speed", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_Speed = std::nanf(""); } },
        { "thresholds out of order", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray[0] = 2.0f; } },
        { "NaN threshold", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray[1] = std::nanf(""); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new controller for each case, so that one change cannot hide whether the next is
        // detected.
        animation::ControllerConstant* controller = SharedMachine();
        // Proves the starting point valid, so the refusal below can be put down to the changed
        // field.
        ASSERT_TRUE(animation::ValidateControllerConstant(controller));
        c.spoil(*controller);
        EXPECT_FALSE(animation::ValidateControllerConstant(controller));
        // Controllers are built from these parameters, and the "values" case writes into the
        // parameter records. New ones keep that change out of the cases after it, which would
        // otherwise fail the check for a valid start.
        m_Parameters = cb::MakeParameters({ { kBlendX, kFloatType }, { kBlendY, kFloatType }, { kGo, kBoolType } }, m_Allocator);
    }
    // A null controller is refused, not dereferenced, so a caller may pass on the result of a
    // failed read.
    EXPECT_FALSE(animation::ValidateControllerConstant(nullptr));
}
