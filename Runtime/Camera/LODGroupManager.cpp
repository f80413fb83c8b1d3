/*
 * Stores the LOD records densely and turns a camera into one level mask and one fade value per
 * record. Groups and records refer to each other: the group knows its index, and the record points
 * back to the group so that its index can be corrected when the record moves. Distances are
 * precomputed as world size over screen height, which leaves each camera a single factor to apply.
 * One global manager exists between InitializeLODGroupManager and CleanupLODGroupManager, and the
 * quality hooks are connected for the same span.
 */
#include "Runtime/Camera/LODGroupManager.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/CameraHooks.h"

namespace LODGroupManagerDetail
{
    LODGroupManager* gManager = nullptr;

    // The hooks are plain function pointers, so these free functions forward to the global manager
    // and ignore calls while there is none.
    void SetBias(float bias)
    {
        if (gManager != nullptr)
            gManager->SetLODBias(bias);
    }

    void SetMaximumLOD(int level)
    {
        if (gManager != nullptr)
            gManager->SetMaximumLODLevel(level);
    }
}

LODGroupManager::LODGroupManager()
    : m_Records(kMemDynamicArray)
    , m_LODBias(1.0f)
    , m_MaximumLODLevel(0)
{
    // Occupies index 0, so real records start at 1 and a group can use 0 to mean that it has no
    // record.
    LODGroupRecord placeholder = {};
    m_Records.push_back(placeholder);
}

void LODGroupManager::AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    const int index = (int)m_Records.size();
    LODGroupRecord record = {};
    m_Records.push_back(record);
    group.SetLODGroupIndex(index);
    UpdateLODGroupParameters(index, group, worldReferencePoint, worldSize);
    m_Records[index].forceLODLevelMask = 0;
}

// Rebuilds all derived values but leaves the forced mask as it is. With world size 1 and heights
// 0.6, 0.3 and 0.1 the distances are about 1.67, 3.33 and 10, before the camera's factor is
// applied.
void LODGroupManager::UpdateLODGroupParameters(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    if (index <= 0 || index >= (int)m_Records.size())
        return;
    LODGroupRecord& record = m_Records[index];
    record.worldReferencePoint = worldReferencePoint;
    record.group = &group;
    const int count = std::min(group.GetLODCount(), (int)LODGroupRecord::kMaxLODLevels);
    record.lodCount = count;
    float largest = 0.0f;
    for (int i = 0; i < count; i++)
    {
        record.distances[i] = worldSize / group.GetLOD(i).screenRelativeHeight;
        // Takes the largest distance and not the last one, so culling does not depend on the order
        // of the heights.
        largest = i == 0 ? record.distances[i] : std::max(largest, record.distances[i]);
    }
    record.cullDistanceSquared = count > 0 ? largest * largest : 0.0f;
    const float t = group.GetScreenRelativeTransitionHeight();
    if (t > 0.00001f && count > 0)
    {
        const float h0 = group.GetLOD(0).screenRelativeHeight;
        // The width of the fade band comes from level 0 and serves every level. With size 1,
        // height 0.6 and transition height 0.1 it is 1 / 0.5 - 1 / 0.6, about 0.33.
        record.fadeDistance = worldSize / (h0 - t) - worldSize / h0;
    }
    else
        record.fadeDistance = 0.0f;
}

void LODGroupManager::UpdateLODGroupPosition(int index, const Vector3f& worldReferencePoint)
{
    if (index > 0 && index < (int)m_Records.size())
        m_Records[index].worldReferencePoint = worldReferencePoint;
}

// Keeps the array dense by copying the last record over the removed one, then tells the moved
// group its new index. Indices are therefore not stable: removing 1 out of 1 to 3 turns 3 into 1.
// An index of 0 or below has no record and is ignored.
void LODGroupManager::RemoveLODGroup(LODGroup& group)
{
    const int index = group.GetLODGroupIndex();
    if (index <= 0 || index >= (int)m_Records.size())
        return;
    const int last = (int)m_Records.size() - 1;
    if (index != last)
    {
        m_Records[index] = m_Records[last];
        if (LODGroup* moved = m_Records[index].group)
            moved->SetLODGroupIndex(index);
    }
    m_Records.pop_back();
    group.SetLODGroupIndex(-1);
}

void LODGroupManager::SetForceLODMask(int index, uint32_t mask)
{
    if (index > 0 && index < (int)m_Records.size())
        m_Records[index].forceLODLevelMask = mask;
}

