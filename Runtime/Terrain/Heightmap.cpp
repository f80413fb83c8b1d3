/*
 * Keeps a terrain's height samples and what is derived from them: a height error and a height
 * range per patch and level, the physics height field and the patch meshes. Samples lie column by
 * column, at x * height + y, and the patches of all levels lie in one array, finest level first.
 * An edit writes the samples first, then brings the physics field, the colliders and the patch
 * data up to date, and tells the owner last, so that its users find everything in step. The
 * physics field is optional: edits refresh it only once it exists.
 */
#include "Runtime/Terrain/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"

namespace
{
    // Marks a patch whose error is still to be computed. An error computed from finite heights is
    // finite, so RecomputeInvalidPatches can find the mark by plain comparison.
    const float kInvalidError = std::numeric_limits<float>::infinity();
    // The single-precision float nearest 1 / 32766.
    const float kNormalizeRaw = 3.0519441e-5f;

    // The levels of the grid a resolution asks for (1 to 8).
    int LevelsForResolution(int resolution)
    {
        // For example 100 / 17 = 5 is rounded up to 8 = 2^3, which gives 3 levels and a side of
        // 129. A side that already fits is kept: 513 / 17 = 30 becomes 32, 5 levels, 513 again.
        const uint32_t k = resolution > 0 ? (uint32_t)(resolution / 17) : 0u;
        if (k <= 2)
            return 1;
        // Rounds k up to a power of two by filling all bits below the highest one. The 1 is taken
        // off first so that a power of two stays as it is: 4 becomes 3, then 4 again.
        uint32_t p = k - 1;
        p |= p >> 1;
        p |= p >> 2;
        p |= p >> 4;
        p |= p >> 8;
        p |= p >> 16;
        p += 1;
        int levels = 0;
        while ((1u << (levels + 1)) <= p && levels < 31)
            levels++;
        // Larger grids would overflow the sample count: the cap.
        return levels < kHeightmapMaximumLevels ? levels : kHeightmapMaximumLevels;
    }

    // One more than a multiple of 16, because neighboring patches share their border samples: 1
    // level gives 33, 5 levels give 513.
    int SideForLevels(int levels) { return 16 * (1 << levels) + 1; }
}

Heightmap::Heightmap(TerrainData* owner)
    : m_TerrainData(owner)
    , m_Heights(kMemTerrain)
    , m_PrecomputedError(kMemTerrain)
    , m_MinMaxPatchHeights(kMemTerrain)
    , m_Width(0)
    , m_Height(0)
    , m_Levels(0)
    , m_Scale(1.0f, 1.0f, 1.0f)
    , m_HeightField(nullptr)
{
    // The list is a ring, and walking it ends on reaching the head again, so the head has to be
    // linked to itself before anything walks it.
    m_Colliders.MakeEmptyHead();
}

Heightmap::~Heightmap()
{
    if (m_HeightField != nullptr)
    {
        if (IPhysics* physics = GetIPhysics())
            physics->ReleaseHeightField(m_HeightField);
        m_HeightField = nullptr;
    }
    // Takes the remaining colliders' nodes off the ring, so that they do not keep links to a head
    // that is gone.
    m_Colliders.UnlinkMembers();
}

int Heightmap::GetTotalPatchCount(int levels)
{
    // For 2 levels this is 16 + 4 + 1 = 21: each level has a quarter of the patches of the one
    // below, down to a single patch.
    int total = 0;
    for (int l = 0; l <= levels; l++)
        total += 1 << (2 * (levels - l));
    return total;
}

