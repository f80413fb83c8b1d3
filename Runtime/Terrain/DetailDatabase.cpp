/*
 * Keeps a terrain's detail objects as a square grid of patches, each holding one block of
 * byte-sized counts per layer it uses, and turns a single patch into a mesh on request. A layer
 * number is an index into the prototype list, so counts and prototypes meet only in
 * BuildPatchMesh. RefreshPrototypes must have run before that, because it fills the prototypes'
 * geometry and moves their UVs into the shared atlas. The atlas can be packed earlier by
 * BuildTextureAtlasOnLoad, in which case RefreshPrototypes registers it and applies the stored
 * rects. SetLayer edits the counts and tells the terrain's users which patches changed through
 * per-patch dirty flags.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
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
#include "Runtime/Utilities/PerlinNoise.h"

namespace
{
    const char* const kZeroDetailResolution = "Terrain has zero detail resolution";
    const int kDetailHideFlags = 13;
    const int kDetailClampWrap = 1;

    int ClampInt(int value, int lo, int hi) { return value < lo ? lo : (value > hi ? hi : value); }

    // A single source texture with a non-zero colour space sets the whole atlas to 1. Null
    // entries, which stand for prototypes without a texture, have no say, and a list of nothing
    // but nulls gives 0.
    void SetAtlasColorSpace(Texture2D& atlas, const dynamic_array<Texture2D*>& textures)
    {
        int colorSpace = 0;
        for (Texture2D* texture : textures)
            if (texture != nullptr && texture->GetStoredColorSpace() != 0)
                colorSpace = 1;
        atlas.SetStoredColorSpaceNoDirty(colorSpace);
    }
}

// A null owner is accepted: the setters then skip their notifications and BuildPatchMesh returns
// null.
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

// Restores the two size rules that the rest of the class indexes by: m_Patches holds m_PatchCount
// squared entries, and each patch holds one block of m_PatchSamples squared counts per entry in
// layerIndices.
void DetailDatabase::ValidateLoadedPatches(const char* assetName)
{
    // Widened before multiplying, since the count has not been range checked yet and its square
    // could overflow an int.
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
            // With unusable counts the grid becomes empty, which other methods detect by a patch
            // count of zero. If the counts fit and only the array length was wrong, the resolution
            // is kept and the grid is refilled with empty patches.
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
        // Only the patch that breaks the rule loses its details. With 16 samples per side and 2
        // layers, for example, it must hold exactly 512 counts. Clearing both arrays together
        // makes it a valid empty patch.
        if (patch.numberOfObjects.size() != patch.layerIndices.size() * samples)
        {
            patch.layerIndices.clear();
            patch.numberOfObjects.clear();
        }
    }
}

// Discards all stored counts, because the length and layout of every block depend on the samples
// per patch. The division drops any remainder: a resolution of 100 at 16 per patch gives 6
// patches, so 96 samples per side, as long as the limits allow both values. No notification is
// sent from here.
void DetailDatabase::SetDetailResolution(int resolution, int resolutionPerPatch)
{
    // Divided before clamping, as stored data expects; a per-patch value below 1 gives none.
    m_PatchCount = resolutionPerPatch >= 1 ? ClampInt(resolution / resolutionPerPatch, 0, kMaximumPatchCount) : 0;
    m_PatchSamples = ClampInt(resolutionPerPatch, kMinimumPatchSamples, kMaximumPatchSamples);
    m_Patches.clear();
    m_Patches.resize_initialized((size_t)m_PatchCount * (size_t)m_PatchCount, DetailPatch());
}

// Splits a rectangle given in terrain-wide samples into one visit per patch, passing half-open
// sample ranges local to that patch. With 16 samples per patch, x = 10 and width = 10 give samples
// 10 to 15 of patch 0 and 0 to 3 of patch 1. Callers must turn away an empty grid first, since
// with P at 0 the clamps below have an upper bound under their lower one.
template<class Visit>
void DetailDatabase::WalkRegion(int x, int y, int width, int height, Visit visit) const
{
    const int s = m_PatchSamples, P = m_PatchCount;
    // The far edges are exclusive and computed in 64 bits, so that a large width added to x cannot
    // overflow.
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
            // The end patch is found from the exclusive edge, so a region that stops exactly on a
            // patch border also reaches the next patch with nothing in it. With 16 samples per
            // patch and right at 32, patch 2 gets x1 = 0 and is skipped here.
            if (x0 >= x1 || y0 >= y1)
                continue;
            visit(px, py, x0, x1, y0, y1);
        }
}

// Lists the layers used by the patches that the region touches, in ascending order and without
// duplicates. The test is per patch, not per sample: a layer is reported even if its objects in
// that patch lie outside the region. Passing null for out only counts, and otherwise out needs
// room for as many entries as there are prototypes.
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
        // A stored index can lie past the end of the prototype list once a shorter list has been
        // set, because SetDetailPrototypes leaves the counts alone. Such layers are left out.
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

// Copies one layer's counts into out, row by row with width entries per row. Entries are written
// only where a patch holds the layer, so a caller that expects zeros elsewhere must clear out
// beforehand.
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
                    // X and Y are terrain-wide samples, and subtracting the region's origin gives
                    // the place in out. In the source, block k starts at k times s squared: with s
                    // = 16, sample (3, 2) of the second block is 256 + 32 + 3 = 291.
                    const int64_t X = (int64_t)px * s + lx, Y = (int64_t)py * s + ly;
                    out[(Y - y) * width + (X - x)] = patch.numberOfObjects[k * (size_t)s * s + (size_t)ly * s + lx];
                }
        }
    });
}

// Writes counts for one layer, adding its block to patches that lack it and removing the block
// again if it ends up all zero. An invalid layer or an empty grid logs an error and changes
// nothing.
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
            // The index and its zeroed block are appended together to keep the two arrays in step.
            // This has to happen before the block pointer is taken below, as growing the array may
            // move its storage.
            patch.layerIndices.push_back((uint8_t)layer);
            patch.numberOfObjects.resize_initialized(patch.numberOfObjects.size() + samples, 0);
        }
        uint8_t* block = patch.numberOfObjects.data() + k * samples;
        for (int ly = y0; ly < y1; ++ly)
            for (int lx = x0; lx < x1; ++lx)
            {
                const int64_t X = (int64_t)px * s + lx, Y = (int64_t)py * s + ly;
                // A count is stored in one byte, so 300 becomes 255 and a negative value becomes
                // 0.
                const uint8_t value = (uint8_t)ClampInt(counts[(Y - y) * width + (X - x)], 0, 255);
                uint8_t& stored = block[(size_t)ly * s + lx];
                // Only a real change marks the patch dirty, so writing the same values again does
                // not.
                if (stored != value)
                {
                    stored = value;
                    patch.dirty = true;
                }
            }
        // The whole block is checked, not just the edited part, because samples outside the region
        // may still hold objects. The scan stops at the first non-zero count.
        bool empty = true;
        for (size_t i = 0; i < samples && empty; ++i)
            empty = block[i] == 0;
        if (empty)
        {
            // Later blocks move down by one, and erasing the same position from layerIndices keeps
            // them matched to their layers. Once the last block goes, IsPatchEmpty reports the
            // patch as empty.
            patch.numberOfObjects.erase(patch.numberOfObjects.begin() + k * samples, patch.numberOfObjects.begin() + (k + 1) * samples);
            patch.layerIndices.erase(patch.layerIndices.begin() + k);
        }
    });
    // Sent while the dirty flags are still set, so that users can call IsPatchDirty during the
    // notification to find the changed patches. Clearing the flags first would hide the edit from
    // them.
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
    // Coordinates outside the grid count as empty here and as not dirty in IsPatchDirty, so a
    // caller may probe past the edges.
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

// Copies each prototype's source geometry into its own arrays, with UVs still relative to the
// source texture, and returns the textures in a list parallel to the prototypes. A prototype
// without usable geometry keeps its place with a null texture, because layer numbers depend on the
// positions.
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
            // Only an object with exactly one material is taken, since a prototype contributes one
            // texture to the atlas.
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
                    // Colours and normals are optional in the source mesh and default to white and
                    // straight up. White leaves the healthy and dry tint unchanged when
                    // BuildPatchMesh multiplies the two.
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
            // A texture prototype becomes a quad one unit wide and high, standing on the middle of
            // its bottom edge, so that scaling keeps it on the ground. BuildPatchMesh lists its
            // billboard corners in this same order, and the UVs, colours and triangles rely on
            // that.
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
            // Empty vertices make SlotPrototype refuse the prototype, so its layer draws nothing.
            // This also undoes a copy whose mesh turned out to have no triangles.
            prototype.vertices.clear();
            prototype.uvs.clear();
            prototype.colors.clear();
            prototype.triangles.clear();
        }
    }
}

// Rewrites the UVs in place, so it may run only once after each RefreshPrototypeMeshes; a second
// pass would map coordinates that are already in the atlas. With a rect at x = 0.5 and width 0.25,
// a u of 1 becomes 0.75.
void DetailDatabase::MapUVsIntoAtlas(const Rectf* rects, int count)
{
    for (int i = 0; i < (int)m_DetailPrototypes.size() && i < count; ++i)
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(rects[i].x + uv.x * rects[i].width, rects[i].y + uv.y * rects[i].height);
}

// Rebuilds the prototype geometry, then settles the atlas in one of three ways: it adopts the one
// packed during loading, creates a new one, or packs again into the one already registered. The
// geometry comes first because it resets the UVs that the atlas rects are then applied to.
void DetailDatabase::RefreshPrototypes()
{
    dynamic_array<Texture2D*> textures(kMemTempAlloc);
    RefreshPrototypeMeshes(textures);
    // The atlas the loading thread packed serves only when it packed these prototypes' textures.
    Texture2D* atlas = m_Atlas.Get();
    // An instance ID of 0 marks an atlas that came from BuildTextureAtlasOnLoad and has not been
    // registered yet.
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
        // The object gets its ID before m_Atlas is told about it, and from then on later refreshes
        // take the packing path below. The rects saved while loading are used here, so nothing is
        // packed again.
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
    // Without prototypes there is nothing to pack, and a newly created atlas stays at its initial
    // 2 by 2 size.
    if (!textures.empty())
        PackTextureAtlas(*atlas, kAtlasMaximumSize, (int)textures.size(), textures.data(), rects.data(), 0, true, false);
    MapUVsIntoAtlas(rects.data(), (int)rects.size());
    m_IsPrototypesDirty = false;
}

// Packs the atlas ahead of time from the preload list, looking textures up by instance ID through
// the thread-safe call. If one of them cannot be found it gives up without an atlas, and
// RefreshPrototypes packs one later. It also does nothing when an atlas is already held.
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
    // Stored under ID 0 so that RefreshPrototypes recognises it as unregistered. The rects go to
    // m_AtlasRects rather than into the UVs, because RefreshPrototypes rebuilds those UVs before
    // it maps them.
    m_Atlas.Set(atlas, 0);
    atlas->Reset();
    m_AtlasRects.resize_initialized(textures.size(), Rectf(0, 0, 0, 0));
    SetAtlasColorSpace(*atlas, textures);
    PackTextureAtlas(*atlas, kAtlasMaximumSize, (int)textures.size(), textures.data(), m_AtlasRects.data(), 0, false, false);
}

// Replaces the whole list; a negative count gives an empty one. Painted counts are kept, so each
// layer number now means whichever prototype stands at that position. Users are notified last,
// when geometry and atlas match the new list.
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

namespace
{
    const float kDetailDitherTable[64] = {
        1, 49, 13, 61, 4, 52, 16, 64, 33, 17, 45, 29, 36, 20, 48, 32, 9, 57, 5, 53, 12, 60, 8, 56, 41, 25, 37, 21, 44, 28, 40, 24,
        3, 51, 15, 63, 2, 50, 14, 62, 35, 19, 47, 31, 34, 18, 46, 30, 11, 59, 7, 55, 10, 58, 6, 54, 43, 27, 39, 23, 42, 26, 38, 22,
    };

    // Reseeded for every sample, so a patch places the same instances each time it is built.
    int DitheredCount(int count, float density, int xs, int ys)
    {
        // Scales a count by density and lets the table decide, per sample, which way a fraction
        // rounds. The added offset runs from about 0.008 to 0.992: a count of 3 at density 0.5 is
        // 1.5, which gives 1 at sample (0, 0) with entry 1 and 2 at sample (0, 7) with entry 64.
        // As the offset stays below 1, full density returns the count itself.
        return (int)((float)count * density + (kDetailDitherTable[(xs & 7) * 8 + (ys & 7)] - 0.5f) * 0.015625f);
    }

    ColorRGBA32 ModulateColor(const ColorRGBA32& p, const ColorRGBA32& k)
    {
        // Adding 1 to the factor makes 255 an exact identity while 0 still gives 0. For example,
        // 160 times 128 gives 160 * 129 >> 8 = 80.
        return ColorRGBA32((uint8_t)((p.r * (k.r + 1)) >> 8), (uint8_t)((p.g * (k.g + 1)) >> 8), (uint8_t)((p.b * (k.b + 1)) >> 8), (uint8_t)((p.a * (k.a + 1)) >> 8));
    }

    uint8_t ToByte(float value) { return (uint8_t)(std::min(std::max(value, 0.0f), 1.0f) * 255.0f + 0.5f); }
}

// Decides whether a slot takes part in a mesh of the given mode, with null meaning skip it. Both
// passes of BuildPatchMesh ask here, so they agree on which slots count, and the vertex count they
// divide by is never zero.
const DetailPrototype* DetailDatabase::SlotPrototype(const DetailPatch& patch, size_t slot, DetailRenderMode mode) const
{
    const size_t index = patch.layerIndices[slot];
    if (index >= m_DetailPrototypes.size())
        return nullptr;
    const DetailPrototype& prototype = m_DetailPrototypes[index];
    if (prototype.renderMode != mode || prototype.vertices.empty())
        return nullptr;
    // Billboards expand four corners; lit meshes turn one normal per vertex.
    if (mode == kDetailBillboard && prototype.vertices.size() != 4)
        return nullptr;
    if (mode == kDetailVertexLit && prototype.normals.size() != prototype.vertices.size())
        return nullptr;
    return &prototype;
}

// Builds a new mesh for one patch and render mode in two passes: the first counts instances to
// size the arrays, the second places them. Returns null when the patch is outside the grid, there
// is no terrain data, an allocation fails or nothing is to be drawn. The mesh is created only
// after the last of these checks, so no early return leaves one behind.
Mesh* DetailDatabase::BuildPatchMesh(int x, int y, const Vector3f& size, DetailRenderMode mode, float density)
{
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount || m_TerrainData == nullptr)
        return nullptr;
    const DetailPatch& patch = m_Patches[(size_t)y * m_PatchCount + x];
    const int s = m_PatchSamples;
    const size_t samples = (size_t)s * s;
    if (patch.numberOfObjects.size() != patch.layerIndices.size() * samples)
        return nullptr;

    // Sizes: each slot's instances after the dither, capped by what the budget has left.
    dynamic_array<int> allotted(kMemTempAlloc);
    allotted.resize_initialized(patch.layerIndices.size(), 0);
    uint32_t V = 0, I = 0;
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        const DetailPrototype* prototype = SlotPrototype(patch, k, mode);
        if (prototype == nullptr)
            continue;
        int64_t total = 0;
        for (int ys = 0; ys < s; ++ys)
            for (int xs = 0; xs < s; ++xs)
            {
                const int c = patch.numberOfObjects[k * samples + (size_t)ys * s + xs];
                if (c > 0)
                    total += std::max(DitheredCount(c, density, xs, ys), 0);
            }
        const uint32_t v = (uint32_t)prototype->vertices.size();
        // V never passes the budget, so the unsigned subtraction cannot wrap. Slots are served in
        // order: with 100 vertices left and 4 per instance, this slot gets at most 25 instances
        // and later slots share what remains.
        const int64_t n = std::min<int64_t>(total, (kDetailPatchVertexBudget - V) / v);
        allotted[k] = (int)n;
        V += (uint32_t)n * v;
        I += (uint32_t)n * (uint32_t)prototype->triangles.size();
    }
    if (V == 0 || I == 0)
        return nullptr;

    dynamic_array<Vector3f> positions(kMemTempAlloc), normals(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    dynamic_array<Vector2f> uvs(kMemTempAlloc), uvs2(kMemTempAlloc);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    // Sized once and written through pointers: a push per value costs as much as the value.
    if (!positions.resize_uninitialized(V) || !normals.resize_uninitialized(V) || !colors.resize_uninitialized(V) ||
        !uvs.resize_uninitialized(V) || !uvs2.resize_uninitialized(V) || !indices.resize_uninitialized(I) ||
        (mode == kDetailBillboard && !tangents.resize_uninitialized(V)))
        return nullptr;
    Vector3f* const outPositions = positions.data();
    Vector3f* const outNormals = normals.data();
    ColorRGBA32* const outColors = colors.data();
    Vector2f* const outUVs = uvs.data();
    Vector2f* const outUVs2 = uvs2.data();
    // The tangent array is left empty outside billboard mode, so this pointer may be written
    // through only in the billboard branch.
    Vector4f* const outTangents = tangents.data();
    uint16_t* const outIndices = indices.data();
    uint32_t vertexCount = 0, indexCount = 0;
    MinMaxBox box;
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    // D is the number of samples along one side of the whole terrain, which turns sample positions
    // into 0 to 1 coordinates.
    const float P = (float)m_PatchCount, D = (float)(m_PatchCount * s);
    float largestHeight = 0.0f, largestHalfWidth = 0.0f;
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        const DetailPrototype* prototype = SlotPrototype(patch, k, mode);
        if (prototype == nullptr)
            continue;
        const uint32_t v = (uint32_t)prototype->vertices.size();
        // Both loops stop once the slot's share is used up, so when the budget is short it is the
        // samples visited last that stay bare.
        int remaining = allotted[k];
        for (int ys = 0; ys < s && remaining > 0; ++ys)
            for (int xs = 0; xs < s && remaining > 0; ++xs)
            {
                const size_t cell = k * samples + (size_t)ys * s + xs;
                const int c = patch.numberOfObjects[cell];
                if (c == 0)
                    continue;
                const int capped = std::min<int>(c, (int)((kDetailPatchVertexBudget - vertexCount) / v));
                // The seed depends only on the patch, the slot and the sample. A lower density
                // therefore cuts instances off the end of a sample's sequence and leaves the
                // others where they were.
                DetailPlacement placement((uint32_t)((m_PatchCount * x + y) * 1013) + (uint32_t)cell);
                // Never past what the size pass allotted to the slot, nor past the arrays' sizes.
                const int count = std::min(DitheredCount(capped, density, xs, ys), remaining);
                for (int instance = 0; instance < count && vertexCount + v <= V && indexCount + prototype->triangles.size() <= I; ++instance)
                {
                    // The order of the draws is part of the result: x, then z, then the rotation
                    // for modes that use one. An extra or reordered draw would move existing
                    // details.
                    const float rx = placement.Fraction();
                    const float rz = placement.Fraction();
                    // Patch offset, sample offset and jitter within the sample. With 4 patches of
                    // 16 samples, x = 1, xs = 8 and rx = 0.5 give 0.25 + 0.125 + 0.0078 = 0.3828.
                    const float u = (float)x / P + (float)xs / D + rx * (1.0f / D);
                    const float w = (float)y / P + (float)ys / D + rz * (1.0f / D);
                    const Vector3f position(size.x * u, heightmap.GetInterpolatedHeight(u, w), size.z * w);
                    // One noise value drives both colour and size: 1 means the healthy colour at
                    // full size, 0 the dry colour at the smallest. Noise of -0.69 maps to 0 and
                    // 0.793 to 1. It is sampled by position, so close neighbours look alike.
                    const float nz = (PerlinNoise(position.x * prototype->noiseSpread, position.z * prototype->noiseSpread) + 0.69f) / 1.483f;
                    const ColorRGBAf& healthy = prototype->healthyColor;
                    const ColorRGBAf& dry = prototype->dryColor;
                    const ColorRGBA32 color(ToByte(healthy.r * nz + dry.r * (1.0f - nz)), ToByte(healthy.g * nz + dry.g * (1.0f - nz)),
                                            ToByte(healthy.b * nz + dry.b * (1.0f - nz)), ToByte(healthy.a * nz + dry.a * (1.0f - nz)));
                    const uint32_t first = vertexCount;
                    if (mode == kDetailBillboard)
                    {
                        const float hb = prototype->minHeight + (prototype->maxHeight - prototype->minHeight) * nz;
                        // Half the width, because the corners lie on either side of the anchor.
                        // Widths of 1 to 2 at nz = 0.5 give 0.75, so a billboard 1.5 wide.
                        const float hw = 0.5f * prototype->minWidth + 0.5f * (prototype->maxWidth - prototype->minWidth) * nz;
                        largestHeight = std::max(largestHeight, hb);
                        largestHalfWidth = std::max(largestHalfWidth, hw);
                        const Vector4f corners[4] = { Vector4f(-hw, 0, 0, 0), Vector4f(-hw, hb, 0, 0), Vector4f(hw, hb, 0, 0), Vector4f(hw, 0, 0, 0) };
                        const Vector3f normal = heightmap.GetInterpolatedNormal(u, w);
                        for (uint32_t j = 0; j < v; ++j)
                        {
                            // All four vertices share the anchor point, and the tangent carries
                            // each corner's offset from it.
                            outPositions[first + j] = position;
                            outTangents[first + j] = corners[j];
                            outNormals[first + j] = normal;
                        }
                    }
                    else
                    {
                        const float r = placement.Fraction();
                        // A quaternion takes half the angle: r = 0.25 is a quarter turn, so half
                        // is pi / 4. The turn is about the y axis only, which keeps the object
                        // upright.
                        const float half = r * 2.0f * kPI * 0.5f;
                        const Quaternionf rotation(0.0f, std::sin(half), 0.0f, std::cos(half));
                        const float width = prototype->minWidth * (1.0f - nz) + prototype->maxWidth * nz;
                        const float height = prototype->minHeight * (1.0f - nz) + prototype->maxHeight * nz;
                        Matrix4x4f matrix;
                        matrix.SetTRS(position, rotation, Vector3f(width, height, width));
                        const Vector3f groundNormal = heightmap.GetInterpolatedNormal(u, w);
                        for (uint32_t j = 0; j < v; ++j)
                        {
                            outPositions[first + j] = matrix.MultiplyPoint3(prototype->vertices[j]);
                            // SlotPrototype guarantees one normal per vertex only in vertex-lit
                            // mode, so the prototype's normals must not be read for grass, which
                            // takes the ground's normal.
                            outNormals[first + j] = mode == kDetailGrass ? groundNormal : RotateVectorByQuat(rotation, prototype->normals[j]);
                        }
                    }
                    for (uint32_t j = 0; j < v; ++j)
                    {
                        outUVs[first + j] = prototype->uvs[j];
                        // The second UV set holds the instance's place on the whole terrain, the
                        // same for all of its vertices.
                        outUVs2[first + j] = Vector2f(u, w);
                        outColors[first + j] = ModulateColor(prototype->colors[j], color);
                    }
                    for (uint32_t j = first; j < first + v; ++j)
                    {
                        const Vector3f& point = outPositions[j];
                        box.m_Min = Vector3f(std::min(box.m_Min.x, point.x), std::min(box.m_Min.y, point.y), std::min(box.m_Min.z, point.z));
                        box.m_Max = Vector3f(std::max(box.m_Max.x, point.x), std::max(box.m_Max.y, point.y), std::max(box.m_Max.z, point.z));
                    }
                    for (uint16_t index : prototype->triangles)
                        outIndices[indexCount++] = (uint16_t)(index + first);
                    vertexCount += v;
                    --remaining;
                }
            }
    }
    if (vertexCount == 0 || indexCount == 0)
        return nullptr;

    Mesh* mesh = CreateObjectFromCode<Mesh>(kAwakeCreatedByCode, kMemGeometry);
    mesh->SetHideFlags(kDetailHideFlags);
    // May be lower than V. Only this written part goes to the mesh, as the rest of the arrays is
    // uninitialized.
    const uint32_t count = vertexCount;
    // One layout for every channel first, so that no setter lays the vertices out again.
    uint32_t channels = (1u << kChannelVertex) | (1u << kChannelNormal) | (1u << kChannelColor) | (1u << kChannelTexCoord0) | (1u << kChannelTexCoord1);
    if (mode == kDetailBillboard)
        channels |= 1u << kChannelTangent;
    mesh->ResizeVertices(count, channels);
    mesh->SetVertices(positions.data(), count);
    mesh->SetNormals(normals.data(), count);
    mesh->SetColors32(colors.data(), count);
    mesh->SetUV(0, uvs.data(), count);
    mesh->SetUV(1, uvs2.data(), count);
    if (mode == kDetailBillboard)
        mesh->SetTangents(tangents.data(), count);
    // The box of the points, gathered while placing them.
    AABB bounds((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    if (mode == kDetailBillboard)
    {
        // The gathered box covers only the anchors, so it is enlarged for the corners. Moving the
        // centre up by half the height and adding the same to the extent raises the top and keeps
        // the bottom: y from 10 to 12 with a height of 2 becomes 10 to 14.
        bounds.m_Center.y += 0.5f * largestHeight;
        bounds.m_Extent.y += 0.5f * largestHeight;
        bounds.m_Extent.x += std::max(largestHalfWidth, largestHeight);
        bounds.m_Extent.z += std::max(largestHalfWidth, largestHeight);
    }
    mesh->SetBounds(bounds);
    mesh->SetIndices(indices.data(), indexCount, 0, kPrimitiveTriangles, Mesh::kIndices16Bit | Mesh::kIndicesWholeMeshRange);
    return mesh;
}
