// The 2D physics queries of Physics2DManager: line, ray and shape casts, 3D ray intersections and
// point, circle and area overlaps against the one Box2D world.
#include "Runtime/Physics2D/Physics2DQueries.h"
#include <box2d/box2d.h>
#include <box2d/b2_time_of_impact.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
    const float kUnlimitedCastDistance = 100000.0f;
    // The square of the float epsilon: shorter casts have no direction.
    const float kZeroCastLengthSquared = 1.4210855e-14f;
    const float kMinimumCastSize = 0.0001f;
    const float kMinimumOverlapRadius = 0.00001f;
    const float kParallelRayDepth = 0.000001f;
    const float kQueryDegreesToRadians = 0.017453292f;
    // Box2D's world is metres about the origin: far beyond that its float geometry overflows (its
    // time of impact asserts on a box of 1e20), so what reaches further finds nothing. Colliders
    // themselves end within 1e6 of the origin.
    const float kQueryRange = 1e7f;

    // False for NaN and the infinities too.
    bool InQueryRange(float value)
    {
        return std::fabs(value) <= kQueryRange;
    }

    bool InQueryRange(const Vector2f& v)
    {
        return InQueryRange(v.x) && InQueryRange(v.y);
    }

    bool IsFiniteDirection(const Vector2f& v)
    {
        return std::isfinite(v.x) && std::isfinite(v.y);
    }

    // +infinity is a cast without limit; other distances must lie in the range.
    bool IsCastDistance(float distance)
    {
        return distance == INFINITY || InQueryRange(distance);
    }

    float ColliderDepth(const Collider2D& collider)
    {
        const Duroz::GameObject* gameObject = collider.GetGameObject();
        const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
        return transform != nullptr ? transform->GetPosition().z : 0.0f;
    }

    // Which fixtures a query sees.
    struct QueryFilter2D
    {
        int layerMask;
        float minDepth;
        float maxDepth;
        bool hitTriggers;

        QueryFilter2D(int mask, float minimum, float maximum)
            : layerMask(mask)
        {
            minDepth = minimum == -INFINITY ? -FLT_MAX : minimum;
            maxDepth = maximum == INFINITY ? FLT_MAX : maximum;
            if (!(maxDepth > minDepth))
                std::swap(minDepth, maxDepth);
            const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
            hitTriggers = settings == nullptr || settings->GetRaycastsHitTriggers();
        }

        // The fixture's collider when the query sees it, else null.
        Collider2D* Accept(b2Fixture* fixture) const
        {
            if (fixture->IsSensor() && !hitTriggers)
                return nullptr;
            Collider2D* collider = GetFixtureCollider(fixture);
            if (collider == nullptr)
                return nullptr;
            const Duroz::GameObject* gameObject = collider->GetGameObject();
            if (gameObject == nullptr || (layerMask & (1 << (gameObject->GetLayer() & 31))) == 0)
                return nullptr;
            const float depth = ColliderDepth(*collider);
            return depth >= minDepth && depth <= maxDepth ? collider : nullptr;
        }
    };

    // A collider already hit keeps its record unless the new one is nearer.
    void AddOrKeepNearer(dynamic_array<RaycastHit2D>& hits, const RaycastHit2D& hit)
    {
        for (RaycastHit2D& existing : hits)
        {
            if (existing.collider == hit.collider)
            {
                if (hit.fraction < existing.fraction)
                    existing = hit;
                return;
            }
        }
        hits.push_back(hit);
    }

    void SortByFraction(dynamic_array<RaycastHit2D>& hits)
    {
        std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
    }

    void SortByDepth(dynamic_array<Collider2D*>& colliders)
    {
        std::stable_sort(colliders.begin(), colliders.end(), [](const Collider2D* a, const Collider2D* b) { return ColliderDepth(*a) < ColliderDepth(*b); });
    }

    template<class T>
    int CopyFirst(const dynamic_array<T>& all, T* out, int maximum)
    {
        const int count = std::min((int)all.size(), maximum);
        for (int i = 0; i < count; i++)
            out[i] = all[i];
        return count;
    }

    void AddColliderOnce(dynamic_array<Collider2D*>& colliders, Collider2D* collider)
    {
        if (std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
            colliders.push_back(collider);
    }

    Vector2f Normalized(const Vector2f& v)
    {
        const float squared = v.x * v.x + v.y * v.y;
        if (!(squared >= FLT_MIN && squared <= FLT_MAX))
        {
            // The squares overflowed or vanished: only the way matters, so scale first.
            const float largest = std::max(std::fabs(v.x), std::fabs(v.y));
            if (largest > 0.0f && largest <= FLT_MAX)
                return Normalized(Vector2f(v.x / largest, v.y / largest));
        }
        const float length = std::sqrt(squared);
        return length > 0.0f ? Vector2f(v.x / length, v.y / length) : Vector2f(0.0f, 0.0f);
    }

    Vector2f CastEnd(const Vector2f& origin, const Vector2f& direction, float distance)
    {
        const Vector2f unit = Normalized(direction);
        return Vector2f(origin.x + unit.x * distance, origin.y + unit.y * distance);
    }

    b2Vec2 ToBox2D(const Vector2f& v)
    {
        return b2Vec2(v.x, v.y);
    }

    Vector2f FromBox2D(const b2Vec2& v)
    {
        return Vector2f(v.x, v.y);
    }

    class OverlapPointQuery2D : public b2QueryCallback
    {
    public:
        OverlapPointQuery2D(const QueryFilter2D& filter, const b2Vec2& point, dynamic_array<Collider2D*>& colliders)
            : m_Filter(filter)
            , m_Point(point)
            , m_Colliders(colliders) {}

        bool ReportFixture(b2Fixture* fixture) override
        {
            Collider2D* collider = m_Filter.Accept(fixture);
            if (collider != nullptr && fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), m_Point))
                AddColliderOnce(m_Colliders, collider);
            return true;
        }

    private:
        const QueryFilter2D& m_Filter;
        b2Vec2 m_Point;
        dynamic_array<Collider2D*>& m_Colliders;
    };

    // A circle or a box against every child of the fixtures under its bounds.
    class OverlapShapeQuery2D : public b2QueryCallback
    {
    public:
        OverlapShapeQuery2D(const QueryFilter2D& filter, const b2Shape& shape, dynamic_array<Collider2D*>& colliders)
            : m_Filter(filter)
            , m_Shape(shape)
            , m_Colliders(colliders)
        {
            m_Identity.SetIdentity();
        }

        bool ReportFixture(b2Fixture* fixture) override
        {
            Collider2D* collider = m_Filter.Accept(fixture);
            if (collider == nullptr)
                return true;
            const b2Shape* shape = fixture->GetShape();
            for (int child = 0; child < shape->GetChildCount(); child++)
            {
                if (b2TestOverlap(&m_Shape, 0, shape, child, m_Identity, fixture->GetBody()->GetTransform()))
                {
                    AddColliderOnce(m_Colliders, collider);
                    break;
                }
            }
            return true;
        }

    private:
        const QueryFilter2D& m_Filter;
        const b2Shape& m_Shape;
        b2Transform m_Identity;
        dynamic_array<Collider2D*>& m_Colliders;
    };

    class Raycast2DQuery : public b2RayCastCallback
    {
    public:
        Raycast2DQuery(const QueryFilter2D& filter, const b2Vec2& start, dynamic_array<RaycastHit2D>& hits)
            : m_Filter(filter)
            , m_Start(start)
            , m_Hits(hits) {}

        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
        {
            Collider2D* collider = m_Filter.Accept(fixture);
            if (collider == nullptr)
                return -1.0f;
            RaycastHit2D hit;
            hit.centroid = FromBox2D(point);
            hit.point = hit.centroid;
            hit.normal = FromBox2D(normal);
            hit.distance = fraction > 0.0f ? (point - m_Start).Length() : 0.0f;
            hit.fraction = fraction;
            hit.collider = collider;
            AddOrKeepNearer(m_Hits, hit);
            return 1.0f;
        }

    private:
        const QueryFilter2D& m_Filter;
        b2Vec2 m_Start;
        dynamic_array<RaycastHit2D>& m_Hits;
    };

    int OverlapPointInto(const QueryFilter2D& filter, const Vector2f& point, dynamic_array<Collider2D*>& colliders)
    {
        colliders.clear();
        b2World* world = GetPhysics2DWorld();
        if (world == nullptr)
            return 0;
        OverlapPointQuery2D query(filter, ToBox2D(point), colliders);
        b2AABB box;
        box.lowerBound = ToBox2D(point);
        box.upperBound = ToBox2D(point);
        world->QueryAABB(&query, box);
        SortByDepth(colliders);
        return (int)colliders.size();
    }

    int OverlapShapeInto(const QueryFilter2D& filter, const b2Shape& shape, dynamic_array<Collider2D*>& colliders)
    {
        colliders.clear();
        b2World* world = GetPhysics2DWorld();
        if (world == nullptr)
            return 0;
        b2Transform identity;
        identity.SetIdentity();
        b2AABB box;
        shape.ComputeAABB(&box, identity, 0);
        OverlapShapeQuery2D query(filter, shape, colliders);
        world->QueryAABB(&query, box);
        SortByDepth(colliders);
        return (int)colliders.size();
    }

    int LinecastInto(const QueryFilter2D& filter, const Vector2f& start, const Vector2f& end, dynamic_array<RaycastHit2D>& hits)
    {
        hits.clear();
        b2World* world = GetPhysics2DWorld();
        if (world == nullptr)
            return 0;
        const float dx = end.x - start.x;
        const float dy = end.y - start.y;
        const bool hasLength = dx * dx + dy * dy > kZeroCastLengthSquared;
        // What contains the start is hit at once, facing back along the cast.
        dynamic_array<Collider2D*> containing(kMemTempAlloc);
        OverlapPointInto(filter, start, containing);
        const Vector2f back = hasLength ? Normalized(Vector2f(-dx, -dy)) : Vector2f(0.0f, 0.0f);
        for (Collider2D* collider : containing)
        {
            RaycastHit2D hit;
            hit.centroid = start;
            hit.point = start;
            hit.normal = back;
            hit.distance = 0.0f;
            hit.fraction = 0.0f;
            hit.collider = collider;
            hits.push_back(hit);
        }
        if (hasLength)
        {
            Raycast2DQuery query(filter, ToBox2D(start), hits);
            world->RayCast(&query, ToBox2D(start), ToBox2D(end));
        }
        SortByFraction(hits);
        return (int)hits.size();
    }

    float CastLength(float distance)
    {
        return distance == INFINITY ? kUnlimitedCastDistance : distance;
    }

    void ScaleUnlimited(float distance, dynamic_array<RaycastHit2D>& hits)
    {
        if (distance != INFINITY)
            return;
        for (RaycastHit2D& hit : hits)
            hit.fraction *= kUnlimitedCastDistance;
    }

    // A circle or box moved from the origin to the end without turning.
    class Cast2DQuery : public b2QueryCallback
    {
    public:
        Cast2DQuery(const QueryFilter2D& filter, const b2Shape& shape, const Vector2f& origin, const Vector2f& end, float angle)
            : m_Filter(filter)
            , m_Shape(shape)
            , m_Origin(ToBox2D(origin))
            , m_End(ToBox2D(end))
            , m_Angle(angle)
            , m_Candidates(kMemTempAlloc) {}

        void Run(b2World& world, dynamic_array<RaycastHit2D>& hits)
        {
            b2Transform atOrigin(m_Origin, b2Rot(m_Angle));
            b2Transform atEnd(m_End, b2Rot(m_Angle));
            b2AABB startBox, endBox;
            m_Shape.ComputeAABB(&startBox, atOrigin, 0);
            m_Shape.ComputeAABB(&endBox, atEnd, 0);
            b2AABB swept;
            swept.Combine(startBox, endBox);
            world.QueryAABB(this, swept);

            for (Candidate& candidate : m_Candidates)
                FindImpact(candidate);
            m_Candidates.erase(std::remove_if(m_Candidates.begin(), m_Candidates.end(), [](const Candidate& c) { return c.child < 0; }),
                               m_Candidates.end());
            std::sort(m_Candidates.begin(), m_Candidates.end(), [](const Candidate& a, const Candidate& b) { return a.time < b.time; });
            for (const Candidate& candidate : m_Candidates)
            {
                RaycastHit2D hit;
                if (Contact(candidate, hit))
                    AddOrKeepNearer(hits, hit);
            }
        }

        bool ReportFixture(b2Fixture* fixture) override
        {
            if (Collider2D* collider = m_Filter.Accept(fixture))
                m_Candidates.push_back(Candidate{ fixture, collider, -1, 0.0f });
            return true;
        }

    private:
        struct Candidate
        {
            b2Fixture* fixture;
            Collider2D* collider;
            int child;
            float time;
        };

        void FindImpact(Candidate& candidate) const
        {
            const b2Shape* shape = candidate.fixture->GetShape();
            const b2Transform& pose = candidate.fixture->GetBody()->GetTransform();
            float best = 1000000.0f;
            for (int child = 0; child < shape->GetChildCount(); child++)
            {
                b2TOIInput input;
                input.proxyA.Set(&m_Shape, 0);
                input.proxyB.Set(shape, child);
                input.sweepA.localCenter.SetZero();
                input.sweepA.c0 = m_Origin;
                input.sweepA.c = m_End;
                input.sweepA.a0 = m_Angle;
                input.sweepA.a = m_Angle;
                input.sweepA.alpha0 = 0.0f;
                input.sweepB.localCenter.SetZero();
                input.sweepB.c0 = pose.p;
                input.sweepB.c = pose.p;
                input.sweepB.a0 = pose.q.GetAngle();
                input.sweepB.a = input.sweepB.a0;
                input.sweepB.alpha0 = 0.0f;
                input.tMax = 1.0f;
                b2TOIOutput output;
                b2TimeOfImpact(&output, &input);
                if (output.state == b2TOIOutput::e_touching && output.t < best)
                {
                    best = output.t;
                    candidate.child = child;
                    candidate.time = output.t;
                }
            }
        }

        // The manifold of the cast shape at its impact pose against the candidate's child, with the
        // shapes in the order a Box2D contact would take them.
        bool Contact(const Candidate& candidate, RaycastHit2D& hit) const
        {
            const float t = candidate.time;
            const b2Vec2 position = (1.0f - t) * m_Origin + t * m_End;
            const b2Transform castPose(position, b2Rot(m_Angle));
            const b2Shape* other = candidate.fixture->GetShape();
            const b2Transform& otherPose = candidate.fixture->GetBody()->GetTransform();
            b2EdgeShape edge;
            if (other->GetType() == b2Shape::e_chain)
            {
                static_cast<const b2ChainShape*>(other)->GetChildEdge(&edge, candidate.child);
                other = &edge;
            }
            b2Manifold manifold;
            manifold.pointCount = 0;
            bool castFirst = false;
            const bool castIsCircle = m_Shape.GetType() == b2Shape::e_circle;
            const b2CircleShape* castCircle = castIsCircle ? static_cast<const b2CircleShape*>(&m_Shape) : nullptr;
            const b2PolygonShape* castPolygon = castIsCircle ? nullptr : static_cast<const b2PolygonShape*>(&m_Shape);
            switch (other->GetType())
            {
                case b2Shape::e_circle:
                    castFirst = true;
                    if (castIsCircle)
                        b2CollideCircles(&manifold, castCircle, castPose, static_cast<const b2CircleShape*>(other), otherPose);
                    else
                        b2CollidePolygonAndCircle(&manifold, castPolygon, castPose, static_cast<const b2CircleShape*>(other), otherPose);
                    break;
                case b2Shape::e_polygon:
                    castFirst = !castIsCircle;
                    if (castIsCircle)
                        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(other), otherPose, castCircle, castPose);
                    else
                        b2CollidePolygons(&manifold, castPolygon, castPose, static_cast<const b2PolygonShape*>(other), otherPose);
                    break;
                case b2Shape::e_edge:
                    if (castIsCircle)
                        b2CollideEdgeAndCircle(&manifold, static_cast<const b2EdgeShape*>(other), otherPose, castCircle, castPose);
                    else
                        b2CollideEdgeAndPolygon(&manifold, static_cast<const b2EdgeShape*>(other), otherPose, castPolygon, castPose);
                    break;
                default:
                    return false;
            }
            if (manifold.pointCount < 1)
                return false;
            b2WorldManifold world;
            if (castFirst)
                world.Initialize(&manifold, castPose, m_Shape.m_radius, otherPose, other->m_radius);
            else
                world.Initialize(&manifold, otherPose, other->m_radius, castPose, m_Shape.m_radius);
            const b2Vec2 normal = castFirst ? -world.normal : world.normal;
            hit.centroid = FromBox2D(position);
            hit.point = FromBox2D(world.points[0]);
            hit.normal = FromBox2D(normal);
            hit.fraction = t;
            hit.distance = t > 0.0f ? (world.points[0] - m_Origin).Length() : 0.0f;
            hit.collider = candidate.collider;
            return true;
        }

        const QueryFilter2D& m_Filter;
        const b2Shape& m_Shape;
        b2Vec2 m_Origin;
        b2Vec2 m_End;
        float m_Angle;
        dynamic_array<Candidate> m_Candidates;
    };

    int ShapeCastInto(const QueryFilter2D& filter, const b2Shape& shape, const Vector2f& origin, const Vector2f& direction, float distance,
                      float angle, dynamic_array<RaycastHit2D>& hits)
    {
        hits.clear();
        b2World* world = GetPhysics2DWorld();
        if (world == nullptr)
            return 0;
        Cast2DQuery query(filter, shape, origin, CastEnd(origin, direction, CastLength(distance)), angle);
        query.Run(*world, hits);
        ScaleUnlimited(distance, hits);
        return (int)hits.size();
    }
}