bool Heightmap::ValidateLoadedSizes(const char* assetName)
{
    // A heightmap that was only constructed holds nothing at all; it is stored so too.
    if (m_Levels == 0 && m_Width == 0 && m_Height == 0 && m_Heights.empty() && m_PrecomputedError.empty() && m_MinMaxPatchHeights.empty())
        return true;
    // The range of the levels is tested first, since the side and the patch count are made by
    // shifting by it and a damaged value must not get that far.
    bool sound = m_Levels >= 1 && m_Levels <= kHeightmapMaximumLevels && m_Width == SideForLevels(m_Levels) && m_Height == m_Width;
    if (sound)
    {
        const size_t patches = (size_t)GetTotalPatchCount(m_Levels);
        sound = m_Heights.size() == (size_t)m_Width * (size_t)m_Height && m_PrecomputedError.size() == patches &&
                m_MinMaxPatchHeights.size() == 2 * patches;
    }
    if (sound)
        return true;
    ErrorString(Format("Terrain data '%s' has a heightmap whose sizes do not fit each other (width %d, height %d, levels %d, %u "
                       "samples, %u errors, %u height ranges); it is reset to an empty 33 x 33 grid.",
                       assetName != nullptr ? assetName : "", m_Width, m_Height, m_Levels, (unsigned)m_Heights.size(),
                       (unsigned)m_PrecomputedError.size(), (unsigned)m_MinMaxPatchHeights.size()));
    // Reset after the message, so that the message shows the sizes as loaded. One level means 1089
    // samples, 5 errors and 10 range values.
    ResetToSize(1);
    return false;
}

void Heightmap::ResetToSize(int levels)
{
    m_Levels = levels;
    m_Width = m_Height = SideForLevels(levels);
    const int patches = GetTotalPatchCount(levels);
    // Each array is cleared before it is resized, so that every element is new and takes the given
    // value. Zero errors and ranges are right for a flat grid, so no patch has to be recomputed.
    // The scale is left alone.
    m_Heights.clear();
    m_Heights.resize_initialized((size_t)m_Width * (size_t)m_Height, 0);
    m_PrecomputedError.clear();
    m_PrecomputedError.resize_initialized((size_t)patches, 0.0f);
    m_MinMaxPatchHeights.clear();
    m_MinMaxPatchHeights.resize_initialized((size_t)patches * 2, 0.0f);
}

void Heightmap::GetHeights(int x, int y, int width, int height, float* out) const
{
    if (m_Heights.empty())
        return;
    // Storage runs along y first, while the output runs along x first. In a 33 x 33 grid, sample
    // (2, 5) is read from 2 * 33 + 5 = 71.
    const int last = (int)m_Heights.size() - 1;
    for (int j = 0; j < height; j++)
    {
        for (int i = 0; i < width; i++)
        {
            // Clamped at both ends, so no block reaches outside the array.
            const int64_t index = (int64_t)(x + i) * m_Height + (y + j);
            const int clamped = index < 0 ? 0 : (index > last ? last : (int)index);
            out[j * width + i] = (float)m_Heights[clamped] * kNormalizeRaw;
        }
    }
}

