/*
 * Carries out an animator's state jumps, layer queries and target matching on the data an
 * AnimatorStateTarget points at. Readers check the layer first, then find its state machine's
 * constant and memory, and combine hashes from the constant with times from the memory. Requests
 * go the other way: GotoState fills the layer's slot in the input and raises a flag in the
 * machine's memory, while MatchTarget and SetTarget write one target index and time that the whole
 * input shares. The state machine is not stepped here, so a jump does not show in the readers
 * until a later evaluation has consumed it.
 */
#include "Runtime/Animator/AnimatorStateControl.h"

#include <cmath>
#include <limits>
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/ClipSet.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/StateMachine.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace AnimatorStateControlDetail
{
    namespace animation = vavizav::animation;
    namespace statemachine = vavizav::statemachine;

    void Log(const AnimatorStateTarget& target, const char* message)
    {
        LogMessage(message, 0, "", 0, kLogModeError, target.context, 0);
    }

    // Covers just the controller and its memory. The input, the workspace and the clip set can
    // still be null, so the functions that use them test them separately.
    bool Bound(const AnimatorStateTarget& target)
    {
        return target.controller != nullptr && target.memory != nullptr;
    }

    // Logs for an unbound target as well as for a bad index, so a caller that must stay silent
    // when unbound has to test Bound first. Bound also has to come before the count is read
    // through the controller.
    bool ValidLayer(const AnimatorStateTarget& target, int layer)
    {
        if (Bound(target) && layer >= 0 && uint32_t(layer) < target.controller->m_LayerCount)
            return true;
        Log(target, "Invalid Layer Index");
        return false;
    }

    // The layer's state machine constant and memory; false when the layer has none.
    bool LayerMachine(const AnimatorStateTarget& target, int layer, const statemachine::StateMachineConstant*& machine,
                      statemachine::StateMachineMemory*& memory)
    {
        // The layer must already be in range, since it indexes the array unchecked. The machine
        // index is held against both counts because the constant and the memory are separate
        // arrays.
        const uint32_t index = target.controller->m_LayerArray[layer]->m_StateMachineIndex;
        if (index == statemachine::kNoIndex || index >= target.controller->m_StateMachineCount || index >= target.memory->m_StateMachineCount)
            return false;
        machine = target.controller->m_StateMachineArray[index].Get();
        memory = target.memory->m_StateMachineMemory[index].Get();
        return machine != nullptr && memory != nullptr;
    }

    // Shared by the current and next clip queries. Each failed check gives an empty list, and only
    // a bad layer is logged. The weights come from the workspace output, so they describe the last
    // evaluation and not a pending jump.
    std::vector<AnimatorClipWeight> ClipWeights(const AnimatorStateTarget& target, int layer, bool next)
    {
        std::vector<AnimatorClipWeight> clips;
        const statemachine::StateMachineConstant* machine = nullptr;
        statemachine::StateMachineMemory* memory = nullptr;
        if (!ValidLayer(target, layer) || !LayerMachine(target, layer, machine, memory) || target.workspace == nullptr || target.clipSet == nullptr)
            return clips;
        if (next && !memory->m_InTransition)
            return clips;
        const uint32_t index = target.controller->m_LayerArray[layer]->m_StateMachineIndex;
        if (index >= target.workspace->m_StateMachineCount || target.workspace->m_StateMachineOutput[index] == nullptr)
            return clips;
        const statemachine::StateMachineOutput& output = *target.workspace->m_StateMachineOutput[index];
        const statemachine::StateOutput& state = next ? output.m_NextState : output.m_CurrentState;
        // Layers that share a state machine differ in their motion set, so this index picks the
        // motions that belong to the layer asked for.
        const uint32_t motionSet = target.controller->m_LayerArray[layer]->m_StateMachineMotionSetIndex;
        if (motionSet >= state.m_MotionSetCount || state.m_Motions == nullptr)
            return clips;
        // The stored blend factor is ignored outside a transition, which leaves the current state
        // at full weight. With a blend of 0.4, current weights of 0.25 and 0.75 become 0.15 and
        // 0.45, and a next weight of 1 becomes 0.4, so the shares still add up to 1.
        const float blend = memory->m_InTransition ? output.m_BlendFactor : 0.0f;
        const float scale = next ? blend : 1.0f - blend;
        const statemachine::MotionList& motions = state.m_Motions[motionSet];
        for (uint32_t i = 0; i < motions.m_Count; i++)
        {
            // A motion names a slot in the clip set, not a clip. Slots past the set and slots with
            // a negative clip index are dropped, and the remaining weights are not rescaled to
            // make up for them.
            const uint32_t slot = motions.m_MotionIndex[i];
            if (slot >= target.clipSet->m_ClipCount || target.clipSet->m_Clips[slot].m_ClipIndex < 0)
                continue;
            clips.push_back({ target.clipSet->m_Clips[slot].m_ClipIndex, motions.m_Weight[i] * scale });
        }
        return clips;
    }

    // Returns the zeroed record when the index is past the machine's states, so callers can pass
    // the index from memory unchecked. Time and duration are passed in because the memory keeps
    // separate ones for the current and the next state.
    AnimatorStateInfo StateInfo(const statemachine::StateMachineConstant& machine, uint32_t state, float time, float duration)
    {
        AnimatorStateInfo info;
        if (state >= machine.m_StateConstantCount)
            return info;
        const statemachine::StateConstant& constant = *machine.m_StateConstantArray[state];
        info.nameHash = constant.m_NameID;
        info.pathHash = constant.m_PathID;
        info.normalizedTime = time;
        info.length = duration;
        info.tagHash = constant.m_TagID;
        info.loop = constant.m_Loop ? 1 : 0;
        return info;
    }
}
using namespace AnimatorStateControlDetail;