// Casts.

int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth, dynamic_array<RaycastHit2D>& hits)
{
    hits.clear();
    if (!InQueryRange(start) || !InQueryRange(end))
        return 0;
    return LinecastInto(QueryFilter2D(layerMask, minDepth, maxDepth), start, end, hits);
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth, float maxDepth,
                              dynamic_array<RaycastHit2D>& hits)
{
    hits.clear();
    if (!InQueryRange(origin) || !IsFiniteDirection(direction) || !IsCastDistance(distance))
        return 0;
    LinecastInto(QueryFilter2D(layerMask, minDepth, maxDepth), origin, CastEnd(origin, direction, CastLength(distance)), hits);
    ScaleUnlimited(distance, hits);
    return (int)hits.size();
}

int Physics2DManager::CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask, float minDepth,
                                 float maxDepth, dynamic_array<RaycastHit2D>& hits)
{
    hits.clear();
    if (!(radius > kMinimumCastSize) || !InQueryRange(radius) || !InQueryRange(origin) || !IsFiniteDirection(direction) ||
        !IsCastDistance(distance))
        return 0;
    b2CircleShape circle;
    circle.m_radius = radius;
    return ShapeCastInto(QueryFilter2D(layerMask, minDepth, maxDepth), circle, origin, direction, distance, 0.0f, hits);
}

