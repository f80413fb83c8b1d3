// The legacy emitter that starts particles on a mesh: on its vertices in order, on random
// vertices or at random points of its triangles, with a start speed along the surface normal.
#pragma once

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/ParticleEmitter.h"

class Mesh;

class MeshParticleEmitter : public ParticleEmitter
{
    DUROZ_DECLARE_OBJECT_CLASS(MeshParticleEmitter, ParticleEmitter)
    DUROZ_DECLARE_SERIALIZE()
public:
    MeshParticleEmitter(MemoryLabel label, CreationMode mode);
    void Reset() override;

    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    // Stores the reference; nothing else.
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    int GetSystematicVertex() const { return m_SystematicVertex; }

    bool interpolateTriangles;
    bool systematic;
    float minNormalVelocity;
    float maxNormalVelocity;

protected:
    void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& rotation, int first) override;

private:
    int m_SystematicVertex;
    PPtr<Mesh> m_Mesh;
};
