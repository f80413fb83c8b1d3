// The splat layers of a terrain: their prototypes, the alphamap textures that weigh them and the
// two resolutions. Stored here; the base map and the alphamap work fill it later.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/TerrainSerialization.h"

class TerrainData;
class Texture2D;

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize = Vector2f(15.0f, 15.0f);
    Vector2f tileOffset = Vector2f(0.0f, 0.0f);

    static const char* GetTypeString() { return "SplatPrototype"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(texture);
        TRANSFER(normalMap);
        transfer.Transfer(tileSize, "tileSize", kTerrainVectorMeta);
        transfer.Transfer(tileOffset, "tileOffset", kTerrainVectorMeta);
    }
};

class SplatDatabase
{
public:
    explicit SplatDatabase(TerrainData* owner)
        : m_TerrainData(owner)
        , m_Splats(kMemTerrain)
        , m_AlphaTextures(kMemTerrain) {}

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Splats);
        TRANSFER(m_AlphaTextures);
        TRANSFER(m_AlphamapResolution);
        TRANSFER(m_BaseMapResolution);
    }

    // Hooks of the asset's awake and load; the alphamap and base-map work is not built yet.
    void AwakeFromLoad(int /*mode*/) {}
    void RecalculateBasemapIfDirty() {}
    void BuildBasemapOnLoad() {}

    dynamic_array<SplatPrototype>& GetSplatPrototypes() { return m_Splats; }
    dynamic_array<PPtr<Texture2D>>& GetAlphaTextures() { return m_AlphaTextures; }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }

private:
    TerrainData* m_TerrainData;
    dynamic_array<SplatPrototype> m_Splats;
    dynamic_array<PPtr<Texture2D>> m_AlphaTextures;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;
};
