// A stored avatar constant as an avatar asset hands it over: read into an allocator and
// validated. Whatever passes is run the way an animator runs it for a few frames: its input,
// memory, workspace and output are built, the avatar transform integrates a motion, a human
// pose with goals and a look-at (muscles, weights and targets from the input's bytes) is
// retargeted, solved and turned into the skeleton pose, and the generic pose step of an
// optimised hierarchy builds the skeleton pose from values and the default pose and reads the
// values back; then everything is freed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/AvatarEvaluation.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Tests/Fuzz/FuzzReadConstant.h"

namespace
{
    using namespace vavizav;

    // Small values from the input's bytes, in [-2, 2), varied by frame.
    struct Bytes
    {
        const uint8_t* data;
        size_t size;
        uint32_t frame;

        float Value(uint32_t i) const
        {
            const uint8_t b = size > 0 ? data[(i * 11 + frame * 17) % size] : uint8_t(0);
            return (float(b) - 128.0f) / 64.0f;
        }
        math::float4 Vector(uint32_t i) const { return math::float4(Value(i), Value(i + 1), Value(i + 2), 0.0f); }
        math::float4 Rotation(uint32_t i) const
        {
            const math::float4 q(Value(i), Value(i + 1), Value(i + 2), Value(i + 3) + 2.5f);
            return math::normalize(q);
        }
    };

    void FillHumanPose(human::HumanPose& pose, const Bytes& bytes)
    {
        for (uint32_t m = 0; m < sizeof(pose.m_DoFArray) / sizeof(pose.m_DoFArray[0]); m++)
            pose.m_DoFArray[m] = bytes.Value(m);
        pose.m_RootX = math::xform(bytes.Vector(200), bytes.Rotation(210), math::float4(1.0f));
        pose.m_LookAtPosition = bytes.Vector(220);
        pose.m_LookAtWeight = math::float4(bytes.Value(230) * 0.5f + 0.5f, 0.5f, 0.5f, 1.0f);
        for (uint32_t g = 0; g < sizeof(pose.m_GoalArray) / sizeof(pose.m_GoalArray[0]); g++)
        {
            human::HumanGoal& goal = pose.m_GoalArray[g];
            goal.m_X = math::xform(bytes.Vector(240 + g * 8), bytes.Rotation(244 + g * 8), math::float4(1.0f));
            goal.m_WeightT = bytes.Value(300 + g) * 0.5f + 0.5f;
            goal.m_WeightR = bytes.Value(310 + g) * 0.5f + 0.5f;
        }
    }

    // The generic pose step: nodes from position, rotation and scale values (every third node
    // without values takes the default pose), into global, and back into values.
    void GenericPoseStep(const animation::AvatarConstant& avatar, skeleton::SkeletonPose* pose, const Bytes& bytes, memory::Allocator& allocator)
    {
        const skeleton::Skeleton* rig = avatar.m_AvatarSkeleton.Get();
        const uint32_t nodes = rig->m_Count;
        if (pose == nullptr || nodes == 0 || nodes > 512)
            return;
        dynamic_array<uint32_t> kinds(kMemTempAlloc);
        dynamic_array<animation::SkeletonValueIndices> indices(kMemTempAlloc);
        if (!kinds.reserve(nodes * 3) || !indices.resize_initialized(nodes))
            return;
        int32_t next = 0;
        for (uint32_t i = 0; i < nodes; i++)
        {
            if (i % 3 == 2)
                continue;
            kinds.push_back(kPositionType);
            kinds.push_back(kQuaternionType);
            kinds.push_back(kScaleType);
            indices[i] = { next, next, next };
            next++;
        }
        ValueArrayConstant* constant = CreateValueArrayConstant(kinds.data(), kinds.size(), allocator);
        ValueArray* values = constant != nullptr ? CreateValueArray(constant, allocator) : nullptr;
        if (values != nullptr)
        {
            for (uint32_t v = 0; v < values->m_PositionCount; v++)
            {
                values->m_PositionValues[v] = bytes.Vector(v * 3);
                values->m_QuaternionValues[v] = bytes.Rotation(v * 5);
                values->m_ScaleValues[v] = math::float4(1.0f + 0.25f * bytes.Value(v * 7));
            }
            const int32_t* humanMap = avatar.IsHuman() ? avatar.m_HumanSkeletonReverseIndexArray.Get() : nullptr;
            animation::SkeletonPoseFromValues(pose, avatar.m_DefaultPose.Get(), *values, indices.data(), humanMap, 1);
            skeleton::SkeletonPoseLocalToGlobal(rig, pose, pose);
            animation::ValuesFromSkeletonPose(rig, pose, indices.data(), *values);
        }
        DestroyValueArray(values, allocator);
        DestroyValueArrayConstant(constant, allocator);
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    memory::ChainedAllocator constants;
    const animation::AvatarConstant* avatar = FuzzReadConstant(data, size, constants, animation::ReadAvatarConstant);
    if (avatar == nullptr)
        return 0;

    memory::VavizavAllocator allocator;
    animation::AnimatorInput* input = animation::CreateAnimatorInput(avatar, allocator);
    animation::AnimatorMemory* memory = animation::CreateAnimatorMemory(avatar, allocator);
    animation::AvatarWorkspace* workspace = animation::CreateAvatarWorkspace(avatar, allocator);
    animation::AnimatorOutput* output = animation::CreateAnimatorOutput(avatar, false, allocator);
    if (input != nullptr && memory != nullptr && workspace != nullptr && output != nullptr)
    {
        // Only the layer count is read by the retarget step: one layer, or two.
        animation::ControllerConstant controller;
        controller.m_LayerCount = size > 0 && (data[0] & 1) != 0 ? 2 : 1;
        for (uint32_t frame = 0; frame < 4; frame++)
        {
            const Bytes values{ data, size, frame };
            input->m_DeltaTime = 0.1f;
            input->m_StabilizeFeet = (frame & 1) != 0;
            input->m_LayersAffectMassCenter = frame == 2;
            animation::MotionState motion;
            motion.m_DX = math::xform(values.Vector(400), values.Rotation(410), math::float4(1.0f));
            animation::IntegrateAvatarX(avatar, motion, *memory);
            if (output->m_HumanPoseOutput != nullptr)
                FillHumanPose(*output->m_HumanPoseOutput, values);
            animation::RetargetAndSolveFeet(avatar, *input, *output, *memory, *workspace, &controller);
            if (output->m_HumanPoseGoalOutput != nullptr)
                FillHumanPose(*output->m_HumanPoseGoalOutput, values);
            animation::ApplyHumanIK(avatar, *output, *memory, *workspace);
            animation::HumanPoseToSkeleton(avatar, *output, *memory, *workspace);
            GenericPoseStep(*avatar, output->m_SkeletonPoseOutput, values, allocator);
            memory->m_FirstEval = false;
        }
    }
    animation::DestroyAnimatorOutput(output, allocator);
    animation::DestroyAvatarWorkspace(workspace, allocator);
    animation::DestroyAnimatorMemory(memory, allocator);
    animation::DestroyAnimatorInput(input, allocator);
    return 0;
}