void Heightmap::SetHeights(int x, int y, int width, int height, const float* values, bool delayLOD)
{
    if (m_Heights.empty() || width <= 0 || height <= 0)
        return;
    const int last = (int)m_Heights.size() - 1;
    for (int j = 0; j < height; j++)
    {
        for (int i = 0; i < width; i++)
        {
            // Clamped before the conversion: huge or NaN values would not fit an int.
            const float scaled = std::floor(values[j * width + i] * (float)kHeightmapMaximumRaw + 0.5f);
            // Stays 0 for negative values and for NaN, for which both comparisons are false. Other
            // values are rounded to the nearest step and stop at the maximum.
            int raw = 0;
            if (scaled >= (float)(kHeightmapMaximumRaw + 1))
                raw = kHeightmapMaximumRaw;
            else if (scaled > 0.0f)
                raw = (int)scaled;
            const int64_t index = (int64_t)(x + i) * m_Height + (y + j);
            const int clamped = index < 0 ? 0 : (index > last ? last : (int)index);
            m_Heights[clamped] = (int16_t)raw;
        }
    }

    if (m_HeightField != nullptr)
    {
        const int materialIndex = GetMaterialIndex();
        uint32_t* samples = static_cast<uint32_t*>(DUROZ_MALLOC(kMemTempAlloc, sizeof(uint32_t) * (size_t)width * (size_t)height));
        // The field has one row per x, so the samples of one x lie together, unlike in the input.
        // They are read back from the grid and therefore carry the rounding and clamping done
        // above.
        for (int i = 0; i < width; i++)
        {
            for (int j = 0; j < height; j++)
                samples[i * height + j] = MakePhysicsSample(GetRawHeight(x + i, y + j), materialIndex);
        }
        // A block that leaves the grid is refused by the kit; the whole field is then reloaded.
        if (!PhysicsKit::ReplaceHeightFieldBlock(m_HeightField, x, y, width, height, height * 4, samples))
            UpdateNxHeightField();
        DUROZ_FREE(kMemTempAlloc, samples);
        // The colliders rebuild their shapes once the field has its new samples, not before.
        RecreateColliders();
    }

    // Needs the new samples in place. With delayLOD the costly errors are put off until
    // RecomputeInvalidPatches, and the owner's users are told so by a different flag.
    RecomputePatches(x, y, width, height, delayLOD);
    NotifyOwner(delayLOD ? kTerrainHeightsChangedDelayed : kTerrainHeightsChanged);
}

namespace
{
    // The Sobel slopes of the heights around (x, y).
    template<class HeightAt>
    Vector3f SobelNormal(const HeightAt& H, int x, int y, const Vector3f& scale)
    {
        // The weights 1, 2, 1 add up to 4 and the two sides are 2 samples apart, so the
        // differences are 8 times the slope; hence the 8 as the y part. A ramp rising 1 per sample
        // at scale 1 gives (-8, 8, 0), a normal tilted by 45 degrees.
        const float dX = (H(x + 1, y - 1) + 2.0f * H(x + 1, y) + H(x + 1, y + 1)) - (H(x - 1, y - 1) + 2.0f * H(x - 1, y) + H(x - 1, y + 1));
        const float dY = (H(x - 1, y + 1) + 2.0f * H(x, y + 1) + H(x + 1, y + 1)) - (H(x - 1, y - 1) + 2.0f * H(x, y - 1) + H(x + 1, y - 1));
        return Normalize(Vector3f(-dX / scale.x, 8.0f, -dY / scale.z));
    }
}

Vector3f Heightmap::CalculateNormal(int x, int y) const
{
    return SobelNormal([this](int sx, int sy) { return GetHeight(sx, sy); }, x, y, m_Scale);
}

Vector3f Heightmap::CalculateNormalRespectingNeighbors(int x, int y, const TerrainPatchRenderer* renderer) const
{
    // At the terrain's border the slope takes in heights from the adjoining terrain, so that
    // lighting can match across the seam.
    return SobelNormal([this, renderer](int sx, int sy) { return GetHeightRespectingNeighbors(sx, sy, renderer); }, x, y, m_Scale);
}

float Heightmap::GetHeightRespectingNeighbors(int x, int y, const TerrainPatchRenderer* renderer) const
{
    const Heightmap* map = this;
    // Moves both the map and the renderer on to the neighbor. When there is none, or it has no
    // terrain, both stay as they were and so does the coordinate.
    auto step = [&](int direction) -> bool {
        TerrainPatchRenderer* neighbor = renderer != nullptr ? renderer->GetNeighbor(direction) : nullptr;
        TerrainData* terrain = neighbor != nullptr ? neighbor->GetTerrainData() : nullptr;
        if (terrain == nullptr)
            return false;
        renderer = neighbor;
        map = &terrain->GetHeightmap();
        return true;
    };
    // The border sample is shared by both terrains, hence the width less 1: x = -1 becomes 31 in a
    // neighbor 33 wide, whose sample 32 is this map's sample 0.
    if (x < 0 && step(kPatchEdgeLeft))
        x += map->m_Width - 1;
    if (x >= map->m_Width)
    {
        // Read before the step, which changes the map: the coordinate has to be moved by the width
        // of the terrain that is being left.
        const int width = map->m_Width;
        if (step(kPatchEdgeRight))
            x -= width - 1;
    }
    // Starts from the terrain the x step reached, so a corner sample comes from the diagonal
    // terrain by way of the left or right one.
    if (y < 0 && step(kPatchEdgeBottom))
        y += map->m_Height - 1;
    if (y >= map->m_Height)
    {
        const int height = map->m_Height;
        if (step(kPatchEdgeTop))
            y -= height - 1;
    }
    return map->GetHeight(x, y);
}

