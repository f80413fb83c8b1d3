// BoxCollider2D: a rectangle in the collider's local space, one Box2D polygon with Box2D's
// 0.01 skin; a box the polygon check refuses builds nothing and sets error state 1.
#pragma once

#include "Runtime/Physics2D/Collider2D.h"

class BoxCollider2D : public Collider2D
{
    DUROZ_DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D)
    DUROZ_DECLARE_SERIALIZE()
public:
    BoxCollider2D(MemoryLabel label, CreationMode mode);
    ~BoxCollider2D() override;
    void Reset() override;
    void CheckConsistency() override;
    void PostReset() override;
    void CreateShapes(Rigidbody2D* ignore) override;

    const Vector2f& GetSize() const { return m_Size; }
    // Each side at least 0.0001; a new size rebuilds keeping contacts.
    void SetSize(const Vector2f& size);
    const Vector2f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector2f& center);

private:
    Vector2f m_Size;
    Vector2f m_Center;
};
