// The per-camera renderer of a terrain's details (grass and detail meshes). It is made,
// reloaded and deleted with the camera record; drawing details comes with the detail meshes.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/PPtr.h"

class Camera;
class TerrainData;

class DetailRenderer
{
public:
    DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex)
        : m_TerrainData(terrainData)
        , m_Position(position)
        , m_LightmapIndex(lightmapIndex) {}

    void Render(Camera*, float /*viewDistance*/, int /*layer*/, float /*density*/, bool /*collectPatches*/) {}
    // Counted so that the terrain's order of reloads can be followed.
    void ReloadAllDetails() { ++m_FullReloads; }
    void ReloadDirtyDetails() { ++m_DirtyReloads; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    int GetFullReloadCount() const { return m_FullReloads; }
    int GetDirtyReloadCount() const { return m_DirtyReloads; }

private:
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_Position;
    int m_LightmapIndex;
    int m_FullReloads = 0;
    int m_DirtyReloads = 0;
};