void Heightmap::UpdatePatchMesh(VBO& vbo, PatchRenderData& renderData, int px, int py, int level, const TerrainPatchRenderer* renderer) const
{
    const uint32_t channels = (1u << kChannelVertex) | (1u << kChannelNormal) | (1u << kChannelTexCoord0);
    const uint32_t streams[kMaxVertexStreams] = { channels, 0, 0, 0 };
    VertexData data;
    data.Allocate(channels, kHeightmapPatchVertices, streams, VertexData::kDefaultFormats);
    // When the allocation fails, the vertex buffer and the render data keep what they had.
    if (data.GetDataPtr() == nullptr)
        return;
    StrideIteratorOf<Vector3f> positions = data.MakeStrideIterator<Vector3f>(kChannelVertex);
    StrideIteratorOf<Vector3f> normals = data.MakeStrideIterator<Vector3f>(kChannelNormal);
    StrideIteratorOf<Vector2f> uvs = data.MakeStrideIterator<Vector2f>(kChannelTexCoord0);
    // Vertices are this many samples apart, so a patch has the same vertex count at each level. At
    // level 2, patch 1 covers samples 64 to 128 in steps of 4.
    const int step = 1 << level;
    const float heightScale = m_Scale.y / (float)kHeightmapMaximumRaw;
    const float uStart = (float)(px * 16 * step) / (float)(m_Width - 1), vStart = (float)(py * 16 * step) / (float)(m_Height - 1);
    for (int t = 0; t < kHeightmapPatchSamples; ++t)
        for (int i = 0; i < kHeightmapPatchSamples; ++i)
        {
            // t runs along x and i along z; the index strips have to count the vertices in the
            // same order.
            const size_t vertex = (size_t)(t * kHeightmapPatchSamples + i);
            const int sx = (px * 16 + t) * step, sy = (py * 16 + i) * step;
            positions[vertex] = Vector3f((float)sx * m_Scale.x, (float)GetRawHeight(sx, sy) * heightScale, (float)sy * m_Scale.z);
            normals[vertex] = CalculateNormalRespectingNeighbors(sx, sy, renderer);
            uvs[vertex] = Vector2f(uStart + (float)(t * step) / (float)(m_Width - 1), vStart + (float)(i * step) / (float)(m_Height - 1));
        }
    // The second uv is the first, read from the same bytes.
    VertexBufferData view = {};
    std::copy(data.GetChannels(), data.GetChannels() + kVertexChannelCount, view.channels);
    std::copy(data.GetStreams(), data.GetStreams() + kMaxVertexStreams, view.streams);
    view.channels[kChannelTexCoord1] = view.channels[kChannelTexCoord0];
    view.streams[0].channelMask |= 1u << kChannelTexCoord1;
    // The view borrows the memory of data, which therefore has to live until SetVertexData is
    // done.
    view.buffer = data.GetDataPtr();
    view.bufferSize = data.GetDataSize();
    view.vertexCount = kHeightmapPatchVertices;
    vbo.SetVertexData(VertexData(view));
    renderData.vertexCount = kHeightmapPatchVertices;
    renderData.bounds = GetPatchBounds(px, py, level);
}

