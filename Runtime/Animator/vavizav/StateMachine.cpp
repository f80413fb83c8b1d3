/*
 * Moves a state machine on by one time step and lists the motions to play. EvaluateStateMachine
 * evaluates the current state first, because its previous and new normalized times feed the
 * transition conditions; a pending jump request or a search of the transitions may then start a
 * transition, and the next state is evaluated last. EvaluateState turns the duration found by
 * CollectStateMotions into a time step. Progress is kept in StateMachineMemory, and a started
 * transition passes its start time to the next state through the shared GotoStateInfo, so these
 * steps cannot be reordered.
 */
#include "Runtime/Animator/vavizav/StateMachine.h"

#include <algorithm>
#include <cmath>

namespace vavizav
{
namespace statemachine
{
    namespace
    {
        const ValueConstant* FindParameter(const ValueArrayConstant* values, uint32_t id)
        {
            const int32_t index = FindValueIndex(values, id);
            return index >= 0 ? &values->m_ValueArray[index] : nullptr;
        }

        // Writes exitOffset only when an exit-time condition holds, so one variable can be passed
        // through a whole list of conditions and keep the offset that was found.
        bool ConditionHolds(const ConditionConstant& condition, const ConditionContext& context, const ValueArrayConstant* values, float& exitOffset)
        {
            const uint32_t mode = condition.m_ConditionMode;
            if (mode == kConditionExitTime)
            {
                const float e = condition.m_ExitTime;
                const float c = context.m_StateTime;
                const float p = context.m_StatePreviousTime;
                // An exit time above 1 is compared with the total time, loops included: 2.5 holds
                // for a step from 2.4 to 2.6, with offset 0.1, but not from 1.4 to 1.6.
                if (e > 1.0f)
                {
                    if (p < e && e <= c)
                    {
                        exitOffset = c - e;
                        return true;
                    }
                    return false;
                }
                // std::fmod keeps the dividend's sign.
                const float p1 = std::fmod(p, 1.0f);
                const float c1 = std::fmod(c, 1.0f);
                // A smaller remainder after the step means that a loop point was passed. From 0.75
                // to 1.0, p1 is 0.75 and c1 is 0, so p2 becomes -0.25 and c2 becomes 1.0: the same
                // step seen from after and from before the loop point.
                const bool looped = p1 > c1;
                const float p2 = looped ? p1 - 1.0f : p1;
                const float c2 = looped ? c1 + 1.0f : c1;
                // The start is excluded and the end included, so an exit time on the border of two
                // steps is met by one of them.
                if (p2 < e && e <= c1)
                {
                    exitOffset = c1 - e;
                    return true;
                }
                // An exit time of 0.9 in the step from 0.75 to 1.0 is found here: c1 = 0 does not
                // reach it, but c2 = 1.0 does, with offset 0.1.
                if (p1 < e && e <= c2)
                {
                    exitOffset = c2 - e;
                    return true;
                }
                return false;
            }
            // The default case below answers not-equal for whatever is not kConditionEquals, so
            // modes outside the range must be turned away first.
            if (mode < kConditionIf || mode > kConditionNotEqual)
                return false;
            const ValueConstant* parameter = FindParameter(values, condition.m_EventID);
            // An unknown parameter fails the condition in every mode, kConditionIfNot and
            // kConditionNotEqual included.
            if (parameter == nullptr)
                return false;
            const ValueArray& v = *context.m_Values;
            const uint32_t type = parameter->m_Type;
            const bool isBool = type == kBoolType || type == kTriggerType;
            switch (mode)
            {
                // m_Index counts within the array of the parameter's own type, so the type is
                // checked before the array is read. A parameter that is neither bool nor trigger
                // fails both modes.
                case kConditionIf: return isBool && v.m_BoolValues[parameter->m_Index];
                case kConditionIfNot: return isBool && !v.m_BoolValues[parameter->m_Index];
                case kConditionGreater:
                case kConditionLess:
                {
                    float value = 0.0f;
                    if (type == kIntType)
                        value = float(v.m_IntValues[parameter->m_Index]);
                    else if (type == kFloatType)
                        value = v.m_FloatValues[parameter->m_Index];
                    else
                        return false;
                    // Both comparisons are strict: a value of 0.5 is neither greater nor less than
                    // a threshold of 0.5.
                    return mode == kConditionGreater ? value > condition.m_EventThreshold : value < condition.m_EventThreshold;
                }
                default:
                {
                    if (type != kIntType)
                        return false;
                    const bool equal = float(v.m_IntValues[parameter->m_Index]) == condition.m_EventThreshold;
                    return mode == kConditionEquals ? equal : !equal;
                }
            }
        }

