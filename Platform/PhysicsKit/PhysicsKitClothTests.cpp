/*
 * Builds small square particle grids, cooks them into cloth meshes, makes cloths from those meshes
 * in a test scene and checks what the simulation writes back. A cloth is given raw pointers into
 * vectors and counters that the test owns, so results are read from those arrays after the scene
 * has been stepped. The order is cook, create, change settings or attach, step, then read, and the
 * arrays have to stay alive and unresized while the cloth is stepped. The table-driven refusal
 * checks pair a null or false result with exactly one reported error.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Tests/Support/PhysicsKitTestFixture.h"

namespace
{
    // An n x n grid of particles, spacing apart, in the xy plane (hanging) or the xz plane
    // (lying), its first row at the origin's height and z.
    struct Grid
    {
        std::vector<float> points;
        std::vector<uint16_t> triangles;
        int n = 0;

        // Vertices go in row by row, three floats each, so the vertex at row * n + column starts
        // at three times that index in points. The tests rely on this order: vertices 0 to n - 1
        // are the top row of a hanging grid. A size of 3 gives 9 vertices and 4 cells, hence 8
        // triangles and 24 indices.
        Grid(int size, float spacing, bool hanging)
            : n(size)
        {
            for (int row = 0; row < n; row++)
                for (int column = 0; column < n; column++)
                {
                    points.push_back(column * spacing);
                    points.push_back(hanging ? -row * spacing : 0.0f);
                    points.push_back(hanging ? 0.0f : row * spacing);
                }
            for (int row = 0; row + 1 < n; row++)
                for (int column = 0; column + 1 < n; column++)
                {
                    // The corners of one cell: with n = 3, row 1 and column 1 they are 4, 5, 7 and
                    // 8, giving triangles 4, 7, 5 and 5, 7, 8. Both wind the same way, facing +z
                    // when hanging and +y when lying. The 16-bit casts keep indices exact only
                    // while n is at most 256.
                    const uint16_t a = (uint16_t)(row * n + column);
                    const uint16_t b = (uint16_t)(a + 1);
                    const uint16_t c = (uint16_t)(a + n);
                    const uint16_t d = (uint16_t)(c + 1);
                    triangles.insert(triangles.end(), { a, c, b, b, c, d });
                }
        }
        int VertexCount() const { return n * n; }
        int TriangleCount() const { return (int)triangles.size() / 3; }
    };

    // The arrays a cloth writes into, with room for torn vertices.
    struct ClothArrays
    {
        // The vectors get their full size in the constructor because Data hands out their
        // addresses; growing one later would leave a cloth writing to freed memory.
        std::vector<Vector3f> positions;
        std::vector<Vector3f> normals;
        std::vector<uint16_t> indices;
        std::vector<uint16_t> parents;
        // The counts start at 0 and change only through the pointers given out by Data, so a
        // nonzero count shows that something was written.
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        uint32_t parentCount = 0;

        // Only the per-vertex arrays are scaled by room: 25 vertices with room 2 get 50 slots,
        // while the index array keeps the size of the intact mesh. In the initializer list
        // indexCount means the parameter, which hides the member of the same name.
        ClothArrays(int vertices, int indexCount, int room)
            : positions((size_t)vertices * room)
            , normals((size_t)vertices * room)
            , indices((size_t)indexCount)
            , parents((size_t)vertices * room)
        {
        }
        PhysicsKit::MeshData Data(bool withParents)
        {
            PhysicsKit::MeshData data;
            data.positions = positions.data();
            data.normals = normals.data();
            data.maxVertices = (uint32_t)positions.size();
            data.vertexCount = &vertexCount;
            data.indices = indices.data();
            // The stride is the size of a uint16_t and has to agree with the 16-bit flag set
            // below; changing the element type means changing both.
            data.indexStrideBytes = 2;
            data.maxIndices = (uint32_t)indices.size();
            data.indexCount = &indexCount;
            // Without parents these fields keep their defaults. The tearing test uses that to show
            // that a cloth with nowhere to record parents does not tear.
            if (withParents)
            {
                data.parentIndices = parents.data();
                data.parentIndexStrideBytes = 2;
                data.maxParentIndices = (uint32_t)parents.size();
                data.parentIndexCount = &parentCount;
            }
            data.flags = PhysicsKit::kMeshData16BitIndices;
            return data;
        }
    };

    class PhysicsKitClothTest : public PhysicsKitCookingTest
    {
    protected:
        // Cooks the grid into a memory stream and creates the mesh from that same stream, so a
        // test using it covers both writing and reading. A failed cook gives null. Since grid
        // indices are always 16-bit, other flags have to be combined with the 16-bit flag, not
        // replace it.
        PhysicsKit::ClothMesh* Cook(const Grid& grid, uint32_t flags = PhysicsKit::kClothMesh16BitIndices)
        {
            PhysicsKit::ClothMeshDescription description;
            description.vertexCount = grid.VertexCount();
            description.triangleCount = grid.TriangleCount();
            description.points = grid.points.data();
            description.triangles = grid.triangles.data();
            // Three 16-bit indices per triangle, 2 bytes each.
            description.triangleStrideBytes = 6;
            description.flags = flags;
            BufferStream stream;
            if (!PhysicsKit::CookClothMesh(description, stream))
                return nullptr;
            return PhysicsKit::CreateClothMesh(m_SDK, stream);
        }
        // Cooks a new mesh on each call. If cooking fails, the description carries a null mesh,
        // which CreateCloth is expected to refuse, so checking the returned cloth for null covers
        // both steps.
        PhysicsKit::Cloth* MakeCloth(const Grid& grid, ClothArrays& arrays, const Vector3f& position, uint32_t flags = PhysicsKit::kClothGravity,
                                bool parents = false, uint32_t meshFlags = PhysicsKit::kClothMesh16BitIndices)
        {
            PhysicsKit::ClothDescription description;
            description.clothMesh = Cook(grid, meshFlags);
            description.globalPose.position = position;
            description.thickness = 0.05f;
            description.meshData = arrays.Data(parents);
            description.flags = flags;
            return PhysicsKit::CreateCloth(m_Scene, description);
        }
        // Looks at the written vertices only, not at spare room. With none written it returns the
        // largest float, so a check that the cloth is near or below some height fails instead of
        // passing on empty data.
        static float LowestY(const ClothArrays& arrays)
        {
            float lowest = std::numeric_limits<float>::max();
            for (uint32_t i = 0; i < arrays.vertexCount; i++)
                lowest = std::min(lowest, arrays.positions[i].y);
            return lowest;
        }
    };
}

TEST_F(PhysicsKitClothTest, CookingRefusesMeshesItCannotMakeAndReadsBackWhatItWrote)
{
    const Grid grid(3, 1.0f, false);
    // The grid has vertices 0 to 8, so 9 is the first index out of range.
    const uint16_t pastTheEnd[] = { 0, 1, 9 };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float notFinite[] = { 0, 0, 0, 1, 0, 0, nan, 0, 1 };
    // The limits behind two of the cases: a triangle needs a stride of at least 3 * 2 = 6 bytes,
    // so 4 is too small, and 16-bit indices can name 65536 vertices, fewer than 70000.
    struct Case
    {
        const char* what;
        int vertices;
        int triangles;
        const void* points;
        const void* indices;
        int triangleStride;
    } cases[] = {
        { "no triangle", 9, 0, grid.points.data(), grid.triangles.data(), 6 },
        { "an index past the vertices", 9, 1, grid.points.data(), pastTheEnd, 6 },
        { "a point that is not finite", 3, 1, notFinite, grid.triangles.data(), 6 },
        { "a triangle stride too small", 9, 8, grid.points.data(), grid.triangles.data(), 4 },
        { "more vertices than 16-bit indices reach", 70000, 1, grid.points.data(), grid.triangles.data(), 6 },
    };
    for (const Case& c : cases)
    {
        PhysicsKit::ClothMeshDescription description;
        description.vertexCount = c.vertices;
        description.triangleCount = c.triangles;
        description.points = c.points;
        description.triangles = c.indices;
        description.triangleStrideBytes = c.triangleStride;
        description.flags = PhysicsKit::kClothMesh16BitIndices;
        BufferStream stream;
        // Cleared in each round so that the count below is this case's own error and not a running
        // total.
        m_Stream.reports.clear();
        EXPECT_FALSE(PhysicsKit::CookClothMesh(description, stream)) << c.what;
        // A refused mesh must leave the stream untouched, so the input has to be judged before
        // anything is written.
        EXPECT_TRUE(stream.bytes.empty()) << c.what;
        EXPECT_EQ(1, m_Stream.Count(PhysicsKit::kErrorInvalidParameter)) << c.what;
    }

    PhysicsKit::ClothMesh* mesh = Cook(grid, PhysicsKit::kClothMesh16BitIndices | PhysicsKit::kClothMeshTearable);
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(9, PhysicsKit::GetClothMeshVertexCount(mesh));
    EXPECT_EQ((uint32_t)(PhysicsKit::kClothMesh16BitIndices | PhysicsKit::kClothMeshTearable), PhysicsKit::GetClothMeshFlags(mesh));
    EXPECT_EQ(1, PhysicsKit::GetClothMeshCount(m_SDK));

    // An empty stream must give no mesh. The mesh count of 0 at the end of the test also shows
    // that this attempt left nothing registered.
    BufferStream empty;
    EXPECT_EQ(nullptr, PhysicsKit::CreateClothMesh(m_SDK, empty));

    // In use by a cloth it stays; afterwards it goes.
    ClothArrays arrays(9, (int)grid.triangles.size(), 1);
    PhysicsKit::ClothDescription description;
    description.clothMesh = mesh;
    description.meshData = arrays.Data(false);
    PhysicsKit::Cloth* cloth = PhysicsKit::CreateCloth(m_Scene, description);
    ASSERT_NE(nullptr, cloth);
    m_Stream.reports.clear();
    // This release must fail with one error and leave the mesh valid, because the cloth still
    // refers to it. The same call succeeds further down, once the cloth is gone.
    PhysicsKit::ReleaseClothMesh(m_SDK, mesh);
    EXPECT_EQ(1, m_Stream.Count(PhysicsKit::kErrorInvalidOperation));
    EXPECT_FALSE(PhysicsKit::IsSceneEmpty(m_Scene));
    PhysicsKit::ReleaseCloth(m_Scene, cloth);
    PhysicsKit::ReleaseClothMesh(m_SDK, mesh);
    EXPECT_EQ(0, PhysicsKit::GetClothMeshCount(m_SDK));
    EXPECT_TRUE(PhysicsKit::IsSceneEmpty(m_Scene));
}

TEST_F(PhysicsKitClothTest, DescriptionsOutOfRangeAreRefused)
{
    const Grid grid(2, 1.0f, false);
    ClothArrays arrays(4, 6, 1);
    PhysicsKit::ClothMesh* mesh = Cook(grid);
    ASSERT_NE(nullptr, mesh);
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(PhysicsKit::ClothDescription&);
    } cases[] = {
        { "no cloth mesh", [](PhysicsKit::ClothDescription& d) { d.clothMesh = nullptr; } },
        { "density 0", [](PhysicsKit::ClothDescription& d) { d.density = 0.0f; } },
        { "stretching stiffness 0", [](PhysicsKit::ClothDescription& d) { d.stretchingStiffness = 0.0f; } },
        { "friction above 1", [](PhysicsKit::ClothDescription& d) { d.friction = 1.5f; } },
        { "tear factor below 1", [](PhysicsKit::ClothDescription& d) { d.tearFactor = 0.5f; } },
        { "collision group 32", [](PhysicsKit::ClothDescription& d) { d.collisionGroup = 32; } },
        { "a thickness that is not finite", [](PhysicsKit::ClothDescription& d) { d.thickness = std::numeric_limits<float>::infinity(); } },
    };
    for (const Case& c : cases)
    {
        // Each round starts from a fresh description, so one case's change cannot leak into the
        // next. The cooking test creates a cloth from the same kind of description unchanged,
        // which ties the refusal to the single changed field.
        PhysicsKit::ClothDescription description;
        description.clothMesh = mesh;
        description.meshData = arrays.Data(false);
        c.change(description);
        m_Stream.reports.clear();
        EXPECT_EQ(nullptr, PhysicsKit::CreateCloth(m_Scene, description)) << c.what;
        EXPECT_EQ(1, m_Stream.Count(PhysicsKit::kErrorInvalidParameter)) << c.what;
    }
    EXPECT_EQ(0, PhysicsKit::GetClothCount(m_Scene));
}

// The cloth meets the world through contacts that have no actor on the cloth's side: the
// scene's contact reports must pass them by and still report the bodies' own contacts.
TEST_F(PhysicsKitClothTest, AClothFallsOntoTheGroundBesideReportedBodiesAndWritesItsArrays)
{
    RecordingContacts contacts;
    PhysicsKit::SetContactReport(m_Scene, &contacts);
    // Only the start of a touch between two members of group 0 is reported, so a box that goes on
    // resting on the ground still counts as one event.
    PhysicsKit::SetActorGroupPairFlags(m_Scene, 0, 0, PhysicsKit::kNotifyOnStartTouch);
    MakeGround();
    // At x = 10 the box is far from the cloth, which spans 5 * 0.4 = 2 units from -1 to 1. The two
    // never meet, so the only expected event is box against ground.
    PhysicsKit::Actor* box = Make(Box(Vector3f(0.5f, 0.5f, 0.5f)), Vector3f(10.0f, 2.0f, 0.0f), true);
    const Grid grid(6, 0.4f, false);
    ClothArrays arrays(grid.VertexCount(), (int)grid.triangles.size(), 1);
    PhysicsKit::Cloth* cloth = MakeCloth(grid, arrays, Vector3f(-1.0f, 1.0f, -1.0f));
    ASSERT_NE(nullptr, cloth);
    EXPECT_EQ(36, PhysicsKit::GetClothVertexCount(cloth));

    Run(2.0f);
    EXPECT_EQ(36u, arrays.vertexCount);
    EXPECT_EQ(grid.triangles.size(), (size_t)arrays.indexCount);
    for (uint32_t i = 0; i < arrays.indexCount; i++)
        EXPECT_LT(arrays.indices[i], 36u);
    // On the ground, not through it.
    EXPECT_LT(std::fabs(LowestY(arrays)), 0.2f);
    // Squaring accepts a normal pointing up or down. For a unit normal, y * y above 0.5 means a
    // tilt of less than 45 degrees from the vertical.
    for (uint32_t i = 0; i < arrays.vertexCount; i++)
        EXPECT_GT(arrays.normals[i].y * arrays.normals[i].y, 0.5f) << "lying flat";
    // This has to stop the test on failure, since the next line reads the first event.
    ASSERT_EQ(1u, contacts.events.size());
    EXPECT_TRUE(contacts.events[0].first == box || contacts.events[0].second == box);
    EXPECT_NEAR(0.5f, Height(box), 0.05f);
}

// One cloth goes through all phases, so each phase starts from the height and motion the previous
// one left behind. That is why later checks compare with a recorded height, not with the starting
// 5.
TEST_F(PhysicsKitClothTest, GravityFlagExternalAccelerationAndSleepDecideHowTheClothMoves)
{
    const Grid grid(3, 0.5f, false);
    ClothArrays arrays(grid.VertexCount(), (int)grid.triangles.size(), 1);
    // The explicit 0 replaces the helper's default gravity flag.
    PhysicsKit::Cloth* cloth = MakeCloth(grid, arrays, Vector3f(0.0f, 5.0f, 0.0f), 0);
    ASSERT_NE(nullptr, cloth);

    Run(0.5f);
    EXPECT_NEAR(5.0f, LowestY(arrays), 1e-4f) << "without the gravity flag";

    // From rest, an acceleration of 4 over half a second lifts the cloth by about 0.5 * 4 * 0.25 =
    // 0.5, to 5.5. The limit of 5.3 leaves some slack for damping and stepping.
    PhysicsKit::SetClothExternalAcceleration(cloth, Vector3f(0.0f, 4.0f, 0.0f));
    Run(0.5f);
    EXPECT_GT(LowestY(arrays), 5.3f);

    PhysicsKit::SetClothExternalAcceleration(cloth, Vector3f(0.0f, 0.0f, 0.0f));
    PhysicsKit::SetClothFlags(cloth, PhysicsKit::kClothGravity);
    // Gravity is already on at this point, so an unchanged height after the run can only come from
    // sleeping.
    PhysicsKit::PutClothToSleep(cloth);
    EXPECT_TRUE(PhysicsKit::IsClothSleeping(cloth));
    const float asleep = LowestY(arrays);
    Run(0.5f);
    EXPECT_FLOAT_EQ(asleep, LowestY(arrays));

    // Waking the cloth first makes sure that the next unchanged height is due to the static flag
    // and not to leftover sleep.
    PhysicsKit::WakeUpCloth(cloth, 0.4f);
    EXPECT_FALSE(PhysicsKit::IsClothSleeping(cloth));
    PhysicsKit::SetClothFlags(cloth, PhysicsKit::kClothGravity | PhysicsKit::kClothStatic);
    Run(0.5f);
    EXPECT_FLOAT_EQ(asleep, LowestY(arrays)) << "static";
    PhysicsKit::SetClothFlags(cloth, PhysicsKit::kClothGravity);
    Run(0.5f);
    EXPECT_LT(LowestY(arrays), asleep - 0.5f);
}

TEST_F(PhysicsKitClothTest, ShapeGroupsThatDoNotCollideLetTheClothThrough)
{
    MakeGround(2);
    PhysicsKit::SetGroupCollisionFlag(m_Scene, 1, 2, false);
    const Grid grid(3, 0.5f, false);
    ClothArrays arrays(grid.VertexCount(), (int)grid.triangles.size(), 1);
    // Filled in by hand because MakeCloth has no parameter for the collision group. The flags stay
    // at their defaults, and the test needs those to let the cloth fall.
    PhysicsKit::ClothDescription description;
    description.clothMesh = Cook(grid);
    description.globalPose.position = Vector3f(0.0f, 0.5f, 0.0f);
    description.meshData = arrays.Data(false);
    description.collisionGroup = 1;
    ASSERT_NE(nullptr, PhysicsKit::CreateCloth(m_Scene, description));
    // The cloth starts 0.5 above the ground. Had it landed, its lowest point would stay near 0, so
    // a point below -1 shows that it passed through.
    Run(1.0f);
    EXPECT_LT(LowestY(arrays), -1.0f);
}

TEST_F(PhysicsKitClothTest, AttachmentsPinToStaticShapesAndHoldBodiesUntilTheyGo)
{
    // A flag hanging from a static bar along its top row, a box held by its bottom row.
    PhysicsKit::Actor* bar = Make(Box(Vector3f(2.0f, 0.1f, 0.3f)), Vector3f(1.0f, 0.0f, 0.0f), false);
    // The grid spans x from 0 to 2 and y from 0 to -2. Box takes half extents, so the bar covers y
    // from -0.1 to 0.1 and contains the top row but not the second row at -0.5.
    const Grid grid(5, 0.5f, true);
    ClothArrays arrays(grid.VertexCount(), (int)grid.triangles.size(), 1);
    PhysicsKit::Cloth* cloth = MakeCloth(grid, arrays, Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_NE(nullptr, cloth);
    // Centred at the height of the bottom row, y = -2, and wide enough to contain all five of its
    // vertices. It has to be in place before the attach call below.
    PhysicsKit::Actor* weight = Make(Box(Vector3f(1.5f, 0.1f, 0.3f)), Vector3f(1.0f, -2.0f, 0.0f), true);
    PhysicsKit::AttachClothToShape(cloth, PhysicsKit::GetShape(bar, 0), 0);
    PhysicsKit::AttachClothToShape(cloth, PhysicsKit::GetShape(weight, 0), PhysicsKit::kClothAttachmentTwoWay);
    // Attachments are counted per shape, not per vertex: two shapes give 2 although each holds a
    // row of five.
    EXPECT_EQ(2, PhysicsKit::GetClothAttachmentCount(cloth));

    Run(1.0f);
    for (int column = 0; column < 5; column++)
        EXPECT_FLOAT_EQ(0.0f, arrays.positions[column].y) << "pinned top row";
    // The cloth in the shape group test drops more than 1.5 in the same time; a weight falling
    // freely like that from -2 would end below -3.
    EXPECT_GT(Height(weight), -3.0f) << "held by the cloth";

    // Releasing the actor must drop its attachment without a detach call, while the bar's
    // attachment is removed explicitly.
    PhysicsKit::ReleaseActor(weight);
    EXPECT_EQ(1, PhysicsKit::GetClothAttachmentCount(cloth));
    PhysicsKit::DetachClothFromShape(cloth, PhysicsKit::GetShape(bar, 0));
    EXPECT_EQ(0, PhysicsKit::GetClothAttachmentCount(cloth));
    Run(0.5f);
    EXPECT_LT(arrays.positions[0].y, -0.5f) << "let go";
}

TEST_F(PhysicsKitClothTest, ATearableClothSplitsVerticesWithTheirParentsOnlyWhereItMay)
{
    // Tearing needs three things together: the cloth flag, a mesh cooked as tearable and a parent
    // array. The first case has all three, and each other case takes away exactly one.
    struct Case
    {
        const char* what;
        uint32_t flags;
        uint32_t meshFlags;
        bool parents;
        bool tears;
    } cases[] = {
        { "tearable", PhysicsKit::kClothGravity | PhysicsKit::kClothTearable, PhysicsKit::kClothMesh16BitIndices | PhysicsKit::kClothMeshTearable, true, true },
        { "not flagged tearable", PhysicsKit::kClothGravity, PhysicsKit::kClothMesh16BitIndices | PhysicsKit::kClothMeshTearable, true, false },
        { "mesh not cooked tearable", PhysicsKit::kClothGravity | PhysicsKit::kClothTearable, PhysicsKit::kClothMesh16BitIndices, true, false },
        { "no parent array", PhysicsKit::kClothGravity | PhysicsKit::kClothTearable, PhysicsKit::kClothMesh16BitIndices | PhysicsKit::kClothMeshTearable, false, false },
    };
    for (const Case& c : cases)
    {
        PhysicsKit::Actor* bar = Make(Box(Vector3f(2.0f, 0.1f, 0.3f)), Vector3f(1.0f, 0.0f, 0.0f), false);
        const Grid grid(5, 0.5f, true);
        // Room 2 gives 50 vertex slots for 25 vertices, which is the ceiling checked after the
        // pull.
        ClothArrays arrays(grid.VertexCount(), (int)grid.triangles.size(), 2);
        PhysicsKit::Cloth* cloth = MakeCloth(grid, arrays, Vector3f(0.0f, 0.0f, 0.0f), c.flags, c.parents, c.meshFlags);
        ASSERT_NE(nullptr, cloth) << c.what;
        // A factor close to the lower bound of 1 and a low stiffness let the pull below
        // overstretch the cloth within 60 steps.
        PhysicsKit::SetClothTearFactor(cloth, 1.2f);
        PhysicsKit::SetClothStretchingStiffness(cloth, 0.2f);
        PhysicsKit::AttachClothToShape(cloth, PhysicsKit::GetShape(bar, 0), 0);
        for (int i = 0; i < 60; i++)
        {
            // The point is where vertex 20, the first of the bottom row, starts. The pull is
            // applied anew before each step, which is why this loop steps the scene itself instead
            // of calling Run.
            PhysicsKit::AddClothForceAtPosition(cloth, Vector3f(0.0f, -2.0f, 0.0f), Vector3f(0.0f, -30.0f, 0.0f), 0.0f, PhysicsKit::kForceModeVelocityChange);
            PhysicsKit::Simulate(m_Scene, kKitStep);
        }
        EXPECT_EQ(c.tears, arrays.vertexCount > 25u) << c.what;
        EXPECT_LE(arrays.vertexCount, 50u) << c.what;
        for (uint32_t i = 0; i < arrays.indexCount; i++)
            EXPECT_LT(arrays.indices[i], arrays.vertexCount) << c.what;
        if (c.parents)
        {
            EXPECT_EQ(arrays.vertexCount, arrays.parentCount) << c.what;
            // The 25 original vertices are their own parents, and a vertex added by tearing names
            // an earlier one. Vertex 25 split from 20 would hold 20, so following parents always
            // ends at an original.
            for (uint32_t i = 0; i < arrays.parentCount; i++)
                EXPECT_TRUE(i < 25u ? arrays.parents[i] == i : arrays.parents[i] < i) << c.what << " " << i;
        }
        // The cloth has to go before the arrays it writes into leave scope at the end of this
        // round. The bar goes too, since the next round puts one in the same place.
        PhysicsKit::ReleaseCloth(m_Scene, cloth);
        PhysicsKit::ReleaseActor(bar);
    }
}

TEST_F(PhysicsKitClothTest, ConstrainedParticlesStayWithinTheirMaximumDistance)
{
    const Grid grid(3, 0.5f, true);
    ClothArrays arrays(grid.VertexCount(), (int)grid.triangles.size(), 1);
    PhysicsKit::Cloth* cloth = MakeCloth(grid, arrays, Vector3f(0.0f, 0.0f, 0.0f), PhysicsKit::kClothGravity | PhysicsKit::kClothDisableCollision);
    ASSERT_NE(nullptr, cloth);
    std::vector<Vector3f> anchors(9);
    std::vector<Vector3f> normals(9, Vector3f(0.0f, 0.0f, 1.0f));
    for (int i = 0; i < 9; i++)
        anchors[i] = Vector3f(grid.points[3 * i] + 3.0f, grid.points[3 * i + 1], grid.points[3 * i + 2]);
    std::vector<PhysicsKit::ClothConstrainCoefficients> coefficients(9, PhysicsKit::ClothConstrainCoefficients{ 0.1f, 0.0f, 0.0f, 0.0f });
    // A maximum distance of 0 pins vertex 0 to its anchor, while the others may stray by up to
    // 0.1.
    coefficients[0].maxDistance = 0.0f;
    // The anchors lie 3 units to the side of where the cloth was made. Moving the particles there
    // first lets them start within their limits instead of 3 units outside.
    PhysicsKit::SetClothPositions(cloth, anchors.data(), sizeof(Vector3f));
    PhysicsKit::SetClothConstrainPositions(cloth, anchors.data(), sizeof(Vector3f));
    PhysicsKit::SetClothConstrainNormals(cloth, normals.data(), sizeof(Vector3f));
    PhysicsKit::SetClothConstrainCoefficients(cloth, coefficients.data(), sizeof(PhysicsKit::ClothConstrainCoefficients));
    Run(1.0f);
    EXPECT_NEAR(0.0f, Magnitude(arrays.positions[0] - anchors[0]), 1e-5f);
    for (int i = 1; i < 9; i++)
        EXPECT_LE(Magnitude(arrays.positions[i] - anchors[i]), 0.1f + 1e-4f) << i;
    // Vertex 8 is the corner opposite the pinned one. Sinking by more than 0.05 shows that the
    // constraint limits movement and does not simply freeze the particles.
    EXPECT_LT(arrays.positions[8].y, anchors[8].y - 0.05f) << "sagging within its room";
}
