/*
 * Takes cooked meshes from description to release: a square of two triangles and a cube are cooked
 * into a memory stream, read back into meshes, put on actors, and then dropped, raycast and
 * overlapped. The helpers of the test class do the cooking and the reading back, so a test starts
 * from a mesh or from null. The SDK, the scene and the error stream come from the base fixture.
 * Actors are released before the mesh they use, because a mesh with users refuses to go.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include "Tests/Support/PhysicsKitTestFixture.h"

namespace
{
    // A square of two triangles on the xz plane at y = 0, facing up, 10 on a side.
    const float kSquare[] = { -5.0f, 0.0f, -5.0f, 5.0f, 0.0f, -5.0f, 5.0f, 0.0f, 5.0f, -5.0f, 0.0f, 5.0f };
    // The winding makes the square face up: for corners 0, 2, 1 the cross product (10, 0, 10) x
    // (10, 0, 0) is (0, 100, 0). Triangle 0 covers the half where x > z and triangle 1 the half
    // where x < z, which the ray tests rely on.
    const uint16_t kSquareTriangles[] = { 0, 2, 1, 0, 3, 2 };
    // The corners of a cube of side 2 around (1, 1, 1).
    const float kCube[] = { 0, 0, 0, 2, 0, 0, 0, 2, 0, 2, 2, 0, 0, 0, 2, 2, 0, 2, 0, 2, 2, 2, 2, 2 };

    class PhysicsKitMeshTest : public PhysicsKitCookingTest
    {
    protected:
        // The description points into the constant arrays above, so it stays valid after the
        // return, and a test can spoil one field of its own copy. The stride of 6 is three 2-byte
        // indices, the least the cook accepts with the 16-bit flag.
        static PhysicsKit::TriangleMeshDescription Square()
        {
            PhysicsKit::TriangleMeshDescription description;
            description.vertexCount = 4;
            description.triangleCount = 2;
            description.triangleStrideBytes = 6;
            description.points = kSquare;
            description.triangles = kSquareTriangles;
            description.flags = PhysicsKit::kMesh16BitIndices;
            return description;
        }

        // Cooks and creates through one stream, so what the cook stored is what the mesh is read
        // from. Null means that one of the two steps refused.
        PhysicsKit::TriangleMesh* CookSquare(uint32_t extraFlags = 0)
        {
            PhysicsKit::TriangleMeshDescription description = Square();
            description.flags |= extraFlags;
            BufferStream stream;
            if (!PhysicsKit::CookTriangleMesh(description, stream))
                return nullptr;
            return PhysicsKit::CreateTriangleMesh(m_SDK, stream);
        }

        // The hull flag is needed: without it CookConvexMesh refuses the description and this
        // returns null.
        PhysicsKit::ConvexMesh* CookCube()
        {
            PhysicsKit::ConvexMeshDescription description;
            description.vertexCount = 8;
            description.points = kCube;
            description.flags = PhysicsKit::kConvexComputeHull;
            BufferStream stream;
            if (!PhysicsKit::CookConvexMesh(description, stream))
                return nullptr;
            return PhysicsKit::CreateConvexMesh(m_SDK, stream);
        }

        // Filling in a description does not count as a use of the mesh; its user count rises when
        // a shape is built from it.
        static PhysicsKit::ShapeDescription TriangleShape(PhysicsKit::TriangleMesh* mesh)
        {
            PhysicsKit::ShapeDescription shape;
            shape.type = PhysicsKit::kShapeTriangleMesh;
            shape.triangleMesh = mesh;
            return shape;
        }

        static PhysicsKit::ShapeDescription ConvexShape(PhysicsKit::ConvexMesh* mesh)
        {
            PhysicsKit::ShapeDescription shape;
            shape.type = PhysicsKit::kShapeConvex;
            shape.convexMesh = mesh;
            return shape;
        }
    };
}

TEST_F(PhysicsKitMeshTest, CookedTriangleMeshesReadBackTurnedWhenFlippedAndStayWhileShapesUseThem)
{
    PhysicsKit::TriangleMesh* mesh = CookSquare(PhysicsKit::kMeshFlipNormals);
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(1, PhysicsKit::GetTriangleMeshCount(m_SDK));
    ASSERT_EQ(4, PhysicsKit::GetTriangleMeshVertexCount(mesh));
    // Vertex 2 is (5, 0, 5); flipping swaps corners of triangles and leaves the points in their
    // order.
    EXPECT_EQ(5.0f, PhysicsKit::GetTriangleMeshVertex(mesh, 2).x);
    ASSERT_EQ(2, PhysicsKit::GetTriangleMeshTriangleCount(mesh));
    uint32_t triangle[3];
    ASSERT_TRUE(PhysicsKit::GetTriangleMeshTriangle(mesh, 1, triangle));
    EXPECT_EQ((std::vector<uint32_t>{ 0, 2, 3 }), std::vector<uint32_t>(triangle, triangle + 3)) << "flipped: the last two swapped";
    // Two triangles give the indices 0 and 1, so 2 is the first one out of range.
    EXPECT_FALSE(PhysicsKit::GetTriangleMeshTriangle(mesh, 2, triangle));

    PhysicsKit::Actor* first = Make(TriangleShape(mesh), Vector3f(), false);
    PhysicsKit::Actor* second = Make(TriangleShape(mesh), Vector3f(0.0f, 3.0f, 0.0f), false);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2, PhysicsKit::GetTriangleMeshReferenceCount(mesh));
    // Takes the count from 2 to 1, which is still enough for the release below to be refused.
    PhysicsKit::ReleaseActor(first);
    PhysicsKit::ReleaseTriangleMesh(m_SDK, mesh);
    EXPECT_EQ(1, m_Stream.Count(PhysicsKit::kErrorInvalidOperation)) << "refused while the second uses it";
    EXPECT_EQ(1, PhysicsKit::GetTriangleMeshCount(m_SDK));
    PhysicsKit::ReleaseActor(second);
    EXPECT_EQ(0, PhysicsKit::GetTriangleMeshReferenceCount(mesh));
    PhysicsKit::ReleaseTriangleMesh(m_SDK, mesh);
    EXPECT_EQ(0, PhysicsKit::GetTriangleMeshCount(m_SDK));
}

TEST_F(PhysicsKitMeshTest, BadDescriptionsAndStreamsMakeNothing)
{
    // Four vertices allow the indices 0 to 3, so 4 is the first bad one.
    const uint16_t pastTheEnd[] = { 0, 1, 4 };
    const float notFinite[] = { 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity(), 0.0f, 1.0f };
    struct Case
    {
        const char* what;
        PhysicsKit::TriangleMeshDescription description;
    };
    // The cases keep pointers to the two arrays above, which therefore have to live until the loop
    // has cooked them.
    std::vector<Case> cases;
    cases.push_back({ "an index past the vertices", Square() });
    cases.back().description.triangles = pastTheEnd;
    cases.back().description.triangleCount = 1;
    cases.push_back({ "no triangles", Square() });
    cases.back().description.triangleCount = 0;
    cases.push_back({ "more vertices than 16 bits reach", Square() });
    // One more than the limit of 65536. The array really holds four points, which is enough
    // because the count is refused before a point is read.
    cases.back().description.vertexCount = 65537;
    cases.push_back({ "a point that is not finite", Square() });
    cases.back().description.points = notFinite;
    // The array holds three points. With one triangle of corners 0, 2, 1 the indices are in range,
    // which leaves the infinity as the sole reason to refuse.
    cases.back().description.vertexCount = 3;
    cases.back().description.triangleCount = 1;
    cases.push_back({ "a stride shorter than a point", Square() });
    cases.back().description.pointStrideBytes = 8;
    for (const Case& c : cases)
    {
        BufferStream stream;
        EXPECT_FALSE(PhysicsKit::CookTriangleMesh(c.description, stream)) << c.what;
        // A refused cook leaves no half-written mesh behind, since the checks all come before the
        // first store.
        EXPECT_TRUE(stream.bytes.empty()) << c.what;
    }
    PhysicsKit::ConvexMeshDescription flat;
    flat.vertexCount = 3;
    flat.points = kCube;
    flat.flags = PhysicsKit::kConvexComputeHull;
    BufferStream unused;
    EXPECT_FALSE(PhysicsKit::CookConvexMesh(flat, unused)) << "fewer than four points";

    // Cooked data cut short, or claiming more than it holds, or of the other kind.
    BufferStream good;
    ASSERT_TRUE(PhysicsKit::CookTriangleMesh(Square(), good));
    BufferStream cut;
    // One missing byte splits the last index, so the header and the points still read well and the
    // triangles fail.
    cut.bytes.assign(good.bytes.begin(), good.bytes.end() - 1);
    EXPECT_EQ(nullptr, PhysicsKit::CreateTriangleMesh(m_SDK, cut));
    BufferStream claiming = good;
    const uint32_t many = 100000000u;
    // Overwrites the triangle count, which follows the 4-byte tag and the 4-byte vertex count. A
    // hundred million triangles would need 600 million bytes of indices where 12 are stored, so
    // the first block read fails.
    std::memcpy(claiming.bytes.data() + 8, &many, sizeof(many));
    EXPECT_EQ(nullptr, PhysicsKit::CreateTriangleMesh(m_SDK, claiming));
    BufferStream other = good;
    EXPECT_EQ(nullptr, PhysicsKit::CreateConvexMesh(m_SDK, other));
    EXPECT_EQ(0, PhysicsKit::GetTriangleMeshCount(m_SDK));
    EXPECT_EQ(0, PhysicsKit::GetConvexMeshCount(m_SDK));

    // Comes last because the cooks above need cooking to be running.
    PhysicsKit::CloseCooking();
    BufferStream closed;
    EXPECT_FALSE(PhysicsKit::CookTriangleMesh(Square(), closed)) << "cooking has not started";
}

TEST_F(PhysicsKitMeshTest, ATriangleMeshGroundHoldsABoxAndAnswersRaysWithItsTriangle)
{
    PhysicsKit::TriangleMesh* mesh = CookSquare();
    ASSERT_NE(nullptr, mesh);
    PhysicsKit::Actor* ground = Make(TriangleShape(mesh), Vector3f(), false);
    ASSERT_NE(nullptr, ground);
    // Falls on triangle 0, as 1 > -2, and comes to rest with its centre half a side, 0.5, above
    // the surface.
    PhysicsKit::Actor* box = Make(Box(Vector3f(0.5f, 0.5f, 0.5f)), Vector3f(1.0f, 2.0f, -2.0f), true);
    ASSERT_NE(nullptr, box);
    Run(2.0f);
    EXPECT_NEAR(0.5f, Height(box), 0.05f);

    PhysicsKit::RaycastHit hit;
    ASSERT_TRUE(PhysicsKit::RaycastShape(PhysicsKit::GetShape(ground, 0), Vector3f(-2.0f, 5.0f, 3.0f), Vector3f(0.0f, -1.0f, 0.0f), 100.0f, &hit));
    EXPECT_EQ(1u, hit.faceID) << "the second triangle covers x < z";
    EXPECT_NEAR(5.0f, hit.distance, 1e-4f);
    EXPECT_NEAR(1.0f, hit.normal.y, 1e-4f);
    ASSERT_TRUE(PhysicsKit::RaycastShape(PhysicsKit::GetShape(ground, 0), Vector3f(3.0f, -5.0f, -3.0f), Vector3f(0.0f, 1.0f, 0.0f), 100.0f, &hit));
    EXPECT_EQ(0u, hit.faceID);
    EXPECT_NEAR(-1.0f, hit.normal.y, 1e-4f) << "from below, the normal faces the ray";
    // The square ends at x = 5, so a ray down at x = 8 passes it by.
    EXPECT_FALSE(PhysicsKit::RaycastShape(PhysicsKit::GetShape(ground, 0), Vector3f(8.0f, 5.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), 100.0f, &hit));

    // The sphere reaches from 0.9 down to -0.1 and so crosses the surface. The one below tops out
    // at -0.1 and misses it by 0.1.
    EXPECT_TRUE(PhysicsKit::CheckOverlapSphere(m_Scene, Vector3f(4.0f, 0.4f, 4.0f), 0.5f, PhysicsKit::kStaticShapes, ~0u));
    EXPECT_FALSE(PhysicsKit::CheckOverlapSphere(m_Scene, Vector3f(4.0f, -0.6f, 4.0f), 0.5f, PhysicsKit::kStaticShapes, ~0u));
}

TEST_F(PhysicsKitMeshTest, AConvexMeshWeighsItsHullAboutItsCentroidAndRestsOnTheGround)
{
    PhysicsKit::ConvexMesh* mesh = CookCube();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(8, PhysicsKit::GetConvexMeshVertexCount(mesh));
    MakeGround();
    PhysicsKit::ShapeDescription shape = ConvexShape(mesh);
    PhysicsKit::ActorDescription actor;
    actor.globalPose.position = Vector3f(0.0f, 3.0f, 0.0f);
    actor.dynamic = true;
    actor.mass = 1.0f;
    actor.shapes = &shape;
    actor.shapeCount = 1;
    PhysicsKit::Actor* body = PhysicsKit::CreateActor(m_Scene, actor);
    ASSERT_NE(nullptr, body);
    PhysicsKit::UpdateMassFromShapes(body, 1.0f, 0.0f);
    EXPECT_NEAR(8.0f, PhysicsKit::GetMass(body), 1e-3f) << "density 1 over a volume of 8";
    const Vector3f centre = PhysicsKit::GetMassLocalPose(body).position;
    EXPECT_NEAR(1.0f, centre.x, 1e-4f);
    EXPECT_NEAR(1.0f, centre.y, 1e-4f);
    EXPECT_NEAR(1.0f, centre.z, 1e-4f);
    const Vector3f inertia = PhysicsKit::GetMassSpaceInertia(body);
    // Mass / 3 * (1 + 1) for half extents of 1, so 8 * 2 / 3, about 5.33.
    EXPECT_NEAR(8.0f * 2.0f / 3.0f, inertia.x, 1e-2f);

    PhysicsKit::RaycastHit hit;
    // The cube spans 0 to 2 in its own space, so x = z = 1 aims at the middle of the top face.
    ASSERT_TRUE(PhysicsKit::RaycastShape(PhysicsKit::GetShape(body, 0), Vector3f(1.0f, 10.0f, 1.0f), Vector3f(0.0f, -1.0f, 0.0f), 100.0f, &hit));
    EXPECT_NEAR(5.0f, hit.distance, 1e-3f) << "the top face at y = 5";
    EXPECT_EQ(0u, hit.faceID);

    Run(3.0f);
    // The actor's origin is a corner of the cube and not its centre, so at rest it is at 0 and not
    // at 1.
    EXPECT_NEAR(0.0f, Height(body), 0.05f) << "the hull's bottom on the ground";
    // The actor has to go first; while its shape uses the mesh the release would be refused.
    PhysicsKit::ReleaseActor(body);
    PhysicsKit::ReleaseConvexMesh(m_SDK, mesh);
    EXPECT_EQ(0, PhysicsKit::GetConvexMeshCount(m_SDK));
}
