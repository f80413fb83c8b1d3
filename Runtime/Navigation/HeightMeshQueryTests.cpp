/*
 * Checks which height HeightMeshQuery picks, when a NavMesh asset creates such a query, and that a
 * crowd using it gives the same result for different worker counts. The fixture installs a stub
 * terrain manager whose heights follow a simple formula, so expected values can be worked out by
 * hand. Terrain registers an object with the stub and returns the list entry that refers to it.
 * Entries have to be in the list before the query or the asset uses them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <memory>
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Tests/Support/CrowdFixtures.h"
#include "Tests/Support/NavigationTestFixture.h"
#include "Tests/Support/TerrainHeightsOnly.h"

namespace
{
    // Terrains as the terrain module would answer for them: square, heights base + slope * x
    // from the entry's position, nothing outside 0..1 of the square.
    class StubTerrains : public TerrainHeightsOnly
    {
    public:
        struct Terrain
        {
            float size;
            float base;
            float slope;
        };

        // Uses the object only as a key, so an unknown one is refused without being touched. The
        // slope counts from the entry's position: base 0.5 and slope 0.1 at x = 1 from an origin
        // entry give 0.6. Points exactly on the border are still inside.
        bool SampleTerrainDataHeight(Object* terrainData, const Vector3f& position, const Vector3f& point, float& height) override
        {
            const auto found = terrains.find(terrainData);
            if (found == terrains.end())
                return false;
            const Terrain& t = found->second;
            const float u = (point.x - position.x) / t.size, v = (point.z - position.z) / t.size;
            if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f)
                return false;
            height = position.y + t.base + t.slope * (point.x - position.x);
            return true;
        }

        // Filled while a test sets up and only looked up afterwards, so worker threads can read it
        // together.
        std::map<const Object*, Terrain> terrains;
    };

    class HeightQueryTest : public NavigationTest
    {
    protected:
        void SetUp() override
        {
            NavigationTest::SetUp();
            // Saved before the stub replaces it, so that TearDown can put it back.
            m_Before = GetITerrainManager();
            SetITerrainManager(&m_Terrains);
        }

        void TearDown() override
        {
            // The stub is a member of the fixture; the global pointer must stop naming it before
            // the fixture is destroyed.
            SetITerrainManager(m_Before);
            NavigationTest::TearDown();
        }

        // A stand-in terrain asset: any object the stub knows.
        HeightmapData Terrain(float size, float base, float slope, const Vector3f& position = Vector3f(0, 0, 0))
        {
            // The type doesn't matter here: the stub goes by the address, and the entry needs an
            // object it can refer to.
            NavMesh* data = Create<NavMesh>();
            m_Terrains.terrains[data] = StubTerrains::Terrain{ size, base, slope };
            HeightmapData entry;
            entry.position = position;
            entry.terrainData = PPtr<Object>(data);
            return entry;
        }

        StubTerrains m_Terrains;
        ITerrainManager* m_Before = nullptr;
    };
}

TEST_F(HeightQueryTest, DetailAndTerrainHeightsNearestTheRaisedPointWin)
{
    // y = 1 + 0.25 x with detail fans: at (1, 1) the detail height is 1.25.
    NavMeshPtr slanted = ::MakeNavMesh(1);
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*slanted, "tile_2x2_slanted"));
    NavMeshPtr fans = ::MakeNavMesh(1);
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*fans, "tile_2x2_slanted_fan"));
    // The entry is made first and its object destroyed afterwards, which leaves a reference to
    // something that no longer exists.
    HeightmapData gone = Terrain(10.0f, 0.0f, 0.0f);
    DestroySingleObject(gone.terrainData.GetInstanceID() != 0 ? FindObjectByInstanceID(gone.terrainData.GetInstanceID()) : nullptr);

    struct Case
    {
        // fanTile picks the tile without detail triangles. list set to false binds null, which is
        // a different case from binding an empty list.
        const char* what;
        bool fanTile;
        bool list;
        std::vector<HeightmapData> terrains;
        float pointY;
        NavStatus status;
        float height;
    };
    // A point at 1.2 raised by 0.5 gives q = 1.7, so the detail at 1.25 is 0.45 away. A terrain at
    // 1.7 wins with 0, while one at 3.0 loses with 1.3. Between terrains, 1.6 is 0.1 away and 2.0
    // is 0.3 away, in either order.
    const Case cases[] = {
        { "detail alone", false, false, {}, 1.2f, kNavSuccess, 1.25f },
        { "a terrain nearer q", false, true, { Terrain(10, 1.7f, 0) }, 1.2f, kNavSuccess, 1.7f },
        { "the detail nearer q", false, true, { Terrain(10, 3.0f, 0) }, 1.2f, kNavSuccess, 1.25f },
        // q = 1.5: the detail (1.25) and the terrain (1.75) both lie 0.25 away.
        { "a tie goes to the terrain", false, true, { Terrain(10, 1.75f, 0) }, 1.0f, kNavSuccess, 1.75f },
        { "outside the terrain", false, true, { Terrain(10, 1.7f, 0, Vector3f(5, 0, 0)) }, 1.2f, kNavSuccess, 1.25f },
        { "terrain data gone", false, true, { gone }, 1.2f, kNavSuccess, 1.25f },
        { "a later nearer entry wins", false, true, { Terrain(10, 2.0f, 0), Terrain(10, 1.6f, 0) }, 1.2f, kNavSuccess, 1.6f },
        { "an earlier nearer entry stays", false, true, { Terrain(10, 1.6f, 0), Terrain(10, 2.0f, 0) }, 1.2f, kNavSuccess, 1.6f },
        { "no detail triangles, no list", true, false, {}, 1.2f, kNavFailure, 1.2f },
        { "no detail triangles, an empty list", true, true, {}, 1.2f, kNavFailure, 1.2f },
        { "no detail triangles, a terrain", true, true, { Terrain(10, 0.5f, 0.1f) }, 1.2f, kNavSuccess, 0.6f },
    };
    for (const Case& c : cases)
    {
        // Declared before the query, which keeps only a pointer to it.
        dynamic_array<HeightmapData> list(kMemNavigation);
        for (const HeightmapData& entry : c.terrains)
            list.push_back(entry);
        HeightMeshQuery query;
        query.bind(c.list ? &list : nullptr, 0.5f);
        const dtMeshTile* tile = (c.fanTile ? fans : slanted)->tileSlot(0);
        const float point[3] = { 1.0f, c.pointY, 1.0f };
        // A value no case expects, so the failing cases also prove that the output is written.
        float height = -99.0f;
        EXPECT_EQ(c.status, query.heightAt(tile, &tile->polygons[0], point, &height)) << c.what;
        EXPECT_NEAR(c.height, height, 1e-5f) << c.what;
    }
}

TEST_F(HeightQueryTest, TheAssetMakesAQueryOnlyWhereTheMeshNeedsOne)
{
    NavMesh* flat = MakeNavMesh("set_16x16");
    EXPECT_EQ(nullptr, flat->GetHeightQuery()) << "detail meshes and no terrains";
    EXPECT_EQ(nullptr, flat->GetPathQuery()->heightQuery());

    NavMesh* fans = MakeNavMesh("set_2x2_fan_heights");
    ASSERT_NE(nullptr, fans->GetHeightQuery());
    const HeightMeshQuery* query = static_cast<const HeightMeshQuery*>(fans->GetHeightQuery());
    // Compared exactly, so the asset has to arrive at the very same float.
    EXPECT_EQ(1.05f * 0.4f, query->GetClimbTolerance());
    EXPECT_EQ(query, fans->GetPathQuery()->heightQuery());

    // A flat mesh over a terrain rising 0.05 per unit along x.
    NavMesh* sloped = Create<NavMesh>();
    const std::vector<uint8_t> bytes = ReadNavigationFixture("set_16x16");
    sloped->SetMeshData(bytes.data(), bytes.size());
    // Added before Create, which is where the need for a height query is decided.
    sloped->GetHeightmaps().push_back(Terrain(16.0f, 0.0f, 0.05f));
    sloped->Create();
    ASSERT_NE(nullptr, sloped->GetHeightQuery());
    // Compares addresses: the query must read the asset's own list and not a copy.
    EXPECT_EQ(&sloped->GetHeightmaps(), static_cast<const HeightMeshQuery*>(sloped->GetHeightQuery())->GetHeightmaps());
    const dtNavMeshQuery& path = *sloped->GetPathQuery();
    // Index 136, which is row 8 and column 8 in rows of 16, for the point at (8.5, 8.5).
    const dtPolyRef polygon = SlotBaseRef(*sloped->GetTileMesh(), 0) | (8 * 16 + 8);
    const float at[3] = { 8.5f, 0.0f, 8.5f };
    float height = 0.0f;
    ASSERT_EQ(kNavSuccess, path.polygonHeight(polygon, at, &height));
    // 0.05 * 8.5 = 0.425, although the mesh itself is flat.
    EXPECT_NEAR(0.425f, height, 1e-5f);

    // The crowd takes it, and a walking agent follows the slope.
    LoadSettings(sloped);
    EXPECT_EQ(sloped->GetHeightQuery(), Crowd()->query()->heightQuery());
    NavMeshAgent* agent = MakeAgent("walker", Vector3f(2.5f, 0, 8.5f));
    ASSERT_TRUE(agent->SetDestination(Vector3f(13.5f, 0, 8.5f)));
    // 30 frames of 0.05 make 1.5 seconds of walking.
    for (int i = 0; i < 30; i++)
        Frame(0.05f);
    const Vector3f position = TransformOf(*agent).GetPosition();
    // The agent must have left its start at 2.5 by a clear distance, so the height below is
    // checked on ground it walked to.
    EXPECT_GT(position.x, 5.0f);
    EXPECT_NEAR(0.05f * position.x, position.y, 0.02f);

    // Cleanup takes the query with the mesh.
    sloped->Cleanup();
    EXPECT_EQ(nullptr, sloped->GetHeightQuery());
}

// Runs the same crowd with one, two and four workers, sharing one query, and compares the final
// positions.
TEST_F(HeightQueryTest, CrowdUpdatesWithTheQueryDoNotDependOnTheWorkers)
{
    dynamic_array<HeightmapData> list(kMemNavigation);
    list.push_back(Terrain(16.0f, 0.0f, 0.05f));
    HeightMeshQuery query;
    query.bind(&list, 0.42f);
    // Builds a new world and scheduler on each call, so nothing carries over from one run to the
    // next.
    auto run = [&](int workers) {
        CrowdWorld world("tile_16x16", 16.0f);
        world.crowd->setHeightQuery(&query);
        std::unique_ptr<JobScheduler> scheduler(workers > 0 ? new JobScheduler(workers, 16) : nullptr);
        world.crowd->useScheduler(scheduler.get(), workers == 0);
        dtMemberParams params = CrowdParams();
        params.radius = 0.3f;
        // Six rows of ten members head for mirrored targets: member 0 goes from (0.5, 0.5) to
        // (15.5, 15.5), member 59 from (14, 13) to (2, 3). Their ways cross, so members affect one
        // another and a dependence on job order would have a chance to show.
        for (int i = 0; i < 60; i++)
        {
            const int member = world.add(0.5f + float(i % 10) * 1.5f, 0.0f, 0.5f + float(i / 10) * 2.5f, params);
            const float target[3] = { 15.5f - float(i % 10) * 1.5f, 0.0f, 15.5f - float(i / 10) * 2.5f };
            world.crowd->planTo(member, world.polygonAt(target[0], target[2]), target);
        }
        world.step(1.0f / 30.0f, 40);
        std::vector<float> positions;
        for (int i = 0; i < 60; i++)
            positions.insert(positions.end(), world.crowd->member(i).position, world.crowd->member(i).position + 3);
        return positions;
    };
    // The run with one worker is the reference for the others.
    const std::vector<float> alone = run(1);
    bool climbed = false;
    // Positions are stored as x, y, z, so i + 1 is a height. On this slope 0.1 is reached at x =
    // 2; if no member rose above it, equal results would say nothing about the terrain.
    for (size_t i = 0; i < alone.size(); i += 3)
        climbed = climbed || alone[i + 1] > 0.1f;
    EXPECT_TRUE(climbed) << "heights come from the terrain";
    // Exact equality of floats, without a tolerance: even a different order of summing could show
    // up here.
    for (int workers : { 2, 4 })
        EXPECT_EQ(alone, run(workers)) << workers << " workers";
}