void GotoState(const AnimatorStateTarget& target, int layer, uint32_t stateID, float normalizedTime, float transitionDuration, float transitionTime)
{
    // Tested before ValidLayer, which would log: a jump on an unbound animator is dropped without
    // a message.
    if (!Bound(target) || target.input == nullptr)
        return;
    const animation::ControllerConstant& controller = *target.controller;
    if (layer == -1)
    {
        // State 0 settles the layer at once, and the search below then does not run because layer
        // is no longer -1.
        if (stateID == 0)
            layer = 0;
        for (uint32_t l = 0; layer == -1 && l < controller.m_LayerCount; l++)
        {
            // The lowest matching layer wins. Layers with a nonzero motion set are passed over, as
            // a jump on them is refused further down, and so are layers whose machine index is out
            // of range.
            const animation::LayerConstant& constant = *controller.m_LayerArray[l];
            if (constant.m_StateMachineMotionSetIndex != 0 || constant.m_StateMachineIndex >= controller.m_StateMachineCount)
                continue;
            if (statemachine::FindStateIndex(controller.m_StateMachineArray[constant.m_StateMachineIndex].Get(), stateID) >= 0)
                layer = int(l);
        }
        // Layer stays -1 here, so ValidLayer below adds its own entry and ends the call: an
        // unknown state logs two messages.
        if (layer == -1)
            Log(target, "Animator.GotoState: State could not be found");
    }
    if (!ValidLayer(target, layer))
        return;
    const animation::LayerConstant& constant = *controller.m_LayerArray[layer];
    // Having no state machine is a legal setup and returns silently, while an index outside the
    // arrays is logged as an error.
    if (constant.m_StateMachineIndex == statemachine::kNoIndex)
        return;
    if (constant.m_StateMachineIndex >= controller.m_StateMachineCount || constant.m_StateMachineIndex >= target.memory->m_StateMachineCount)
    {
        Log(target, "Animator.GotoState: Cannot find statemachine");
        return;
    }
    if (constant.m_StateMachineMotionSetIndex != 0)
    {
        Log(target, "Calling Animator.GotoState on Synchronize layer");
        return;
    }
    const statemachine::StateMachineConstant* machine = nullptr;
    statemachine::StateMachineMemory* memory = nullptr;
    if (!LayerMachine(target, layer, machine, memory))
        return;
    // Negative infinity means "do not restart". If the current state matches by name or path, no
    // request is made and it plays on; for another state the jump starts at 0. The value must be
    // replaced before it reaches the request.
    if (normalizedTime == -std::numeric_limits<float>::infinity())
    {
        if (memory->m_CurrentStateIndex < machine->m_StateConstantCount)
        {
            const statemachine::StateConstant& current = *machine->m_StateConstantArray[memory->m_CurrentStateIndex];
            if (current.m_NameID == stateID || current.m_PathID == stateID)
                return;
        }
        normalizedTime = 0.0f;
    }
    // A negative or NaN duration would never bring the transition to its end.
    if (!(transitionDuration >= 0.0f))
        transitionDuration = 0.0f;
    // The flag sits in the machine's memory but the request sits in the input, indexed by layer
    // and not by machine. Both are written only after every check has passed, so a refused jump
    // leaves an earlier request intact.
    memory->m_ActiveGotoState = true;
    statemachine::GotoStateInfo& request = target.input->m_GotoStateInfos[layer];
    request.m_StateID = stateID;
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
}

