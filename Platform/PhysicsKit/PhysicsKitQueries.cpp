// Scene queries: the broadphase trees are walked with stacks of the query's own (so readers on
// several threads never share Bullet's), then rays and overlaps are answered exactly for boxes,
// spheres and capsules; sweeps go through Bullet's convex sweep.
#include "Platform/PhysicsKit/PhysicsKitInternal.h"
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace PhysicsKit
{
    namespace
    {
        // The scene this thread holds for reading, so that queries inside a scope lock nothing.
        thread_local const Scene* tReadScene = nullptr;

        // NaN and infinite coordinates are turned away before a query starts. NaN makes ordinary
        // comparisons false, so one such value would slip through the range checks and clamps
        // further down and give a meaningless hit.
        bool FiniteVector(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

        // An actor with a body counts as dynamic and one without as static. The mask may hold both
        // kinds, and a mask with neither bit selects nothing.
        bool Selected(const Actor& actor, uint32_t shapesType)
        {
            return (shapesType & (actor.body != nullptr ? kDynamicShapes : kStaticShapes)) != 0;
        }

        // The group is a bit index, so it must stay below 32: group 3 is selected when bit value 8
        // is set in the mask. kShapeDisableRaycasting hides a shape from overlaps and sweeps too,
        // because they pass through this same test. Triggers are not excluded here.
        bool ShapeSelected(const Shape& shape, uint32_t groups)
        {
            return (groups & (1u << shape.description.group)) != 0 && (shape.description.flags & kShapeDisableRaycasting) == 0;
        }

        float Square(float value) { return value * value; }

        // Squared distance from a point to the box of half extents h at the origin.
        float SqrDistancePointBox(const btVector3& p, const Vector3f& h)
        {
            // Just the part of the point that sticks out past a face adds to the sum, so a point
            // inside or on the box gives 0. With half extents 1, the point (3, 0.5, -2) exceeds by
            // 2 on x, nothing on y and 1 on z, giving 4 + 1 = 5.
            float sum = 0.0f;
            const float half[3] = { h.x, h.y, h.z };
            for (int i = 0; i < 3; i++)
            {
                const float excess = std::fabs(p[i]) - half[i];
                if (excess > 0.0f)
                    sum += excess * excess;
            }
            return sum;
        }

        // Squared distance from a point to the segment a-b.
        float SqrDistancePointSegment(const btVector3& p, const btVector3& a, const btVector3& b)
        {
            const btVector3 ab = b - a;
            const float length2 = ab.length2();
            // A segment of no length would divide by zero, so t stays 0 and the distance is taken
            // to a. This is how a capsule without a cylinder part is handled as a sphere.
            float t = length2 > 0.0f ? (p - a).dot(ab) / length2 : 0.0f;
            // Clamping keeps the nearest point on the segment rather than on its endless line. For
            // p = (3, 4, 0) and the segment from the origin to (0, 2, 0), t is 8 / 4 = 2, clamped
            // to 1, so the distance is taken to (0, 2, 0) and its square is 13.
            t = std::max(0.0f, std::min(1.0f, t));
            return (p - (a + ab * t)).length2();
        }

        // Squared distance between the segments p1-q1 and p2-q2.
        float SqrDistanceSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2)
        {
            // The nearest points are p1 + d1 * s and p2 + d2 * t, with s and t both held within 0
            // to 1. The terms a and e are the squared lengths, and they decide which segments are
            // too short to divide by.
            const btVector3 d1 = q1 - p1;
            const btVector3 d2 = q2 - p2;
            const btVector3 r = p1 - p2;
            const float a = d1.length2();
            const float e = d2.length2();
            const float f = d2.dot(r);
            const float epsilon = 1e-12f;
            float s = 0.0f;
            float t = 0.0f;
            if (a <= epsilon && e <= epsilon)
                return r.length2();
            // When the first segment is a point, s keeps its 0 and what remains is projecting that
            // point on the second segment.
            if (a <= epsilon)
                t = std::max(0.0f, std::min(1.0f, f / e));
            else
            {
                const float c = d1.dot(r);
                if (e <= epsilon)
                    s = std::max(0.0f, std::min(1.0f, -c / a));
                else
                {
                    const float b = d1.dot(d2);
                    const float denominator = a * e - b * b;
                    // The denominator vanishes for parallel segments, where many pairs are equally
                    // near. Any s then serves as a start, so 0 is taken, and the steps below find
                    // the matching t and correct s if t leaves its range.
                    s = denominator > epsilon ? std::max(0.0f, std::min(1.0f, (b * f - c * e) / denominator)) : 0.0f;
                    t = (b * s + f) / e;
                    // Once t is clamped to an end, the s computed earlier no longer matches it and
                    // must be solved again for that end. For (0,0,0)-(2,0,0) against
                    // (1,1,0)-(1,3,0), s is 0.5 and t is -0.5; t becomes 0, s is solved again as 2
                    // / 4 = 0.5, and the squared distance is 1.
                    if (t < 0.0f)
                    {
                        t = 0.0f;
                        s = std::max(0.0f, std::min(1.0f, -c / a));
                    }
                    else if (t > 1.0f)
                    {
                        t = 1.0f;
                        s = std::max(0.0f, std::min(1.0f, (b - c) / a));
                    }
                }
            }
            return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
        }

        // Squared distance from the segment a-b to the box at the origin: the distance along the
        // segment is convex, so a ternary search finds its least value.
        float SqrDistanceSegmentBox(const btVector3& a, const btVector3& b, const Vector3f& h)
        {
            float low = 0.0f;
            float high = 1.0f;
            // A step keeps two thirds of the interval, so 60 steps shrink it to about 3e-11 of the
            // segment, finer than a float can tell apart near 1.
            for (int i = 0; i < 60; i++)
            {
                const float m1 = low + (high - low) / 3.0f;
                const float m2 = high - (high - low) / 3.0f;
                // The third beyond the worse probe cannot hold the minimum of a convex function,
                // so it is dropped. On a tie either outer third may go: equal values mean the
                // least value lies between the probes or the function is flat there.
                if (SqrDistancePointBox(a.lerp(b, m1), h) <= SqrDistancePointBox(a.lerp(b, m2), h))
                    high = m2;
                else
                    low = m1;
            }
            // The search closes in on an end of the segment without landing exactly on it, so both
            // ends are measured as well. That keeps a contact exactly at an end from being missed
            // by rounding.
            return std::min(SqrDistancePointBox(a.lerp(b, 0.5f * (low + high)), h), std::min(SqrDistancePointBox(a, h), SqrDistancePointBox(b, h)));
        }

        // The first entry of the ray (o, unit d) into the box at the origin within maxDistance;
        // none when it starts inside.
        bool RayBox(const btVector3& o, const btVector3& d, const Vector3f& h, float maxDistance, float& t, btVector3& normal)
        {
            const float half[3] = { h.x, h.y, h.z };
            // The ray is cut against the three pairs of parallel faces. The latest entry and the
            // earliest exit bound the stretch inside the box, and the ray misses as soon as the
            // entry passes the exit.
            float enter = -FLT_MAX;
            float exit = FLT_MAX;
            int enterAxis = -1;
            for (int i = 0; i < 3; i++)
            {
                // A ray parallel to a pair of faces never crosses them, and dividing by its
                // near-zero component would give huge or undefined values. It misses if it starts
                // outside that pair; otherwise the axis sets no limit.
                if (std::fabs(d[i]) < 1e-12f)
                {
                    if (o[i] < -half[i] || o[i] > half[i])
                        return false;
                    continue;
                }
                float t1 = (-half[i] - o[i]) / d[i];
                float t2 = (half[i] - o[i]) / d[i];
                // A ray going towards negative coordinates meets the positive face first, so the
                // two are put in order before they count as entry and exit.
                if (t1 > t2)
                    std::swap(t1, t2);
                if (t1 > enter)
                {
                    enter = t1;
                    enterAxis = i;
                }
                exit = std::min(exit, t2);
                if (enter > exit)
                    return false;
            }
            // A negative entry means that the start is already inside or that the box lies behind;
            // both are misses. With half extents 1, a ray along +x from x = -3 enters at 2 and
            // hits if maxDistance is at least 2, while from the centre the entry is -1 and nothing
            // is reported.
            if (enterAxis < 0 || enter < 0.0f || enter > maxDistance)
                return false;
            t = enter;
            normal = btVector3(0.0f, 0.0f, 0.0f);
            // The face hit is the one of the last axis entered, and its normal points against the
            // ray: travelling along +x hits the -x face.
            normal[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
            return true;
        }

        // The first entry into the sphere of radius r around c.
        bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float maxDistance, float& t, btVector3& normal)
        {
            const btVector3 m = o - c;
            // The quadratic is solved with its leading term taken as 1, which holds only for a
            // unit direction. From (-5, 0, 0) along +x at a sphere of radius 2 around the origin,
            // b is -5, k is 21, the discriminant is 4 and t is 5 - 2 = 3.
            const float b = m.dot(d);
            const float k = m.length2() - r * r;
            // A negative k means the start is inside, which is no hit, as with the box. A start
            // outside and heading away is dropped early. A start exactly on the surface has k = 0
            // and passes, giving a hit at distance 0.
            if (k < 0.0f || (k > 0.0f && b > 0.0f))
                return false;
            const float discriminant = b * b - k;
            if (discriminant < 0.0f)
                return false;
            t = std::max(0.0f, -b - std::sqrt(discriminant));
            if (t > maxDistance)
                return false;
            // A sphere of radius 0 has no surface direction to divide out, so the normal faces
            // back along the ray instead.
            normal = r > 0.0f ? (m + d * t) / r : -d;
            return true;
        }

        // The first entry into the capsule around the segment from -halfHeight to halfHeight on y.
        bool RayCapsule(const btVector3& o, const btVector3& d, float r, float halfHeight, float maxDistance, float& t, btVector3& normal)
        {
            const btVector3 top(0.0f, halfHeight, 0.0f);
            // Starting inside is ruled out once for the whole capsule. The end spheres lie within
            // the capsule, so the tests below need not ask whether the ray starts in one of them
            // while outside the other parts.
            if (SqrDistancePointSegment(o, -top, top) < r * r)
                return false;
            bool hit = false;
            float nearest = maxDistance;
            // The side is tested as an endless cylinder in the xz plane, leaving y aside. When the
            // ray runs along y this term is nearly 0, the side cannot be entered, and the end
            // spheres alone decide.
            const float a = d.x() * d.x() + d.z() * d.z();
            if (a > 1e-12f)
            {
                const float b = o.x() * d.x() + o.z() * d.z();
                const float c = o.x() * o.x() + o.z() * o.z() - r * r;
                const float discriminant = b * b - a * c;
                if (discriminant >= 0.0f)
                {
                    const float side = (-b - std::sqrt(discriminant)) / a;
                    const float y = o.y() + side * d.y();
                    // The point on the endless cylinder counts only between the two segment ends;
                    // past them the end spheres take over. A negative value is a ray that starts
                    // within the endless cylinder above or below the capsule, or has it behind.
                    // For radius 0.5 and halfHeight 1, a ray from (-3, 0.5, 0) along +x gives 3 -
                    // 0.5 = 2.5 at y = 0.5, a hit.
                    if (side >= 0.0f && side <= nearest && std::fabs(y) <= halfHeight)
                    {
                        hit = true;
                        nearest = side;
                        normal = r > 0.0f ? btVector3(o.x() + side * d.x(), 0.0f, o.z() + side * d.z()) / r : -d;
                    }
                }
            }
            // Full spheres can stand for the half-round ends because their inner halves lie inside
            // the cylinder part: a ray reaching such an inner surface has entered the side
            // earlier, and the nearer hit wins. Passing nearest as the limit discards later
            // entries at once.
            for (const btVector3& end : { top, -top })
            {
                float cap;
                btVector3 capNormal;
                if (RaySphere(o, d, end, r, nearest, cap, capNormal) && (!hit || cap < nearest))
                {
                    hit = true;
                    nearest = cap;
                    normal = capNormal;
                }
            }
            t = nearest;
            return hit;
        }

        // Expects the ray in the shape's own space and answers in that space. The height in the
        // description spans the segment between the end centres, hence the half passed for a
        // capsule. faceID stays 0 unless the mesh test sets it, and wheels are never hit by rays.
        bool RayShapeLocal(const Shape& shape, const btVector3& o, const btVector3& d, float maxDistance, float& t, btVector3& normal, uint32_t& faceID)
        {
            const ShapeDescription& description = shape.description;
            faceID = 0;
            switch (description.type)
            {
                case kShapeBox: return RayBox(o, d, description.halfExtents, maxDistance, t, normal);
                case kShapeSphere: return RaySphere(o, d, btVector3(0.0f, 0.0f, 0.0f), description.radius, maxDistance, t, normal);
                case kShapeCapsule: return RayCapsule(o, d, description.radius, 0.5f * description.height, maxDistance, t, normal);
                case kShapeConvex:
                case kShapeTriangleMesh: return Detail::RayMeshShape(shape, o, d, maxDistance, t, normal, faceID);
                case kShapeHeightField: return Detail::RayHeightFieldShape(shape, o, d, maxDistance, t, normal);
                case kShapeWheel: return false;
            }
            return false;
        }

        // The ray is moved into the shape's space, where the tests are simplest. Poses only rotate
        // and shift, so lengths survive and t is also the distance in the world. On a miss the
        // caller's hit is left as it was.
        bool RayShape(const Shape& shape, const btVector3& origin, const btVector3& direction, float maxDistance, RaycastHit& hit)
        {
            const btTransform transform = Detail::ShapeWorldTransform(shape);
            const btTransform inverse = transform.inverse();
            float t;
            btVector3 normal;
            uint32_t faceID;
            // The origin takes the full inverse pose, but the direction takes its rotation alone;
            // shifting a direction would bend the ray.
            if (!RayShapeLocal(shape, inverse(origin), inverse.getBasis() * direction, maxDistance, t, normal, faceID))
                return false;
            hit.shape = const_cast<Shape*>(&shape);
            hit.distance = t;
            hit.point = Detail::FromBullet(origin + direction * t);
            hit.normal = Detail::FromBullet((transform.getBasis() * normal).normalized());
            hit.faceID = faceID;
            return true;
        }

        // Touching counts as overlapping, as the comparisons include equality: a sphere of radius
        // 1 whose centre is 3 away from a sphere of radius 2 gives 9 <= 9. Distances are compared
        // squared to avoid a square root.
        bool ShapeOverlapsSphereLocal(const Shape& shape, const btVector3& c, float r)
        {
            const ShapeDescription& description = shape.description;
            switch (description.type)
            {
                case kShapeBox: return SqrDistancePointBox(c, description.halfExtents) <= r * r;
                case kShapeSphere: return c.length2() <= Square(r + description.radius);
                case kShapeCapsule:
                {
                    const btVector3 top(0.0f, 0.5f * description.height, 0.0f);
                    return SqrDistancePointSegment(c, -top, top) <= Square(r + description.radius);
                }
                case kShapeConvex:
                case kShapeTriangleMesh:
                case kShapeHeightField:
                {
                    const btTransform world = Detail::ShapeWorldTransform(shape);
                    // The mesh test takes world points, so the local centre is carried back
                    // through the pose. A sphere is passed as a capsule whose two ends coincide.
                    return Detail::MeshShapeOverlapsCapsule(shape, world(c), world(c), r);
                }
                case kShapeWheel: return false;
            }
            return false;
        }

        // Same plan as the sphere test, with the distance measured from the segment a-b instead of
        // from a point. Both ends must already be in the shape's space; for meshes and height
        // fields they are turned back into world points.
        bool ShapeOverlapsCapsuleLocal(const Shape& shape, const btVector3& a, const btVector3& b, float r)
        {
            const ShapeDescription& description = shape.description;
            switch (description.type)
            {
                case kShapeBox: return SqrDistanceSegmentBox(a, b, description.halfExtents) <= r * r;
                case kShapeSphere: return SqrDistancePointSegment(btVector3(0.0f, 0.0f, 0.0f), a, b) <= Square(r + description.radius);
                case kShapeCapsule:
                {
                    const btVector3 top(0.0f, 0.5f * description.height, 0.0f);
                    return SqrDistanceSegments(a, b, -top, top) <= Square(r + description.radius);
                }
                case kShapeConvex:
                case kShapeTriangleMesh:
                case kShapeHeightField:
                {
                    const btTransform world = Detail::ShapeWorldTransform(shape);
                    return Detail::MeshShapeOverlapsCapsule(shape, world(a), world(b), r);
                }
                case kShapeWheel: return false;
            }
            return false;
        }

        // Walks both broadphase trees, calling visit(actor) for each kit actor whose box the
        // ray or box touches; visit answers false to stop.
        template<class Visit>
        struct LeafVisitor : btDbvt::ICollide
        {
            explicit LeafVisitor(Visit& visit)
                : visit(visit) {}
            void Process(const btDbvtNode* leaf) override
            {
                // The tree walk has no way to be broken off from here, so after a stop the
                // remaining leaves are still handed in and simply ignored.
                if (stopped)
                    return;
                const btBroadphaseProxy* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
                const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                // Objects that belong to no kit actor give null and are passed over without
                // stopping the walk.
                if (const Actor* actor = Detail::ActorOf(object))
                    stopped = !visit(*actor, object);
            }
            Visit& visit;
            bool stopped = false;
        };

        // A box (aabbMin, aabbMax around the origin) moved along the ray when they are not zero.
        template<class Visit>
        void VisitActorsAlongRay(const Scene& scene, const btVector3& origin, const btVector3& direction, float maxDistance, Visit visit,
                                 const btVector3& aabbMin = btVector3(0.0f, 0.0f, 0.0f), const btVector3& aabbMax = btVector3(0.0f, 0.0f, 0.0f))
        {
            btVector3 inverse;
            unsigned int signs[3];
            for (int i = 0; i < 3; i++)
            {
                // A component of 0 gets a very large reciprocal instead of an infinite one, which
                // could turn into NaN when multiplied by 0 in the box test. The signs tell that
                // test which face of a box comes first on the axis.
                inverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
                signs[i] = inverse[i] < 0.0f;
            }
            // An infinite maxDistance is allowed, so it is brought down to a finite value here.
            // The end point is limited further, to 1e18, so that adding it to the origin stays
            // well within the range of a float.
            const float lambda = std::min(maxDistance, FLT_MAX);
            const btVector3 to = origin + direction * std::min(lambda, 1e18f);
            LeafVisitor<Visit> visitor(visit);
            btAlignedObjectArray<const btDbvtNode*> stack;
            // The broadphase keeps moving and resting objects in two separate trees, and an object
            // may be in either, so both are walked. The one visitor serves both, which lets a stop
            // in the first skip the second.
            for (const btDbvt& tree : scene.broadphase->m_sets)
            {
                if (!visitor.stopped)
                    tree.rayTestInternal(tree.m_root, origin, to, inverse, signs, lambda, aabbMin, aabbMax, stack, visitor);
            }
        }

        // The box test here is against the actors' broadphase boxes, which may be larger than the
        // shapes. Callers therefore test the shapes themselves before counting a hit.
        template<class Visit>
        void VisitActorsInBox(const Scene& scene, const btVector3& min, const btVector3& max, Visit visit)
        {
            LeafVisitor<Visit> visitor(visit);
            const btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
            for (const btDbvt& tree : scene.broadphase->m_sets)
            {
                if (!visitor.stopped)
                    tree.collideTV(tree.m_root, volume, visitor);
            }
        }

        // NaN fails the comparison with 0, while infinity passes and means no limit. The
        // direction's length is not checked here; it must be 1 for the distances in the hits to be
        // true lengths.
        bool ValidRay(const Scene* scene, const Vector3f& origin, const Vector3f& direction, float maxDistance)
        {
            return scene != nullptr && FiniteVector(origin) && FiniteVector(direction) && maxDistance >= 0.0f && !std::isnan(maxDistance);
        }

        // Calls visit(shape, origin, direction) under the read lock for every shape of the kind
        // and groups asked on an actor whose box the ray meets, until it answers false.
        template<class Visit>
        void VisitShapesAlongRay(const Scene* scene, const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t shapesType,
                                 uint32_t groups, Visit visit)
        {
            if (!ValidRay(scene, origin, direction, maxDistance))
                return;
            // Held for the whole walk, including the calls of visit, so poses and shape lists
            // cannot change under a writer that takes the same lock. An invalid ray returns before
            // this and visit is never called, so the queries answer no hit.
            const Detail::SceneReadLock lock(*scene);
            const btVector3 o = Detail::ToBullet(origin);
            const btVector3 d = Detail::ToBullet(direction);
            VisitActorsAlongRay(*scene, o, d, maxDistance, [&](const Actor& actor, const btCollisionObject* object) {
                if (!Selected(actor, shapesType))
                    return true;
                for (const Shape* shape : actor.shapes)
                {
                    // The broadphase box belongs to one collision object, so a shape is tested
                    // just when it sits on that object. This keeps a shape from being answered
                    // again if its actor is met through another object.
                    if (Detail::ShapeOnObject(*shape, object) && ShapeSelected(*shape, groups) && !visit(*shape, o, d))
                        return false;
                }
                return true;
            });
        }

        // Compares axis-aligned bounds rather than the real surfaces, and bounds that merely touch
        // count. A long shape turned diagonally can therefore answer although its surface is well
        // away from the box.
        bool WorldBoxesTouch(const Shape& shape, const btVector3& min, const btVector3& max)
        {
            btVector3 low, high;
            shape.collisionShape->getAabb(Detail::ShapeWorldTransform(shape), low, high);
            return low.x() <= max.x() && high.x() >= min.x() && low.y() <= max.y() && high.y() >= min.y() && low.z() <= max.z() && high.z() >= min.z();
        }

        // Sums the squared gaps between the centre and the shape's bounds; an axis on which the
        // centre lies between them adds nothing. Bounds from x = 1 to 2 and a centre at x = 0 give
        // a sum of 1, which touches a radius of 1.
        bool WorldBoxTouchesSphere(const Shape& shape, const btVector3& center, float radius)
        {
            btVector3 low, high;
            shape.collisionShape->getAabb(Detail::ShapeWorldTransform(shape), low, high);
            float sum = 0.0f;
            for (int i = 0; i < 3; i++)
            {
                if (center[i] < low[i])
                    sum += Square(low[i] - center[i]);
                else if (center[i] > high[i])
                    sum += Square(center[i] - high[i]);
            }
            return sum <= radius * radius;
        }

        // The world-space capsule of a sweep: Bullet's capsules lie along y.
        btTransform CapsuleTransform(const btVector3& p0, const btVector3& p1)
        {
            const btVector3 axis = p1 - p0;
            btQuaternion rotation = btQuaternion::getIdentity();
            // Two points that nearly coincide give no direction to normalise, so the capsule keeps
            // the identity rotation; it is then practically a sphere and its rotation does not
            // matter.
            if (axis.length2() > 1e-12f)
            {
                btVector3 up(0.0f, 1.0f, 0.0f);
                btVector3 direction = axis.normalized();
                // Bullet's function takes both vectors by reference and normalises them in place,
                // which is why they are plain local variables. It also copes with a direction
                // exactly opposite to up.
                rotation = shortestArcQuatNormalize2(up, direction);
            }
            return btTransform(rotation, (p0 + p1) * 0.5f);
        }

        // Collects what one convex shape meets while Bullet sweeps it against object after object.
        // Without kSweepAllHits it keeps the nearest hit in the first slot; with it, it gathers
        // hits in walk order, unsorted, up to the limit. The hits array belongs to the caller and
        // must hold maxHits entries.
        class SweepCallback : public btCollisionWorld::ConvexResultCallback
        {
        public:
            SweepCallback(uint32_t flags, uint32_t groups, int maxHits, SweepHit* hits)
                : m_Flags(flags), m_Groups(groups), m_MaxHits(maxHits), m_Hits(hits) {}

            bool needsCollision(btBroadphaseProxy*) const override { return true; }
            // A search for the nearest hit is never full, since a later actor may be nearer than
            // the hit already held.
            bool IsFull() const { return m_Count >= m_MaxHits && (m_Flags & kSweepAllHits) != 0; }

            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
            {
                const int part = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
                Shape* shape = Detail::ActorOf(result.m_hitCollisionObject) != nullptr ? Detail::ShapeOfPart(result.m_hitCollisionObject, part) : nullptr;
                // Returning the fraction unchanged makes a filtered shape transparent: it does not
                // shorten the sweep, so shapes behind it can still be found.
                if (shape == nullptr || !ShapeSelected(*shape, m_Groups))
                    return m_closestHitFraction;
                // Bullet gives the normal either in world space or in the space of the object hit;
                // the second kind is rotated so that callers get world normals in both cases.
                const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
                SweepHit hit;
                hit.shape = shape;
                hit.point = Detail::FromBullet(result.m_hitPointLocal);
                hit.normal = Detail::FromBullet(normal);
                hit.fraction = result.m_hitFraction;
                if ((m_Flags & kSweepAllHits) != 0)
                {
                    if (m_Count < m_MaxHits)
                        m_Hits[m_Count++] = hit;
                    // The closest fraction is left at its start value when all hits are wanted.
                    // Lowering it would make Bullet drop the hits that lie farther along.
                    return m_closestHitFraction;
                }
                if (m_Count == 0 || hit.fraction < m_Hits[0].fraction)
                {
                    m_Hits[0] = hit;
                    m_Count = 1;
                    // Bullet compares later contacts with this fraction and skips those beyond it,
                    // so each nearer hit narrows the rest of the sweep. The strict comparison
                    // above keeps the first of two equal hits.
                    m_closestHitFraction = hit.fraction;
                }
                return m_closestHitFraction;
            }

            int GetCount() const { return m_Count; }

        private:
            uint32_t m_Flags;
            uint32_t m_Groups;
            int m_MaxHits;
            SweepHit* m_Hits;
            int m_Count = 0;
        };

        // Reports shapes in batches of this many.
        const int kShapeBatch = 64;
    }

    namespace Detail
    {
        // Follows the current pose of the actor, so queries call it while the scene is held. The
        // result maps the shape's own space to the world, and its inverse brings rays and points
        // the other way.
        btTransform ShapeWorldTransform(const Shape& shape)
        {
            const Actor& actor = *shape.actor;
            // A static actor's one shape is placed by its object; a body's standalone shape sits
            // where its pose in the actor says too, and its wheels only there.
            if (actor.compound == nullptr && actor.body == nullptr)
                return actor.object->getWorldTransform();
            return ActorWorldTransform(actor) * ToBullet(shape.description.localPose);
        }

        bool RaycastOthersHeld(const Scene& scene, const Actor& skip, const btVector3& origin, const btVector3& direction, float maxDistance,
                               RaycastHit& hit)
        {
            // The caller holds the scene for writing: the walk takes no read lock of its own.
            const Scene* held = tReadScene;
            // Marking the scene as held makes the SceneReadLock inside the walk do nothing. Asking
            // for the shared lock on a thread that already has the exclusive one could block it
            // for good.
            tReadScene = &scene;
            bool found = false;
            VisitShapesAlongRay(&scene, FromBullet(origin), FromBullet(direction), maxDistance, kAllShapes, 0xffffffffu,
                                [&](const Shape& shape, const btVector3& o, const btVector3& d) {
                                    RaycastHit candidate;
                                    // Unlike the public ray queries, this one leaves out triggers
                                    // as well as the skipped actor. The best distance so far
                                    // becomes the limit for the next shape, so farther shapes fail
                                    // early.
                                    if (shape.actor != &skip && (shape.description.flags & kShapeTrigger) == 0 &&
                                        RayShape(shape, o, d, found ? hit.distance : maxDistance, candidate) && (!found || candidate.distance < hit.distance))
                                    {
                                        hit = candidate;
                                        found = true;
                                    }
                                    return true;
                                });
            // The former value is put back rather than cleared, so the thread's record is the same
            // after the call as before it.
            tReadScene = held;
            return found;
        }

        // Takes the lock unless this thread already holds the scene through a scope. The decision
        // is stored, so that the destructor releases exactly what was taken here.
        SceneReadLock::SceneReadLock(const Scene& scene)
            : m_Scene(scene)
            , m_Locked(tReadScene != &scene)
        {
            if (m_Locked)
                m_Scene.lock.lock_shared();
        }

        SceneReadLock::~SceneReadLock()
        {
            if (m_Locked)
                m_Scene.lock.unlock_shared();
        }
    }

    // Lets a caller run many queries under one lock. A null scene locks nothing, and a scope
    // opened inside another one for the same scene leaves the lock to the outer one. It must end
    // on the thread that opened it, since both the lock and the record belong to that thread.
    SceneReadScope::SceneReadScope(const Scene* scene)
        : m_Scene(scene)
        , m_Locked(scene != nullptr && tReadScene != scene)
    {
        Detail::CountCall();
        if (!m_Locked)
            return;
        scene->lock.lock_shared();
        // Recorded after the lock is taken and cleared before it is released, so the record never
        // claims a scene that is not locked.
        tReadScene = scene;
    }

    SceneReadScope::~SceneReadScope()
    {
        if (!m_Locked)
            return;
        tReadScene = nullptr;
        m_Scene->lock.unlock_shared();
    }

    // Actors come in tree order, not by distance, so the walk must go on after a hit. What shrinks
    // is the limit given to the shape tests. The caller's hit is written only on success and may
    // be null when a plain yes or no is enough.
    bool RaycastClosestShape(const Scene* scene, const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t shapesType,
                             uint32_t groups, RaycastHit* hit)
    {
        Detail::CountCall();
        RaycastHit nearest;
        bool found = false;
        VisitShapesAlongRay(scene, origin, direction, maxDistance, shapesType, groups, [&](const Shape& shape, const btVector3& o, const btVector3& d) {
            RaycastHit candidate;
            if (RayShape(shape, o, d, found ? nearest.distance : maxDistance, candidate) && (!found || candidate.distance < nearest.distance))
            {
                nearest = candidate;
                found = true;
            }
            return true;
        });
        if (found && hit != nullptr)
            *hit = nearest;
        return found;
    }

    bool RaycastAnyShape(const Scene* scene, const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t shapesType, uint32_t groups)
    {
        Detail::CountCall();
        bool found = false;
        VisitShapesAlongRay(scene, origin, direction, maxDistance, shapesType, groups, [&](const Shape& shape, const btVector3& o, const btVector3& d) {
            RaycastHit candidate;
            // Overwriting found is fine because the walk ends at the first success, so the last
            // value written is the answer.
            found = RayShape(shape, o, d, maxDistance, candidate);
            return !found;
        });
        return found;
    }

    // Hits are reported as the trees yield them, not sorted by distance. The report runs while the
    // read lock is held, and answering false ends the query; the hit it was answering is still
    // counted.
    int RaycastAllShapes(const Scene* scene, const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t shapesType,
                         uint32_t groups, RaycastReport& report)
    {
        Detail::CountCall();
        int count = 0;
        VisitShapesAlongRay(scene, origin, direction, maxDistance, shapesType, groups, [&](const Shape& shape, const btVector3& o, const btVector3& d) {
            RaycastHit hit;
            if (!RayShape(shape, o, d, maxDistance, hit))
                return true;
            count++;
            return report.OnHit(hit);
        });
        return count;
    }

    bool RaycastShape(const Shape* shape, const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit* hit)
    {
        Detail::CountCall();
        // The scene is read through the shape's actor, so the shape must have one. An actor in no
        // scene gives null there, which ValidRay rejects.
        if (shape == nullptr || !ValidRay(shape->actor->scene, origin, direction, maxDistance))
            return false;
        const Detail::SceneReadLock lock(*shape->actor->scene);
        RaycastHit found;
        if (!RayShape(*shape, Detail::ToBullet(origin), Detail::ToBullet(direction), maxDistance, found))
            return false;
        if (hit != nullptr)
            *hit = found;
        return true;
    }

    int LinearCapsuleSweep(const Scene* scene, const Vector3f& p0, const Vector3f& p1, float radius, const Vector3f& motion, uint32_t flags,
                           uint32_t groups, int maxHits, SweepHit* hits)
    {
        Detail::CountCall();
        // The radius test is written as a negated comparison so that NaN fails along with negative
        // values. Infinity is refused too, as the sweep needs a finite box around the capsule.
        if (scene == nullptr || hits == nullptr || maxHits < 1 || !FiniteVector(p0) || !FiniteVector(p1) || !FiniteVector(motion) || !(radius >= 0.0f) || !std::isfinite(radius))
            return 0;
        const Detail::SceneReadLock lock(*scene);
        const btVector3 a = Detail::ToBullet(p0);
        const btVector3 b = Detail::ToBullet(p1);
        // Bullet measures a capsule's height between the centres of its round ends, which is
        // exactly the distance from p0 to p1; the radius comes on top of it.
        btCapsuleShape capsule(radius, (b - a).length());
        const btTransform from = CapsuleTransform(a, b);
        btTransform to = from;
        const btVector3 move = Detail::ToBullet(motion);
        to.setOrigin(from.getOrigin() + move);
        // The capsule's box at the start, moved along the motion through the broadphase; each
        // actor met is swept against alone (Bullet's own sweep shares one walking stack).
        btTransform rotation = btTransform::getIdentity();
        // The box is taken with the rotation but without the position, because the walk adds it
        // around a ray that already starts at the capsule's centre.
        rotation.setRotation(from.getRotation());
        btVector3 aabbMin, aabbMax;
        capsule.getAabb(rotation, aabbMin, aabbMax);
        const float length = move.length();
        // Without motion there is nothing to normalise. Any unit direction will do, since the
        // length of 0 keeps the walk at the starting box.
        const btVector3 direction = length > 0.0f ? move / length : btVector3(1.0f, 0.0f, 0.0f);
        SweepCallback callback(flags, groups, maxHits, hits);
        VisitActorsAlongRay(
            *scene, from.getOrigin(), direction, length,
            [&](const Actor& actor, const btCollisionObject* object) {
                // Ends the walk once no slot is left for further hits, or once a hit at fraction 0
                // is held, since nothing can be nearer than the start.
                if (callback.IsFull() || callback.m_closestHitFraction == 0.0f)
                    return false;
                if (Selected(actor, flags & kAllShapes))
                    btCollisionWorld::objectQuerySingle(&capsule, from, to, const_cast<btCollisionObject*>(object), object->getCollisionShape(),
                                                        object->getWorldTransform(), callback, 0.0f);
                return true;
            },
            aabbMin, aabbMax);
        return callback.GetCount();
    }

    // Sweeps the actor's shapes one after another along the same straight motion, without turning
    // them, and merges what they meet. A hit's fraction is its share of the motion: 0.25 of a
    // motion 8 long is contact after 2.
    int LinearActorSweep(const Actor* actor, const Vector3f& motion, uint32_t flags, int maxHits, SweepHit* hits)
    {
        Detail::CountCall();
        if (actor == nullptr || actor->scene == nullptr || hits == nullptr || maxHits < 1 || !FiniteVector(motion))
            return 0;
        const Scene& scene = *actor->scene;
        const Detail::SceneReadLock lock(scene);
        const btVector3 move = Detail::ToBullet(motion);
        const float length = move.length();
        const btVector3 direction = length > 0.0f ? move / length : btVector3(1.0f, 0.0f, 0.0f);
        const bool all = (flags & kSweepAllHits) != 0;
        // Each moving shape fills this buffer from its start again, so its hits must be merged
        // into the caller's array before the next shape is swept.
        Detail::Vector<SweepHit> found(static_cast<size_t>(maxHits));
        int count = 0;
        for (const Shape* moving : actor->shapes)
        {
            // Triggers and wheels do not block movement here, and Bullet can sweep only convex
            // shapes, so a triangle mesh or height field of the actor takes no part.
            if ((moving->description.flags & kShapeTrigger) != 0 || Detail::IsWheel(*moving) || !moving->collisionShape->isConvex())
                continue;
            const btConvexShape* convex = static_cast<const btConvexShape*>(moving->collisionShape);
            const btTransform from = Detail::ShapeWorldTransform(*moving);
            btTransform to = from;
            to.setOrigin(from.getOrigin() + move);
            btTransform rotation = btTransform::getIdentity();
            rotation.setRotation(from.getRotation());
            btVector3 aabbMin, aabbMax;
            convex->getAabb(rotation, aabbMin, aabbMax);
            SweepCallback callback(flags, 0xFFFFFFFFu, maxHits, found.data());
            VisitActorsAlongRay(
                scene, from.getOrigin(), direction, length,
                [&](const Actor& other, const btCollisionObject* object) {
                    if (callback.IsFull() || callback.m_closestHitFraction == 0.0f)
                        return false;
                    // The actor's own shapes are in the same trees and would otherwise be met at
                    // once at the start.
                    if (&other != actor && Selected(other, flags & kAllShapes))
                        btCollisionWorld::objectQuerySingle(convex, from, to, const_cast<btCollisionObject*>(object), object->getCollisionShape(),
                                                            object->getWorldTransform(), callback, 0.0f);
                    return true;
                },
                aabbMin, aabbMax);
            // Merged with what the actor's other shapes met: one hit per shape met, the nearest.
            for (int i = 0; i < callback.GetCount(); i++)
            {
                const SweepHit& hit = found[(size_t)i];
                int slot = 0;
                // With all hits wanted, this looks for an earlier hit on the same shape. Otherwise
                // it stops at slot 0, so everything competes for one place: hits at 0.6 from one
                // moving shape and 0.4 from the next leave the one at 0.4.
                while (slot < count && hits[slot].shape != hit.shape && all)
                    slot++;
                if (slot < count)
                {
                    if (hit.fraction < hits[slot].fraction)
                        hits[slot] = hit;
                }
                else if (count < maxHits)
                    hits[count++] = hit;
            }
        }
        return count;
    }

    // Answers by the shapes' bounds, not their surfaces; CheckOverlapSphere is the exact
    // counterpart. The result is the number of shapes handed to the report, in batches from a
    // fixed array on the stack, so 130 shapes arrive as 64, 64 and 2.
    int OverlapSphereShapeBounds(const Scene* scene, const Vector3f& center, float radius, uint32_t shapesType, uint32_t groups, ShapeReport& report)
    {
        Detail::CountCall();
        if (scene == nullptr || !FiniteVector(center) || !(radius >= 0.0f) || !std::isfinite(radius))
            return 0;
        const Detail::SceneReadLock lock(*scene);
        const btVector3 c = Detail::ToBullet(center);
        const btVector3 extent(radius, radius, radius);
        Shape* batch[kShapeBatch];
        int inBatch = 0;
        int count = 0;
        bool going = true;
        VisitActorsInBox(*scene, c - extent, c + extent, [&](const Actor& actor, const btCollisionObject* object) {
            if (!Selected(actor, shapesType))
                return true;
            for (Shape* shape : actor.shapes)
            {
                if (!Detail::ShapeOnObject(*shape, object) || !ShapeSelected(*shape, groups) || !WorldBoxTouchesSphere(*shape, c, radius))
                    continue;
                batch[inBatch++] = shape;
                count++;
                if (inBatch == kShapeBatch)
                {
                    going = report.OnShapes(batch, inBatch);
                    // The batch is emptied whether or not the report wants more, so a stopped
                    // query has nothing left over and the count matches what was delivered.
                    inBatch = 0;
                    if (!going)
                        return false;
                }
            }
            return true;
        });
        // The last, partly filled batch is delivered after the walk. Its answer is not needed
        // because nothing follows.
        if (going && inBatch > 0)
            report.OnShapes(batch, inBatch);
        return count;
    }

    int OverlapBoxShapeBounds(const Scene* scene, const Vector3f& min, const Vector3f& max, uint32_t shapesType, uint32_t groups, int maxShapes,
                              Shape** shapes)
    {
        Detail::CountCall();
        if (scene == nullptr || shapes == nullptr || maxShapes < 1 || !FiniteVector(min) || !FiniteVector(max))
            return 0;
        const Detail::SceneReadLock lock(*scene);
        const btVector3 low = Detail::ToBullet(min);
        const btVector3 high = Detail::ToBullet(max);
        int count = 0;
        VisitActorsInBox(*scene, low, high, [&](const Actor& actor, const btCollisionObject* object) {
            if (!Selected(actor, shapesType))
                return true;
            for (Shape* shape : actor.shapes)
            {
                // The count is checked before each write, so the caller's array is never overrun
                // even when one actor has more matching shapes than there are slots left.
                if (count < maxShapes && Detail::ShapeOnObject(*shape, object) && ShapeSelected(*shape, groups) && WorldBoxesTouch(*shape, low, high))
                    shapes[count++] = shape;
            }
            return count < maxShapes;
        });
        return count;
    }

    bool ShapeOverlapsSphere(const Shape* shape, const Vector3f& center, float radius)
    {
        Detail::CountCall();
        if (shape == nullptr || !FiniteVector(center) || !(radius >= 0.0f))
            return false;
        const Detail::SceneReadLock lock(*shape->actor->scene);
        // The centre is moved into the shape's space and the radius is used as it is, since the
        // pose does not scale. The shape's actor must be in a scene, whose lock protects the pose
        // being read.
        return ShapeOverlapsSphereLocal(*shape, Detail::ShapeWorldTransform(*shape).inverse()(Detail::ToBullet(center)), radius);
    }

    bool ShapeOverlapsCapsule(const Shape* shape, const Vector3f& p0, const Vector3f& p1, float radius)
    {
        Detail::CountCall();
        if (shape == nullptr || !FiniteVector(p0) || !FiniteVector(p1) || !(radius >= 0.0f))
            return false;
        const Detail::SceneReadLock lock(*shape->actor->scene);
        const btTransform inverse = Detail::ShapeWorldTransform(*shape).inverse();
        return ShapeOverlapsCapsuleLocal(*shape, inverse(Detail::ToBullet(p0)), inverse(Detail::ToBullet(p1)), radius);
    }

    bool CheckOverlapSphere(const Scene* scene, const Vector3f& center, float radius, uint32_t shapesType, uint32_t groups)
    {
        Detail::CountCall();
        if (scene == nullptr || !FiniteVector(center) || !(radius >= 0.0f) || !std::isfinite(radius))
            return false;
        const Detail::SceneReadLock lock(*scene);
        const btVector3 c = Detail::ToBullet(center);
        const btVector3 extent(radius, radius, radius);
        bool found = false;
        // The walk narrows the actors by the box around the sphere, and the exact test then
        // decides. A sphere near a box's corner can pass the first and fail the second.
        VisitActorsInBox(*scene, c - extent, c + extent, [&](const Actor& actor, const btCollisionObject* object) {
            if (!Selected(actor, shapesType))
                return true;
            for (const Shape* shape : actor.shapes)
                found = found || (Detail::ShapeOnObject(*shape, object) && ShapeSelected(*shape, groups) &&
                                  ShapeOverlapsSphereLocal(*shape, Detail::ShapeWorldTransform(*shape).inverse()(c), radius));
            // Ends the walk at the first overlap, as one is enough for the answer.
            return !found;
        });
        return found;
    }

    bool CheckOverlapCapsule(const Scene* scene, const Vector3f& p0, const Vector3f& p1, float radius, uint32_t shapesType, uint32_t groups)
    {
        Detail::CountCall();
        if (scene == nullptr || !FiniteVector(p0) || !FiniteVector(p1) || !(radius >= 0.0f) || !std::isfinite(radius))
            return false;
        const Detail::SceneReadLock lock(*scene);
        const btVector3 a = Detail::ToBullet(p0);
        const btVector3 b = Detail::ToBullet(p1);
        const btVector3 extent(radius, radius, radius);
        bool found = false;
        // The capsule's bounds are those of its two end points, ordered on each axis because p0
        // may lie beyond p1, then grown by the radius on all sides.
        const btVector3 low(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z()));
        const btVector3 high(std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z()));
        VisitActorsInBox(*scene, low - extent, high + extent, [&](const Actor& actor, const btCollisionObject* object) {
            if (!Selected(actor, shapesType))
                return true;
            for (const Shape* shape : actor.shapes)
            {
                // Once an overlap is found the actor's remaining shapes are skipped, so a later
                // miss cannot overwrite the result.
                if (found || !Detail::ShapeOnObject(*shape, object) || !ShapeSelected(*shape, groups))
                    continue;
                const btTransform inverse = Detail::ShapeWorldTransform(*shape).inverse();
                found = ShapeOverlapsCapsuleLocal(*shape, inverse(a), inverse(b), radius);
            }
            return !found;
        });
        return found;
    }
}
