/*
 * Evaluates an animator controller in two stages that share the controller workspace: the state
 * machines write their outputs there, and EvaluateController reads those outputs to turn the
 * motions of the layers into values, root motion and human poses. For one layer, EvaluateLayer
 * samples the clips of the current and next states into a list of blend inputs, mixes them into a
 * layer result and stores that result during transitions, so an interrupted one can go on from it.
 * EvaluateController folds the layer results into the output in index order, with layer 0 as the
 * base. Scratch arrays and masks are reused between clips and layers, so a result has to be
 * consumed before the next is sampled.
 */
#include "Runtime/Animator/vavizav/ControllerEvaluation.h"

#include <emmintrin.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Animator/vavizav/NameID.h"

namespace vavizav
{
namespace animation
{
    // Has to run before EvaluateController, whose layers read the state machine outputs written
    // here. The outer loop goes over machines, not layers, because several layers can share a
    // machine through different motion sets; the machine is then evaluated once, with timing
    // weights gathered from its layers. A null controller leaves the workspace as it was.
    void EvaluateControllerStateMachines(const AnimatorInput& input, ControllerMemory& memory, ControllerWorkspace& workspace,
                                         const ControllerConstant* controller, const ClipSet* clipSet)
    {
        if (controller == nullptr)
            return;
        workspace.m_IKOnFeet = false;
        // The index is used in arrays of the controller, the memory and the workspace, so the
        // smallest count bounds it: counts of 3, 2 and 3 evaluate machines 0 and 1.
        const uint32_t machines = std::min(controller->m_StateMachineCount, std::min(memory.m_StateMachineCount, workspace.m_StateMachineCount));
        for (uint32_t i = 0; i < machines; i++)
        {
            float* weights = workspace.m_MotionSetTimingWeightArray;
            // One weight array serves all machines in turn. Without the clearing, a weight set for
            // the previous machine would still affect the timing of this one.
            std::fill(weights, weights + workspace.m_MotionSetCount, 0.0f);
            statemachine::StateMachineInput machineInput;
            machineInput.m_DeltaTime = input.m_DeltaTime;
            machineInput.m_Values = memory.m_Values.Get();
            machineInput.m_MotionSetTimingWeightArray = weights;
            for (uint32_t l = 0; l < controller->m_LayerCount; l++)
            {
                const LayerConstant& layer = *controller->m_LayerArray[l];
                if (layer.m_StateMachineIndex != i)
                    continue;
                const uint32_t set = layer.m_StateMachineMotionSetIndex;
                if (set >= workspace.m_MotionSetCount)
                    continue;
                // Motion set 0 always drives the timing at full weight, and its layer supplies the
                // goto request; if several layers name set 0 of one machine, the last in layer
                // order supplies it. Other sets count only when their layer affects timing: a
                // synced layer at weight 0.3 adds its motions to the timing with 0.3, and one
                // without the flag adds them with 0.
                if (set == 0)
                {
                    weights[0] = 1.0f;
                    machineInput.m_GotoStateInfo = input.m_GotoStateInfos != nullptr ? &input.m_GotoStateInfos[l] : nullptr;
                }
                else
                    weights[set] = layer.m_SyncedLayerAffectsTiming && l < memory.m_LayerCount ? memory.m_LayerWeights[l] : 0.0f;
            }
            statemachine::StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspace[i];
            machineWorkspace.m_ValuesConstant = controller->m_Values.Get();
            statemachine::StateMachineOutput& output = *workspace.m_StateMachineOutput[i];
            statemachine::EvaluateStateMachine(*controller->m_StateMachineArray[i], machineInput, output, *memory.m_StateMachineMemory[i], machineWorkspace,
                                               clipSet);
            // Gathered over all machines, which is why it is cleared before the loop. Either side
            // of a transition is enough to turn it on.
            workspace.m_IKOnFeet = workspace.m_IKOnFeet || output.m_CurrentState.m_IKOnFeet || output.m_NextState.m_IKOnFeet;
        }
    }

    namespace
    {
        // A lone input at 0.9999999 is copied, while a lone one at 0.75 still goes through the
        // weighted blend. The count is tested first, so the weights are not read for an empty
        // list.
        bool CopiesTheOneInput(uint32_t count, const float* weights) { return count == 1 && std::fabs(weights[0] - 1.0f) <= 1e-6f; }
    }

    // An empty layer yields the defaults, a single input at full weight is copied without
    // consulting the mask, and the rest is blended with defaults and mask at hand. ValueArrayCopy
    // takes the source first and the destination second, unlike the pose and mask copies used in
    // this code.
    void BlendLayerInputs(const ValueArray* defaults, const ValueArray* const* inputs, const float* weights, uint32_t count, ValueArray* output,
                          const ValueArrayMask* mask)
    {
        if (count == 0)
            ValueArrayCopy(defaults, output);
        else if (CopiesTheOneInput(count, weights))
            ValueArrayCopy(inputs[0], output);
        else
            ValueArrayBlend(defaults, output, inputs, weights, count, mask);
    }

    // Follows the same three cases as BlendLayerInputs, with a reset state in place of the
    // defaults. The copy takes over the whole state, so motion, human and mask matter only in the
    // blend.
    void BlendLayerMotions(const MotionState* const* motions, const float* weights, uint32_t count, MotionState& output, int32_t motion,
                           int32_t human, const human::HumanPoseMask& mask)
    {
        if (count == 0)
            ResetMotionState(output);
        else if (CopiesTheOneInput(count, weights))
            output = *motions[0];
        else
            BlendMotionStates(output, motions, weights, count, motion, human, mask);
    }

    // No body mask takes part here: it applies later, when BlendLayerHumanPose folds the finished
    // layer pose into the output.
    void BlendLayerHumanPoses(const human::HumanPose* const* poses, const float* weights, uint32_t count, human::HumanPose& output)
    {
        if (count == 0)
            human::HumanPoseClear(output);
        else if (CopiesTheOneInput(count, weights))
            human::HumanPoseCopy(output, *poses[0], false);
        else
            human::HumanPoseBlend(output, poses, weights, count);
    }

