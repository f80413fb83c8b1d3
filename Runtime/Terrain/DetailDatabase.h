// The detail layers of a terrain (grass and small meshes): square patches holding, per layer
// present, a grid of object counts; the prototypes (a grass texture on a quad or a prototype
// mesh) with their textures packed into one atlas; the waving-grass settings. The tree
// database's stored fields go through this walk too.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/OwnedTexture.h"
#include "Runtime/Terrain/TerrainSerialization.h"
#include "Runtime/Terrain/TreeDatabase.h"

class Mesh;
class TerrainData;
class Texture2D;

struct DetailPatch
{
    AABB bounds;
    bool dirty = false;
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
    // One instance's mesh, uvs already in the atlas; rebuilt by RefreshPrototypes, never stored.
    dynamic_array<Vector3f> vertices{ kMemTerrain };
    dynamic_array<Vector3f> normals{ kMemTerrain };
    dynamic_array<Vector2f> uvs{ kMemTerrain };
    dynamic_array<ColorRGBA32> colors{ kMemTerrain };
    dynamic_array<uint16_t> triangles{ kMemTerrain };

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

// The placement generator of detail instances (xorshift), reseeded per sample so that a patch
// is rebuilt the same whatever was built before it.
struct DetailPlacement
{
    uint32_t x, y, z, w;
    explicit DetailPlacement(uint32_t seed)
        : x(seed)
        , y(x * 1812433253u + 1u)
        , z(y * 1812433253u + 1u)
        , w(z * 1812433253u + 1u) {}
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y, y = z, z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // The low 23 bits as a fraction in [0, 1).
    float Fraction() { return (float)(Next() & 0x7FFFFF) * 1.1920930376163597e-7f; }
};

enum DetailRenderMode
{
    kDetailBillboard = 0,
    kDetailVertexLit = 1,
    kDetailGrass = 2
};

class DetailDatabase
{
public:
    enum
    {
        kMaximumPatchCount = 10000,
        kMinimumPatchSamples = 8,
        kMaximumPatchSamples = 1000,
        kAtlasMaximumSize = 2048,
        kDetailPatchVertexBudget = 50000
    };

    DetailDatabase(TerrainData* owner, TreeDatabase* trees);
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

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

    void SetDirty() { m_IsPrototypesDirty = true; }
    bool IsDirty() const { return m_IsPrototypesDirty; }
    void RefreshPrototypes();
    void RefreshPrototypesIfDirty()
    {
        if (m_IsPrototypesDirty)
            RefreshPrototypes();
    }
    // Loading thread: the atlas of the stored prototype textures, neither registered nor
    // uploaded; RefreshPrototypes finishes it on the main thread.
    void BuildTextureAtlasOnLoad();
    // Stored patches that do not fit the stored counts are logged with the asset's name and
    // replaced by empty ones.
    void ValidateLoadedPatches(const char* assetName);

    void SetDetailResolution(int resolution, int resolutionPerPatch);
    int GetResolution() const { return m_PatchCount * m_PatchSamples; }
    int GetSupportedLayers(int x, int y, int width, int height, int* out) const;
    // Blocks row by row: sample (X, Y) is element (Y - y) * width + (X - x).
    void GetLayer(int x, int y, int width, int height, int layer, int* out) const;
    void SetLayer(int x, int y, int width, int height, int layer, const int* counts);
    void ResetDirtyDetails();
    bool IsPatchEmpty(int x, int y) const;
    bool IsPatchDirty(int x, int y) const;
    void SetDetailPrototypes(const DetailPrototype* prototypes, int count);
    // One mesh of the patch's instances of the render mode, thinned by the density; null when
    // it has none. The caller owns it.
    Mesh* BuildPatchMesh(int x, int y, const Vector3f& terrainSize, DetailRenderMode mode, float density);
    void RemoveDetailPrototype(int index);
    Texture2D* GetAtlas() { return m_Atlas.Get(); }
    const dynamic_array<Rectf>& GetAtlasRects() const { return m_AtlasRects; }
    void SetWavingGrassTint(const ColorRGBAf& tint) { m_WavingGrassTint = tint; }
    void SetWavingGrassStrength(float value) { m_WavingGrassStrength = value; }
    void SetWavingGrassAmount(float value) { m_WavingGrassAmount = value; }
    void SetWavingGrassSpeed(float value) { m_WavingGrassSpeed = value; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    dynamic_array<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }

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
    OwnedTexture m_Atlas;
    dynamic_array<Rectf> m_AtlasRects;

    // The patches a block touches, with the block's range inside each.
    template<class Visit>
    void WalkRegion(int x, int y, int width, int height, Visit visit) const;
    void RefreshPrototypeMeshes(dynamic_array<Texture2D*>& textures);
    void MapUVsIntoAtlas(const Rectf* rects, int count);
    // A slot the mode draws: a known prototype of the mode with a mesh the mode can read.
    const DetailPrototype* SlotPrototype(const DetailPatch& patch, size_t slot, DetailRenderMode mode) const;
};