        void ClearMotions(StateOutput& output)
        {
            // Only the counts are reset; old entries stay in the arrays, so readers must stop at
            // m_Count.
            for (uint32_t m = 0; m < output.m_MotionSetCount; m++)
                output.m_Motions[m].m_Count = 0;
        }

        bool HasMotions(const StateOutput& output, uint32_t motionSet)
        {
            return motionSet < output.m_MotionSetCount && output.m_Motions[motionSet].m_Count > 0;
        }

        // The first holding transition of the range, or -1.
        int32_t FirstHolding(const OffsetPtr<OffsetPtr<TransitionConstant>>& transitions, uint32_t count, uint32_t currentState,
                             const ConditionContext& context, const ValueArrayConstant* values, float& exitOffset)
        {
            // The order of the array is the priority. Callers pass a count below the array's
            // length to leave out transitions that may not interrupt the running one.
            for (uint32_t t = 0; t < count; t++)
            {
                const TransitionConstant& transition = *transitions[t];
                const TransitionTest test = EvaluateTransitionConditions(transition, context, values);
                if (!test.m_Holds)
                    continue;
                // A skipped self-transition does not end the search, so a later one in the range
                // can still start.
                if (!transition.m_CanTransitionToSelf && transition.m_DestinationState == currentState)
                    continue;
                exitOffset = test.m_ExitOffset;
                return int32_t(t);
            }
            return -1;
        }

        void ConsumeTriggers(const TransitionConstant& transition, const ValueArrayConstant* values, ValueArray& parameters)
        {
            for (uint32_t c = 0; c < transition.m_ConditionConstantCount; c++)
            {
                const ConditionConstant& condition = *transition.m_ConditionConstantArray[c];
                // A trigger tested with kConditionIfNot was not set when the transition started,
                // so only kConditionIf conditions reset theirs.
                if (condition.m_ConditionMode != kConditionIf)
                    continue;
                const ValueConstant* parameter = FindParameter(values, condition.m_EventID);
                if (parameter != nullptr && parameter->m_Type == kTriggerType)
                    parameters.m_BoolValues[parameter->m_Index] = false;
            }
        }
    }

    TransitionTest EvaluateTransitionConditions(const TransitionConstant& transition, const ConditionContext& context, const ValueArrayConstant* values)
    {
        // The default result does not hold, so a transition without conditions never starts by
        // itself.
        TransitionTest test;
        if (transition.m_ConditionConstantCount == 0)
            return test;
        float exitOffset = 0.0f;
        for (uint32_t c = 0; c < transition.m_ConditionConstantCount; c++)
        {
            // An exit-time condition may have set the local offset before a later condition fails;
            // returning the untouched test keeps that offset from the caller.
            if (!ConditionHolds(*transition.m_ConditionConstantArray[c], context, values, exitOffset))
                return test;
        }
        test.m_Holds = true;
        test.m_ExitOffset = exitOffset;
        return test;
    }

