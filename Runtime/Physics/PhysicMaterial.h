// PhysicMaterial: the asset that gives colliders friction and bounce. Each material owns one
// kit material in the main scene; shapes name it by its kit index, so colliders share it. Kit
// index 0 is the scene's default material, which takes the values of the physics manager's
// default material when one is set.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/NamedObject.h"

namespace PhysicsKit
{
    struct Material;
    struct MaterialDescription;
}

class PhysicMaterial : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    PhysicMaterial(MemoryLabel label, CreationMode mode);
    ~PhysicMaterial() override;
    bool ReleaseBeforeDelete() override;
    // Makes or refreshes the kit material from the fields.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    // Out-of-range values (NaN among them) are corrected with an error.
    float GetDynamicFriction() const { return m_DynamicFriction; }
    void SetDynamicFriction(float friction);
    float GetStaticFriction() const { return m_StaticFriction; }
    void SetStaticFriction(float friction);
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float bounciness);
    const Vector3f& GetFrictionDirection2() const { return m_FrictionDirection2; }
    void SetFrictionDirection2(const Vector3f& direction);
    float GetDynamicFriction2() const { return m_DynamicFriction2; }
    void SetDynamicFriction2(float friction);
    float GetStaticFriction2() const { return m_StaticFriction2; }
    void SetStaticFriction2(float friction);
    // In the scripting API's numbering (average, multiply, minimum, maximum).
    int GetFrictionCombine() const;
    void SetFrictionCombine(int mode);
    int GetBounceCombine() const;
    void SetBounceCombine(int mode);
    // As stored: the kit's numbering.
    int GetStoredFrictionCombine() const { return m_FrictionCombine; }
    int GetStoredBounceCombine() const { return m_BounceCombine; }

    // -1 until a kit material exists.
    int GetMaterialIndex() const { return m_MaterialIndex; }
    PhysicsKit::Material* GetKitMaterial() const { return m_KitMaterial; }
    // The scene reset hands the new scene's material (or none, on index 0) back.
    void SetKitMaterial(PhysicsKit::Material* material, int index);
    // Releases the kit material from its scene.
    void ReleaseKitMaterial();
    PhysicsKit::MaterialDescription BuildKitDescription() const;

    // The collider's own copy of the material (or of the defaults, without one): the material
    // itself when it is that copy already.
    static PhysicMaterial* GetInstantiatedMaterial(PhysicMaterial* material, int colliderInstanceID);
    // The collider the material was copied for; 0 for ordinary materials.
    int GetInstanceOwner() const { return m_InstanceOwner; }

    // The API numbering to the kit's and back; values outside 0 to 3 give 0.
    static int CombineModeToKit(int mode);
    static int CombineModeFromKit(int mode);

    static void InitializeClass();

private:
    bool IsDefaultMaterial() const;
    // The default material's values to kit material 0.
    void RefreshDefaultMaterial();
    // Applies the change to the kit material's description and loads it.
    template<class Change>
    void UpdateKitMaterial(Change change, bool refresh);
    // The checked value: 0 below 0 (and for NaN), with the message.
    float CheckedFriction(const char* property, float value) const;

    Vector3f m_FrictionDirection2;
    int m_FrictionCombine;
    int m_BounceCombine;
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Bounciness;
    float m_DynamicFriction2;
    float m_StaticFriction2;
    int m_MaterialIndex;
    PhysicsKit::Material* m_KitMaterial;
    int m_InstanceOwner;
};
