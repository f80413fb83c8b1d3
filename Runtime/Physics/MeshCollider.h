// A kit shape made of a Mesh asset: the exact triangle surface or the convex hull of its
// vertices. Unscaled colliders share the kit mesh the Mesh keeps in its collision cache;
// scaled ones, and ones built after the mesh changed, cook a copy of their own.
#pragma once

#include "Runtime/Objects/ObjectUsers.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/Collider.h"

class Mesh;

class MeshCollider : public Collider
{
    DUROZ_DECLARE_OBJECT_CLASS(MeshCollider, Collider)
    DUROZ_DECLARE_SERIALIZE()
public:
    MeshCollider(MemoryLabel label, CreationMode mode);
    ~MeshCollider() override;
    // Takes the mesh filter's mesh when there is none.
    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Rebuilds only for another mesh than the shape was built from.
    void SetSharedMesh(PPtr<Mesh> mesh);
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth);
    // The kit mesh belongs to the mesh's cache.
    bool IsShared() const { return m_Shared; }
    int GetBuiltFromMeshID() const { return m_BuiltFromMesh; }

    void Create(const Rigidbody* ignore) override;
    void Cleanup() override;
    // After a parent change: a new shape from the kit mesh there is, nothing cooked.
    void ReCreate() override;
    void ScaleChanged() override;
    void TransformChanged(int changeMask) override;

    // The kit is going away: the collider's own kit mesh (null when shared or without a shape)
    // is handed over for release once the scenes are gone, the shape forgotten.
    void* ForgetShapeKeepingPrivateMesh(bool& convex);

    static void InitializeClass();
    static void OnMeshDeleted(Object* receiver, int messageID, MessageData* data);

private:
    // The shape's description from a kit mesh of the collider's kind.
    void Describe(void* kitMesh, PhysicsKit::ShapeDescription& description) const;
    bool IsConvexShape() const;
    void* ShapeKitMesh() const;

    bool m_SmoothSphereCollisions;
    bool m_Convex;
    bool m_Shared;
    PPtr<Mesh> m_Mesh;
    int m_BuiltFromMesh;
    MessageUserNode m_MeshNode;
};