    // Layer 0 replaces the output whatever its weight, flags or mask, so it has to be folded
    // first; a higher layer folded before it would be lost. Higher layers with a weight of zero,
    // below zero or NaN leave the output untouched.
    void BlendLayerMotion(const MotionState& layer, uint32_t layerIndex, float weight, bool additive, MotionState& output, int32_t motion,
                          int32_t human, const human::HumanPoseMask& mask)
    {
        if (layerIndex == 0)
            output = layer;
        else if (weight > 0.0f)
        {
            if (additive)
                AddMotionStateLayer(output, layer, weight, motion, human, mask);
            else
                BlendMotionStateLayer(output, layer, weight, motion, human, mask);
        }
    }

    // Keeps two poses in step: the body pose, which takes all contributing layers, and the goal
    // pose, from which EvaluateController later reads the feet for the pivot. Layer 0 overwrites
    // both.
    void BlendLayerHumanPose(const human::HumanPose& layer, uint32_t layerIndex, float weight, bool additive, human::HumanPose& pose,
                             human::HumanPose& goalPose, const human::HumanPoseMask& mask)
    {
        if (layerIndex == 0)
        {
            human::HumanPoseCopy(pose, layer, false);
            human::HumanPoseCopy(goalPose, layer, false);
            return;
        }
        // Written as a negated test so that a NaN weight returns here too; a test for weight <= 0
        // would let it through.
        if (!(weight > 0.0f))
            return;
        auto fold = [&](human::HumanPose& into) {
            if (additive)
                human::HumanPoseAdditiveLayer(into, layer, weight, mask);
            else
                human::HumanPoseOverrideLayer(into, layer, weight, mask);
        };
        fold(pose);
        // A layer whose mask lacks the root bit changes the body pose but leaves the goal pose as
        // the lower layers built it.
        if (mask.Test(human::HumanPoseMask::kRootBit))
            fold(goalPose);
    }
    namespace
    {
        bool HumanAvatar(const AvatarConstant* avatar) { return avatar != nullptr && avatar->IsHuman(); }
        // Excludes human avatars, so at most one of HumanAvatar and RootMotionBone holds for an
        // avatar. SampleLayerMotions relies on that to choose between the muscle path and the bone
        // path. An index of -1 means no such bone.
        bool RootMotionBone(const AvatarConstant* avatar) { return avatar != nullptr && !avatar->IsHuman() && avatar->m_RootMotionBoneIndex != -1; }

        // The table belongs to the clip and is indexed by the slot within the kind's own section;
        // its entry is the first curve of that value. A null result is legal and is reported as
        // 0xFFFF by ForEachClipValue.
        const uint16_t* TableOf(const ClipSetClip& clip, uint32_t kind)
        {
            switch (kind)
            {
                case kFloatType: return clip.m_FloatIndices;
                case kIntType: return clip.m_ReferenceIndices;
                case kPositionType: return clip.m_PositionIndices;
                case kQuaternionType: return clip.m_RotationIndices;
                case kScaleType: return clip.m_ScaleIndices;
                default: return nullptr;
            }
        }

        // Counts the consecutive curves one value takes. A position whose first curve is 10 uses
        // curves 10, 11 and 12; a quaternion there also uses 13.
        uint32_t WidthOf(uint32_t kind) { return kind == kQuaternionType ? 4u : (kind == kPositionType || kind == kScaleType ? 3u : 1u); }

        // Calls f(kind, slot, first curve) for every value the arrays hold, section by section;
        // first curve is 0xFFFF where the clip has none or no table for the kind.
        template<class F>
        void ForEachClipValue(const ClipSetClip& clip, const ValueArray& values, F&& f)
        {
            const struct
            {
                uint32_t kind, count;
            } sections[] = { { kFloatType, values.m_FloatCount },
                             { kIntType, values.m_IntCount },
                             { kPositionType, values.m_PositionCount },
                             { kQuaternionType, values.m_QuaternionCount },
                             { kScaleType, values.m_ScaleCount } };
            // Slots restart at 0 in each section, so only kind and slot together identify a value.
            for (const auto& section : sections)
            {
                const uint16_t* table = TableOf(clip, section.kind);
                for (uint32_t slot = 0; slot < section.count; slot++)
                    f(section.kind, slot, table != nullptr ? table[slot] : uint16_t(0xFFFF));
            }
        }

        // Reads exactly width floats, so three-wide values at the end of a buffer do not touch a
        // fourth. The lane they lack comes from the caller: 0 for positions, 1 for scales.
        math::float4 VectorFrom(const float* c, uint32_t width, float fourth)
        {
            return width == 4 ? math::float4(c[0], c[1], c[2], c[3]) : math::float4(c[0], c[1], c[2], fourth);
        }