int Physics2DManager::BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance, int layerMask,
                              float minDepth, float maxDepth, dynamic_array<RaycastHit2D>& hits)
{
    hits.clear();
    if (!(size.x > kMinimumCastSize) || !(size.y > kMinimumCastSize) || !InQueryRange(size) || !std::isfinite(angle) ||
        !InQueryRange(origin) || !IsFiniteDirection(direction) || !IsCastDistance(distance))
        return 0;
    b2PolygonShape box;
    box.SetAsBox(0.5f * size.x, 0.5f * size.y);
    return ShapeCastInto(QueryFilter2D(layerMask, minDepth, maxDepth), box, origin, direction, distance, angle * kQueryDegreesToRadians, hits);
}

int Physics2DManager::GetRayIntersection(const Ray& ray, float distance, int layerMask, dynamic_array<RaycastHit2D>& hits)
{
    hits.clear();
    if (!InQueryRange(ray.origin.x) || !InQueryRange(ray.origin.y) || !std::isfinite(ray.origin.z) || !std::isfinite(ray.direction.x) ||
        !std::isfinite(ray.direction.y) || !std::isfinite(ray.direction.z) || !IsCastDistance(distance))
        return 0;
    // Only the way matters: scaled first, a direction neither overflows nor vanishes when squared.
    const float largest = std::max(std::max(std::fabs(ray.direction.x), std::fabs(ray.direction.y)), std::fabs(ray.direction.z));
    if (largest == 0.0f)
        return 0;
    const float squared = SqrMagnitude(ray.direction);
    const Vector3f direction = Normalize(squared >= FLT_MIN && squared <= FLT_MAX ? ray.direction : ray.direction / largest);
    const float length = CastLength(distance);
    const float z0 = ray.origin.z;
    const float z1 = ray.origin.z + direction.z * length;
    if (std::fabs(z0 - z1) < kParallelRayDepth)
        return 0;
    dynamic_array<RaycastHit2D> crossed(kMemTempAlloc);
    LinecastInto(QueryFilter2D(layerMask, z0, z1), Vector2f(ray.origin.x, ray.origin.y),
                 Vector2f(ray.origin.x + direction.x * length, ray.origin.y + direction.y * length), crossed);
    const bool towardsPositiveZ = direction.z > 0.0f;
    std::stable_sort(crossed.begin(), crossed.end(), [towardsPositiveZ](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float da = ColliderDepth(*a.collider), db = ColliderDepth(*b.collider);
        return towardsPositiveZ ? da < db : da > db;
    });
    const Ray unit(ray.origin, direction);
    for (const RaycastHit2D& candidate : crossed)
    {
        float t = 0.0f;
        if (!IntersectRayPlane(unit, Plane(Vector3f(0.0f, 0.0f, 1.0f), -ColliderDepth(*candidate.collider)), &t))
            continue;
        const Vector3f at = unit.GetPoint(t);
        if (!candidate.collider->OverlapPoint(Vector2f(at.x, at.y)))
            continue;
        RaycastHit2D hit = candidate;
        hit.point = Vector2f(at.x, at.y);
        hit.fraction = distance == INFINITY ? t : t / distance;
        hit.distance = hit.fraction;
        hits.push_back(hit);
    }
    return (int)hits.size();
}

