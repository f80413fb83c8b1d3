// Skeleton pose conversion, the value-array blend, a state machine step over a 2D freeform
// tree, a streamed clip played forward, and limb twist with a full human IK solve, each against
// a plain loop of the same arithmetic; and a two-layer generic controller evaluated against a
// plain loop that samples the same curves and lerps them; and the animator update over 200
// generic animators against the same evaluation calls made directly; and the skinned-mesh
// bone-matrix job against a loop of SetTRS calls; and the heap allocations of a frame over 1, 100
// and 1,000 generic and human animators, with the time per animator of 1,000 against 100.
//
// The sections, in order: the evaluation runtime against plain loops (SkeletonPoseLocalToGlobal,
// ValueArrayBlend, StateMachineStep, StreamedClipPlay, EvaluateController; registered after the
// controller), human twist and IK (HumanTwistAndIK); the animator update (UpdateAnimators); the
// bone-matrix job (BoneMatrices); the heap allocations and the time per animator of a frame
// (FrameAllocations, AnimatorsPerFrame).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <vector>
#include <cstring>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorHierarchyBinding.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorParameters.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/ClipEvaluation.h"
#include "Runtime/Animator/vavizav/ClipSet.h"
#include "Runtime/Animator/vavizav/ControllerEvaluation.h"
#include "Runtime/Animator/vavizav/HumanIK.h"
#include "Runtime/Animator/vavizav/Skeleton.h"
#include "Runtime/Animator/vavizav/StateMachine.h"
#include "Runtime/Animator/vavizav/ValueArray.h"
#include "Runtime/Animator/vavizav/VavizavAnimation.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Benchmarks/DestroyGameObjects.h"
#include "Benchmarks/StartEngineOnce.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Tests/Support/ControllerBuilder.h"
#include "Tests/Support/HumanRig.h"

namespace
{
    using namespace vavizav;

    enum
    {
        kNodeCount = 60
    };

    // A humanoid-like tree: a spine and limbs hanging off it, parents first.
    struct Rig
    {
        // Declared before the three pointers whose memory it hands out. The destructor passes it
        // to the Destroy calls, so it has to outlive them. A Rig owns those pointers, so use it in
        // place: a memberwise copy would hold the same pointers and destroy them a second time.
        memory::VavizavAllocator allocator;
        skeleton::Skeleton* skeleton;
        skeleton::SkeletonPose* local;
        skeleton::SkeletonPose* global;

        Rig()
        {
            skeleton = skeleton::CreateSkeleton(kNodeCount, 0, allocator);
            for (int i = 0; i < kNodeCount; i++)
            {
                // Chains of five nodes, each hanging off an earlier chain: 1 to 4 follow one
                // another from the root, 5 hangs off node 0, 10 off node 1 and 55 off node 10. A
                // parent's number is below its child's, so one pass in index order can compute
                // global transforms.
                skeleton->m_Node[i].m_ParentId = i == 0 ? -1 : (i % 5 == 0 ? i / 5 - 1 : i - 1);
                skeleton->m_ID[i] = uint32_t(i);
            }
            local = skeleton::CreateSkeletonPose(skeleton, allocator);
            global = skeleton::CreateSkeletonPose(skeleton, allocator);
            for (int i = 0; i < kNodeCount; i++)
            {
                const float f = float(i);
                // The rotation and translation vary with the node, and the scale is close to one
                // but not uniform, so no product in the conversion collapses to a trivial case.
                // Node 10, for example, gets the translation (1.0, 0.2, -0.5).
                local->m_X[i] = math::xform(math::float4(0.1f * f, 0.2f, -0.05f * f, 0.0f),
                                            math::normalize(math::float4(0.1f, 0.02f * f, -0.3f, 1.0f)), math::float4(1.0f, 1.01f, 0.99f, 1.0f));
            }
        }
        ~Rig()
        {
            skeleton::DestroySkeletonPose(global, allocator);
            skeleton::DestroySkeletonPose(local, allocator);
            skeleton::DestroySkeleton(skeleton, allocator);
        }
    };

    // Translation, quaternion in x, y, z, w order and scale, tightly packed as ten floats with no
    // padding lanes.
    struct ScalarXform
    {
        float t[3];
        float q[4];
        float s[3];
    };

    // The same products written out on floats: rotate the scaled child translation, multiply
    // and normalise the rotations, multiply the scales.
    void ScalarLocalToGlobal(const std::vector<int>& parents, const std::vector<ScalarXform>& local, std::vector<ScalarXform>& global)
    {
        // The root has no parent, so its global transform is its local one. The loop starts at 1
        // and therefore never reads parents[0], which is -1 and would be a wild index.
        global[0] = local[0];
        for (size_t i = 1; i < local.size(); i++)
        {
            // Already final when node i is reached, because the rig numbers parents below
            // children. With another order this would read a stale result from the previous
            // iteration.
            const ScalarXform& p = global[size_t(parents[i])];
            const ScalarXform& c = local[i];
            ScalarXform& g = global[i];
            const float vx = p.s[0] * c.t[0], vy = p.s[1] * c.t[1], vz = p.s[2] * c.t[2];
            const float qx = p.q[0], qy = p.q[1], qz = p.q[2], qw = p.q[3];
            // Rotation of v by a unit quaternion with vector part u: (2w² - 1)v + 2(u·v)u +
            // 2w(u×v). For a quarter turn about z, (0, 0, 0.7071, 0.7071), and v = (1, 0, 0), the
            // first two terms vanish and the last gives (0, 1, 0). It holds for unit quaternions
            // alone, which is one reason the product below is normalised.
            const float a = 2.0f * qw * qw - 1.0f;
            const float uv = 2.0f * (qx * vx + qy * vy + qz * vz);
            const float cx = qy * vz - qz * vy, cy = qz * vx - qx * vz, cz = qx * vy - qy * vx;
            g.t[0] = p.t[0] + a * vx + uv * qx + 2.0f * qw * cx;
            g.t[1] = p.t[1] + a * vy + uv * qy + 2.0f * qw * cy;
            g.t[2] = p.t[2] + a * vz + uv * qz + 2.0f * qw * cz;
            // Parent times child, in that order, so the child's rotation is applied first.
            // Dividing by the length keeps rounding errors from building up down a long chain.
            const float rx = qw * c.q[0] + qx * c.q[3] + qy * c.q[2] - qz * c.q[1];
            const float ry = qw * c.q[1] - qx * c.q[2] + qy * c.q[3] + qz * c.q[0];
            const float rz = qw * c.q[2] + qx * c.q[1] - qy * c.q[0] + qz * c.q[3];
            const float rw = qw * c.q[3] - qx * c.q[0] - qy * c.q[1] - qz * c.q[2];
            const float inverse = 1.0f / std::sqrt(rx * rx + ry * ry + rz * rz + rw * rw);
            g.q[0] = rx * inverse;
            g.q[1] = ry * inverse;
            g.q[2] = rz * inverse;
            g.q[3] = rw * inverse;
            g.s[0] = p.s[0] * c.s[0];
            g.s[1] = p.s[1] * c.s[1];
            g.s[2] = p.s[2] * c.s[2];
        }
    }

    void SkeletonPoseLocalToGlobal_Vavizav(benchmark::State& state)
    {
        Rig rig;
        for (auto _ : state)
        {
            // Reads the local pose and writes the global one, so an iteration leaves its own input
            // unchanged and no reset is needed between iterations.
            skeleton::SkeletonPoseLocalToGlobal(rig.skeleton, rig.local, rig.global);
            // Handing the pointer to the benchmark library and then clobbering memory makes the
            // compiler treat the written pose as observed. Without the pair it could drop or hoist
            // work whose result nobody reads.
            benchmark::DoNotOptimize(rig.global->m_X.Get());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kNodeCount);
    }

    // Copies the parents and local transforms of an identical rig into plain arrays before the
    // timed loop, so the change of layout is not part of the measurement. Both sides report
    // kNodeCount items per iteration, which makes their items per second comparable.
    void SkeletonPoseLocalToGlobal_ScalarLoop(benchmark::State& state)
    {
        Rig rig;
        std::vector<int> parents(kNodeCount);
        std::vector<ScalarXform> local(kNodeCount);
        std::vector<ScalarXform> global(kNodeCount);
        for (int i = 0; i < kNodeCount; i++)
        {
            parents[size_t(i)] = rig.skeleton->m_Node[i].m_ParentId;
            const math::xform& x = rig.local->m_X[i];
            local[size_t(i)] = { { x.t.x, x.t.y, x.t.z }, { x.q.x, x.q.y, x.q.z, x.q.w }, { x.s.x, x.s.y, x.s.z } };
        }
        for (auto _ : state)
        {
            ScalarLocalToGlobal(parents, local, global);
            benchmark::DoNotOptimize(global.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kNodeCount);
    }
}

namespace
{
    enum
    {
        kBlendInputs = 4,
        // The number of values of each kind. With positions, quaternions and scales a blend covers
        // 3 * 64 = 192 values, the figure both benchmarks report as items.
        kBlendValues = 64
    };

    // Four inputs of 64 positions, quaternions and scales each, all masked in.
    struct BlendSetup
    {
        memory::ChainedAllocator allocator;
        ValueArrayConstant* constant;
        ValueArrayMask* mask;
        ValueArray* output;
        ValueArray* inputs[kBlendInputs];
        // The weights add up to 1. ScalarBlend does not divide by their sum, so other weights
        // would scale the blended positions and bend the exponents of the scales.
        float weights[kBlendInputs] = { 0.1f, 0.2f, 0.3f, 0.4f };

        BlendSetup()
        {
            std::vector<uint32_t> kinds;
            // Lists 64 positions, then 64 quaternions, then 64 scales. ScalarBlend addresses its
            // flat mask in the same order, at offsets 0, 64 and 128.
            for (uint32_t kind : { kPositionType, kQuaternionType, kScaleType })
                kinds.insert(kinds.end(), kBlendValues, kind);
            constant = CreateValueArrayConstant(kinds.data(), uint32_t(kinds.size()), allocator);
            mask = CreateValueArrayMask(constant, allocator);
            SetValueArrayMask(mask, true);
            output = CreateValueArray(constant, allocator);
            for (int k = 0; k < kBlendInputs; k++)
            {
                inputs[k] = CreateValueArray(constant, allocator);
                for (int i = 0; i < kBlendValues; i++)
                {
                    // Gives every input and index its own value: input 0 starts at 0, input 1 at
                    // 0.64, and the last value of input 3 is 2.55.
                    const float f = float(k * kBlendValues + i) * 0.01f;
                    inputs[k]->m_PositionValues[i] = math::float4(f, -f, 0.5f * f, 0.0f);
                    // Odd inputs get the opposite z, so the inputs really differ in rotation. The
                    // w component of 1 before normalisation outweighs the z term of at most 0.09
                    // in a dot product, so all inputs lie in one hemisphere.
                    inputs[k]->m_QuaternionValues[i] = math::normalize(math::float4(0.1f * f, 0.2f, (k & 1) ? -0.3f : 0.3f, 1.0f));
                    // The sign of y depends on the index and not on the input, so the four inputs
                    // agree on it, and half the values exercise negative scales. No component is
                    // zero, which keeps the powers in the scale blend away from zero bases.
                    inputs[k]->m_ScaleValues[i] = math::float4(1.0f + f, (i & 1) ? -1.5f : 1.5f, 0.75f, 1.0f);
                }
            }
        }
    };

    void ValueArrayBlend_Vavizav(benchmark::State& state)
    {
        BlendSetup setup;
        for (auto _ : state)
        {
            ValueArrayBlend(nullptr, setup.output, setup.inputs, setup.weights, kBlendInputs, setup.mask);
            benchmark::DoNotOptimize(setup.output->m_ScaleValues.Get());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kBlendValues * 3);
    }

    // Four floats like the engine's float4. The unused fourth lane of positions and scales is
    // blended too, so the plain loop does the same amount of arithmetic per value.
    struct Lanes
    {
        float v[4];
    };