int GetLayerCount(const AnimatorStateTarget& target)
{
    return Bound(target) ? int(target.controller->m_LayerCount) : 0;
}

float GetLayerWeight(const AnimatorStateTarget& target, int layer)
{
    // ValidLayer has logged by now. The fallback also serves an unbound animator, whose layer 0
    // reads as full weight.
    if (!ValidLayer(target, layer))
        return layer == 0 ? 1.0f : 0.0f;
    return target.memory->m_LayerWeights[layer];
}

void SetLayerWeight(const AnimatorStateTarget& target, int layer, float weight)
{
    if (ValidLayer(target, layer))
        target.memory->m_LayerWeights[layer] = weight;
}

bool IsInTransition(const AnimatorStateTarget& target, int layer)
{
    const statemachine::StateMachineConstant* machine = nullptr;
    statemachine::StateMachineMemory* memory = nullptr;
    // The order matters: LayerMachine indexes with the checked layer, and memory is still null
    // until it succeeds.
    return ValidLayer(target, layer) && LayerMachine(target, layer, machine, memory) && memory->m_InTransition;
}

AnimatorStateInfo GetCurrentAnimatorStateInfo(const AnimatorStateTarget& target, int layer)
{
    const statemachine::StateMachineConstant* machine = nullptr;
    statemachine::StateMachineMemory* memory = nullptr;
    if (!ValidLayer(target, layer) || !LayerMachine(target, layer, machine, memory))
        return AnimatorStateInfo();
    return StateInfo(*machine, memory->m_CurrentStateIndex, memory->m_CurrentStatePreviousTime, memory->m_CurrentStateDuration);
}

AnimatorStateInfo GetNextAnimatorStateInfo(const AnimatorStateTarget& target, int layer)
{
    const statemachine::StateMachineConstant* machine = nullptr;
    statemachine::StateMachineMemory* memory = nullptr;
    // The next state's fields may hold values outside a transition, so the flag decides whether
    // they mean anything.
    if (!ValidLayer(target, layer) || !LayerMachine(target, layer, machine, memory) || !memory->m_InTransition)
        return AnimatorStateInfo();
    return StateInfo(*machine, memory->m_NextStateIndex, memory->m_NextStatePreviousTime, memory->m_NextStateDuration);
}

AnimatorTransitionInfo GetAnimatorTransitionInfo(const AnimatorStateTarget& target, int layer)
{
    AnimatorTransitionInfo info;
    const statemachine::StateMachineConstant* machine = nullptr;
    statemachine::StateMachineMemory* memory = nullptr;
    // The current state's index is tested here because it is used directly below to find the state
    // that owns the transition.
    if (!ValidLayer(target, layer) || !LayerMachine(target, layer, machine, memory) || !memory->m_InTransition ||
        memory->m_CurrentStateIndex >= machine->m_StateConstantCount)
        return info;
    const statemachine::StateConstant* current = machine->m_StateConstantArray[memory->m_CurrentStateIndex].Get();
    // The transition ID is resolved relative to the current state. If nothing is found, the record
    // stays zeroed although the layer is in a transition.
    if (const statemachine::TransitionConstant* transition = statemachine::GetTransitionConstant(machine, current, memory->m_TransitionId))
    {
        info.nameHash = transition->m_ID;
        info.userNameHash = transition->m_UserID;
        info.normalizedTime = memory->m_TransitionTime;
    }
    return info;
}

