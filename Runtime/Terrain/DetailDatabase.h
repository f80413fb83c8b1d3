// The detail layers of a terrain (grass and small meshes): patches of object counts, the
// prototypes and the waving-grass settings. The tree database's stored fields go through this
// walk too. Stored here; the detail work fills it later.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/TerrainSerialization.h"
#include "Runtime/Terrain/TreeDatabase.h"

class TerrainData;
class Texture2D;

struct DetailPatch
{
    AABB bounds;
    TerrainAlignedBytes layerIndices;
    TerrainAlignedBytes numberOfObjects;

    static const char* GetTypeString() { return "DetailPatch"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TerrainStoredAABB stored = { bounds };
        transfer.Transfer(stored, "bounds");
        TRANSFER(layerIndices);
        TRANSFER(numberOfObjects);
    }
};

struct DetailPrototype
{
    PPtr<Duroz::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor = ColorRGBAf(67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f);
    ColorRGBAf dryColor = ColorRGBAf(205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f);
    float lightmapFactor = 1.0f;
    int renderMode = 2;
    int usePrototypeMesh = 0;

    static const char* GetTypeString() { return "DetailPrototype"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(prototype);
        TRANSFER(prototypeTexture);
        TRANSFER(minWidth);
        TRANSFER(maxWidth);
        TRANSFER(minHeight);
        TRANSFER(maxHeight);
        TRANSFER(noiseSpread);
        TRANSFER(bendFactor);
        TRANSFER(healthyColor);
        TRANSFER(dryColor);
        TRANSFER(lightmapFactor);
        TRANSFER(renderMode);
        TRANSFER(usePrototypeMesh);
    }
};

class DetailDatabase
{
public:
    DetailDatabase(TerrainData* owner, TreeDatabase* trees)
        : m_TerrainData(owner)
        , m_TreeDatabase(trees)
        , m_Patches(kMemTerrain)
        , m_DetailPrototypes(kMemTerrain)
        
        , m_PreloadTextureAtlasData(kMemTerrain) {}

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Patches);
        TRANSFER(m_DetailPrototypes);
        TRANSFER(m_PatchCount);
        TRANSFER(m_PatchSamples);
        TRANSFER(m_RandomRotations);
        transfer.Transfer(m_WavingGrassTint, "WavingGrassTint");
        TRANSFER(m_WavingGrassStrength);
        TRANSFER(m_WavingGrassAmount);
        TRANSFER(m_WavingGrassSpeed);
        transfer.Transfer(m_TreeDatabase->GetInstances(), "m_TreeInstances");
        transfer.Transfer(m_TreeDatabase->GetTreePrototypes(), "m_TreePrototypes");
        TRANSFER(m_PreloadTextureAtlasData);
    }

    // Hooks of the asset's awake and load; filled with the detail work.
    void SetDirty() { m_IsPrototypesDirty = true; }
    bool IsDirty() const { return m_IsPrototypesDirty; }
    void RefreshPrototypesIfDirty() {}
    void BuildTextureAtlasOnLoad() {}

    dynamic_array<DetailPatch>& GetPatches() { return m_Patches; }
    dynamic_array<DetailPrototype>& GetDetailPrototypes() { return m_DetailPrototypes; }
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    const ColorRGBAf& GetWavingGrassTint() const { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }

private:
    TerrainData* m_TerrainData;
    TreeDatabase* m_TreeDatabase;
    dynamic_array<DetailPatch> m_Patches;
    dynamic_array<DetailPrototype> m_DetailPrototypes;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    TerrainVectorArray m_RandomRotations;
    ColorRGBAf m_WavingGrassTint = ColorRGBAf(0.7f, 0.6f, 0.5f, 0.0f);
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    dynamic_array<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    bool m_IsPrototypesDirty = true;
};
