// LODGroupManager: one compact record per registered, enabled LOD group. Before a camera culls,
// it turns the camera's position and projection into a visibility mask (which LOD levels are
// seen) and a cross-fade value per group. Record 0 is a placeholder no group owns.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class LODGroup;

struct LODGroupRecord
{
    enum
    {
        kMaxLODLevels = 8
    };

    Vector3f worldReferencePoint;
    float cullDistanceSquared;
    float distances[kMaxLODLevels];
    int lodCount;
    float fadeDistance;
    LODGroup* group;
    uint32_t forceLODLevelMask;
};

// What the camera gives the selection.
struct LODCameraParameters
{
    Vector3f position;
    float fieldOfView;
    float orthoSize;
    bool isOrthographic;
};

class LODGroupManager
{
public:
    LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    // The new record's index goes to the group; a forced LOD is cleared.
    void AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void UpdateLODGroupParameters(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void UpdateLODGroupPosition(int index, const Vector3f& worldReferencePoint);
    // The last record moves into the freed index.
    void RemoveLODGroup(LODGroup& group);
    void SetForceLODMask(int index, uint32_t mask);

    void SetLODBias(float bias) { m_LODBias = bias; }
    float GetLODBias() const { return m_LODBias; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }

    // Counts include the placeholder.
    int GetLODGroupCount() const { return (int)m_Records.size(); }
    const LODGroupRecord& GetRecord(int index) const { return m_Records[index]; }

    // Both outputs hold GetLODGroupCount entries.
    void CalculateLODMasks(const LODCameraParameters& camera, uint8_t* masks, float* fades) const;

private:
    dynamic_array<LODGroupRecord> m_Records;
    float m_LODBias;
    int m_MaximumLODLevel;
};

void InitializeLODGroupManager();
void CleanupLODGroupManager();
// Null outside the LOD group class's life.
LODGroupManager* GetLODGroupManagerPtr();