void Heightmap::UpdatePatchIndices(VBO& vbo, PatchRenderData& renderData, int, int, int, int edgeMask) const
{
    // The strip depends only on the edge mask, not on the patch or its level, which is why those
    // parameters have no names. This method does not free the indices it is given.
    const uint16_t* indices = nullptr;
    int count = 0;
    TerrainPatchRenderer::GetPatchIndexStrip(edgeMask, indices, count);
    vbo.SetIndexData(IndexBufferData{ indices, (uint32_t)count });
    renderData.firstIndex = 0;
    renderData.indexCount = count;
    renderData.topology = kPrimitiveTriangleStripDeprecated;
}

bool Heightmap::ClampInterpolationCoordinates(float& u, float& v)
{
    // Refused only when neither value is finite. A single bad one is clamped below: NaN fails both
    // comparisons and becomes 0, as does minus infinity, while plus infinity becomes 1.
    if (!(std::isfinite(u) || std::isfinite(v)))
        return false;
    u = u > 0.0f ? (u < 1.0f ? u : 1.0f) : 0.0f;
    v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return true;
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    int ix, iy;
    float dx, dy;
    if (!GetInterpolationCell(u, v, ix, iy, dx, dy))
        return Vector3f(0.0f, 1.0f, 0.0f);
    // The weights of the four corners add up to 1: dx = 0.25 and dy = 0.5 give 0.375, 0.125, 0.375
    // and 0.125. Blended unit vectors come out shorter than 1, so the sum is normalized, unless
    // its length is 0.
    const Vector3f sum = CalculateNormal(ix, iy) * ((1.0f - dx) * (1.0f - dy)) + CalculateNormal(ix + 1, iy) * (dx * (1.0f - dy)) +
                         CalculateNormal(ix, iy + 1) * ((1.0f - dx) * dy) + CalculateNormal(ix + 1, iy + 1) * (dx * dy);
    const float length = Magnitude(sum);
    return length > 0.0f ? sum / length : Vector3f(0.0f, 0.0f, 0.0f);
}

float Heightmap::GetSteepness(float u, float v) const
{
    const Vector3f n = GetInterpolatedNormal(u, v);
    // Rounding can leave y slightly above 1, for which acos would return NaN. The result is in
    // degrees: 0 for flat ground, 45 for y = 0.7071.
    const float y = n.y > 1.0f ? 1.0f : (n.y < -1.0f ? -1.0f : n.y);
    return std::acos(y) * 0.5f / 3.14159265358979f * 360.0f;
}

Vector3f Heightmap::GetSize() const
{
    // The scale holds the distance between samples in x and z but the full height in y. A side of
    // 33 samples has 32 gaps, so a size of 1000 means a scale of 31.25.
    return Vector3f(m_Scale.x * (float)(m_Width - 1), m_Scale.y, m_Scale.z * (float)(m_Height - 1));
}

void Heightmap::SetSize(const Vector3f& size)
{
    m_Scale = Vector3f(size.x / (float)(m_Width - 1), size.y, size.z / (float)(m_Height - 1));
    // The stored errors are in world units and depend on the height scale, so all patches are
    // computed again.
    RecomputePatches(0, 0, m_Width, m_Height, false);
    UpdateNxHeightField();
    RecreateColliders();
    NotifyOwner(kTerrainHeightsChanged);
}

int Heightmap::GetAdjustedSize(int resolution)
{
    // Tells what side SetResolution would give for the same request, without changing anything.
    return SideForLevels(LevelsForResolution(resolution));
}

void Heightmap::SetResolution(int resolution)
{
    // All heights are lost and the grid is flat afterwards. The scale is per sample and stays, so
    // the terrain's size changes: at scale 1, going from 33 to 65 samples takes the side from 32
    // to 64.
    ResetToSize(LevelsForResolution(resolution));
    UpdateNxHeightField();
    RecreateColliders();
    NotifyOwner(kTerrainHeightsChanged);
}

