/*
 * Checks the controller evaluation on small controllers built in memory, from one state machine
 * step through the layer blends to whole evaluations with generic values, a human pose or a root
 * motion bone. TwoLayerController builds the shared controller; the two fixtures derived from it
 * replace its memory and workspace with ones that know a value list or an avatar, and add a clip
 * set. The tests of whole evaluations do not step a state machine: they write its output into the
 * controller workspace by hand, and the evaluation reads it from there. So weights, machine memory
 * and played motions are set first, then the evaluation runs once, then output, workspace and
 * animator memory are read.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Animator/vavizav/ControllerEvaluation.h"
#include "Tests/Support/ControllerBuilder.h"
#include "Tests/Support/HumanRig.h"

namespace
{
    namespace animation = vavizav::animation;
    namespace blendtree = vavizav::blendtree;
    namespace memory = vavizav::memory;
    namespace statemachine = vavizav::statemachine;

    // Two layers on one machine of two motion sets; state 0 without IK on feet, state 1 with.
    struct TwoLayerController
    {
        // The controller and everything around it come from this allocator and nothing is released
        // one by one, so the pointers below are for use only while the fixture lives. As the first
        // member of the base it is built before, and destroyed after, the other members, those of
        // derived fixtures included.
        memory::ChainedAllocator allocator;
        animation::ControllerConstant* controller = nullptr;
        // Memory and workspace belong to one controller and are made for a given avatar and value
        // list. Derived fixtures overwrite both pointers, so a caller must read them after
        // construction is complete.
        animation::ControllerMemory* memory = nullptr;
        animation::ControllerWorkspace* workspace = nullptr;

        // The flag decides whether the weight of layer 1 reaches the timing of the shared machine:
        // with it, motion set 1 gets that weight, without it 0.
        explicit TwoLayerController(bool synced)
        {
            statemachine::StateConstant* states[2];
            // State s plays clip s on motion set 0 and clip 10 + s on set 1, and can be requested
            // by the ID 200 + s. State 1 thus has clips 1 and 11 and answers to 201.
            for (uint32_t s = 0; s < 2; s++)
            {
                // One tree per motion set, in set order, because a layer picks its tree by its
                // motion set.
                blendtree::BlendTreeConstant* trees[2] = { blendtree::CreateSingleClipBlendTree(s, allocator),
                                                           blendtree::CreateSingleClipBlendTree(10 + s, allocator) };
                states[s] = statemachine::CreateStateConstant(nullptr, 0, 1.0f, s == 1, false, 0.0f, trees, 2, 100 + s, 200 + s, 0, true, allocator);
            }
            statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(states, 2, 0, nullptr, 0, 2, allocator);
            // Both layers name machine 0 and differ in the second number, the motion set. That
            // makes layer 0 the one whose play request the machine takes, and layer 1 the
            // synchronised one.
            animation::LayerConstant* layers[2] = { animation::CreateLayerConstant(0, 0, allocator), animation::CreateLayerConstant(0, 1, allocator) };
            layers[1]->m_SyncedLayerAffectsTiming = synced;
            const ControllerBuilder::Parameters parameters = ControllerBuilder::MakeParameters({ { 7, vavizav::kFloatType } }, allocator);
            controller = animation::CreateControllerConstant(layers, 2, &machine, 1, parameters.constant, parameters.defaults, allocator);
            // No avatar and no value list here, which is enough to step the state machine.
            // Blending values or poses needs memory and workspace made with them.
            memory = animation::CreateControllerMemory(controller, nullptr, nullptr, allocator);
            workspace = animation::CreateControllerWorkspace(controller, nullptr, nullptr, allocator);
        }
    };
}

// Three evaluations follow one another on the same memory: a jump to state 1, a jump back to state
// 0 and a plain step. The IK flag is true after the first two and false after the third, since the
// second still collects the state it leaves.
TEST(ControllerStateMachinesTest, LayersGiveTheMotionSetWeightsAndTheFirstLayerThePlayRequest)
{
    for (bool synced : { false, true })
    {
        SCOPED_TRACE(synced);
        TwoLayerController c(synced);
        ASSERT_NE(nullptr, c.memory);
        ASSERT_NE(nullptr, c.workspace);
        // A value that is neither 0 nor 1, so that the timing weight of set 1 can be told from
        // both the weight of set 0 and the unsynchronised case.
        c.memory->m_LayerWeights[1] = 0.4f;
        // One entry per layer. The second stays at its defaults, because the machine takes the
        // request of the layer on motion set 0.
        std::vector<statemachine::GotoStateInfo> requests(2);
        requests[0].m_StateID = 201; // state 1 by its path
        animation::AnimatorInput input;
        input.m_DeltaTime = 0.1f;
        // The input keeps a pointer into the vector, so the later change of the state ID is seen
        // without setting the input again, and the vector must not be resized while the input is
        // in use.
        input.m_GotoStateInfos = requests.data();
        // The ID in the input is not enough for a jump: the machine's own memory also says that a
        // request is pending. The test raises this before both jumps and leaves it alone before
        // the plain step.
        c.memory->m_StateMachineMemory[0]->m_ActiveGotoState = true;

        c.workspace->m_IKOnFeet = true;
        animation::EvaluateControllerStateMachines(input, *c.memory, *c.workspace, c.controller, nullptr);
        EXPECT_EQ(1.0f, c.workspace->m_MotionSetTimingWeightArray[0]);
        // Set 0 has weight 1 in both runs, while set 1 follows the layer weight of 0.4 only when
        // layer 1 affects timing.
        EXPECT_EQ(synced ? 0.4f : 0.0f, c.workspace->m_MotionSetTimingWeightArray[1]);
        EXPECT_EQ(1u, c.memory->m_StateMachineMemory[0]->m_CurrentStateIndex);
        EXPECT_TRUE(c.workspace->m_IKOnFeet) << "state 1 asks for IK on feet";

        // A jump back to state 0, which does not: state 1 still played in that frame; in the
        // next the flag is cleared.
        requests[0].m_StateID = 200;
        c.memory->m_StateMachineMemory[0]->m_ActiveGotoState = true;
        animation::EvaluateControllerStateMachines(input, *c.memory, *c.workspace, c.controller, nullptr);
        // The jump is complete within this one evaluation, so the current state is already 0
        // although the flag checked next still comes from state 1.
        EXPECT_EQ(0u, c.memory->m_StateMachineMemory[0]->m_CurrentStateIndex);
        EXPECT_TRUE(c.workspace->m_IKOnFeet);
        animation::EvaluateControllerStateMachines(input, *c.memory, *c.workspace, c.controller, nullptr);
        // The flag was true after the evaluation before, so false here shows that it is computed
        // anew and not only added to.
        EXPECT_FALSE(c.workspace->m_IKOnFeet);
    }
    // Nothing happens without a controller.
    TwoLayerController c(false);
    animation::AnimatorInput input;
    // Raised by hand as a marker: a step with the machine in state 0 would clear it, so finding it
    // still true means that the workspace was left alone.
    c.workspace->m_IKOnFeet = true;
    animation::EvaluateControllerStateMachines(input, *c.memory, *c.workspace, nullptr, nullptr);
    EXPECT_TRUE(c.workspace->m_IKOnFeet);
}

// The values, motion and human pose of a layer follow the same three cases, so one table of rows
// drives all three functions. Without input the values fall back to their defaults, while motion
// and pose fall back to zero.
TEST(LayerBlendTest, NoInputGivesTheDefaultsAndOneFullInputIsCopiedNotBlended)
{
    memory::ChainedAllocator allocator;
    vavizav::ValueArrayConstant* constant = vavizav::CreateValueArrayConstant(vavizav::kFloatType, 1, allocator);
    vavizav::ValueArray* defaults = vavizav::CreateValueArray(constant, allocator);
    vavizav::ValueArray* input = vavizav::CreateValueArray(constant, allocator);
    vavizav::ValueArray* output = vavizav::CreateValueArray(constant, allocator);
    vavizav::ValueArrayMask* mask = vavizav::CreateValueArrayMask(constant, allocator);
    // The mask is filled so that the one value takes part in the blend.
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
        // What the three functions should give: the float value, the x of the motion delta and the
        // first muscle.
        float value, dx, muscle;
    } rows[] = {
        { 0, 1.0f, 100.0f, 0.0f, 0.0f },
        { 1, 1.0f - 5e-7f, 1.0f, 2.0f, 0.5f }, // within 1e-6: copied
        { 1, 0.5f, 50.5f, 1.0f, 0.25f },       // blended, the rest from the defaults
    };
    // The middle row can tell a copy from a blend. A blend at 1 - 5e-7 would give 1 + 99 * 5e-7,
    // about 1.00005, which is outside the few rounding steps that the float comparison allows
    // around 1. In the last row half of 1 and half of 100 make 50.5, and the motion's 2 and the
    // muscle's 0.5 are halved because their defaults are 0.
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.count << " at " << r.weight);
        const float weights[1] = { r.weight };
        animation::BlendLayerInputs(defaults, inputs, weights, r.count, output, mask);
        EXPECT_FLOAT_EQ(r.value, output->m_FloatValues[0]);
        animation::MotionState blendedMotion;
        // A leftover from an earlier frame: with no input the function must write 0 over it, not
        // just return.
        blendedMotion.m_DX.t.x = -9.0f;
        // The motion part is switched on and the human part off, so the delta is all that is
        // looked at.
        animation::BlendLayerMotions(motions, weights, r.count, blendedMotion, 1, 0, full);
        EXPECT_FLOAT_EQ(r.dx, blendedMotion.m_DX.t.x);
        vavizav::human::HumanPose blendedPose;
        blendedPose.m_DoFArray[0] = -9.0f;
        animation::BlendLayerHumanPoses(poses, weights, r.count, blendedPose);
        EXPECT_FLOAT_EQ(r.muscle, blendedPose.m_DoFArray[0]);
    }
}

// Runs a layer of index 0 and then later layers into the same output. The order matters, since
// each later expectation starts from the values that the layer 0 call left behind.
TEST(LayerBlendTest, LayerZeroIsCopiedAndALaterLayerAtWeightZeroChangesNothing)
{
    vavizav::human::HumanPoseMask full, noRoot;
    vavizav::human::HumanPoseMaskSetFull(full);
    vavizav::human::HumanPoseMaskSetFull(noRoot);
    // Full but for the root bit, so the body takes a later layer while the goal pose does not.
    noRoot.Set(vavizav::human::HumanPoseMask::kRootBit, false);
    animation::MotionState layer, output;
    layer.m_DX.t = vavizav::math::float4(4.0f, 0.0f, 0.0f, 0.0f);
    layer.m_GravityWeight = 0.75f;
    // Layer 0 is passed with weight 0 and still arrives in full: its weight is not looked at,
    // because there is nothing below it to blend with.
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
    // Override at one half goes from 4 half way to -8: 4 + 0.5 * (-8 - 4) = -2. It also shows that
    // the calls at weight 0 left 4 in place.
    animation::BlendLayerMotion(second, 1, 0.5f, false, output, 1, 1, full);
    EXPECT_NEAR(-2.0f, output.m_DX.t.x, 1e-6f);

    vavizav::human::HumanPose pose, goals, first, later;
    first.m_DoFArray[0] = 0.2f;
    first.m_RootX.t = vavizav::math::float4(1.0f, 0.0f, 0.0f, 0.0f);
    // Planted before the copy of layer 0. The copy brings the muscles and the root into the goal
    // pose, but this goal weight has to survive it.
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
    // The same call changed one pose and not the other: the body pose went from 0.2 to 0.6, the
    // goal pose still has 0.2 from layer 0.
    EXPECT_NEAR(0.6f, pose.m_DoFArray[0], 1e-6f);
    EXPECT_EQ(0.2f, goals.m_DoFArray[0]);
    animation::BlendLayerHumanPose(later, 1, 1.0f, false, pose, goals, full);
    // With the root back in the mask the same layer at the same weight now reaches the goal pose
    // too.
    EXPECT_NEAR(0.6f, goals.m_DoFArray[0], 1e-6f);
}

namespace
{
    // A generic controller of two layers on one machine (layer 1 on motion set 1) whose values
    // are two floats (defaults 10 and 20). Every motion slot s plays a constant clip that writes
    // 100 * (s + 1) into value 0 (starting from 40) and leaves value 1 alone; clips are 2 s long
    // and loop. The state machine's output is set by each test.
    struct EvaluatedController : TwoLayerController
    {
        // Two motion sets for the current state and two for the next one: a transition plays slots
        // 0 and 1 against slots 2 and 3.
        static constexpr uint32_t kSlots = 4;
        vavizav::ValueArrayConstant* values = nullptr;
        vavizav::ValueArray* defaults = nullptr;
        // The curve data of each clip. The clips keep raw pointers into these vectors, so they
        // must not be resized after the constructor.
        std::vector<float> constants[kSlots];
        // Clips, muscle clips and deltas are members that point at one another, and the clip set
        // points at them. A copy of the fixture would therefore still point into the original, so
        // the fixture is built in place and not copied.
        animation::ClipConstant clips[kSlots] = {};
        animation::ClipMuscleConstant muscles[kSlots];
        animation::ValueDelta deltas[kSlots];
        animation::ClipSet* clipSet = nullptr;
        animation::ClipSetMemory* clipMemory = nullptr;
        animation::AnimatorMemory animatorMemory;
        animation::AvatarWorkspace avatarWorkspace;
        animation::AnimatorOutput output;
        animation::ControllerEvaluationConstants evaluation;

        // The base is built with layer 1 affecting timing, but as no machine is stepped here, the
        // tests write the set's own weight into the machine memory themselves.
        EvaluatedController()
            : TwoLayerController(true)
        {
            const uint32_t kinds[2] = { vavizav::kFloatType, vavizav::kFloatType };
            values = vavizav::CreateValueArrayConstant(kinds, 2, allocator);
            defaults = vavizav::CreateValueArray(values, allocator);
            defaults->m_FloatValues[0] = 10.0f;
            defaults->m_FloatValues[1] = 20.0f;
            // Replaces the memory and workspace of the base, which were made without a value list.
            // This has to come before the links from the animator memory and the avatar workspace
            // are set further down, or those would lead to the old ones.
            memory = animation::CreateControllerMemory(controller, nullptr, values, allocator);
            workspace = animation::CreateControllerWorkspace(controller, nullptr, values, allocator);

            clipSet = animation::CreateClipSet(controller, kSlots, allocator);
            // The clip set lists the same two floats in the same order as the controller's values,
            // so a clip's table and the default values are indexed alike.
            clipSet->m_Values = vavizav::CreateValueArrayConstant(kinds, 2, allocator);
            for (uint32_t s = 0; s < kSlots; s++)
            {
                constants[s] = { 100.0f * float(s + 1) };
                clips[s].m_ConstantClip.curveCount = 1;
                clips[s].m_ConstantClip.data = constants[s].data();
                muscles[s].m_Clip = &clips[s];
                muscles[s].m_StartTime = 0.0f;
                muscles[s].m_StopTime = 2.0f;
                muscles[s].m_LoopTime = true;
                // The start value is what an additive layer subtracts. It is 40 and not the
                // curve's own value, because a constant curve minus itself would add nothing and
                // hide the additive path.
                deltas[s].m_Start = 40.0f;
                deltas[s].m_Stop = constants[s][0];
                muscles[s].m_ValueArrayDelta = &deltas[s];
                muscles[s].m_ValueArrayDeltaCount = 1;
                animation::ClipSetClip& entry = clipSet->m_Clips[s];
                entry.m_Clip = &muscles[s];
                // Equal to the slot, so that the clip number in a played motion tells which slot
                // was sampled.
                entry.m_ClipIndex = int32_t(s);
                // One entry per float value, naming the curve that drives it. Value 0 takes curve
                // 0, and 0xFFFF marks value 1 as having no curve, so it falls back to its default
                // of 20.
                entry.m_FloatIndices = vavizav::transfer::AllocateRecords<uint16_t>(allocator, 2);
                entry.m_FloatIndices[0] = 0;
                entry.m_FloatIndices[1] = 0xFFFF;
            }
            clipMemory = animation::CreateClipSetMemory(clipSet, 0, allocator);

            // The evaluation is handed the animator memory and the avatar workspace and finds the
            // controller's parts through these two links.
            animatorMemory.m_ControllerMemory = memory;
            avatarWorkspace.m_ControllerWorkspace = workspace;
            output.m_DynamicValues = vavizav::CreateValueArray(values, allocator);
            // The avatar and the root motion indices stay null, which makes this a purely generic
            // evaluation of values.
            evaluation.m_Controller = controller;
            evaluation.m_ClipSet = clipSet;
            evaluation.m_DefaultValues = defaults;
        }

        statemachine::StateMachineOutput& MachineOutput() { return *workspace->m_StateMachineOutput[0]; }
        statemachine::StateMachineMemory& MachineMemory() { return *memory->m_StateMachineMemory[0]; }

        // One full-weight motion per motion set: slot `first` on set 0 and `first + 1` on set 1.
        static void Play(statemachine::StateOutput& state, uint32_t first, float normalizedTime, float previousTime)
        {
            for (uint32_t set = 0; set < 2; set++)
                ControllerBuilder::PlayOneMotion(state.m_Motions[set], first + set);
            state.m_NormalizedTime = normalizedTime;
            state.m_PreviousTime = previousTime;
        }

        // The delta time does not move the clips. The window comes from the state output written
        // by Play, as the 0.5 s played in the first test against a delta of 0.1 s shows.
        void Evaluate()
        {
            animation::AnimatorInput input;
            input.m_DeltaTime = 0.1f;
            animation::EvaluateController(evaluation, input, output, animatorMemory, avatarWorkspace, *clipMemory);
        }

        float Value(uint32_t i) const { return output.m_DynamicValues->m_FloatValues[i]; }
    };
}

// Layer 1 has weight 0 here, yet its motion is still sampled and listed, so the list holds two
// played motions while the output shows layer 0 alone.
TEST(ControllerEvaluateTest, FirstLayerAtFullWeightAndUnwrittenValuesTakeTheDefaults)
{
    EvaluatedController c;
    c.memory->m_LayerWeights[0] = 0.25f; // ignored for layer 0
    c.memory->m_LayerWeights[1] = 0.0f;
    // The weight of the motion set multiplies the layer weight. With 1 here the layer weight alone
    // decides.
    c.MachineMemory().m_MotionSetAutoWeightArray[1] = 1.0f;
    EvaluatedController::Play(c.MachineOutput().m_CurrentState, 0, 0.5f, 0.25f);
    c.Evaluate();
    EXPECT_EQ(100.0f, c.Value(0)) << "the one full-weight input is copied";
    EXPECT_EQ(20.0f, c.Value(1)) << "no clip writes value 1";
    // One played motion per sampled motion, with both clip times (2 s clip, loop).
    ASSERT_EQ(2u, c.workspace->m_PlayedMotionCount);
    const animation::PlayedMotion& played = c.workspace->m_PlayedMotions[0];
    EXPECT_EQ(0, played.m_Clip);
    EXPECT_EQ(0, played.m_Layer);
    EXPECT_EQ(1.0f, played.m_Weight);
    // The previous time is 0.25 of 2 s, the time checked next is 0.5 of 2 s.
    EXPECT_FLOAT_EQ(0.5f, played.m_PreviousTime);
    EXPECT_FLOAT_EQ(1.0f, played.m_Time);
    EXPECT_EQ(1, c.workspace->m_PlayedMotions[1].m_Layer);
    EXPECT_EQ(1, c.workspace->m_PlayedMotions[1].m_Clip);
}

// The motion's cycle offset moves both ends of the played window: half a cycle of a 2 s loop from
// normalized 0.25 to 0.3 plays 1.5 s to 1.6 s (not 0.5 s to 1.6 s, which an event at 1 s would
// fire in every frame).
TEST(ControllerEvaluateTest, ACycleOffsetMovesBothEndsOfThePlayedWindow)
{
    for (float offset : { 0.0f, 0.5f })
    {
        SCOPED_TRACE(offset);
        EvaluatedController c;
        c.memory->m_LayerWeights[1] = 0.0f;
        statemachine::StateOutput& state = c.MachineOutput().m_CurrentState;
        EvaluatedController::Play(state, 0, 0.3f, 0.25f);
        // The offset counts in cycles, so 0.5 adds 1 s to both ends on a 2 s clip. It is written
        // after Play has filled in the motion it belongs to.
        state.m_Motions[0].m_CycleOffset[0] = offset;
        c.Evaluate();
        ASSERT_LE(1u, c.workspace->m_PlayedMotionCount);
        const animation::PlayedMotion& played = c.workspace->m_PlayedMotions[0];
        EXPECT_FLOAT_EQ(0.5f + 2.0f * offset, played.m_PreviousTime);
        EXPECT_FLOAT_EQ(0.6f + 2.0f * offset, played.m_Time);
    }
}

// The effective weight w of layer 1 is its layer weight times the weight of its motion set.
// Override gives 100 + w * (200 - 100), additive gives 100 + w * (200 - 40).
TEST(ControllerEvaluateTest, SecondLayerFoldsByItsWeightAndChangesNothingAtZero)
{
    struct Row
    {
        // The blending mode of layer 1: 0 overrides, 1 adds.
        int32_t mode;
        float layerWeight;
        // The weight of motion set 1 in the machine memory. At 0 it silences the layer whatever
        // the layer weight is.
        float autoWeight;
        float expected; // layer 0 gives 100, layer 1 200
    };
    const Row rows[] = {
        { 0, 0.0f, 1.0f, 100.0f },  // override at 0
        { 1, 0.0f, 1.0f, 100.0f },  // additive at 0
        { 0, 0.8f, 0.0f, 100.0f },  // a synchronised set with no weight of its own
        { 0, 0.5f, 1.0f, 150.0f },  // override half way
        { 1, 0.5f, 1.0f, 180.0f },  // additive: half the difference from the clip's start (40)
        { 0, 1.0f, 0.5f, 150.0f },  // the set's weight scales the layer's
    };
    // Traced through the last three rows: 100 + 0.5 * 100 = 150, 100 + 0.5 * 160 = 180, and with
    // both weights in play 1.0 * 0.5 = 0.5, which gives 150 again.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " weight " << row.layerWeight << " auto " << row.autoWeight);
        // A new fixture for each row, so that no output, snapshot or played motion carries over
        // from the row before.
        EvaluatedController c;
        c.controller->m_LayerArray[1]->m_LayerBlendingMode = row.mode;
        c.memory->m_LayerWeights[1] = row.layerWeight;
        c.MachineMemory().m_MotionSetAutoWeightArray[1] = row.autoWeight;
        EvaluatedController::Play(c.MachineOutput().m_CurrentState, 0, 0.5f, 0.25f);
        c.Evaluate();
        EXPECT_FLOAT_EQ(row.expected, c.Value(0));
        // No clip writes this value, so neither mode may move it off its default.
        EXPECT_EQ(20.0f, c.Value(1));
    }
}

// The blend factor is the share of the next state. Normally the current state fades out: 0.75 *
// 100 + 0.25 * 300 = 150. After an interruption the stored layer result of 40 takes its place:
// 0.75 * 40 + 0.25 * 300 = 105.
TEST(ControllerEvaluateTest, TransitionsCrossFadeAndAnInterruptionStartsFromTheSnapshot)
{
    for (bool interrupted : { false, true })
    {
        SCOPED_TRACE(interrupted);
        EvaluatedController c;
        c.memory->m_LayerWeights[1] = 0.0f;
        statemachine::StateMachineOutput& out = c.MachineOutput();
        EvaluatedController::Play(out.m_CurrentState, 0, 0.5f, 0.25f); // 100
        EvaluatedController::Play(out.m_NextState, 2, 0.5f, 0.25f);    // 300
        out.m_BlendFactor = 0.25f;
        // The next state counts only during a transition, and that is recorded in the machine
        // memory, not in its output. The output and these two flags have to be set together.
        c.MachineMemory().m_InTransition = true;
        c.MachineMemory().m_InInterruptedTransition = interrupted;
        // The stored blend of layer 0. The evaluation reads it as the source when interrupted and
        // writes its own result back into it, so the planted values are gone afterwards.
        animation::TransitionBlendState& snapshot = c.memory->m_InteruptedTransitionsBlendingStateArray[0];
        // Planted in both runs. In the uninterrupted one it must be ignored, or the result would
        // be 105 instead of 150.
        snapshot.m_DynamicValuesBlending->m_FloatValues[0] = 40.0f;
        // Marks value 0 as held by the snapshot; the mask goes with the values and says which of
        // them count.
        snapshot.m_DynamicValuesBlendingMask->m_FloatValues[0] = true;

        c.Evaluate();
        const float expected = interrupted ? 0.75f * 40.0f + 0.25f * 300.0f : 0.75f * 100.0f + 0.25f * 300.0f;
        EXPECT_FLOAT_EQ(expected, c.Value(0));
        EXPECT_FLOAT_EQ(expected, snapshot.m_DynamicValuesBlending->m_FloatValues[0]) << "the layer result is kept for the next interruption";
        // The factor of this frame is stored next to the values.
        EXPECT_EQ(0.25f, snapshot.m_BlendFactor);
        // The source state is not sampled while interrupted.
        EXPECT_EQ(interrupted ? 2u : 4u, c.workspace->m_PlayedMotionCount);
        // While interrupted the list starts with the next state's motion, slot 2, because the
        // current state's slots 0 and 1 are not sampled.
        EXPECT_EQ(interrupted ? 2 : 0, c.workspace->m_PlayedMotions[0].m_Clip);
    }
}

// Slots 40 and 41 lie past the four entries, and later slot 1 is an entry without a clip. Both are
// passed over, and the layer then counts as having played nothing.
TEST(ControllerEvaluateTest, MotionsOutsideTheClipSetPlayNothing)
{
    EvaluatedController c;
    c.memory->m_LayerWeights[1] = 0.0f;
    EvaluatedController::Play(c.MachineOutput().m_CurrentState, 40, 0.5f, 0.25f);
    // Not reached by the first evaluation, which plays slots 40 and 41. It is emptied for the
    // second one.
    c.clipSet->m_Clips[1].m_Clip = nullptr;
    // A value that neither a clip nor the defaults hold, so the 10 found afterwards must have been
    // written by the evaluation itself.
    c.output.m_DynamicValues->m_FloatValues[0] = -1.0f;
    c.Evaluate();
    EXPECT_EQ(10.0f, c.Value(0));
    EXPECT_EQ(0u, c.workspace->m_PlayedMotionCount);
    // An empty entry is skipped the same way.
    EvaluatedController::Play(c.MachineOutput().m_CurrentState, 1, 0.5f, 0.25f);
    // Layer 1 is now given full weight, so its clip replaces the default left by the silent layer
    // 0: slot 2 holds 100 * 3 = 300.
    c.memory->m_LayerWeights[1] = 1.0f;
    c.MachineMemory().m_MotionSetAutoWeightArray[1] = 1.0f;
    c.Evaluate();
    EXPECT_EQ(300.0f, c.Value(0)) << "layer 0's entry is empty, layer 1 plays slot 2 at full weight";
}

namespace
{
    // The two-layer controller on a human avatar (the T-pose rig). Slot s plays a 1 s clip of two
    // dense frames over three curves: muscle 0 at 0.1 * (s + 1) (its start value, from the value
    // deltas, 0.05), the left foot goal's x and the right foot goal's x. In slot 0 the left foot
    // goes from 0 to 1 while the right one stays at 0.2; in the others both stay.
    struct HumanController : TwoLayerController
    {
        static constexpr uint32_t kSlots = 4;
        static constexpr uint32_t kCurves = 3;
        HumanRig::Rig rig;
        vavizav::human::Human* human = nullptr;
        animation::AvatarConstant* avatar = nullptr;
        // Dense sample data, pointed at by the clips below. As with the other arrays here, the
        // fixture must stay where it was built.
        std::vector<float> samples[kSlots];
        animation::ClipConstant clips[kSlots] = {};
        animation::ClipMuscleConstant muscles[kSlots];
        // Start and stop of each curve, by slot and then by curve number.
        animation::ValueDelta deltas[kSlots][kCurves];
        animation::ClipSet* clipSet = nullptr;
        animation::ClipSetMemory* clipMemory = nullptr;
        animation::AnimatorMemory* animatorMemory = nullptr;
        animation::AvatarWorkspace* avatarWorkspace = nullptr;
        animation::AnimatorOutput* output = nullptr;
        animation::ControllerEvaluationConstants evaluation;
        animation::AnimatorInput input;

        HumanController()
            : TwoLayerController(false)
        {
            // The rig gives the skeleton, the human is made from the rig and the avatar from both,
            // so the three steps cannot change places.
            rig = HumanRig::Build(HumanRig::kFull, allocator);
            human = HumanRig::MakeHuman(rig, allocator);
            // The human's own skeleton pose serves for both pose arguments. There is no root
            // motion skeleton, and its bone index is -1, so the motion has to come from the human
            // and not from a bone.
            avatar = animation::CreateAvatarConstant(rig.skeleton, human->m_SkeletonPose.Get(), human->m_SkeletonPose.Get(), human, nullptr, -1,
                                                     vavizav::math::xform(), allocator);
            // Made again with the avatar, because the base's memory and workspace have no room for
            // human poses. There is no value list, so the generic values play no part in these
            // tests.
            memory = animation::CreateControllerMemory(controller, avatar, nullptr, allocator);
            workspace = animation::CreateControllerWorkspace(controller, avatar, nullptr, allocator);
            animatorMemory = animation::CreateAnimatorMemory(avatar, allocator);
            avatarWorkspace = animation::CreateAvatarWorkspace(avatar, allocator);
            output = animation::CreateAnimatorOutput(avatar, true, allocator);
            animatorMemory->m_ControllerMemory = memory;
            avatarWorkspace->m_ControllerWorkspace = workspace;

            clipSet = animation::CreateClipSet(controller, kSlots, allocator);
            // An empty list: the clips drive muscles and foot goals through their index arrays and
            // bind no generic value.
            clipSet->m_Values = vavizav::CreateValueArrayConstant(nullptr, 0, allocator);
            // Goals lie one after another in the slots, each taking the slots of one transform
            // with x first, so a goal's x is found by stepping over the goals before it.
            const int32_t leftFootX = vavizav::clip::kFirstGoalSlot + vavizav::clip::kSlotsPerTransform * vavizav::human::kLeftFootGoal;
            const int32_t rightFootX = vavizav::clip::kFirstGoalSlot + vavizav::clip::kSlotsPerTransform * vavizav::human::kRightFootGoal;
            for (uint32_t s = 0; s < kSlots; s++)
            {
                const float muscle = 0.1f * float(s + 1);
                const float leftStop = s == 0 ? 1.0f : 0.0f;
                // Frame after frame, three curves each: muscle, left foot x, right foot x. Slot 0
                // holds 0.1, 0, 0.2 and then 0.1, 1, 0.2.
                samples[s] = { muscle, 0.0f, 0.2f, muscle, leftStop, 0.2f };
                animation::DenseClip& dense = clips[s].m_DenseClip;
                dense.m_FrameCount = 2;
                dense.m_CurveCount = kCurves;
                // One sample per second, so the two frames lie at 0 s and 1 s and span exactly the
                // clip from start to stop.
                dense.m_SampleRate = 1.0f;
                dense.m_BeginTime = 0.0f;
                dense.m_SampleArraySize = uint32_t(samples[s].size());
                dense.m_SampleArray = samples[s].data();
                muscles[s].m_Clip = &clips[s];
                muscles[s].m_StartTime = 0.0f;
                muscles[s].m_StopTime = 1.0f;
                // The index array leads from a slot to the curve that drives it. The three entries
                // written here name the curves in the order of the samples.
                muscles[s].m_IndexArray[vavizav::clip::kFirstMuscleSlot] = 0;
                muscles[s].m_IndexArray[leftFootX] = 1;
                muscles[s].m_IndexArray[rightFootX] = 2;
                // The start value of 0.05 differs from the first sample. An additive layer that
                // took its reference from the samples would add 0, so the expected results hold
                // only when the delta's start is used.
                deltas[s][0] = { 0.05f, muscle };
                deltas[s][1] = { 0.0f, leftStop };
                deltas[s][2] = { 0.2f, 0.2f };
                muscles[s].m_ValueArrayDelta = deltas[s];
                muscles[s].m_ValueArrayDeltaCount = kCurves;
                clipSet->m_Clips[s].m_Clip = &muscles[s];
                clipSet->m_Clips[s].m_ClipIndex = int32_t(s);
                clipSet->m_Clips[s].m_CurveCount = kCurves;
            }
            clipMemory = animation::CreateClipSetMemory(clipSet, 0, allocator);
            evaluation.m_Avatar = avatar;
            evaluation.m_Controller = controller;
            evaluation.m_ClipSet = clipSet;
            // Matches the window that Play sets: a quarter of a 1 s clip.
            input.m_DeltaTime = 0.25f;
        }

        // Slot `first` on motion set 0 and `first + 1` on set 1, from a quarter to half the clip.
        void Play(uint32_t first, float layerWeight)
        {
            statemachine::StateOutput& state = workspace->m_StateMachineOutput[0]->m_CurrentState;
            for (uint32_t set = 0; set < 2; set++)
                ControllerBuilder::PlayOneMotion(state.m_Motions[set], first + set);
            state.m_NormalizedTime = 0.5f;
            state.m_PreviousTime = 0.25f;
            memory->m_LayerWeights[1] = layerWeight;
            // Full weight for the motion set, so that the layer weight given by the caller is the
            // one that counts.
            memory->m_StateMachineMemory[0]->m_MotionSetAutoWeightArray[1] = 1.0f;
        }

        void Evaluate() { animation::EvaluateController(evaluation, input, *output, *animatorMemory, *avatarWorkspace, *clipMemory); }
        float Muscle() const { return output->m_HumanPoseOutput->m_DoFArray[0]; }
    };
}

TEST(ControllerEvaluateHumanTest, LayersFoldTheirHumanPosesAndAnAdditiveOneAddsItsChangeFromTheStartPose)
{
    const struct
    {
        int32_t mode;
        float weight;
        float expected; // layer 0 plays 0.1 (slot 0) or 0.3 (slot 2), layer 1 0.2 or 0.4
    } rows[] = {
        { 0, 0.0f, 0.1f },                // only layer 0, copied
        { 1, 0.0f, 0.1f },                // an additive layer at 0 changes nothing
        { 0, 0.5f, 0.15f },               // override half way
        { 0, 1.0f, 0.2f },                // override in full
        { 1, 1.0f, 0.1f + (0.2f - 0.05f) }, // additive: the clip's change from its start pose
        { 1, 0.5f, 0.1f + 0.5f * 0.15f },
    };
    // With slots 0 and 1 the muscles are 0.1 and 0.2. Half an override gives 0.1 + 0.5 * 0.1 =
    // 0.15, a full additive layer 0.1 + 0.15 = 0.25, and half of it 0.175.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " weight " << row.weight);
        HumanController c;
        ASSERT_NE(nullptr, c.avatar);
        ASSERT_TRUE(c.avatar->IsHuman());
        c.controller->m_LayerArray[1]->m_LayerBlendingMode = row.mode;
        // A later layer blends only inside its body mask, so the mask is filled to let the muscle
        // through. Layer 0 is copied and needs no such step.
        vavizav::human::HumanPoseMaskSetFull(c.controller->m_LayerArray[1]->m_BodyMask);
        c.Play(0, row.weight);
        c.Evaluate();
        EXPECT_NEAR(row.expected, c.Muscle(), 1e-6f);
        // The layer at weight 0 is sampled as well, so the count is the same in every row.
        EXPECT_EQ(2u, c.workspace->m_PlayedMotionCount);
    }
}

TEST(ControllerEvaluateHumanTest, ThePivotLeansToTheStillerFootAndMovesTheFrameOnlyAfterTheFirstEvaluation)
{
    HumanController c;
    c.Play(0, 0.0f);
    c.Evaluate();
    // Entry 0 belongs to the left foot and entry 2 to the right. The rates stay in the avatar
    // workspace after the evaluation, and the pivot weight is derived from them.
    const float* rates = c.avatarWorkspace->m_FootRates;
    EXPECT_GT(rates[0], rates[2]) << "the left foot moves, the right one stays";
    EXPECT_GT(c.animatorMemory->m_PivotWeight, 0.5f) << "toward the right foot";
    const vavizav::math::float4 left = c.output->m_HumanPoseGoalOutput->m_GoalArray[vavizav::human::kLeftFootGoal].m_X.t;
    const vavizav::math::float4 right = c.output->m_HumanPoseGoalOutput->m_GoalArray[vavizav::human::kRightFootGoal].m_X.t;
    // The pivot is a point on the line between the foot goals: weight 0 is the left foot, 1 the
    // right foot.
    for (int lane = 0; lane < 3; lane++)
        EXPECT_NEAR(left[lane] + (right[lane] - left[lane]) * c.animatorMemory->m_PivotWeight, c.animatorMemory->m_Pivot[lane], 1e-6f) << lane;

    // Feet that stand still: both rates 0 and the pivot in the middle.
    HumanController still;
    // Slots 2 and 3, whose foot curves have the same value in both frames.
    still.Play(2, 0.0f);
    still.Evaluate();
    for (int k = 0; k < 4; k++)
        EXPECT_NEAR(0.0f, still.avatarWorkspace->m_FootRates[k], 1e-5f) << k;
    EXPECT_NEAR(0.5f, still.animatorMemory->m_PivotWeight, 1e-5f);

    // The pivot step: none on the first evaluation whatever the pivot's activity; later a flat one.
    auto motionAfter = [](bool first, float active) {
        // Built anew for each call, because an evaluation changes the pivot and other animator
        // memory that the next one would read.
        HumanController h;
        h.Play(0, 0.0f);
        h.animatorMemory->m_FirstEval = first;
        // Away from the origin on all three axes. The height of 5 is there so that a step that was
        // not flat would show in y.
        h.animatorMemory->m_Pivot = vavizav::math::float4(3.0f, 5.0f, -2.0f, 0.0f);
        // Scales the pivot step: 0 leaves it out, 1 applies it in full.
        h.input.m_FeetPivotActive = active;
        h.Evaluate();
        return h.output->m_MotionOutput->m_DX.t;
    };
    // The reference: neither a previous frame nor an active pivot. The first and the idle
    // evaluation have to match it exactly, not just closely, since no step may be added at all.
    const vavizav::math::float4 plain = motionAfter(true, 0.0f);
    const vavizav::math::float4 firstActive = motionAfter(true, 1.0f);
    const vavizav::math::float4 laterActive = motionAfter(false, 1.0f);
    const vavizav::math::float4 laterIdle = motionAfter(false, 0.0f);
    for (int lane = 0; lane < 3; lane++)
    {
        EXPECT_EQ(plain[lane], firstActive[lane]) << lane;
        EXPECT_EQ(plain[lane], laterIdle[lane]) << lane;
    }
    EXPECT_EQ(plain.y, laterActive.y) << "the step is flat";
    // Without this lower bound an evaluation that never applied the pivot would pass the checks
    // above.
    EXPECT_GT(std::fabs(laterActive.x - plain.x) + std::fabs(laterActive.z - plain.z), 0.5f);
}

TEST(ControllerEvaluateHumanTest, ThePredictedAvatarTransformLeavesTheAnimatorMemoryAlone)
{
    HumanController c;
    c.Play(0, 0.0f);
    c.animatorMemory->m_FirstEval = false;
    c.animatorMemory->m_Pivot = vavizav::math::float4(3.0f, 0.0f, 0.0f, 0.0f);
    // Far from 0, so that a prediction made from the origin instead of from the remembered
    // transform could not pass.
    c.animatorMemory->m_AvatarX.t = vavizav::math::float4(10.0f, 0.0f, 0.0f, 0.0f);
    c.Evaluate();
    EXPECT_EQ(10.0f, c.animatorMemory->m_AvatarX.t.x);
    const vavizav::math::float4 dx = c.output->m_MotionOutput->m_DX.t;
    // A frame that did not move would make the prediction equal to the memory and the checks below
    // empty.
    ASSERT_GT(std::fabs(dx.x) + std::fabs(dx.z), 0.1f) << "the frame moved";
    // Identity rotation: the prediction is the memory moved by the delta at the human's scale.
    const float scale = c.human->m_Scale;
    // At a scale of 1 it could not be seen whether the delta is scaled, so the rig must have
    // another one.
    EXPECT_NE(1.0f, scale);
    EXPECT_NEAR(10.0f + dx.x * scale, c.avatarWorkspace->m_AvatarX.t.x, 1e-5f);
    EXPECT_NEAR(dx.z * scale, c.avatarWorkspace->m_AvatarX.t.z, 1e-5f);
}

// The clip's motion moves the root, and the bone's local value is rewritten to make up for it. The
// test composes the chain once with the reference root and the clip's bone, once with the motion
// and the rewritten bone, and expects the same global transform.
TEST(ControllerEvaluateRootBoneTest, AGenericRootMotionBoneGivesItsMotionAndKeepsItsGlobalTransform)
{
    using vavizav::math::float4;
    using vavizav::math::xform;
    namespace skeleton = vavizav::skeleton;
    TwoLayerController c(false);
    memory::ChainedAllocator& allocator = c.allocator;
    // Avatar and root-motion chain: 0 root, 1 child, 2 the root motion bone.
    auto chain = [&]() {
        // Called twice, so that the avatar and its root motion chain get skeletons of their own
        // with the same nodes and IDs.
        skeleton::Skeleton* s = skeleton::CreateSkeleton(3, 0, allocator);
        for (int i = 0; i < 3; i++)
        {
            // Gives -1 for node 0, which marks the root, then 0 and 1.
            s->m_Node[i].m_ParentId = i - 1;
            s->m_ID[i] = uint32_t(10 * (i + 1));
        }
        return s;
    };
    skeleton::Skeleton* avatarSkeleton = chain();
    skeleton::SkeletonPose* reference = skeleton::CreateSkeletonPose(avatarSkeleton, allocator);
    // An offset on the node in between, so that a result that skipped it would come out wrong.
    reference->m_X[1].t = float4(0.0f, 0.0f, 1.0f, 0.0f);
    animation::AvatarConstant* avatar = animation::CreateAvatarConstant(avatarSkeleton, reference, reference, nullptr, chain(), 2, xform(), allocator);
    // Just the bone's position and rotation; the two nodes above it have no values and stay in the
    // reference pose.
    const uint32_t kinds[2] = { vavizav::kPositionType, vavizav::kQuaternionType };
    vavizav::ValueArrayConstant* values = vavizav::CreateValueArrayConstant(kinds, 2, allocator);
    vavizav::ValueArray* defaults = vavizav::CreateValueArray(values, allocator);
    c.memory = animation::CreateControllerMemory(c.controller, avatar, values, allocator);
    c.workspace = animation::CreateControllerWorkspace(c.controller, avatar, values, allocator);
    animation::AnimatorMemory* animatorMemory = animation::CreateAnimatorMemory(avatar, allocator);
    animation::AvatarWorkspace* avatarWorkspace = animation::CreateAvatarWorkspace(avatar, allocator);
    animation::AnimatorOutput* output = animation::CreateAnimatorOutput(avatar, true, allocator);
    ASSERT_NE(nullptr, output->m_MotionOutput);
    // The animator output was made from the avatar, which does not know the controller's values,
    // so the array for them is added here.
    output->m_DynamicValues = vavizav::CreateValueArray(values, allocator);
    animatorMemory->m_ControllerMemory = c.memory;
    avatarWorkspace->m_ControllerWorkspace = c.workspace;
    c.memory->m_LayerWeights[1] = 0.0f;

    // One constant clip on slot 0: the bone's position (curves 0..2) and rotation (3..6), and a
    // motion transform of its own (curves 7..13) that moves along x and turns about y.
    const xform bone(float4(1.0f, 0.0f, 2.0f, 0.0f), vavizav::math::normalize(float4(0.0f, 0.1f, 0.0f, 1.0f)), float4(1.0f));
    // Normalized this is about -0.447 for y and 0.894 for w, a turn of about -53 degrees. That is
    // large enough for a missed rotation to fail the checks.
    const float4 turn = vavizav::math::normalize(float4(0.0f, -0.5f, 0.0f, 1.0f));
    std::vector<float> curves = { bone.t.x, bone.t.y, bone.t.z, bone.q.x, bone.q.y, bone.q.z, bone.q.w, 1.0f, 0.0f, 0.0f, turn.x, turn.y, turn.z, turn.w };
    animation::ClipConstant clip = {};
    clip.m_ConstantClip.curveCount = uint32_t(curves.size());
    clip.m_ConstantClip.data = curves.data();
    animation::ClipMuscleConstant muscle;
    muscle.m_Clip = &clip;
    muscle.m_StartTime = 0.0f;
    muscle.m_StopTime = 1.0f;
    // Position and rotation of the motion take seven slots in a row, led to curves 7 to 13.
    for (int i = 0; i < 7; i++)
        muscle.m_IndexArray[vavizav::clip::kMotionSlot + i] = 7 + i;
    animation::ClipSet* clipSet = animation::CreateClipSet(c.controller, 4, allocator);
    clipSet->m_Values = vavizav::CopyValueArrayConstant(values, 2, allocator);
    animation::ClipSetClip& entry = clipSet->m_Clips[0];
    entry.m_Clip = &muscle;
    entry.m_ClipIndex = 0;
    entry.m_CurveCount = uint32_t(curves.size());
    // A table entry names the first of a value's curves: the position reads curves 0 to 2 and the
    // rotation 3 to 6. The entry points at these local arrays, so they have to last until the
    // evaluation is done.
    uint16_t positions[1] = { 0 }, rotations[1] = { 3 };
    entry.m_PositionIndices = positions;
    entry.m_RotationIndices = rotations;
    animation::ClipSetMemory* clipMemory = animation::CreateClipSetMemory(clipSet, 0, allocator);
    // One entry per node of the chain. Only the bone, node 2, has values, and they are position 0
    // and rotation 0.
    const animation::SkeletonValueIndices indices[3] = { {}, {}, { 0, 0, -1 } };
    animation::ControllerEvaluationConstants constants;
    constants.m_Avatar = avatar;
    constants.m_Controller = c.controller;
    constants.m_ClipSet = clipSet;
    constants.m_DefaultValues = defaults;
    constants.m_RootMotionValueIndices = indices;

    statemachine::StateOutput& state = c.workspace->m_StateMachineOutput[0]->m_CurrentState;
    ControllerBuilder::PlayOneMotion(state.m_Motions[0], 0);
    // Motion set 1 plays nothing, which leaves layer 0 as the one source of values and motion.
    state.m_Motions[1].m_Count = 0;
    state.m_NormalizedTime = 0.5f;
    state.m_PreviousTime = 0.25f;
    animation::AnimatorInput input;
    input.m_DeltaTime = 0.25f;
    animation::EvaluateController(constants, input, *output, *animatorMemory, *avatarWorkspace, *clipMemory);

    const xform& motionX = output->m_MotionOutput->m_MotionX;
    // If the motion were the identity, an untouched bone would pass the comparison below.
    ASSERT_GT(std::fabs(motionX.t.x) + std::fabs(motionX.q.y), 0.1f) << "the clip's motion reaches the output";
    const xform after(output->m_DynamicValues->m_PositionValues[0], output->m_DynamicValues->m_QuaternionValues[0], float4(1.0f));
    const xform globalBefore = reference->m_X[0] * reference->m_X[1] * bone;
    // The motion stands where the reference root stood, and the rewritten bone has to cancel the
    // difference.
    const xform globalAfter = motionX * reference->m_X[1] * after;
    for (int lane = 0; lane < 3; lane++)
        EXPECT_NEAR(globalBefore.t[lane], globalAfter.t[lane], 1e-5f) << lane;
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(1.0f, std::fabs(vavizav::math::dot(globalBefore.q, globalAfter.q)), 1e-5f);
}

TEST(FeetPivotTest, WeightLeansToTheStillerFootAndTheStepIsFlat)
{
    // The four expected values fit (left + 0.25) / (left + right + 0.5). For 0.75 and 0.25 that is
    // 1 / 1.5, for 0 and 10 it is 0.25 / 10.5. The constants keep two still feet from dividing 0
    // by 0 and the weight from reaching the ends.
    EXPECT_EQ(0.5f, animation::FeetPivotWeight(1.0f, 1.0f));
    EXPECT_EQ(0.5f, animation::FeetPivotWeight(0.0f, 0.0f));
    EXPECT_NEAR(2.0f / 3.0f, animation::FeetPivotWeight(0.75f, 0.25f), 1e-6f);
    EXPECT_NEAR(0.25f / 10.5f, animation::FeetPivotWeight(0.0f, 10.0f), 1e-6f);

    struct Row
    {
        float active;
        vavizav::math::float4 rotation;
        float scale;
        vavizav::math::float4 expected;
    };
    // Sine and cosine of 45 degrees, the half angle of a 90 degree turn.
    const float h = std::sqrt(0.5f);
    const Row rows[] = {
        { 1.0f, vavizav::math::quatIdentity(), 1.0f, { 2.0f, 0.0f, 1.0f, 0.0f } },
        { 0.5f, vavizav::math::quatIdentity(), 1.0f, { 1.0f, 0.0f, 0.5f, 0.0f } },
        { 0.0f, vavizav::math::quatIdentity(), 1.0f, { 0.0f, 0.0f, 0.0f, 0.0f } },
        // 90 degrees about y and scale 2: world +x is the frame's +z, halved.
        { 1.0f, { 0.0f, h, 0.0f, h }, 2.0f, { -0.5f, 0.0f, 1.0f, 0.0f } },
    };
    // The step is (3, 7, 1) - (1, 2, 0) = (2, 5, 1), and flat (2, 0, 1). In the last row the
    // inverse turn takes +x to +z and +z to -x, which gives (-1, 0, 2), and dividing by the scale
    // of 2 gives (-0.5, 0, 1).
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.active);
        animation::MotionState motion;
        // Leaves no translation in the delta, so what is read afterwards is the pivot step alone.
        animation::ResetMotionState(motion);
        motion.m_DX.q = row.rotation;
        motion.m_DX.s = vavizav::math::float4(row.scale, row.scale, row.scale, 1.0f);
        motion.m_PrevLeftFootX.t = vavizav::math::float4(0.0f, 0.0f, 0.0f, 0.0f);
        motion.m_PrevRightFootX.t = vavizav::math::float4(2.0f, 4.0f, 0.0f, 0.0f);
        // Previous pivot at the middle (1, 2, 0); the new one 2 along x, 1 along z, 5 up.
        animation::ApplyFeetPivot(motion, vavizav::math::float4(3.0f, 7.0f, 1.0f, 0.0f), 0.5f, row.active);
        for (int lane = 0; lane < 3; lane++)
            EXPECT_NEAR(row.expected[lane], motion.m_DX.t[lane], 1e-5f) << lane;
    }
}

// The expected result is worked out one slot at a time, so it does not depend on how the binding
// walks the table. Clip curves, defaults and the planted values lie in separate ranges, so a wrong
// value tells where it came from.
TEST(BindClipValuesTest, FloatsTakeTheirCurveOrTheDefaultWhateverRunsTheTableHolds)
{
    // Tables of runs (four slots naming four curves in a row), holes, curves past the evaluated
    // ones and runs broken at their third slot, against the rule written out per slot.
    memory::ChainedAllocator allocator;
    // The table entry for a value without a curve. It lies past any curve count used here, but is
    // still checked by name in the rule below.
    const uint16_t kNone = 0xFFFF;
    const struct
    {
        std::vector<uint16_t> table;
        // How many curves were evaluated. An entry at or past it counts as having no curve, even
        // though the buffer of 16 holds a number there.
        uint32_t curveCount;
    } rows[] = {
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, 9 },
        { { 2, 3, 4, 5, kNone, 7, 8, 9, 10, 11 }, 12 },
        { { 0, 1, 2, 3, 4, 5, 6, 7 }, 6 },
        { { 0, 1, 2, 3, 4, 5, 6, 7 }, 7 },
        { { 1, 2, 3, 4 }, 4 },
        { { 5, 6, 8, 9, 0, 1, 2, 3, 1, 2, 3, 4, 3 }, 7 },
        { { kNone, kNone, kNone, kNone, 0 }, 1 },
        { { 65532, 65533, 65534, 65535, 1 }, 3 },
        { { 3, 2, 1, 0 }, 4 },
        { { 0, 1, 2, 3 }, 0 },
    };
    std::vector<float> curves(16);
    for (size_t c = 0; c < curves.size(); c++)
        curves[c] = 10.0f + float(c);
    // In the third row six curves cut the second run of four in half: slots 4 and 5 get 14 and 15,
    // slots 6 and 7 their defaults -7 and -8. In the eighth row the numbers run up into the
    // no-curve mark and just the last slot has a curve, with the value 11.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::PrintToString(row.table) + " over " + std::to_string(row.curveCount) + " curves");
        const uint32_t count = uint32_t(row.table.size());
        std::vector<uint32_t> kinds(count, vavizav::kFloatType);
        const vavizav::ValueArrayConstant* constant = vavizav::CreateValueArrayConstant(kinds.data(), count, allocator);
        vavizav::ValueArray* defaults = vavizav::CreateValueArray(constant, allocator);
        for (uint32_t i = 0; i < count; i++)
            defaults->m_FloatValues[i] = -1.0f - float(i);
        std::vector<uint16_t> table = row.table;
        // The float table is the one table set, which is enough because the value list holds only
        // floats.
        animation::ClipSetClip clip;
        clip.m_FloatIndices = table.data();
        // Each table runs twice, the second time without defaults, where a slot with no curve has
        // to become 0.
        for (const vavizav::ValueArray* fallback : { static_cast<const vavizav::ValueArray*>(defaults), static_cast<const vavizav::ValueArray*>(nullptr) })
        {
            vavizav::ValueArray* values = vavizav::CreateValueArray(constant, allocator);
            vavizav::ValueArrayMask* mask = vavizav::CreateValueArrayMask(constant, allocator);
            for (uint32_t i = 0; i < count; i++)
            {
                // Stale content: every slot has to be written, with or without a curve.
                values->m_FloatValues[i] = 99.0f;
                // Starts out alternating, so that both a set entry that is not cleared and a
                // cleared one that is not set would be found.
                mask->m_FloatValues[i] = i % 2 == 0;
            }
            animation::BindClipValues(clip, curves.data(), row.curveCount, fallback, *values, *mask);
            for (uint32_t i = 0; i < count; i++)
            {
                SCOPED_TRACE(i);
                const uint32_t curve = row.table[i];
                const bool has = curve != kNone && curve < row.curveCount;
                const float other = fallback != nullptr ? fallback->m_FloatValues[i] : 0.0f;
                EXPECT_EQ(has ? curves[curve] : other, values->m_FloatValues[i]);
                EXPECT_EQ(has, mask->m_FloatValues[i]);
            }
        }
    }
}