        // The clip's start and stop values (from its value deltas) of the values it wrote.
        void LoopReferenceValues(const ClipSetClip& clip, const ValueArrayMask& written, ValueArray& start, ValueArray& stop)
        {
            const ClipMuscleConstant& muscle = *clip.m_Clip;
            ForEachClipValue(clip, start, [&](uint32_t kind, uint32_t slot, uint16_t curve) {
                const uint32_t width = WidthOf(kind);
                // All curves of the value need a delta: a quaternion starting at curve 10 needs a
                // count of at least 14. Otherwise start and stop keep what the caller put there,
                // which is the sampled value itself.
                if (curve == 0xFFFF || muscle.m_ValueArrayDelta == nullptr || curve + width > muscle.m_ValueArrayDeltaCount)
                    return;
                const ValueDelta* d = muscle.m_ValueArrayDelta + curve;
                float a[4] = {}, b[4] = {};
                for (uint32_t c = 0; c < width; c++)
                {
                    a[c] = d[c].m_Start;
                    b[c] = d[c].m_Stop;
                }
                const float fourth = kind == kScaleType ? 1.0f : 0.0f;
                // Each case tests the mask first, so a slot that holds a default rather than a
                // clip value is not given a delta.
                switch (kind)
                {
                    case kFloatType:
                        if (written.m_FloatValues[slot])
                            start.m_FloatValues[slot] = a[0], stop.m_FloatValues[slot] = b[0];
                        break;
                    case kIntType:
                        if (written.m_IntValues[slot])
                            start.m_IntValues[slot] = int32_t(a[0]), stop.m_IntValues[slot] = int32_t(b[0]);
                        break;
                    case kPositionType:
                        if (written.m_PositionValues[slot])
                            start.m_PositionValues[slot] = VectorFrom(a, 3, fourth), stop.m_PositionValues[slot] = VectorFrom(b, 3, fourth);
                        break;
                    case kQuaternionType:
                        if (written.m_QuaternionValues[slot])
                            start.m_QuaternionValues[slot] = VectorFrom(a, 4, 0.0f), stop.m_QuaternionValues[slot] = VectorFrom(b, 4, 0.0f);
                        break;
                    case kScaleType:
                        if (written.m_ScaleValues[slot])
                            start.m_ScaleValues[slot] = VectorFrom(a, 3, fourth), stop.m_ScaleValues[slot] = VectorFrom(b, 3, fourth);
                        break;
                }
            });
        }

        // Position change per second and rotation angle per second between two transforms.
        void FootRates(const math::xform& from, const math::xform& to, float dt, float& positionRate, float& rotationRate)
        {
            const math::float4 d = to.t - from.t;
            // Rotation that leads from the first orientation to the second, so its angle does not
            // depend on the axes the two are expressed in.
            const math::float4 q = math::quatMul(math::quatConj(from.q), to.q);
            const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // Taking the magnitude of w treats q and -q as the same rotation and keeps the angle
            // between 0 and pi. For a quarter turn both arguments are about 0.7071, which gives
            // about 1.571 radians.
            const float angle = 2.0f * std::atan2(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z), std::fabs(q.w));
            // Requires a non-zero dt; SampleLayerMotions calls this only when the frame time is
            // above zero. A distance of 0.1 over 0.05 seconds gives a rate of 2.
            positionRate = distance / dt;
            rotationRate = angle / dt;
        }

        // Bundles what both calls of SampleLayerMotions for a layer need. It holds references
        // only, so it must not outlive the EvaluateLayer call that builds it.
        struct LayerContext
        {
            const ControllerEvaluationConstants& constants;
            const AnimatorInput& input;
            AvatarWorkspace& workspace;
            ControllerWorkspace& controllerWorkspace;
            ClipSetMemory& clipMemory;
            uint32_t layerIndex;
            bool additive;
            // Slot in the float section, or -1 when there is no such value or no motion state to
            // carry it.
            int32_t gravityWeight;
        };