    // The same sums, hemisphere flips, normalisation and signed geometric means on floats.
    void ScalarBlend(const std::vector<Lanes>* positions, const std::vector<Lanes>* rotations, const std::vector<Lanes>* scales, const float* weights,
                     const bool* mask, std::vector<Lanes>& outPositions, std::vector<Lanes>& outRotations, std::vector<Lanes>& outScales)
    {
        for (int i = 0; i < kBlendValues; i++)
        {
            // A masked-out value is skipped and its output keeps whatever it held before. The
            // benchmark sets the whole mask, so the test is paid for but never taken.
            if (!mask[i])
                continue;
            Lanes r = { { 0.0f, 0.0f, 0.0f, 0.0f } };
            for (int k = 0; k < kBlendInputs; k++)
                for (int l = 0; l < 4; l++)
                    r.v[l] += weights[k] * positions[k][size_t(i)].v[l];
            outPositions[size_t(i)] = r;
        }
        for (int i = 0; i < kBlendValues; i++)
        {
            if (!mask[kBlendValues + i])
                continue;
            Lanes r = { { 0.0f, 0.0f, 0.0f, 0.0f } };
            for (int k = 0; k < kBlendInputs; k++)
            {
                const Lanes& q = rotations[k][size_t(i)];
                // The sign is chosen against the running sum, not against the first input. For the
                // first input the sum is zero, the dot product is 0 and the weight stays positive.
                // A quaternion and its negative are the same rotation, so flipping the weight only
                // avoids cancelling the sum.
                const float d = r.v[0] * q.v[0] + r.v[1] * q.v[1] + r.v[2] * q.v[2] + r.v[3] * q.v[3];
                const float w = d < 0.0f ? -weights[k] : weights[k];
                for (int l = 0; l < 4; l++)
                    r.v[l] += w * q.v[l];
            }
            // Needs a sum of non-zero length: with all weights zero the inverse would be infinite
            // and the product not a number.
            const float inverse = 1.0f / std::sqrt(r.v[0] * r.v[0] + r.v[1] * r.v[1] + r.v[2] * r.v[2] + r.v[3] * r.v[3]);
            for (int l = 0; l < 4; l++)
                r.v[l] *= inverse;
            outRotations[size_t(i)] = r;
        }
        for (int i = 0; i < kBlendValues; i++)
        {
            if (!mask[2 * kBlendValues + i])
                continue;
            // Starts at 1, the neutral value of a product, where the two sums above start at 0.
            Lanes r = { { 1.0f, 1.0f, 1.0f, 1.0f } };
            for (int k = 0; k < kBlendInputs; k++)
                for (int l = 0; l < 4; l++)
                {
                    const float s = scales[k][size_t(i)].v[l];
                    // Multiplies up the weighted geometric mean of the magnitudes and takes the
                    // sign from the input just read, so the last input decides the final sign.
                    // Four inputs of -1.5 give 1.5 to the power 0.1 + 0.2 + 0.3 + 0.4, which is
                    // 1.5, with the minus sign put back.
                    r.v[l] = std::copysign(std::fabs(r.v[l]) * std::pow(std::fabs(s), weights[k]), s);
                }
            outScales[size_t(i)] = r;
        }
    }

    void ValueArrayBlend_ScalarLoop(benchmark::State& state)
    {
        BlendSetup setup;
        std::vector<Lanes> positions[kBlendInputs], rotations[kBlendInputs], scales[kBlendInputs];
        for (int k = 0; k < kBlendInputs; k++)
        {
            for (int i = 0; i < kBlendValues; i++)
            {
                const math::float4& p = setup.inputs[k]->m_PositionValues[i];
                const math::float4& q = setup.inputs[k]->m_QuaternionValues[i];
                const math::float4& s = setup.inputs[k]->m_ScaleValues[i];
                positions[k].push_back({ { p.x, p.y, p.z, p.w } });
                rotations[k].push_back({ { q.x, q.y, q.z, q.w } });
                scales[k].push_back({ { s.x, s.y, s.z, s.w } });
            }
        }
        // One flag per value over all three kinds, standing in for the engine's ValueArrayMask
        // with everything enabled.
        bool mask[3 * kBlendValues];
        for (bool& flag : mask)
            flag = true;
        std::vector<Lanes> outPositions(kBlendValues), outRotations(kBlendValues), outScales(kBlendValues);
        for (auto _ : state)
        {
            ScalarBlend(positions, rotations, scales, setup.weights, mask, outPositions, outRotations, outScales);
            benchmark::DoNotOptimize(outScales.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kBlendValues * 3);
    }
}

namespace
{
    // Parameter IDs. They are used directly as hashes in the tree and the conditions, and
    // PlainStep searches its list for the same numbers, so the two sides must keep sharing these
    // constants.
    const uint32_t kStepX = 1, kStepY = 2, kStepGate = 3;
    const int kStepChildren = 9;

    // A centre and eight children on a ring of radius 1 (the even ones) or 2 (the odd ones).
    std::vector<Vector2f> StepPositions()
    {
        std::vector<Vector2f> positions = { Vector2f(0.0f, 0.0f) };
        for (int i = 0; i < kStepChildren - 1; i++)
        {
            // Steps of 45 degrees. The entry for i = 1, for example, has radius 2 and lands at
            // about (1.414, 1.414), while i = 2 has radius 1 and lands at (0, 1).
            const float angle = float(i) * 0.785398163f;
            const float radius = (i & 1) ? 2.0f : 1.0f;
            positions.push_back(Vector2f(radius * std::cos(angle), radius * std::sin(angle)));
        }
        return positions;
    }

    // One layer, one state: the freeform directional tree and two transitions that test a
    // float and an exit time every frame without firing.
    struct StepSetup
    {
        memory::ChainedAllocator allocator;
        ControllerBuilder::Parameters parameters;
        statemachine::StateMachineConstant* machine = nullptr;
        statemachine::StateMachineMemory* memory = nullptr;
        statemachine::StateMachineOutput* output = nullptr;
        statemachine::StateMachineWorkspace* workspace = nullptr;
        ValueArray* values = nullptr;
        // One timing weight, as the machine has a single motion set.
        float timing[1] = { 1.0f };
        statemachine::GotoStateInfo request;
        statemachine::StateMachineInput input;

        StepSetup()
        {
            namespace cb = ControllerBuilder;
            parameters = cb::MakeParameters({ { kStepX, kFloatType }, { kStepY, kFloatType }, { kStepGate, kFloatType } }, allocator);
            std::vector<blendtree::BlendTreeNodeConstant*> nodes;
            std::vector<uint32_t> children;
            // Child numbers are indices into the node list. The 2D node goes in first and takes
            // index 0, so the leaves occupy 1 to 9.
            for (int i = 0; i < kStepChildren; i++)
                children.push_back(uint32_t(i + 1));
            nodes.push_back(cb::Node2D(blendtree::kBlendFreeformDirectional2D, kStepX, kStepY, children, StepPositions(), allocator));
            // Leaf IDs run from 100 to 108 in child order. PlainStep::leafIDs repeats this
            // numbering, and its slot search relies on the order.
            for (int i = 0; i < kStepChildren; i++)
                nodes.push_back(cb::Leaf(uint32_t(100 + i), 1.0f, allocator));
            blendtree::BlendTreeConstant* tree = cb::Tree(nodes, allocator);
            // One condition compares the gate parameter with 100, and the other tests whether the
            // normalized time passes 5. They are there so that a step pays for evaluating both
            // kinds.
            statemachine::TransitionConstant* transitions[2] = {
                cb::Transition({ cb::Condition(statemachine::kConditionGreater, kStepGate, 100.0f, allocator) }, 0, 0.25f, allocator),
                cb::Transition({ cb::Condition(statemachine::kConditionExitTime, 0, 0.0f, allocator, 5.0f) }, 0, 0.25f, allocator),
            };
            statemachine::StateConstant* state =
                statemachine::CreateStateConstant(transitions, 2, 1.0f, true, false, 0.0f, &tree, 1, 1, 2, 0, true, allocator);
            machine = statemachine::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 1, allocator);
            memory = statemachine::CreateStateMachineMemory(machine, allocator);
            output = statemachine::CreateStateMachineOutput(machine, kStepChildren, allocator);
            workspace = statemachine::CreateStateMachineWorkspace(machine, kStepChildren, allocator);
            workspace->m_ValuesConstant = parameters.constant;
            values = CreateValueArray(parameters.constant, allocator);
            // Slots 0 and 1 are kStepX and kStepY, following the order of the list given to
            // MakeParameters. The point (0.6, 1.1) has a radius of about 1.25 and an angle of
            // about 61 degrees, between the children at 45 and 90 degrees. PlainStep::floats must
            // hold the same point.
            values->m_FloatValues[0] = 0.6f;
            values->m_FloatValues[1] = 1.1f;
            input.m_DeltaTime = 0.0001f;
            // The input refers to values and to the members timing and request of this very
            // object. Build a StepSetup in place and do not copy it, or the copy's input would
            // still point into the source.
            input.m_Values = values;
            input.m_MotionSetTimingWeightArray = timing;
            input.m_GotoStateInfo = &request;
        }
    };

    void StateMachineStep_Vavizav(benchmark::State& state)
    {
        StepSetup setup;
        for (auto _ : state)
        {
            // The state machine memory is carried from one iteration to the next, so time keeps
            // advancing by 0.0001 a step, as PlainStep::time does in the other benchmark.
            statemachine::EvaluateStateMachine(*setup.machine, setup.input, *setup.output, *setup.memory, *setup.workspace, nullptr);
            benchmark::DoNotOptimize(setup.output->m_CurrentState.m_Motions[0].m_Weight);
            benchmark::ClobberMemory();
        }
    }

    // The same step on plain arrays, doing what the step must do: the blend parameters and the
    // condition's parameter found by their hashes in the parameter list (the stored tree and
    // transition name parameters, not slots), the directional band weights of the nine children,
    // the leaf list (each weighted leaf matched to its slot in the state's leaf IDs, with its
    // weight, reverse, mirror and cycle offset), the tree's duration from the leaves' clip
    // lengths (none here: duration 1), the normalized time advanced by dt over that duration,
    // and the two conditions.
    struct PlainStep
    {
        struct Parameter
        {
            uint32_t id, type, index;
        };
        std::vector<Parameter> parameters = { { kStepX, kFloatType, 0 }, { kStepY, kFloatType, 1 }, { kStepGate, kFloatType, 2 } };
        std::vector<float> floats = { 0.6f, 1.1f, 0.0f };
        std::vector<Vector2f> positions = StepPositions();
        // The three pair tables hold n * n entries indexed i + j * n, where i is the child being
        // weighted and j the one it is compared with. The out arrays get their size in the
        // constructor, so a step allocates nothing.
        std::vector<float> magnitudes, pairAngle, pairMagnitude, pairFactor, weights, outWeights, outCycleOffsets, leafLengths;
        std::vector<uint32_t> outIndex, leafIDs;
        std::vector<uint8_t> outReverse, outMirror;
        std::vector<float> angle, difference;
        float time = 0.0f;
        float autoWeight = 0.0f;

        PlainStep()
        {
            const int n = kStepChildren;
            for (const Vector2f& p : positions)
                magnitudes.push_back(std::sqrt(p.x * p.x + p.y * p.y));
            pairAngle.resize(size_t(n * n));
            pairMagnitude.resize(size_t(n * n));
            pairFactor.resize(size_t(n * n));
            for (int j = 0; j < n; j++)
            {
                for (int i = 0; i < n; i++)
                {
                    const float average = 0.5f * (magnitudes[size_t(i)] + magnitudes[size_t(j)]);
                    // The average is zero only when both children sit at the origin, that is for
                    // the centre paired with itself. The inverse is then 0 instead of a division
                    // by zero.
                    const float inverse = average > 0.0f ? 1.0f / average : 0.0f;
                    const bool origin = magnitudes[size_t(i)] == 0.0f || magnitudes[size_t(j)] == 0.0f;
                    // A point at the origin has no direction, so its pair angle is stored as 0 and
                    // replaced during the step by an angle measured from the sample point.
                    pairAngle[size_t(i + j * n)] = origin ? 0.0f : ControllerBuilder::SignedAngle(positions[size_t(i)], positions[size_t(j)]);
                    // The difference of radii relative to their mean. From radius 1 to radius 2 it
                    // is 1 / 1.5 = 0.667, and from the centre to any ring child it is 2.
                    pairMagnitude[size_t(i + j * n)] = (magnitudes[size_t(j)] - magnitudes[size_t(i)]) * inverse;
                    pairFactor[size_t(i + j * n)] = inverse;
                }
            }
            weights.resize(size_t(n));
            outWeights.resize(size_t(n));
            outCycleOffsets.resize(size_t(n));
            outIndex.resize(size_t(n));
            outReverse.resize(size_t(n));
            outMirror.resize(size_t(n));
            // No leaf has a clip length, so the weighted duration in Step comes out as 0 and falls
            // back to 1.
            leafLengths.assign(size_t(n), 0.0f);
            for (int i = 0; i < n; i++)
                leafIDs.push_back(uint32_t(100 + i));
            angle.resize(size_t(n));
            difference.resize(size_t(n));
        }

        // A linear search by ID. An unknown ID or a parameter that is not a float gives null,
        // which the callers treat as 0 or as a condition that does not hold. The pointer leads
        // into floats and is valid as long as that vector is not resized.
        const float* Find(uint32_t id) const
        {
            for (const Parameter& p : parameters)
                if (p.id == id)
                    return p.type == kFloatType ? &floats[p.index] : nullptr;
            return nullptr;
        }

