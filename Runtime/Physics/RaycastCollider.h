// A downward probe of the given length below the collider's centre: a very thin swept capsule
// that never adds mass and is not moved to another rigid body when its parents change.
#pragma once

#include "Runtime/Physics/Collider.h"

class RaycastCollider : public Collider
{
    DUROZ_DECLARE_OBJECT_CLASS(RaycastCollider, Collider)
    DUROZ_DECLARE_SERIALIZE()
public:
    RaycastCollider(MemoryLabel label, CreationMode mode);
    void Reset() override;
    // Fits centre and length to the object's renderer or mesh.
    void PostReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetLength() const { return m_Length; }
    void SetLength(float length);
    float GetScaledHeight() const;
    // A trigger probe is thicker, so that it finds what it passes.
    float GetKitRadius() const;

    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    bool GetRelativePose(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;
    bool MovesStaticActor() const override { return true; }

    static void InitializeClass();
    static void OnTransformChanged(Object* receiver, int messageID, MessageData* data);

protected:
    void GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const override;

private:
    Vector3f m_Center;
    float m_Length;
};
