// The trees of a terrain: prototypes and instances (positions normalised to the terrain size).
// Stored through the detail database's field walk; placement and rendering come later.
#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/TerrainSerialization.h"

class TerrainData;
namespace Duroz
{
    class GameObject;
}

struct TreeInstance
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float widthScale = 0.0f;
    float heightScale = 0.0f;
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 0);
    ColorRGBA32 lightmapColor = ColorRGBA32(0, 0, 0, 0);
    int index = 0;

    static const char* GetTypeString() { return "TreeInstance"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position", kTerrainVectorMeta);
        TRANSFER(widthScale);
        TRANSFER(heightScale);
        TRANSFER(color);
        TRANSFER(lightmapColor);
        TRANSFER(index);
    }
};

struct TreePrototype
{
    PPtr<Duroz::GameObject> prefab;
    float bendFactor = 1.0f;

    static const char* GetTypeString() { return "TreePrototype"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(prefab);
        TRANSFER(bendFactor);
    }
};

class TreeDatabase
{
public:
    explicit TreeDatabase(TerrainData* owner)
        : m_TerrainData(owner)
        , m_Instances(kMemTerrain)
        , m_Prototypes(kMemTerrain) {}

    // Hooks of the asset's awake and consistency check; filled with the tree work.
    void RefreshPrototypes() {}
    void ValidateTrees() {}
    // After delayed height changes the trees follow the ground; filled with the tree work.
    void RecalculateTreePositions() {}

    dynamic_array<TreeInstance>& GetInstances() { return m_Instances; }
    dynamic_array<TreePrototype>& GetTreePrototypes() { return m_Prototypes; }

private:
    TerrainData* m_TerrainData;
    dynamic_array<TreeInstance> m_Instances;
    dynamic_array<TreePrototype> m_Prototypes;
};