int Heightmap::PatchIndex(int px, int py, int level, int levels)
{
    if (level < 0 || level > levels)
        return -1;
    // Skips the patches of all finer levels. With 2 levels, patch (1, 1) of level 1 has index 1 +
    // 1 * 2 + 16 = 19. Only the level is checked; px and py have to lie within its grid.
    int index = px + py * (1 << (levels - level));
    for (int l = 0; l < level; l++)
        index += 1 << (2 * (levels - l));
    return index;
}

float Heightmap::GetMaximumHeightError(int px, int py, int level) const
{
    const int index = GetPatchIndex(px, py, level);
    // Infinity for a patch whose error was put off and not yet computed, and 0 for an index
    // outside the array.
    return index >= 0 && (size_t)index < m_PrecomputedError.size() ? m_PrecomputedError[index] : 0.0f;
}

AABB Heightmap::GetPatchBounds(int px, int py, int level) const
{
    const int step = 16 << level;
    const float x0 = (float)(px * step) * m_Scale.x;
    const float x1 = (float)((px + 1) * step) * m_Scale.x;
    const float z0 = (float)(py * step) * m_Scale.z;
    const float z1 = (float)((py + 1) * step) * m_Scale.z;
    const int index = GetPatchIndex(px, py, level);
    float lo = 0.0f, hi = 0.0f;
    if (index >= 0 && (size_t)(2 * index + 1) < m_MinMaxPatchHeights.size())
    {
        // Ranges are stored as fractions of the height scale, so they are scaled here. The box is
        // relative to the terrain's own origin.
        lo = m_Scale.y * m_MinMaxPatchHeights[2 * index];
        hi = m_Scale.y * m_MinMaxPatchHeights[2 * index + 1];
    }
    return AABB(Vector3f((x0 + x1) / 2.0f, (lo + hi) / 2.0f, (z0 + z1) / 2.0f), Vector3f((x1 - x0) / 2.0f, (hi - lo) / 2.0f, (z1 - z0) / 2.0f));
}

void Heightmap::FillPatchGrid(int px, int py, int level, float grid[17][17]) const
{
    // The 17 samples a side include both borders, so the last row is also the first of the next
    // patch. The first index runs along x.
    const int step = 1 << level;
    const int sx = px * 16 * step;
    const int sy = py * 16 * step;
    const float toWorld = m_Scale.y / (float)kHeightmapMaximumRaw;
    for (int i = 0; i < 17; i++)
    {
        for (int j = 0; j < 17; j++)
            grid[i][j] = (float)GetRawHeight(sx + i * step, sy + j * step) * toWorld;
    }
}

float Heightmap::ComputeMaximumHeightError(int px, int py, int level) const
{
    // The finest level uses each of its samples, so it has no error.
    if (level == 0)
        return 0.0f;
    float grid[17][17];
    FillPatchGrid(px, py, level, grid);
    const int step = 1 << level;
    const int sx = px * 16 * step;
    const int sy = py * 16 * step;
    // The two factors of 17 cancel out, so fx is i / step: at level 1, i = 3 gives 1.5, halfway
    // between grid points 1 and 2.
    const float s = 1.0f / (float)(17 * step);
    float largest = 0.0f;
    for (int i = 0; i <= 16 * step; i++)
    {
        for (int j = 0; j <= 16 * step; j++)
        {
            const float fx = (s * (float)i) * 17.0f;
            const float fy = (s * (float)j) * 17.0f;
            const int gx = (int)fx;
            const int gy = (int)fy;
            // On the far border gx is already 16, so the next point is held there to stay inside
            // the grid.
            const int gx1 = gx + 1 < 16 ? gx + 1 : 16;
            const int gy1 = gy + 1 < 16 ? gy + 1 : 16;
            const float ax = fx - (float)gx;
            const float ay = fy - (float)gy;
            const float interpolated = ay * ((1.0f - ax) * grid[gx][gy1] + ax * grid[gx1][gy1]) +
                                       (1.0f - ay) * ((1.0f - ax) * grid[gx][gy] + ax * grid[gx1][gy]);
            // Visits every sample under the patch, which is (16 * step + 1) squared: 513 x 513 at
            // level 5. This is the work that delayLOD puts off.
            const float e = std::fabs(GetHeight(sx + i, sy + j) - interpolated);
            if (e > largest)
                largest = e;
        }
    }
    return largest;
}

