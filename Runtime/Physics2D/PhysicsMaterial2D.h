// PhysicsMaterial2D: the friction and bounciness 2D colliders give their fixtures when they build
// them; a changed material reaches fixtures only when they are built again.
#pragma once

#include "Runtime/Objects/NamedObject.h"

class PhysicsMaterial2D : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(PhysicsMaterial2D, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    PhysicsMaterial2D(MemoryLabel label, CreationMode mode);
    ~PhysicsMaterial2D() override;
    void Reset() override;
    void CheckConsistency() override;

    float GetFriction() const { return m_Friction; }
    // 0 to 100000; below 0 and NaN give 0.
    void SetFriction(float friction);
    float GetBounciness() const { return m_Bounciness; }
    // 0 to 1; below 0 and NaN give 0.
    void SetBounciness(float bounciness);

    // A material made by behaviour code: a run-time instance ID, reset, awoken and named.
    static PhysicsMaterial2D* CreateFromCode(const char* name);

private:
    float m_Friction;
    float m_Bounciness;
};