        // Appends one blend input for each motion of a state that can play. The input index is
        // claimed only by the increment at the end of the loop, so a skipped motion leaves no gap.
        // In a transition this runs a second time for the next state and continues after the
        // inputs already present.
        void SampleLayerMotions(LayerContext& c, const statemachine::StateOutput& side, uint32_t set, float sideWeight)
        {
            if (set >= side.m_MotionSetCount || side.m_Motions == nullptr)
                return;
            const statemachine::MotionList& list = side.m_Motions[set];
            const ClipSet* clipSet = c.constants.m_ClipSet;
            const AvatarConstant* avatar = c.constants.m_Avatar;
            ControllerWorkspace& cw = c.controllerWorkspace;
            BlendInputs& inputs = *cw.m_BlendInputs;
            const bool human = HumanAvatar(avatar);
            for (uint32_t m = 0; m < list.m_Count && clipSet != nullptr; m++)
            {
                // Slots outside the set or without a clip play nothing.
                const uint32_t slot = list.m_MotionIndex[m];
                if (slot >= clipSet->m_ClipCount || slot >= c.clipMemory.m_ClipCount)
                    continue;
                const ClipSetClip& entry = clipSet->m_Clips[slot];
                clip::ClipMemory* memory = c.clipMemory.m_Memories[slot];
                if (entry.m_Clip == nullptr || entry.m_Clip->m_Clip == nullptr || memory == nullptr || c.clipMemory.m_Output == nullptr)
                    continue;
                // Returns rather than continues because no later motion could fit either. Motions
                // dropped here are also missing from the played list.
                if (inputs.m_Count >= inputs.m_Capacity)
                    return;
                const ClipMuscleConstant& muscle = *entry.m_Clip;
                const uint32_t k = inputs.m_Count;

                clip::ClipMuscleInput clipInput;
                clipInput.m_Time = side.m_NormalizedTime;
                clipInput.m_PreviousTime = side.m_PreviousTime;
                // Keeps the target index within 0 to 5, whatever the input holds: -1 becomes 0 and
                // 9 becomes 5.
                clipInput.m_TargetIndex = std::min(std::max(c.input.m_TargetIndex, 0), 5);
                clipInput.m_TargetTime = c.input.m_TargetTime;
                clipInput.m_Reverse = list.m_Reverse[m];
                clipInput.m_Mirror = list.m_Mirror[m];
                clipInput.m_CycleOffset = list.m_CycleOffset[m];

                MotionState* motion = inputs.m_Motions != nullptr ? &inputs.m_Motions[k] : nullptr;
                if (motion != nullptr)
                {
                    // The motion states are reused between layers and frames, so the slot may
                    // still hold another clip's result.
                    ResetMotionState(*motion);
                    // A human's clip leaves its root and feet at the previous time for the muscle step.
                    if (human)
                        clip::SampleHumanRootAndFeet(muscle, clipInput, *motion, *memory);
                    else
                        clip::EvaluateGenericRootMotion(muscle, clipInput, *motion, *memory);
                }

                float position = 0.0f, cycles = 0.0f;
                // The offsets of the clip and of the motion add up: 0.25 and 0.5 are passed as
                // 0.75. The cycle count returned here is needed again for the loop blend further
                // down.
                const float time = clip::ComputeClipTime(side.m_NormalizedTime, muscle.m_StartTime, muscle.m_StopTime,
                                                         muscle.m_CycleOffset + clipInput.m_CycleOffset, muscle.m_LoopTime, clipInput.m_Reverse, position, cycles);
                // All clips write their curves into this one buffer. Binding and the muscle step
                // must both read it before the next iteration overwrites it.
                float* curves = c.clipMemory.m_Output->m_Values;
                clip::EvaluateClip(*muscle.m_Clip, time, *memory, curves);
                // Limits binding to curves that this clip has and that fit the buffer. Values
                // naming a later curve fall back to their default instead of picking up data left
                // by another clip.
                const uint32_t evaluated = std::min(c.clipMemory.m_Output->m_Count,
                                                    memory->m_StreamedCount + muscle.m_Clip->m_DenseClip.m_CurveCount + memory->m_ConstantCount);

                ValueArray& values = *inputs.m_Values[k];
                BindClipValues(entry, curves, evaluated, c.constants.m_DefaultValues, values, *cw.m_BlendMask);
                // The layer mask becomes the union of what its inputs wrote. In an interrupted
                // transition the snapshot already counts as the first input, so the OR branch
                // keeps its mask.
                if (inputs.m_Count == 0)
                    CopyValueArrayMask(cw.m_LayerMask, cw.m_BlendMask);
                else
                    OrValueArrayMask(cw.m_LayerMask, cw.m_BlendMask);
                const bool loopBlend = muscle.m_LoopTime && muscle.m_LoopBlend;
                // Start and stop values are prepared for three users: the additive subtraction,
                // the loop blend and the root motion bone. Both begin as copies of the sampled
                // values, so a value without a delta has the same start and stop.
                if (c.additive || loopBlend || RootMotionBone(avatar))
                {
                    ValueArrayCopy(&values, cw.m_StartValues);
                    ValueArrayCopy(&values, cw.m_StopValues);
                    LoopReferenceValues(entry, *cw.m_BlendMask, *cw.m_StartValues, *cw.m_StopValues);
                }

                if (human && inputs.m_Poses != nullptr && motion != nullptr)
                {
                    human::HumanPose& pose = inputs.m_Poses[k];
                    clip::EvaluateClipMuscle(muscle, clipInput, curves, *motion, pose, *memory);
                    // An additive pose is the difference from the clip's own start pose. The goals
                    // and the motion state are set back as well, so the clip's absolute foot
                    // targets and root movement do not enter the additive layer.
                    if (c.additive)
                    {
                        human::HumanPose start;
                        human::HumanPoseClear(start);
                        if (muscle.m_ValueArrayDelta != nullptr)
                            clip::GetHumanPoseFromValueDeltaStart(muscle, muscle.m_ValueArrayDelta, start);
                        if (muscle.m_Mirror)
                            human::HumanPoseMirror(start);
                        human::HumanPoseSub(pose, pose, start);
                        for (human::HumanGoal& goal : pose.m_GoalArray)
                            goal.m_X = math::xform();
                        ResetMotionState(*motion);
                    }
                    const float dt = c.input.m_DeltaTime;
                    // A paused frame has no rate and would divide by zero, so it leaves the rates
                    // as they are.
                    if (dt > 0.0f)
                    {
                        // Layout is left position, left rotation, right position, right rotation.
                        // FeetPivotWeight later receives entries 0 and 2.
                        float* rates = c.workspace.m_FootRates;
                        const math::xform* previous[2] = { &motion->m_PrevLeftFootX, &motion->m_PrevRightFootX };
                        for (int foot = 0; foot < 2; foot++)
                        {
                            float positionRate = 0.0f, rotationRate = 0.0f;
                            // The goal is carried by this frame's root movement first, so that it
                            // can be compared with the foot stored for the previous time.
                            FootRates(*previous[foot], motion->m_DX * pose.m_GoalArray[foot].m_X, dt, positionRate, rotationRate);
                            // Keeps the fastest rate over all clips and layers of the evaluation,
                            // regardless of blend weights: 0.4 from one clip and 1.2 from another
                            // leave 1.2. EvaluateController zeroes the array once, before its
                            // layer loop.
                            rates[2 * foot] = std::max(rates[2 * foot], positionRate);
                            rates[2 * foot + 1] = std::max(rates[2 * foot + 1], rotationRate);
                        }
                    }
                }
                else if (motion != nullptr && RootMotionBone(avatar))
                {
                    // The bone's root motion is taken from the sampled values together with their
                    // start and stop, so it has to happen before the subtraction and loop blend
                    // below change them.
                    if (c.additive)
                        ResetMotionState(*motion);
                    else if (c.constants.m_RootMotionValueIndices != nullptr)
                        EvaluateRootMotionBone(avatar, c.constants.m_RootMotionValueIndices, *motion, *cw.m_StartValues, *cw.m_StopValues, values,
                                               c.workspace);
                }

                // Comes after the resets above, so they cannot replace it, and before the
                // subtraction, so the clip's own value is read and not a difference. If the clip
                // does not write the value, its vertical loop setting decides between 1 and 0.
                if (motion != nullptr)
                    motion->m_GravityWeight = c.gravityWeight >= 0 && cw.m_BlendMask->m_FloatValues[c.gravityWeight] ? values.m_FloatValues[c.gravityWeight]
                                                                                                                    : (muscle.m_LoopBlendPositionY ? 1.0f : 0.0f);
                // From here on the values are modified in place. The steps above depend on seeing
                // them as sampled, so this part has to stay behind them.
                if (c.additive)
                    ValueArraySub(cw.m_StartValues, &values, cw.m_BlendMask);
                if (loopBlend)
                    ValueArrayAdd(cw.m_StopValues, cw.m_StartValues, &values, cycles, cw.m_BlendMask);

                // A motion at 0.6 within its state, on a side at 0.75, enters the blend with 0.45.
                // The layer's own weight is not part of it; EvaluateController applies that when
                // folding the layer.
                const float weight = list.m_Weight[m] * sideWeight;
                inputs.m_Weights[k] = weight;
                // When this list is full only the record is lost; the motion still takes part in
                // the blend. The list spans all layers of one evaluation, which is why each entry
                // carries its layer index.
                if (cw.m_PlayedMotionCount < cw.m_PlayedMotionCapacity)
                {
                    float previousPosition = 0.0f, previousCycles = 0.0f;
                    PlayedMotion& played = cw.m_PlayedMotions[cw.m_PlayedMotionCount++];
                    played.m_Clip = entry.m_ClipIndex;
                    played.m_Layer = int32_t(c.layerIndex);
                    played.m_Weight = weight;
                    // Both ends of the window carry the motion's cycle offset.
                    played.m_PreviousTime = clip::ComputeClipTime(side.m_PreviousTime, muscle.m_StartTime, muscle.m_StopTime,
                                                                  muscle.m_CycleOffset + clipInput.m_CycleOffset, muscle.m_LoopTime, clipInput.m_Reverse, previousPosition, previousCycles);
                    played.m_Time = time;
                    played.m_Reverse = clipInput.m_Reverse;
                }
                inputs.m_Count++;
            }
        }

