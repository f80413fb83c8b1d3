/*
 * Keeps a 2D material's friction and bounciness in range wherever they come from. Both setters
 * share one clamp, and CheckConsistency runs loaded values back through those setters.
 * CreateFromCode builds a named material at run time.
 */
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(PhysicsMaterial2D)

namespace
{
    const int kMaterial2DMeta = 0x800;

    float ClampedMaterialValue(float value, float maximum)
    {
        // Written as a negated test so that NaN, which fails every comparison, gives 0.
        if (!(value >= 0.0f))
            return 0.0f;
        return value < maximum ? value : maximum;
    }
}

PhysicsMaterial2D::PhysicsMaterial2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Friction(0.4f)
    , m_Bounciness(0.0f)
{
}

PhysicsMaterial2D::~PhysicsMaterial2D() = default;

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    // The same defaults as in the constructor; change both together.
    m_Friction = 0.4f;
    m_Bounciness = 0.0f;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    SetFriction(m_Friction);
    SetBounciness(m_Bounciness);
}

void PhysicsMaterial2D::SetFriction(float friction)
{
    m_Friction = ClampedMaterialValue(friction, 100000.0f);
}

void PhysicsMaterial2D::SetBounciness(float bounciness)
{
    m_Bounciness = ClampedMaterialValue(bounciness, 1.0f);
}

PhysicsMaterial2D* PhysicsMaterial2D::CreateFromCode(const char* name)
{
    PhysicsMaterial2D* material = CreateObjectFromCode<PhysicsMaterial2D>();
    if (material == nullptr)
        return nullptr;
    // A null name is stored as an empty one.
    material->SetName(name != nullptr ? name : "");
    return material;
}

template<class TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The stored names lack the m_ prefix, and existing data depends on them.
    transfer.Transfer(m_Friction, "friction", kMaterial2DMeta);
    transfer.Transfer(m_Bounciness, "bounciness", kMaterial2DMeta);
}
DUROZ_IMPLEMENT_SERIALIZE(PhysicsMaterial2D)
