// The clips of an animation set as the controller evaluation reads them, and the per-animator
// memory that samples them.
#pragma once

#include <cstdint>
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Animator/vavizav/ClipEvaluation.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/ValueArray.h"

namespace vavizav
{
namespace animation
{
    struct ClipSetClip
    {
        // Borrowed; null for an empty entry.
        const ClipMuscleConstant* m_Clip = nullptr;
        int32_t m_ClipIndex = -1;
        uint32_t m_CurveCount = 0;
        // Owned index tables: positions, rotations, scales, floats, object references.
        uint16_t* m_PositionIndices = nullptr;
        uint16_t* m_RotationIndices = nullptr;
        uint16_t* m_ScaleIndices = nullptr;
        uint16_t* m_FloatIndices = nullptr;
        uint16_t* m_ReferenceIndices = nullptr;
        uint32_t m_Reserved = 0;
    };

    struct ClipSet
    {
        uint32_t m_BlendCapacity = 2;
        uint32_t m_LayerCount = 0;
        uint32_t m_ClipCount = 0;
        ClipSetClip* m_Clips = nullptr;
        uint32_t m_ValueCount = 0;
        int32_t* m_ValueMap = nullptr;
        // Owned.
        ValueArrayConstant* m_Values = nullptr;
        ValueArrayMask** m_LayerMasks = nullptr;
        int32_t m_FirstIndex = -1;
        int32_t m_SecondIndex = -1;
    };

    struct ClipOutput
    {
        uint32_t m_Count = 0;
        float* m_Values = nullptr;
    };

    struct ClipSetMemory
    {
        uint32_t m_ClipCount = 0;
        clip::ClipMemory** m_Memories = nullptr;
        ClipOutput* m_Output = nullptr;
    };

    // Stop minus start time of the clip that plays in the slot; 0 without a set or a clip there.
    float GetClipSetLeafLength(const ClipSet* set, uint32_t slot);

    // Null when the allocator fails (whatever was made is freed).
    ClipSet* CreateClipSet(const ControllerConstant* controller, uint32_t clipCount, memory::Allocator& allocator);
    void DestroyClipSet(ClipSet* set, memory::Allocator& allocator);
    // The largest number of clips one of the controller's blend trees blends at once.
    uint32_t GetControllerBlendMeasure(const ControllerConstant* controller);
    // Mode 1 sizes each clip's memory by its entry's curve count, any other mode by the clip's.
    ClipSetMemory* CreateClipSetMemory(const ClipSet* set, int32_t mode, memory::Allocator& allocator);
    void DestroyClipSetMemory(ClipSetMemory* memory, memory::Allocator& allocator);
}
}