void MatchTarget(const AnimatorStateTarget& target, AnimatorMatch& match, const Vector3f& position, const Quaternionf& rotation, int targetIndex,
                 const Vector3f& positionWeights, float rotationWeight, float startNormalizedTime, float targetNormalizedTime)
{
    // Comes before the binding test, so a bad index is logged even for an unbound target.
    if (targetIndex < 0 || targetIndex > 5)
    {
        Log(target, "Invalid Target Index");
        return;
    }
    // A start time of 0 or more marks a running match, which is kept; it has to be interrupted
    // before a new one is accepted. This and the refusals below are silent.
    if (match.startTime >= 0.0f || !Bound(target) || target.input == nullptr || target.controller->m_LayerCount == 0)
        return;
    const statemachine::StateMachineConstant* machine = nullptr;
    statemachine::StateMachineMemory* memory = nullptr;
    if (!LayerMachine(target, 0, machine, memory) || memory->m_InTransition)
        return;
    const AnimatorStateInfo state = StateInfo(*machine, memory->m_CurrentStateIndex, memory->m_CurrentStatePreviousTime, memory->m_CurrentStateDuration);
    // The requested times lie within one loop, while the state's time keeps counting loops. At
    // 2.3, loops is 2 and fraction 0.3, so a range of 0.5 to 0.8 becomes 2.5 to 2.8.
    const float loops = std::floor(state.normalizedTime);
    const float fraction = state.normalizedTime - loops;
    float start = startNormalizedTime + loops;
    float end = targetNormalizedTime + loops;
    if (startNormalizedTime < fraction)
    {
        // With the start passed but the end still ahead, matching begins now: at 2.3, 0.1 to 0.8
        // gives 2.3 to 2.8. With both passed, the range moves one loop on: 0.1 to 0.2 gives 3.1 to
        // 3.2.
        if (targetNormalizedTime > fraction)
            start = fraction + loops;
        else
        {
            start += 1.0f;
            end += 1.0f;
        }
    }
    // Without looping there is no later pass to wait for. At 0.3, a range of 0.5 to 0.4 is dropped
    // before anything is stored.
    if (!state.loop && targetNormalizedTime < start)
        return;
    match.positionWeights = positionWeights;
    match.rotationWeight = rotationWeight;
    match.startTime = start;
    match.state = int64_t(state.nameHash);
    match.position = position;
    // A zero quaternion describes no rotation, so the identity takes its place.
    match.rotation = SqrMagnitude(rotation) > 0.0f ? rotation : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    target.input->m_TargetIndex = targetIndex;
    // An end before the start belongs to the following loop: 0.6 to 0.4 at time 0 stores 1.4.
    target.input->m_TargetTime = end < start ? end + 1.0f : end;
}

void InterruptMatchTarget(AnimatorMatch& match, bool completeMatch)
{
    // Completing just raises the flag; the match stays active, and its start time still blocks a
    // new MatchTarget.
    if (completeMatch)
    {
        match.complete = true;
        return;
    }
    match.startTime = -1.0f;
    match.state = -1;
}

void SetTarget(const AnimatorStateTarget& target, const AnimatorMatch& match, int targetIndex, float targetNormalizedTime)
{
    if (targetIndex < 0 || targetIndex > 5)
    {
        Log(target, "Invalid Target Index");
        return;
    }
    if (target.memory == nullptr || target.input == nullptr)
        return;
    // The message does not end the call: the index and time below are overwritten even while a
    // match runs.
    if (match.startTime >= 0.0f)
        Log(target, "Calling Animator::SetTarget while already Matching Target does not have any effect");
    target.input->m_TargetIndex = targetIndex;
    target.input->m_TargetTime = targetNormalizedTime;
}

std::vector<AnimatorClipWeight> GetCurrentAnimationClipState(const AnimatorStateTarget& target, int layer)
{
    return ClipWeights(target, layer, false);
}

std::vector<AnimatorClipWeight> GetNextAnimationClipState(const AnimatorStateTarget& target, int layer)
{
    return ClipWeights(target, layer, true);
}
