/*
 * Tests condition evaluation directly and whole frames through EvaluateStateMachine, on small
 * controllers built in memory. The fixture's Build creates the machine, its memory, output,
 * workspace and parameter values, and Step runs one frame, after which a test reads the memory and
 * output. State carries over from Step to Step, so the sequence of steps and flag changes within a
 * test matters. Unless a test gives a clip length, states have duration 0 and their normalized
 * time runs in seconds, which keeps the expected numbers short.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Animator/vavizav/ClipSet.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/StateMachine.h"
#include "Tests/Support/ControllerBuilder.h"

using namespace vavizav;
using namespace vavizav::statemachine;
namespace cb = ControllerBuilder;

namespace
{
    // These are the IDs that conditions look up, not positions in the value arrays. The condition
    // test uses 999 as an ID outside this list.
    enum Parameter : uint32_t
    {
        kSmSpeed = 1,
        kSmFlag0 = 2,
        kSmFlag1 = 3,
        kSmFlag2 = 4,
        kSmFlag3 = 5,
        kSmFlagAny = 6,
        kSmJump = 7,
        kSmCount = 8
    };

    class StateMachineTest : public ::testing::Test
    {
    protected:
        StateMachineTest()
        {
            m_Parameters = cb::MakeParameters({ { kSmSpeed, kFloatType },
                                            { kSmFlag0, kBoolType },
                                            { kSmFlag1, kBoolType },
                                            { kSmFlag2, kBoolType },
                                            { kSmFlag3, kBoolType },
                                            { kSmFlagAny, kBoolType },
                                            { kSmJump, kTriggerType },
                                            { kSmCount, kIntType } },
                                          m_Allocator);
        }

        // One layer over the machine; every leaf slot plays a clip of clipLength seconds.
        void Build(const std::vector<StateConstant*>& states, const std::vector<TransitionConstant*>& any, float clipLength = 0.0f,
                   uint32_t defaultState = 0)
        {
            // A test may call Build again: memory and values are created anew, so flags must be
            // set again, while m_Goto and m_TimingWeights keep what the test wrote to them.
            m_Machine = CreateStateMachineConstant(states.data(), uint32_t(states.size()), defaultState, any.data(), uint32_t(any.size()), 1, m_Allocator);
            animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, m_Allocator);
            m_Controller = animation::CreateControllerConstant(&layer, 1, &m_Machine, 1, m_Parameters.constant, m_Parameters.defaults, m_Allocator);
            ASSERT_TRUE(animation::ValidateControllerConstant(m_Controller));
            const uint32_t motions = animation::GetControllerMotionCount(m_Controller);
            m_Memory = CreateStateMachineMemory(m_Machine, m_Allocator);
            m_Output = CreateStateMachineOutput(m_Machine, motions, m_Allocator);
            m_Workspace = CreateStateMachineWorkspace(m_Machine, motions, m_Allocator);
            // EvaluateStateMachine takes the parameter descriptions from the workspace, not from
            // its input, so without this line no parameter condition could find its parameter.
            m_Workspace->m_ValuesConstant = m_Parameters.constant;
            m_Values = CreateValueArray(m_Parameters.constant, m_Allocator);
            m_Input.m_Values = m_Values;
            m_Input.m_MotionSetTimingWeightArray = m_TimingWeights;
            m_Input.m_GotoStateInfo = &m_Goto;
            m_Clip.m_StartTime = 0.0f;
            // With the default length of 0 a state's duration is 0 and its normalizer 1, so
            // Step(0.1f) advances normalized time by 0.1.
            m_Clip.m_StopTime = clipLength;
            UseClips({ &m_Clip }, std::vector<int>(motions, 0));
        }

        void Step(float dt)
        {
            m_Input.m_DeltaTime = dt;
            EvaluateStateMachine(*m_Machine, m_Input, *m_Output, *m_Memory, *m_Workspace, &m_Set);
        }

        // Slot i plays clips[slotClips[i]], or nothing for -1.
        void UseClips(const std::vector<const animation::ClipMuscleConstant*>& clips, const std::vector<int>& slotClips)
        {
            // Assigning fresh entries drops the clips of an earlier call, so a slot given -1 does
            // not keep its old one.
            m_Entries.assign(slotClips.size(), animation::ClipSetClip());
            for (size_t i = 0; i < slotClips.size(); i++)
                if (slotClips[i] >= 0)
                    m_Entries[i].m_Clip = clips[size_t(slotClips[i])];
            m_Set.m_ClipCount = uint32_t(m_Entries.size());
            // The set points into m_Entries and to the caller's clips, so neither may be resized
            // or destroyed before the last Step.
            m_Set.m_Clips = m_Entries.data();
        }

        // Serves triggers as well, since both kinds are read from m_BoolValues. The ID must be one
        // of the declared parameters, because the index found is used unchecked.
        bool& Bool(uint32_t id) { return m_Values->m_BoolValues[m_Parameters.constant->m_ValueArray[FindValueIndex(m_Parameters.constant, id)].m_Index]; }

        // The same number serves as the first two arguments of the builder; the jump test reaches
        // State(2) by the hash 1002.
        StateConstant* State(uint32_t clip, const std::vector<TransitionConstant*>& transitions) { return cb::ClipState(clip, clip, transitions, m_Allocator); }
        ConditionConstant* If(uint32_t id) { return cb::Condition(kConditionIf, id, 0.0f, m_Allocator); }

        // Declared first, so it exists before the constructor body uses it and is destroyed after
        // the members that follow.
        memory::ChainedAllocator m_Allocator;
        cb::Parameters m_Parameters;
        StateMachineConstant* m_Machine = nullptr;
        animation::ControllerConstant* m_Controller = nullptr;
        StateMachineMemory* m_Memory = nullptr;
        StateMachineOutput* m_Output = nullptr;
        StateMachineWorkspace* m_Workspace = nullptr;
        ValueArray* m_Values = nullptr;
        // Two entries, enough for the test with two motion sets; at weight 1 a set takes the whole
        // duration from the sets before it.
        float m_TimingWeights[2] = { 1.0f, 1.0f };
        GotoStateInfo m_Goto;
        StateMachineInput m_Input;
        animation::ClipMuscleConstant m_Clip;
        std::vector<animation::ClipSetClip> m_Entries;
        animation::ClipSet m_Set;
    };
}

TEST_F(StateMachineTest, ConditionsHoldByModeAndExitTimesByTheirWindow)
{
    // Build is needed for the values alone: the conditions are evaluated directly, without a Step,
    // so the times in the table are free to be chosen.
    Build({ State(1, {}) }, {});
    m_Values->m_FloatValues[0] = 0.5f;
    m_Values->m_IntValues[0] = 3;
    Bool(kSmFlag0) = true;
    // The parameter rows check that comparisons are strict, that a bool has no order, and that
    // unknown IDs and modes fail. The exit-time rows give the previous and new time: from 0.75 to
    // 1.0 the remainder falls from 0.75 to 0, which counts as a loop, and 0.9 is met with offset
    // 0.1.
    const struct
    {
        uint32_t mode, parameter;
        float threshold, exitTime, previous, time;
        bool holds;
        float offset;
    } rows[] = {
        { kConditionIf, kSmFlag0, 0, 0, 0, 0, true, 0 },
        { kConditionIf, kSmFlag1, 0, 0, 0, 0, false, 0 },
        { kConditionIfNot, kSmFlag1, 0, 0, 0, 0, true, 0 },
        { kConditionGreater, kSmSpeed, 0.5f, 0, 0, 0, false, 0 },
        { kConditionGreater, kSmSpeed, 0.49f, 0, 0, 0, true, 0 },
        { kConditionLess, kSmCount, 3.0f, 0, 0, 0, false, 0 },
        { kConditionLess, kSmCount, 3.5f, 0, 0, 0, true, 0 },
        { kConditionGreater, kSmFlag0, -1.0f, 0, 0, 0, false, 0 },
        { kConditionEquals, kSmCount, 3.0f, 0, 0, 0, true, 0 },
        { kConditionNotEqual, kSmCount, 3.0f, 0, 0, 0, false, 0 },
        { kConditionIf, 999, 0, 0, 0, 0, false, 0 },
        { 0, kSmFlag0, 0, 0, 0, 0, false, 0 },
        { 8, kSmFlag0, 0, 0, 0, 0, false, 0 },
        { kConditionExitTime, 0, 0, 0.9f, 0.85f, 0.95f, true, 0.05f },
        { kConditionExitTime, 0, 0, 0.9f, 0.95f, 1.05f, false, 0 },
        { kConditionExitTime, 0, 0, 0.9f, 1.85f, 1.95f, true, 0.05f },
        { kConditionExitTime, 0, 0, 0.9f, 0.75f, 1.0f, true, 0.1f },
        // The remainder keeps the dividend's sign: -0.05 does not wrap to 0.95.
        { kConditionExitTime, 0, 0, 0.97f, -0.05f, 0.05f, false, 0 },
        { kConditionExitTime, 0, 0, 0.9f, -0.2f, 0.95f, true, 0.05f },
        { kConditionExitTime, 0, 0, 2.5f, 2.4f, 2.6f, true, 0.1f },
        { kConditionExitTime, 0, 0, 2.5f, 2.6f, 2.7f, false, 0 },
        { kConditionExitTime, 0, 0, 2.5f, 1.4f, 1.6f, false, 0 },
    };
    for (const auto& r : rows)
    {
        // Names the failing row, which the shared expectations below could not do.
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << " parameter " << r.parameter << " exit " << r.exitTime << " " << r.previous << "->"
                                        << r.time);
        TransitionConstant* t = cb::Transition({ cb::Condition(r.mode, r.parameter, r.threshold, m_Allocator, r.exitTime) }, 0, 0.0f, m_Allocator);
        ConditionContext context{ m_Values, r.time, r.previous };
        const TransitionTest test = EvaluateTransitionConditions(*t, context, m_Parameters.constant);
        EXPECT_EQ(r.holds, test.m_Holds);
        // The offsets are differences of rounded floats such as 0.95 - 0.9, so they are compared
        // with a tolerance.
        EXPECT_NEAR(r.offset, test.m_ExitOffset, 1e-6f);
    }
    // A transition without conditions must not hold, although no condition of it fails.
    TransitionConstant* empty = cb::Transition({}, 0, 0.0f, m_Allocator);
    EXPECT_FALSE(EvaluateTransitionConditions(*empty, ConditionContext{ m_Values, 1.0f, 0.0f }, m_Parameters.constant).m_Holds);
    // All must hold.
    TransitionConstant* both = cb::Transition({ If(kSmFlag0), If(kSmFlag1) }, 0, 0.0f, m_Allocator);
    // Flag 0 is set and flag 1 is not, so the first condition holds and the second decides.
    EXPECT_FALSE(EvaluateTransitionConditions(*both, ConditionContext{ m_Values, 0.0f, 0.0f }, m_Parameters.constant).m_Holds);
}

TEST_F(StateMachineTest, NewMemoryStartsInTheDefaultStateAndTimeAdvances)
{
    Build({ State(1, {}), State(2, {}), State(3, {}) }, {}, 2.0f, 2);
    EXPECT_EQ(2u, m_Memory->m_CurrentStateIndex);
    EXPECT_EQ(0.0f, m_Memory->m_CurrentStatePreviousTime);
    EXPECT_FALSE(m_Memory->m_InTransition);
    EXPECT_EQ(1u, m_Memory->m_MotionSetCount);
    Step(0.5f);
    // Half a second of a 2 second clip is 0.25 of the state.
    EXPECT_FLOAT_EQ(0.25f, m_Output->m_CurrentState.m_NormalizedTime);
    EXPECT_EQ(0.0f, m_Output->m_CurrentState.m_PreviousTime);
    EXPECT_EQ(2.0f, m_Memory->m_CurrentStateDuration);
    EXPECT_EQ(1.0f, m_Memory->m_MotionSetAutoWeightArray[0]);
    ASSERT_EQ(1u, m_Output->m_CurrentState.m_Motions[0].m_Count);
    // Slots are numbered across the whole controller: three states with one leaf each take slots
    // 0, 1 and 2.
    EXPECT_EQ(2u, m_Output->m_CurrentState.m_Motions[0].m_MotionIndex[0]) << "the third state's leaf slot";
    EXPECT_EQ(0.0f, m_Output->m_BlendFactor);
}

TEST_F(StateMachineTest, AnyStateWinsAndTransitionsBackToTheStateNeedPermission)
{
    // Both transitions wait for the same flag, so the destination shows which list was searched
    // first: 2 for the any-state one, 1 for the state's own.
    Build({ State(1, { cb::Transition({ If(kSmFlag0) }, 1, 1.0f, m_Allocator) }), State(2, {}), State(3, {}) },
          { cb::Transition({ If(kSmFlag0) }, 2, 1.0f, m_Allocator) });
    Bool(kSmFlag0) = true;
    Step(0.1f);
    EXPECT_TRUE(m_Memory->m_InTransition);
    EXPECT_EQ(2u, m_Memory->m_NextStateIndex);
    EXPECT_EQ(uint32_t(kAnyStateTransitionBase), m_Memory->m_TransitionId);

    // Both kinds back to the current state: skipped, then allowed.
    TransitionConstant* self = cb::Transition({ If(kSmFlag0) }, 0, 1.0f, m_Allocator);
    TransitionConstant* anySelf = cb::Transition({ If(kSmFlag0) }, 0, 1.0f, m_Allocator);
    Build({ State(1, { self }), State(2, {}) }, { anySelf });
    Bool(kSmFlag0) = true;
    Step(0.1f);
    EXPECT_FALSE(m_Memory->m_InTransition);
    // Changes the transition that the built machine already points to, so no new Build is needed.
    // The any-state one is still skipped, and the state's own starts with ID 0.
    self->m_CanTransitionToSelf = true;
    Step(0.1f);
    EXPECT_TRUE(m_Memory->m_InTransition);
    EXPECT_EQ(0u, m_Memory->m_TransitionId);
    // Ends the running transition by hand, so the next Step searches both lists in full, as from
    // rest.
    m_Memory->m_InTransition = false;
    anySelf->m_CanTransitionToSelf = true;
    Step(0.1f);
    EXPECT_EQ(uint32_t(kAnyStateTransitionBase), m_Memory->m_TransitionId);
}

TEST_F(StateMachineTest, ATriggerStaysSetUntilItsTransitionCompletes)
{
    // The source state has duration 0 and counts as 1 second long, so a step of 0.2 adds 0.2 / 0.5
    // = 0.4.
    Build({ State(1, { cb::Transition({ If(kSmJump) }, 1, 0.5f, m_Allocator) }), State(2, {}) }, {});
    Bool(kSmJump) = true;
    Step(0.2f);
    ASSERT_TRUE(m_Memory->m_InTransition);
    EXPECT_FLOAT_EQ(0.4f, m_Memory->m_TransitionTime);
    EXPECT_FLOAT_EQ(0.4f, m_Output->m_BlendFactor);
    EXPECT_TRUE(Bool(kSmJump));
    // The trigger still holds here, but a running transition with index 0 leaves no state
    // transition in the search, so it goes on to 0.8 instead of restarting.
    Step(0.2f);
    EXPECT_TRUE(Bool(kSmJump));
    // The sum reaches 1.2, past 1, so the transition ends, the blend factor is clamped to 1 and
    // the trigger is reset.
    Step(0.2f);
    EXPECT_FALSE(m_Memory->m_InTransition);
    EXPECT_EQ(1u, m_Memory->m_CurrentStateIndex);
    EXPECT_EQ(1.0f, m_Output->m_BlendFactor);
    EXPECT_FALSE(Bool(kSmJump));
    EXPECT_EQ(0u, m_Memory->m_TransitionId);
    EXPECT_EQ(0.0f, m_Memory->m_TransitionTime);
}

TEST_F(StateMachineTest, OnlyHigherPriorityTransitionsInterruptAndAtomicOnesNever)
{
    for (bool atomic : { false, true })
    {
        SCOPED_TRACE(atomic);
        const uint32_t flags[4] = { kSmFlag0, kSmFlag1, kSmFlag2, kSmFlag3 };
        std::vector<TransitionConstant*> own;
        // Transition t leads to state t + 1 and only transition 2 can be atomic. A duration of 10
        // adds 0.01 per step, so none of them ends during the test.
        for (uint32_t t = 0; t < 4; t++)
            own.push_back(cb::Transition({ If(flags[t]) }, t + 1, 10.0f, m_Allocator, atomic && t == 2));
        Build({ State(1, own), State(2, {}), State(3, {}), State(4, {}), State(5, {}), State(6, {}) },
              { cb::Transition({ If(kSmFlagAny) }, 5, 10.0f, m_Allocator) });
        Bool(kSmFlag2) = true;
        Step(0.1f);
        ASSERT_EQ(2u, m_Memory->m_TransitionId);
        EXPECT_FALSE(m_Memory->m_InInterruptedTransition);
        // A later transition of the state does not interrupt; an earlier one does, unless atomic.
        Bool(kSmFlag3) = true;
        // Transition 3 is outside the limit of 2 that the running transition sets.
        Step(0.1f);
        EXPECT_EQ(2u, m_Memory->m_TransitionId);
        Bool(kSmFlag1) = true;
        Step(0.1f);
        EXPECT_EQ(atomic ? 2u : 1u, m_Memory->m_TransitionId);
        EXPECT_EQ(!atomic, m_Memory->m_InInterruptedTransition);
        if (!atomic)
        {
            // The interrupting transition starts from 0 again and gains one step of 0.1 / 10; the
            // progress of the old one is dropped.
            EXPECT_EQ(2u, m_Memory->m_NextStateIndex);
            EXPECT_EQ(0.01f, m_Memory->m_TransitionTime);
        }
        Bool(kSmFlagAny) = true;
        Step(0.1f);
        // While a state transition runs the whole any-state list can interrupt it, unless it is
        // atomic.
        EXPECT_EQ(atomic ? 2u : uint32_t(kAnyStateTransitionBase), m_Memory->m_TransitionId);
        // A running any-state transition: only earlier any-state ones may interrupt it.
        if (!atomic)
        {
            // Flag 0 belongs to the state's first transition, which would win among its own kind
            // but is not searched while an any-state transition runs.
            Bool(kSmFlag0) = true;
            Step(0.1f);
            EXPECT_EQ(uint32_t(kAnyStateTransitionBase), m_Memory->m_TransitionId);
        }
    }
}

TEST_F(StateMachineTest, ZeroDurationCompletesInTheFrameItStarts)
{
    // A duration of 0 gives an increment of 1 at once instead of a division by zero.
    Build({ State(1, { cb::Transition({ If(kSmFlag0) }, 1, 0.0f, m_Allocator) }), State(2, {}) }, {});
    Bool(kSmFlag0) = true;
    Step(0.1f);
    EXPECT_FALSE(m_Memory->m_InTransition);
    EXPECT_EQ(1u, m_Memory->m_CurrentStateIndex);
    EXPECT_EQ(1.0f, m_Output->m_BlendFactor);
    // Memory has already moved to the new state, but this frame's output still lists its motions
    // as those of the next state.
    EXPECT_EQ(1u, m_Output->m_NextState.m_Motions[0].m_Count);
}

// A state of speed 0 holds still: its duration is infinite, and a transition out of it counts the
// source as 1 s long, so a duration of 0.5 ends after half a second instead of never.
TEST_F(StateMachineTest, ATransitionOutOfAStateThatHoldsStillTakesItsDurationInSeconds)
{
    Build({ cb::ClipState(1, 1, { cb::Transition({ If(kSmFlag0) }, 1, 0.5f, m_Allocator) }, m_Allocator, 0.0f), State(2, {}) }, {}, 2.0f);
    Bool(kSmFlag0) = true;
    Step(0.2f);
    ASSERT_TRUE(m_Memory->m_InTransition);
    // 0.2 divided by an infinite duration is 0, so the state's time does not move while the
    // transition gains 0.2 / 0.5 = 0.4.
    EXPECT_EQ(0.0f, m_Output->m_CurrentState.m_NormalizedTime);
    EXPECT_FLOAT_EQ(0.4f, m_Output->m_BlendFactor);
    Step(0.2f);
    EXPECT_FLOAT_EQ(0.8f, m_Output->m_BlendFactor);
    Step(0.2f);
    EXPECT_FALSE(m_Memory->m_InTransition);
    EXPECT_EQ(1u, m_Memory->m_CurrentStateIndex);
    EXPECT_EQ(1.0f, m_Output->m_BlendFactor);
}

TEST_F(StateMachineTest, AnExitTimeTransitionStartsPastItsExitPoint)
{
    // Clips of 2 seconds: half a second is a quarter of the state.
    Build({ State(1, { cb::Transition({ cb::Condition(kConditionExitTime, 0, 0.0f, m_Allocator, 0.9f) }, 1, 0.5f, m_Allocator) }), State(2, {}) }, {}, 2.0f);
    // These three steps bring the state to 0.25, 0.5 and 0.75, all short of the exit time of 0.9.
    Step(0.5f);
    Step(0.5f);
    Step(0.5f);
    EXPECT_FALSE(m_Memory->m_InTransition);
    // This step runs from 0.75 to 1.0, whose remainder is 0, so the exit time is found only
    // through the loop handling, with an overshoot of 0.1.
    Step(0.5f);
    ASSERT_TRUE(m_Memory->m_InTransition);
    // (0.5 / 2 - 0.1) / 0.5
    EXPECT_NEAR(0.3f, m_Memory->m_TransitionTime, 1e-6f);
    // The next state starts the 0.1 of its time the current one ran past the exit.
    EXPECT_NEAR(0.1f, m_Output->m_NextState.m_NormalizedTime, 1e-6f);
    // The previous time lies a full step of 0.25 back, before the state's start, and is negative
    // on purpose of the window test, which keeps the sign.
    EXPECT_NEAR(0.1f - 0.25f, m_Output->m_NextState.m_PreviousTime, 1e-6f);
    // The start time went through the request and was used up within the same Step, so it cannot
    // move the state again on the next one.
    EXPECT_FALSE(m_Memory->m_ActiveGotoState);
    EXPECT_EQ(0.0f, m_Goto.m_DenormalizedTimeOffset);
    EXPECT_EQ(1.0f, m_Memory->m_MotionSetAutoWeightArray[0]) << "both states have motions";
}

TEST_F(StateMachineTest, JumpRequestsStartATransitionToTheNamedState)
{
    Build({ State(1, { cb::Transition({ If(kSmFlag0) }, 2, 1.0f, m_Allocator) }), State(2, {}), State(3, {}) }, {});
    // Not in this machine: the request stays pending and the search runs.
    m_Goto.m_StateID = 12345;
    // The request is acted on only while this flag is set; filling in m_Goto is not enough.
    m_Memory->m_ActiveGotoState = true;
    Bool(kSmFlag0) = true;
    Step(0.1f);
    EXPECT_TRUE(m_Memory->m_InTransition);
    EXPECT_EQ(2u, m_Memory->m_NextStateIndex);
    Bool(kSmFlag0) = false;

    Build({ State(1, {}), State(2, {}), State(3, {}) }, {});
    // The transition started above has set the request's state ID to 0, so the unknown ID is
    // written again.
    m_Goto.m_StateID = 12345;
    m_Memory->m_ActiveGotoState = true;
    // This machine has no transitions, so nothing but the request could start one.
    Step(0.1f);
    EXPECT_FALSE(m_Memory->m_InTransition);
    EXPECT_TRUE(m_Memory->m_ActiveGotoState);

    // By path hash (name + 1000).
    m_Goto = GotoStateInfo{ 1002, 0.3f, 0.5f, 0.1f, 0.0f };
    // The flag is still set from the unmatched request, so the new contents are taken up without
    // setting it again.
    Step(0.1f);
    ASSERT_TRUE(m_Memory->m_InTransition);
    EXPECT_EQ(uint32_t(kJumpTransitionId), m_Memory->m_TransitionId);
    EXPECT_EQ(1u, m_Memory->m_NextStateIndex);
    EXPECT_FLOAT_EQ(0.5f, m_Memory->m_TransitionDuration);
    EXPECT_FLOAT_EQ(0.3f, m_Memory->m_TransitionOffset);
    // D is 0 (no clip lengths), so D' is 1: 0.1 + 0.1 / 0.5.
    EXPECT_FLOAT_EQ(0.3f, m_Memory->m_TransitionTime);
    // The transition time and the requested normalized time give the start, 0.4, and the same Step
    // then adds its 0.1.
    EXPECT_FLOAT_EQ(0.1f + 0.3f + 0.1f, m_Memory->m_NextStatePreviousTime);
    EXPECT_FLOAT_EQ(0.5f, m_Output->m_NextState.m_NormalizedTime);
    // A running jump is not searched over.
    Step(0.1f);
    EXPECT_EQ(uint32_t(kJumpTransitionId), m_Memory->m_TransitionId);
}

TEST_F(StateMachineTest, MotionSetsListTheirLeavesAndWeighTheDuration)
{
    // One state, two motion sets: set 0 a 1D tree over two leaves, set 1 one leaf.
    blendtree::BlendTreeConstant* first = cb::Tree({ cb::Node1D(kSmSpeed, { 1, 2 }, { 0.0f, 1.0f }, m_Allocator), cb::Leaf(10, 1.0f, m_Allocator, true, 0.25f),
                                      cb::Leaf(20, 1.0f, m_Allocator) },
                                    m_Allocator);
    blendtree::BlendTreeConstant* second = blendtree::CreateSingleClipBlendTree(30, m_Allocator);
    blendtree::BlendTreeConstant* trees[2] = { first, second };
    StateConstant* state = CreateStateConstant(nullptr, 0, -1.0f, true, true, 0.5f, trees, 2, 1, 2, 3, true, m_Allocator);
    // Build makes a single motion set and layer, so this test repeats its steps by hand for two.
    m_Machine = CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 2, m_Allocator);
    animation::LayerConstant* layers[2] = { animation::CreateLayerConstant(0, 0, m_Allocator), animation::CreateLayerConstant(0, 1, m_Allocator) };
    m_Controller = animation::CreateControllerConstant(layers, 2, &m_Machine, 1, m_Parameters.constant, m_Parameters.defaults, m_Allocator);
    ASSERT_TRUE(animation::ValidateControllerConstant(m_Controller));
    const uint32_t motions = animation::GetControllerMotionCount(m_Controller);
    // Two leaves in the first tree and one in the second.
    ASSERT_EQ(3u, motions);
    m_Memory = CreateStateMachineMemory(m_Machine, m_Allocator);
    m_Output = CreateStateMachineOutput(m_Machine, motions, m_Allocator);
    m_Workspace = CreateStateMachineWorkspace(m_Machine, motions, m_Allocator);
    m_Workspace->m_ValuesConstant = m_Parameters.constant;
    m_Values = CreateValueArray(m_Parameters.constant, m_Allocator);
    // A quarter of the way between the thresholds 0 and 1, so the two leaves weigh 0.75 and 0.25.
    m_Values->m_FloatValues[0] = 0.25f;
    m_Input.m_Values = m_Values;
    m_Input.m_MotionSetTimingWeightArray = m_TimingWeights;
    m_Input.m_GotoStateInfo = &m_Goto;
    m_TimingWeights[1] = 0.25f;
    animation::ClipMuscleConstant clips[2];
    clips[0].m_StopTime = 2.0f;
    clips[1].m_StopTime = 4.0f;
    // Slots 0 and 1: the first tree's leaves (2 s); slot 2: the second set's leaf (4 s).
    UseClips({ &clips[0], &clips[1] }, { 0, 0, 1 });
    // A step of 0 fills the lists and computes the duration without moving the time.
    Step(0.0f);

    const MotionList& list = m_Output->m_CurrentState.m_Motions[0];
    ASSERT_EQ(2u, list.m_Count);
    EXPECT_EQ(0u, list.m_MotionIndex[0]);
    EXPECT_EQ(1u, list.m_MotionIndex[1]);
    EXPECT_FLOAT_EQ(0.75f, list.m_Weight[0]);
    EXPECT_FLOAT_EQ(0.25f, list.m_Weight[1]);
    // Negative speed reverses, the state's mirror flips the leaf's, the offsets add.
    EXPECT_TRUE(list.m_Reverse[0]);
    // The first leaf is mirrored and so is the state, which cancels out; the second leaf takes the
    // state's mirroring alone.
    EXPECT_FALSE(list.m_Mirror[0]);
    EXPECT_TRUE(list.m_Mirror[1]);
    // The leaf's 0.25 plus the state's 0.5.
    EXPECT_FLOAT_EQ(0.75f, list.m_CycleOffset[0]);
    const MotionList& other = m_Output->m_CurrentState.m_Motions[1];
    ASSERT_EQ(1u, other.m_Count);
    EXPECT_EQ(2u, other.m_MotionIndex[0]);
    // The later set overrides the earlier one by its weight: (1 - 0.25) * 2 + 0.25 * 4.
    EXPECT_FLOAT_EQ(0.75f * 2.0f + 0.25f * 4.0f, m_Memory->m_CurrentStateDuration);
    // The weight is 1 because the current state has motions in this set; the timing weight of 0.25
    // affects the duration alone.
    EXPECT_EQ(1.0f, m_Memory->m_MotionSetAutoWeightArray[1]);
}