void LODGroupManager::CalculateLODMasks(const LODCameraParameters& camera, uint8_t* masks, float* fades) const
{
    // For a perspective camera this is 2 * tan(half the field of view), about 1.155 at 60 degrees.
    // Multiplied by the distance it can be compared with the stored distances. A bias of 2 halves
    // it, so finer levels last twice as far.
    float factor = camera.isOrthographic ? 2.0f * camera.orthoSize : 2.0f * std::tan(camera.fieldOfView / 360.0f * 2.0f * 3.1415927f * 0.5f);
    factor /= m_LODBias;
    const int count = (int)m_Records.size();
    if (count == 0)
        return;
    masks[0] = 0;
    fades[0] = 0.0f;
    // Levels finer than the maximum level are skipped, and a negative setting counts as 0. From 8
    // upwards no level is left, and the start bit becomes 0 instead of being shifted out of range.
    const int firstLevel = std::max(0, m_MaximumLODLevel);
    const uint32_t startBit = firstLevel < 8 ? 1u << firstLevel : 0u;
    for (int r = 1; r < count; r++)
    {
        const LODGroupRecord& record = m_Records[r];
        // A forced mask bypasses distance, culling and the maximum level, and it is shown without
        // fading.
        if (record.forceLODLevelMask != 0)
        {
            masks[r] = (uint8_t)record.forceLODLevelMask;
            fades[r] = 1.0f;
            continue;
        }
        uint32_t mask = 0;
        float fade = 0.0f;
        if (camera.isOrthographic)
        {
            uint32_t bit = startBit;
            for (int i = firstLevel; i < record.lodCount; i++, bit <<= 1)
            {
                // The camera's position plays no part here: an orthographic size of 2 gives factor
                // 4, whatever the distance.
                if (factor < record.distances[i])
                {
                    const float margin = record.distances[i] - factor;
                    if (margin < record.fadeDistance)
                    {
                        // Inside the band this level and the next are both visible, and the fade
                        // falls from 1 to 0 as the margin shrinks. After the last level the extra
                        // bit belongs to no level, so the group fades out to nothing.
                        mask = bit | (bit << 1);
                        fade = margin / record.fadeDistance;
                    }
                    else
                    {
                        mask = bit;
                        fade = 1.0f;
                    }
                    break;
                }
            }
        }
        else
        {
            // Compares squared values, so a square root is needed only when a fade margin has to
            // be measured.
            const float s = factor * factor * SqrMagnitude(camera.position - record.worldReferencePoint);
            if (s <= record.cullDistanceSquared)
            {
                uint32_t bit = startBit;
                for (int i = firstLevel; i < record.lodCount; i++, bit <<= 1)
                {
                    if (s < record.distances[i] * record.distances[i])
                    {
                        // Without a fade band the margin is 0, which is not less than 0, so the
                        // level is shown fully and the division by the fade distance is not
                        // reached.
                        const float margin = record.fadeDistance != 0.0f ? record.distances[i] - std::sqrt(s) : 0.0f;
                        if (margin < record.fadeDistance)
                        {
                            mask = bit | (bit << 1);
                            fade = margin / record.fadeDistance;
                        }
                        else
                        {
                            mask = bit;
                            fade = 1.0f;
                        }
                        break;
                    }
                }
            }
        }
        masks[r] = (uint8_t)mask;
        fades[r] = fade;
    }
}

// A second call keeps the existing manager and its records and only sets the hooks again.
void InitializeLODGroupManager()
{
    if (LODGroupManagerDetail::gManager == nullptr)
        LODGroupManagerDetail::gManager = DUROZ_NEW(LODGroupManager, kMemRenderer)();
    GetLODGroupManagerHooks() = LODGroupManagerHooks{ &LODGroupManagerDetail::SetBias, &LODGroupManagerDetail::SetMaximumLOD };
}

void CleanupLODGroupManager()
{
    // Disconnects the hooks before the manager they forward to is deleted.
    GetLODGroupManagerHooks() = LODGroupManagerHooks{};
    if (LODGroupManagerDetail::gManager != nullptr)
        DUROZ_DELETE(LODGroupManagerDetail::gManager, kMemRenderer);
    LODGroupManagerDetail::gManager = nullptr;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return LODGroupManagerDetail::gManager;
}
