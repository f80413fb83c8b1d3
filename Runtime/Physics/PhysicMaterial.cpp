/*
 * Holds the friction and bounce settings of a surface and mirrors them in a kit material. The
 * fields are the source: AwakeFromLoad turns them all into a description and creates or refills
 * the kit material, while a setter stores its field and then patches its own part of the kit's
 * copy. Combine modes are kept in the kit's numbering and converted by the getters and setters. On
 * load, the manager's default material also copies its values onto the scene's material 0.
 */
#include "Runtime/Physics/PhysicMaterial.h"
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/TypeTree.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(PhysicMaterial)

namespace
{
    const int kPhysicMaterialDefaultMeta = 2048;
    const int kPhysicMaterialVectorMeta = 0x200000;
    // Shorter friction directions turn anisotropic friction off.
    const float kMinimumFrictionDirection = 0.1f;

    // Algorithms of the friction direction: unit direction and flag, or none.
    void ApplyFrictionDirection(const Vector3f& direction, PhysicsKit::MaterialDescription& description)
    {
        // (0, 3, 4) has length 5 and gives (0, 0.6, 0.8) with the flag on; (0, 0, 0.05) gives a
        // zero direction with the flag off. The length test also keeps a zero vector out of the
        // division. Other flags are left as they were.
        const float length = Magnitude(direction);
        if (length < kMinimumFrictionDirection)
        {
            description.anisotropyDirection = Vector3f(0.0f, 0.0f, 0.0f);
            description.flags &= ~(uint32_t)PhysicsKit::kMaterialAnisotropic;
        }
        else
        {
            description.anisotropyDirection = direction / length;
            description.flags |= PhysicsKit::kMaterialAnisotropic;
        }
    }

    PhysicsKit::CombineMode StoredCombine(int mode)
    {
        // A loaded field can hold any integer, so a number outside 0 to 3 falls back to average
        // before it can reach the kit.
        return mode >= 0 && mode <= 3 ? (PhysicsKit::CombineMode)mode : PhysicsKit::kCombineAverage;
    }

    float ClampedRestitution(float bounciness)
    {
        // 1.5 gives 1 and -0.2 gives 0. NaN fails both comparisons and gives 0 as well.
        return bounciness > 1.0f ? 1.0f : bounciness >= 0.0f ? bounciness : 0.0f;
    }
}

PhysicMaterial::PhysicMaterial(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_FrictionDirection2(0.0f, 0.0f, 0.0f)
    , m_FrictionCombine(0)
    , m_BounceCombine(0)
    , m_DynamicFriction(0.4f)
    , m_StaticFriction(0.4f)
    , m_Bounciness(0.0f)
    , m_DynamicFriction2(0.0f)
    , m_StaticFriction2(0.0f)
    , m_MaterialIndex(-1)
    , m_KitMaterial(nullptr)
    , m_InstanceOwner(0)
{
}

PhysicMaterial::~PhysicMaterial()
{
    ReleaseKitMaterial();
}

bool PhysicMaterial::ReleaseBeforeDelete()
{
    // The pointer is nulled by the release, so the destructor's own call then finds nothing to do.
    ReleaseKitMaterial();
    return Super::ReleaseBeforeDelete();
}

void PhysicMaterial::ReleaseKitMaterial()
{
    if (m_KitMaterial == nullptr)
        return;
    PhysicsKit::ReleaseMaterial(m_KitMaterial);
    m_KitMaterial = nullptr;
}

void PhysicMaterial::SetKitMaterial(PhysicsKit::Material* material, int index)
{
    m_KitMaterial = material;
    m_MaterialIndex = index;
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    // Only the fields change. A kit material that already exists keeps its values until
    // AwakeFromLoad or a setter writes to it.
    m_FrictionDirection2 = Vector3f(0.0f, 0.0f, 0.0f);
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.4f;
    m_StaticFriction = 0.4f;
    m_Bounciness = 0.0f;
    m_DynamicFriction2 = 0.0f;
    m_StaticFriction2 = 0.0f;
}

PhysicsKit::MaterialDescription PhysicMaterial::BuildKitDescription() const
{
    PhysicsKit::MaterialDescription description;
    description.dynamicFriction = m_DynamicFriction;
    description.staticFriction = m_StaticFriction;
    // Clamped here as well, because a loaded value has not been through SetBounciness.
    description.restitution = ClampedRestitution(m_Bounciness);
    description.dynamicFrictionV = m_DynamicFriction2;
    description.staticFrictionV = m_StaticFriction2;
    ApplyFrictionDirection(m_FrictionDirection2, description);
    description.frictionCombine = StoredCombine(m_FrictionCombine);
    description.restitutionCombine = StoredCombine(m_BounceCombine);
    return description;
}

void PhysicMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const PhysicsKit::MaterialDescription description = BuildKitDescription();
    // An existing kit material is refilled in place, so m_KitMaterial and m_MaterialIndex stay the
    // same. Without a scene none is created, and the fields wait for a later call.
    if (m_KitMaterial != nullptr)
        PhysicsKit::LoadMaterial(m_KitMaterial, description);
    else if (PhysicsKit::Scene* scene = GetDynamicsScene())
    {
        if (PhysicsKit::Material* material = PhysicsKit::CreateMaterial(scene, description))
            SetKitMaterial(material, PhysicsKit::GetMaterialIndex(material));
    }
    // Has to follow the step above, as the values are copied from m_KitMaterial.
    if (IsDefaultMaterial())
        RefreshDefaultMaterial();
}

