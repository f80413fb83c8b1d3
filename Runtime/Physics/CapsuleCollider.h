// A capsule along one of the object's axes: its radius follows the x and z scale, its length the
// y scale, whatever the direction.
#pragma once

#include "Runtime/Physics/Collider.h"

class CapsuleCollider : public Collider
{
    DUROZ_DECLARE_OBJECT_CLASS(CapsuleCollider, Collider)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum Direction
    {
        kDirectionX = 0,
        kDirectionY = 1,
        kDirectionZ = 2
    };

    CapsuleCollider(MemoryLabel label, CreationMode mode);
    void Reset() override;
    // Fits radius, height and centre to the object's renderer or mesh; the direction stays.
    void PostReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int GetDirection() const { return m_Direction; }
    void SetDirection(int direction);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The kit's radius and core length under the transform's scale.
    void GetScaledDimensions(float& radius, float& height) const;
    // A capsule of the radius and total height along y under the scale: the radius follows x
    // and z, the height y, neither below the smallest collider size.
    static void ScaleDimensions(float radius, float height, const Vector3f& scale, float& kitRadius, float& kitHeight);
    // Turns the kit's capsule (along y) onto the direction's axis.
    static Quaternionf DirectionRotation(int direction);

    AABB GetBounds() override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    bool GetRelativePose(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;
    bool MovesStaticActor() const override { return true; }
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

protected:
    void GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const override;

private:
    void ApplyDimensions();

    float m_Radius;
    float m_Height;
    int m_Direction;
    Vector3f m_Center;
};
