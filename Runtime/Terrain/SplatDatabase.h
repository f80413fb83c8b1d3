// The splat layers of a terrain: their prototypes, the alphamap textures that weigh them (four
// layers a texture, one per channel) and the base map, every texel of which blends the layer
// textures by their weights, drawn where the terrain is far from the camera.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/OwnedTexture.h"
#include "Runtime/Terrain/TerrainSerialization.h"

class TerrainData;
class Texture2D;
struct ColorRGBAf;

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

// A layer's tiling across the terrain: the tile count of a size (one tile where the count is
// not finite and positive, as for a zero tile or terrain size) and the offset in tiles (0 where
// it is not finite).
double SplatTileCount(float terrainSize, float tileSize);
double SplatTileOffset(double tiles, float tileOffset, float terrainSize);

class SplatDatabase
{
public:
    enum
    {
        kMinResolution = 16,
        kMaxResolution = 2048
    };

    explicit SplatDatabase(TerrainData* owner);
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Splats);
        TRANSFER(m_AlphaTextures);
        TRANSFER(m_AlphamapResolution);
        TRANSFER(m_BaseMapResolution);
    }

    // Main thread. With bit 2 of the mode (the load-time hook built the base map) only a list
    // of alphamaps too short for the layers is lengthened; otherwise every missing alphamap is
    // made anew. The base map is marked dirty.
    void AwakeFromLoad(int mode);
    // Loading thread: the base map built from the stored data, neither registered nor uploaded.
    void BuildBasemapOnLoad() { RecalculateBasemap(false); }
    // Main thread: the base map built on load gets its instance ID and reaches the device.
    void UploadBasemap();
    // Without upload, textures are resolved as the loading thread may.
    void RecalculateBasemap(bool allowUpload);
    bool RecalculateBasemapIfDirty();
    void SetBasemapDirty(bool dirty) { m_BasemapDirty = dirty; }
    bool IsBasemapDirty() const { return m_BasemapDirty; }

    // Weights in [row][column][layer] order; blocks that leave the alphamap read and write
    // nothing.
    void GetAlphamaps(int x, int y, int width, int height, float* out);
    void SetAlphamaps(int x, int y, int width, int height, const float* weights);
    void SetAlphamapResolution(int resolution);
    void SetBaseMapResolution(int resolution);
    void SetSplatPrototypes(const SplatPrototype* prototypes, int count);
    // The caller keeps the index inside the list.
    Texture2D* GetAlphamapTexture(int index);
    // Every alphamap texel's 8-bit weight of every layer: out[(y * R + x) * L + l].
    void GetSplatWeights(dynamic_array<uint8_t>& out, bool threaded = false);

    // Null before the first build and after somebody destroyed it.
    Texture2D* GetBasemap() { return m_BaseMap.Get(); }
    dynamic_array<SplatPrototype>& GetSplatPrototypes() { return m_Splats; }
    const dynamic_array<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    dynamic_array<PPtr<Texture2D>>& GetAlphaTextures() { return m_AlphaTextures; }
    int GetAlphamapTextureCount() const { return (int)m_AlphaTextures.size(); }
    int GetDepth() const { return (int)m_Splats.size(); }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }

private:
    Texture2D* CreateAlphaTexture(const ColorRGBAf& color);
    void FillAlphaTexture(Texture2D& texture, const ColorRGBAf& color);
    // Appends alphamaps until the list holds one per four layers.
    void AppendMissingAlphaTextures(int needed);
    Texture2D* ResolveTexture(const PPtr<Texture2D>& reference, bool threaded) const;
    // Reports an entry that does not resolve.
    Texture2D* AlphamapOrReport(int index, bool threaded) const;
    int ContextID() const;

    TerrainData* m_TerrainData;
    dynamic_array<SplatPrototype> m_Splats;
    dynamic_array<PPtr<Texture2D>> m_AlphaTextures;
    OwnedTexture m_BaseMap;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;
    bool m_BasemapDirty = true;
};
