/*
 * Checks the way from a Mesh to a kit shape by its results: the kit mesh a shape holds, how many
 * kit meshes are alive, where a downward ray hits and what is logged. The fixture's helpers build
 * a mesh, put a collider on an object and read the shape back. The tests go through extraction,
 * unusable meshes, shared and private kit meshes, rebuilding after edits and moves, hulls, texture
 * coordinates and the stream that cooked data is written to.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SceneQueries.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PhysicsTestFixture.h"

namespace
{
    // Compared with the logged message as a whole, so a change of wording there must be made here
    // too.
    const char* const kNotReadable = "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible";
    const char* const kNotTriangles = "Failed to extract collision data: non-triangle mesh.";

    // A ground square of two triangles on the xz plane, 10 on a side, with texture coordinates.
    const Vector3f kSquare[4] = { Vector3f(-5, 0, -5), Vector3f(5, 0, -5), Vector3f(5, 0, 5), Vector3f(-5, 0, 5) };
    // Triangle 0 covers the half where x > z and triangle 1 the half where x < z. The face IDs and
    // corner orders expected below rest on this order.
    const uint32_t kSquareTriangles[6] = { 0, 2, 1, 0, 3, 2 };

    class MeshColliderTest : public PhysicsTest
    {
    protected:
        static Mesh* MakeMesh(const Vector3f* positions, uint32_t count, const uint32_t* triangles, uint32_t indexCount, int topology = kPrimitiveTriangles)
        {
            // Vertices go in before the indices that refer to them.
            Mesh* mesh = Create<Mesh>();
            mesh->SetVertices(positions, count);
            mesh->SetTriangles(triangles, indexCount, 0, topology);
            return mesh;
        }
        static Mesh* Square() { return MakeMesh(kSquare, 4, kSquareTriangles, 6); }

        static MeshCollider* Collide(Mesh* mesh, const Vector3f& position = Vector3f(), const Vector3f& scale = Vector3f(1, 1, 1), bool active = true)
        {
            GameObject* gameObject = MakeGameObject("meshed", active);
            // Position and scale are set while the collider has no mesh, so the first shape is
            // built with the final transform and the counts of kit meshes see one creation.
            TransformOf(gameObject)->SetPosition(position);
            TransformOf(gameObject)->SetLocalScale(scale);
            MeshCollider* collider = static_cast<MeshCollider*>(AddComponent(*gameObject, kClassID_MeshCollider, nullptr));
            collider->SetSharedMesh(mesh);
            return collider;
        }

        static PhysicsKit::TriangleMesh* KitMesh(const MeshCollider* collider)
        {
            // Reads the triangle mesh pointer whatever the shape's type, so it is meant for
            // colliders that are not convex.
            return collider->GetShape() != nullptr ? PhysicsKit::GetShapeDescription(collider->GetShape()).triangleMesh : nullptr;
        }
        // Counts for the whole SDK, which is why the tests compare with a count taken earlier
        // instead of a fixed number.
        static int KitMeshes() { return PhysicsKit::GetTriangleMeshCount(GetPhysicsSDK()); }

        static std::vector<uint32_t> Triangle(const PhysicsKit::TriangleMesh* mesh, int index)
        {
            uint32_t corners[3] = { 0, 0, 0 };
            PhysicsKit::GetTriangleMeshTriangle(mesh, index, corners);
            return std::vector<uint32_t>(corners, corners + 3);
        }

        // Straight down onto the collider from above the point.
        static bool HitFromAbove(MeshCollider* collider, const Vector3f& point, RaycastHit& hit)
        {
            // The ray starts 10 above the point, so a surface at the point's own height is hit at
            // distance 10, and one that is 2 higher at distance 8.
            return collider->Raycast(Ray(point + Vector3f(0.0f, 10.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f)), 100.0f, hit);
        }
    };
}

TEST_F(MeshColliderTest, ExtractionWeldsDropsDegenerateStripTrianglesAndCooksALoneTriangleTwice)
{
    // A cube of 24 vertices, four per face, welds to its 8 corners.
    std::vector<Vector3f> cube;
    std::vector<uint32_t> faces;
    for (int axis = 0; axis < 3; axis++)
    {
        for (int side = 0; side < 2; side++)
        {
            const uint32_t first = (uint32_t)cube.size();
            for (int corner = 0; corner < 4; corner++)
            {
                Vector3f p;
                // The face lies across axis at -1 or 1, and the two bits of corner choose the
                // signs on the other two axes. For axis 0, side 1, corner 2 the point is (1, -1,
                // 1).
                p[axis] = side == 0 ? -1.0f : 1.0f;
                p[(axis + 1) % 3] = (corner & 1) ? 1.0f : -1.0f;
                p[(axis + 2) % 3] = (corner & 2) ? 1.0f : -1.0f;
                cube.push_back(p);
            }
            // Two triangles share the diagonal from corner 1 to corner 2. Six faces of six indices
            // make the 36 expected below.
            const uint32_t quad[6] = { first, first + 1, first + 2, first + 1, first + 3, first + 2 };
            faces.insert(faces.end(), quad, quad + 6);
        }
    }
    Mesh* boxMesh = MakeMesh(cube.data(), 24, faces.data(), (uint32_t)faces.size());
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    ASSERT_TRUE(ExtractCollisionData(*boxMesh, positions, indices));
    EXPECT_EQ(8u, positions.size());
    // Welding renumbers the indices but removes no triangle here: 12 triangles still have 36
    // indices.
    EXPECT_EQ(36u, indices.size());

    // A strip of five indices with a repeated one: of its three windows one is degenerate.
    const Vector3f stripPoints[4] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1) };
    const uint32_t strip[5] = { 0, 1, 2, 2, 3 };
    Mesh* stripMesh = MakeMesh(stripPoints, 4, strip, 5, kPrimitiveTriangleStripDeprecated);
    // The same arrays are used again, so the counts also show that extraction replaces what they
    // held.
    ASSERT_TRUE(ExtractCollisionData(*stripMesh, positions, indices));
    // Only the window (0, 1, 2) has three different corners, which leaves one triangle.
    EXPECT_EQ(3u, indices.size()) << "windows (1,2,2) and (2,2,3) are degenerate";

    // One triangle becomes two identical ones.
    const uint32_t one[3] = { 0, 1, 2 };
    // Goes through the collider rather than ExtractCollisionData, because the doubling is checked
    // on the finished kit mesh.
    MeshCollider* lone = Collide(MakeMesh(stripPoints, 3, one, 3));
    ASSERT_NE(nullptr, lone->GetShape());
    const PhysicsKit::TriangleMesh* kit = KitMesh(lone);
    ASSERT_EQ(2, PhysicsKit::GetTriangleMeshTriangleCount(kit));
    EXPECT_EQ(Triangle(kit, 0), Triangle(kit, 1));
}

TEST_F(MeshColliderTest, MeshesThatCannotBeUsedLeaveNoShapeAndOnlySomeSayWhy)
{
    const Vector3f points[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1) };
    const uint32_t line[2] = { 0, 1 };
    const uint32_t one[3] = { 0, 1, 2 };
    struct Case
    {
        const char* what;
        Mesh* mesh;
        const char* message;
    };
    // Its geometry would be usable; the flag alone is what must stop it.
    Mesh* unreadable = MakeMesh(points, 3, one, 3);
    unreadable->SetIsReadable(false);
    Mesh* noPrimitives = Create<Mesh>();
    noPrimitives->SetVertices(points, 3);
    // All the meshes are made here, before a log capture exists, so only messages from building
    // the collider are counted. Lines have primitives and get as far as extraction, while the
    // empty meshes are turned away by Create without a word.
    const Case cases[] = {
        { "lines", MakeMesh(points, 3, line, 2, kPrimitiveLines), kNotTriangles },
        { "not readable", unreadable, kNotReadable },
        { "no vertices", Create<Mesh>(), nullptr },
        { "no primitives", noPrimitives, nullptr },
        { "no mesh", nullptr, nullptr },
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps one case's message out of the next one's count.
        LogEntryCapture log;
        MeshCollider* collider = Collide(c.mesh);
        EXPECT_EQ(nullptr, collider->GetShape()) << c.what;
        const std::vector<LogEntryCapture::Entry> entries = log.Entries();
        if (c.message == nullptr)
            EXPECT_TRUE(entries.empty()) << c.what;
        else
        {
            // An assertion, not an expectation: with no entry, entries[0] below would be out of
            // bounds.
            ASSERT_EQ(1u, entries.size()) << c.what;
            EXPECT_EQ(c.message, entries[0].message) << c.what;
        }
    }
}

TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshsKitMeshWhichGoesOnlyWithTheMesh)
{
    Mesh* mesh = Square();
    // Taken after the mesh is made and before any collider, so that the one kit mesh the two
    // colliders cause shows up as before + 1.
    const int before = KitMeshes();
    MeshCollider* first = Collide(mesh);
    // Only moved, not scaled: the position belongs to the shape's pose, so the kit mesh can still
    // be shared.
    MeshCollider* second = Collide(mesh, Vector3f(0.0f, 3.0f, 0.0f));
    ASSERT_NE(nullptr, first->GetShape());
    ASSERT_NE(nullptr, second->GetShape());
    EXPECT_TRUE(first->IsShared());
    EXPECT_EQ(KitMesh(first), KitMesh(second));
    EXPECT_EQ(before + 1, KitMeshes());

    RaycastHit hit;
    // At x = -2, z = 3 the point has x < z, so the ray meets triangle 1. It starts at y = 13 and
    // the surface is at y = 3.
    ASSERT_TRUE(HitFromAbove(second, Vector3f(-2.0f, 3.0f, 3.0f), hit));
    EXPECT_EQ(1u, hit.faceID) << "the second triangle covers x < z";
    EXPECT_NEAR(10.0f, hit.distance, 1e-4f);

    DestroyObjectImmediate(first->GetGameObject());
    EXPECT_EQ(before + 1, KitMeshes()) << "the mesh keeps it";
    EXPECT_TRUE(HitFromAbove(second, Vector3f(1.0f, 3.0f, 1.0f), hit));

    // Assigning the same mesh again builds nothing.
    PhysicsKit::Shape* shape = second->GetShape();
    // SetSharedMesh returns early because the mesh's ID equals m_BuiltFromMesh, and the shape
    // pointer stays the same.
    second->SetSharedMesh(mesh);
    EXPECT_EQ(shape, second->GetShape());

    DestroyObjectImmediate(mesh);
    EXPECT_EQ(nullptr, second->GetShape()) << "the mesh told its users";
    // The shared kit mesh went with the cache of the destroyed mesh.
    EXPECT_EQ(before, KitMeshes());
}

TEST_F(MeshColliderTest, ScaledCollidersCookTheirOwnMeshFlippedUnderAMirrorAndReleaseIt)
{
    Mesh* mesh = Square();
    const int before = KitMeshes();
    // The negative y scale mirrors the mesh. The square lies at y = 0, so its plane stays put and
    // only the winding and the width along x change.
    MeshCollider* mirrored = Collide(mesh, Vector3f(), Vector3f(2.0f, -1.0f, 1.0f));
    ASSERT_NE(nullptr, mirrored->GetShape());
    EXPECT_FALSE(mirrored->IsShared());
    const PhysicsKit::TriangleMesh* kit = KitMesh(mirrored);
    EXPECT_EQ(before + 1, KitMeshes());
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2 }), Triangle(kit, 0)) << "turned: (0, 2, 1) flipped";
    // Corner 2 is (5, 0, 5) in the mesh and its x doubles to 10.
    EXPECT_EQ(10.0f, PhysicsKit::GetTriangleMeshVertex(kit, 2).x) << "the scale is in the points";
    RaycastHit hit;
    // x = 8 lies outside the unscaled square, which ends at 5, so a hit also shows that the wider
    // surface is in use.
    EXPECT_TRUE(HitFromAbove(mirrored, Vector3f(8.0f, 0.0f, 4.0f), hit));

    mirrored->SetEnabled(false);
    EXPECT_EQ(before, KitMeshes()) << "released with the shape";
    EXPECT_FALSE(mesh->GetCollisionCache().HasTriangleMesh()) << "the cache was never asked";
}

TEST_F(MeshColliderTest, AnEditedMeshKeepsLiveShapesAsTheyWereUntilTheyAreBuiltAgain)
{
    Mesh* mesh = Square();
    MeshCollider* collider = Collide(mesh);
    ASSERT_TRUE(collider->IsShared());
    const Vector3f raised[4] = { Vector3f(-5, 2, -5), Vector3f(5, 2, -5), Vector3f(5, 2, 5), Vector3f(-5, 2, 5) };
    mesh->SetVertices(raised, 4);
    // Setting the vertices marks the cache out of date but does not touch shapes already built
    // from it.
    EXPECT_TRUE(mesh->GetCollisionCache().IsDirty());
    RaycastHit hit;
    ASSERT_TRUE(HitFromAbove(collider, Vector3f(), hit));
    EXPECT_NEAR(10.0f, hit.distance, 1e-4f) << "still the old surface";

    // Turning the collider off drops the shape, and turning it on runs Create, which now finds the
    // cache dirty and cooks a private copy.
    collider->SetEnabled(false);
    collider->SetEnabled(true);
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_FALSE(collider->IsShared()) << "a stale cache is not shared";
    ASSERT_TRUE(HitFromAbove(collider, Vector3f(), hit));
    // From y = 10 down to the raised surface at y = 2.
    EXPECT_NEAR(8.0f, hit.distance, 1e-4f) << "the edited surface";
    // Destroyed alone, as a scene unload may: its own kit mesh goes with it.
    const int withBoth = KitMeshes();
    DestroySingleObject(collider);
    EXPECT_EQ(withBoth - 1, KitMeshes());
    DestroyObjectImmediate(mesh);
    EXPECT_EQ(withBoth - 2, KitMeshes()) << "the shared one with the mesh";
}

TEST_F(MeshColliderTest, ADisabledColliderBuildsItsMeshWhenEnabledAndConvexShapesFollowTheFlag)
{
    GameObject* gameObject = MakeGameObject("later");
    MeshCollider* collider = static_cast<MeshCollider*>(AddComponent(*gameObject, kClassID_MeshCollider, nullptr));
    // Disabled before the mesh is assigned, so SetSharedMesh only stores the mesh and the shape
    // has to come from SetEnabled(true).
    collider->SetEnabled(false);
    std::vector<Vector3f> corners;
    for (int i = 0; i < 8; i++)
        corners.push_back(Vector3f((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f));
    // Corners 3 and 7 are in no triangle. A hull made from the triangles' corners alone would have
    // 6 vertices, not 8.
    const uint32_t triangles[6] = { 0, 1, 2, 4, 5, 6 };
    Mesh* mesh = MakeMesh(corners.data(), 8, triangles, 6);
    collider->SetSharedMesh(mesh);
    EXPECT_EQ(nullptr, collider->GetShape());
    collider->SetEnabled(true);
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(PhysicsKit::kShapeTriangleMesh, PhysicsKit::GetShapeDescription(collider->GetShape()).type);

    // The live shape is rebuilt at once. The object has no scale, so the hull comes from the
    // mesh's cache, as HasConvexMesh shows below.
    collider->SetConvex(true);
    ASSERT_NE(nullptr, collider->GetShape());
    const PhysicsKit::ShapeDescription convex = PhysicsKit::GetShapeDescription(collider->GetShape());
    EXPECT_EQ(PhysicsKit::kShapeConvex, convex.type);
    EXPECT_EQ(8, PhysicsKit::GetConvexMeshVertexCount(convex.convexMesh)) << "all the points, not only the triangles'";
    EXPECT_TRUE(mesh->GetCollisionCache().HasConvexMesh());
    collider->SetSmoothSphereCollisions(true);
    // The flag is part of the shape's description, so it needs a new shape too; m_Convex is still
    // set, and the ray below meets a hull.
    EXPECT_EQ((uint32_t)PhysicsKit::kMeshSmoothSphereCollisions, PhysicsKit::GetShapeDescription(collider->GetShape()).meshFlags);
    RaycastHit hit;
    ASSERT_TRUE(HitFromAbove(collider, Vector3f(), hit));
    // From y = 10 down to the top at y = 1.
    EXPECT_NEAR(9.0f, hit.distance, 1e-3f) << "the hull's top";
}

TEST_F(MeshColliderTest, AResetTakesTheFiltersMeshAndTextureCoordinatesComeFromTheHitTriangle)
{
    Mesh* mesh = Square();
    const Vector2f uv[4] = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1) };
    mesh->SetUV(0, uv, 4);
    GameObject* gameObject = MakeGameObject("filtered");
    static_cast<MeshFilter*>(AddComponent(*gameObject, kClassID_MeshFilter, nullptr))->SetSharedMesh(mesh);
    MeshCollider* collider = static_cast<MeshCollider*>(AddComponent(*gameObject, kClassID_MeshCollider, nullptr));
    // The collider has no mesh of its own yet, which is the condition for Reset to look at the
    // filter.
    collider->Reset();
    EXPECT_EQ(mesh->GetInstanceID(), collider->GetSharedMesh().GetInstanceID());
    ASSERT_NE(nullptr, GetIPhysics());
    EXPECT_EQ(mesh->GetInstanceID(), GetIPhysics()->GetMeshColliderMesh(*collider));
    // A component of another kind gives 0 instead of a mesh ID.
    EXPECT_EQ(0, GetIPhysics()->GetMeshColliderMesh(*TransformOf(gameObject)));
    ASSERT_NE(nullptr, collider->GetShape());
    RaycastHit hit;
    // x = 2 and z = -3 have x > z, so this is triangle 0 with corners (0, 2, 1).
    ASSERT_TRUE(HitFromAbove(collider, Vector3f(2.0f, 0.0f, -3.0f), hit));
    EXPECT_EQ(0u, hit.faceID);
    // 0.5 uv(0) + 0.25 uv(2) + 0.25 uv(1).
    const Vector2f texture = SceneQueries::GetTextureCoord(collider, Vector2f(0.25f, 0.25f), hit.point, hit.faceID, 0);
    EXPECT_NEAR(0.5f, texture.x, 1e-6f);
    EXPECT_NEAR(0.25f, texture.y, 1e-6f);
}

TEST_F(MeshColliderTest, MemoryStreamsGrowInStepsAndNeverReadPastWhatWasWritten)
{
    MemoryStream small(nullptr, 0);
    const uint8_t ten[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    // The capacity is 0, so this first write grows the buffer by the 4096 step.
    small.StoreBuffer(ten, 10);
    EXPECT_EQ(4096u, small.GetCapacity());
    EXPECT_EQ(10u, small.GetSize());
    // The four bytes 1, 2, 3, 4 read as one little-endian number.
    EXPECT_EQ(0x04030201u, small.ReadDword());
    EXPECT_EQ(4u, small.GetPosition());
    uint8_t rest[8];
    EXPECT_FALSE(small.ReadBuffer(rest, 8)) << "six bytes are left, though the buffer is larger";
    EXPECT_EQ(4u, small.GetPosition());
    // A typed read that finds too few bytes gives zero and leaves the position alone.
    EXPECT_EQ(0.0, small.ReadDouble());
    EXPECT_EQ(4u, small.GetPosition());

    MemoryStream large(nullptr, 0);
    std::vector<uint8_t> block(5000, 7);
    large.StoreBuffer(block.data(), 5000);
    // 5000 is above 4096, so growth is twice the write: 0 + 2 * 5000.
    EXPECT_EQ(10000u, large.GetCapacity());

    // Over the caller's memory: read as it is, written into a copy of its own.
    const uint8_t caller[4] = { 9, 8, 7, 6 };
    MemoryStream over(caller, 4);
    EXPECT_FALSE(over.OwnsBuffer());
    EXPECT_EQ(9u, over.ReadByte());
    // The four bytes fill the capacity, so the stream first copies them to a buffer of its own and
    // then appends the fifth.
    over.StoreByte(5);
    EXPECT_TRUE(over.OwnsBuffer());
    EXPECT_EQ(5u, over.GetSize());
    EXPECT_EQ(6u, caller[3]);

    // A cooked stream of the mesh makes the kit mesh later.
    MemoryStream* cooked = CookToNewStream(*Square(), false);
    ASSERT_NE(nullptr, cooked);
    // The kind must be the one it was cooked as: false, a triangle mesh, here and at the release.
    void* kit = CreateCollisionMeshFromStream(false, *cooked);
    ASSERT_NE(nullptr, kit);
    EXPECT_EQ(2, PhysicsKit::GetTriangleMeshTriangleCount(static_cast<PhysicsKit::TriangleMesh*>(kit)));
    ReleaseCollisionMesh(false, kit);
    DestroyCookedStream(cooked);
}

TEST_F(MeshColliderTest, AnIndexPastTheVerticesStopsExtractionNamingTheMesh)
{
    Mesh* mesh = Square();
    mesh->SetName("broken");
    // Indices the mesh's own setters would refuse, written straight into its data.
    const_cast<uint16_t*>(mesh->GetSubMeshIndices(0))[4] = 9;
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    LogEntryCapture log;
    EXPECT_FALSE(ExtractCollisionData(*mesh, positions, indices));
    // On failure no positions are left behind for a caller to cook by mistake.
    EXPECT_TRUE(positions.empty());
    const std::vector<LogEntryCapture::Entry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_NE(std::string::npos, entries[0].message.find("'broken'"));
}

TEST_F(MeshColliderTest, ABodyRestsOnAMeshAndAParentChangeMovesTheShapeAndCooksItAfresh)
{
    Mesh* mesh = Square();
    // The scale gives the ground a private kit mesh, which the count in the second half depends
    // on.
    MeshCollider* ground = Collide(mesh, Vector3f(), Vector3f(2.0f, 1.0f, 2.0f));
    ASSERT_NE(nullptr, ground->GetShape());
    GameObject* falling = MakeGameObject("falling");
    TransformOf(falling)->SetPosition(Vector3f(3.0f, 2.0f, 1.0f));
    AddComponent(*falling, kClassID_BoxCollider, nullptr);
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(*falling, kClassID_Rigidbody, nullptr));
    ASSERT_NE(nullptr, body->GetActor());
    // 150 steps of 0.02 make 3 seconds, time to fall and settle. The centre then rests half a box
    // above the ground at y = 0.
    for (int i = 0; i < 150; i++)
        PhysicsKit::Simulate(GetDynamicsScene(), 0.02f);
    EXPECT_NEAR(0.5f, body->GetPosition().y, 0.05f);

    // Under a body the shape moves onto the body's actor; the change's scale bit rebuilds the
    // private mesh, and the old one goes.
    const int meshes = KitMeshes();
    GameObject* carrier = MakeGameObject("carrier");
    TransformOf(carrier)->SetPosition(Vector3f(0.0f, -20.0f, 0.0f));
    Rigidbody* carrierBody = static_cast<Rigidbody*>(AddComponent(*carrier, kClassID_Rigidbody, nullptr));
    carrierBody->SetIsKinematic(true);
    TransformOf(ground->GetGameObject())->SetParent(TransformOf(carrier));
    ASSERT_NE(nullptr, ground->GetShape());
    EXPECT_EQ(carrierBody->GetActor(), PhysicsKit::GetActor(ground->GetShape()));
    EXPECT_NE(nullptr, KitMesh(ground));
    EXPECT_EQ(meshes, KitMeshes());
}

TEST_F(MeshColliderTest, ACreationThatFoundNothingTriesAgainAtTheNextTransformChange)
{
    Mesh* mesh = Create<Mesh>();
    // Create records this mesh and returns at the vertex count, so there is no shape and no entry
    // among the mesh's users.
    MeshCollider* collider = Collide(mesh);
    EXPECT_EQ(nullptr, collider->GetShape());
    mesh->SetVertices(kSquare, 4);
    mesh->SetTriangles(kSquareTriangles, 6, 0, kPrimitiveTriangles);
    // Filling the mesh does not reach the collider. The move below does, through TransformChanged,
    // which calls Create when there is no shape.
    EXPECT_EQ(nullptr, collider->GetShape());
    TransformOf(collider->GetGameObject())->SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
    ASSERT_NE(nullptr, collider->GetShape());
    RaycastHit hit;
    ASSERT_TRUE(HitFromAbove(collider, Vector3f(0.0f, 1.0f, 0.0f), hit));
    // From y = 11 down to the moved surface at y = 1.
    EXPECT_NEAR(10.0f, hit.distance, 1e-4f);
}
