/*
 * Keeps a box as a centre and a size in local space and turns it into a single Box2D polygon
 * fixture. Resetting fits both values to the object's renderer or mesh, and the setters store a
 * change and then ask the base class for a rebuild. CreateShapes does the conversion: it finds the
 * body and matrix, maps the four corners, checks them and hands the polygon to the base class.
 */
#include "Runtime/Physics2D/BoxCollider2D.h"
#include <box2d/box2d.h>
#include <cmath>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Physics2D/PolygonMath2D.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(BoxCollider2D)

namespace
{
    const float kMinimumBoxSide = 0.0001f;
    // Box2D's polygon skin: twice its linear slop.
    const float kPolygonSkin = 0.01f;

    bool FiniteVector(const Vector2f& v)
    {
        return std::isfinite(v.x) && std::isfinite(v.y);
    }
}

// The size stays zero until a reset, a consistency check or a setter gives the box real sides.
BoxCollider2D::BoxCollider2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Size(0.0f, 0.0f)
    , m_Center(0.0f, 0.0f)
{
}

BoxCollider2D::~BoxCollider2D() = default;

template<class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
}
DUROZ_IMPLEMENT_SERIALIZE(BoxCollider2D)

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f(0.0f, 0.0f);
}

// One bad component discards the whole vector: a size of (NaN, 3) becomes (1, 1), while (-2, 3)
// only has its x raised and becomes (0.0001, 3).
void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!FiniteVector(m_Size))
        m_Size = Vector2f(1.0f, 1.0f);
    else
        m_Size = Vector2f(std::max(m_Size.x, kMinimumBoxSide), std::max(m_Size.y, kMinimumBoxSide));
    if (!FiniteVector(m_Center))
        m_Center = Vector2f(0.0f, 0.0f);
}

void BoxCollider2D::PostReset()
{
    Super::PostReset();
    AABB bounds;
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
    {
        // Extents are half sizes, hence the doubling: extents (0.5, 1) give a size of (1, 2). The
        // depth is dropped.
        m_Size = Vector2f(2.0f * bounds.m_Extent.x, 2.0f * bounds.m_Extent.y);
        m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
        return;
    }
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f(0.0f, 0.0f);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (size.x == m_Size.x && size.y == m_Size.y)
        return;
    // NaN fails the comparison and takes the minimum.
    m_Size = Vector2f(size.x > kMinimumBoxSide ? size.x : kMinimumBoxSide, size.y > kMinimumBoxSide ? size.y : kMinimumBoxSide);
    RecreateShapes(true, nullptr);
}

void BoxCollider2D::SetCenter(const Vector2f& center)
{
    if (center.x == m_Center.x && center.y == m_Center.y)
        return;
    m_Center = center;
    RecreateShapes(true, nullptr);
}

void BoxCollider2D::CreateShapes(Rigidbody2D* ignore)
{
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    FindBodyAndShapeMatrix(body, matrix, ignore);
    const float hw = 0.5f * m_Size.x;
    const float hh = 0.5f * m_Size.y;
    // Counter-clockwise from the lower left: size (2, 1) at centre (1, 0) gives (0, -0.5), (2,
    // -0.5), (2, 0.5) and (0, 0.5) before mapping.
    const Vector2f corners[4] = { MapShapePoint(matrix, Vector2f(m_Center.x - hw, m_Center.y - hh)),
                                  MapShapePoint(matrix, Vector2f(m_Center.x + hw, m_Center.y - hh)),
                                  MapShapePoint(matrix, Vector2f(m_Center.x + hw, m_Center.y + hh)),
                                  MapShapePoint(matrix, Vector2f(m_Center.x - hw, m_Center.y + hh)) };
    // Checked after mapping, because the matrix can flatten a good box, for instance with a zero
    // scale. It must come before Set, which expects a polygon with area.
    if (!IsValidConvexPolygon2D(corners, 4))
    {
        SetErrorState(kNoShape);
        return;
    }
    b2Vec2 vertices[4];
    for (int i = 0; i < 4; i++)
        vertices[i].Set(corners[i].x, corners[i].y);
    // A local shape is enough, since Box2D clones the shape into each fixture it makes.
    b2PolygonShape shape;
    shape.Set(vertices, 4);
    shape.m_radius = kPolygonSkin;
    b2FixtureDef definition;
    definition.shape = &shape;
    CreateFixtures(definition, body, nullptr);
}
