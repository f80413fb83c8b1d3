/*
 * Checks jumps, layer queries, state records, target matching and clip weights against a small
 * controller built in memory. The fixture creates constants, memory and input from one allocator
 * and bundles them into the target that is handed to the functions. Most tests write the state
 * machine's memory or output directly instead of stepping it, so each expected value can be traced
 * to one field. The last test evaluates the machine for real, to show that a stored jump also
 * finishes. Log entries are captured and compared, because being silent or not is part of the
 * behaviour tested.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Animator/AnimatorStateControl.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/ClipSet.h"
#include "Runtime/Animator/vavizav/ConstantTransfer.h"
#include "Tests/Support/ControllerBuilder.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    namespace animation = vavizav::animation;
    namespace statemachine = vavizav::statemachine;

    // Name IDs of the two states. Their path IDs are 1000 higher, so 1101 finds Walk by path.
    constexpr uint32_t kIdle = 100, kWalk = 101;

    // Layer 0 runs Idle (the default, with one transition to Walk) and Walk; layer 1 is
    // synchronised with it; layer 2 has no state machine.
    class AnimatorStateControlTest : public ::testing::Test
    {
    protected:
        // Runs before each test, so changes to constants or memory do not leak into the next one.
        // A fatal assertion in here keeps the test body from running.
        void SetUp() override
        {
            // Created first because Idle's constant takes it in its transition list. 777 and 888
            // come back as the transition's name and user hashes.
            statemachine::TransitionConstant* toWalk = statemachine::CreateTransitionConstant(nullptr, 0, 0.25f, 0.0f, false, 1, 777, 888, allocator);
            statemachine::StateConstant* states[2] = { ControllerBuilder::ClipState(0, kIdle, { toWalk }, allocator),
                                                       ControllerBuilder::ClipState(1, kWalk, {}, allocator) };
            statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(states, 2, 0, nullptr, 0, 2, allocator);
            // Layers 0 and 1 name the same state machine with motion sets 0 and 1; the nonzero set
            // is what makes layer 1 synchronised.
            animation::LayerConstant* layers[3] = { animation::CreateLayerConstant(0, 0, allocator), animation::CreateLayerConstant(0, 1, allocator),
                                                    animation::CreateLayerConstant(statemachine::kNoIndex, 0, allocator) };
            // Must be set before the memory is created, since the memory takes its starting layer
            // weights from these defaults.
            layers[1]->m_DefaultWeight = 0.5f;
            const ControllerBuilder::Parameters parameters = ControllerBuilder::MakeParameters({}, allocator);
            controller = animation::CreateControllerConstant(layers, 3, &machine, 1, parameters.constant, parameters.defaults, allocator);
            ASSERT_NE(nullptr, controller);
            memory = animation::CreateControllerMemory(controller, nullptr, nullptr, allocator);
            input = animation::CreateAnimatorInput(nullptr, allocator);
            ASSERT_TRUE(memory != nullptr && input != nullptr);
            // One request slot for each of the three layers, because GotoState indexes this array
            // by layer.
            input->m_GotoStateInfos = vavizav::transfer::AllocateRecords<statemachine::GotoStateInfo>(allocator, 3);
            // The workspace and the clip set stay null, so clip queries give empty lists until a
            // test supplies both. 7 is the context expected in the log entries.
            target = { controller, memory, input, 7 };
        }

        // The memory of the single state machine, which layers 0 and 1 share.
        statemachine::StateMachineMemory& Machine() { return *memory->m_StateMachineMemory[0]; }

        // Keeps the logged order, so comparing with a list checks the texts, their number and
        // their sequence together.
        static std::vector<std::string> Messages(LogEntryCapture& log)
        {
            std::vector<std::string> messages;
            for (const LogEntryCapture::Entry& entry : log.Entries())
                messages.push_back(entry.message);
            return messages;
        }

        vavizav::memory::ChainedAllocator allocator;
        animation::ControllerConstant* controller = nullptr;
        animation::ControllerMemory* memory = nullptr;
        animation::AnimatorInput* input = nullptr;
        AnimatorStateTarget target;
    };
}

// Runs a table of jumps and checks the log, the flag in the machine's memory and the request slots
// of all three layers, so a request written to the wrong layer fails too.
TEST_F(AnimatorStateControlTest, GotoStateFillsTheRequestOfTheLayerOrSaysWhyNot)
{
    const float kKeep = -std::numeric_limits<float>::infinity();
    struct Row
    {
        const char* what;
        int layer;
        uint32_t state;
        float time;
        std::vector<std::string> messages;
        int requestedLayer; // -1: no request
        float requestedTime;
    };
    // The unknown state expects two messages: the failed search leaves layer at -1, which the
    // layer check then reports as well. The two rows that keep the time differ only in the state.
    // Idle is current in fresh memory, so jumping to it makes no request, while Walk gets one that
    // starts at 0.
    const Row rows[] = {
        { "found by name", -1, kWalk, 0.3f, {}, 0, 0.3f },
        { "found by path", -1, kWalk + 1000, 0.4f, {}, 0, 0.4f },
        { "state 0 means layer 0", -1, 0, 0.1f, {}, 0, 0.1f },
        { "the layer given", 0, kWalk, 0.6f, {}, 0, 0.6f },
        { "unknown state", -1, 4242, 0.0f, { "Animator.GotoState: State could not be found", "Invalid Layer Index" }, -1, 0.0f },
        { "layer past the count", 5, kWalk, 0.0f, { "Invalid Layer Index" }, -1, 0.0f },
        { "a synchronised layer", 1, kWalk, 0.0f, { "Calling Animator.GotoState on Synchronize layer" }, -1, 0.0f },
        { "a layer without a state machine", 2, kWalk, 0.0f, {}, -1, 0.0f },
        { "keep the time of the state playing", 0, kIdle, kKeep, {}, -1, 0.0f },
        { "keep the time of another state: 0", 0, kWalk, kKeep, {}, 0, 0.0f },
    };
    for (const Row& row : rows)
    {
        // The requests and the flag would otherwise survive from the previous row and hide a jump
        // that wrote nothing.
        for (int l = 0; l < 3; l++)
            input->m_GotoStateInfos[l] = statemachine::GotoStateInfo();
        Machine().m_ActiveGotoState = false;
        LogEntryCapture log;
        GotoState(target, row.layer, row.state, row.time, 0.2f, 0.05f);
        EXPECT_EQ(row.messages, Messages(log)) << row.what;
        for (const LogEntryCapture::Entry& entry : log.Entries())
            EXPECT_EQ(7, entry.context) << row.what << ": the entries point at the animator";
        // For state 0 the request's ID equals that of an empty slot, so this flag and the
        // requested time of 0.1 are what show that the jump was stored.
        EXPECT_EQ(row.requestedLayer != -1, Machine().m_ActiveGotoState) << row.what;
        for (int l = 0; l < 3; l++)
        {
            const statemachine::GotoStateInfo& request = input->m_GotoStateInfos[l];
            // Slots that should be untouched still carry the default state ID of 0.
            if (l != row.requestedLayer)
            {
                EXPECT_EQ(0u, request.m_StateID) << row.what << ", layer " << l;
                continue;
            }
            EXPECT_EQ(row.state, request.m_StateID) << row.what;
            EXPECT_EQ(row.requestedTime, request.m_NormalizedTime) << row.what;
            EXPECT_EQ(0.2f, request.m_TransitionDuration) << row.what;
            EXPECT_EQ(0.05f, request.m_TransitionTime) << row.what;
        }
    }

    // GotoState tests the binding before the layer, so unlike GetLayerWeight it logs nothing for
    // an empty target.
    LogEntryCapture log;
    GotoState(AnimatorStateTarget(), 0, kWalk, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(log.Entries().empty()) << "an unbound animator does nothing, silently";
}

// Follows a weight from its default through a write, then counts the log entries of calls with
// layers that do not exist.
TEST_F(AnimatorStateControlTest, LayerWeightsAndInvalidLayers)
{
    EXPECT_EQ(3, GetLayerCount(target));
    EXPECT_EQ(0, GetLayerCount(AnimatorStateTarget()));
    EXPECT_EQ(0.5f, GetLayerWeight(target, 1)) << "the memory starts from the layer's default";
    SetLayerWeight(target, 1, 0.75f);
    EXPECT_EQ(0.75f, GetLayerWeight(target, 1));

    // Four calls below log once each: the unbound read of layer 0, the read of layer 3, the write
    // to layer -1 and the transition query on layer 9.
    LogEntryCapture log;
    EXPECT_EQ(1.0f, GetLayerWeight(AnimatorStateTarget(), 0)) << "layer 0 of an unbound animator";
    EXPECT_EQ(0.0f, GetLayerWeight(target, 3));
    SetLayerWeight(target, -1, 0.2f);
    EXPECT_FALSE(IsInTransition(target, 9));
    const std::vector<std::string> invalid(4, "Invalid Layer Index");
    EXPECT_EQ(invalid, Messages(log));
    // Layer 2 is within the count, so it passes the layer check and fails only at the missing
    // state machine. The entry count therefore stays at 4.
    EXPECT_FALSE(IsInTransition(target, 2)) << "no state machine: no transition, no message";
    EXPECT_EQ(4u, log.Entries().size());
}

// Gives the current state, the next state and the transition different numbers, so a record that
// read the wrong field would show.
TEST_F(AnimatorStateControlTest, StateAndTransitionRecordsComeFromTheConstantsAndTheMemory)
{
    statemachine::StateMachineMemory& machine = Machine();
    machine.m_CurrentStateIndex = 0;
    machine.m_CurrentStatePreviousTime = 1.25f;
    machine.m_CurrentStateDuration = 2.0f;
    machine.m_NextStateIndex = 1;
    machine.m_NextStatePreviousTime = 0.1f;
    machine.m_NextStateDuration = 3.0f;
    // Selects the first transition of the current state, which is the one from Idle to Walk.
    machine.m_TransitionId = 0;
    machine.m_TransitionTime = 0.4f;

    const AnimatorStateInfo current = GetCurrentAnimatorStateInfo(target, 0);
    EXPECT_EQ(kIdle, current.nameHash);
    EXPECT_EQ(kIdle + 1000, current.pathHash);
    EXPECT_EQ(1.25f, current.normalizedTime);
    EXPECT_EQ(2.0f, current.length);
    EXPECT_EQ(1, current.loop);
    // The next state's fields are already filled at this point; the zeros come from the transition
    // flag still being off.
    EXPECT_EQ(0u, GetNextAnimatorStateInfo(target, 0).nameHash) << "no next state outside a transition";
    EXPECT_EQ(0u, GetAnimatorTransitionInfo(target, 0).nameHash);

    // Raising the flag is the only change, and it makes both the next state and the transition
    // readable.
    machine.m_InTransition = true;
    EXPECT_TRUE(IsInTransition(target, 0));
    const AnimatorStateInfo next = GetNextAnimatorStateInfo(target, 0);
    EXPECT_EQ(kWalk, next.nameHash);
    EXPECT_EQ(0.1f, next.normalizedTime);
    EXPECT_EQ(3.0f, next.length);
    const AnimatorTransitionInfo transition = GetAnimatorTransitionInfo(target, 0);
    EXPECT_EQ(777u, transition.nameHash);
    EXPECT_EQ(888u, transition.userNameHash);
    EXPECT_EQ(0.4f, transition.normalizedTime);

    // The machine has two states, so index 9 must give the zeroed record and not read past the
    // array.
    machine.m_CurrentStateIndex = 9;
    EXPECT_EQ(0u, GetCurrentAnimatorStateInfo(target, 0).nameHash) << "a state index past the states gives no record";
    EXPECT_EQ(0u, GetCurrentAnimatorStateInfo(target, 2).nameHash) << "a layer without a state machine";
}

// Each row gives the state's current time and a requested range, then the start and target times
// expected once both have been moved into the right loop.
TEST_F(AnimatorStateControlTest, MatchTargetStartsWithinTheLoopLayerZeroPlays)
{
    struct Row
    {
        const char* what;
        float now;
        bool loop;
        float start, end;
        bool stored;
        float expectedStart, expectedTargetTime;
    };
    // At 2.3 the state is 0.3 into its third loop. A start of 0.5 is still ahead and becomes 2.5.
    // A start of 0.1 has passed, so matching starts at 2.3 if the end of 0.8 is ahead, or waits
    // for 3.1 if the end of 0.2 has passed too. In the last row nothing is stored, so the start
    // keeps its default of -1 and the target time its preset of 1.
    const Row rows[] = {
        { "ahead in this loop", 2.3f, true, 0.5f, 0.8f, true, 2.5f, 2.8f },
        { "the start passed, the end not: start now", 2.3f, true, 0.1f, 0.8f, true, 2.3f, 2.8f },
        { "both passed: the next loop", 2.3f, true, 0.1f, 0.2f, true, 3.1f, 3.2f },
        { "an end before the start wraps", 0.0f, true, 0.6f, 0.4f, true, 0.6f, 1.4f },
        { "a state that does not loop cannot reach it", 0.3f, false, 0.5f, 0.4f, false, -1.0f, 1.0f },
    };
    for (const Row& row : rows)
    {
        // Preset to values that a stored match would replace, so a refused one can be told apart.
        input->m_TargetIndex = -1;
        input->m_TargetTime = 1.0f;
        Machine().m_CurrentStateIndex = 0;
        Machine().m_CurrentStatePreviousTime = row.now;
        // Looping is read from the state's constant, so the row changes the constant itself.
        controller->m_StateMachineArray[0]->m_StateConstantArray[0]->m_Loop = row.loop;
        // A new match for each row, because one with a start time of 0 or more would make
        // MatchTarget refuse the next.
        AnimatorMatch match;
        MatchTarget(target, match, Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.0f, 0.0f, 0.0f), 2, Vector3f(1.0f, 0.0f, 1.0f), 0.5f, row.start,
                    row.end);
        // Adding the loop count to a fraction rounds in float, so the times are compared with a
        // tolerance.
        EXPECT_FLOAT_EQ(row.expectedStart, match.startTime) << row.what;
        EXPECT_FLOAT_EQ(row.expectedTargetTime, input->m_TargetTime) << row.what;
        EXPECT_EQ(row.stored ? 2 : -1, input->m_TargetIndex) << row.what;
        if (!row.stored)
            continue;
        EXPECT_EQ(int64_t(kIdle), match.state) << row.what;
        EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), match.position);
        EXPECT_EQ(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), match.rotation) << "a zero rotation is stored as the identity";
        EXPECT_EQ(Vector3f(1.0f, 0.0f, 1.0f), match.positionWeights);
        EXPECT_EQ(0.5f, match.rotationWeight);
    }
}

// Takes one match through its life: refused for a bad index, refused during a transition,
// accepted, protected from replacement, completed and finally ended.
TEST_F(AnimatorStateControlTest, MatchTargetIsRefusedWhileBusyAndEndsOnRequest)
{
    LogEntryCapture log;
    AnimatorMatch match;
    // 6 is the first index past the valid range of 0 to 5.
    MatchTarget(target, match, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 6, Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(1, log.Count("Invalid Target Index"));
    EXPECT_EQ(-1.0f, match.startTime);

    Machine().m_InTransition = true;
    MatchTarget(target, match, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 0, Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 0.5f, 0.9f);
    EXPECT_EQ(-1.0f, match.startTime) << "layer 0 in a transition: ignored";
    Machine().m_InTransition = false;

    // The same call as before with the transition over, which shows that the transition alone
    // caused the refusal. The state is at time 0, so the start stays 0.5.
    MatchTarget(target, match, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 0, Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 0.5f, 0.9f);
    ASSERT_EQ(0.5f, match.startTime);
    MatchTarget(target, match, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 1, Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 0.6f, 0.7f);
    EXPECT_EQ(0.5f, match.startTime) << "a running match is not replaced";
    EXPECT_EQ(0, input->m_TargetIndex);
    // The single entry is from the bad index at the top.
    EXPECT_EQ(1u, log.Entries().size()) << "both refusals are silent";

    // The warning tells of a running match, yet the new index and time replace those that
    // MatchTarget stored.
    SetTarget(target, match, 3, 0.25f);
    EXPECT_EQ(1, log.Count("Calling Animator::SetTarget while already Matching Target does not have any effect"));
    EXPECT_EQ(3, input->m_TargetIndex) << "the values are stored all the same";
    EXPECT_EQ(0.25f, input->m_TargetTime);
    // A bad index returns before the write, so index 3 from the previous call remains.
    SetTarget(target, match, 7, 0.5f);
    EXPECT_EQ(2, log.Count("Invalid Target Index"));
    EXPECT_EQ(3, input->m_TargetIndex);

    // Completing leaves the start time alone, so the match still counts as running; only the
    // second call resets it and the state to -1.
    InterruptMatchTarget(match, true);
    EXPECT_TRUE(match.complete);
    EXPECT_EQ(0.5f, match.startTime) << "completing snaps with the next update";
    InterruptMatchTarget(match, false);
    EXPECT_EQ(-1.0f, match.startTime);
    EXPECT_EQ(-1, match.state);
}

// Fills the workspace output by hand and checks how motion slots turn into clip indices and how
// the blend divides the weights.
TEST_F(AnimatorStateControlTest, ClipStatesWeighTheStatesClipsByTheTransitionsBlend)
{
    animation::ControllerWorkspace* workspace = animation::CreateControllerWorkspace(controller, nullptr, nullptr, allocator);
    ASSERT_NE(nullptr, workspace);
    // The indices 3 and 4 differ from the slots 0 and 1, so returning a slot in place of its clip
    // would fail.
    animation::ClipSetClip clips[2];
    clips[0].m_ClipIndex = 3;
    clips[1].m_ClipIndex = 4;
    animation::ClipSet set;
    set.m_ClipCount = 2;
    set.m_Clips = clips;
    target.workspace = workspace;
    target.clipSet = &set;

    statemachine::StateMachineOutput& output = *workspace->m_StateMachineOutput[0];
    statemachine::MotionList& current = output.m_CurrentState.m_Motions[0];
    statemachine::MotionList& next = output.m_NextState.m_Motions[0];
    // The motion arrays are written directly below, so their room is checked first.
    ASSERT_GE(current.m_Capacity, 2u);
    ASSERT_GE(next.m_Capacity, 1u);
    current.m_Count = 2;
    current.m_MotionIndex[0] = 0;
    current.m_Weight[0] = 0.25f;
    current.m_MotionIndex[1] = 1;
    current.m_Weight[1] = 0.75f;
    next.m_Count = 1;
    next.m_MotionIndex[0] = 1;
    next.m_Weight[0] = 1.0f;
    // Set while no transition runs, so the first check can show that the factor is then ignored.
    output.m_BlendFactor = 0.4f;

    // AnimatorClipWeight has no comparison of its own, so its fields are copied into pairs, which
    // have one.
    auto weights = [](const std::vector<AnimatorClipWeight>& list) {
        std::vector<std::pair<int, float>> pairs;
        for (const AnimatorClipWeight& entry : list)
            pairs.push_back({ entry.clipIndex, entry.weight });
        return pairs;
    };
    using Pairs = std::vector<std::pair<int, float>>;
    EXPECT_EQ(Pairs({ { 3, 0.25f }, { 4, 0.75f } }), weights(GetCurrentAnimationClipState(target, 0))) << "outside a transition no blend applies";
    EXPECT_TRUE(GetNextAnimationClipState(target, 0).empty());

    Machine().m_InTransition = true;
    const std::vector<AnimatorClipWeight> during = GetCurrentAnimationClipState(target, 0);
    ASSERT_EQ(2u, during.size());
    // A blend of 0.4 leaves 0.6 for the current state: 0.15 and 0.45. The next state's single clip
    // gets 0.4, which brings the sum to 1.
    EXPECT_FLOAT_EQ(0.25f * 0.6f, during[0].weight);
    EXPECT_FLOAT_EQ(0.75f * 0.6f, during[1].weight);
    const std::vector<AnimatorClipWeight> upcoming = GetNextAnimationClipState(target, 0);
    ASSERT_EQ(1u, upcoming.size());
    EXPECT_EQ(4, upcoming[0].clipIndex);
    EXPECT_FLOAT_EQ(0.4f, upcoming[0].weight);

    // The next state's only motion uses slot 1, so clearing that slot empties the list.
    clips[1].m_ClipIndex = -1;
    EXPECT_TRUE(GetNextAnimationClipState(target, 0).empty()) << "an empty clip set entry plays no clip";
    LogEntryCapture log;
    EXPECT_TRUE(GetCurrentAnimationClipState(target, 3).empty());
    EXPECT_EQ(1, log.Count("Invalid Layer Index"));
    // Has to follow the last query, since target still points at this workspace.
    animation::DestroyControllerWorkspace(workspace, allocator);
}

// CrossFade and Play with a negative or NaN duration: the jump takes no time and ends in the
// frame it starts, where the stored duration left the transition running for ever.
TEST_F(AnimatorStateControlTest, AJumpWithANegativeOrNaNDurationTakesNoTime)
{
    animation::ControllerWorkspace* workspace = animation::CreateControllerWorkspace(controller, nullptr, nullptr, allocator);
    ASSERT_NE(nullptr, workspace);
    // Each of the first three fails the test for 0 or more, NaN because every ordered comparison
    // with it is false, and so is stored as 0. The plain 0 is the reference case they must behave
    // like.
    for (float duration : { -1.0f, std::nanf(""), -std::numeric_limits<float>::infinity(), 0.0f })
    {
        // Names the duration in a failure, as all four passes share the same assertions.
        SCOPED_TRACE(duration);
        // Each pass ends with Walk as the current state, so the machine is put back to Idle with
        // no transition before the next jump.
        statemachine::StateMachineMemory& machine = Machine();
        machine.m_CurrentStateIndex = 0;
        machine.m_InTransition = false;
        machine.m_TransitionTime = machine.m_TransitionDuration = 0.0f;
        machine.m_CurrentStatePreviousTime = machine.m_NextStatePreviousTime = 0.0f;
        GotoState(target, 0, kWalk, 0.0f, duration, 0.0f);
        EXPECT_EQ(0.0f, input->m_GotoStateInfos[0].m_TransitionDuration);

        // Supplies what one evaluation needs. The request is handed over by pointer from the slot
        // GotoState has just filled, so the step sees the corrected duration.
        float timing[2] = { 1.0f, 1.0f };
        statemachine::StateMachineInput step;
        step.m_DeltaTime = 0.1f;
        step.m_Values = memory->m_Values.Get();
        step.m_MotionSetTimingWeightArray = timing;
        step.m_GotoStateInfo = &input->m_GotoStateInfos[0];
        statemachine::EvaluateStateMachine(*controller->m_StateMachineArray[0], step, *workspace->m_StateMachineOutput[0], Machine(),
                                           *workspace->m_StateMachineWorkspace[0], nullptr);
        // One step of 0.1 must both begin and finish the jump, leaving Walk, at index 1, as the
        // current state.
        EXPECT_FALSE(Machine().m_InTransition);
        EXPECT_EQ(1u, Machine().m_CurrentStateIndex);
    }
}
