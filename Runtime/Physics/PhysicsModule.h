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
    Vector3f GetGravity() override;
    void SetCapsuleColliderHeight(Duroz::Component& collider, float height) override;
    int GetColliderMaterial(Duroz::Component& collider) override;
};