// The forms with a destination.

int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth, RaycastHit2D* out, int maximum)
{
    if (maximum <= 0)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    Linecast(start, end, layerMask, minDepth, maxDepth, hits);
    return CopyFirst(hits, out, maximum);
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth, float maxDepth,
                              RaycastHit2D* out, int maximum)
{
    if (maximum <= 0)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hits);
    return CopyFirst(hits, out, maximum);
}

int Physics2DManager::CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D* out, int maximum)
{
    if (maximum <= 0)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    CircleCast(origin, radius, direction, distance, layerMask, minDepth, maxDepth, hits);
    return CopyFirst(hits, out, maximum);
}

int Physics2DManager::BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance, int layerMask,
                              float minDepth, float maxDepth, RaycastHit2D* out, int maximum)
{
    if (maximum <= 0)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    BoxCast(origin, size, angle, direction, distance, layerMask, minDepth, maxDepth, hits);
    return CopyFirst(hits, out, maximum);
}

int Physics2DManager::GetRayIntersection(const Ray& ray, float distance, int layerMask, RaycastHit2D* out, int maximum)
{
    if (maximum <= 0)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    GetRayIntersection(ray, distance, layerMask, hits);
    return CopyFirst(hits, out, maximum);
}

// Overlaps.

int Physics2DManager::OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth, dynamic_array<Collider2D*>& colliders)
{
    // Box2D's inside tests are all false for NaN, so a NaN point would be inside everything.
    colliders.clear();
    if (!InQueryRange(point))
        return 0;
    return OverlapPointInto(QueryFilter2D(layerMask, minDepth, maxDepth), point, colliders);
}

