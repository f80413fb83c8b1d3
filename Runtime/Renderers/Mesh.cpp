#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshIndexFreeList.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Mesh)

Mesh::Mesh(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_InternalMeshID(0)
{
}

Mesh::~Mesh()
{
    // The data goes with the object: its index is free again.
    if (m_InternalMeshID != 0)
        GetMeshIndexFreeList().Release(m_InternalMeshID);
}

void Mesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_InternalMeshID == 0)
        m_InternalMeshID = GetMeshIndexFreeList().Allocate();
}
