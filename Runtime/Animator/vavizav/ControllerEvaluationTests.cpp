#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Animator/vavizav/ControllerEvaluation.h"
#include "Tests/Support/ControllerBuilder.h"

namespace
{
    namespace animation = vavizav::animation;
    namespace blendtree = vavizav::blendtree;
    namespace memory = vavizav::memory;
    namespace statemachine = vavizav::statemachine;

    // Two layers on one machine of two motion sets; state 0 without IK on feet, state 1 with.
    struct TwoLayerController
    {
        memory::ChainedAllocator allocator;
        animation::ControllerConstant* controller = nullptr;
        animation::ControllerMemory* memory = nullptr;
        animation::ControllerWorkspace* workspace = nullptr;

        explicit TwoLayerController(bool synced)
        {
            statemachine::StateConstant* states[2];
            for (uint32_t s = 0; s < 2; s++)
            {
                blendtree::BlendTreeConstant* trees[2] = { blendtree::CreateSingleClipBlendTree(s, allocator),
                                                           blendtree::CreateSingleClipBlendTree(10 + s, allocator) };
                states[s] = statemachine::CreateStateConstant(nullptr, 0, 1.0f, s == 1, false, 0.0f, trees, 2, 100 + s, 200 + s, 0, true, allocator);
            }
            statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(states, 2, 0, nullptr, 0, 2, allocator);
            animation::LayerConstant* layers[2] = { animation::CreateLayerConstant(0, 0, allocator), animation::CreateLayerConstant(0, 1, allocator) };
            layers[1]->m_SyncedLayerAffectsTiming = synced;
            const ControllerBuilder::Parameters parameters = ControllerBuilder::MakeParameters({ { 7, vavizav::kFloatType } }, allocator);
            controller = animation::CreateControllerConstant(layers, 2, &machine, 1, parameters.constant, parameters.defaults, allocator);
            memory = animation::CreateControllerMemory(controller, nullptr, nullptr, allocator);
            workspace = animation::CreateControllerWorkspace(controller, nullptr, nullptr, allocator);
        }
    };
}

TEST(ControllerStateMachinesTest, LayersGiveTheMotionSetWeightsAndTheFirstLayerThePlayRequest)
{
    for (bool synced : { false, true })
    {
        SCOPED_TRACE(synced);
        TwoLayerController c(synced);
        ASSERT_NE(nullptr, c.memory);
        ASSERT_NE(nullptr, c.workspace);
        c.memory->m_LayerWeights[1] = 0.4f;
        std::vector<statemachine::GotoStateInfo> requests(2);
        requests[0].m_StateID = 201; // state 1 by its path
        animation::AnimatorInput input;
        input.m_DeltaTime = 0.1f;
        input.m_GotoStateInfos = requests.data();
        c.memory->m_StateMachineMemory[0]->m_ActiveGotoState = true;

        c.workspace->m_IKOnFeet = true;
        animation::EvaluateControllerStateMachines(input, *c.memory, *c.workspace, c.controller, nullptr);
        EXPECT_EQ(1.0f, c.workspace->m_MotionSetTimingWeightArray[0]);
        EXPECT_EQ(synced ? 0.4f : 0.0f, c.workspace->m_MotionSetTimingWeightArray[1]);
        EXPECT_EQ(1u, c.memory->m_StateMachineMemory[0]->m_CurrentStateIndex);
        EXPECT_TRUE(c.workspace->m_IKOnFeet) << "state 1 asks for IK on feet";

        // A jump back to state 0, which does not: state 1 still played in that frame; in the
        // next the flag is cleared.
        requests[0].m_StateID = 200;
        c.memory->m_StateMachineMemory[0]->m_ActiveGotoState = true;
        animation::EvaluateControllerStateMachines(input, *c.memory, *c.workspace, c.controller, nullptr);
        EXPECT_EQ(0u, c.memory->m_StateMachineMemory[0]->m_CurrentStateIndex);
        EXPECT_TRUE(c.workspace->m_IKOnFeet);
        animation::EvaluateControllerStateMachines(input, *c.memory, *c.workspace, c.controller, nullptr);
        EXPECT_FALSE(c.workspace->m_IKOnFeet);
    }
    // Nothing happens without a controller.
    TwoLayerController c(false);
    animation::AnimatorInput input;
    c.workspace->m_IKOnFeet = true;
    animation::EvaluateControllerStateMachines(input, *c.memory, *c.workspace, nullptr, nullptr);
    EXPECT_TRUE(c.workspace->m_IKOnFeet);
}