int Physics2DManager::OverlapCircle(const Vector2f& point, float radius, int layerMask, float minDepth, float maxDepth,
                                    dynamic_array<Collider2D*>& colliders)
{
    colliders.clear();
    if (!InQueryRange(radius) || !InQueryRange(point))
        return 0;
    if (!(radius >= kMinimumOverlapRadius))
        return OverlapPoint(point, layerMask, minDepth, maxDepth, colliders);
    b2CircleShape circle;
    circle.m_p = ToBox2D(point);
    circle.m_radius = radius;
    return OverlapShapeInto(QueryFilter2D(layerMask, minDepth, maxDepth), circle, colliders);
}

int Physics2DManager::OverlapArea(const Vector2f& pointA, const Vector2f& pointB, int layerMask, float minDepth, float maxDepth,
                                  dynamic_array<Collider2D*>& colliders)
{
    colliders.clear();
    if (!InQueryRange(pointA) || !InQueryRange(pointB))
        return 0;
    const float minX = std::min(pointA.x, pointB.x), maxX = std::max(pointA.x, pointB.x);
    const float minY = std::min(pointA.y, pointB.y), maxY = std::max(pointA.y, pointB.y);
    // The box's corners as a polygon; a flat one stays a valid query shape, unlike Set's hull.
    b2PolygonShape area;
    area.SetAsBox(0.5f * (maxX - minX), 0.5f * (maxY - minY), b2Vec2(0.5f * (minX + maxX), 0.5f * (minY + maxY)), 0.0f);
    area.m_radius = b2_polygonRadius;
    return OverlapShapeInto(QueryFilter2D(layerMask, minDepth, maxDepth), area, colliders);
}

namespace
{
    Collider2D* FirstOf(const dynamic_array<Collider2D*>& colliders)
    {
        return colliders.empty() ? nullptr : colliders[0];
    }
}

Collider2D* Physics2DManager::OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    OverlapPoint(point, layerMask, minDepth, maxDepth, colliders);
    return FirstOf(colliders);
}

Collider2D* Physics2DManager::OverlapCircle(const Vector2f& point, float radius, int layerMask, float minDepth, float maxDepth)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    OverlapCircle(point, radius, layerMask, minDepth, maxDepth, colliders);
    return FirstOf(colliders);
}

Collider2D* Physics2DManager::OverlapArea(const Vector2f& pointA, const Vector2f& pointB, int layerMask, float minDepth, float maxDepth)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    OverlapArea(pointA, pointB, layerMask, minDepth, maxDepth, colliders);
    return FirstOf(colliders);
}