        // Counts the entries of the list, not the motions that will really play: a state whose
        // slots have no clip still counts as having motions.
        bool HasMotions(const statemachine::StateOutput& side, uint32_t set)
        {
            return set < side.m_MotionSetCount && side.m_Motions != nullptr && side.m_Motions[set].m_Count > 0;
        }

        int32_t GravityWeightSlot(const ClipSet* clipSet)
        {
            if (clipSet == nullptr || clipSet->m_Values == nullptr)
                return -1;
            const int32_t index = FindValueIndex(clipSet->m_Values, GetNameID(kGravityWeightNameID));
            if (index < 0 || clipSet->m_Values->m_ValueArray[index].m_Type != kFloatType)
                return -1;
            // This is the position within the float section, not the position in the value list
            // found above. Value arrays and masks are indexed by section, so returning the list
            // index would address a different value.
            return int32_t(clipSet->m_Values->m_ValueArray[index].m_Index);
        }
    }

    namespace
    {
        // One section: each slot its curve's width of floats from the first curve the table
        // names, or the default (or the fallback without defaults).
        template<class T, class Read>
        void BindSection(const uint16_t* table, uint32_t count, uint32_t width, const float* curves, uint32_t curveCount, const T* defaults,
                         const T& fallback, T* values, bool* mask, Read read)
        {
            // Without a table the clip drives nothing of this kind, so all slots get their default
            // and a false mask. The slots are still written, because the arrays hold values from
            // an earlier clip.
            if (table == nullptr)
            {
                for (uint32_t slot = 0; slot < count; slot++)
                    values[slot] = defaults != nullptr ? defaults[slot] : fallback;
                std::fill(mask, mask + count, false);
                return;
            }
            // Curves past the evaluated ones are read as missing.
            const bool anyCurve = curveCount >= width;
            // Highest first curve from which a whole value can be read. With 10 curves and a width
            // of 4 it is 6: curve 6 reads 6 to 9, while curve 7 counts as missing.
            const uint32_t limit = anyCurve ? curveCount - width : 0;
            // The loop below reads at curve 0 even for missing slots, which needs at least one
            // full value in the buffer. With 2 curves and a width of 3 there is none, so the call
            // is repeated without a table to fill in defaults.
            if (!anyCurve)
            {
                BindSection<T>(nullptr, count, width, curves, curveCount, defaults, fallback, values, mask, read);
                return;
            }
            // Without branches on the element: curve 0 is read and dropped where there is none.
            for (uint32_t slot = 0; slot < count; slot++)
            {
                const uint32_t curve = table[slot];
                const bool has = curve != 0xFFFFu && curve <= limit;
                const T got = read(curves + (has ? curve : 0u));
                const T other = defaults != nullptr ? defaults[slot] : fallback;
                values[slot] = has ? got : other;
                mask[slot] = has;
            }
        }
    }

    namespace
    {
        // The float section's slots where four in a row name four curves in a row (the common
        // case: a clip's curves in the order of the values they drive), each group copied whole;
        // any other slot by the element rule. Answers nothing done without a table.
        bool BindFloatRuns(const uint16_t* table, uint32_t count, const float* curves, uint32_t curveCount, const float* defaults, float* values,
                           bool* mask)
        {
            // Returns before touching values or mask, also when no curve was evaluated.
            // BindClipValues then lets BindSection write the defaults.
            if (table == nullptr || curveCount < 1)
                return false;
            const uint32_t limit = curveCount - 1;
            uint32_t slot = 0;
            for (; slot + 4 <= count; slot += 4)
            {
                const uint32_t first = table[slot];
                // Entries 5, 6, 7, 8 with 9 curves give a limit of 8 and are copied as a group.
                // With 8 curves the limit is 7, so the group goes slot by slot: three are read and
                // the last gets its default. The first test keeps 0xFFFF, the mark for a missing
                // curve, from being taken as the end of a run.
                if (first + 3 < 0xFFFFu && first + 3 <= limit && table[slot + 1] == first + 1 && table[slot + 2] == first + 2 && table[slot + 3] == first + 3)
                {
                    std::memcpy(values + slot, curves + first, 4 * sizeof(float));
                    // Sets four flags at once, which relies on a bool taking one byte.
                    std::memset(mask + slot, 1, 4);
                    continue;
                }
                for (uint32_t k = slot; k < slot + 4; k++)
                {
                    const uint32_t curve = table[k];
                    const bool has = curve != 0xFFFFu && curve <= limit;
                    values[k] = has ? curves[curve] : (defaults != nullptr ? defaults[k] : 0.0f);
                    mask[k] = has;
                }
            }
            // Handles what is left after the groups of four: with 10 slots, slots 8 and 9.
            for (; slot < count; slot++)
            {
                const uint32_t curve = table[slot];
                const bool has = curve != 0xFFFFu && curve <= limit;
                values[slot] = has ? curves[curve] : (defaults != nullptr ? defaults[slot] : 0.0f);
                mask[slot] = has;
            }
            return true;
        }
    }

