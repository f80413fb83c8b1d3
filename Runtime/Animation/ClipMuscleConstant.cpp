/*
 * Gives a muscle clip its default values: a range from 0 to 1, null arrays with zero counts, and
 * flags that are off except m_KeepOriginalPositionY.
 */
#include "Runtime/Animation/ClipMuscleConstant.h"

namespace vavizav
{
namespace animation
{
    ClipMuscleConstant::ClipMuscleConstant()
        : m_Clip(nullptr)
        , m_StartTime(0.0f)
        , m_StopTime(1.0f)
        , m_OrientationOffsetY(0.0f)
        , m_Level(0.0f)
        , m_CycleOffset(0.0f)
        , m_AverageAngularSpeed(0.0f)
        , m_ValueArrayDeltaCount(0)
        , m_ValueArrayDelta(nullptr)
        , m_Mirror(false)
        , m_LoopTime(false)
        , m_LoopBlend(false)
        , m_LoopBlendOrientation(false)
        , m_LoopBlendPositionY(false)
        , m_LoopBlendPositionXZ(false)
        , m_KeepOriginalOrientation(false)
        , m_KeepOriginalPositionY(true)
        , m_KeepOriginalPositionXZ(false)
        , m_HeightFromFeet(false)
    {
        // Filled in a loop because value-initialising the array would leave 0 and not -1.
        for (int32_t& index : m_IndexArray)
            index = -1;
    }
}
}