    float CollectStateMotions(const StateConstant& state, StateOutput& output, StateMachineWorkspace& workspace, const ValueArrayConstant* values,
                              const StateMachineInput& input, float weight, const animation::ClipSet* clipSet)
    {
        // The smallest of the three counts bounds the indexing of the leaf infos, the workspace
        // and the output lists.
        const uint32_t sets = std::min(std::min(state.m_LeafInfoCount, workspace.m_MotionSetCount), output.m_MotionSetCount);
        for (uint32_t k = 0; k < sets; k++)
        {
            const blendtree::BlendTreeConstant* tree = GetBlendTreeConstant(&state, k);
            if (tree == nullptr)
                continue;
            const LeafInfoConstant& info = state.m_LeafInfoArray[k];
            blendtree::BlendTreeInput& treeInput = workspace.m_Inputs[k];
            treeInput.m_ValuesConstant = values;
            treeInput.m_Values = input.m_Values;
            blendtree::BlendTreeOutput& treeOutput = workspace.m_Outputs[k];
            // The listed leaves are the first ones, up to the end mark.
            const uint32_t leaves = blendtree::EvaluateBlendTree(*tree, treeInput, treeOutput, workspace.m_Workspaces[k], clipSet, info.m_IndexOffset);

            // Fields held in locals: the list's byte arrays may alias anything, so fields read
            // through the records would be read again after every entry.
            MotionList& list = output.m_Motions[k];
            const blendtree::BlendTreeLeaf* const leafArray = treeOutput.m_Leaves;
            const uint32_t* const ids = info.m_IDArray.Get();
            const uint32_t idCount = info.m_Count, indexOffset = info.m_IndexOffset, capacity = list.m_Capacity;
            uint32_t* const motionIndex = list.m_MotionIndex;
            float* const weights = list.m_Weight;
            bool* const reverse = list.m_Reverse;
            bool* const mirror = list.m_Mirror;
            float* const cycleOffsets = list.m_CycleOffset;
            const bool stateReverse = state.m_Speed < 0.0f, stateMirror = state.m_Mirror;
            const float stateCycleOffset = state.m_CycleOffset;
            // Entries are appended to what the list already holds, so the caller clears it first,
            // as EvaluateState does.
            uint32_t listed = list.m_Count;
            uint32_t scan = 0;
            for (uint32_t e = 0; e < leaves; e++)
            {
                const blendtree::BlendTreeLeaf& leaf = leafArray[e];
                // The search resumes at the last match, which keeps the walk linear but needs the
                // leaves in the order of m_IDArray. An ID that is not found leaves scan where it
                // was, so the following leaves can still match.
                uint32_t i = scan;
                while (i < idCount && ids[i] != leaf.m_ID)
                    i++;
                if (i == idCount || listed >= capacity)
                    continue;
                scan = i;
                const uint32_t p = listed++;
                motionIndex[p] = indexOffset + i;
                weights[p] = weight * leaf.m_Weight;
                // Two reversals cancel: a reversed leaf in a state of negative speed plays
                // forward. Mirroring combines in the same way.
                reverse[p] = leaf.m_Reverse != stateReverse;
                mirror[p] = stateMirror != leaf.m_Mirror;
                cycleOffsets[p] = leaf.m_CycleOffset + stateCycleOffset;
            }
            list.m_Count = listed;
        }
        // Later motion sets override earlier ones in proportion to their weights.
        float sum = 0.0f;
        float later = 1.0f;
        // Runs from the last set down, with later as the share still left for earlier sets. For
        // durations of 2 and 4 seconds with weights 1 and 0.25, set 1 adds 0.25 * 4 = 1 and leaves
        // 0.75, then set 0 adds 0.75 * 2 = 1.5, giving 2.5.
        for (uint32_t k = sets; k-- > 0;)
        {
            // A set without a tree takes no share. Its workspace output was not written in this
            // call either, so its duration must not be read.
            if (GetBlendTreeConstant(&state, k) == nullptr)
                continue;
            const float m = input.m_MotionSetTimingWeightArray != nullptr ? input.m_MotionSetTimingWeightArray[k] : 1.0f;
            sum += later * m * workspace.m_Outputs[k].m_Duration;
            later *= 1.0f - m;
        }
        return sum;
    }

