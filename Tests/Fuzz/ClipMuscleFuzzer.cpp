// A stored muscle clip as an animation clip hands it over: read into an allocator and validated.
// Whatever passes is sampled the way an animator samples it, at rising and falling times: all
// curves, every curve alone, the pose, generic root motion and the humanoid evaluation.
#include <cstddef>
#include <cstdint>
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animator/vavizav/ClipEvaluation.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Tests/Fuzz/FuzzReadConstant.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vavizav;
    memory::ChainedAllocator constants;
    const animation::ClipMuscleConstant* muscle = FuzzReadConstant(data, size, constants, animation::ReadClipMuscleConstant);
    if (muscle == nullptr)
        return 0;

    // The curve count is the input's: the target's own output buffer is bounded, so a count no
    // clip could fill ends the input here instead of in the target's set-up.
    const uint32_t kMaxCurves = 1u << 20;
    const uint32_t curveCount = clip::GetClipCurveCount(*muscle);
    if (curveCount > kMaxCurves)
        return 0;
    dynamic_array<float> values(kMemTempAlloc);
    if (!values.resize_initialized(curveCount, 0.0f))
        return 0;
    memory::VavizavAllocator allocator;
    clip::ClipMemory* memory = clip::CreateClipMemory(*muscle->m_Clip, curveCount, allocator);
    const float times[] = { 0.0f, 0.3f, 0.9f, 1.7f, 0.2f, -0.4f, 2.5f, 2.5f };
    animation::MotionState motion;
    human::HumanPose pose;
    for (size_t i = 1; memory != nullptr && i < sizeof(times) / sizeof(times[0]); i++)
    {
        clip::ClipMuscleInput input;
        input.m_PreviousTime = times[i - 1];
        input.m_Time = times[i];
        input.m_TargetTime = times[i] + float(i % 3);
        input.m_TargetIndex = int32_t(i) - 1;
        input.m_Reverse = (i & 1) != 0;
        input.m_Mirror = (i & 2) != 0;
        const float clipTime = muscle->m_StartTime + (muscle->m_StopTime - muscle->m_StartTime) * times[i];
        clip::EvaluateClip(*muscle->m_Clip, clipTime, *memory, values.data());
        volatile float sink = 0.0f;
        for (uint32_t c = 0; c < curveCount && c < 256; c++)
            sink = clip::EvaluateClipCurve(*muscle->m_Clip, clipTime, *memory, c);
        (void)sink;
        clip::GetHumanPoseFromValueDeltaStart(*muscle, muscle->m_ValueArrayDelta, pose);
        clip::EvaluateGenericRootMotion(*muscle, input, motion, *memory);
        clip::SampleHumanRootAndFeet(*muscle, input, motion, *memory);
        clip::EvaluateClipMuscle(*muscle, input, values.data(), motion, pose, *memory);
    }
    clip::DestroyClipMemory(memory, allocator);
    return 0;
}
