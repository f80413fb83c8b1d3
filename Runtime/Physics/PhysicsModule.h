// The physics module: what other areas reach of 3D physics through IPhysics.
#pragma once

#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"

class PhysicsModule : public IPhysics
{
public:
    void SetRigidbodyState(Duroz::Component& rigidbody, const RigidbodyState& state) override;
    RigidbodyState GetRigidbodyState(Duroz::Component& rigidbody) override;
    Vector3f GetRigidbodyVelocity(Duroz::Component& rigidbody) override;
    MonoObject* ConvertCollision(void* record) override;
    void* CreateKitMeshFromMesh(Mesh& mesh, int kind, const Matrix4x4f& matrix, int flags) override;
    void* CookMeshIntoStream(Mesh& mesh, int kind) override;
    void* CreateKitMeshFromStream(int kind, void* stream) override;
    void ReleaseTriangleMesh(void* mesh) override;
    void ReleaseConvexMesh(void* mesh) override;
    void DestroyCookedStream(void* stream) override;
    PhysicsKit::HeightField* CreateHeightField(const PhysicsKit::HeightFieldDescription& description) override;
    void ReleaseHeightField(PhysicsKit::HeightField* field) override;
    Vector3f GetGravity() override;
    void SetCapsuleColliderHeight(Duroz::Component& collider, float height) override;
    int GetColliderMaterial(Duroz::Component& collider) override;
    int GetMeshColliderMesh(Duroz::Component& collider) override;
    void UpdateSkinnedCloth(Duroz::Component& cloth, const void* positions, const void* normals, const void* tangents, int stride) override;
};
