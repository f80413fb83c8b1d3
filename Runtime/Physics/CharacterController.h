// A collider that moves its game object by sweeps instead of by simulation: a kit capsule
// controller that slides along walls, climbs steps and slopes up to its limits and tells the
// game object of every shape it touched ("OnControllerColliderHit"). It never is a trigger and
// never hangs on a rigid body; the capsule stands upright whatever the rotation.
#pragma once

#include <cstdint>
#include "Runtime/Physics/Collider.h"

namespace PhysicsKit
{
    struct Controller;
}
struct RootMotionData;

class CharacterController : public Collider
{
    DUROZ_DECLARE_OBJECT_CLASS(CharacterController, Collider)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum CollisionFlags
    {
        kCollidedSides = 1,
        kCollidedAbove = 2,
        kCollidedBelow = 4
    };

    CharacterController(MemoryLabel label, CreationMode mode);
    ~CharacterController() override;
    void Reset() override;
    // Radius and height from the object's renderer or mesh; the centre stays.
    void PostReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // The flags of what the move met; 0 (and no move) without a controller.
    uint32_t Move(const Vector3f& displacement);
    // Moves at the speed plus gravity; while airborne the last grounded horizontal speed
    // carries on. Whether it ends on the ground.
    bool SimpleMove(const Vector3f& speed);

    const Vector3f& GetVelocity() const { return m_Velocity; }
    bool IsGrounded() const { return (m_CollisionFlags & kCollidedBelow) != 0; }
    uint32_t GetCollisionFlags() const { return m_CollisionFlags; }
    float GetFallSpeed() const { return m_FallSpeed; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetSkinWidth() const { return m_SkinWidth; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    void SetIsTrigger(bool trigger) override;
    PhysicsKit::Controller* GetController() const { return m_Controller; }
    // The kit's radius and height under the transform's scale.
    void GetScaledDimensions(float& radius, float& height) const;

    AABB GetBounds() override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int changeMask) override;
    // Physics is shutting down with the controller's scene.
    void ForgetController();

    static void InitializeClass();
    static void OnAnimatorMoveMessage(Object* receiver, int messageID, MessageData* data);

private:
    void ApplyRootMotion(const RootMotionData& motion);
    void ApplyDimensions();
    Vector3f GetControllerPosition() const;

    PhysicsKit::Controller* m_Controller;
    float m_MinMoveDistance;
    float m_SkinWidth;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_Height;
    float m_Radius;
    Vector3f m_Center;
    bool m_DetectCollisions;
    float m_FallSpeed;
    Vector3f m_Velocity;
    Vector3f m_GroundedMoveSpeed;
    uint32_t m_CollisionFlags;
    // Set while a move places the Transform itself.
    bool m_IgnoreTransformChanged;
};
