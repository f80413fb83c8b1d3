// A sphere around the collider's centre; its radius grows with the largest axis of the object's
// lossy scale.
#pragma once

#include "Runtime/Physics/Collider.h"

class SphereCollider : public Collider
{
    DUROZ_DECLARE_OBJECT_CLASS(SphereCollider, Collider)
    DUROZ_DECLARE_SERIALIZE()
public:
    SphereCollider(MemoryLabel label, CreationMode mode);
    void Reset() override;
    // Fits the sphere to the object's renderer or mesh.
    void PostReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetScaledRadius() const;

    AABB GetBounds() override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    bool GetRelativePose(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const override;
    void TransformChanged(int changeMask) override;
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

protected:
    void GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const override;

private:
    void ApplyRadius();

    float m_Radius;
    Vector3f m_Center;
};
