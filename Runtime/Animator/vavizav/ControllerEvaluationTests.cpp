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

TEST(LayerBlendTest, NoInputGivesTheDefaultsAndOneFullInputIsCopiedNotBlended)
{
    memory::ChainedAllocator allocator;
    vavizav::ValueArrayConstant* constant = vavizav::CreateValueArrayConstant(vavizav::kFloatType, 1, allocator);
    vavizav::ValueArray* defaults = vavizav::CreateValueArray(constant, allocator);
    vavizav::ValueArray* input = vavizav::CreateValueArray(constant, allocator);
    vavizav::ValueArray* output = vavizav::CreateValueArray(constant, allocator);
    vavizav::ValueArrayMask* mask = vavizav::CreateValueArrayMask(constant, allocator);
    vavizav::SetValueArrayMask(mask, true);
    defaults->m_FloatValues[0] = 100.0f;
    input->m_FloatValues[0] = 1.0f;
    const vavizav::ValueArray* inputs[1] = { input };

    animation::MotionState motion;
    motion.m_DX.t = vavizav::math::float4(2.0f, 0.0f, 0.0f, 0.0f);
    const animation::MotionState* motions[1] = { &motion };
    vavizav::human::HumanPose pose;
    pose.m_DoFArray[0] = 0.5f;
    const vavizav::human::HumanPose* poses[1] = { &pose };
    vavizav::human::HumanPoseMask full;
    vavizav::human::HumanPoseMaskSetFull(full);

    const struct
    {
        uint32_t count;
        float weight;
        float value, dx, muscle;
    } rows[] = {
        { 0, 1.0f, 100.0f, 0.0f, 0.0f },
        { 1, 1.0f - 5e-7f, 1.0f, 2.0f, 0.5f }, // within 1e-6: copied
        { 1, 0.5f, 50.5f, 1.0f, 0.25f },       // blended, the rest from the defaults
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.count << " at " << r.weight);
        const float weights[1] = { r.weight };
        animation::BlendLayerInputs(defaults, inputs, weights, r.count, output, mask);
        EXPECT_FLOAT_EQ(r.value, output->m_FloatValues[0]);
        animation::MotionState blendedMotion;
        blendedMotion.m_DX.t.x = -9.0f;
        animation::BlendLayerMotions(motions, weights, r.count, blendedMotion, 1, 0, full);
        EXPECT_FLOAT_EQ(r.dx, blendedMotion.m_DX.t.x);
        vavizav::human::HumanPose blendedPose;
        blendedPose.m_DoFArray[0] = -9.0f;
        animation::BlendLayerHumanPoses(poses, weights, r.count, blendedPose);
        EXPECT_FLOAT_EQ(r.muscle, blendedPose.m_DoFArray[0]);
    }
}

TEST(LayerBlendTest, LayerZeroIsCopiedAndALaterLayerAtWeightZeroChangesNothing)
{
    vavizav::human::HumanPoseMask full, noRoot;
    vavizav::human::HumanPoseMaskSetFull(full);
    vavizav::human::HumanPoseMaskSetFull(noRoot);
    noRoot.Set(vavizav::human::HumanPoseMask::kRootBit, false);
    animation::MotionState layer, output;
    layer.m_DX.t = vavizav::math::float4(4.0f, 0.0f, 0.0f, 0.0f);
    layer.m_GravityWeight = 0.75f;
    animation::BlendLayerMotion(layer, 0, 0.0f, false, output, 1, 1, full);
    EXPECT_EQ(4.0f, output.m_DX.t.x);
    EXPECT_EQ(0.75f, output.m_GravityWeight);

    animation::MotionState second;
    second.m_DX.t = vavizav::math::float4(-8.0f, 0.0f, 0.0f, 0.0f);
    for (bool additive : { false, true })
    {
        animation::BlendLayerMotion(second, 1, 0.0f, additive, output, 1, 1, full);
        EXPECT_EQ(4.0f, output.m_DX.t.x) << additive;
    }
    animation::BlendLayerMotion(second, 1, 0.5f, false, output, 1, 1, full);
    EXPECT_NEAR(-2.0f, output.m_DX.t.x, 1e-6f);

    vavizav::human::HumanPose pose, goals, first, later;
    first.m_DoFArray[0] = 0.2f;
    first.m_RootX.t = vavizav::math::float4(1.0f, 0.0f, 0.0f, 0.0f);
    goals.m_GoalArray[0].m_WeightT = 0.25f;
    animation::BlendLayerHumanPose(first, 0, 0.0f, false, pose, goals, full);
    EXPECT_EQ(0.2f, pose.m_DoFArray[0]);
    EXPECT_EQ(1.0f, goals.m_RootX.t.x);
    EXPECT_EQ(0.25f, goals.m_GoalArray[0].m_WeightT) << "goal weights are not the layers'";
    later.m_DoFArray[0] = 0.6f;
    for (bool additive : { false, true })
    {
        animation::BlendLayerHumanPose(later, 1, 0.0f, additive, pose, goals, full);
        EXPECT_EQ(0.2f, pose.m_DoFArray[0]) << additive;
    }
    // Without the root in the mask the goal pose keeps layer 0's values.
    animation::BlendLayerHumanPose(later, 1, 1.0f, false, pose, goals, noRoot);
    EXPECT_NEAR(0.6f, pose.m_DoFArray[0], 1e-6f);
    EXPECT_EQ(0.2f, goals.m_DoFArray[0]);
    animation::BlendLayerHumanPose(later, 1, 1.0f, false, pose, goals, full);
    EXPECT_NEAR(0.6f, goals.m_DoFArray[0], 1e-6f);
}