void Heightmap::UpdatePatchMinMax(int px, int py, int level)
{
    float grid[17][17];
    FillPatchGrid(px, py, level, grid);
    // Starting from reversed infinities, the first sample sets both ends.
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 17; i++)
    {
        for (int j = 0; j < 17; j++)
        {
            lo = grid[i][j] < lo ? grid[i][j] : lo;
            hi = grid[i][j] > hi ? grid[i][j] : hi;
        }
    }
    const int index = GetPatchIndex(px, py, level);
    // Divided by the height scale to undo FillPatchGrid, so the range stays valid when that scale
    // changes. The index is not checked here: both callers go through existing patches only.
    m_MinMaxPatchHeights[2 * index] = lo / m_Scale.y;
    m_MinMaxPatchHeights[2 * index + 1] = hi / m_Scale.y;
}

void Heightmap::RecomputePatches(int x, int y, int width, int height, bool delayLOD)
{
    if (m_PrecomputedError.empty())
        return;
    for (int level = 0; level <= m_Levels; level++)
    {
        const int count = 1 << (m_Levels - level);
        const int reach = 17 << level;
        for (int py = 0; py < count; py++)
        {
            for (int px = 0; px < count; px++)
            {
                // At level 0 a change of sample 17 alone counts for patch 1 (16 to 32) and also
                // for patch 0 (0 to 16). The single patch of the top level covers the whole grid,
                // so any edit inside the grid touches it.
                const int sx = px * (16 << level);
                const int sy = py * (16 << level);
                // One sample wider than the patch on each side.
                if (!(sx + reach >= x && x + width >= sx && sy + reach >= y && y + height >= sy))
                    continue;
                const int index = GetPatchIndex(px, py, level);
                // Only the error is put off. The height range is updated at once, so the patch's
                // bounds fit the new heights even before its error is known.
                m_PrecomputedError[index] = delayLOD ? kInvalidError : ComputeMaximumHeightError(px, py, level);
                UpdatePatchMinMax(px, py, level);
            }
        }
    }
}

void Heightmap::RecomputeInvalidPatches(dynamic_array<int>& recomputed)
{
    // Emptied first, so on return it holds just the indices computed in this call and stays empty
    // when no patch was marked.
    recomputed.clear();
    if (m_PrecomputedError.empty())
        return;
    for (int level = 0; level <= m_Levels; level++)
    {
        const int count = 1 << (m_Levels - level);
        for (int py = 0; py < count; py++)
        {
            for (int px = 0; px < count; px++)
            {
                const int index = GetPatchIndex(px, py, level);
                if (m_PrecomputedError[index] != kInvalidError)
                    continue;
                m_PrecomputedError[index] = ComputeMaximumHeightError(px, py, level);
                UpdatePatchMinMax(px, py, level);
                recomputed.push_back(index);
            }
        }
    }
}

uint32_t Heightmap::MakePhysicsSample(int raw, int materialIndex)
{
    // The height takes the low 16 bits, the material 7 bits each from bit 16 and from bit 24, and
    // bit 23 is always set. Height 0x3FFF with material 2 gives 0x02823FFF. Material indices above
    // 127 lose their upper bits.
    const uint32_t material = (uint32_t)materialIndex & 0x7Fu;
    return ((uint32_t)raw & 0xFFFFu) | (material << 16) | (1u << 23) | (material << 24);
}

int Heightmap::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_DefaultPhysicMaterial.Resolve();
    // Without a material the samples get index 0.
    return material != nullptr ? material->GetMaterialIndex() : 0;
}