        // Returns the number of weighted leaves, plus one when a condition holds. The caller uses
        // the value only to keep the work from being optimised away.
        int Step(float dt)
        {
            const float* px = Find(kStepX);
            const float* py = Find(kStepY);
            const float x = px != nullptr ? *px : 0.0f, y = py != nullptr ? *py : 0.0f;
            const int n = kStepChildren;
            const float r = std::sqrt(x * x + y * y);
            for (int i = 0; i < n; i++)
            {
                const Vector2f& p = positions[size_t(i)];
                float a = 0.0f;
                // The centre child, or a sample point at the origin, has no direction. The angle
                // stays 0 in that case, which also avoids dividing by a zero length.
                if (r > 0.0f && magnitudes[size_t(i)] > 0.0f)
                {
                    // Rounding can push the quotient just outside [-1, 1], where acos returns not
                    // a number, hence the clamp.
                    const float c = std::min(std::max((p.x * x + p.y * y) / (magnitudes[size_t(i)] * r), -1.0f), 1.0f);
                    a = std::acos(c);
                    // The sign of the 2D cross product tells the side: an angle clockwise from the
                    // child is negative. From (1, 0) to (0.6, 1.1) the cross product is 1.1, so
                    // the angle stays positive at about 1.07.
                    if (p.x * y - p.y * x < 0.0f)
                        a = -a;
                }
                angle[size_t(i)] = a;
                difference[size_t(i)] = r - magnitudes[size_t(i)];
            }
            float sum = 0.0f;
            for (int i = 0; i < n; i++)
            {
                // The starting weight falls with the whole radians of the angle. An angle of 1.07
                // truncates to 1 and gives 1 - 1 / 3.14159 = 0.68, and anything below one radian
                // starts at 1.
                float w = 1.0f - std::fabs(std::trunc(angle[size_t(i)])) / 3.14159265f;
                // The weight can only shrink from here on, so the loop ends as soon as it reaches
                // zero.
                for (int j = 0; j < n && w > 0.0f; j++)
                {
                    // A child paired with itself has angle and radius difference 0, which would
                    // make the division below 0 / 0.
                    if (j == i)
                        continue;
                    float g = pairAngle[size_t(i + j * n)];
                    const float h = pairMagnitude[size_t(i + j * n)];
                    float a = angle[size_t(i)];
                    // Pairs with the centre take their angle from the sample point, since the
                    // table has none for them. When both children lie in the same direction, or
                    // the sample is at the origin, a is set to g, so the angle term no longer
                    // depends on the sample's undefined or irrelevant direction.
                    if (magnitudes[size_t(i)] == 0.0f)
                        g = angle[size_t(j)];
                    else if (magnitudes[size_t(j)] == 0.0f)
                        g = angle[size_t(i)];
                    else if (g == 0.0f || r == 0.0f)
                        a = g;
                    // One minus the sample's projection onto the line from child i to child j, in
                    // angle and relative radius. At child i both differences are 0 and the band is
                    // 1. At child j the projection reaches 1 and the band 0. The smallest band
                    // over all j becomes the weight.
                    const float band = 1.0f - (a * g + difference[size_t(i)] * pairFactor[size_t(i + j * n)] * h) / (g * g + h * h);
                    w = band <= 0.0f ? 0.0f : std::min(w, band);
                }
                weights[size_t(i)] = w;
                sum += w;
            }
            int count = 0;
            float duration = 0.0f;
            size_t scan = 0;
            for (int i = 0; i < n; i++)
            {
                // Weights are normalised to a sum of 1. Should all of them be zero, every child
                // gets an equal share of 1/9.
                const float w = sum > 0.0f ? weights[size_t(i)] / sum : 1.0f / float(n);
                if (w > 0.0f)
                {
                    // The search resumes at the last slot found. Leaves and IDs are in the same
                    // order, so the whole matching is one pass over the list. A leaf without a
                    // slot is left out and does not move the start.
                    size_t slot = scan;
                    while (slot < leafIDs.size() && leafIDs[slot] != uint32_t(100 + i))
                        slot++;
                    if (slot == leafIDs.size())
                        continue;
                    scan = slot;
                    outIndex[size_t(count)] = uint32_t(slot);
                    outWeights[size_t(count)] = w;
                    outReverse[size_t(count)] = 0;
                    outMirror[size_t(count)] = 0;
                    outCycleOffsets[size_t(count)] = 0.0f;
                    // The duration is the average of the clip lengths by weight, with lengths
                    // taken as magnitudes.
                    duration += std::fabs(leafLengths[size_t(i)]) * w;
                    count++;
                }
            }
            // Keeps the division below away from zero. With a duration of 1 the normalized time
            // simply counts seconds.
            if (count == 0 || duration == 0.0f)
                duration = 1.0f;
            autoWeight = count > 0 ? 1.0f : 0.0f;
            const float previous = time;
            time += dt / duration;
            const float* gate = Find(kStepGate);
            const bool greater = gate != nullptr && *gate > 100.0f;
            // A half-open crossing test: it holds for the one step that starts below 5 and ends at
            // or above it. A step from 4.99995 to 5.00005 counts, and the next one, starting above
            // 5, does not.
            const bool exit = previous < 5.0f && 5.0f <= time;
            return count + (greater || exit ? 1 : 0);
        }
    };

    void StateMachineStep_PlainLoop(benchmark::State& state)
    {
        PlainStep plain;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(plain.Step(0.0001f));
            benchmark::ClobberMemory();
        }
    }
}

namespace
{
    // 60 curves with a key every 1/30 s over 2 s, played forward at 60 steps a second.
    enum
    {
        kClipCurves = 60,
        // Keys 0 to 60 at 1/30 s cover 0 to 2 s with both ends included, hence 61. The 120 steps
        // of 1/60 s end at 1.983 s, so playback stays inside the keyed range.
        kClipKeys = 61,
        kClipSteps = 120
    };

    // One segment of a cubic, starting at time. The coefficients run from the cube, c0, down to
    // the constant, c3, and apply to the time since the key.
    struct CurveKey
    {
        float time, c0, c1, c2, c3;
    };

    // The only source of curve data for the streamed and the plain side, so both sample identical
    // cubics. Curve 2 at key 30 gives time 1, c0 = 0.02, c1 = -3, c2 = 0.52 and c3 = -28.
    CurveKey KeyOf(int curve, int key)
    {
        const float f = float(curve), k = float(key);
        return { k / 30.0f, 0.01f * f, -0.1f * k, 0.5f + 0.01f * f, f - k };
    }

    uint32_t FloatWord(float v)
    {
        uint32_t word;
        // Copies the bits, not the value, because the stream stores floats as raw words: 1.0f
        // becomes 0x3F800000. The copy through memcpy avoids reading a float through a pointer to
        // another type.
        std::memcpy(&word, &v, sizeof(word));
        return word;
    }

    // The key stream of KeyOf's curves (curve numbers from first on), every curve keyed at every
    // frame.
    std::vector<uint32_t> StreamedWords(int curves, int first)
    {
        std::vector<uint32_t> words;
        for (int k = 0; k < kClipKeys; k++)
        {
            // Each frame is a time word, a curve count and then five words per curve: its index
            // and four coefficients. Sixty curves make 302 words a frame and 18,422 in all. The
            // time does not depend on the curve, so curve 0 supplies it.
            words.push_back(FloatWord(KeyOf(0, k).time));
            words.push_back(uint32_t(curves));
            for (int c = 0; c < curves; c++)
            {
                const CurveKey key = KeyOf(first + c, k);
                // Writes the number within this clip, from 0, whatever first is. The controller's
                // second clip thus carries the coefficients of curves 40 to 79 under the indices 0
                // to 39.
                words.push_back(uint32_t(c));
                for (float v : { key.c0, key.c1, key.c2, key.c3 })
                    words.push_back(FloatWord(v));
            }
        }
        return words;
    }

    void StreamedClipPlay_Vavizav(benchmark::State& state)
    {
        std::vector<uint32_t> words = StreamedWords(kClipCurves, 0);
        animation::ClipConstant clip{};
        // The clip points into words and does not own the data, so the vector has to stay alive
        // and unchanged while the clip is played.
        clip.m_StreamedClip.data = words.data();
        clip.m_StreamedClip.dataSize = uint32_t(words.size());
        clip.m_StreamedClip.curveCount = kClipCurves;
        memory::VavizavAllocator allocator;
        clip::ClipMemory* memory = clip::CreateClipMemory(clip, kClipCurves, allocator);
        std::vector<float> values(kClipCurves);
        for (auto _ : state)
        {
            for (int step = 0; step < kClipSteps; step++)
            {
                // The clip memory is created once and kept. Each iteration therefore starts with a
                // jump back from 1.983 s to 0, followed by 119 small forward steps.
                clip::EvaluateClip(clip, float(step) / 60.0f, *memory, values.data());
                benchmark::DoNotOptimize(values.data());
            }
            benchmark::ClobberMemory();
        }
        clip::DestroyClipMemory(memory, allocator);
        state.SetItemsProcessed(state.iterations() * kClipSteps * kClipCurves);
    }

    // Each curve's cubic at t from its own array of keys, keeping its current key.
    inline void SamplePlainCurves(const std::vector<CurveKey>& keys, int curves, std::vector<int>& current, float t, float* values)
    {
        for (int c = 0; c < curves; c++)
        {
            // Keys are stored curve after curve, kClipKeys to a curve.
            const CurveKey* curve = &keys[size_t(c) * kClipKeys];
            int& k = current[size_t(c)];
            // Only moves forward, so t must not go down between calls unless current is set back
            // to 0 first. It stops at the last key, whose cubic is then extended. A time equal to
            // a key's selects that key: step 2 at 2/60 s already uses key 1.
            while (k + 1 < kClipKeys && curve[k + 1].time <= t)
                k++;
            const CurveKey& key = curve[k];
            const float d = t - key.time;
            values[c] = ((key.c0 * d + key.c1) * d + key.c2) * d + key.c3;
        }
    }

    // The same cubics from one array of keys per curve, each curve keeping its current key.
    void StreamedClipPlay_PlainLoop(benchmark::State& state)
    {
        std::vector<CurveKey> keys(size_t(kClipCurves) * kClipKeys);
        for (int c = 0; c < kClipCurves; c++)
            for (int k = 0; k < kClipKeys; k++)
                keys[size_t(c) * kClipKeys + size_t(k)] = KeyOf(c, k);
        std::vector<int> current(kClipCurves);
        std::vector<float> values(kClipCurves);
        for (auto _ : state)
        {
            // Going back to time 0 needs the cursors back at key 0, since SamplePlainCurves cannot
            // move them backwards.
            std::fill(current.begin(), current.end(), 0);
            for (int step = 0; step < kClipSteps; step++)
            {
                const float t = float(step) / 60.0f;
                SamplePlainCurves(keys, kClipCurves, current, t, values.data());
                benchmark::DoNotOptimize(values.data());
            }
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kClipSteps * kClipCurves);
    }
}

namespace
{
    // Two layers on one machine, each playing one 40-curve streamed clip (layer 1 on motion set
    // 1, override at weight 0.5) into 40 float values.
    enum
    {
        kControllerValues = 40
    };

    struct GenericController
    {
        memory::ChainedAllocator allocator;
        animation::ControllerConstant* controller = nullptr;
        animation::ControllerMemory* memory = nullptr;
        animation::ControllerWorkspace* workspace = nullptr;
        ValueArrayConstant* values = nullptr;
        ValueArray* defaults = nullptr;
        // Holds the streams that clips refers to, while muscles refers to clips and the clip set
        // to muscles. All are members of one object, so a GenericController must be filled and
        // used where it was built.
        std::vector<uint32_t> words[2];
        animation::ClipConstant clips[2] = {};
        animation::ClipMuscleConstant muscles[2];
        animation::ClipSet* clipSet = nullptr;
        animation::ClipSetMemory* clipMemory = nullptr;
        animation::AnimatorMemory animatorMemory;
        animation::AvatarWorkspace avatarWorkspace;
        animation::AnimatorOutput output;
        animation::ControllerEvaluationConstants evaluation;

        GenericController()
        {
            // One single-clip tree per motion set: set 0 plays clip 0 for layer 0, and set 1 plays
            // clip 1 for layer 1. Both trees hang on the one state the machine has.
            blendtree::BlendTreeConstant* trees[2] = { blendtree::CreateSingleClipBlendTree(0, allocator), blendtree::CreateSingleClipBlendTree(1, allocator) };
            statemachine::StateConstant* state = statemachine::CreateStateConstant(nullptr, 0, 1.0f, false, false, 0.0f, trees, 2, 100, 200, 0, true, allocator);
            statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 2, allocator);
            animation::LayerConstant* layers[2] = { animation::CreateLayerConstant(0, 0, allocator), animation::CreateLayerConstant(0, 1, allocator) };
            const ControllerBuilder::Parameters parameters = ControllerBuilder::MakeParameters({ { 7, kFloatType } }, allocator);
            controller = animation::CreateControllerConstant(layers, 2, &machine, 1, parameters.constant, parameters.defaults, allocator);

