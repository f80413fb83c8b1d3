/*
 * Checks that the ground the physics kit reports is the ground Heightmap::GetInterpolatedHeight
 * computes. MakeHills fills a 65 x 65 heightmap, builds a field from its description and hangs it
 * on a static actor; rays and a dropped sphere then probe that actor and are compared with the
 * map. That field is made straight in the SDK, so a test that edits the map edits the field by
 * hand too. The last test instead installs a physics module and lets the heightmap create, update
 * and release its own field. The kit objects live in the fixture, and TearDown releases what a
 * test leaves in them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Terrain/TerrainTestFixture.h"
#include "Tests/Support/PhysicsKitTestFixture.h"

namespace
{
    // A terrain heightmap and a kit scene with its height field on a static actor.
    class TerrainPhysicsTest : public TerrainTest
    {
    protected:
        void SetUp() override
        {
            TerrainTest::SetUp();
            PhysicsKit::TestControl::Reset();
            m_SDK = PhysicsKit::CreateSDK(PhysicsKit::kInterfaceVersion, &KitMemory(), &m_Stream, PhysicsKit::SDKDescription());
            ASSERT_NE(nullptr, m_SDK);
            PhysicsKit::SceneDescription description;
            description.gravity = Vector3f(0.0f, -9.81f, 0.0f);
            m_Scene = PhysicsKit::CreateScene(m_SDK, description);
            ASSERT_NE(nullptr, m_Scene);
        }
        void TearDown() override
        {
            // The actor goes before the field: its shape holds a reference, and the kit refuses to
            // release a field in use. Tests that release either one themselves set the pointer to
            // null so that it is not released twice.
            if (m_Actor != nullptr)
                PhysicsKit::ReleaseActor(m_Actor);
            if (m_Field != nullptr)
                PhysicsKit::ReleaseHeightField(m_SDK, m_Field);
            PhysicsKit::ReleaseScene(m_Scene);
            PhysicsKit::ReleaseSDK(m_SDK);
            PhysicsKit::TestControl::Reset();
            TerrainTest::TearDown();
        }

        // Heights of a few hills over a 65 x 65 grid of the given size, then the kit's field
        // and its shape with the heightmap's scale, the actor standing at origin.
        Heightmap& MakeHills(const Vector3f& size, const Vector3f& origin)
        {
            m_Terrain = MakeTerrain(65);
            Heightmap& map = m_Terrain->GetHeightmap();
            map.SetSize(size);
            // Heights are normalized: the waves span 0.2 to 0.8 and the lone bump at x 20, z 30
            // adds 0.15, so nothing exceeds 0.95. This array is laid out z by z, x running
            // fastest.
            std::vector<float> values(65 * 65);
            for (int z = 0; z < 65; z++)
                for (int x = 0; x < 65; x++)
                    values[z * 65 + x] = 0.5f + 0.3f * std::sin(x * 0.31f) * std::cos(z * 0.17f) + (x == 20 && z == 30 ? 0.15f : 0.0f);
            map.SetHeights(0, 0, 65, 65, values.data(), false);
            PhysicsKit::HeightFieldDescription description;
            map.BuildHeightFieldDesc(description);
            EXPECT_EQ(65, description.rows);
            EXPECT_EQ(65, description.columns);
            EXPECT_EQ(4, description.sampleStride);
            EXPECT_EQ(4.0f, description.convexEdgeThreshold);
            // The kit's samples run the other way, x as the row and z as the column: index 3 * 65
            // + 9 is row 3, column 9, which is x 3, z 9 in the map.
            EXPECT_EQ(Heightmap::MakePhysicsSample(map.GetRawHeight(3, 9), 0), static_cast<const uint32_t*>(description.samples)[3 * 65 + 9]);
            m_Field = PhysicsKit::CreateHeightField(m_SDK, description);
            Heightmap::FreeHeightFieldDesc(description);
            EXPECT_NE(nullptr, m_Field);
            PhysicsKit::ShapeDescription shape;
            shape.type = PhysicsKit::kShapeHeightField;
            shape.heightField = m_Field;
            // A height of 1 is stored as 32766, so 0.5 becomes 16383 and comes back as half of
            // GetScale().y. Rows take the x scale and columns the z scale, matching the sample
            // order.
            shape.heightScale = map.GetScale().y / 32766.0f;
            shape.rowScale = map.GetScale().x;
            shape.columnScale = map.GetScale().z;
            PhysicsKit::ActorDescription actor;
            actor.globalPose.position = origin;
            actor.shapes = &shape;
            actor.shapeCount = 1;
            m_Actor = PhysicsKit::CreateActor(m_Scene, actor);
            EXPECT_NE(nullptr, m_Actor);
            // The one reference is the actor's shape; m_Field itself does not count as a user.
            EXPECT_EQ(1, PhysicsKit::GetHeightFieldReferenceCount(m_Field));
            return map;
        }

        // The ground the kit finds straight down at the local position (x, z), NaN for none.
        float CastDown(const Vector3f& origin, float x, float z)
        {
            // The ray starts 1000 above the origin's height and is 5000 long, so ground down to
            // 4000 below the origin is found. A miss gives NaN, which fails ASSERT_NEAR in the
            // caller because no comparison with NaN holds.
            PhysicsKit::RaycastHit hit;
            if (!PhysicsKit::RaycastClosestShape(m_Scene, origin + Vector3f(x, 1000.0f, z), Vector3f(0.0f, -1.0f, 0.0f), 5000.0f,
                                                 PhysicsKit::kAllShapes, 0xFFFFFFFFu, &hit))
                return std::nanf("");
            EXPECT_GT(hit.normal.y, 0.0f);
            return hit.point.y;
        }

        // Casts 780 rays: 13 cells along x, 10 along z, six points in each. The map must already
        // hold the same heights as m_Field. A failed assertion leaves this helper at once, but the
        // calling test goes on.
        void ExpectRaysMeetTheInterpolatedGround(Heightmap& map, const Vector3f& origin)
        {
            const Vector3f size = map.GetSize();
            // One raw step is 1/32766 of the vertical scale, so this allows a little over three
            // steps of rounding.
            const float tolerance = 1e-4f * map.GetScale().y;
            // Height inside a cell depends on which triangle the point falls in. (0.8, 0.1) and
            // (0.1, 0.8) lie on opposite sides of the u = v diagonal, (0.5, 0.5) is on both
            // diagonals, and (0.3, 0.7) is on the other one.
            const float fractions[][2] = { { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 0.8f, 0.1f }, { 0.1f, 0.8f }, { 0.3f, 0.7f }, { 0.95f, 0.02f } };
            for (int cx = 0; cx < 64; cx += 5)
                for (int cz = 0; cz < 64; cz += 7)
                    for (const auto& f : fractions)
                    {
                        const float u = ((float)cx + f[0]) / 64.0f;
                        const float v = ((float)cz + f[1]) / 64.0f;
                        // The interpolated height is measured from the terrain's base, while the
                        // ray hits in world space, so the actor's y is added.
                        const float expected = map.GetInterpolatedHeight(u, v) + origin.y;
                        ASSERT_NEAR(expected, CastDown(origin, u * size.x, v * size.z), tolerance) << cx << "+" << f[0] << ", " << cz << "+" << f[1];
                    }
        }

        // A function-local static outlives each fixture, so the address given to the SDK stays
        // valid through TearDown and the same allocator serves all tests.
        CountingAllocator& KitMemory()
        {
            static CountingAllocator allocator;
            return allocator;
        }

        RecordingStream m_Stream;
        PhysicsKit::SDK* m_SDK = nullptr;
        PhysicsKit::Scene* m_Scene = nullptr;
        PhysicsKit::HeightField* m_Field = nullptr;
        PhysicsKit::Actor* m_Actor = nullptr;
        TerrainData* m_Terrain = nullptr;
    };
}

TEST_F(TerrainPhysicsTest, RaysStraightDownMeetTheGroundWhereInterpolationPutsIt)
{
    // An offset origin and unequal sizes, 2 by 1.5 units per cell, make a lost translation or
    // swapped x and z show up as a wrong height.
    const Vector3f origin(10.0f, 5.0f, -20.0f);
    Heightmap& map = MakeHills(Vector3f(128.0f, 40.0f, 96.0f), origin);
    ExpectRaysMeetTheInterpolatedGround(map, origin);
}

TEST_F(TerrainPhysicsTest, ABlockReplacementMovesTheGroundTheRaysMeet)
{
    const Vector3f origin(0.0f, 0.0f, 0.0f);
    Heightmap& map = MakeHills(Vector3f(64.0f, 30.0f, 64.0f), origin);
    // The same block written into the heightmap and, as SetHeights lays it out, into the field.
    std::vector<float> values(12 * 9);
    for (size_t k = 0; k < values.size(); k++)
        values[k] = 0.9f - 0.01f * (float)k;
    // The block covers x 30 to 41 and z 40 to 48. The last values fall below zero (0.9 - 1.07 =
    // -0.17), so the samples below are read back from the map instead of being computed from this
    // array.
    map.SetHeights(30, 40, 12, 9, values.data(), false);
    std::vector<uint32_t> samples(12 * 9);
    for (int i = 0; i < 12; i++)
        for (int j = 0; j < 9; j++)
            samples[i * 9 + j] = Heightmap::MakePhysicsSample(map.GetRawHeight(30 + i, 40 + j), 0);
    // The stride is in bytes per row: 9 columns of 4 bytes, 36. Entry 5 * 9 + 2 of the block
    // therefore lands at row 30 + 5, column 40 + 2.
    ASSERT_TRUE(PhysicsKit::ReplaceHeightFieldBlock(m_Field, 30, 40, 12, 9, 9 * 4, samples.data()));
    EXPECT_EQ(samples[5 * 9 + 2], PhysicsKit::GetHeightFieldSample(m_Field, 35, 42));
    ExpectRaysMeetTheInterpolatedGround(map, origin);
    // Blocks that leave the field change nothing.
    EXPECT_FALSE(PhysicsKit::ReplaceHeightFieldBlock(m_Field, 60, 0, 12, 9, 9 * 4, samples.data()));
    EXPECT_FALSE(PhysicsKit::ReplaceHeightFieldBlock(m_Field, -1, 0, 1, 1, 4, samples.data()));
    // This block fits the field, but a stride of 8 bytes cannot hold a row of 9 samples (36
    // bytes).
    EXPECT_FALSE(PhysicsKit::ReplaceHeightFieldBlock(m_Field, 0, 0, 2, 9, 8, samples.data()));
    EXPECT_EQ(samples[5 * 9 + 2], PhysicsKit::GetHeightFieldSample(m_Field, 35, 42));
}

TEST_F(TerrainPhysicsTest, ASphereDroppedOnTheFieldRestsOnTheInterpolatedGround)
{
    const Vector3f origin(-5.0f, 2.0f, 3.0f);
    Heightmap& map = MakeHills(Vector3f(64.0f, 10.0f, 64.0f), origin);
    // A gentle spot: the sphere stays where it lands.
    const float u = 33.5f / 64.0f, v = 10.25f / 64.0f;
    const float radius = 0.25f;
    PhysicsKit::ShapeDescription sphere;
    sphere.type = PhysicsKit::kShapeSphere;
    sphere.radius = radius;
    PhysicsKit::ActorDescription actor;
    // GetInterpolatedHeight takes normalized coordinates, and 64 units over 64 cells puts the ball
    // at local x 33.5, z 10.25. Its centre starts 2 above the ground, so it falls about 1.75, some
    // 0.6 seconds; the 90 steps cover 1.5 seconds and leave time to settle.
    actor.globalPose.position = origin + Vector3f(u * 64.0f, map.GetInterpolatedHeight(u, v) + 2.0f, v * 64.0f);
    actor.dynamic = true;
    actor.shapes = &sphere;
    actor.shapeCount = 1;
    PhysicsKit::Actor* ball = PhysicsKit::CreateActor(m_Scene, actor);
    ASSERT_NE(nullptr, ball);
    for (int i = 0; i < 90; i++)
        PhysicsKit::Simulate(m_Scene, 1.0f / 60.0f);
    const Vector3f at = PhysicsKit::GetGlobalPose(ball).position - origin;
    // The ground is read under the place where the ball ended, since it may have slid. On a slope
    // of angle a the centre stands radius / cos(a) above the ground, so a tolerance of 0.05 covers
    // slopes up to about 33 degrees.
    const float ground = map.GetInterpolatedHeight(at.x / 64.0f, at.z / 64.0f);
    // The contact lies on the slope, not under the centre: allow the slope's share of the radius.
    EXPECT_NEAR(ground, at.y - radius, 0.05f);
    // TearDown knows just m_Actor, so the ball is released here.
    PhysicsKit::ReleaseActor(ball);
}

TEST_F(TerrainPhysicsTest, FieldsAreRefusedWhileUsedAndBadDescriptionsAreRefused)
{
    MakeHills(Vector3f(64.0f, 10.0f, 64.0f), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(1, PhysicsKit::GetHeightFieldCount(m_SDK));
    // This release is refused and leaves the field alive, which is why m_Field can still be
    // queried and released below.
    PhysicsKit::ReleaseHeightField(m_SDK, m_Field);
    EXPECT_EQ(1, PhysicsKit::GetHeightFieldCount(m_SDK)) << "in use by the actor's shape";
    PhysicsKit::ReleaseActor(m_Actor);
    m_Actor = nullptr;
    EXPECT_EQ(0, PhysicsKit::GetHeightFieldReferenceCount(m_Field));
    PhysicsKit::ReleaseHeightField(m_SDK, m_Field);
    m_Field = nullptr;
    EXPECT_EQ(0, PhysicsKit::GetHeightFieldCount(m_SDK));

    const uint32_t samples[4] = { 1, 2, 3, 4 };
    PhysicsKit::HeightFieldDescription bad;
    bad.rows = 1;
    bad.columns = 4;
    bad.samples = samples;
    EXPECT_EQ(nullptr, PhysicsKit::CreateHeightField(m_SDK, bad));
    // Two by two matches the four samples, so the format is now the one thing wrong. Each case
    // repairs the previous fault before adding its own.
    bad.rows = 2;
    bad.columns = 2;
    bad.format = 2;
    EXPECT_EQ(nullptr, PhysicsKit::CreateHeightField(m_SDK, bad));
    bad.format = PhysicsKit::kHeightFieldS16TM;
    bad.samples = nullptr;
    EXPECT_EQ(nullptr, PhysicsKit::CreateHeightField(m_SDK, bad));
    EXPECT_EQ(0, PhysicsKit::GetHeightFieldCount(m_SDK));
}

namespace
{
    // A physics module that makes its height fields in the test's SDK and counts the calls.
    class KitHeightFieldPhysics : public IPhysics
    {
    public:
        // The SDK is borrowed and has to outlive this module.
        explicit KitHeightFieldPhysics(PhysicsKit::SDK* sdk)
            : m_SDK(sdk) {}
        PhysicsKit::HeightField* CreateHeightField(const PhysicsKit::HeightFieldDescription& description) override
        {
            // Counts the request before the kit answers, so a refused description would be counted
            // too.
            created++;
            return PhysicsKit::CreateHeightField(m_SDK, description);
        }
        void ReleaseHeightField(PhysicsKit::HeightField* field) override
        {
            released++;
            PhysicsKit::ReleaseHeightField(m_SDK, field);
        }
        int created = 0;
        int released = 0;

    private:
        PhysicsKit::SDK* m_SDK;
    };
}

TEST_F(TerrainPhysicsTest, TheHeightmapMakesKeepsAndReleasesItsFieldThroughThePhysicsModule)
{
    IPhysics* saved = GetIPhysics();
    KitHeightFieldPhysics physics(m_SDK);
    // The module sits on the stack, so the saved one must be put back before this function ends.
    SetIPhysics(&physics);
    TerrainData* terrain = MakeTerrain(33);
    Heightmap& map = terrain->GetHeightmap();
    terrain->AwakeFromLoad(kAwakeFromLoadQueue);
    PhysicsKit::HeightField* field = map.GetExistingHeightField();
    ASSERT_NE(nullptr, field);
    EXPECT_EQ(1, physics.created);
    EXPECT_EQ(33, PhysicsKit::GetHeightFieldRows(field));
    EXPECT_EQ(4.0f, PhysicsKit::GetHeightFieldConvexEdgeThreshold(field));

    // Writes reach the field's samples as block replacements, x as the row.
    const float values[2] = { 0.5f, 0.25f };
    map.SetHeights(4, 9, 1, 2, values, false);
    // Width 1 and height 2 write x 4 at z 9 and 10, which are columns 9 and 10 of row 4. 0.25 *
    // 32766 is 8191.5, stored as 8192.
    EXPECT_EQ(Heightmap::MakePhysicsSample(16383, 0), PhysicsKit::GetHeightFieldSample(field, 4, 9));
    EXPECT_EQ(Heightmap::MakePhysicsSample(8192, 0), PhysicsKit::GetHeightFieldSample(field, 4, 10));
    // A resolution change reloads the same field at the new size.
    map.SetResolution(65);
    EXPECT_EQ(field, map.GetNxHeightField());
    EXPECT_EQ(65, PhysicsKit::GetHeightFieldRows(field));
    EXPECT_EQ(65, PhysicsKit::GetHeightFieldColumns(field));
    // The low 16 bits at the sample written above read zero, so the old heights are not carried to
    // the new size. The upper bits are left out of the comparison.
    EXPECT_EQ(0u, PhysicsKit::GetHeightFieldSample(field, 4, 9) & 0xFFFFu);
    EXPECT_EQ(1, physics.created);

    // The terrain is destroyed while the counting module is still installed, so that the release
    // reaches it.
    DestroySingleObject(terrain);
    EXPECT_EQ(1, physics.released);
    EXPECT_EQ(0, PhysicsKit::GetHeightFieldCount(m_SDK));
    SetIPhysics(saved);
}
