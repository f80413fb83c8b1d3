// CircleCollider2D: a circle in the collider's local space; under non-uniform scale the larger
// factor sets its radius. It cannot fail: the radius is clamped instead.
#pragma once

#include "Runtime/Physics2D/Collider2D.h"

class CircleCollider2D : public Collider2D
{
    DUROZ_DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D)
    DUROZ_DECLARE_SERIALIZE()
public:
    CircleCollider2D(MemoryLabel label, CreationMode mode);
    ~CircleCollider2D() override;
    void Reset() override;
    void CheckConsistency() override;
    void PostReset() override;
    void CreateShapes(Rigidbody2D* ignore) override;

    float GetRadius() const { return m_Radius; }
    // 0.0001 to 1000000; rebuilds only a collider that has fixtures.
    void SetRadius(float radius);
    const Vector2f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector2f& center);

private:
    float m_Radius;
    Vector2f m_Center;
};
