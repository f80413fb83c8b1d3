// The compiled muscle clip of an Animator clip, kept as the stored data the Animator reads.
// It lives in the clip's chained allocator.
#pragma once

#include <cstdint>

namespace vavizav
{
namespace math
{
    struct xform
    {
        float t[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        float q[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
        float s[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    };
}

namespace animation
{
    struct ClipConstant;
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

        math::xform m_StartX;
        math::xform m_LeftFootStartX;
        math::xform m_RightFootStartX;
        math::xform m_MotionStartX;
        math::xform m_MotionStopX;
        float m_AverageSpeed[4];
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
}
}

using vavizav::animation::ClipMuscleConstant;