    // Writes every slot of all five sections, from the clip or from a default, and the mask tells
    // the two apart. Without defaults the neutral value of the kind is used: zero for floats,
    // integers and positions, identity for rotations, one for scales. The float path through
    // BindFloatRuns has to give the same result as BindSection.
    void BindClipValues(const ClipSetClip& clip, const float* curves, uint32_t curveCount, const ValueArray* defaults, ValueArray& values,
                        ValueArrayMask& mask)
    {
        const bool d = defaults != nullptr;
        if (!BindFloatRuns(clip.m_FloatIndices, values.m_FloatCount, curves, curveCount, d ? defaults->m_FloatValues.Get() : nullptr,
                           values.m_FloatValues.Get(), mask.m_FloatValues.Get()))
            BindSection<float>(clip.m_FloatIndices, values.m_FloatCount, 1, curves, curveCount, d ? defaults->m_FloatValues.Get() : nullptr, 0.0f,
                               values.m_FloatValues.Get(), mask.m_FloatValues.Get(), [](const float* c) { return c[0]; });
        // The conversion drops the fraction, so a curve value of 2.9 binds as 2.
        BindSection<int32_t>(clip.m_ReferenceIndices, values.m_IntCount, 1, curves, curveCount, d ? defaults->m_IntValues.Get() : nullptr, 0,
                             values.m_IntValues.Get(), mask.m_IntValues.Get(), [](const float* c) { return int32_t(c[0]); });
        BindSection<math::float4>(clip.m_PositionIndices, values.m_PositionCount, 3, curves, curveCount, d ? defaults->m_PositionValues.Get() : nullptr,
                                  math::float4(0.0f), values.m_PositionValues.Get(), mask.m_PositionValues.Get(),
                                  [](const float* c) { return VectorFrom(c, 3, 0.0f); });
        BindSection<math::float4>(clip.m_RotationIndices, values.m_QuaternionCount, 4, curves, curveCount,
                                  d ? defaults->m_QuaternionValues.Get() : nullptr, math::quatIdentity(), values.m_QuaternionValues.Get(),
                                  mask.m_QuaternionValues.Get(), [](const float* c) { return VectorFrom(c, 4, 0.0f); });
        BindSection<math::float4>(clip.m_ScaleIndices, values.m_ScaleCount, 3, curves, curveCount, d ? defaults->m_ScaleValues.Get() : nullptr,
                                  math::float4(1.0f, 1.0f, 1.0f, 1.0f), values.m_ScaleValues.Get(), mask.m_ScaleValues.Get(),
                                  [](const float* c) { return VectorFrom(c, 3, 1.0f); });
    }