void Heightmap::BuildHeightFieldDesc(PhysicsKit::HeightFieldDescription& description) const
{
    const size_t count = (size_t)m_Width * (size_t)m_Height;
    // Room for at least one sample, so that an empty grid does not ask for zero bytes. The
    // description carries the block from here on, and each caller has to hand it to
    // FreeHeightFieldDesc.
    uint32_t* samples = static_cast<uint32_t*>(DUROZ_MALLOC_ALIGNED(kMemTempAlloc, sizeof(uint32_t) * (count > 0 ? count : 1), 16));
    const int materialIndex = GetMaterialIndex();
    // The grid is stored in the field's own order, a row per x, so it can be copied straight
    // through.
    for (size_t i = 0; i < count; i++)
        samples[i] = MakePhysicsSample(m_Heights[i], materialIndex);
    description = PhysicsKit::HeightFieldDescription();
    description.rows = m_Width;
    description.columns = m_Height;
    description.format = PhysicsKit::kHeightFieldS16TM;
    description.sampleStride = 4;
    description.samples = samples;
    description.verticalExtent = 0.0f;
    description.thickness = 0.0f;
    description.convexEdgeThreshold = 4.0f;
    description.flags = 0;
}

void Heightmap::FreeHeightFieldDesc(PhysicsKit::HeightFieldDescription& description)
{
    DUROZ_FREE(kMemTempAlloc, const_cast<void*>(description.samples));
    description.samples = nullptr;
}

void Heightmap::CreateNxHeightField()
{
    IPhysics* physics = GetIPhysics();
    // A heightmap that was only constructed has no grid to make a field of.
    if (physics == nullptr || m_Heights.empty())
        return;
    // An existing field is reloaded in place, not replaced, so pointers to it stay valid.
    if (m_HeightField != nullptr)
    {
        UpdateNxHeightField();
        return;
    }
    PhysicsKit::HeightFieldDescription description;
    BuildHeightFieldDesc(description);
    m_HeightField = physics->CreateHeightField(description);
    FreeHeightFieldDesc(description);
}

void Heightmap::UpdateNxHeightField()
{
    // Does nothing until a field exists, so a terrain without physics does not pay for building
    // samples.
    if (m_HeightField == nullptr || m_Heights.empty())
        return;
    PhysicsKit::HeightFieldDescription description;
    BuildHeightFieldDesc(description);
    PhysicsKit::LoadHeightField(m_HeightField, description);
    FreeHeightFieldDesc(description);
}

PhysicsKit::HeightField* Heightmap::GetNxHeightField()
{
    // Made on first request. The result is still null when there is no physics module or no grid,
    // so callers have to check it.
    if (m_HeightField == nullptr)
        CreateNxHeightField();
    return m_HeightField;
}

void Heightmap::SetPhysicMaterial(PPtr<PhysicMaterial> material)
{
    m_DefaultPhysicMaterial = material;
    // The material's index is written into every sample, so the whole field is loaded again before
    // the colliders rebuild.
    UpdateNxHeightField();
    RecreateColliders();
}

void Heightmap::AwakeFromLoad()
{
    CreateNxHeightField();
    RecreateColliders();
}

void Heightmap::AddCollider(HeightmapColliderNode& node)
{
    // Before the head means at the end of the ring, so colliders are rebuilt in the order they
    // were added.
    node.InsertBefore(m_Colliders);
}

int Heightmap::GetColliderCount() const
{
    int count = 0;
    for (const HeightmapColliderNode* node = m_Colliders.next; node != &m_Colliders; node = node->next)
        count++;
    return count;
}

void Heightmap::RecreateColliders()
{
    // The next link is read first: a collider may move its node while it rebuilds.
    for (HeightmapColliderNode* node = m_Colliders.next; node != &m_Colliders;)
    {
        HeightmapColliderNode* next = node->next;
        // A node without a callback is passed over.
        if (node->recreateShapes != nullptr)
            node->recreateShapes(node->owner);
        node = next;
    }
}

void Heightmap::NotifyOwner(int flags)
{
    // A heightmap may have no owner; changes then go unannounced.
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(flags);
}
