// A box around the collider's centre; its size follows the object's lossy scale.
#pragma once

#include "Runtime/Physics/Collider.h"

class BoxCollider : public Collider
{
    DUROZ_DECLARE_OBJECT_CLASS(BoxCollider, Collider)
    DUROZ_DECLARE_SERIALIZE()
public:
    BoxCollider(MemoryLabel label, CreationMode mode);
    void Reset() override;
    // Fits the box to the object's renderer or mesh.
    void PostReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The kit's half extents under the transform's scale.
    Vector3f GetScaledHalfExtents() const;

    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    bool GetRelativePose(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const override;
    void TransformChanged(int changeMask) override;
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

protected:
    void GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const override;

private:
    void ApplySize();

    Vector3f m_Size;
    Vector3f m_Center;
};
