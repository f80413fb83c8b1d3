#include "Runtime/Terrain/DetailDatabase.h"

#include <algorithm>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/PackTextureAtlas.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    const char* const kZeroDetailResolution = "Terrain has zero detail resolution";
    const int kDetailHideFlags = 13;
    const int kDetailClampWrap = 1;

    int ClampInt(int value, int lo, int hi) { return value < lo ? lo : (value > hi ? hi : value); }

    void SetAtlasColorSpace(Texture2D& atlas, const dynamic_array<Texture2D*>& textures)
    {
        int colorSpace = 0;
        for (Texture2D* texture : textures)
            if (texture != nullptr && texture->GetStoredColorSpace() != 0)
                colorSpace = 1;
        atlas.SetStoredColorSpaceNoDirty(colorSpace);
    }
}

DetailDatabase::DetailDatabase(TerrainData* owner, TreeDatabase* trees)
    : m_TerrainData(owner)
    , m_TreeDatabase(trees)
    , m_Patches(kMemTerrain)
    , m_DetailPrototypes(kMemTerrain)
    , m_PreloadTextureAtlasData(kMemTerrain)
    , m_AtlasRects(kMemTerrain)
{
}

DetailDatabase::~DetailDatabase() = default;

void DetailDatabase::ValidateLoadedPatches(const char* assetName)
{
    const int64_t expected = (int64_t)m_PatchCount * m_PatchCount;
    const bool countsFit = m_PatchCount >= 0 && m_PatchCount <= kMaximumPatchCount && m_PatchSamples >= 1 && m_PatchSamples <= kMaximumPatchSamples;
    if (!countsFit || (int64_t)m_Patches.size() != expected)
    {
        core::string message;
        FormatString(message, "Terrain '%s' has %u detail patches where its detail resolution asks for %lld; its details are cleared.", assetName,
                     (unsigned)m_Patches.size(), (long long)(countsFit ? expected : 0));
        ErrorString(message);
        if (!countsFit)
        {
            m_PatchCount = 0;
            m_PatchSamples = kMinimumPatchSamples;
        }
        m_Patches.clear();
        m_Patches.resize_initialized((size_t)m_PatchCount * (size_t)m_PatchCount, DetailPatch());
        return;
    }
    const size_t samples = (size_t)m_PatchSamples * (size_t)m_PatchSamples;
    for (DetailPatch& patch : m_Patches)
    {
        if (patch.numberOfObjects.size() != patch.layerIndices.size() * samples)
        {
            patch.layerIndices.clear();
            patch.numberOfObjects.clear();
        }
    }
}

void DetailDatabase::SetDetailResolution(int resolution, int resolutionPerPatch)
{
    // Divided before clamping, as stored data expects; a per-patch value below 1 gives none.
    m_PatchCount = resolutionPerPatch >= 1 ? ClampInt(resolution / resolutionPerPatch, 0, kMaximumPatchCount) : 0;
    m_PatchSamples = ClampInt(resolutionPerPatch, kMinimumPatchSamples, kMaximumPatchSamples);
    m_Patches.clear();
    m_Patches.resize_initialized((size_t)m_PatchCount * (size_t)m_PatchCount, DetailPatch());
}

template<class Visit>
void DetailDatabase::WalkRegion(int x, int y, int width, int height, Visit visit) const
{
    const int s = m_PatchSamples, P = m_PatchCount;
    const int64_t right = (int64_t)x + width, top = (int64_t)y + height;
    const int pyEnd = ClampInt((int)std::min<int64_t>(std::max<int64_t>(top / s, INT32_MIN), INT32_MAX), 0, P - 1);
    const int pxEnd = ClampInt((int)std::min<int64_t>(std::max<int64_t>(right / s, INT32_MIN), INT32_MAX), 0, P - 1);
    for (int py = ClampInt(y / s, 0, P - 1); py <= pyEnd; ++py)
        for (int px = ClampInt(x / s, 0, P - 1); px <= pxEnd; ++px)
        {
            const int x0 = (int)std::min<int64_t>(std::max<int64_t>((int64_t)x - (int64_t)px * s, 0), s - 1);
            const int x1 = (int)std::min<int64_t>(std::max<int64_t>(right - (int64_t)px * s, 0), s);
            const int y0 = (int)std::min<int64_t>(std::max<int64_t>((int64_t)y - (int64_t)py * s, 0), s - 1);
            const int y1 = (int)std::min<int64_t>(std::max<int64_t>(top - (int64_t)py * s, 0), s);
            if (x0 >= x1 || y0 >= y1)
                continue;
            visit(px, py, x0, x1, y0, y1);
        }
}