bool PhysicMaterial::IsDefaultMaterial() const
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // ID 0 is ruled out because a manager without a default material would also report 0, and an
    // object without an ID would then match.
    return manager != nullptr && GetInstanceID() != 0 && manager->GetDefaultMaterial().GetInstanceID() == GetInstanceID();
}

void PhysicMaterial::RefreshDefaultMaterial()
{
    if (m_KitMaterial == nullptr)
        return;
    // Material 0 receives the values, not the pointer: the two stay separate kit materials, so a
    // later change has to be copied again.
    if (PhysicsKit::Material* fallback = PhysicsKit::GetMaterialFromIndex(GetDynamicsScene(), 0))
        PhysicsKit::LoadMaterial(fallback, PhysicsKit::SaveMaterial(m_KitMaterial));
}

template<class Change>
void PhysicMaterial::UpdateKitMaterial(Change change, bool refresh)
{
    if (m_KitMaterial != nullptr)
    {
        // The kit's current description is read, changed in one place and written back, so the
        // other properties survive. Without a kit material only the field holds the new value, and
        // AwakeFromLoad passes it on.
        PhysicsKit::MaterialDescription description = PhysicsKit::SaveMaterial(m_KitMaterial);
        change(description);
        PhysicsKit::LoadMaterial(m_KitMaterial, description);
    }
    if (refresh && IsDefaultMaterial())
        RefreshDefaultMaterial();
}

float PhysicMaterial::CheckedFriction(const char* property, float value) const
{
    // NaN fails this comparison too, so it is reported and replaced by 0 like a negative number.
    if (value >= 0.0f)
        return value;
    ErrorString(Format("Physics material %s cannot have %s = %f", GetName(), property, value));
    return 0.0f;
}

void PhysicMaterial::SetDynamicFriction(float friction)
{
    // The field is set first because the lambda reads it. UpdateKitMaterial runs the lambda before
    // it returns, so capturing this is enough; the other setters work the same way.
    m_DynamicFriction = CheckedFriction("dynamicFriction", friction);
    UpdateKitMaterial([this](PhysicsKit::MaterialDescription& d) { d.dynamicFriction = m_DynamicFriction; }, false);
}

void PhysicMaterial::SetStaticFriction(float friction)
{
    m_StaticFriction = CheckedFriction("staticFriction", friction);
    UpdateKitMaterial([this](PhysicsKit::MaterialDescription& d) { d.staticFriction = m_StaticFriction; }, false);
}

void PhysicMaterial::SetBounciness(float bounciness)
{
    // Written as a negated range so that NaN is caught as well. A value of 1.5 is reported and
    // then stored as 1.
    if (!(bounciness >= 0.0f && bounciness <= 1.0f))
    {
        ErrorString(Format("Physics material %s cannot have bounciness = %f", GetName(), bounciness));
        bounciness = ClampedRestitution(bounciness);
    }
    m_Bounciness = bounciness;
    UpdateKitMaterial([this](PhysicsKit::MaterialDescription& d) { d.restitution = m_Bounciness; }, true);
}

void PhysicMaterial::SetFrictionDirection2(const Vector3f& direction)
{
    // The direction is kept as given, whatever its length; only the kit's copy is made a unit
    // vector or switched off.
    m_FrictionDirection2 = direction;
    UpdateKitMaterial([this](PhysicsKit::MaterialDescription& d) { ApplyFrictionDirection(m_FrictionDirection2, d); }, true);
}

