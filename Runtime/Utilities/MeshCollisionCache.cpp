#include "Runtime/Utilities/MeshCollisionCache.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Renderers/Mesh.h"

void MeshCollisionCache::Init()
{
    m_Convex = Slot{ nullptr, false };
    m_Triangle = Slot{ nullptr, false };
    m_Dirty = false;
}

void MeshCollisionCache::ReleaseSlot(Slot& slot, int kind)
{
    if (slot.pointer == nullptr)
        return;
    if (IPhysics* physics = GetIPhysics())
    {
        if (slot.isStream)
            physics->DestroyCookedStream(slot.pointer);
        else if (kind == kTriangleKind)
            physics->ReleaseTriangleMesh(slot.pointer);
        else
            physics->ReleaseConvexMesh(slot.pointer);
    }
    slot = Slot{ nullptr, false };
}

void MeshCollisionCache::Release()
{
    ReleaseSlot(m_Triangle, kTriangleKind);
    ReleaseSlot(m_Convex, kConvexKind);
}

void MeshCollisionCache::MarkDirty()
{
    if (m_Convex.pointer != nullptr || m_Triangle.pointer != nullptr)
        m_Dirty = true;
}

void MeshCollisionCache::TurnStreamIntoKitMesh(Slot& slot, int kind)
{
    if (slot.pointer == nullptr || !slot.isStream)
        return;
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    void* stream = slot.pointer;
    slot = Slot{ physics->CreateKitMeshFromStream(kind, stream), false };
    physics->DestroyCookedStream(stream);
}

void* MeshCollisionCache::GetKitMesh(Slot& slot, Mesh& mesh, int kind)
{
    // Asked for before the awake that would have made it from the stream.
    TurnStreamIntoKitMesh(slot, kind);
    if (slot.pointer == nullptr)
    {
        if (IPhysics* physics = GetIPhysics())
            slot = Slot{ physics->CreateKitMeshFromMesh(mesh, kind, Matrix4x4f::identity, 0), false };
    }
    return slot.isStream ? nullptr : slot.pointer;
}

void* MeshCollisionCache::GetTriangleMesh(Mesh& mesh)
{
    return GetKitMesh(m_Triangle, mesh, kTriangleKind);
}

void* MeshCollisionCache::GetConvexMesh(Mesh& mesh)
{
    return GetKitMesh(m_Convex, mesh, kConvexKind);
}

void MeshCollisionCache::PrepareFromUsageFlags(Mesh& mesh)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    const int flags = mesh.GetMeshUsageFlags();
    if ((flags & kPrepareTrianglesAtLoad) != 0 && m_Triangle.pointer == nullptr)
        m_Triangle = Slot{ physics->CookMeshIntoStream(mesh, kTriangleKind), true };
    if ((flags & kPrepareConvexAtLoad) != 0 && m_Convex.pointer == nullptr)
        m_Convex = Slot{ physics->CookMeshIntoStream(mesh, kConvexKind), true };
}

void MeshCollisionCache::Awake(int awakeMode)
{
    if ((m_Convex.pointer != nullptr || m_Triangle.pointer != nullptr) && (awakeMode & 1) == 0)
        m_Dirty = true;
    if ((awakeMode & 2) != 0)
    {
        TurnStreamIntoKitMesh(m_Triangle, kTriangleKind);
        TurnStreamIntoKitMesh(m_Convex, kConvexKind);
    }
}
