/*
 * Keeps a circle as a radius and a centre in local space and turns it into a single Box2D circle
 * fixture. The stored radius is unscaled and held within fixed limits; scale enters only in
 * CreateShapes, where the centre goes through the shape matrix and the radius is multiplied
 * separately and clamped again.
 */
#include "Runtime/Physics2D/CircleCollider2D.h"
#include <box2d/box2d.h>
#include <cmath>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(CircleCollider2D)

namespace
{
    // The negated test also catches NaN, which fails every comparison: NaN, 0 and -3 all give
    // 0.0001, and infinity gives 1000000.
    float ClampedRadius(float radius)
    {
        if (!(radius >= 0.0001f))
            return 0.0001f;
        return radius < 1000000.0f ? radius : 1000000.0f;
    }
}

CircleCollider2D::CircleCollider2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Radius(0.5f)
    , m_Center(0.0f, 0.0f)
{
}

CircleCollider2D::~CircleCollider2D() = default;

template<class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Center, "m_Center");
}
DUROZ_IMPLEMENT_SERIALIZE(CircleCollider2D)

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = ClampedRadius(m_Radius);
    if (!std::isfinite(m_Center.x) || !std::isfinite(m_Center.y))
        m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::PostReset()
{
    Super::PostReset();
    AABB bounds;
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
    {
        // The larger half size makes the circle reach the farther side: extents (0.5, 2) give
        // radius 2.
        m_Radius = ClampedRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.y));
        m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
        return;
    }
    m_Radius = 0.5f;
    m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = ClampedRadius(radius);
    // Without fixtures the radius is only stored, and the next CreateShapes picks it up.
    if (GetShapeCount() > 0)
        RecreateShapes(true, nullptr);
}

void CircleCollider2D::SetCenter(const Vector2f& center)
{
    if (center.x == m_Center.x && center.y == m_Center.y)
        return;
    m_Center = center;
    // No fixture count is asked here, so a circle refused for its old centre gets another try with
    // the new one.
    RecreateShapes(true, nullptr);
}

void CircleCollider2D::CreateShapes(Rigidbody2D* ignore)
{
    const Duroz::GameObject* gameObject = GetGameObject();
    const Transform* transform = GetTransformPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || transform == nullptr)
        return;
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    FindBodyAndShapeMatrix(body, matrix, ignore);
    // A centre or scale Box2D cannot hold leaves the circle without a shape, as the other
    // colliders refuse their points.
    Vector2f center;
    const Vector3f scale = transform->GetWorldScaleLossy();
    // The scale is tested here because std::max can hide a NaN in its second argument and return
    // the other factor.
    if (!MapShapePointWithinLimits(matrix, m_Center, center) || !std::isfinite(scale.x) || !std::isfinite(scale.y))
    {
        SetErrorState(kNoShape);
        return;
    }
    b2CircleShape shape;
    shape.m_p.Set(center.x, center.y);
    // Absolute values keep a mirrored object's radius positive: radius 0.5 under scale (-3, 2)
    // becomes 1.5. The second clamp covers the product, so a zero scale still leaves 0.0001.
    shape.m_radius = ClampedRadius(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
    b2FixtureDef definition;
    definition.shape = &shape;
    CreateFixtures(definition, body, nullptr);
}
