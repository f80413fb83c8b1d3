#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsManager.h"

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