int DetailDatabase::GetSupportedLayers(int x, int y, int width, int height, int* out) const
{
    if (m_PatchCount < 1)
    {
        ErrorString(kZeroDetailResolution);
        return 0;
    }
    dynamic_array<uint8_t> present(kMemTempAlloc);
    present.resize_initialized(m_DetailPrototypes.size(), 0);
    WalkRegion(x, y, width, height, [&](int px, int py, int, int, int, int) {
        for (uint8_t index : m_Patches[(size_t)py * m_PatchCount + px].layerIndices)
            if (index < present.size())
                present[index] = 1;
    });
    int count = 0;
    for (size_t i = 0; i < present.size(); ++i)
    {
        if (present[i] == 0)
            continue;
        if (out != nullptr)
            out[count] = (int)i;
        ++count;
    }
    return count;
}

void DetailDatabase::GetLayer(int x, int y, int width, int height, int layer, int* out) const
{
    if (m_PatchCount <= 0)
    {
        ErrorString(kZeroDetailResolution);
        return;
    }
    const int s = m_PatchSamples;
    WalkRegion(x, y, width, height, [&](int px, int py, int x0, int x1, int y0, int y1) {
        const DetailPatch& patch = m_Patches[(size_t)py * m_PatchCount + px];
        for (size_t k = 0; k < patch.layerIndices.size(); ++k)
        {
            if (patch.layerIndices[k] != layer)
                continue;
            for (int ly = y0; ly < y1; ++ly)
                for (int lx = x0; lx < x1; ++lx)
                {
                    const int64_t X = (int64_t)px * s + lx, Y = (int64_t)py * s + ly;
                    out[(Y - y) * width + (X - x)] = patch.numberOfObjects[k * (size_t)s * s + (size_t)ly * s + lx];
                }
        }
    });
}

void DetailDatabase::SetLayer(int x, int y, int width, int height, int layer, const int* counts)
{
    if (layer < 0 || layer >= (int)m_DetailPrototypes.size())
    {
        ErrorString("Detail index out of bounds in DetailDatabase.SetLayers");
        return;
    }
    if (m_PatchCount <= 0)
    {
        ErrorString(kZeroDetailResolution);
        return;
    }
    const int s = m_PatchSamples;
    const size_t samples = (size_t)s * s;
    WalkRegion(x, y, width, height, [&](int px, int py, int x0, int x1, int y0, int y1) {
        DetailPatch& patch = m_Patches[(size_t)py * m_PatchCount + px];
        size_t k = std::find(patch.layerIndices.begin(), patch.layerIndices.end(), (uint8_t)layer) - patch.layerIndices.begin();
        if (k == patch.layerIndices.size())
        {
            patch.layerIndices.push_back((uint8_t)layer);
            patch.numberOfObjects.resize_initialized(patch.numberOfObjects.size() + samples, 0);
        }
        uint8_t* block = patch.numberOfObjects.data() + k * samples;
        for (int ly = y0; ly < y1; ++ly)
            for (int lx = x0; lx < x1; ++lx)
            {
                const int64_t X = (int64_t)px * s + lx, Y = (int64_t)py * s + ly;
                const uint8_t value = (uint8_t)ClampInt(counts[(Y - y) * width + (X - x)], 0, 255);
                uint8_t& stored = block[(size_t)ly * s + lx];
                if (stored != value)
                {
                    stored = value;
                    patch.dirty = true;
                }
            }
        bool empty = true;
        for (size_t i = 0; i < samples && empty; ++i)
            empty = block[i] == 0;
        if (empty)
        {
            patch.numberOfObjects.erase(patch.numberOfObjects.begin() + k * samples, patch.numberOfObjects.begin() + (k + 1) * samples);
            patch.layerIndices.erase(patch.layerIndices.begin() + k);
        }
    });
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kTerrainDetailsChangedNow);
    ResetDirtyDetails();
}

