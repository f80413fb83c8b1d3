/*
 * Maps the stored local points into the body's space, drops those that nearly coincide and builds
 * two Box2D chains from the rest, one forward and one backward. SetPoints stores the points and
 * starts a rebuild, which keeps CreateShapes the one place where fixtures are made. The forward
 * chain goes first, since the backward one is added only if the collider then has a shape.
 */
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include <box2d/box2d.h>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(EdgeCollider2D)

namespace
{
    // Mapped points this close (squared) to the one kept before them merge into it.
    const float kEdgeWeldDistanceSquared = 5.025e-5f;
    const float kChainSkin = 0.01f;

    void ResetToDefaultLine(dynamic_array<Vector2f>& points)
    {
        points.clear();
        points.push_back(Vector2f(-0.5f, 0.0f));
        points.push_back(Vector2f(0.5f, 0.0f));
    }

    // The chain's points with ghost vertices continuing its end segments.
    void AddChainFixture(Collider2D& collider, b2Body* body, const b2Vec2* points, int count, bool counted)
    {
        // Needs at least two points. For a line from (0, 0) to (1, 0) the ghosts are (-1, 0) and
        // (2, 0), so the neighbour edges Box2D assumes at the ends run straight on and form no
        // corner.
        const b2Vec2 before = points[0] + (points[0] - points[1]);
        const b2Vec2 after = points[count - 1] + (points[count - 1] - points[count - 2]);
        b2ChainShape chain;
        chain.CreateChain(points, count, before, after);
        chain.m_radius = kChainSkin;
        b2FixtureDef definition;
        definition.shape = &chain;
        if (counted)
        {
            dynamic_array<b2Shape*> shapes(kMemTempAlloc);
            shapes.push_back(&chain);
            collider.CreateFixtures(definition, body, &shapes);
        }
        else
        {
            collider.CreateUncountedFixture(definition, body);
        }
    }
}

EdgeCollider2D::EdgeCollider2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Points(kMemPhysics)
{
}

EdgeCollider2D::~EdgeCollider2D() = default;

template<class TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Points, "m_Points");
}
DUROZ_IMPLEMENT_SERIALIZE(EdgeCollider2D)

void EdgeCollider2D::Reset()
{
    Super::Reset();
    ResetToDefaultLine(m_Points);
}

void EdgeCollider2D::PostReset()
{
    Super::PostReset();
    AABB bounds;
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
        return;
    const Vector3f& center = bounds.m_Center;
    const float extent = bounds.m_Extent.x;
    // Written as a negated comparison so that a NaN extent also ends up with the default line.
    if (!(extent >= 5.025e-5f))
    {
        ResetToDefaultLine(m_Points);
        return;
    }
    // The extent is half the width: center 2 and extent 1.5 give a line from 0.5 to 3.5.
    const Vector2f line[2] = { Vector2f(center.x - extent, center.y), Vector2f(center.x + extent, center.y) };
    SetPoints(line, 2);
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, size_t count)
{
    if (points == nullptr || count < 2)
        return false;
    m_Points.assign(points, points + count);
    RecreateShapes(true, nullptr);
    return true;
}

void EdgeCollider2D::CreateShapes(Rigidbody2D* ignore)
{
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // Points read by Transfer never pass the count check in SetPoints, so it is made again here.
    if (m_Points.size() < 2)
    {
        SetErrorState(kNoShape);
        return;
    }
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    FindBodyAndShapeMatrix(body, matrix, ignore);

    dynamic_array<b2Vec2> kept(kMemTempAlloc);
    kept.reserve(m_Points.size());
    for (const Vector2f& point : m_Points)
    {
        Vector2f mapped;
        // A point Box2D cannot hold leaves the chain without a shape rather than broken.
        if (!MapShapePointWithinLimits(matrix, point, mapped))
        {
            SetErrorState(kNoShape);
            return;
        }
        const b2Vec2 vertex(mapped.x, mapped.y);
        // The distance is taken to the last kept point, not to the last one read, so a run of tiny
        // steps cannot vanish whole. With steps of 0.005 the first is dropped (squared 2.5e-5),
        // but the next lies 0.01 away (1e-4) and stays. Box2D asserts that neighbouring chain
        // vertices are not closer than its linear slop.
        if (!kept.empty() && b2DistanceSquared(vertex, kept.back()) <= kEdgeWeldDistanceSquared)
            continue;
        kept.push_back(vertex);
    }
    // Points that all fall on one spot weld into a single vertex, while the ghost vertices need
    // two.
    if (kept.size() < 2)
    {
        SetErrorState(kNoShape);
        return;
    }
    AddChainFixture(*this, body, kept.data(), (int)kept.size(), true);
    if (GetShapeCount() == 0)
        return;
    dynamic_array<b2Vec2> reversed(kMemTempAlloc);
    reversed.resize_uninitialized(kept.size());
    // The side a chain collides on follows from its vertex order, so the same vertices backwards
    // cover the other side.
    for (size_t i = 0; i < kept.size(); i++)
        reversed[i] = kept[kept.size() - 1 - i];
    AddChainFixture(*this, body, reversed.data(), (int)reversed.size(), false);
}
