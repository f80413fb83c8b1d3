// The compiled muscle clip of an Animator clip, kept as the stored data the Animator reads.
// It lives in the clip's chained allocator.
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/HumanPose.h"
#include "Runtime/Animator/vavizav/Math.h"
#include "Runtime/Animator/vavizav/ValueArray.h"

class BinaryReadTransfer;

namespace vavizav
{
namespace memory
{
    class ChainedAllocator;
}

namespace animation
{
    // The records below are allocated zero-filled from the clip's chained allocator; arrays
    // are {count, elements in the same allocator}.
    struct StreamedClip
    {
        uint32_t dataSize;
        uint32_t* data;
        uint32_t curveCount;
    };

    struct DenseClip
    {
        int32_t m_FrameCount;
        uint32_t m_CurveCount;
        float m_SampleRate;
        float m_BeginTime;
        uint32_t m_SampleArraySize;
        float* m_SampleArray;
    };

    struct ConstantClip
    {
        uint32_t curveCount;
        float* data;
    };

    struct ClipConstant
    {
        StreamedClip m_StreamedClip;
        DenseClip m_DenseClip;
        ConstantClip m_ConstantClip;
        ValueArrayConstant* m_Binding;
    };

    struct ValueDelta
    {
        float m_Start;
        float m_Stop;
    };

    struct ClipMuscleConstant
    {
        enum
        {
            kIndexArraySize = 134
        };

        ClipMuscleConstant();

        human::HumanPose m_DeltaPose;
        math::xform m_StartX;
        math::xform m_LeftFootStartX;
        math::xform m_RightFootStartX;
        math::xform m_MotionStartX;
        math::xform m_MotionStopX;
        math::float4 m_AverageSpeed;
        ClipConstant* m_Clip;
        float m_StartTime;
        float m_StopTime;
        float m_OrientationOffsetY;
        float m_Level;
        float m_CycleOffset;
        float m_AverageAngularSpeed;
        int32_t m_IndexArray[kIndexArraySize];
        uint32_t m_ValueArrayDeltaCount;
        ValueDelta* m_ValueArrayDelta;
        bool m_Mirror;
        bool m_LoopTime;
        bool m_LoopBlend;
        bool m_LoopBlendOrientation;
        bool m_LoopBlendPositionY;
        bool m_LoopBlendPositionXZ;
        bool m_KeepOriginalOrientation;
        bool m_KeepOriginalPositionY;
        bool m_KeepOriginalPositionXZ;
        bool m_HeightFromFeet;
    };

    // A muscle clip alone, stored as an animation clip stores it, read into the allocator; null
    // when the bytes run out or the clip could be sampled past its data.
    ClipMuscleConstant* ReadClipMuscleConstant(BinaryReadTransfer& transfer, memory::ChainedAllocator& allocator);
}
}

using vavizav::animation::ClipMuscleConstant;
