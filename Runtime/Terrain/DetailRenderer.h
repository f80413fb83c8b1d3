// The per-camera renderer of a terrain's details (grass and detail meshes): one cached mesh per
// detail patch and render mode, drawn as one-frame renderers when in range and in view.
#pragma once

#include <map>
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/DetailDatabase.h"

class Camera;
class Mesh;
class TerrainData;
namespace Duroz
{
    class Material;
}

struct DetailRenderPatch
{
    Mesh* mesh = nullptr;
    bool visible = false;
    bool empty = false;
    bool built = false;
    int lastFrame = 0;
    int x = 0, y = 0;
};

// Map nodes of every detail renderer come from one shared block pool, made on first use.
void* AllocateDetailNode(size_t size, bool single);
void FreeDetailNode(void* block, size_t size, bool single) noexcept;

template<class T>
struct DetailNodeAllocator
{
    using value_type = T;
    DetailNodeAllocator() noexcept {}
    template<class U>
    DetailNodeAllocator(const DetailNodeAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateDetailNode(n * sizeof(T), n == 1)); }
    void deallocate(T* p, size_t n) noexcept { FreeDetailNode(p, n * sizeof(T), n == 1); }
    template<class U>
    bool operator==(const DetailNodeAllocator<U>&) const noexcept { return true; }
    template<class U>
    bool operator!=(const DetailNodeAllocator<U>&) const noexcept { return false; }
};

class DetailRenderer
{
public:
    typedef std::map<int, DetailRenderPatch, std::less<int>, DetailNodeAllocator<std::pair<const int, DetailRenderPatch>>> PatchCache;

    DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    void Render(Camera* camera, float viewDistance, int layer, float density, bool collectPatches);
    void ReloadAllDetails();
    void ReloadDirtyDetails();
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }

    const PatchCache& GetPatchCache(DetailRenderMode mode) const { return m_Patches[mode]; }
    Duroz::Material* GetMaterial(DetailRenderMode mode) const { return m_Materials[mode]; }
    float GetWaveTime() const { return m_WaveTime; }
    int GetFrameCounter() const { return m_FrameCounter; }
    // How often the terrain asked for reloads, so that their order can be followed.
    int GetFullReloadCount() const { return m_FullReloads; }
    int GetDirtyReloadCount() const { return m_DirtyReloads; }

private:
    DetailRenderPatch& GetOrBuildPatch(DetailDatabase& details, int x, int y, DetailRenderMode mode, float density);
    static void DestroyEntry(DetailRenderPatch& entry);

    Duroz::Material* m_Materials[3] = {};
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize;
    int m_LightmapIndex;
    PatchCache m_Patches[3];
    Vector3f m_Position;
    int m_FrameCounter = 0;
    float m_WaveTime = 0.0f;
    int m_FullReloads = 0;
    int m_DirtyReloads = 0;
};
