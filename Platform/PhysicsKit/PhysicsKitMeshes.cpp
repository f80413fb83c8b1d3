// Cooked meshes and the shapes made of them. The cooked form is the kit's own: a tag, then for
// a triangle mesh the vertex and triangle counts, the points and the 16-bit triangles (already
// turned when flipped), for a convex mesh the count and the points. A mesh is read back into
// Bullet's forms: a triangle array with one tree that every shape of the mesh shares, or the
// points of a hull.
#include "Platform/PhysicsKit/PhysicsKitInternal.h"
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace PhysicsKit
{
    namespace
    {
        const uint32_t kTriangleMeshTag = 0x4d54445a; // "ZDTM"
        const uint32_t kConvexMeshTag = 0x4d43445a;   // "ZDCM"
        // Makes 65535 the highest index, which is what a uint16_t can hold, so the narrowing in
        // CookTriangleMesh loses nothing.
        const int kMaxMeshVertices = 65536;
        // Triangles are read back a block at a time, so a count the stream cannot hold never
        // makes a large allocation.
        const uint32_t kReadBlock = 4096;

        // The stride is in bytes, so points may sit inside larger records. The index is widened
        // before the multiplication to keep the offset from overflowing an int.
        const float* PointAt(const void* points, int stride, int index)
        {
            return reinterpret_cast<const float*>(static_cast<const char*>(points) + (size_t)index * stride);
        }

        // Reads every point, so the pointer, stride and count must have been checked before the
        // call; both cooks do so earlier in the same condition.
        bool FinitePoints(const void* points, int stride, int count)
        {
            for (int i = 0; i < count; i++)
            {
                const float* p = PointAt(points, stride, i);
                if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                    return false;
            }
            return true;
        }

        // Returns false in every case, so a cook can report and fail in one statement. The create
        // functions return pointers and return null themselves after the call.
        bool Refuse(const char* message)
        {
            Detail::Report(kErrorInvalidParameter, message, __FILE__, __LINE__);
            return false;
        }

        // Appends three scalars a point, widening the stored floats to btScalar. 5000 points take
        // two reads, 4096 and then 904. On false the vector keeps what was read so far, and the
        // caller deletes the mesh that owns it.
        bool ReadPoints(Stream& stream, uint32_t count, Detail::Vector<btScalar>& points)
        {
            for (uint32_t done = 0; done < count;)
            {
                const uint32_t block = std::min(kReadBlock, count - done);
                float values[kReadBlock * 3];
                if (!stream.ReadBuffer(values, block * 3 * sizeof(float)))
                    return false;
                for (uint32_t i = 0; i < block * 3; i++)
                {
                    // Checked here as well as in the cook, since a stream may hold other bytes
                    // than a cook wrote. A NaN or an infinity would spoil the bounds and the tree
                    // built from the points.
                    if (!std::isfinite(values[i]))
                        return false;
                    points.push_back(values[i]);
                }
                done += block;
            }
            return true;
        }

        // Volume and centroid of the hull from its faces, fanned into tetrahedra with the
        // first point.
        void MeasureHull(ConvexMesh& mesh)
        {
            const int count = (int)mesh.points.size() / 3;
            // The box starts inside out, so the first point sets both corners.
            btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
            btVector3 high(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
            for (int i = 0; i < count; i++)
            {
                const btVector3 p(mesh.points[3 * i], mesh.points[3 * i + 1], mesh.points[3 * i + 2]);
                low.setMin(p);
                high.setMax(p);
            }
            btConvexHullComputer hull;
            // The two zeros are the shrink amount and its clamp: the hull is measured at full
            // size.
            hull.compute(mesh.points.data(), 3 * sizeof(btScalar), count, 0.0f, 0.0f);
            double volume = 0.0;
            btVector3 weighted(0.0f, 0.0f, 0.0f);
            // A hull without vertices also has no faces, so the zero apex merely keeps the lookup
            // in range and the volume stays 0.
            const btVector3 apex = hull.vertices.size() > 0 ? hull.vertices[0] : btVector3(0.0f, 0.0f, 0.0f);
            for (int f = 0; f < hull.faces.size(); f++)
            {
                // A face is given as the index of one of its edges; the others are reached by
                // walking from edge to edge.
                const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
                const btVector3 a = hull.vertices[first->getSourceVertex()];
                // Starts at the second edge and stops at the one that leads back to a. A face a,
                // p, q, r gives the triangles a, p, q and a, q, r.
                for (const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace(); edge->getTargetVertex() != first->getSourceVertex();
                     edge = edge->getNextEdgeOfFace())
                {
                    const btVector3 b = hull.vertices[edge->getSourceVertex()];
                    const btVector3 c = hull.vertices[edge->getTargetVertex()];
                    // Six times the volume of the tetrahedron apex, a, b, c. Its centroid is the
                    // sum of the corners over 4, so weighted by volume it is the sum times six /
                    // 24. In a cube of side 2 the three faces that hold the apex add 0 and the
                    // other three give six triangles of 4/3 each, 8 in all.
                    const float six = (a - apex).dot((b - apex).cross(c - apex));
                    volume += six / 6.0;
                    weighted += (apex + a + b + c) * (six / 24.0f);
                }
            }
            // Guards the division: points on one plane or line enclose next to nothing, and the
            // centroid would blow up.
            if (volume > 1e-12)
            {
                mesh.volume = (float)volume;
                mesh.centroid = weighted / (float)volume;
            }
            else
            {
                // Flat: no volume, its mass (when asked) at the middle of its box.
                mesh.volume = 0.0f;
                mesh.centroid = (low + high) * 0.5f;
            }
            // Half extents are taken from the centroid, using the farther side on each axis, so a
            // box centred there holds every point. With x from 0 to 4 and the centroid at 1, the
            // sides are 3 and 1 and the half extent is 3.
            const btVector3 reach = (high - mesh.centroid).absolute();
            const btVector3 back = (mesh.centroid - low).absolute();
            mesh.halfExtents = btVector3(std::max(reach.x(), back.x()), std::max(reach.y(), back.y()), std::max(reach.z(), back.z()));
        }

        // Bullet reports triangles in the order its tree visits them, not by distance, so the
        // nearest so far is kept here. The normal has no value until hit is set.
        struct NearestTriangle : btTriangleRaycastCallback
        {
            NearestTriangle(const btVector3& from, const btVector3& to)
                : btTriangleRaycastCallback(from, to) {}
            btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int, int triangleIndex) override
            {
                if (hitFraction < fraction)
                {
                    fraction = hitFraction;
                    normal = hitNormalLocal;
                    triangle = triangleIndex;
                    hit = true;
                }
                // Bullet takes the returned fraction as the new end of the ray and skips triangles
                // beyond it.
                return hitFraction;
            }
            float fraction = 1.0f;
            btVector3 normal;
            int triangle = 0;
            bool hit = false;
        };

        // Bullet may also report pairs that are near but apart, with a positive distance. Those do
        // not count, and once one point touches, later ones cannot undo it.
        struct Touch : btCollisionWorld::ContactResultCallback
        {
            btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int, int) override
            {
                touched = touched || point.getDistance() <= 0.0f;
                return 0.0f;
            }
            bool touched = false;
        };
    }

    namespace Detail
    {
        // Builds the Bullet shape and counts it as a user of the mesh. Each shape made here needs
        // one ForgetMeshShape with the same description, or the mesh can never be released. Null
        // is returned, and nothing counted, for other types and for a missing mesh.
        btCollisionShape* MakeMeshShape(const ShapeDescription& description)
        {
            if (description.type == kShapeConvex && description.convexMesh != nullptr)
            {
                ConvexMesh& mesh = *description.convexMesh;
                btConvexHullShape* hull = New<btConvexHullShape>(mesh.points.data(), (int)mesh.points.size() / 3, (int)(3 * sizeof(btScalar)));
                // Bullet would otherwise add its default margin around the hull, and bodies would
                // rest and rays hit slightly off the points.
                hull->setMargin(0.0f);
                mesh.users++;
                return hull;
            }
            if (description.type == kShapeTriangleMesh && description.triangleMesh != nullptr)
            {
                TriangleMesh& mesh = *description.triangleMesh;
                // The last argument keeps the shape from building a tree of its own, so it is not
                // ready for use until the next line has lent it one.
                btBvhTriangleMeshShape* shape = New<btBvhTriangleMeshShape>(mesh.array, true, false);
                // The tree still belongs to the prototype, and the shape does not free it. The
                // mesh therefore has to outlive the shape, which the user count ensures.
                shape->setOptimizedBvh(mesh.prototype->getOptimizedBvh());
                shape->setMargin(0.0f);
                mesh.users++;
                return shape;
            }
            return nullptr;
        }

        // Undoes the count of a shape that is going away. Height fields are handled here too,
        // although MakeMeshShape does not build them.
        void ForgetMeshShape(const ShapeDescription& description)
        {
            if (description.type == kShapeConvex && description.convexMesh != nullptr)
                description.convexMesh->users--;
            else if (description.type == kShapeTriangleMesh && description.triangleMesh != nullptr)
                description.triangleMesh->users--;
            else if (description.type == kShapeHeightField && description.heightField != nullptr)
            {
                // What the field has retired is kept while a shape still uses the field and is
                // dropped with the last one.
                if (--description.heightField->users == 0)
                    description.heightField->retired.clear();
            }
        }

        // Given in the shape's own space: (1, 1, 1) for a cube with corners at 0 and 2. Shapes
        // other than convex meshes are taken to balance at their origin.
        btVector3 ShapeMassCentre(const ShapeDescription& description)
        {
            if (description.type == kShapeConvex && description.convexMesh != nullptr)
                return description.convexMesh->centroid;
            return btVector3(0.0f, 0.0f, 0.0f);
        }

        // Zero can mean a flat hull as well as a shape that is no convex mesh.
        float ConvexMeshVolume(const ShapeDescription& description)
        {
            return description.type == kShapeConvex && description.convexMesh != nullptr ? description.convexMesh->volume : 0.0f;
        }

        // Treats the hull as a solid box of its half extents around the centroid, so it is exact
        // for a box along the axes and an estimate for other hulls. Half extents of 1 and a mass
        // of 8 give 8 / 3 * (1 + 1), about 5.33, on each axis.
        btVector3 ConvexMeshInertia(const ShapeDescription& description, float mass)
        {
            if (description.type != kShapeConvex || description.convexMesh == nullptr)
                return btVector3(0.0f, 0.0f, 0.0f);
            const btVector3& h = description.convexMesh->halfExtents;
            return btVector3(h.y() * h.y() + h.z() * h.z(), h.x() * h.x() + h.z() * h.z(), h.x() * h.x() + h.y() * h.y()) * (mass / 3.0f);
        }

        // Origin and direction are in the shape's own space, and so is the normal. The direction
        // should have length 1, as t is otherwise not a distance. On a miss t and normal are left
        // alone.
        bool RayMeshShape(const Shape& shape, const btVector3& origin, const btVector3& direction, float maxDistance, float& t, btVector3& normal,
                          uint32_t& faceID)
        {
            const btVector3 to = origin + direction * maxDistance;
            if (shape.description.type == kShapeTriangleMesh)
            {
                NearestTriangle nearest(origin, to);
                static_cast<btBvhTriangleMeshShape*>(shape.collisionShape)->performRaycast(&nearest, origin, to);
                if (!nearest.hit)
                    return false;
                // The fraction runs along the whole ray: 0.05 of a ray of 100 is a distance of 5.
                t = nearest.fraction * maxDistance;
                normal = nearest.normal.normalized();
                faceID = (uint32_t)nearest.triangle;
                return true;
            }
            if (shape.description.type != kShapeConvex)
                return false;
            // A hull's faces are not told apart, so a hit on it carries face 0.
            faceID = 0;
            return RayBulletShape(shape.collisionShape, origin, direction, maxDistance, t, normal);
        }

        // Casts against a single shape without a world. The object exists because Bullet's test
        // asks for one; it stays at the identity, so the normal named as a world normal is in the
        // shape's space.
        bool RayBulletShape(btCollisionShape* collisionShape, const btVector3& origin, const btVector3& direction, float maxDistance, float& t,
                            btVector3& normal)
        {
            const btVector3 to = origin + direction * maxDistance;
            btCollisionObject object;
            object.setCollisionShape(collisionShape);
            btCollisionWorld::ClosestRayResultCallback closest(origin, to);
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), origin), btTransform(btQuaternion::getIdentity(), to), &object,
                                            collisionShape, btTransform::getIdentity(), closest);
            if (!closest.hasHit())
                return false;
            t = closest.m_closestHitFraction * maxDistance;
            normal = closest.m_hitNormalWorld.normalized();
            return true;
        }

        // The ends a and b are the centres of the capsule's caps, in world space. The shape must
        // belong to an actor in a scene, whose world runs the test.
        bool MeshShapeOverlapsCapsule(const Shape& shape, const btVector3& a, const btVector3& b, float radius)
        {
            const btVector3 axis = b - a;
            const float length = axis.length();
            btCollisionObject probe;
            btSphereShape sphere(radius);
            // Bullet's height is the distance between the cap centres, without the caps, so length
            // goes in unchanged.
            btCapsuleShape capsule(radius, length);
            btTransform where(btQuaternion::getIdentity(), (a + b) * 0.5f);
            // With both ends at one point there is no axis to divide out, and the capsule is a
            // sphere.
            if (length > 1e-6f)
            {
                // Bullet's capsule stands on y.
                const btVector3 up(0.0f, 1.0f, 0.0f);
                const btVector3 along = axis / length;
                // Axis and angle of the turn from y to the capsule's direction. For a capsule
                // along x the cross product is (0, 0, -1), the sine 1 and the cosine 0, so a
                // quarter turn about -z. The atan2 also gets angles above 90 degrees right, which
                // the sine alone could not.
                btVector3 turn = up.cross(along);
                const float sine = turn.length();
                // Parallel to y the cross product vanishes and gives no axis. Pointing up needs no
                // turn; pointing down gets a half turn about x.
                if (sine > 1e-6f)
                    where.setRotation(btQuaternion(turn / sine, std::atan2(sine, up.dot(along))));
                else if (up.dot(along) < 0.0f)
                    where.setRotation(btQuaternion(btVector3(1.0f, 0.0f, 0.0f), SIMD_PI));
                probe.setCollisionShape(&capsule);
            }
            else
                probe.setCollisionShape(&sphere);
            probe.setWorldTransform(where);
            // A temporary object carries just this shape at its world pose, so the actor's other
            // shapes cannot answer for it.
            btCollisionObject target;
            target.setCollisionShape(shape.collisionShape);
            target.setWorldTransform(ShapeWorldTransform(shape));
            Touch touch;
            shape.actor->scene->world->contactPairTest(&probe, &target, touch);
            return touch.touched;
        }
    }

    // Checks everything before the first store, so a refused description leaves the stream as it
    // was. Indices are stored as 16 bits even when they came in as 32.
    bool CookTriangleMesh(const TriangleMeshDescription& description, Stream& stream)
    {
        Detail::CountCall();
        if (!IsCookingInitialized())
            return Refuse("Cooking has not started");
        const bool shortIndices = (description.flags & kMesh16BitIndices) != 0;
        const int indexSize = shortIndices ? 2 : 4;
        // The order matters: the points are read last, once the count, the pointer and the stride
        // are known to be good. A triangle needs a stride of at least 6 bytes with 16-bit indices
        // and 12 with 32-bit ones.
        if (description.vertexCount < 1 || description.vertexCount > kMaxMeshVertices || description.triangleCount < 1 || description.points == nullptr ||
            description.triangles == nullptr || description.pointStrideBytes < 12 || description.triangleStrideBytes < 3 * indexSize ||
            !FinitePoints(description.points, description.pointStrideBytes, description.vertexCount))
            return Refuse("Invalid triangle mesh description");
        // Collected here rather than stored one by one, because a bad index may turn up as late as
        // the last triangle.
        Detail::Vector<uint16_t> triangles;
        triangles.reserve((size_t)description.triangleCount * 3);
        for (int i = 0; i < description.triangleCount; i++)
        {
            const char* at = static_cast<const char*>(description.triangles) + (size_t)i * description.triangleStrideBytes;
            uint32_t corner[3];
            for (int k = 0; k < 3; k++)
            {
                if (shortIndices)
                {
                    // Copied bytewise, since a caller's stride may leave an index unaligned.
                    uint16_t index;
                    std::memcpy(&index, at + 2 * k, sizeof(index));
                    corner[k] = index;
                }
                else
                    std::memcpy(&corner[k], at + 4 * k, sizeof(uint32_t));
                if (corner[k] >= (uint32_t)description.vertexCount)
                    return Refuse("Invalid triangle mesh description");
            }
            // Swapping two corners reverses the winding and with it the normal: 0, 3, 2 becomes 0,
            // 2, 3. The stream needs no flag for it.
            if ((description.flags & kMeshFlipNormals) != 0)
                std::swap(corner[1], corner[2]);
            for (uint32_t index : corner)
                triangles.push_back((uint16_t)index);
        }
        // CreateTriangleMesh reads these three values back as one header, so their order and size
        // must match there. The square above comes to 12 bytes of header, 48 of points and 12 of
        // triangles.
        stream.StoreDword(kTriangleMeshTag);
        stream.StoreDword((uint32_t)description.vertexCount);
        stream.StoreDword((uint32_t)description.triangleCount);
        for (int i = 0; i < description.vertexCount; i++)
            stream.StoreBuffer(PointAt(description.points, description.pointStrideBytes, i), 12);
        stream.StoreBuffer(triangles.data(), (uint32_t)(triangles.size() * sizeof(uint16_t)));
        return true;
    }

    // The flag is demanded but no hull is computed here: the points are stored as given, inner
    // ones included, and the hull is worked out when the mesh is created. Four points on one plane
    // pass and yield a mesh without volume.
    bool CookConvexMesh(const ConvexMeshDescription& description, Stream& stream)
    {
        Detail::CountCall();
        if (!IsCookingInitialized())
            return Refuse("Cooking has not started");
        if (description.vertexCount < 4 || description.vertexCount > kMaxMeshVertices || description.points == nullptr || description.pointStrideBytes < 12 ||
            (description.flags & kConvexComputeHull) == 0 || !FinitePoints(description.points, description.pointStrideBytes, description.vertexCount))
            return Refuse("Invalid convex mesh description");
        stream.StoreDword(kConvexMeshTag);
        stream.StoreDword((uint32_t)description.vertexCount);
        for (int i = 0; i < description.vertexCount; i++)
            stream.StoreBuffer(PointAt(description.points, description.pointStrideBytes, i), 12);
        return true;
    }

    // The caller owns the result and gives it back with ReleaseTriangleMesh. A null SDK returns
    // null without a report; bad data is reported.
    TriangleMesh* CreateTriangleMesh(SDK* sdk, Stream& stream)
    {
        Detail::CountCall();
        if (sdk == nullptr)
            return nullptr;
        uint32_t header[3];
        if (!stream.ReadBuffer(header, sizeof(header)) || header[0] != kTriangleMeshTag || header[1] < 1 || header[1] > (uint32_t)kMaxMeshVertices ||
            header[2] < 1)
        {
            Refuse("Invalid cooked triangle mesh");
            return nullptr;
        }
        TriangleMesh* mesh = Detail::New<TriangleMesh>();
        // Both stay null until the data has proved whole, so a refused mesh has nothing besides
        // itself to delete.
        mesh->array = nullptr;
        mesh->prototype = nullptr;
        mesh->users = 0;
        bool valid = ReadPoints(stream, header[1], mesh->points);
        for (uint32_t done = 0; valid && done < header[2];)
        {
            const uint32_t block = std::min(kReadBlock, header[2] - done);
            uint16_t indices[kReadBlock * 3];
            valid = stream.ReadBuffer(indices, block * 3 * sizeof(uint16_t));
            for (uint32_t i = 0; valid && i < block * 3; i++)
            {
                // An index past the vertices would make Bullet read outside the points. The first
                // bad one ends both loops and the mesh is dropped.
                valid = indices[i] < header[1];
                mesh->triangles.push_back(indices[i]);
            }
            done += block;
        }
        if (!valid)
        {
            Detail::Delete(mesh);
            Refuse("Invalid cooked triangle mesh");
            return nullptr;
        }
        // Bullet keeps these pointers and copies nothing, so the two vectors must not grow or move
        // for as long as the mesh lives.
        btIndexedMesh part;
        part.m_numTriangles = (int)header[2];
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->triangles.data());
        part.m_triangleIndexStride = 3 * sizeof(uint16_t);
        part.m_numVertices = (int)header[1];
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->points.data());
        part.m_vertexStride = 3 * sizeof(btScalar);
        mesh->array = Detail::New<btTriangleIndexVertexArray>();
        // Bullet assumes 32-bit indices unless told otherwise.
        mesh->array->addIndexedMesh(part, PHY_SHORT);
        // The constructor builds the tree from the triangles, so the array has to be filled first.
        // MakeMeshShape lends this tree to the shapes of the mesh.
        mesh->prototype = Detail::New<btBvhTriangleMeshShape>(mesh->array, true, true);
        sdk->triangleMeshCount++;
        return mesh;
    }

    ConvexMesh* CreateConvexMesh(SDK* sdk, Stream& stream)
    {
        Detail::CountCall();
        if (sdk == nullptr)
            return nullptr;
        uint32_t header[2];
        if (!stream.ReadBuffer(header, sizeof(header)) || header[0] != kConvexMeshTag || header[1] < 4 || header[1] > (uint32_t)kMaxMeshVertices)
        {
            Refuse("Invalid cooked convex mesh");
            return nullptr;
        }
        ConvexMesh* mesh = Detail::New<ConvexMesh>();
        mesh->users = 0;
        if (!ReadPoints(stream, header[1], mesh->points))
        {
            Detail::Delete(mesh);
            Refuse("Invalid cooked convex mesh");
            return nullptr;
        }
        // Measured once, on creation; mass, centre and inertia queries then just read the stored
        // results.
        MeasureHull(*mesh);
        sdk->convexMeshCount++;
        return mesh;
    }

    // A refusal changes nothing, so the caller still owns the mesh and can try again once the
    // shapes are gone.
    void ReleaseTriangleMesh(SDK* sdk, TriangleMesh* mesh)
    {
        Detail::CountCall();
        if (sdk == nullptr || mesh == nullptr)
            return;
        if (mesh->users > 0)
        {
            Detail::Report(kErrorInvalidOperation, "Triangle mesh still in use", __FILE__, __LINE__);
            return;
        }
        // Goes from user to used: the prototype, which owns the tree, refers to the array, and the
        // array points into the mesh's vectors.
        Detail::Delete(mesh->prototype);
        Detail::Delete(mesh->array);
        Detail::Delete(mesh);
        sdk->triangleMeshCount--;
    }

    // Bullet's hull shape has its own copy of the points, but a shape's description still leads to
    // the mesh for its centroid, volume and user count, so the mesh must stay while it has users.
    void ReleaseConvexMesh(SDK* sdk, ConvexMesh* mesh)
    {
        Detail::CountCall();
        if (sdk == nullptr || mesh == nullptr)
            return;
        if (mesh->users > 0)
        {
            Detail::Report(kErrorInvalidOperation, "Convex mesh still in use", __FILE__, __LINE__);
            return;
        }
        Detail::Delete(mesh);
        sdk->convexMeshCount--;
    }

    int GetTriangleMeshCount(const SDK* sdk)
    {
        Detail::CountCall();
        return sdk != nullptr ? sdk->triangleMeshCount : 0;
    }

    int GetConvexMeshCount(const SDK* sdk)
    {
        Detail::CountCall();
        return sdk != nullptr ? sdk->convexMeshCount : 0;
    }

    int GetTriangleMeshVertexCount(const TriangleMesh* mesh)
    {
        Detail::CountCall();
        return mesh != nullptr ? (int)mesh->points.size() / 3 : 0;
    }

    // A bad index gives the zero vector, which looks the same as a vertex at the origin; callers
    // should check against the count.
    Vector3f GetTriangleMeshVertex(const TriangleMesh* mesh, int index)
    {
        Detail::CountCall();
        if (mesh == nullptr || index < 0 || index >= (int)mesh->points.size() / 3)
            return Vector3f();
        return Vector3f(mesh->points[3 * index], mesh->points[3 * index + 1], mesh->points[3 * index + 2]);
    }

    int GetTriangleMeshTriangleCount(const TriangleMesh* mesh)
    {
        Detail::CountCall();
        return mesh != nullptr ? (int)mesh->triangles.size() / 3 : 0;
    }

    // Corners come back as stored, so after a flip they differ from the description. On false, out
    // is not written.
    bool GetTriangleMeshTriangle(const TriangleMesh* mesh, int index, uint32_t out[3])
    {
        Detail::CountCall();
        if (mesh == nullptr || index < 0 || index >= (int)mesh->triangles.size() / 3)
            return false;
        for (int k = 0; k < 3; k++)
            out[k] = mesh->triangles[3 * index + k];
        return true;
    }

    // Counts the stored points, including those inside the hull, so it can exceed the number of
    // hull corners.
    int GetConvexMeshVertexCount(const ConvexMesh* mesh)
    {
        Detail::CountCall();
        return mesh != nullptr ? (int)mesh->points.size() / 3 : 0;
    }

    Vector3f GetConvexMeshVertex(const ConvexMesh* mesh, int index)
    {
        Detail::CountCall();
        if (mesh == nullptr || index < 0 || index >= (int)mesh->points.size() / 3)
            return Vector3f();
        return Vector3f(mesh->points[3 * index], mesh->points[3 * index + 1], mesh->points[3 * index + 2]);
    }

    // Counts shapes, not actors: an actor with two shapes of this mesh adds 2.
    int GetTriangleMeshReferenceCount(const TriangleMesh* mesh)
    {
        Detail::CountCall();
        return mesh != nullptr ? mesh->users : 0;
    }

    int GetConvexMeshReferenceCount(const ConvexMesh* mesh)
    {
        Detail::CountCall();
        return mesh != nullptr ? mesh->users : 0;
    }
}