    // Produces the unweighted result of one layer in the workspace: values, mask, and motion and
    // pose where there is room for them. It indexes by layer and machine without checks, so the
    // caller has to verify both first, as EvaluateController does. Returns false when nothing was
    // sampled; the layer then holds defaults and reset states.
    bool EvaluateLayer(const ControllerEvaluationConstants& constants, const AnimatorInput& input, AnimatorMemory& memory, AvatarWorkspace& workspace,
                       ClipSetMemory& clipMemory, uint32_t layerIndex)
    {
        const LayerConstant& layer = *constants.m_Controller->m_LayerArray[layerIndex];
        ControllerMemory& controllerMemory = *memory.m_ControllerMemory;
        ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
        const uint32_t machine = layer.m_StateMachineIndex;
        const uint32_t set = layer.m_StateMachineMotionSetIndex;
        const statemachine::StateMachineOutput& out = *cw.m_StateMachineOutput[machine];
        const statemachine::StateMachineMemory& machineMemory = *controllerMemory.m_StateMachineMemory[machine];
        TransitionBlendState& snapshot = controllerMemory.m_InteruptedTransitionsBlendingStateArray[layerIndex];
        BlendInputs& inputs = *cw.m_BlendInputs;
        // Inputs and mask are shared by all layers, so both start empty here; otherwise the
        // previous layer's clips would be blended in again.
        inputs.m_Count = 0;
        SetValueArrayMask(cw.m_LayerMask, false);

        // Only a motion state carries the gravity weight.
        const int32_t gravityWeight = inputs.m_Motions != nullptr ? GravityWeightSlot(constants.m_ClipSet) : -1;
        LayerContext c{ constants, input, workspace, cw, clipMemory, layerIndex, layer.m_LayerBlendingMode == 1, gravityWeight };
        const float blend = out.m_BlendFactor;
        const bool interrupted = machineMemory.m_InInterruptedTransition;
        const bool inTransition = machineMemory.m_InTransition || interrupted;
        // A side without motions must not pull the result toward the defaults. At a blend of 0.25
        // the sides get 0.75 and 0.25, but if the next state has no motions the current one keeps
        // the full 1.
        const bool nextHasMotions = inTransition && HasMotions(out.m_NextState, set);
        if (interrupted)
        {
            // The blend reached so far stands in for the source state.
            if (inputs.m_Count < inputs.m_Capacity)
            {
                const uint32_t k = inputs.m_Count++;
                // The snapshot's mask is merged along with its values, so values written only by
                // the states before the interruption still count as written.
                ValueArrayCopy(snapshot.m_DynamicValuesBlending.Get(), inputs.m_Values[k]);
                OrValueArrayMask(cw.m_LayerMask, snapshot.m_DynamicValuesBlendingMask.Get());
                if (inputs.m_Motions != nullptr && !snapshot.m_MotionBlending.IsNull())
                    inputs.m_Motions[k] = *snapshot.m_MotionBlending;
                if (inputs.m_Poses != nullptr && !snapshot.m_HumanPoseBlending.IsNull())
                    human::HumanPoseCopy(inputs.m_Poses[k], *snapshot.m_HumanPoseBlending, false);
                inputs.m_Weights[k] = 1.0f - blend;
            }
        }
        else
            SampleLayerMotions(c, out.m_CurrentState, set, nextHasMotions ? 1.0f - blend : 1.0f);
        // Mirrors the rule for the current state: the next state gets the blend factor if there is
        // something to blend from, either motions or the snapshot, and otherwise plays at full
        // weight from the start.
        if (inTransition)
            SampleLayerMotions(c, out.m_NextState, set, HasMotions(out.m_CurrentState, set) || interrupted ? blend : 1.0f);

        const uint32_t count = inputs.m_Count;
        BlendLayerInputs(constants.m_DefaultValues, inputs.m_Values, inputs.m_Weights, count, cw.m_LayerValues, cw.m_LayerMask);
        const bool human = HumanAvatar(constants.m_Avatar);
        const human::HumanPoseMask& bodyMask = layer.m_BodyMask;
        if (cw.m_LayerMotion != nullptr && inputs.m_Motions != nullptr)
        {
            // The blend functions take an array of pointers, while the inputs are stored as an
            // array of states. Being thread_local, the vector keeps its storage between calls
            // without being shared between threads; its pointers are refilled on each call.
            thread_local std::vector<const MotionState*> motions;
            motions.resize(count);
            for (uint32_t i = 0; i < count; i++)
                motions[i] = &inputs.m_Motions[i];
            BlendLayerMotions(motions.data(), inputs.m_Weights, count, *cw.m_LayerMotion, RootMotionBone(constants.m_Avatar) ? 1 : 0, human ? 1 : 0,
                              bodyMask);
        }
        if (cw.m_LayerPose != nullptr && inputs.m_Poses != nullptr)
        {
            thread_local std::vector<const human::HumanPose*> poses;
            poses.resize(count);
            for (uint32_t i = 0; i < count; i++)
                poses[i] = &inputs.m_Poses[i];
            BlendLayerHumanPoses(poses.data(), inputs.m_Weights, count, *cw.m_LayerPose);
        }

        // Saved on each frame of a transition, since an interruption can need it on a later one.
        // It must follow the blends above, because during an interruption the old snapshot is one
        // of their inputs. What is stored precedes the layer mask and layer weight, which
        // EvaluateController applies afresh each time.
        if (inTransition)
        {
            ValueArrayCopy(cw.m_LayerValues, snapshot.m_DynamicValuesBlending.Get());
            CopyValueArrayMask(snapshot.m_DynamicValuesBlendingMask.Get(), cw.m_LayerMask);
            if (cw.m_LayerMotion != nullptr && !snapshot.m_MotionBlending.IsNull())
                *snapshot.m_MotionBlending = *cw.m_LayerMotion;
            if (cw.m_LayerPose != nullptr && !snapshot.m_HumanPoseBlending.IsNull())
                human::HumanPoseCopy(*snapshot.m_HumanPoseBlending, *cw.m_LayerPose, false);
            snapshot.m_BlendFactor = blend;
        }
        return count > 0;
    }

    // Result 0 stands for the left foot and 1 for the right, and the pivot moves toward the slower
    // one. Two resting feet give 0.25 / 0.5 = 0.5; a left rate of 1.5 with the right at rest gives
    // 1.75 / 2 = 0.875. The constants keep the divisor at 0.5 or more for rates that are not
    // negative.
    float FeetPivotWeight(float leftRate, float rightRate)
    {
        return std::min(std::max((leftRate + 0.25f) / (leftRate + rightRate + 0.5f), 0.0f), 1.0f);
    }

    // Shifts the root movement by the gap between the stored pivot and the same point computed
    // from this frame's previous feet. The weight has to be the one the stored pivot was built
    // with, or the two points would differ even without any slip. An active factor of 0 leaves the
    // movement unchanged.
    void ApplyFeetPivot(MotionState& motion, const math::float4& pivot, float previousWeight, float active)
    {
        const math::float4 left = motion.m_PrevLeftFootX.t, right = motion.m_PrevRightFootX.t;
        const math::float4 previous = left + (right - left) * previousWeight;
        math::float4 offset = (pivot - previous) * active;
        // The height is left out, so the correction works on the ground plane only.
        offset.y = 0.0f;
        offset.w = 0.0f;
        math::xform& dx = motion.m_DX;
        math::float4 local = math::quatRotate(math::quatConj(dx.q), offset);
        // Undoes the scale lane by lane: an offset of 0.2 under a scale of 2 becomes 0.1. A lane
        // with zero scale gets no correction instead of a division by zero.
        for (int lane = 0; lane < 3; lane++)
            local[lane] = dx.s[lane] != 0.0f ? local[lane] / dx.s[lane] : 0.0f;
        local.w = 0.0f;
        dx.t = dx.t + local;
    }