void DetailDatabase::ResetDirtyDetails()
{
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

bool DetailDatabase::IsPatchEmpty(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount)
        return true;
    return m_Patches[(size_t)y * m_PatchCount + x].numberOfObjects.empty();
}

bool DetailDatabase::IsPatchDirty(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount)
        return false;
    return m_Patches[(size_t)y * m_PatchCount + x].dirty;
}

void DetailDatabase::RefreshPrototypeMeshes(dynamic_array<Texture2D*>& textures)
{
    textures.resize_initialized(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        textures[i] = nullptr;
        bool made = false;
        Duroz::GameObject* gameObject = prototype.usePrototypeMesh != 0 ? prototype.prototype.Resolve() : nullptr;
        Texture2D* grass = prototype.usePrototypeMesh == 0 ? prototype.prototypeTexture.Resolve() : nullptr;
        if (gameObject != nullptr)
        {
            Renderer* renderer = gameObject->QueryComponent<Renderer>();
            Duroz::Material* material = renderer != nullptr && renderer->GetMaterialCount() == 1 ? renderer->GetMaterial(0).Resolve() : nullptr;
            MeshFilter* filter = material != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
            Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
            if (mesh != nullptr && mesh->GetVertexCount() > 0 && mesh->GetVertexData().HasChannel(kChannelVertex) &&
                mesh->GetVertexData().HasChannel(kChannelTexCoord0))
            {
                const VertexData& data = mesh->GetVertexData();
                const uint32_t vertexCount = mesh->GetVertexCount();
                prototype.vertices.clear();
                prototype.normals.clear();
                prototype.uvs.clear();
                prototype.colors.clear();
                for (uint32_t v = 0; v < vertexCount; ++v)
                {
                    prototype.vertices.push_back(data.MakeStrideIterator<Vector3f>(kChannelVertex)[v]);
                    prototype.colors.push_back(data.HasChannel(kChannelColor) ? data.MakeStrideIterator<ColorRGBA32>(kChannelColor)[v] : ColorRGBA32(255, 255, 255, 255));
                    prototype.normals.push_back(data.HasChannel(kChannelNormal) ? data.MakeStrideIterator<Vector3f>(kChannelNormal)[v] : Vector3f(0, 1, 0));
                    prototype.uvs.push_back(data.MakeStrideIterator<Vector2f>(kChannelTexCoord0)[v]);
                }
                MeshIndices32 indices(kMemTempAlloc);
                mesh->GetTriangles(indices);
                prototype.triangles.clear();
                for (uint32_t index : indices)
                    prototype.triangles.push_back((uint16_t)index);
                if (!prototype.triangles.empty())
                {
                    made = true;
                    Texture* main = material->GetTexture(ShaderLab::FastPropertyName("_MainTex"));
                    textures[i] = main != nullptr && main->IsDerivedFrom<Texture2D>() ? static_cast<Texture2D*>(main) : nullptr;
                }
            }
        }
        else if (grass != nullptr)
        {
            const Vector3f positions[4] = { Vector3f(-0.5f, 0, 0), Vector3f(-0.5f, 1, 0), Vector3f(0.5f, 1, 0), Vector3f(0.5f, 0, 0) };
            const ColorRGBA32 bottom(160, 160, 160, 0), top(255, 255, 255, 255);
            const ColorRGBA32 colors[4] = { bottom, top, top, bottom };
            const Vector2f uvs[4] = { Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0) };
            const uint16_t triangles[6] = { 0, 1, 2, 2, 3, 0 };
            prototype.vertices.assign(positions, positions + 4);
            prototype.colors.assign(colors, colors + 4);
            prototype.uvs.assign(uvs, uvs + 4);
            prototype.triangles.assign(triangles, triangles + 6);
            textures[i] = grass;
            made = true;
        }
        if (!made)
        {
            prototype.vertices.clear();
            prototype.uvs.clear();
            prototype.colors.clear();
            prototype.triangles.clear();
        }
    }
}

