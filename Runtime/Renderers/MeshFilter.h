// MeshFilter: names the mesh a game object shows and keeps the game object's MeshRenderer and
// mesh particle emitter pointed at it.
#pragma once

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

class Mesh;

class MeshFilter : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(MeshFilter, Duroz::Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    MeshFilter(MemoryLabel label, CreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    PPtr<Mesh> GetMeshPPtr() const { return m_Mesh; }
    // Stores the reference and pushes it to the renderer (exactly MeshRenderer) and the emitter.
    void SetSharedMesh(PPtr<Mesh> mesh);
    Mesh* GetSharedMesh() const { return m_Mesh.Resolve(); }
    void SetInstantiatedMesh(Mesh* mesh);
    // The mesh that belongs to this filter alone, copied from the shared one on first use.
    Mesh* GetInstantiatedMesh();
    // Pushes the reference where the renderer's or the emitter's differs.
    void AssignMeshToRenderer();

    static void InitializeClass();

private:
    PPtr<Mesh> m_Mesh;
};