    // Runs the layers in order, folds each into the output and then finishes the root movement of
    // human avatars. Values, root motion and human pose are independent outputs: one that is
    // missing is skipped while the layers are still evaluated. A missing controller, memory or
    // workspace leaves everything untouched.
    void EvaluateController(const ControllerEvaluationConstants& constants, const AnimatorInput& input, AnimatorOutput& output, AnimatorMemory& memory,
                            AvatarWorkspace& workspace, ClipSetMemory& clipMemory)
    {
        const ControllerConstant* controller = constants.m_Controller;
        if (controller == nullptr || memory.m_ControllerMemory.IsNull() || workspace.m_ControllerWorkspace == nullptr)
            return;
        ControllerMemory& controllerMemory = *memory.m_ControllerMemory;
        ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
        const AvatarConstant* avatar = constants.m_Avatar;
        const bool human = HumanAvatar(avatar) && output.m_HumanPoseOutput != nullptr && output.m_HumanPoseGoalOutput != nullptr && cw.m_LayerPose != nullptr;
        const bool rootMotion = (HumanAvatar(avatar) || RootMotionBone(avatar)) && output.m_MotionOutput != nullptr && cw.m_LayerMotion != nullptr;
        const bool values = output.m_DynamicValues != nullptr && constants.m_DefaultValues != nullptr;

        // Marks all values as still open. Slots that remain marked after the last layer receive
        // their defaults at the end.
        SetValueArrayMask(cw.m_PendingMask, true);
        cw.m_PlayedMotionCount = 0;
        std::fill(workspace.m_FootRates, workspace.m_FootRates + 4, 0.0f);
        if (rootMotion)
            ResetMotionState(*output.m_MotionOutput);
        if (human && workspace.m_HumanPose != nullptr)
            human::HumanPoseClear(*workspace.m_HumanPose);

        const ClipSet* clipSet = constants.m_ClipSet;
        const int32_t motionFlag = RootMotionBone(avatar) ? 1 : 0;
        for (uint32_t l = 0; l < controller->m_LayerCount && l < controllerMemory.m_LayerCount; l++)
        {
            const LayerConstant& layer = *controller->m_LayerArray[l];
            const uint32_t machine = layer.m_StateMachineIndex;
            // EvaluateLayer indexes the machine arrays directly, so a layer without a machine, or
            // with one outside either array, has to be passed over here.
            if (machine == statemachine::kNoIndex || machine >= cw.m_StateMachineCount || machine >= controllerMemory.m_StateMachineCount)
                continue;
            const statemachine::StateMachineMemory& machineMemory = *controllerMemory.m_StateMachineMemory[machine];
            const uint32_t set = layer.m_StateMachineMotionSetIndex;
            // Layer 0 ignores its stored weight. A higher layer at 0.5 whose motion set has an
            // automatic weight of 0.8 is folded with 0.4, and with 0 if the machine does not have
            // that set.
            const float weight = l == 0 ? 1.0f
                                        : controllerMemory.m_LayerWeights[l] * (set < machineMemory.m_MotionSetCount ? machineMemory.m_MotionSetAutoWeightArray[set] : 0.0f);
            const bool additive = layer.m_LayerBlendingMode == 1;

            // Called even for a weight of 0, so the played motions, foot rates and transition
            // snapshot of a silent layer are still updated.
            const bool produced = EvaluateLayer(constants, input, memory, workspace, clipMemory, l);
            // Narrows the mask only after EvaluateLayer has stored its snapshot, and before the
            // values are folded, so values outside the layer's mask stay with the lower layers.
            if (clipSet != nullptr && clipSet->m_LayerMasks != nullptr && l < clipSet->m_LayerCount && clipSet->m_LayerMasks[l] != nullptr)
                AndValueArrayMask(cw.m_LayerMask, clipSet->m_LayerMasks[l]);
            if (values)
                ValueArrayLayerBlend(constants.m_DefaultValues, cw.m_LayerValues, cw.m_LayerMask, weight, additive, output.m_DynamicValues, cw.m_PendingMask);
            if (rootMotion)
            {
                // When the base layer sampled nothing, the output is reset outright; higher layers
                // then build on a neutral state.
                if (l == 0 && !produced)
                    ResetMotionState(*output.m_MotionOutput);
                else
                    BlendLayerMotion(*cw.m_LayerMotion, l, weight, additive, *output.m_MotionOutput, motionFlag, human ? 1 : 0, layer.m_BodyMask);
            }
            if (human)
            {
                if (l == 0 && !produced)
                {
                    human::HumanPoseClear(*output.m_HumanPoseOutput);
                    human::HumanPoseClear(*output.m_HumanPoseGoalOutput);
                }
                else
                    BlendLayerHumanPose(*cw.m_LayerPose, l, weight, additive, *output.m_HumanPoseOutput, *output.m_HumanPoseGoalOutput, layer.m_BodyMask);
            }
        }
        // Has to follow the layer loop, because until the last layer is folded an open slot may
        // still be written.
        if (values)
            ValueArrayMaskCopy(constants.m_DefaultValues, output.m_DynamicValues, cw.m_PendingMask);

        if (human && rootMotion)
        {
            MotionState& motion = *output.m_MotionOutput;
            // On the first evaluation there is no pivot from an earlier frame to hold on to, so
            // the correction is skipped and only the new pivot is stored.
            if (!memory.m_FirstEval)
                ApplyFeetPivot(motion, memory.m_Pivot, memory.m_PivotWeight, input.m_FeetPivotActive);
            // Replaced only after ApplyFeetPivot has used the old weight. The new weight and the
            // pivot computed from it belong together and are both kept for the next evaluation.
            memory.m_PivotWeight = FeetPivotWeight(workspace.m_FootRates[0], workspace.m_FootRates[2]);
            const math::float4 left = output.m_HumanPoseGoalOutput->m_GoalArray[0].m_X.t;
            const math::float4 right = output.m_HumanPoseGoalOutput->m_GoalArray[1].m_X.t;
            memory.m_Pivot = left + (right - left) * memory.m_PivotWeight;
            // The movement is integrated on a temporary memory, so the workspace gets the
            // predicted avatar transform while the one in the real memory stays as it is. This
            // comes after the pivot correction so that the prediction includes it.
            AnimatorMemory predicted;
            predicted.m_AvatarX = memory.m_AvatarX;
            IntegrateAvatarX(avatar, motion, predicted);
            workspace.m_AvatarX = predicted.m_AvatarX;
        }
    }
}
}
