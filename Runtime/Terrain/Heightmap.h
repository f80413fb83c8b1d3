// The height field of one terrain: a square grid of raw samples (0 to 32766, x major) cut into a
// quad tree of 17 x 17 patches, with each patch's largest drawing error and its height range,
// and the physics kit's height field made from the samples.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/ListLinks.h"
#include "Runtime/Objects/PPtr.h"

class PhysicMaterial;
class TerrainData;
class TerrainPatchRenderer;
class VBO;
struct PatchRenderData;
namespace PhysicsKit
{
    struct HeightField;
    struct HeightFieldDescription;
}

// A terrain collider's place on the heightmap's list; the collider owns it.
struct HeightmapColliderNode : ListLinks<HeightmapColliderNode>
{
    void* owner = nullptr;
    // Makes the owner's shapes again after the height field changed.
    void (*recreateShapes)(void* owner) = nullptr;
};

enum
{
    kHeightmapMaximumRaw = 32766,
    kHeightmapPatchSamples = 17,
    kHeightmapPatchVertices = 17 * 17,
    // The largest grid side a resolution request gives (8 levels).
    kHeightmapMaximumResolution = 4097,
    kHeightmapMaximumLevels = 8
};

class Heightmap
{
public:
    explicit Heightmap(TerrainData* owner);
    ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Stored sizes that do not fit each other: logged with the asset's name, and the heightmap
    // becomes the empty 33 x 33 grid. True when the sizes were sound.
    bool ValidateLoadedSizes(const char* assetName);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    const dynamic_array<int16_t>& GetRawHeights() const { return m_Heights; }
    const dynamic_array<float>& GetPrecomputedErrors() const { return m_PrecomputedError; }
    const dynamic_array<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }
    // Inline: tree, detail and navigation placement ask for heights by the million.
    int GetRawHeight(int x, int y) const
    {
        if (m_Heights.empty())
            return 0;
        x = x < 0 ? 0 : (x > m_Width - 1 ? m_Width - 1 : x);
        y = y < 0 ? 0 : (y > m_Height - 1 ? m_Height - 1 : y);
        return m_Heights[SampleIndex(x, y)];
    }

    float GetHeight(int x, int y) const { return (float)GetRawHeight(x, y) * (m_Scale.y / (float)kHeightmapMaximumRaw); }
    // Outside 0 .. 1 the clamped border is reached (the cell below is floor, never a truncation
    // toward zero); a coordinate that is not finite reaches the near or far border, and with
    // neither coordinate finite there is no position: false.
    bool GetInterpolationCell(float u, float v, int& ix, int& iy, float& dx, float& dy) const
    {
        if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f) && !ClampInterpolationCoordinates(u, v))
            return false;
        const float fx = u * (float)(m_Width - 1);
        const float fy = v * (float)(m_Height - 1);
        ix = (int)fx;
        iy = (int)fy;
        dx = fx - (float)ix;
        dy = fy - (float)iy;
        return true;
    }
    static bool ClampInterpolationCoordinates(float& u, float& v);
    // The cell is cut from (x, z) to (x + 1, z + 1). The coordinates are clamped first, so that
    // beyond the near border the border's own height comes (NaN goes to 0, infinities to their
    // border); with neither coordinate finite the height is 0.
    float GetInterpolatedHeight(float u, float v) const
    {
        const bool somewhere = (u - u == 0.0f) | (v - v == 0.0f);
        u = 0.0f < u ? u : 0.0f;
        v = 0.0f < v ? v : 0.0f;
        u = u < 1.0f ? u : 1.0f;
        v = v < 1.0f ? v : 1.0f;
        const float fx = u * (float)(m_Width - 1);
        const float fy = v * (float)(m_Height - 1);
        const int ix = (int)fx;
        const int iy = (int)fy;
        const float dx = fx - (float)ix;
        const float dy = fy - (float)iy;
        if (m_Heights.empty())
            return 0.0f;
        // The clamped coordinates keep (ix, iy) inside; only the far samples need the last
        // column or row. Both triangles' heights, then the one holding the point: a select, not
        // a branch that random positions would mispredict half the time.
        const int ix1 = ix + 1 < m_Width ? ix + 1 : m_Width - 1;
        const int iy1 = iy + 1 < m_Height ? iy + 1 : m_Height - 1;
        const float scale = m_Scale.y / (float)kHeightmapMaximumRaw;
        const float h00 = (float)m_Heights[SampleIndex(ix, iy)] * scale;
        const float h11 = (float)m_Heights[SampleIndex(ix1, iy1)] * scale;
        const float h10 = (float)m_Heights[SampleIndex(ix1, iy)] * scale;
        const float h01 = (float)m_Heights[SampleIndex(ix, iy1)] * scale;
        const float lower = h00 + dx * (h10 - h00) + dy * (h11 - h10);
        const float upper = h00 + dy * (h01 - h00) + dx * (h11 - h01);
        const float height = dx > dy ? lower : upper;
        return somewhere ? height : 0.0f;
    }
    void GetHeights(int x, int y, int width, int height, float* out) const;
    void SetHeights(int x, int y, int width, int height, const float* values, bool delayLOD);
    Vector3f GetInterpolatedNormal(float u, float v) const;
    Vector3f CalculateNormal(int x, int y) const;
    float GetSteepness(float u, float v) const;

    Vector3f GetSize() const;
    void SetSize(const Vector3f& size);
    void SetResolution(int resolution);
    static int GetAdjustedSize(int resolution);
    // The patch count of every level together for a number of levels.
    static int GetTotalPatchCount(int levels);

    int GetPatchIndex(int px, int py, int level) const { return PatchIndex(px, py, level, m_Levels); }
    // Level 0 first, x fastest inside a level; -1 for a level the grid does not have.
    static int PatchIndex(int px, int py, int level, int levels);
    float GetMaximumHeightError(int px, int py, int level) const;
    AABB GetPatchBounds(int px, int py, int level) const;
    void RecomputeInvalidPatches(dynamic_array<int>& recomputed);

    void SetPhysicMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetPhysicMaterial() const { return m_DefaultPhysicMaterial; }
    int GetMaterialIndex() const;
    PhysicsKit::HeightField* GetNxHeightField();
    // The kit's height field when it was made; never makes it.
    PhysicsKit::HeightField* GetExistingHeightField() const { return m_HeightField; }
    void AwakeFromLoad();

    // One physics sample: the raw height, the material index (7 bits) twice and the
    // tessellation bit.
    static uint32_t MakePhysicsSample(int raw, int materialIndex);
    // The descriptor of the whole grid; its samples are a "TempAlloc" buffer the caller frees
    // with FreeHeightFieldDesc.
    void BuildHeightFieldDesc(PhysicsKit::HeightFieldDescription& description) const;
    static void FreeHeightFieldDesc(PhysicsKit::HeightFieldDescription& description);

    void AddCollider(HeightmapColliderNode& node);
    int GetColliderCount() const;

    // A sample past a border comes from the neighbour terrain's heightmap on that side when the
    // renderer has one (a corner sample through the diagonal one), else from the border.
    float GetHeightRespectingNeighbors(int x, int y, const TerrainPatchRenderer* renderer) const;
    Vector3f CalculateNormalRespectingNeighbors(int x, int y, const TerrainPatchRenderer* renderer) const;
    // The 289 vertices of a patch (position, normal, uv, and uv1 on the uv bytes) uploaded to
    // the buffer; the vertex count and the patch bounds go into the render data.
    void UpdatePatchMesh(VBO& vbo, PatchRenderData& renderData, int px, int py, int level, const TerrainPatchRenderer* renderer) const;
    // The strip of the edge mask, with its index count and the strip topology.
    void UpdatePatchIndices(VBO& vbo, PatchRenderData& renderData, int px, int py, int level, int edgeMask) const;

private:
    int SampleIndex(int x, int y) const { return x * m_Height + y; }
    void ResetToSize(int levels);
    void RecomputePatches(int x, int y, int width, int height, bool delayLOD);
    float ComputeMaximumHeightError(int px, int py, int level) const;
    void UpdatePatchMinMax(int px, int py, int level);
    void FillPatchGrid(int px, int py, int level, float grid[17][17]) const;
    void CreateNxHeightField();
    void UpdateNxHeightField();
    void RecreateColliders();
    void NotifyOwner(int flags);

    TerrainData* m_TerrainData;
    dynamic_array<int16_t> m_Heights;
    dynamic_array<float> m_PrecomputedError;
    dynamic_array<float> m_MinMaxPatchHeights;
    HeightmapColliderNode m_Colliders;
    int m_Width;
    int m_Height;
    int m_Levels;
    Vector3f m_Scale;
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    PhysicsKit::HeightField* m_HeightField;
};
