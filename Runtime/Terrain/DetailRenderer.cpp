/*
 * Draws the grass and small meshes of one terrain for a camera, building patch meshes on demand
 * and caching them per render mode. Render works out which patches the camera can reach, fetches
 * or builds their meshes, marks the visible ones, submits these with the camera and wave values,
 * and finally drops entries it did not touch if asked to. The renderer owns the cached meshes and
 * its three materials. Because size, density and prototypes are baked into a mesh, a change of
 * these reaches the screen only after the reload calls have dropped the affected entries.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"

using Duroz::Material;
using ShaderLab::FastPropertyName;

namespace
{
    const int kDetailMaterialHideFlags = 13;
    const uint32_t kDetailNodeChunkBytes = 32768;
    // Indexed by DetailRenderMode, so the order has to stay billboard, vertex lit, grass.
    const char* const kDetailShaderNames[3] = { "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
                                                "Hidden/TerrainEngine/Details/WavingDoublePass" };
    // Created by the first AllocateDetailNode, whose size becomes the block size for good.
    PoolAllocator* gDetailNodePool = nullptr;

    struct DetailPropertyNames
    {
        FastPropertyName cutoff{ "_Cutoff" };
        FastPropertyName mainTex{ "_MainTex" };
        FastPropertyName maxDistanceSqr{ "_maxDistanceSqr" };
        FastPropertyName cameraPosition{ "_CameraPosition" };
        FastPropertyName waveAndDistance{ "_WaveAndDistance" };
        FastPropertyName wavingTint{ "_WavingTint" };
        FastPropertyName cameraRight{ "_CameraRight" };
        FastPropertyName cameraUp{ "_CameraUp" };
    };

    // A local static is built on first use, so other start-up code may ask for the names before
    // the reference below is initialised.
    const DetailPropertyNames& DetailNames()
    {
        static const DetailPropertyNames names;
        return names;
    }
    // Registered once at start-up rather than on the first frame.
    const DetailPropertyNames& gDetailNamesAtStart = DetailNames();

    // A vector too short to have a direction gives zero instead of a division by almost nothing.
    // Render meets this when the camera looks straight up or down.
    Vector3f NormalizeOrZero(const Vector3f& v)
    {
        const float length = Magnitude(v);
        return length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
    }

    // Needs at least one patch: with a count of 0 the result would be -1. Render returns before
    // that can happen.
    int ClampPatch(int value, int patchCount) { return std::min(std::max(value, 0), patchCount - 1); }
}

// Memory for the nodes of the patch caches. Single nodes come from the pool, while arrays and
// anything larger than a pool block go to the heap.
void* AllocateDetailNode(size_t size, bool single)
{
    if (gDetailNodePool == nullptr)
    {
        gDetailNodePool = DUROZ_NEW(PoolAllocator, kMemPoolAlloc)(0, "mempoolalloc", (uint32_t)size, kDetailNodeChunkBytes, kMemPoolAlloc);
        PoolAllocator::RegisterPoolAllocator(gDetailNodePool);
    }
    if (!single || size > gDetailNodePool->GetBlockSize())
        return DUROZ_MALLOC(kMemPoolAlloc, size);
    return gDetailNodePool->Allocate(size);
}

// Size and single must be the values the block was allocated with, since they alone decide whether
// it goes back to the pool or to the heap. The condition mirrors the one in AllocateDetailNode;
// change both together.
void FreeDetailNode(void* block, size_t size, bool single) noexcept
{
    if (block == nullptr)
        return;
    if (!single || gDetailNodePool == nullptr || size > gDetailNodePool->GetBlockSize())
        DUROZ_FREE(kMemPoolAlloc, block);
    else
        gDetailNodePool->Deallocate(block);
}

// The terrain size stays zero until Render reads it from the heightmap, so no patch may be built
// before that.
DetailRenderer::DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex)
    : m_TerrainData(terrainData)
    , m_TerrainSize(0.0f, 0.0f, 0.0f)
    , m_LightmapIndex(lightmapIndex)
    , m_Position(position)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    // Collected over the three modes so that several missing shaders give one message.
    bool fellBack = false;
    for (int mode = 0; mode < 3; ++mode)
    {
        Shader* shader = mapper != nullptr ? mapper->FindShader(kDetailShaderNames[mode]) : nullptr;
        if (shader == nullptr)
        {
            shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
            fellBack = true;
        }
        m_Materials[mode] = Material::CreateMaterial(shader, kDetailMaterialHideFlags);
        if (m_Materials[mode] != nullptr)
            m_Materials[mode]->SetFloat(DetailNames().cutoff, 0.375f);
    }
    if (fellBack)
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
}

DetailRenderer::~DetailRenderer()
{
    for (Material*& material : m_Materials)
    {
        DestroySingleObject(material);
        material = nullptr;
    }
    for (PatchCache& cache : m_Patches)
    {
        for (auto& entry : cache)
            DestroyEntry(entry.second);
        cache.clear();
    }
}

// Destroys the mesh but leaves the entry marked as built. Callers must remove the entry from its
// cache afterwards, or GetOrBuildPatch would keep returning it without a mesh and never rebuild
// it.
void DetailRenderer::DestroyEntry(DetailRenderPatch& entry)
{
    DestroySingleObject(entry.mesh);
    entry.mesh = nullptr;
}

// Required after a change that affects all patches, such as another patch count, size, density or
// set of prototypes. The meshes come back during the next Render.
void DetailRenderer::ReloadAllDetails()
{
    ++m_FullReloads;
    for (PatchCache& cache : m_Patches)
    {
        for (auto& entry : cache)
            DestroyEntry(entry.second);
        cache.clear();
    }
}

// Drops the meshes of patches marked dirty and keeps the others. It has to run while the marks are
// still set; once the database has reset them, it finds nothing to drop.
void DetailRenderer::ReloadDirtyDetails()
{
    ++m_DirtyReloads;
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
        return;
    const DetailDatabase& details = terrain->GetDetailDatabase();
    for (PatchCache& cache : m_Patches)
    {
        for (auto it = cache.begin(); it != cache.end();)
        {
            // Uses the coordinates kept in the entry, so the key need not be split by a patch
            // count.
            if (details.IsPatchDirty(it->second.x, it->second.y))
            {
                DestroyEntry(it->second);
                it = cache.erase(it);
            }
            else
                ++it;
        }
    }
}

// Returns the cached entry of a patch, building its mesh on the first request. With 4 patches a
// side, patch (1, 2) has the key 1 + 2 * 4 = 9; another patch count gives the same key to another
// patch, so the caches must be dropped when it changes. The density counts only at the moment of
// building.
DetailRenderPatch& DetailRenderer::GetOrBuildPatch(DetailDatabase& details, int x, int y, DetailRenderMode mode, float density)
{
    DetailRenderPatch& entry = m_Patches[mode][x + y * details.GetPatchCount()];
    if (!entry.built)
    {
        entry.mesh = details.BuildPatchMesh(x, y, m_TerrainSize, mode, density);
        // A patch without instances of this mode is remembered as empty, which saves a fruitless
        // build on each later call.
        entry.empty = entry.mesh == nullptr;
        entry.x = x;
        entry.y = y;
        entry.built = true;
    }
    entry.lastFrame = m_FrameCounter;
    return entry;
}

// With collectPatches only the patches around the camera are visited and the rest are evicted.
// Without it the whole grid is visited and built, and the range merely decides what is drawn.
void DetailRenderer::Render(Camera* camera, float viewDistance, int layer, float density, bool collectPatches)
{
    density = std::min(std::max(density, 0.0f), 1.0f);
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr || camera == nullptr)
        return;
    DetailDatabase& details = terrain->GetDetailDatabase();
    if (IsWorldPlaying())
    {
        TimeManager* time = GetTimeManagerPtr();
        // Time advances only while the world plays, so the grass stands still otherwise. At the
        // default strength of 0.5, one second adds 0.025.
        m_WaveTime += (time != nullptr ? time->GetDeltaTime() : 0.0f) * details.GetWavingGrassStrength() * 0.05f;
    }
    // Counts calls of Render, not frames of the player; the entries' lastFrame stamps are compared
    // with it.
    ++m_FrameCounter;
    // GetOrBuildPatch scales meshes by this member, so it is read before any patch is fetched.
    m_TerrainSize = terrain->GetHeightmap().GetSize();
    const int P = details.GetPatchCount();
    if (P == 0)
        return;

    // Has to precede both the atlas assignment and the mesh builds, because it replaces the atlas
    // and the prototype meshes they use.
    details.RefreshPrototypesIfDirty();
    for (Material* material : m_Materials)
    {
        if (material != nullptr && material->HasProperty(DetailNames().mainTex))
            material->SetTexture(DetailNames().mainTex, details.GetAtlas());
    }

    Transform* cameraTransform = camera->GetGameObject() != nullptr ? camera->GetGameObject()->QueryComponentExact<Transform>() : nullptr;
    if (cameraTransform == nullptr)
        return;
    // The camera relative to the terrain's corner, which is the space of the patch meshes. The
    // terrain is only moved, never rotated or scaled.
    const Vector3f rel = cameraTransform->GetPosition() - m_Position;
    const Vector3f& size = m_TerrainSize;
    // Sizes of zero would give no finite range: the whole grid is then in range.
    const float sx = size.x != 0.0f ? size.x : 1.0f, sz = size.z != 0.0f ? size.z : 1.0f;
    const int cx = (int)std::floor((float)P * rel.x / sx + 0.5f);
    const int cz = (int)std::floor((float)P * rel.z / sz + 0.5f);
    // With 4 patches over 100 units, a camera at 30 and a view distance of 25, cx is floor(1.2 +
    // 0.5) = 1 and rx is 1 + 1 = 2, which clamps to patches 0 to 3. The extra patch makes up for
    // cx being rounded: at 40 it would be 2 although the camera stands in patch 1.
    const int rx = (int)(std::ceil((float)P * viewDistance / sx) + 1.0f);
    const int rz = (int)(std::ceil((float)P * viewDistance / sz) + 1.0f);
    // A camera far outside still gets the nearest edge patch; the distance test below then rejects
    // it.
    const int x0 = ClampPatch(cx - rx, P), x1 = ClampPatch(cx + rx, P);
    const int z0 = ClampPatch(cz - rz, P), z1 = ClampPatch(cz + rz, P);

    Plane planes[6];
    ExtractProjectionPlanes(camera->GetWorldToClipMatrix(), planes);
    const float d2 = viewDistance * viewDistance;
    Shader* billboardShader = m_Materials[kDetailBillboard] != nullptr ? m_Materials[kDetailBillboard]->GetShader() : nullptr;
    const bool billboards = billboardShader != nullptr && billboardShader->IsSupported();

    const int visitX0 = collectPatches ? x0 : 0, visitX1 = collectPatches ? x1 : P - 1;
    const int visitZ0 = collectPatches ? z0 : 0, visitZ1 = collectPatches ? z1 : P - 1;
    for (int z = visitZ0; z <= visitZ1; ++z)
        for (int x = visitX0; x <= visitX1; ++x)
        {
            if (details.IsPatchEmpty(x, z))
                continue;
            const bool inRange = x >= x0 && x <= x1 && z >= z0 && z <= z1;
            for (int mode = billboards ? 0 : 1; mode < 3; ++mode)
            {
                DetailRenderPatch& entry = GetOrBuildPatch(details, x, z, (DetailRenderMode)mode, density);
                // Cleared first, so that each early exit below leaves the patch hidden.
                entry.visible = false;
                if (!inRange || entry.empty || entry.mesh == nullptr)
                    continue;
                const AABB& bounds = entry.mesh->GetLocalAABB();
                // Measured to the nearest point of the box, in terrain space and squared, which
                // avoids a root.
                if (AABB::CalculateSqrDistance(rel, bounds) > d2)
                    continue;
                // The frustum planes are in world space, so the box is moved there before the
                // test.
                const AABB world(bounds.m_Center + m_Position, bounds.m_Extent);
                entry.visible = IntersectAABBFrustum(world, planes);
            }
        }

    const Vector3f worldUp(0.0f, 1.0f, 0.0f);
    Vector3f upInCamera = cameraTransform->InverseTransformDirection(worldUp);
    // Removing the depth part leaves world up as seen in the camera's image plane, so billboards
    // stay upright when the camera tilts. For a vertical view nothing remains, and up and right
    // both become zero.
    upInCamera.z = 0.0f;
    const Vector3f up = NormalizeOrZero(cameraTransform->TransformDirection(upInCamera));
    const Vector3f back = cameraTransform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
    // The order of the operands matters: for an unrotated camera, (0, 0, -1) cross (0, 1, 0) is
    // (1, 0, 0). Swapped, it would point left.
    const Vector3f right = NormalizeOrZero(Cross(back, up));

    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    const DetailPropertyNames& names = DetailNames();
    MaterialPropertyBlock block(kMemTempAlloc);
    for (int mode = 0; mode < 3; ++mode)
    {
        block.Clear();
        block.AddFloat(names.maxDistanceSqr, d2);
        // The last component is the inverse squared distance, or 0 when the view distance is 0 and
        // the division has no result.
        const float cameraPosition[4] = { rel.x, rel.y, rel.z, d2 > 0.0f ? 1.0f / d2 : 0.0f };
        block.AddVector(names.cameraPosition, cameraPosition);
        // With the default settings this holds a speed of 0.5 * 0.4 = 0.2 and an amount of 0.5 * 6
        // = 3. Vertex-lit meshes get an amount of 0.
        const float wave[4] = { m_WaveTime, details.GetWavingGrassSpeed() * 0.4f, mode == kDetailVertexLit ? 0.0f : details.GetWavingGrassAmount() * 6.0f, d2 };
        block.AddVector(names.waveAndDistance, wave);
        block.AddColor(names.wavingTint, details.GetWavingGrassTint());
        const float rightValue[4] = { right.x, right.y, right.z, 0.0f };
        const float upValue[4] = { up.x, up.y, up.z, 0.0f };
        block.AddVector(names.cameraRight, rightValue);
        block.AddVector(names.cameraUp, upValue);
        // Entries of an unsupported billboard shader keep a stale flag: they are not drawn.
        if (mode == kDetailBillboard && !billboards)
            continue;
        for (auto& item : m_Patches[mode])
        {
            DetailRenderPatch& entry = item.second;
            if (!entry.visible || entry.mesh == nullptr)
                continue;
            MeshIntermediateRenderer* renderer =
                DrawMeshIntermediate(matrix, entry.mesh, PPtr<Material>(m_Materials[mode]), layer, false, true, 0, camera);
            if (renderer == nullptr)
                continue;
            renderer->SetPropertyBlock(block);
            renderer->SetLightmapIndex(m_LightmapIndex);
        }
    }

    if (collectPatches)
    {
        for (PatchCache& cache : m_Patches)
        {
            for (auto it = cache.begin(); it != cache.end();)
            {
                // An older stamp means this call did not fetch the entry. Patches in range but
                // outside the frustum were stamped as well, so turning the camera does not force a
                // rebuild.
                if (it->second.lastFrame < m_FrameCounter)
                {
                    DestroyEntry(it->second);
                    it = cache.erase(it);
                }
                else
                    ++it;
            }
        }
    }
}