    float EvaluateState(const ValueArrayConstant* values, const StateConstant& state, StateMachineInput& input, StateMachineMemory& memory,
                        StateOutput& output, StateMachineWorkspace& workspace, bool isCurrent, const animation::ClipSet* clipSet)
    {
        ClearMotions(output);
        output.m_IKOnFeet = state.m_IKOnFeet;
        const float weighted = CollectStateMotions(state, output, workspace, values, input, 1.0f, clipSet);
        // A state of speed 0 with motions holds still; without motions it advances like any
        // empty state instead of giving 0 / 0.
        const float duration = weighted == 0.0f ? 0.0f : weighted / std::fabs(state.m_Speed);
        // Without a duration the normalizer is 1, so normalized time runs in seconds. An infinite
        // duration makes the advance 0.
        const float normalizer = duration == 0.0f ? 1.0f : duration;
        const float advance = input.m_DeltaTime / normalizer;
        float& stored = isCurrent ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
        float time = stored + advance;
        float previous = stored;
        GotoStateInfo* request = input.m_GotoStateInfo;
        // A request with state ID 0 sets the time of the state being evaluated.
        // EvaluateStateMachine leaves one behind when it starts a transition, and the next state's
        // evaluation picks it up in the same call.
        if (memory.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
        {
            // The offset in seconds is converted to this state's own length: 0.2 seconds into a
            // state of 2 seconds is 0.1. The previous time is set one advance back and may be
            // negative.
            time = request->m_NormalizedTime + request->m_DenormalizedTimeOffset / normalizer;
            previous = time - advance;
            // Cleared so that the start time is applied once; otherwise the state would be put
            // back to it on the next evaluation.
            memory.m_ActiveGotoState = false;
            request->m_DenormalizedTimeOffset = 0.0f;
        }
        stored = time;
        (isCurrent ? memory.m_CurrentStateDuration : memory.m_NextStateDuration) = duration;
        output.m_NormalizedTime = time;
        output.m_PreviousTime = previous;
        return duration;
    }

    void EvaluateStateMachine(const StateMachineConstant& machine, StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory,
                              StateMachineWorkspace& workspace, const animation::ClipSet* clipSet)
    {
        // Resetting the outputs first lets the early returns below leave a blend factor of 0 and
        // no motions for the next state.
        output.m_BlendFactor = 0.0f;
        ClearMotions(output.m_CurrentState);
        ClearMotions(output.m_NextState);
        float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
        if (machine.m_StateConstantCount == 0)
        {
            for (uint32_t m = 0; m < memory.m_MotionSetCount; m++)
                autoWeights[m] = 0.0f;
            return;
        }
        const ValueArrayConstant* values = workspace.m_ValuesConstant;
        const StateConstant& current = *machine.m_StateConstantArray[memory.m_CurrentStateIndex];
        const float duration = EvaluateState(values, current, input, memory, output.m_CurrentState, workspace, true, clipSet);

        ConditionContext context;
        context.m_Values = input.m_Values;
        context.m_StateTime = output.m_CurrentState.m_NormalizedTime;
        context.m_StatePreviousTime = output.m_CurrentState.m_PreviousTime;
        // Read before the code below sets m_InTransition, since it later tells an interruption
        // from a fresh start.
        const bool wasInTransition = memory.m_InTransition;
        const TransitionConstant* running = wasInTransition ? GetTransitionConstant(&machine, &current, memory.m_TransitionId) : nullptr;

        for (uint32_t m = 0; m < memory.m_MotionSetCount; m++)
            autoWeights[m] = HasMotions(output.m_CurrentState, m) ? 1.0f : 0.0f;

        float startedExitOffset = 0.0f;
        GotoStateInfo* request = input.m_GotoStateInfo;
        // A request for a state this machine does not have gives -1 and remains active, and the
        // ordinary transition search runs.
        const int32_t jumpTarget = memory.m_ActiveGotoState && request != nullptr ? FindStateIndex(&machine, request->m_StateID) : -1;
        if (jumpTarget >= 0)
        {
            // Cleared before the next state is evaluated, so EvaluateState advances from the
            // previous time stored below instead of applying the request again. This branch comes
            // before the atomic check, so a jump replaces even an atomic transition.
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            memory.m_NextStateIndex = uint32_t(jumpTarget);
            memory.m_TransitionId = kJumpTransitionId;
            memory.m_TransitionDuration = request->m_TransitionDuration;
            memory.m_TransitionOffset = request->m_NormalizedTime;
            memory.m_TransitionTime = request->m_TransitionTime;
            memory.m_NextStatePreviousTime = request->m_TransitionTime + request->m_NormalizedTime;
            memory.m_InInterruptedTransition = wasInTransition;
        }
        else if (!(wasInTransition && memory.m_TransitionId == kJumpTransitionId) && !(wasInTransition && running != nullptr && running->m_Atomic))
        {
            uint32_t anyLimit = machine.m_AnyStateTransitionConstantCount;
            uint32_t stateLimit = current.m_TransitionConstantCount;
            if (wasInTransition)
            {
                // Only transitions of higher priority than the running one interrupt it.
                if (memory.m_TransitionId < kAnyStateTransitionBase)
                    stateLimit = std::min(stateLimit, memory.m_TransitionId);
                else
                {
                    // With any-state transition 1 running, the limit is 1 and only any-state
                    // transition 0 can interrupt. With state transition 2 running, state
                    // transitions 0 and 1 and the whole any-state list stay eligible.
                    anyLimit = std::min(anyLimit, memory.m_TransitionId - kAnyStateTransitionBase);
                    stateLimit = 0;
                }
            }
            float exitOffset = 0.0f;
            uint32_t id = 0;
            const TransitionConstant* started = nullptr;
            int32_t found = FirstHolding(machine.m_AnyStateTransitionConstantArray, anyLimit, memory.m_CurrentStateIndex, context, values, exitOffset);
            if (found >= 0)
            {
                started = machine.m_AnyStateTransitionConstantArray[found].Get();
                // The base keeps any-state IDs apart from state transition IDs, which are plain
                // indices; the priority limits above rely on that split.
                id = kAnyStateTransitionBase + uint32_t(found);
            }
            else if ((found = FirstHolding(current.m_TransitionConstantArray, stateLimit, memory.m_CurrentStateIndex, context, values, exitOffset)) >= 0)
            {
                started = current.m_TransitionConstantArray[found].Get();
                id = uint32_t(found);
            }
            if (started != nullptr)
            {
                memory.m_InTransition = true;
                memory.m_NextStateIndex = started->m_DestinationState;
                memory.m_TransitionId = id;
                memory.m_TransitionDuration = started->m_TransitionDuration;
                memory.m_TransitionOffset = started->m_TransitionOffset;
                memory.m_TransitionTime = 0.0f;
                memory.m_InInterruptedTransition = wasInTransition;
                memory.m_ActiveGotoState = true;
                if (request != nullptr)
                {
                    request->m_StateID = 0;
                    request->m_NormalizedTime = started->m_TransitionOffset;
                    // The overshoot is a fraction of the current state, so it is stored in seconds
                    // for a next state whose length may differ.
                    request->m_DenormalizedTimeOffset = exitOffset * memory.m_CurrentStateDuration;
                }
                startedExitOffset = exitOffset;
            }
        }
        if (!memory.m_InTransition)
            return;

        // A source state that holds still (speed 0: an infinite duration) counts as 1 s long, so
        // the transition takes its duration in seconds instead of never ending.
        const float sourceLength = duration == 0.0f || !std::isfinite(duration) ? 1.0f : duration;
        // The transition duration is a fraction of the source's length, and the part of the step
        // before the exit time does not count. With a step of 0.5, a length of 2, an overshoot of
        // 0.1 and a duration of 0.5, this gives (0.25 - 0.1) / 0.5 = 0.3.
        const float increment = memory.m_TransitionDuration == 0.0f
                                    ? 1.0f
                                    : (input.m_DeltaTime / sourceLength - startedExitOffset) / memory.m_TransitionDuration;
        memory.m_TransitionTime += increment;
        output.m_BlendFactor = std::min(std::max(memory.m_TransitionTime, 0.0f), 1.0f);

        const StateConstant& next = *machine.m_StateConstantArray[memory.m_NextStateIndex];
        // Reuses the workspace of the current state, whose motions and duration have been copied
        // out by now.
        EvaluateState(values, next, input, memory, output.m_NextState, workspace, false, clipSet);
        for (uint32_t m = 0; m < memory.m_MotionSetCount; m++)
        {
            // If both states have motions the weight stays 1, and if neither has it stays 0; the
            // set fades only when one side is empty.
            const bool fromCurrent = HasMotions(output.m_CurrentState, m);
            const bool fromNext = HasMotions(output.m_NextState, m);
            if (!fromCurrent && fromNext)
                autoWeights[m] = output.m_BlendFactor;
            else if (fromCurrent && !fromNext)
                autoWeights[m] = 1.0f - output.m_BlendFactor;
        }

        if (memory.m_TransitionTime >= 1.0f)
        {
            // Looked up before the ID is reset. Triggers are consumed here and nowhere else, so an
            // interrupted transition leaves its triggers set.
            const TransitionConstant* finished = GetTransitionConstant(&machine, &current, memory.m_TransitionId);
            if (finished != nullptr && input.m_Values != nullptr)
                ConsumeTriggers(*finished, values, *input.m_Values);
            memory.m_InTransition = false;
            memory.m_TransitionTime = 0.0f;
            memory.m_TransitionId = 0;
            memory.m_TransitionDuration = 0.0f;
            memory.m_TransitionOffset = 0.0f;
            // The next state's index, time and duration move over together, so it continues from
            // where it stands. The output is not swapped: for this frame the finished state's
            // motions are still in m_NextState, which a blend factor of 1 selects.
            memory.m_CurrentStateIndex = memory.m_NextStateIndex;
            memory.m_InInterruptedTransition = false;
            memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
            memory.m_CurrentStateDuration = memory.m_NextStateDuration;
            output.m_BlendFactor = 1.0f;
        }
    }
}
}
