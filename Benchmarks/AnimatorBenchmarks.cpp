// Skeleton pose conversion, the value-array blend, a state machine step over a 2D freeform
// tree and a streamed clip played forward, each against a plain loop of the same arithmetic.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include <cstring>
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/ClipEvaluation.h"
#include "Runtime/Animator/vavizav/Skeleton.h"
#include "Runtime/Animator/vavizav/StateMachine.h"
#include "Runtime/Animator/vavizav/ValueArray.h"
#include "Tests/Support/ControllerBuilder.h"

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
        memory::VavizavAllocator allocator;
        skeleton::Skeleton* skeleton;
        skeleton::SkeletonPose* local;
        skeleton::SkeletonPose* global;

        Rig()
        {
            skeleton = skeleton::CreateSkeleton(kNodeCount, 0, allocator);
            for (int i = 0; i < kNodeCount; i++)
            {
                skeleton->m_Node[i].m_ParentId = i == 0 ? -1 : (i % 5 == 0 ? i / 5 - 1 : i - 1);
                skeleton->m_ID[i] = uint32_t(i);
            }
            local = skeleton::CreateSkeletonPose(skeleton, allocator);
            global = skeleton::CreateSkeletonPose(skeleton, allocator);
            for (int i = 0; i < kNodeCount; i++)
            {
                const float f = float(i);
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
        global[0] = local[0];
        for (size_t i = 1; i < local.size(); i++)
        {
            const ScalarXform& p = global[size_t(parents[i])];
            const ScalarXform& c = local[i];
            ScalarXform& g = global[i];
            const float vx = p.s[0] * c.t[0], vy = p.s[1] * c.t[1], vz = p.s[2] * c.t[2];
            const float qx = p.q[0], qy = p.q[1], qz = p.q[2], qw = p.q[3];
            const float a = 2.0f * qw * qw - 1.0f;
            const float uv = 2.0f * (qx * vx + qy * vy + qz * vz);
            const float cx = qy * vz - qz * vy, cy = qz * vx - qx * vz, cz = qx * vy - qy * vx;
            g.t[0] = p.t[0] + a * vx + uv * qx + 2.0f * qw * cx;
            g.t[1] = p.t[1] + a * vy + uv * qy + 2.0f * qw * cy;
            g.t[2] = p.t[2] + a * vz + uv * qz + 2.0f * qw * cz;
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
            skeleton::SkeletonPoseLocalToGlobal(rig.skeleton, rig.local, rig.global);
            benchmark::DoNotOptimize(rig.global->m_X.Get());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kNodeCount);
    }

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
        float weights[kBlendInputs] = { 0.1f, 0.2f, 0.3f, 0.4f };

        BlendSetup()
        {
            std::vector<uint32_t> kinds;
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
                    const float f = float(k * kBlendValues + i) * 0.01f;
                    inputs[k]->m_PositionValues[i] = math::float4(f, -f, 0.5f * f, 0.0f);
                    inputs[k]->m_QuaternionValues[i] = math::normalize(math::float4(0.1f * f, 0.2f, (k & 1) ? -0.3f : 0.3f, 1.0f));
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
                const float d = r.v[0] * q.v[0] + r.v[1] * q.v[1] + r.v[2] * q.v[2] + r.v[3] * q.v[3];
                const float w = d < 0.0f ? -weights[k] : weights[k];
                for (int l = 0; l < 4; l++)
                    r.v[l] += w * q.v[l];
            }
            const float inverse = 1.0f / std::sqrt(r.v[0] * r.v[0] + r.v[1] * r.v[1] + r.v[2] * r.v[2] + r.v[3] * r.v[3]);
            for (int l = 0; l < 4; l++)
                r.v[l] *= inverse;
            outRotations[size_t(i)] = r;
        }
        for (int i = 0; i < kBlendValues; i++)
        {
            if (!mask[2 * kBlendValues + i])
                continue;
            Lanes r = { { 1.0f, 1.0f, 1.0f, 1.0f } };
            for (int k = 0; k < kBlendInputs; k++)
                for (int l = 0; l < 4; l++)
                {
                    const float s = scales[k][size_t(i)].v[l];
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
    const uint32_t kStepX = 1, kStepY = 2, kStepGate = 3;
    const int kStepChildren = 9;

    // A centre and eight children on a ring of radius 1 (the even ones) or 2 (the odd ones).
    std::vector<Vector2f> StepPositions()
    {
        std::vector<Vector2f> positions = { Vector2f(0.0f, 0.0f) };
        for (int i = 0; i < kStepChildren - 1; i++)
        {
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
        float timing[1] = { 1.0f };
        statemachine::GotoStateInfo request;
        statemachine::StateMachineInput input;

        StepSetup()
        {
            namespace cb = ControllerBuilder;
            parameters = cb::MakeParameters({ { kStepX, kFloatType }, { kStepY, kFloatType }, { kStepGate, kFloatType } }, allocator);
            std::vector<blendtree::BlendTreeNodeConstant*> nodes;
            std::vector<uint32_t> children;
            for (int i = 0; i < kStepChildren; i++)
                children.push_back(uint32_t(i + 1));
            nodes.push_back(cb::Node2D(blendtree::kBlendFreeformDirectional2D, kStepX, kStepY, children, StepPositions(), allocator));
            for (int i = 0; i < kStepChildren; i++)
                nodes.push_back(cb::Leaf(uint32_t(100 + i), 1.0f, allocator));
            blendtree::BlendTreeConstant* tree = cb::Tree(nodes, allocator);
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
            values->m_FloatValues[0] = 0.6f;
            values->m_FloatValues[1] = 1.1f;
            input.m_DeltaTime = 0.0001f;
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
            statemachine::EvaluateStateMachine(*setup.machine, setup.input, *setup.output, *setup.memory, *setup.workspace, nullptr);
            benchmark::DoNotOptimize(setup.output->m_CurrentState.m_Motions[0].m_Weight);
            benchmark::ClobberMemory();
        }
    }

    // The same step on plain arrays: the directional band weights of the nine children, the
    // leaf list, the time advance and the two conditions.
    struct PlainStep
    {
        std::vector<Vector2f> positions = StepPositions();
        std::vector<float> magnitudes, pairAngle, pairMagnitude, pairFactor, weights, outWeights;
        std::vector<uint32_t> outIndex;
        std::vector<float> angle, difference;
        float time = 0.0f;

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
                    const float inverse = average > 0.0f ? 1.0f / average : 0.0f;
                    const bool origin = magnitudes[size_t(i)] == 0.0f || magnitudes[size_t(j)] == 0.0f;
                    pairAngle[size_t(i + j * n)] = origin ? 0.0f : ControllerBuilder::SignedAngle(positions[size_t(i)], positions[size_t(j)]);
                    pairMagnitude[size_t(i + j * n)] = (magnitudes[size_t(j)] - magnitudes[size_t(i)]) * inverse;
                    pairFactor[size_t(i + j * n)] = inverse;
                }
            }
            weights.resize(size_t(n));
            outWeights.resize(size_t(n));
            outIndex.resize(size_t(n));
            angle.resize(size_t(n));
            difference.resize(size_t(n));
        }

        int Step(float x, float y, float gate, float dt)
        {
            const int n = kStepChildren;
            const float r = std::sqrt(x * x + y * y);
            for (int i = 0; i < n; i++)
            {
                const Vector2f& p = positions[size_t(i)];
                float a = 0.0f;
                if (r > 0.0f && magnitudes[size_t(i)] > 0.0f)
                {
                    const float c = std::min(std::max((p.x * x + p.y * y) / (magnitudes[size_t(i)] * r), -1.0f), 1.0f);
                    a = std::acos(c);
                    if (p.x * y - p.y * x < 0.0f)
                        a = -a;
                }
                angle[size_t(i)] = a;
                difference[size_t(i)] = r - magnitudes[size_t(i)];
            }
            float sum = 0.0f;
            for (int i = 0; i < n; i++)
            {
                float w = 1.0f - std::fabs(std::trunc(angle[size_t(i)])) / 3.14159265f;
                for (int j = 0; j < n && w > 0.0f; j++)
                {
                    if (j == i)
                        continue;
                    float g = pairAngle[size_t(i + j * n)];
                    const float h = pairMagnitude[size_t(i + j * n)];
                    float a = angle[size_t(i)];
                    if (magnitudes[size_t(i)] == 0.0f)
                        g = angle[size_t(j)];
                    else if (magnitudes[size_t(j)] == 0.0f)
                        g = angle[size_t(i)];
                    else if (g == 0.0f || r == 0.0f)
                        a = g;
                    const float band = 1.0f - (a * g + difference[size_t(i)] * pairFactor[size_t(i + j * n)] * h) / (g * g + h * h);
                    w = band <= 0.0f ? 0.0f : std::min(w, band);
                }
                weights[size_t(i)] = w;
                sum += w;
            }
            int count = 0;
            for (int i = 0; i < n; i++)
            {
                const float w = sum > 0.0f ? weights[size_t(i)] / sum : 1.0f / float(n);
                if (w > 0.0f)
                {
                    outIndex[size_t(count)] = uint32_t(i);
                    outWeights[size_t(count++)] = w;
                }
            }
            const float previous = time;
            time += dt;
            const bool greater = gate > 100.0f;
            const bool exit = previous < 5.0f && 5.0f <= time;
            return count + (greater || exit ? 1 : 0);
        }
    };

    void StateMachineStep_PlainLoop(benchmark::State& state)
    {
        PlainStep plain;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(plain.Step(0.6f, 1.1f, 0.0f, 0.0001f));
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
        kClipKeys = 61,
        kClipSteps = 120
    };

    struct CurveKey
    {
        float time, c0, c1, c2, c3;
    };

    CurveKey KeyOf(int curve, int key)
    {
        const float f = float(curve), k = float(key);
        return { k / 30.0f, 0.01f * f, -0.1f * k, 0.5f + 0.01f * f, f - k };
    }

    uint32_t FloatWord(float v)
    {
        uint32_t word;
        std::memcpy(&word, &v, sizeof(word));
        return word;
    }

    void StreamedClipPlay_Vavizav(benchmark::State& state)
    {
        std::vector<uint32_t> words;
        for (int k = 0; k < kClipKeys; k++)
        {
            words.push_back(FloatWord(KeyOf(0, k).time));
            words.push_back(kClipCurves);
            for (int c = 0; c < kClipCurves; c++)
            {
                const CurveKey key = KeyOf(c, k);
                words.push_back(uint32_t(c));
                for (float v : { key.c0, key.c1, key.c2, key.c3 })
                    words.push_back(FloatWord(v));
            }
        }
        animation::ClipConstant clip{};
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
                clip::EvaluateClip(clip, float(step) / 60.0f, *memory, values.data());
                benchmark::DoNotOptimize(values.data());
            }
            benchmark::ClobberMemory();
        }
        clip::DestroyClipMemory(memory, allocator);
        state.SetItemsProcessed(state.iterations() * kClipSteps * kClipCurves);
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
            std::fill(current.begin(), current.end(), 0);
            for (int step = 0; step < kClipSteps; step++)
            {
                const float t = float(step) / 60.0f;
                for (int c = 0; c < kClipCurves; c++)
                {
                    const CurveKey* curve = &keys[size_t(c) * kClipKeys];
                    int& k = current[size_t(c)];
                    while (k + 1 < kClipKeys && curve[k + 1].time <= t)
                        k++;
                    const CurveKey& key = curve[k];
                    const float d = t - key.time;
                    values[size_t(c)] = ((key.c0 * d + key.c1) * d + key.c2) * d + key.c3;
                }
                benchmark::DoNotOptimize(values.data());
            }
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kClipSteps * kClipCurves);
    }
}

BENCHMARK(SkeletonPoseLocalToGlobal_Vavizav);
BENCHMARK(SkeletonPoseLocalToGlobal_ScalarLoop);
BENCHMARK(ValueArrayBlend_Vavizav);
BENCHMARK(ValueArrayBlend_ScalarLoop);
BENCHMARK(StateMachineStep_Vavizav);
BENCHMARK(StateMachineStep_PlainLoop);
BENCHMARK(StreamedClipPlay_Vavizav);
BENCHMARK(StreamedClipPlay_PlainLoop);