            std::vector<uint32_t> kinds(kControllerValues, kFloatType);
            values = CreateValueArrayConstant(kinds.data(), kControllerValues, allocator);
            defaults = CreateValueArray(values, allocator);
            memory = animation::CreateControllerMemory(controller, nullptr, values, allocator);
            workspace = animation::CreateControllerWorkspace(controller, nullptr, values, allocator);
            // The weight of the upper layer. The plain loop writes the same 0.5 as a literal in
            // its lerp, so a change here has to be made there as well.
            memory->m_LayerWeights[1] = 0.5f;
            memory->m_StateMachineMemory[0]->m_MotionSetAutoWeightArray[1] = 1.0f;

            clipSet = animation::CreateClipSet(controller, 2, allocator);
            clipSet->m_Values = CreateValueArrayConstant(kinds.data(), kControllerValues, allocator);
            for (int j = 0; j < 2; j++)
            {
                // Clip 0 takes curves 0 to 39 and clip 1 curves 40 to 79, which is the numbering
                // the plain loop uses for its two halves.
                words[j] = StreamedWords(kControllerValues, j * kControllerValues);
                clips[j].m_StreamedClip.data = words[j].data();
                clips[j].m_StreamedClip.dataSize = uint32_t(words[j].size());
                clips[j].m_StreamedClip.curveCount = kControllerValues;
                muscles[j].m_Clip = &clips[j];
                muscles[j].m_StartTime = 0.0f;
                // A length of 2 s, so normalized time times 2 is the clip time in seconds.
                muscles[j].m_StopTime = 2.0f;
                animation::ClipSetClip& entry = clipSet->m_Clips[j];
                entry.m_Clip = &muscles[j];
                entry.m_ClipIndex = j;
                entry.m_FloatIndices = transfer::AllocateRecords<uint16_t>(allocator, kControllerValues);
                // Maps curve v of the clip to value slot v. Both clips use the same mapping and so
                // write the same 40 values, which is what gives the layers something to blend.
                for (int v = 0; v < kControllerValues; v++)
                    entry.m_FloatIndices[v] = uint16_t(v);
            }
            clipMemory = animation::CreateClipSetMemory(clipSet, 0, allocator);

            // The state output is filled in by hand, as no state machine step is run in this
            // benchmark: each motion set plays its own clip as a single motion.
            statemachine::StateOutput& current = workspace->m_StateMachineOutput[0]->m_CurrentState;
            for (uint32_t set = 0; set < 2; set++)
                ControllerBuilder::PlayOneMotion(current.m_Motions[set], set);
            animatorMemory.m_ControllerMemory = memory;
            avatarWorkspace.m_ControllerWorkspace = workspace;
            output.m_DynamicValues = CreateValueArray(values, allocator);
            evaluation.m_Controller = controller;
            evaluation.m_ClipSet = clipSet;
            evaluation.m_DefaultValues = defaults;
        }
    };

    void EvaluateController_Vavizav(benchmark::State& state)
    {
        GenericController c;
        animation::AnimatorInput input;
        input.m_DeltaTime = 1.0f / 60.0f;
        statemachine::StateOutput& current = c.workspace->m_StateMachineOutput[0]->m_CurrentState;
        for (auto _ : state)
        {
            for (int step = 0; step < kClipSteps; step++)
            {
                // The old time has to be saved before it is overwritten on the next line, the way
                // a state machine step would leave the pair.
                current.m_PreviousTime = current.m_NormalizedTime;
                // Over a clip of 2 s, step / 120 is the same moment as step / 60 seconds in the
                // plain loop. Step 60, for instance, is normalized time 0.5 and clip time 1 s.
                current.m_NormalizedTime = float(step) / 120.0f;
                animation::EvaluateController(c.evaluation, input, c.output, c.animatorMemory, c.avatarWorkspace, *c.clipMemory);
                benchmark::DoNotOptimize(c.output.m_DynamicValues->m_FloatValues.Get());
            }
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kClipSteps * kControllerValues);
    }

    // The same two sets of cubics from arrays of keys, the second lerped over the first at 0.5.
    void EvaluateController_PlainLoop(benchmark::State& state)
    {
        // The first 40 curves are the base layer and the next 40 the layer above it.
        const int curves = 2 * kControllerValues;
        std::vector<CurveKey> keys(size_t(curves) * kClipKeys);
        for (int c = 0; c < curves; c++)
            for (int k = 0; k < kClipKeys; k++)
                keys[size_t(c) * kClipKeys + size_t(k)] = KeyOf(c, k);
        std::vector<int> current(curves);
        std::vector<float> sampled(curves), values(kControllerValues);
        for (auto _ : state)
        {
            std::fill(current.begin(), current.end(), 0);
            for (int step = 0; step < kClipSteps; step++)
            {
                const float t = float(step) / 60.0f;
                SamplePlainCurves(keys, curves, current, t, sampled.data());
                // At a key, value v is v - k in the base and 40 + v - k above it, so halfway
                // between them the result is v + 20 - k. Items are counted per blended value, 40 a
                // step, and not per sampled curve.
                for (int v = 0; v < kControllerValues; v++)
                    values[size_t(v)] = sampled[size_t(v)] + (sampled[size_t(kControllerValues + v)] - sampled[size_t(v)]) * 0.5f;
                benchmark::DoNotOptimize(values.data());
            }
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kClipSteps * kControllerValues);
    }
}

BENCHMARK(EvaluateController_Vavizav);
BENCHMARK(EvaluateController_PlainLoop);

BENCHMARK(SkeletonPoseLocalToGlobal_Vavizav);
BENCHMARK(SkeletonPoseLocalToGlobal_ScalarLoop);
BENCHMARK(ValueArrayBlend_Vavizav);
BENCHMARK(ValueArrayBlend_ScalarLoop);
BENCHMARK(StateMachineStep_Vavizav);
BENCHMARK(StateMachineStep_PlainLoop);
BENCHMARK(StreamedClipPlay_Vavizav);
BENCHMARK(StreamedClipPlay_PlainLoop);

namespace
{
    // Twist distribution and a full IK solve (four goals and the look-at) on the synthetic rig,
    // against the same quaternion steps written out on plain arrays of floats.
    struct HumanScene
    {
        memory::ChainedAllocator allocator;
        HumanRig::Rig rig;
        human::Human* human = nullptr;
        skeleton::SkeletonPose* start = nullptr;
        human::HumanPose goals;

        HumanScene()
        {
            rig = HumanRig::Build(HumanRig::kFull, allocator);
            human = HumanRig::MakeHuman(rig, allocator);
            start = skeleton::CreateSkeletonPose(rig.skeleton, allocator);
            human::HumanPose pose;
            // Muscle values spread over -0.3 to 0.3, so the limbs are bent and twisted and the
            // solver does not start from a rest pose.
            for (int m = 0; m < human::kBodyMuscleCount; m++)
                pose.m_DoFArray[m] = 0.3f * std::sin(0.7f * float(m) + 0.4f);
            // The copy comes first, so a node that the muscle conversion does not write still has
            // the transform of the human's own pose.
            skeleton::SkeletonPoseCopy(human->m_SkeletonPose.Get(), start);
            human::HumanMusclesToSkeletonPose(human, pose, start);
            // Two low targets for the feet, then two for the hands at about shoulder height.
            // PlainRig::IK pairs goal numbers with limbs through its rows table and depends on
            // this order.
            const math::float4 targets[4] = { math::float4(-0.12f, 0.15f, 0.1f, 0.0f), math::float4(0.12f, 0.12f, -0.05f, 0.0f),
                                              math::float4(-0.45f, 1.25f, 0.2f, 0.0f), math::float4(0.4f, 1.2f, 0.25f, 0.0f) };
            for (int g = 0; g < 4; g++)
            {
                goals.m_GoalArray[g].m_X = math::xform(targets[g], math::normalize(math::float4(0.1f * float(g), 0.2f, -0.1f, 1.0f)), math::float4(1.0f));
                // The plain solver assumes full weights: it passes 1 to Solve and never reads
                // these two fields. Lowering them here would make the comparison of poses fail.
                goals.m_GoalArray[g].m_WeightT = 1.0f;
                goals.m_GoalArray[g].m_WeightR = 1.0f;
            }
            goals.m_LookAtPosition = math::float4(0.5f, 1.7f, 1.5f, 0.0f);
            // PlainRig::LookAt reads the four lanes as the clamp, body, head and eye weights, in
            // this order.
            goals.m_LookAtWeight = math::float4(0.5f, 1.0f, 1.0f, 1.0f);
        }
    };

    void HumanTwistAndIK_Vavizav(benchmark::State& state)
    {
        HumanScene scene;
        skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(scene.rig.skeleton, scene.allocator);
        skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(scene.rig.skeleton, scene.allocator);
        skeleton::SkeletonPose* scratch = skeleton::CreateSkeletonPose(scene.rig.skeleton, scene.allocator);
        for (auto _ : state)
        {
            // The twist and the solve change local in place, so it is restored from start in each
            // iteration. Otherwise the second iteration would begin from a solved pose and measure
            // different work.
            skeleton::SkeletonPoseCopy(scene.start, local);
            human::HumanDistributeTwist(scene.human, local, scratch);
            // The solver reads the global pose, and the twist step has just changed local
            // rotations, so the conversion has to sit between the two.
            skeleton::SkeletonPoseLocalToGlobal(scene.rig.skeleton, local, global);
            human::HumanSolveIK(scene.human, scene.goals, local, global, scratch);
            benchmark::DoNotOptimize(local->m_X.Get());
            benchmark::ClobberMemory();
        }
    }

    // Plain quaternions and vectors of floats, and the same steps on arrays of them.
    struct Q
    {
        float x, y, z, w;
    };
    struct V
    {
        float x, y, z;
    };
    struct Node
    {
        V t;
        Q q;
        V s;
    };

