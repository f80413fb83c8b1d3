// Where a new particle starts and in which direction: inside or on a sphere or hemisphere, on
// a cone's base or in its volume, in a box, or on a mesh's vertices, edges or triangles. The
// initial module has put each new particle at the emitter's origin moving along its forward
// axis at unit speed; the shape replaces the offset and the direction. It keeps a sampling
// cache of its mesh and is one of the mesh's users, so that mesh changes reach it.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/ObjectUsers.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemState.h"

class Mesh;
class Object;
class ParticleSystemParticles;

enum ParticleShapeType
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemisphere = 2,
    kShapeHemisphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9,
    kShapeTypeCount = 10
};

enum ParticleMeshPlacement
{
    kPlaceOnVertices = 0,
    kPlaceOnEdges = 1,
    kPlaceOnTriangles = 2
};

class ShapeModule : public ParticleSystemModule
{
public:
    struct VertexRecord
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
    };
    struct TriangleRecord
    {
        float area;
        uint16_t indices[3];
    };

    ShapeModule();
    ~ShapeModule() override;

    // Shapes the particles from first to the store's count.
    void Start(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles,
               const Matrix4x4f& emitterMatrix, size_t first);
    // Links to the mesh as one of the owner's meshes, fills the caches and reseeds.
    void AwakeFromLoad(Object* owner, const ParticleSystemReadOnlyState& roState);
    void Reseed(const ParticleSystemReadOnlyState& roState);
    // The mesh it samples was changed (the cache is rebuilt) or deleted (no more mesh).
    void OnMeshModified();
    void OnMeshDeleted();
    // Widens an estimate for particles that travel between nearDistance and farDistance.
    void CalculateProceduralBounds(MinMaxBox& bounds, const Vector3f& emitterScale, float nearDistance, float farDistance) const;
    void CheckConsistency();

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetAngle() const { return m_Angle; }
    void SetAngle(float angle) { m_Angle = angle; }
    float GetLength() const { return m_Length; }
    void SetLength(float length) { m_Length = length; }
    Vector3f GetBoxSize() const { return Vector3f(m_BoxX, m_BoxY, m_BoxZ); }
    void SetBoxSize(const Vector3f& size);
    int GetPlacementMode() const { return m_PlacementMode; }
    void SetPlacementMode(int mode) { m_PlacementMode = mode; }
    bool GetRandomDirection() const { return m_RandomDirection; }
    void SetRandomDirection(bool random) { m_RandomDirection = random; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    int GetVertexCount() const { return m_VertexCount; }
    int GetTriangleCount() const { return m_TriangleCount; }
    float GetTotalArea() const { return m_TotalArea; }
    const TriangleRecord* GetTriangles() const { return m_Triangles.data(); }
    const XorShiftRandom& GetRandom() const { return m_Random; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Type, "type");
        transfer.Transfer(m_Radius, "radius");
        transfer.Transfer(m_Angle, "angle");
        transfer.Transfer(m_Length, "length");
        transfer.Transfer(m_BoxX, "boxX");
        transfer.Transfer(m_BoxY, "boxY");
        transfer.Transfer(m_BoxZ, "boxZ");
        transfer.Transfer(m_PlacementMode, "placementMode");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_RandomDirection, "randomDirection");
        transfer.Align();
    }

private:
    void BuildMeshCache();
    void ClearMeshCache();
    // Position and direction on the mesh; colour too.
    void SampleMesh(Vector3f& position, Vector3f& direction, ColorRGBA32& color);
    // A volume cone moves the point along its direction by a random share of the length; a
    // base cone with randomDirection draws another direction in the cone.
    void ConeVolumeOrDirection(bool volume, float sinA, float cosA, Vector3f& p, Vector3f& d);

    int m_Type;
    float m_Radius;
    float m_Angle;
    float m_Length;
    float m_BoxX;
    float m_BoxY;
    float m_BoxZ;
    int m_PlacementMode;
    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh;
    dynamic_array<VertexRecord> m_Vertices;
    int m_VertexCount;
    dynamic_array<TriangleRecord> m_Triangles;
    int m_TriangleCount;
    float m_TotalArea;
    MessageUserNode m_MeshNode;
    bool m_RandomDirection;
    XorShiftRandom m_Random;
};

// The cube root the volume shapes use: powf with the float exponent 1/3 (bits 0x3EAAAAAB),
// which is not cbrtf.
float ShapeCubeRoot(float value);
