// EdgeCollider2D: an open polyline in the collider's local space, built as one Box2D chain that
// collides on both sides of its segments and never contains a point. Box2D's chains are
// one-sided, so a reversed copy goes with it, left out of the shape count. Points that weld after
// mapping merge; fewer than two left, or a point mapped out of range, build nothing and set
// error state 1.
#pragma once

#include <cstddef>
#include "Runtime/Physics2D/Collider2D.h"

class EdgeCollider2D : public Collider2D
{
    DUROZ_DECLARE_OBJECT_CLASS(EdgeCollider2D, Collider2D)
    DUROZ_DECLARE_SERIALIZE()
public:
    EdgeCollider2D(MemoryLabel label, CreationMode mode);
    ~EdgeCollider2D() override;
    // The default line; the fixtures stay until the next rebuild.
    void Reset() override;
    // A horizontal line through the renderer's or mesh's bounds, as wide as they are.
    void PostReset() override;
    void CreateShapes(Rigidbody2D* ignore) override;

    // Fewer than 2 points change nothing and answer false; otherwise a rebuild keeping contacts.
    bool SetPoints(const Vector2f* points, size_t count);
    const dynamic_array<Vector2f>& GetPoints() const { return m_Points; }
    int GetPointCount() const { return (int)m_Points.size(); }
    // One less than the points: -1 without any.
    int GetEdgeCount() const { return (int)m_Points.size() - 1; }

private:
    dynamic_array<Vector2f> m_Points;
};