    // The Hamilton product: rotating by the result applies b first and then a.
    Q Mul(const Q& a, const Q& b)
    {
        return { a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                 a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z };
    }
    // The inverse of a rotation, provided the quaternion has unit length.
    Q Conj(const Q& q) { return { -q.x, -q.y, -q.z, q.w }; }
    Q Norm(const Q& q)
    {
        const float inverse = 1.0f / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        return { q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse };
    }
    float DotQ(const Q& a, const Q& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    V Add(const V& a, const V& b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
    V Sub(const V& a, const V& b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
    V Scale(const V& a, float k) { return { a.x * k, a.y * k, a.z * k }; }
    V MulV(const V& a, const V& b) { return { a.x * b.x, a.y * b.y, a.z * b.z }; }
    float Dot(const V& a, const V& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    V Cross(const V& a, const V& b) { return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x }; }
    float Len(const V& v) { return std::sqrt(Dot(v, v)); }
    V Rotate(const Q& q, const V& v)
    {
        const V u{ q.x, q.y, q.z };
        return Add(Add(Scale(v, 2.0f * q.w * q.w - 1.0f), Scale(u, 2.0f * Dot(u, v))), Scale(Cross(u, v), 2.0f * q.w));
    }
    // Parent and child transform combined: the child's translation is scaled, then rotated, then
    // moved by the parent. Scales multiply per component, so no shear is represented.
    Node Compose(const Node& p, const Node& c) { return { Add(p.t, Rotate(p.q, MulV(p.s, c.t))), Norm(Mul(p.q, c.q)), MulV(p.s, c.s) }; }
    // Undoes Compose: with p as the parent, the result is the local transform that Compose(p,
    // result) turns back into g. The parent's scale must not have a zero component.
    Node InvCompose(const Node& p, const Node& g)
    {
        const V inverse{ 1.0f / p.s.x, 1.0f / p.s.y, 1.0f / p.s.z };
        const Q c = Conj(p.q);
        return { MulV(Rotate(c, Sub(g.t, p.t)), inverse), Norm(Mul(c, g.q)), MulV(g.s, inverse) };
    }
    // Shortest arc from u to v; false without one.
    bool Arc(Q& out, const V& u, const V& v)
    {
        const V c = Cross(u, v);
        // Half-way construction that needs no trigonometry. For u = (1, 0, 0) and v = (0, 1, 0) it
        // gives (0, 0, 1, 1), which normalises to a quarter turn about z. Opposite vectors or a
        // zero vector give all zeros and make the function return false.
        const Q arc{ c.x, c.y, c.z, Dot(u, v) + std::sqrt(Dot(u, u) * Dot(v, v)) };
        // Written as a negated comparison so that a result that is not a number is rejected too.
        if (!(DotQ(arc, arc) > 0.0f))
            return false;
        out = Norm(arc);
        return true;
    }

    // A joint's own frame: pre and post rotate into and out of it, and sgn, min and max describe
    // the three angles inside it. ToAxes and FromAxes convert between this form and a local
    // rotation.
    struct PlainAxes
    {
        Q pre, post;
        float sgn[3], min[3], max[3];
        uint32_t type;
    };

    struct PlainRig
    {
        std::vector<int> parent;
        std::vector<int> axesOf;
        std::vector<PlainAxes> axes;
        std::vector<Node> start, local, global, scratch;
        int bone[human::kBodyBoneCount];
        // Local translations from the human's own pose rather than the start pose. EyePoint uses
        // them to place the eyes on the head.
        std::vector<V> reference;
        // The four twist factors are forearm, arm, leg and upper leg. The third number in the rows
        // of Twist selects among them.
        float armStretch, legStretch, twist[4];
        V goalT[4];
        Q goalQ[4];
        V lookAt;
        float lookWeights[4];

        static Q FromF4(const math::float4& q) { return { q.x, q.y, q.z, q.w }; }
        static V FromV4(const math::float4& v) { return { v.x, v.y, v.z }; }

        // Copies all that the solve needs into plain arrays once, outside the timed loop. Bone
        // numbers are later used as indices without a check, so the scene must have every bone
        // that the twist, look-at and limb steps name.
        explicit PlainRig(const HumanScene& scene)
        {
            const skeleton::Skeleton* s = scene.rig.skeleton;
            for (uint32_t n = 0; n < s->m_Count; n++)
            {
                parent.push_back(s->m_Node[n].m_ParentId);
                axesOf.push_back(s->m_Node[n].m_AxesId);
                const math::xform& x = scene.start->m_X[n];
                start.push_back({ FromV4(x.t), FromF4(x.q), FromV4(x.s) });
                reference.push_back(FromV4(scene.human->m_SkeletonPose->m_X[n].t));
            }
            for (uint32_t a = 0; a < s->m_AxesCount; a++)
            {
                const skeleton::Axes& src = s->m_AxesArray[a];
                PlainAxes p;
                p.pre = FromF4(src.m_PreQ);
                p.post = FromF4(src.m_PostQ);
                for (int i = 0; i < 3; i++)
                {
                    // Reduced to exactly -1 or 1, with zero counted as positive, so that
                    // multiplying by it twice restores an angle.
                    p.sgn[i] = src.m_Sgn[i] < 0.0f ? -1.0f : 1.0f;
                    p.min[i] = src.m_Limit.m_Min[i];
                    p.max[i] = src.m_Limit.m_Max[i];
                }
                p.type = src.m_Type;
                axes.push_back(p);
            }
            // Gives all four poses the same size. Later assignments and writes then fit in the
            // storage already there.
            local = global = scratch = start;
            for (int b = 0; b < human::kBodyBoneCount; b++)
                bone[b] = scene.human->m_HumanBoneIndex[b];
            armStretch = scene.human->m_ArmStretch;
            legStretch = scene.human->m_LegStretch;
            twist[0] = scene.human->m_ForeArmTwist;
            twist[1] = scene.human->m_ArmTwist;
            twist[2] = scene.human->m_LegTwist;
            twist[3] = scene.human->m_UpperLegTwist;
            for (int g = 0; g < 4; g++)
            {
                goalT[g] = FromV4(scene.goals.m_GoalArray[g].m_X.t);
                goalQ[g] = FromF4(scene.goals.m_GoalArray[g].m_X.q);
            }
            lookAt = FromV4(scene.goals.m_LookAtPosition);
            for (int i = 0; i < 4; i++)
                lookWeights[i] = scene.goals.m_LookAtWeight[i];
        }

        // Recomputes global transforms from stop down to n. The parent of stop is read from to and
        // must be up to date already, and nodes outside this chain are left alone. With
        // rotationOnly, translations and scales in to keep their old values.
        void ChainToGlobal(std::vector<Node>& from, std::vector<Node>& to, int n, int stop, bool rotationOnly)
        {
            const int p = parent[size_t(n)];
            if (p < 0)
            {
                if (rotationOnly)
                    to[size_t(n)].q = from[size_t(n)].q;
                else
                    to[size_t(n)] = from[size_t(n)];
                return;
            }
            // The recursion runs before the node's own product, so the parent is finished first.
            // Passing n as stop updates just that node.
            if (n != stop)
                ChainToGlobal(from, to, p, stop, rotationOnly);
            if (rotationOnly)
                to[size_t(n)].q = Norm(Mul(to[size_t(p)].q, from[size_t(n)].q));
            else
                to[size_t(n)] = Compose(to[size_t(p)], from[size_t(n)]);
        }

        // The way back, from n up to stop. Each node is computed from two global transforms in
        // from and written to to, so the order along the chain does not matter as long as from and
        // to are different poses.
        void ChainToLocal(std::vector<Node>& from, std::vector<Node>& to, int n, int stop, bool rotationOnly)
        {
            while (n >= 0)
            {
                const int p = parent[size_t(n)];
                if (p < 0)
                {
                    to[size_t(n)] = from[size_t(n)];
                    return;
                }
                if (rotationOnly)
                    to[size_t(n)].q = Norm(Mul(Conj(from[size_t(p)].q), from[size_t(n)].q));
                else
                    to[size_t(n)] = InvCompose(from[size_t(p)], from[size_t(n)]);
                if (n == stop)
                    return;
                n = p;
            }
        }

        static float HalfTan(float angle)
        {
            // The half angle is kept within the engine's bounds, as the tangent has a pole at a
            // quarter turn. The rational approximation uses the engine's own constants, so the
            // plain result follows the engine's rounding behaviour closely.
            const float x = std::min(std::max(angle * 0.5f, math::Constants::kHalfAngleMin), math::Constants::kHalfAngleMax);
            const float x2 = x * x;
            return x * (1.0f + x2 * math::Constants::kTanC3) / (1.0f + x2 * (math::Constants::kTanC1 + x2 * math::Constants::kTanC2));
        }

        // Turns the local rotation of node n into three values relative to the joint's limits. The
        // node must have axes, since axesOf is used as an index here and in the functions that
        // build on this one.
        void ToAxes(float out[3], int n)
        {
            const PlainAxes& a = axes[size_t(axesOf[size_t(n)])];
            const Q c = Norm(Mul(Mul(Conj(a.pre), local[size_t(n)].q), a.post));
            float angles[3];
            if (a.type == skeleton::Axes::kEulerType)
            {
                // This is minus half the sine of the second angle for a rotation built as z * y *
                // x, the order FromAxes uses. The clamp to half a unit keeps rounding from taking
                // asin outside its range.
                const float s = c.z * c.x - c.w * c.y;
                angles[0] = std::atan2(c.w * c.x + c.z * c.y, c.z * c.z + c.w * c.w - 0.5f);
                angles[1] = -std::asin(2.0f * std::min(std::max(s, -0.5f), 0.5f));
                angles[2] = std::atan2(c.y * c.x + c.z * c.w, c.x * c.x + c.w * c.w - 0.5f);
            }
            else
            {
                // Dividing by w leaves tangents of half angles. It needs w to be non-zero, that is
                // a rotation of less than a half turn.
                const float inverse = 1.0f / c.w;
                const float x = c.x * inverse, y = c.y * inverse, z = c.z * inverse;
                const float sign = a.type == 1 ? 1.0f : -1.0f;
                const float scale = 1.0f / (1.0f + x * x);
                // Solves the product formula in FromAxes for its tangents. With sign 1 and
                // tangents (1, 0.5, 0), FromAxes forms y = 0.5 and z = -0.5. Here (0.5 + 0.5) / 2
                // gives 0.5 back and (-0.5 + 0.5) / 2 gives 0.
                const float t[3] = { x, (y - sign * x * z) * scale, (z + sign * x * y) * scale };
                for (int i = 0; i < 3; i++)
                    angles[i] = 2.0f * std::atan(t[i]) * a.sgn[i];
            }
            // Each side of zero is scaled by its own limit: -30 degrees with a minimum of -60
            // becomes -0.5, and 45 with a maximum of 90 becomes 0.5. A side whose limit does not
            // reach past zero gives 0, which also avoids dividing by zero. Values beyond a limit
            // are not clamped.
            for (int i = 0; i < 3; i++)
                out[i] = angles[i] < 0.0f ? (a.min[i] < 0.0f ? -angles[i] / a.min[i] : 0.0f) : (a.max[i] > 0.0f ? angles[i] / a.max[i] : 0.0f);
        }

        void FromAxes(const float v[3], int n)
        {
            const PlainAxes& a = axes[size_t(axesOf[size_t(n)])];
            float angles[3];
            // The reverse scaling: -0.5 with a minimum of -60 degrees gives 0.5 * -60 = -30.
            for (int i = 0; i < 3; i++)
                angles[i] = v[i] < 0.0f ? -v[i] * a.min[i] : v[i] * a.max[i];
            Q c;
            if (a.type == skeleton::Axes::kEulerType)
            {
                const Q rx{ std::sin(angles[0] * 0.5f), 0, 0, std::cos(angles[0] * 0.5f) };
                const Q ry{ 0, std::sin(angles[1] * 0.5f), 0, std::cos(angles[1] * 0.5f) };
                const Q rz{ 0, 0, std::sin(angles[2] * 0.5f), std::cos(angles[2] * 0.5f) };
                c = Mul(Mul(rz, ry), rx);
            }
            else
            {
                float t[3];
                for (int i = 0; i < 3; i++)
                    t[i] = HalfTan(angles[i]) * a.sgn[i];
                const float sign = a.type == 1 ? 1.0f : -1.0f;
                // The product of a turn about x and a swing in y and z, written with half-angle
                // tangents and w = 1. The sign sets which of the two is applied first. Normalising
                // afterwards supplies the common factor.
                c = Norm({ t[0], t[1] + sign * t[0] * t[2], t[2] - sign * t[0] * t[1], 1.0f });
            }
            local[size_t(n)].q = Norm(Mul(Mul(a.pre, c), Conj(a.post)));
        }

        // Replaces rotation by target plus a turn about the joint's x axis. The difference between
        // the two is taken in the joint's frame, and its y and z parts are dropped. The swing thus
        // comes exactly from target, and rotation contributes nothing but its twist.
        void KeepTwist(const Q& target, Q& rotation, int n)
        {
            const Q& post = axes[size_t(axesOf[size_t(n)])].post;
            const Q r = Mul(Mul(Mul(Conj(post), Conj(target)), rotation), post);
            const Q twist = Norm({ r.x, 0.0f, 0.0f, r.w });
            rotation = Norm(Mul(Mul(Mul(target, post), twist), Conj(post)));
        }

        // Leaves bone A with the share f of its twist and lets bone B take up the rest, so that
        // B's orientation relative to A's parent does not change. With f = 0.5 and a twist value
        // of 0.8, A keeps 0.4.
        void BoneTwist(int A, int B, float f)
        {
            const int a = bone[A], b = bone[B];
            // With the parent set to identity, the chain below gives rotations relative to A's
            // parent. The global pose is not needed, and both A's and B's results are in one
            // frame.
            scratch[size_t(parent[size_t(a)])].q = { 0, 0, 0, 1 };
            ChainToGlobal(local, scratch, b, a, true);
            const Q q0 = local[size_t(a)].q;
            // Has to be saved before A changes, as it is the orientation that B must end up with.
            const Q eb = scratch[size_t(b)].q;
            float v[3];
            ToAxes(v, a);
            v[0] *= f;
            FromAxes(v, a);
            // The trip through the axis values goes through an approximated tangent. Taking the
            // swing back from q0 leaves the twist as the only thing that changed.
            KeepTwist(q0, local[size_t(a)].q, a);
            // Recomputes A with its new twist. B's entry is then overwritten with the saved
            // orientation, and the last step derives the local rotation B needs under the new A.
            ChainToGlobal(local, scratch, b, a, true);
            scratch[size_t(b)].q = eb;
            ChainToLocal(scratch, local, b, b, true);
        }

        void Twist()
        {
            // Each row is the bone, the bone below it and the factor. The lower segment of a limb
            // is handled before the upper one. The other way round, the twist handed down by the
            // upper segment would be partly passed on again to the hand or foot.
            const int pairs[8][3] = { { 15, 17, 0 }, { 13, 15, 1 }, { 16, 18, 0 }, { 14, 16, 1 }, { 3, 5, 2 }, { 1, 3, 3 }, { 4, 6, 2 }, { 2, 4, 3 } };
            for (const auto& p : pairs)
                BoneTwist(p[0], p[1], twist[p[2]]);
        }

        // A bone's global rotation expressed in its joint frame. Goals are compared in this frame,
        // and IK multiplies by the inverse of post to get back to the bone's own rotation.
        Q GoalFrame(int n, const Q& q) { return Norm(Mul(q, axes[size_t(axesOf[size_t(n)])].post)); }

        Q LookDelta(const V& p, const V& P, const Q& G, const V& axis, const V& target, float weight)
        {
            const float d = Len(Sub(target, P));
            // The point now looked at, as far from P as the target is. The look direction is minus
            // the given axis, turned by G.
            const V look = Sub(P, Rotate(G, Scale(axis, d)));
            Q arc;
            // The arc is measured from the pivot p and not from the eye, because the bone turns
            // about p. Without an arc the bone is left as it is.
            if (!Arc(arc, Sub(look, p), Sub(target, p)))
                return { 0, 0, 0, 1 };
            // Scales the half-angle tangent, not the angle. A quarter turn at weight 0.5 becomes 2
            // * atan(0.5), about 53 degrees. Weight 1 keeps the full turn and weight 0 gives none.
            return Norm({ weight * arc.x, weight * arc.y, weight * arc.z, arc.w });
        }

        V EyePoint()
        {
            const Node& head = global[size_t(bone[human::kHead])];
            // The midpoint of the two eyes in the space of the head, which assumes that both eye
            // bones are direct children of it.
            const V mid = Scale(Add(reference[size_t(bone[human::kLeftEye])], reference[size_t(bone[human::kRightEye])]), 0.5f);
            return Add(head.t, Rotate(head.q, MulV(head.s, mid)));
        }

        // Turns one bone in global space and stores the matching local rotation. Global transforms
        // below the bone are stale afterwards, so the caller has to rebuild the chain before
        // reading them.
        void Turn(int n, const V& P, const Q& G, const V& axis, const V& target, float weight)
        {
            const Q delta = LookDelta(global[size_t(n)].t, P, G, axis, target, weight);
            global[size_t(n)].q = Norm(Mul(delta, global[size_t(n)].q));
            ChainToLocal(global, local, n, n, true);
        }

        void LookAt()
        {
            const V up{ 0, 1, 0 };
            V target = lookAt;
            const int spine = bone[human::kSpine], chest = bone[human::kChest], neck = bone[human::kNeck], head = bone[human::kHead];
            const float c = lookWeights[0], b = lookWeights[1], h = lookWeights[2], e = lookWeights[3];
            // Limits how far the look can turn before any bone moves. The steps after this all use
            // target, so moving it here bounds the body, the head and the eyes alike.
            if (c > 0.0f)
            {
                const Q G = GoalFrame(head, global[size_t(head)].q);
                const V C = EyePoint();
                const V toTarget = Sub(target, C);
                // The present look direction, stretched to the distance of the target, so that the
                // arc joins two vectors of equal length.
                const V Vl = Scale(Rotate(G, { 0, Len(toTarget), 0 }), -1.0f);
                Q q;
                if (Arc(q, Vl, toTarget))
                {
                    if (q.w < 0.0f)
                        q = { -q.x, -q.y, -q.z, -q.w };
                    // The cosine of half the widest turn allowed, which is (1 - c) * 180 degrees.
                    // The scene's c of 0.5 allows 90 degrees, so F is cos 45 = 0.707. The
                    // quaternion's w is the cosine of half the turn needed, so a smaller w means
                    // the turn is too wide.
                    const float F = cosf((1.0f - c) * 180.0f * 0.017453292f * 0.5f);
                    if (F > q.w)
                    {
                        const float r = q.w / F;
                        target = Add(C, Rotate({ q.x * r, q.y * r, q.z * r, 1.0f + q.w - r }, Vl));
                    }
                }
            }
            if (b > 0.0f)
            {
                // The spine makes a reduced turn at half the weight. The chain up to the head is
                // then rebuilt, so the chest corrects what remains and does not repeat the spine's
                // share.
                Turn(spine, global[size_t(head)].t, GoalFrame(head, global[size_t(head)].q), up, target, 0.5f * b);
                ChainToGlobal(local, global, head, spine, false);
                Turn(chest, global[size_t(head)].t, GoalFrame(head, global[size_t(head)].q), up, target, b);
            }
            if (h > 0.0f)
            {
                // Picks up the chest's turn, which changed just the chest's own entry.
                ChainToGlobal(local, global, head, spine, false);
                Turn(neck, EyePoint(), GoalFrame(head, global[size_t(head)].q), up, target, 0.5f * h);
                // The eye point moves when the head turns, so one turn does not aim exactly. Each
                // pass ends by placing the head under the neck again, and the next one measures
                // from there.
                for (int pass = 0; pass < 3; pass++)
                {
                    Turn(head, EyePoint(), GoalFrame(head, global[size_t(head)].q), up, target, h * h);
                    ChainToGlobal(local, global, head, head, false);
                }
            }
            if (e > 0.0f)
            {
                for (int eye : { bone[human::kLeftEye], bone[human::kRightEye] })
                {
                    // Starts at the spine because the body and head steps may have changed
                    // everything between it and the eye. An eye is both the pivot and the
                    // viewpoint, and it looks along a different axis from the head.
                    ChainToGlobal(local, global, eye, spine, false);
                    const V p = global[size_t(eye)].t;
                    Turn(eye, p, GoalFrame(eye, global[size_t(eye)].q), { -1, 0, 0 }, target, e);
                }
            }
        }

        // Lengthens a limb a little as the goal nears or passes its reach, which softens the snap
        // to a straight limb. It changes local translations only, so the caller must rebuild the
        // global chain before solving.
        void Stretch(int top, int middle, int end, const V& goal, float k)
        {
            const float a = Len(Sub(global[size_t(middle)].t, global[size_t(top)].t));
            const float b = Len(Sub(global[size_t(end)].t, global[size_t(middle)].t));
            const float r = Len(Sub(goal, global[size_t(top)].t)) / (a + b);
            if (r <= 1.0f - k)
                return;
            // Ramps from 0 at a ratio of 1 - k to 1 at 1 + k and is then squared. With k = 0.05
            // and a goal exactly at full reach, u is 0.5 and both segments grow by the factor 1 +
            // 0.05 * 0.25 = 1.0125. The factor never exceeds 1 + k.
            const float u = std::min(std::max((r - (1.0f - k)) / (2.0f * k), 0.0f), 1.0f);
            const float f = 1.0f + k * u * u;
            local[size_t(middle)].t = Scale(local[size_t(middle)].t, f);
            local[size_t(end)].t = Scale(local[size_t(end)].t, f);
        }

        // Straight interpolation followed by normalisation, with b flipped into a's hemisphere so
        // that the shorter way is taken. Weight 0 gives a, and weight 1 gives b's rotation.
        static Q Towards(const Q& a, const Q& b, float w)
        {
            const float sigma = DotQ(a, b) < 0.0f ? -1.0f : 1.0f;
            return Norm({ a.x + (b.x * sigma - a.x) * w, a.y + (b.y * sigma - a.y) * w, a.z + (b.z * sigma - a.z) * w, a.w + (b.w * sigma - a.w) * w });
        }

        // A two-bone solve: the middle joint is bent until the limb has the right length, then the
        // top joint swings it onto the goal. The global transform of top must be current on entry.
        void Solve(int top, int middle, int end, const V& goal, float weight)
        {
            const Q topStart = local[size_t(top)].q, middleStart = local[size_t(middle)].q;
            float v[3];
            ToAxes(v, middle);
            // Clears the second axis value of the middle joint and eases the third by a tenth
            // before the geometry is measured, so the solve starts from a cleaned-up bend rather
            // than from whatever the pose held.
            v[1] = 0.0f;
            v[2] *= 0.9f;
            FromAxes(v, middle);
            ChainToGlobal(local, global, end, middle, false);
            const V upper = Sub(global[size_t(middle)].t, global[size_t(top)].t);
            const V lower = Sub(global[size_t(end)].t, global[size_t(middle)].t);
            const float a = Len(upper), b = Len(lower), c = Len(Sub(global[size_t(end)].t, global[size_t(top)].t));
            const float d = Len(Sub(goal, global[size_t(top)].t));
            const float inverse = 1.0f / (2.0f * a * b);
            // Half the change of the angle at the middle joint, both angles from the law of
            // cosines, and halved as quaternions take half angles. With both bones of length 1, a
            // present span of 1.414 means 90 degrees and a goal at 1 means 60, so delta is 15
            // degrees. The clamps make an unreachable goal straighten the limb.
            const float delta = (std::acos(std::min(std::max((a * a + b * b - c * c) * inverse, -1.0f), 1.0f)) -
                                 std::acos(std::min(std::max((a * a + b * b - d * d) * inverse, -1.0f), 1.0f))) * 0.5f;
            const V plane = Cross(upper, lower);
            // A straight limb has no bending plane, and normalising the zero vector would fail.
            // The middle joint then keeps its rotation.
            if (Dot(plane, plane) > 0.0f)
            {
                const V n = Scale(plane, 1.0f / Len(plane));
                global[size_t(middle)].q = Norm(Mul({ n.x * std::sin(delta), n.y * std::sin(delta), n.z * std::sin(delta), std::cos(delta) }, global[size_t(middle)].q));
            }
            ChainToLocal(global, local, middle, middle, false);
            local[size_t(middle)].q = Towards(middleStart, local[size_t(middle)].q, weight);
            // The weighted bend moves the end, so its position is needed again before the top
            // joint can be aimed.
            ChainToGlobal(local, global, end, middle, false);
            Q turn;
            if (Arc(turn, Sub(global[size_t(end)].t, global[size_t(top)].t), Sub(goal, global[size_t(top)].t)))
                global[size_t(top)].q = Norm(Mul(turn, global[size_t(top)].q));
            ChainToLocal(global, local, top, top, false);
            // Blends back towards the rotation on entry by the fourth power of what the weight
            // leaves out: none at weight 1, and 0.0625 at weight 0.5.
            local[size_t(top)].q = Towards(local[size_t(top)].q, topStart, std::pow(1.0f - weight, 4.0f));
        }

        // The local rotation at which all three axis values are zero, which is what FromAxes gives
        // for (0, 0, 0).
        Q ZeroValue(int n)
        {
            const PlainAxes& a = axes[size_t(axesOf[size_t(n)])];
            return Norm(Mul(a.pre, Conj(a.post)));
        }

        // Gives the end bone the global rotation R and moves the twist this needs into the bone
        // above, so that the wrist or ankle does not carry it alone. The global rotation of the
        // end bone's parent must be current on entry.
        void EndRotation(const Q& R, int endBone, int lowerBone)
        {
            const int end = bone[endBone], lower = bone[lowerBone];
            local[size_t(end)].q = Norm(Mul(Conj(global[size_t(parent[size_t(end)])].q), R));
            scratch[size_t(parent[size_t(lower)])].q = { 0, 0, 0, 1 };
            ChainToGlobal(local, scratch, end, lower, true);
            const Q lowerStart = local[size_t(lower)].q, wanted = scratch[size_t(end)].q;
            const Q lowerZero = ZeroValue(lower);
            // Both joints are set to their zero rotation to see where the end points without any
            // bend or twist. The rotation that carries this to the wanted one is then laid on the
            // lower bone as a whole.
            local[size_t(lower)].q = lowerZero;
            local[size_t(end)].q = ZeroValue(end);
            ChainToGlobal(local, scratch, end, lower, true);
            local[size_t(lower)].q = Norm(Mul(Mul(wanted, Conj(scratch[size_t(end)].q)), lowerZero));
            // Keeps the lower bone's swing, and with it the position of the end bone, and takes
            // just the twist from the rotation found above.
            KeepTwist(lowerStart, local[size_t(lower)].q, lower);
            ChainToGlobal(local, scratch, end, lower, true);
            // As in BoneTwist, the wanted orientation is put back and the end's local rotation is
            // derived from it, so the end still reaches R whatever twist the lower bone took.
            scratch[size_t(end)].q = wanted;
            ChainToLocal(scratch, local, end, end, true);
        }

        void IK()
        {
            LookAt();
            // End, upper and lower bone for each goal, in goal order: two legs, then two arms. The
            // first two rows use the leg stretch and the others the arm stretch.
            const int rows[4][3] = { { 5, 1, 3 }, { 6, 2, 4 }, { 17, 13, 15 }, { 18, 14, 16 } };
            const int hips = bone[human::kHips];
            for (int i = 0; i < 4; i++)
            {
                const int end = bone[rows[i][0]], upper = bone[rows[i][1]], lower = bone[rows[i][2]];
                // The look-at may have moved the trunk and with it the arms, so each limb's chain
                // is rebuilt from the hips before it is measured.
                ChainToGlobal(local, global, end, hips, false);
                const V e = global[size_t(end)].t;
                // With the goal at full weight this sum is the goal's position again, apart from
                // rounding.
                Stretch(upper, lower, end, Add(e, Sub(goalT[i], e)), i < 2 ? legStretch : armStretch);
                // Stretch changed the translations of the two lower bones, so their global
                // positions are brought up to date for Solve.
                ChainToGlobal(local, global, end, upper, false);
                Solve(upper, lower, end, goalT[i], 1.0f);
            }
            // Rotations come in a second pass, once all positions are solved. Solve leaves the
            // global transforms of the limb out of date, hence the rebuild at the start of each
            // turn.
            for (int i = 0; i < 4; i++)
            {
                const int end = bone[rows[i][0]];
                ChainToGlobal(local, global, end, hips, false);
                const Q C = GoalFrame(end, global[size_t(end)].q);
                // Puts the goal in the same hemisphere as the present rotation, as a weighted
                // blend between the two would need.
                const float s = std::copysign(1.0f, DotQ(C, goalQ[i]));
                const Q B = Norm({ goalQ[i].x * s, goalQ[i].y * s, goalQ[i].z * s, goalQ[i].w * s });
                EndRotation(Norm(Mul(B, Conj(axes[size_t(axesOf[size_t(end)])].post))), rows[i][0], rows[i][2]);
            }
        }

        void Run()
        {
            // The vectors have equal size, so this copies in place without allocating. Like the
            // copy of the pose on the engine's side, it belongs to the timed work.
            local = start;
            Twist();
            // A single forward pass, which relies on each parent having a lower index than its
            // children.
            for (size_t n = 0; n < local.size(); n++)
                global[n] = parent[n] < 0 ? local[n] : Compose(global[size_t(parent[n])], local[n]);
            IK();
        }
    };

    void HumanTwistAndIK_PlainLoop(benchmark::State& state)
    {
        HumanScene scene;
        PlainRig plain(scene);
        // The plain steps must land where the engine's do.
        {
            skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(scene.rig.skeleton, scene.allocator);
            skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(scene.rig.skeleton, scene.allocator);
            skeleton::SkeletonPose* scratch = skeleton::CreateSkeletonPose(scene.rig.skeleton, scene.allocator);
            skeleton::SkeletonPoseCopy(scene.start, local);
            human::HumanDistributeTwist(scene.human, local, scratch);
            skeleton::SkeletonPoseLocalToGlobal(scene.rig.skeleton, local, global);
            human::HumanSolveIK(scene.human, scene.goals, local, global, scratch);
            plain.Run();
            float worst = 0.0f;
            // The absolute dot product treats a quaternion and its negative as equal, so 0 means
            // the same rotation. Only local rotations are compared, not translations.
            for (size_t n = 0; n < plain.local.size(); n++)
                worst = std::max(worst, 1.0f - std::fabs(DotQ(plain.local[n].q, PlainRig::FromF4(local->m_X[n].q))));
            // A limit of 0.001 on 1 - |dot| lets a joint differ by about 5 degrees. Beyond that
            // the two sides would be timing different results, so the benchmark reports an error
            // before its loop starts.
            if (worst > 1e-3f)
            {
                state.SkipWithError("the plain loop does not compute the same pose");
                return;
            }
        }
        for (auto _ : state)
        {
            plain.Run();
            benchmark::DoNotOptimize(plain.local.data());
            benchmark::ClobberMemory();
        }
    }
}

BENCHMARK(HumanTwistAndIK_Vavizav);
BENCHMARK(HumanTwistAndIK_PlainLoop);

// ---------------------------------------------------------------------------------------------
// The animator update: 200 generic animators, each moving one child along a dense clip, through
// Animator::UpdateAnimators (both phases, no workers) against a loop that calls the same
// evaluation functions directly on one thread and does the rest of the frame's work for such an
// animator the plain way.

namespace
{
    using Duroz::GameObject;

    enum
    {
        kUpdatedAnimators = 200
    };

    // One clip moving "arm" from x 0 to x 1 over a second, in 31 frames.
    AnimationClip* MakeArmClip()
    {
        AnimationClip* clip = static_cast<AnimationClip*>(CreateObjectFromClassID(kClassID_AnimationClip, 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName("Reach");
        Vector3Curve curve;
        // Curves are bound by path, so this must be the name given to the child object in
        // UpdateScene and in AnimatorCrowd.
        curve.path = "arm";
        for (int k = 0; k < 2; k++)
        {
            KeyframeTpl<Vector3f> key;
            key.time = float(k);
            key.value = Vector3f(float(k), 0.5f, 0.0f);
            // Both slopes equal the rise of 1 over 1 s, so the curve between the two keys is a
            // straight line.
            key.inSlope = key.outSlope = Vector3f(1.0f, 0.0f, 0.0f);
            curve.curve.GetKeys().push_back(key);
        }
        // The keys were pushed straight into the curve's own array, so anything it has cached
        // about them has to be dropped.
        curve.curve.InvalidateCache();
        clip->GetPositionCurves().push_back(curve);
        clip->SetWrapMode(2);
        // Has to follow the curve and the wrap mode, as the dense clip is built from what the clip
        // holds at this point.
        clip->BuildDenseMuscleClip(30.0f);
        return clip;
    }

    // One layer, one looping state playing clip 0.
    AnimatorController* MakeController(AnimationClip* clip)
    {
        AnimatorController* controller =
            static_cast<AnimatorController*>(CreateObjectFromClassID(kClassID_AnimatorController, 0, kMemBaseObject, kCreateObjectDefault));
        // All the parts of the controller constant are allocated from the controller's own
        // allocator, which the build hands out here.
        vavizav::memory::ChainedAllocator& allocator = controller->BeginBuild();
        statemachine::StateConstant* state = ControllerBuilder::ClipState(0, AnimatorStringToHash("Reach"), {}, allocator);
        statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 1, allocator);
        animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, allocator);
        const ControllerBuilder::Parameters parameters = ControllerBuilder::MakeParameters({}, allocator);
        animation::ControllerConstant* constant = animation::CreateControllerConstant(&layer, 1, &machine, 1, parameters.constant, parameters.defaults, allocator);
        // The state refers to clip 0, which is the position of the clip in this one-element list.
        controller->SetBuiltController(constant, vavizav::TOSMap(), { PPtr<AnimationClip>::FromInstanceID(clip->GetInstanceID()) });
        controller->AwakeFromLoad(kAwakeLoadedOnMainThread);
        return controller;
    }

    struct UpdateScene
    {
        std::vector<GameObject*> owners;
        std::vector<Animator*> animators;
        AnimationClip* clip = nullptr;
        AnimatorController* controller = nullptr;

        UpdateScene()
        {
            StartEngineOnce();
            clip = MakeArmClip();
            controller = MakeController(clip);
            for (int i = 0; i < kUpdatedAnimators; i++)
            {
                GameObject* owner = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
                AddComponent(*owner, kClassID_Transform, nullptr);
                owner->Activate();
                GameObject* arm = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
                arm->SetName("arm");
                AddComponent(*arm, kClassID_Transform, nullptr);
                arm->Activate();
                // The arm is attached before the animator gets its controller, so the hierarchy
                // that the clip is bound to is complete by then.
                arm->QueryComponentExact<Transform>()->SetParent(owner->QueryComponentExact<Transform>(), kWorldPositionStays);
                Animator* animator = static_cast<Animator*>(AddComponent(*owner, kClassID_Animator, nullptr));
                animator->SetRuntimeAnimatorController(controller);
                owners.push_back(owner);
                animators.push_back(animator);
            }
        }
        ~UpdateScene()
        {
            // The objects whose animators use the controller go first, then the controller, and
            // the clip it refers to goes last.
            DestroyGameObjects(owners);
            DestroyObjectImmediate(controller);
            DestroyObjectImmediate(clip);
        }
    };

    void UpdateAnimators_Animator(benchmark::State& state)
    {
        UpdateScene scene;
        for (auto _ : state)
            Animator::UpdateAnimators(scene.animators.data(), kUpdatedAnimators, 1.0f / 30.0f, true, true, 1.0f / 30.0f);
        benchmark::ClobberMemory();
    }

    // The same steps per animator in one loop, each the plain way: the delta time by the
    // animator's speed; state machines and controller; the events step (none of the clips has
    // events); the root motion step as the update takes it for an animator without root motion
    // whose object has no OnAnimatorMove handler (the root's own curves written, then its position
    // and rotation read back as the avatar's root, which the next evaluation starts from);
    // transform values and their notification; generic and object reference curves. Without
    // the events, root motion and generic steps the loop would leave out work the update is
    // asked to do every frame for every animator.
    void UpdateAnimators_DirectCalls(benchmark::State& state)
    {
        UpdateScene scene;
        // Called once per animator before the timing starts, so that preparing it is not charged
        // to the first iteration. The result is not needed.
        for (Animator* animator : scene.animators)
            animator->IsReady();
        for (auto _ : state)
        {
            for (Animator* animator : scene.animators)
            {
                const AnimatorEvaluationData& data = animator->GetEvaluationData();
                data.input->m_DeltaTime = 1.0f / 30.0f * animator->GetSpeed();
                // Fills the output values that the rest of the loop body reads, so it has to run
                // before the writes below.
                EvaluateAnimatorController(data);
                GameObject& owner = *animator->GetGameObject();
                Transform& root = *owner.QueryComponentExact<Transform>();
                const vavizav::ValueArray& values = *data.output->m_DynamicValues;
                benchmark::DoNotOptimize(data.clipsHaveEvents); // the events step: no clip has events
                if (!owner.WillHandleMessage(kOnAnimatorMove) && HasRootTransformCurve(*data.clipBindings))
                    WriteRootTransform(*data.clipBindings, values, root);
                Vector3f position;
                Quaternionf rotation;
                // Read after the root's curves were written, so that the stored avatar root
                // matches what the object now has. Scale is not part of it.
                root.GetPositionAndRotation(position, rotation);
                data.memory->m_AvatarX.t = math::float4(position.x, position.y, position.z, 0.0f);
                data.memory->m_AvatarX.q = math::float4(rotation.x, rotation.y, rotation.z, rotation.w);
                WriteTransformCurves(*data.clipBindings, values, root);
                // One notification after the transforms are written, rather than one for each
                // curve.
                SendTransformChanges(root, *data.clipBindings, nullptr, true);
                WriteGenericCurves(*data.clipBindings, values);
                WriteObjectReferenceCurves(*data.clipBindings, values);
            }
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(UpdateAnimators_Animator);
BENCHMARK(UpdateAnimators_DirectCalls);

// The skinned-mesh bone-matrix job over 50 bones of a global pose against a plain loop of the
// same SetTRS calls on the same entries.

namespace
{
    enum
    {
        kSkinBones = 50
    };

    struct BoneMatricesSetup
    {
        Rig rig;
        std::vector<uint16_t> indices;
        std::vector<Matrix4x4f> output;
        // The global pose is computed once here. The benchmarks only read it, so the time covers
        // building matrices and nothing else.
        BoneMatricesSetup()
            : indices(kSkinBones), output(kSkinBones)
        {
            skeleton::SkeletonPoseLocalToGlobal(rig.skeleton, rig.local, rig.global);
            // Jumps through the pose in steps of 7: 0, 7, 14 and so on to 56, then 3. As 7 and 60
            // have no common factor, the 50 indices are all different, and the reads are scattered
            // as they would be for a real skin.
            for (int i = 0; i < kSkinBones; i++)
                indices[size_t(i)] = uint16_t((i * 7) % kNodeCount);
        }
    };

    void BoneMatrices_Job(benchmark::State& state)
    {
        BoneMatricesSetup setup;
        // The job holds pointers into setup, which therefore has to outlive it. It is called
        // directly on this thread, so no scheduling cost is included.
        BoneMatricesJob job = { setup.rig.global, setup.indices.data(), kSkinBones, setup.output.data(), Matrix4x4f::identity, nullptr };
        for (auto _ : state)
        {
            VavizavAnimation::BoneMatricesJobFunc(&job);
            benchmark::DoNotOptimize(setup.output.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kSkinBones);
    }

    void BoneMatrices_SetTRSLoop(benchmark::State& state)
    {
        BoneMatricesSetup setup;
        for (auto _ : state)
        {
            for (int i = 0; i < kSkinBones; i++)
            {
                const math::xform& x = setup.rig.global->m_X[setup.indices[size_t(i)]];
                // SetTRS is given a unit quaternion here, whatever rounding the global pose has
                // gathered.
                const math::float4 q = math::normalize(x.q);
                setup.output[size_t(i)].SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q.x, q.y, q.z, q.w), Vector3f(x.s.x, x.s.y, x.s.z));
            }
            benchmark::DoNotOptimize(setup.output.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kSkinBones);
    }
}

BENCHMARK(BoneMatrices_Job);
BENCHMARK(BoneMatrices_SetTRSLoop);

// ---------------------------------------------------------------------------------------------
// Heap allocations of the animator update. The engine is a shared library whose calls into the
// memory manager go through its exported entry points: this program's own definitions of the two
// that reach the heap count every call and hand it on, so a frame's heap allocations (not the
// thread's temporary stack) are counted. Generic animators play the arm clip; human ones carry a
// human avatar built from the synthetic rig, so the retarget, IK and pose steps run too. After a
// warm-up a frame must allocate at most kFrameAllocationsAllowed blocks, whatever the number of
// animators; the per-animator time of 1,000 animators is compared with that of 100.

namespace
{
    // Atomic because the counting functions can be entered from more than one thread. Relaxed
    // order is enough, as the counter guards no other data. Without DUROZ_BENCH_COUNT_ALLOCATIONS
    // nothing increments it, and CountingWorks then returns false.
    std::atomic<uint64_t> gHeapAllocations{ 0 };
}

#ifdef DUROZ_BENCH_COUNT_ALLOCATIONS
namespace
{
    // RTLD_NEXT looks for the symbol after this program in the search order and so finds the
    // definition that the program's own one hides. The lookup returns null if the name does not
    // match exactly.
    template<class Function>
    Function NextDefinition(const char* symbol)
    {
        return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
    }
}

// Needs external linkage and the exact signature of the engine's function, so it stands outside
// the unnamed namespace. If the signature changes, the mangled name below has to change with it.
void* AllocateWithManager(size_t size, size_t alignment, MemoryLabel label, int flags, const char* file, int line)
{
    using Next = void* (*)(size_t, size_t, MemoryLabel, int, const char*, int);
    // Looked up on the first call and kept. The initialisation of a local static is thread safe,
    // so concurrent first calls are handled.
    static const Next next = NextDefinition<Next>("_Z19AllocateWithManagermmiiPKci");
    gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    return next(size, alignment, label, flags, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int flags, const char* file, int line)
{
    using Next = void* (*)(void*, size_t, size_t, MemoryLabel, int, const char*, int);
    static const Next next = NextDefinition<Next>("_Z19ReallocateWithLabelPvmmiiPKci");
    // Counts each reallocation as one, whether the block grows, shrinks or stays where it is.
    gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    return next(ptr, size, alignment, label, flags, file, line);
}
#endif

namespace
{
    // What a frame may allocate once the lists have grown: nothing.
    const double kFrameAllocationsAllowed = 0.0;
    // Frames run by the AnimatorCrowd constructor, so that lists which grow on first use have
    // their size before anything is counted.
    const int kWarmUpFrames = 4;
    const float kFrameTime = 1.0f / 30.0f;

    // Counting works only where the engine's calls reach this program's definitions (a shared
    // engine); a probe tells.
    bool CountingWorks()
    {
        const uint64_t before = gHeapAllocations.load();
        // Goes through the engine's own entry point, so the counter changes only if the engine's
        // inner call reaches the definition in this program. The block is freed straight away.
        void* block = AllocateWithLabel(64, 16, kMemAnimation, 0, "", __LINE__);
        const bool counted = gHeapAllocations.load() != before;
        FreeWithLabel(block, kMemAnimation);
        return counted;
    }

    Transform* MakeTransform(const char* name, Transform* parent)
    {
        GameObject* object = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        object->SetName(name);
        Transform* transform = static_cast<Transform*>(AddComponent(*object, kClassID_Transform, nullptr));
        object->Activate();
        // The world position is kept while attaching. A null parent leaves the object as a root.
        if (parent != nullptr)
            transform->SetParent(parent, kWorldPositionStays);
        return transform;
    }

    // The synthetic rig's body bones as game objects under a root, each named after its bone.
    Transform* MakeHumanRig(std::vector<std::string>& order)
    {
        using namespace vavizav::human;
        Transform* root = MakeTransform("Root", nullptr);
        std::map<int32_t, Transform*> bones;
        order.clear();
        for (const HumanRig::detail::Joint& joint : HumanRig::detail::Joints())
        {
            // Joints outside the range of body bones get no object.
            if (joint.bone < 0 || joint.bone >= kBodyBoneCount)
                continue;
            // The joint list has to name a parent before its children. The lookup would otherwise
            // insert a null entry, and the object would end up as a separate root.
            Transform* parent = joint.parent == -1 ? root : bones[joint.parent];
            Transform* transform = MakeTransform(BodyBoneName(joint.bone), parent);
            // Set after attaching and in world space, so the joint coordinates are positions in
            // the whole figure and not offsets from the parent.
            transform->SetPosition(Vector3f(joint.x, joint.y, joint.z));
            bones[joint.bone] = transform;
            order.push_back(BodyBoneName(joint.bone));
        }
        return root;
    }

    // Adds the transform and then its children, depth first, so a parent is listed before its
    // descendants. The root object itself is included.
    void AddSkeletonBones(Transform& transform, HumanDescription& description)
    {
        SkeletonBone bone;
        bone.name = transform.GetGameObject()->GetName();
        bone.position = transform.GetLocalPosition();
        bone.rotation = transform.GetLocalRotation();
        bone.scale = transform.GetLocalScale();
        description.skeletonBones.push_back(bone);
        for (int i = 0; i < transform.GetChildCount(); i++)
            AddSkeletonBones(*transform.GetChild(i), description);
    }

    // Animators of one kind, made once per process and kept: the frames measured reuse them.
    struct AnimatorCrowd
    {
        std::vector<Animator*> animators;

        AnimatorCrowd(int count, bool human)
        {
            StartEngineOnce();
            AnimationClip* clip = MakeArmClip();
            AnimatorController* controller = MakeController(clip);
            Avatar* avatar = nullptr;
            for (int i = 0; i < count; i++)
            {
                Transform* root = nullptr;
                if (human)
                {
                    std::vector<std::string> order;
                    root = MakeHumanRig(order);
                    // The avatar is built from the first figure only and shared by the rest, which
                    // have the same names and the same pose.
                    if (avatar == nullptr)
                    {
                        HumanDescription description;
                        for (const std::string& name : order)
                        {
                            HumanBone entry;
                            // The objects are named after their bones, so the transform name and
                            // the human bone name are the same string.
                            entry.transformName = name.c_str();
                            entry.humanBoneName = name.c_str();
                            description.humanBones.push_back(entry);
                        }
                        AddSkeletonBones(*root, description);
                        avatar = static_cast<Avatar*>(CreateObjectFromClassID(kClassID_Avatar, 0, kMemBaseObject, kCreateObjectDefault));
                        core::string error;
                        // The error text is not looked at here. RunCrowd asks Human() instead and
                        // reports a failed build as a benchmark error.
                        AvatarBuilder::BuildAvatar(error, *avatar, *root->GetGameObject(), description, AvatarBuilder::kHumanoid,
                                                   AvatarBuilder::kSkeletonBonesOnly);
                    }
                }
                else
                {
                    root = MakeTransform("Owner", nullptr);
                    MakeTransform("arm", root);
                }
                Animator* animator = static_cast<Animator*>(AddComponent(*root->GetGameObject(), kClassID_Animator, nullptr));
                // The avatar is assigned before the controller, so the controller is set on an
                // animator that already has it. Generic crowds have none and skip this.
                if (avatar != nullptr)
                    animator->SetAvatar(avatar);
                animator->SetRuntimeAnimatorController(controller);
                animators.push_back(animator);
            }
            for (int frame = 0; frame < kWarmUpFrames; frame++)
                Frame();
        }

        // One frame over the animators from first on, count of them (all by default).
        void Frame(int first = 0, int count = -1)
        {
            // A negative count means all the animators from first to the end. No range check is
            // made, so first + count must stay within the crowd.
            const int n = count < 0 ? int(animators.size()) - first : count;
            Animator::UpdateAnimators(animators.data() + first, n, kFrameTime, true, true, kFrameTime);
        }

        bool Human() const { return !animators.empty() && animators[0]->IsHuman(); }
    };

    // The benchmark library calls a function several times to settle on an iteration count, so
    // crowds are cached by size and kind and not rebuilt on each call. The benchmarks with 1,000
    // animators of one kind share the same crowd. Crowds stay alive until the process ends.
    AnimatorCrowd& Crowd(int count, bool human)
    {
        static std::map<std::pair<int, bool>, AnimatorCrowd*> crowds;
        // A new key is inserted with a null pointer, which the test below takes as not yet built.
        AnimatorCrowd*& crowd = crowds[{ count, human }];
        if (crowd == nullptr)
            crowd = new AnimatorCrowd(count, human);
        return *crowd;
    }

    // Per iteration, frames over the crowd of count animators, each frame over batch of them
    // (the next batch each time; all of them for 0); errors when a frame allocated more than
    // allowed.
    void RunCrowd(benchmark::State& state, int count, bool human, int frames, int batch = 0)
    {
        AnimatorCrowd& crowd = Crowd(count, human);
        if (human && !crowd.Human())
        {
            state.SkipWithError("the human avatar was not built");
            return;
        }
        if (!CountingWorks())
        {
            state.SkipWithError("heap allocations cannot be counted (the engine is not a shared library)");
            return;
        }
        uint64_t allocations = 0, measuredFrames = 0;
        for (auto _ : state)
        {
            const uint64_t before = gHeapAllocations.load(std::memory_order_relaxed);
            for (int frame = 0; frame < frames; frame++)
            {
                if (batch > 0)
                    crowd.Frame((frame * batch) % count, batch);
                else
                    crowd.Frame();
            }
            allocations += gHeapAllocations.load(std::memory_order_relaxed) - before;
            measuredFrames += uint64_t(frames);
        }
        // The average over all iterations. As the limit is zero, a single allocation in any
        // measured frame is enough to fail the run.
        const double perFrame = measuredFrames > 0 ? double(allocations) / double(measuredFrames) : 0.0;
        state.counters["heap_allocations_per_frame"] = perFrame;
        state.counters["animators"] = double(count);
        if (perFrame > kFrameAllocationsAllowed)
            state.SkipWithError((std::to_string(perFrame) + " heap allocations a frame").c_str());
    }

    // One frame of the whole crowd per iteration. The counters show the allocations, and the time
    // is that of a frame.
    void FrameAllocations_Generic1(benchmark::State& state) { RunCrowd(state, 1, false, 1); }
    void FrameAllocations_Generic100(benchmark::State& state) { RunCrowd(state, 100, false, 1); }
    void FrameAllocations_Generic1000(benchmark::State& state) { RunCrowd(state, 1000, false, 1); }
    void FrameAllocations_Human1(benchmark::State& state) { RunCrowd(state, 1, true, 1); }
    void FrameAllocations_Human100(benchmark::State& state) { RunCrowd(state, 100, true, 1); }
    void FrameAllocations_Human1000(benchmark::State& state) { RunCrowd(state, 1000, true, 1); }

    // The time per animator of a frame over 1,000 against a frame over 100: both sides update the
    // same 1,000 animators once per iteration, in one frame or in ten frames of 100 each (the
    // next hundred each frame), so both touch the same memory and the ratio shows what grows with
    // the number of animators in a frame, not whether 100 animators' data fits a core's cache
    // where 1,000 do not (ten frames over a crowd of only 100 measure 1.5 for generic and 1.8 for
    // human animators against one frame of 1,000 on a busy machine, with a flat profile: every
    // step alike slower).
    void AnimatorsPerFrame_Generic1000(benchmark::State& state) { RunCrowd(state, 1000, false, 1); }
    // Ten frames of 100 over the crowd of 1,000. An iteration updates each animator once, like the
    // single large frame it is compared with, so the two times can be divided directly.
    void AnimatorsPerFrame_Generic100(benchmark::State& state) { RunCrowd(state, 1000, false, 10, 100); }
    void AnimatorsPerFrame_Human1000(benchmark::State& state) { RunCrowd(state, 1000, true, 1); }
    void AnimatorsPerFrame_Human100(benchmark::State& state) { RunCrowd(state, 1000, true, 10, 100); }
}

BENCHMARK(FrameAllocations_Generic1);
BENCHMARK(FrameAllocations_Generic100);
BENCHMARK(FrameAllocations_Generic1000);
BENCHMARK(FrameAllocations_Human1);
BENCHMARK(FrameAllocations_Human100);
BENCHMARK(FrameAllocations_Human1000);
BENCHMARK(AnimatorsPerFrame_Generic1000);
BENCHMARK(AnimatorsPerFrame_Generic100);
BENCHMARK(AnimatorsPerFrame_Human1000);
BENCHMARK(AnimatorsPerFrame_Human100);
