// ParticleSystemRenderer: draws the ParticleSystem on its game object, together with the
// descendant systems that have no renderer of their own, as camera-facing, stretched or
// fixed-plane quads or as copies of up to four meshes. Quads go straight into the device's
// dynamic vertex buffer; neighbouring particle renderers of one material share a chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/ObjectUsers.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Renderers/Renderer.h"

class Mesh;
class ParticleSystem;
struct BatchInstanceData;

enum ParticleRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretched = 1,
    kParticleRenderHorizontal = 2,
    kParticleRenderVertical = 3,
    kParticleRenderMesh = 4
};

enum ParticleSortMode
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortYoungestFirst = 2,
    kParticleSortOldestFirst = 3
};

// One mesh of the mesh cache: its triangles as 16-bit indices, and the renderer's place in
// the mesh's user list.
struct ParticleMeshCacheEntry
{
    ParticleMeshCacheEntry()
        : mesh(nullptr)
        , indices(kMemDynamicArray) {}

    Mesh* mesh;
    dynamic_array<uint16_t> indices;
    MessageUserNode node;
};

class ParticleSystemRenderer : public Renderer
{
    DUROZ_DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kMaxMeshes = 4,
        // 5333 x 4 vertices fill a chunk.
        kMaxQuadsPerChunk = 5333
    };

    ParticleSystemRenderer(MemoryLabel label, CreationMode mode);
    ~ParticleSystemRenderer() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void UpdateLocalAABB() override;
    void UpdateRenderer() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    float GetSortingFudge() const override { return m_SortingFudge; }

    // The "OnDidModifyMeshDelete" handler and the batched draw.
    static void InitializeClass();
    static void CleanupClass();

    // Entries of renderers that share a material, drawn in groups below 5334 particles.
    static void RenderMultiple(const BatchInstanceData* entries, int count, const VertexChannelBindings& channels);

    // The system's particles and those of every descendant system without a renderer; with
    // top the starting system counts even when it has one.
    static size_t CountHierarchyParticles(const ParticleSystem& system, bool top);
    // Both stores of the system and of its counted descendants keep the axis of rotation.
    static void MarkHierarchyForMeshRendering(ParticleSystem& system, bool top);
    // The bounds of the system and its counted descendants in this renderer's space (position
    // and rotation only), merged into box.
    void CombineHierarchyBounds(const ParticleSystem& system, MinMaxBox& box, bool top) const;
    // After an update of the system on this renderer's game object.
    void UpdateBoundsFromSystem(const ParticleSystem& system);
    void SetLocalBounds(const AABB& bounds);
    const AABB& GetLocalBounds() const { return m_LocalBounds; }

    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = mode; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    void SetSortingFudge(float fudge) { m_SortingFudge = fudge; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetNormalDirection(float direction) { m_NormalDirection = direction; }
    PPtr<Mesh> GetMesh(int slot) const { return m_Meshes[slot]; }
    // Stores the reference; the cache follows at the next rebuild.
    void SetMesh(int slot, PPtr<Mesh> mesh) { m_Meshes[slot] = mesh; }
    // From the four references: the meshes with exactly one sub-mesh, compacted.
    void RebuildMeshCache();
    const ParticleMeshCacheEntry& GetCachedMesh(int slot) const { return m_MeshCache[slot]; }
    void OnMeshDeleted(const Mesh* mesh);

private:
    // The quads or meshes of the system's hierarchy; with buffer the quads go there.
    void GenerateAndDraw(ParticleSystem& system, const VertexChannelBindings& channels, uint8_t* buffer, size_t particleCount);

    int m_RenderMode;
    int m_SortMode;
    float m_MaxParticleSize;
    float m_CameraVelocityScale;
    float m_VelocityScale;
    float m_LengthScale;
    float m_SortingFudge;
    float m_NormalDirection;
    PPtr<Mesh> m_Meshes[kMaxMeshes];
    ParticleMeshCacheEntry m_MeshCache[kMaxMeshes];
    AABB m_LocalBounds;
};
