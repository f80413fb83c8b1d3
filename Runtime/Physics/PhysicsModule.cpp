#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsManager.h"

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetGravity() : Vector3f();
}
