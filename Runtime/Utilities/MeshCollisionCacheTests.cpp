#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Runtime/Utilities/MeshCollisionCache.h"
#include "Tests/Support/ScriptedPhysics.h"

namespace
{
    using Calls = std::vector<std::string>;

    class MeshCollisionCacheTest : public RenderersTest
    {
    protected:
        // As the loader does: read on the loading thread, then awoken from the load queue.
        Mesh* LoadMesh(int usageFlags, bool awake = true)
        {
            Mesh* mesh = Create<Mesh>();
            mesh->SetMeshUsageFlags(usageFlags);
            mesh->AwakeOnLoadingThread();
            if (awake)
                mesh->AwakeFromLoad(kAwakeFromLoadQueue);
            return mesh;
        }

        static void MoveVertices(Mesh& mesh)
        {
            const Vector3f vertices[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
            mesh.SetVertices(vertices, 3);
        }

        static std::string Kind(void* pointer)
        {
            const ScriptedPhysics::Handle* handle = ScriptedPhysics::Describe(pointer);
            return handle == nullptr ? "null" : handle->what;
        }

        ScriptedPhysics m_Physics;
    };
}

TEST_F(MeshCollisionCacheTest, WithoutUsageFlagsNothingIsCookedUntilAColliderAsks)
{
    Mesh* mesh = LoadMesh(0);
    const MeshCollisionCache& cache = mesh->GetCollisionCache();
    EXPECT_TRUE(m_Physics.Calls().empty());
    EXPECT_FALSE(cache.HasTriangleMesh());
    EXPECT_FALSE(cache.HasConvexMesh());

    EXPECT_EQ("triangle mesh", Kind(mesh->GetTriangleCollisionData()));
    EXPECT_EQ("convex mesh", Kind(mesh->GetConvexCollisionData()));
    void* again = mesh->GetTriangleCollisionData();
    EXPECT_EQ("triangle mesh", Kind(again));
    EXPECT_EQ((Calls{ "create triangle mesh from mesh", "create convex mesh from mesh" }), m_Physics.Calls()) << "cooked once per kind";
}

TEST_F(MeshCollisionCacheTest, UsageFlagsCookStreamsAtLoadThatTheQueueAwakeTurnsIntoKitMeshes)
{
    Mesh* mesh = LoadMesh(MeshCollisionCache::kPrepareTrianglesAtLoad, false);
    const MeshCollisionCache& cache = mesh->GetCollisionCache();
    EXPECT_EQ((Calls{ "cook triangle stream" }), m_Physics.Calls());
    EXPECT_TRUE(cache.HasTriangleStream());
    EXPECT_FALSE(cache.HasTriangleMesh());
    EXPECT_FALSE(cache.HasConvexStream());

    mesh->AwakeFromLoad(kAwakeFromLoadQueue);
    EXPECT_EQ((Calls{ "cook triangle stream", "create triangle mesh from triangle stream 1", "destroy stream: triangle stream 1" }), m_Physics.Calls());
    EXPECT_TRUE(cache.HasTriangleMesh());
    EXPECT_FALSE(cache.IsDirty()) << "a file awake does not count as a change";
    EXPECT_EQ("triangle mesh", Kind(mesh->GetTriangleCollisionData()));
    EXPECT_EQ(3u, m_Physics.Calls().size()) << "the kit mesh was kept";
}

TEST_F(MeshCollisionCacheTest, BothUsageFlagsCookBothKinds)
{
    Mesh* mesh = LoadMesh(MeshCollisionCache::kPrepareTrianglesAtLoad | MeshCollisionCache::kPrepareConvexAtLoad);
    EXPECT_EQ((Calls{ "cook triangle stream", "cook convex stream", "create triangle mesh from triangle stream 1",
                      "destroy stream: triangle stream 1", "create convex mesh from convex stream 2", "destroy stream: convex stream 2" }),
              m_Physics.Calls());
    EXPECT_TRUE(mesh->GetCollisionCache().HasTriangleMesh());
    EXPECT_TRUE(mesh->GetCollisionCache().HasConvexMesh());
}

TEST_F(MeshCollisionCacheTest, NewVerticesMarkDirtyOnlyWhileKitMeshesExist)
{
    Mesh* without = LoadMesh(0);
    MoveVertices(*without);
    EXPECT_FALSE(without->GetCollisionCache().IsDirty());

    Mesh* with = LoadMesh(0);
    with->GetTriangleCollisionData();
    MoveVertices(*with);
    EXPECT_TRUE(with->GetCollisionCache().IsDirty());

    Mesh* code = Create<Mesh>();
    code->GetConvexCollisionData();
    code->AwakeFromLoad(kAwakeCreatedByCode);
    EXPECT_TRUE(code->GetCollisionCache().IsDirty()) << "an awake that is no file load counts as a change";
}

TEST_F(MeshCollisionCacheTest, ReleaseGoesThroughEachKindsOwnOperation)
{
    Mesh* mesh = LoadMesh(0);
    mesh->GetTriangleCollisionData();
    mesh->GetConvexCollisionData();
    m_Physics.Calls().clear();
    mesh->ReleaseBeforeDelete();
    EXPECT_EQ((Calls{ "release triangle mesh: triangle mesh 1", "release convex mesh: convex mesh 2" }), m_Physics.Calls());
    EXPECT_FALSE(mesh->GetCollisionCache().HasTriangleMesh());
    EXPECT_FALSE(mesh->GetCollisionCache().HasConvexMesh());
}

TEST_F(MeshCollisionCacheTest, StreamsStayStreamsBetweenLoadAndAwake)
{
    // Destroyed before its awake: the streams go as streams, never as meshes.
    Mesh* destroyed = LoadMesh(MeshCollisionCache::kPrepareTrianglesAtLoad | MeshCollisionCache::kPrepareConvexAtLoad, false);
    destroyed->ReleaseBeforeDelete();
    EXPECT_EQ((Calls{ "cook triangle stream", "cook convex stream", "destroy stream: triangle stream 1", "destroy stream: convex stream 2" }),
              m_Physics.Calls());

    // Asked for before its awake: the collider gets a kit mesh made from the stream.
    m_Physics.Calls().clear();
    Mesh* early = LoadMesh(MeshCollisionCache::kPrepareConvexAtLoad, false);
    EXPECT_EQ("convex mesh", Kind(early->GetConvexCollisionData()));
    EXPECT_EQ((Calls{ "cook convex stream", "create convex mesh from convex stream 3", "destroy stream: convex stream 3" }), m_Physics.Calls());
    early->AwakeFromLoad(kAwakeFromLoadQueue);
    EXPECT_EQ(3u, m_Physics.Calls().size()) << "nothing left to turn into a mesh";
}

TEST_F(MeshCollisionCacheTest, FailedCookingGivesNullAndIsAskedAgain)
{
    m_Physics.cookingWorks = false;
    Mesh* mesh = LoadMesh(0);
    EXPECT_EQ(nullptr, mesh->GetTriangleCollisionData());
    m_Physics.cookingWorks = true;
    EXPECT_EQ("triangle mesh", Kind(mesh->GetTriangleCollisionData()));
    EXPECT_EQ((Calls{ "create triangle mesh from mesh", "create triangle mesh from mesh" }), m_Physics.Calls());
}

TEST(MeshCollisionCacheWithoutPhysics, NothingIsMadeAndNothingFails)
{
    ASSERT_EQ(nullptr, GetIPhysics());
    MeshCollisionCache cache;
    cache.MarkDirty();
    cache.Awake(kAwakeFromLoadQueue);
    EXPECT_FALSE(cache.IsDirty());
    EXPECT_FALSE(cache.HasTriangleMesh());
}
