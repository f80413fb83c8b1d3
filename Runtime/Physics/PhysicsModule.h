// The physics module: what other areas reach of 3D physics through IPhysics.
#pragma once

#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"

class PhysicsModule : public IPhysics
{
public:
    Vector3f GetGravity() override;
    void SetCapsuleColliderHeight(Duroz::Component& collider, float height) override;
    int GetColliderMaterial(Duroz::Component& collider) override;
};