void PhysicMaterial::SetDynamicFriction2(float friction)
{
    m_DynamicFriction2 = CheckedFriction("dynamicFriction2", friction);
    UpdateKitMaterial([this](PhysicsKit::MaterialDescription& d) { d.dynamicFrictionV = m_DynamicFriction2; }, true);
}

void PhysicMaterial::SetStaticFriction2(float friction)
{
    m_StaticFriction2 = CheckedFriction("staticFriction2", friction);
    UpdateKitMaterial([this](PhysicsKit::MaterialDescription& d) { d.staticFrictionV = m_StaticFriction2; }, true);
}

int PhysicMaterial::CombineModeToKit(int mode)
{
    // 1 becomes 2 and 2 becomes 1, while 0 and 3 keep their number. Anything else becomes 0, so a
    // setter given 7 stores 0.
    switch (mode)
    {
        case 1: return 2;
        case 2: return 1;
        case 3: return 3;
        default: return 0;
    }
}

int PhysicMaterial::CombineModeFromKit(int mode)
{
    // The mapping swaps 1 and 2 and so is its own inverse.
    return CombineModeToKit(mode);
}

int PhysicMaterial::GetFrictionCombine() const
{
    return CombineModeFromKit(m_FrictionCombine);
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    // SetFrictionCombine(1) stores 2, and GetFrictionCombine turns the 2 back into 1. Code that
    // reads the field directly sees the kit's number.
    m_FrictionCombine = CombineModeToKit(mode);
    UpdateKitMaterial([this](PhysicsKit::MaterialDescription& d) { d.frictionCombine = StoredCombine(m_FrictionCombine); }, true);
}

int PhysicMaterial::GetBounceCombine() const
{
    return CombineModeFromKit(m_BounceCombine);
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    m_BounceCombine = CombineModeToKit(mode);
    UpdateKitMaterial([this](PhysicsKit::MaterialDescription& d) { d.restitutionCombine = StoredCombine(m_BounceCombine); }, true);
}

PhysicMaterial* PhysicMaterial::GetInstantiatedMaterial(PhysicMaterial* material, int colliderInstanceID)
{
    // A copy already made for this collider is handed back, so repeated calls do not pile up
    // copies. A copy that belongs to another collider is copied again.
    if (material != nullptr && material->m_InstanceOwner == colliderInstanceID)
        return material;
    PhysicMaterial* copy = static_cast<PhysicMaterial*>(ProduceObject<PhysicMaterial>(kMemBaseObject, kCreateObjectDefault));
    // The ID is assigned before AwakeFromLoad, which compares IDs to find out whether this is the
    // default material.
    AllocateNextLowestInstanceID(copy);
    copy->Reset();
    if (material != nullptr)
    {
        copy->SetName(Format("%s (Instance)", material->GetName()).c_str());
        // Copied from field to field, so the combine modes need no conversion. The owner and the
        // kit material are not copied: the new object gets its own.
        copy->m_FrictionCombine = material->m_FrictionCombine;
        copy->m_BounceCombine = material->m_BounceCombine;
        copy->m_DynamicFriction = material->m_DynamicFriction;
        copy->m_StaticFriction = material->m_StaticFriction;
        copy->m_Bounciness = material->m_Bounciness;
        copy->m_DynamicFriction2 = material->m_DynamicFriction2;
        copy->m_StaticFriction2 = material->m_StaticFriction2;
        copy->m_FrictionDirection2 = material->m_FrictionDirection2;
    }
    else
        copy->SetName("Default (Instance)");
    copy->m_InstanceOwner = colliderInstanceID;
    // Comes last because it builds the kit material from the fields filled in above.
    copy->AwakeFromLoad(kAwakeCreatedByEngine);
    return copy;
}

template<class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", kPhysicMaterialDefaultMeta);
    transfer.Transfer(m_StaticFriction, "staticFriction", kPhysicMaterialDefaultMeta);
    transfer.Transfer(m_Bounciness, "bounciness", kPhysicMaterialDefaultMeta);
    // Both combine modes are written as they are held, in the kit's numbering, so a stored 2 is
    // what the getter reports as 1.
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
    transfer.Transfer(m_FrictionDirection2, "frictionDirection2", kPhysicMaterialVectorMeta);
    transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
    transfer.Transfer(m_StaticFriction2, "staticFriction2");
}
DUROZ_IMPLEMENT_SERIALIZE(PhysicMaterial)

void PhysicMaterial::InitializeClass()
{
    // Data that has the value under the first name is read into the field that Transfer calls
    // bounciness.
    RegisterFieldRename("PhysicMaterial", "bouncyness", "bounciness");
}
