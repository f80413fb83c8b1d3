#include "Runtime/Physics/PhysicsModule.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CollisionConversion.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SkinnedCloth.h"

void PhysicsModule::SetRigidbodyState(Duroz::Component& component, const RigidbodyState& state)
{
    if (!component.IsDerivedFrom(kClassID_Rigidbody))
        return;
    Rigidbody& rigidbody = static_cast<Rigidbody&>(component);
    rigidbody.SetPosition(state.position);
    rigidbody.SetRotation(state.rotation);
    rigidbody.SetVelocity(state.velocity);
    rigidbody.SetAngularVelocity(state.angularVelocity);
}

RigidbodyState PhysicsModule::GetRigidbodyState(Duroz::Component& component)
{
    RigidbodyState state;
    if (!component.IsDerivedFrom(kClassID_Rigidbody))
        return state;
    const Rigidbody& rigidbody = static_cast<const Rigidbody&>(component);
    state.position = rigidbody.GetPosition();
    state.rotation = rigidbody.GetRotation();
    state.velocity = rigidbody.GetVelocity();
    state.angularVelocity = rigidbody.GetAngularVelocity();
    return state;
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Duroz::Component& component)
{
    return component.IsDerivedFrom(kClassID_Rigidbody) ? static_cast<const Rigidbody&>(component).GetVelocity() : Vector3f();
}

MonoObject* PhysicsModule::ConvertCollision(void* record)
{
    return record != nullptr ? ConvertContactRecordToScripting(*static_cast<const ContactRecord*>(record)) : nullptr;
}

// Kind 1 is a convex mesh, the flags the transform type of the matrix.
void* PhysicsModule::CreateKitMeshFromMesh(Mesh& mesh, int kind, const Matrix4x4f& matrix, int flags)
{
    return CookCollisionMesh(mesh, kind == 1, matrix, flags);
}

void* PhysicsModule::CookMeshIntoStream(Mesh& mesh, int kind)
{
    return CookToNewStream(mesh, kind == 1);
}

void* PhysicsModule::CreateKitMeshFromStream(int kind, void* stream)
{
    return stream != nullptr ? CreateCollisionMeshFromStream(kind == 1, *static_cast<MemoryStream*>(stream)) : nullptr;
}

void PhysicsModule::ReleaseTriangleMesh(void* mesh)
{
    ReleaseCollisionMesh(false, mesh);
}

void PhysicsModule::ReleaseConvexMesh(void* mesh)
{
    ReleaseCollisionMesh(true, mesh);
}

void PhysicsModule::DestroyCookedStream(void* stream)
{
    ::DestroyCookedStream(static_cast<MemoryStream*>(stream));
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetGravity() : Vector3f();
}

void PhysicsModule::SetCapsuleColliderHeight(Duroz::Component& collider, float height)
{
    if (collider.IsDerivedFrom(kClassID_CapsuleCollider))
        static_cast<CapsuleCollider&>(collider).SetHeight(height);
}

int PhysicsModule::GetColliderMaterial(Duroz::Component& collider)
{
    return collider.IsDerivedFrom(kClassID_Collider) ? static_cast<Collider&>(collider).GetMaterial().GetInstanceID() : 0;
}

int PhysicsModule::GetMeshColliderMesh(Duroz::Component& collider)
{
    return collider.IsDerivedFrom(kClassID_MeshCollider) ? static_cast<MeshCollider&>(collider).GetSharedMesh().GetInstanceID() : 0;
}

void PhysicsModule::UpdateSkinnedCloth(Duroz::Component& cloth, const void* positions, const void* normals, const void* tangents, int stride)
{
    if (!cloth.IsDerivedFrom(kClassID_SkinnedCloth))
        return;
    // The skinned output is the renderer's own buffer, written back after the cloth step.
    static_cast<SkinnedCloth&>(cloth).SetUpSkinnedBuffers(const_cast<void*>(positions), const_cast<void*>(normals), const_cast<void*>(tangents), stride);
}

PhysicsKit::HeightField* PhysicsModule::CreateHeightField(const PhysicsKit::HeightFieldDescription& description)
{
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    return sdk != nullptr ? PhysicsKit::CreateHeightField(sdk, description) : nullptr;
}

void PhysicsModule::ReleaseHeightField(PhysicsKit::HeightField* field)
{
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    if (sdk != nullptr && field != nullptr)
        PhysicsKit::ReleaseHeightField(sdk, field);
}
