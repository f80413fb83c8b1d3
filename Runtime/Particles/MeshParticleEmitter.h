// MeshParticleEmitter: so far the mesh its game object's filter gives it; emission comes with
// the particles.
#pragma once

#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Objects/PPtr.h"

class Mesh;

class MeshParticleEmitter : public ParticleEmitter
{
    DUROZ_DECLARE_OBJECT_CLASS(MeshParticleEmitter, ParticleEmitter)
public:
    MeshParticleEmitter(MemoryLabel label, CreationMode mode)
        : Super(label, mode) {}

    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    // Stores the reference; nothing else.
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }

private:
    PPtr<Mesh> m_Mesh;
};
