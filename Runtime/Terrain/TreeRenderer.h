// The per-camera renderer of a terrain's trees. It is made, reloaded and deleted with the
// camera record; drawing trees and their culling nodes come with the tree rendering.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class Camera;
class Light;
class TreeDatabase;
struct AABB;
struct RendererSceneNode;

class TreeRenderer
{
public:
    TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex)
        : m_Database(&database)
        , m_Position(position)
        , m_LightmapIndex(lightmapIndex) {}

    void Render(Camera*, const dynamic_array<Light*>& /*lights*/, float /*billboardDistance*/, float /*treeDistance*/, float /*crossFadeLength*/,
                int /*maximumFullLODCount*/, int /*layer*/)
    {
    }
    void CollectTreeRenderers(dynamic_array<RendererSceneNode>& /*nodes*/, dynamic_array<AABB>& /*bounds*/) {}
    void ReloadTrees() { ++m_Reloads; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    int GetReloadCount() const { return m_Reloads; }

private:
    TreeDatabase* m_Database;
    Vector3f m_Position;
    int m_LightmapIndex;
    int m_Reloads = 0;
};