void DetailDatabase::MapUVsIntoAtlas(const Rectf* rects, int count)
{
    for (int i = 0; i < (int)m_DetailPrototypes.size() && i < count; ++i)
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(rects[i].x + uv.x * rects[i].width, rects[i].y + uv.y * rects[i].height);
}

void DetailDatabase::RefreshPrototypes()
{
    dynamic_array<Texture2D*> textures(kMemTempAlloc);
    RefreshPrototypeMeshes(textures);
    // The atlas the loading thread packed serves only when it packed these prototypes' textures.
    Texture2D* atlas = m_Atlas.Get();
    if (atlas != nullptr && atlas->GetInstanceID() == 0 && m_AtlasRects.size() != m_DetailPrototypes.size())
    {
        m_Atlas.Destroy();
        atlas = nullptr;
    }
    if (atlas == nullptr)
    {
        atlas = CreateObjectFromCode<Texture2D>(kAwakeCreatedByCode, kMemTexture);
        m_Atlas.Set(atlas, atlas->GetInstanceID());
        atlas->SetHideFlags(kDetailHideFlags);
        atlas->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kMipmapMask, 1, 0);
        atlas->SetWrapMode(kDetailClampWrap);
    }
    else if (atlas->GetInstanceID() == 0)
    {
        AllocateNextLowestInstanceID(atlas);
        m_Atlas.Registered(atlas->GetInstanceID());
        atlas->SetHideFlags(kDetailHideFlags);
        atlas->SetWrapMode(kDetailClampWrap);
        MapUVsIntoAtlas(m_AtlasRects.data(), (int)m_AtlasRects.size());
        atlas->AwakeFromLoad(kAwakeCreatedByEngine);
        m_IsPrototypesDirty = false;
        return;
    }
    SetAtlasColorSpace(*atlas, textures);
    dynamic_array<Rectf> rects(kMemTempAlloc);
    rects.resize_initialized(textures.size(), Rectf(0, 0, 0, 0));
    if (!textures.empty())
        PackTextureAtlas(*atlas, kAtlasMaximumSize, (int)textures.size(), textures.data(), rects.data(), 0, true, false);
    MapUVsIntoAtlas(rects.data(), (int)rects.size());
    m_IsPrototypesDirty = false;
}

void DetailDatabase::BuildTextureAtlasOnLoad()
{
    if (m_PreloadTextureAtlasData.empty() || m_Atlas.GetUnregistered() != nullptr)
        return;
    dynamic_array<Texture2D*> textures(kMemTempAlloc);
    for (const PPtr<Texture2D>& reference : m_PreloadTextureAtlasData)
    {
        Object* object = InstanceIDToObjectThreadSafe(reference.GetInstanceID());
        if (object == nullptr || !object->IsDerivedFrom<Texture2D>())
            return;
        textures.push_back(static_cast<Texture2D*>(object));
    }
    Object* object = ProduceObject<Texture2D>(kMemTexture, kCreateObjectDefault);
    if (object == nullptr)
        return;
    Texture2D* atlas = static_cast<Texture2D*>(object);
    m_Atlas.Set(atlas, 0);
    atlas->Reset();
    m_AtlasRects.resize_initialized(textures.size(), Rectf(0, 0, 0, 0));
    SetAtlasColorSpace(*atlas, textures);
    PackTextureAtlas(*atlas, kAtlasMaximumSize, (int)textures.size(), textures.data(), m_AtlasRects.data(), 0, false, false);
}

void DetailDatabase::SetDetailPrototypes(const DetailPrototype* prototypes, int count)
{
    m_DetailPrototypes.assign(prototypes, prototypes + std::max(count, 0));
    RefreshPrototypes();
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kTerrainFlushAll);
}

void DetailDatabase::RemoveDetailPrototype(int)
{
    ErrorString("only implemented in editor");
}
