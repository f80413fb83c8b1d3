/*
 * Checks the cloth components against the real physics kit, from mesh welding and cooking through
 * tearing, drawing and scene choice to the stored form. Helpers build small grids and cubes whose
 * vertex numbering the expectations depend on. ClothTest makes cloths and steps them by hand, and
 * SkinnedClothTest adds a cape with its own vertex buffer and clock control. Most expectations
 * read the kit's state directly, so they show what reached the simulation and not just what a
 * component stored. Tests that change shared state, such as cooking or the job scheduler, put it
 * back before they end.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Math/XorShiftRandom.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PhysicsTestFixture.h"
#include "Tests/Support/RecordingVBODevice.h"

namespace
{
    // A grid of n x n vertices in the xy plane hanging down from y = 0, spacing apart.
    Mesh* FillGridMesh(Mesh* mesh, int n, float spacing, bool withNormals)
    {
        std::vector<Vector3f> positions;
        std::vector<Vector3f> normals;
        std::vector<uint32_t> triangles;
        for (int row = 0; row < n; row++)
            for (int column = 0; column < n; column++)
            {
                // Vertex row * n + column. Row 0 is the top edge, and y falls as the row grows, so
                // in a 5 x 5 grid with spacing 0.5 vertex 20 is the first of the bottom row, at y
                // = -2.
                positions.push_back(Vector3f(column * spacing, -row * spacing, 0.0f));
                normals.push_back(Vector3f(0.0f, 0.0f, 1.0f));
            }
        for (int row = 0; row + 1 < n; row++)
            for (int column = 0; column + 1 < n; column++)
            {
                const uint32_t a = (uint32_t)(row * n + column);
                // Two triangles per cell, which share the diagonal from a + 1 to a + n. A 3 x 3
                // grid has 4 cells and so 8 triangles and 24 indices, the number the renderer test
                // expects.
                triangles.insert(triangles.end(), { a, a + n, a + 1, a + 1, a + n, a + n + 1 });
            }
        mesh->SetVertices(positions.data(), (uint32_t)positions.size());
        // Leaving the normals out is what provokes the missing normals warning.
        if (withNormals)
            mesh->SetNormals(normals.data(), (uint32_t)normals.size());
        mesh->SetTriangles(triangles.data(), (uint32_t)triangles.size(), 0, kPrimitiveTriangles);
        return mesh;
    }

    // A unit cube of 24 vertices, four per face with the face's normal, uvs per face when asked.
    Mesh* FillCubeMesh(Mesh* mesh, bool withUVs)
    {
        const Vector3f axes[3] = { Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) };
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uvs;
        std::vector<uint32_t> triangles;
        for (int face = 0; face < 6; face++)
        {
            // Faces go in pairs per axis, the even one on the positive side. Face 3 gives axis 1
            // with a negative sign, so n = (0, -0.5, 0), and u and v run along z and x.
            const Vector3f n = axes[face / 2] * (face % 2 == 0 ? 0.5f : -0.5f);
            const Vector3f u = axes[(face / 2 + 1) % 3] * 0.5f;
            const Vector3f v = axes[(face / 2 + 2) % 3] * 0.5f;
            const uint32_t base = (uint32_t)positions.size();
            const Vector3f corners[4] = { n - u - v, n + u - v, n + u + v, n - u + v };
            // The uvs restart on each face, so the three copies of a cube corner can carry
            // different uvs; this is what forces seams when uvs are set.
            const Vector2f cornerUVs[4] = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1) };
            for (int c = 0; c < 4; c++)
            {
                positions.push_back(corners[c]);
                // n reaches from the centre to the face and has length 0.5, so doubling it gives a
                // unit normal.
                normals.push_back(n * 2.0f);
                uvs.push_back(cornerUVs[c]);
            }
            triangles.insert(triangles.end(), { base, base + 1, base + 2, base, base + 2, base + 3 });
        }
        mesh->SetVertices(positions.data(), (uint32_t)positions.size());
        mesh->SetNormals(normals.data(), (uint32_t)normals.size());
        if (withUVs)
            mesh->SetUV(0, uvs.data(), (uint32_t)uvs.size());
        mesh->SetTriangles(triangles.data(), (uint32_t)triangles.size(), 0, kPrimitiveTriangles);
        return mesh;
    }

    class ClothTest : public FixedStepPhysicsTest
    {
    protected:
        static Mesh* GridMesh(int n, float spacing, bool withNormals = true) { return FillGridMesh(Create<Mesh>(), n, spacing, withNormals); }
        static Mesh* CubeMesh(bool withUVs) { return FillCubeMesh(Create<Mesh>(), withUVs); }
        // The tear factor goes in before the mesh, so the first kit cloth is already built with
        // room for tearing and no rebuild is needed. With active false the game object starts
        // inactive.
        InteractiveCloth* MakeCloth(Mesh* mesh, float tearFactor = 0.0f, bool active = true)
        {
            GameObject* gameObject = MakeGameObject("cloth", active);
            InteractiveCloth* cloth = Add<InteractiveCloth>(gameObject);
            cloth->SetTearFactor(tearFactor);
            cloth->SetMesh(PPtr<Mesh>(mesh));
            return cloth;
        }
        // The default bar of these tests, at (1, 0, 0) with size (4, 0.2, 0.6), spans x from -1 to
        // 3 and y from -0.1 to 0.1. It encloses the top row of a grid with spacing 0.5 but not the
        // next row at y = -0.5.
        static BoxCollider* Bar(const Vector3f& position, const Vector3f& size, bool active = true)
        {
            GameObject* gameObject = MakeGameObject("bar", active);
            TransformOf(gameObject)->SetPosition(position);
            BoxCollider* box = Add<BoxCollider>(gameObject);
            box->SetSize(size);
            return box;
        }
        // FixedUpdate comes before the physics step, so the cloth's accelerations for this step
        // are set when the kit simulates.
        static void Steps(InteractiveCloth* cloth, int count)
        {
            for (int i = 0; i < count; i++)
            {
                cloth->FixedUpdate();
                Step();
            }
        }
    };
}

TEST_F(ClothTest, MeshDataHoldsTheWeldedVerticesWithRoomForTearing)
{
    // Four distinct corners: nothing can weld and there are no seams, so the counts below show the
    // effect of the tear factor alone.
    const Vector3f quad[4] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0) };
    const Vector3f up[4] = { Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1) };
    const uint32_t triangles[6] = { 0, 1, 2, 0, 2, 3 };
    Mesh* mesh = Create<Mesh>();
    mesh->SetVertices(quad, 4);
    mesh->SetNormals(up, 4);
    mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles);
    struct Case
    {
        float tearFactor;
        size_t positions;
        size_t indices;
        // Without tearing the arrays match the mesh. With factor 0.5 they double to 8 positions
        // and 12 indices, and there is one parent entry per possible vertex, also 8.
        size_t parents;
    } cases[] = { { 0.0f, 4, 6, 0 }, { 0.5f, 8, 12, 8 } };
    for (const Case& c : cases)
    {
        InteractiveCloth* cloth = MakeCloth(mesh, c.tearFactor);
        ASSERT_NE(nullptr, cloth->GetKitCloth()) << c.tearFactor;
        EXPECT_EQ(GetDynamicsScene(), cloth->GetKitScene());
        // The counts stay at 4 and 6 in both cases, since the extra room is unused until something
        // tears.
        EXPECT_EQ(4u, cloth->GetSimulationVertexCount());
        EXPECT_EQ(6u, cloth->GetSimulationIndexCount());
        EXPECT_EQ(c.positions, cloth->GetSimulationPositions().size()) << c.tearFactor;
        EXPECT_EQ(c.indices, cloth->GetSimulationIndices().size()) << c.tearFactor;
        EXPECT_EQ(c.parents, cloth->GetParentIndices().size()) << c.tearFactor;
        EXPECT_TRUE(cloth->GetSeamRemap().empty()) << "no duplicates, no seams";
        EXPECT_EQ(Vector3f(0, 0, 1), cloth->GetSimulationNormals()[2]);
    }
}

TEST_F(ClothTest, DuplicatedVerticesWeldAndSeamsDrawThroughTheRemap)
{
    InteractiveCloth* seamed = MakeCloth(CubeMesh(true));
    ASSERT_NE(nullptr, seamed->GetKitCloth());
    // Each of the 8 cube corners appears in three faces, so 24 drawn vertices weld to 8. Welding
    // merges vertices but no triangles: 6 faces of 2 triangles still make 36 indices.
    EXPECT_EQ(8u, seamed->GetSimulationVertexCount());
    EXPECT_EQ(36u, seamed->GetSimulationIndexCount());
    EXPECT_EQ(24u, seamed->GetSeamRemap().size()) << "uvs differ at the corners";
    EXPECT_EQ(24u, seamed->GetRenderVertexCount());
    EXPECT_EQ(24u, seamed->GetDrawingPositions().size());
    EXPECT_EQ(24u, seamed->GetUV0().size());
    // The drawn positions are refreshed from the simulated ones here; without the call the
    // comparison below could read positions from before.
    seamed->ProcessSimulatedMesh();
    for (uint32_t i = 0; i < 24; i++)
        EXPECT_EQ(seamed->GetSimulationPositions()[seamed->GetSeamRemap()[i]], seamed->GetDrawingPositions()[i]) << i;

    // The same cube without uvs. Its corner copies differ in their normals alone, and that doesn't
    // keep them apart, so the cloth draws its 8 welded vertices directly.
    InteractiveCloth* plain = MakeCloth(CubeMesh(false));
    ASSERT_NE(nullptr, plain->GetKitCloth());
    EXPECT_EQ(8u, plain->GetSimulationVertexCount());
    EXPECT_TRUE(plain->GetSeamRemap().empty()) << "nothing but normals differs";
    EXPECT_EQ(8u, plain->GetRenderVertexCount());
    // Compares addresses: the drawing array must be the simulation array itself and not an equal
    // copy.
    EXPECT_EQ(&plain->GetSimulationPositions(), &plain->GetDrawingPositions());
}

TEST_F(ClothTest, AMeshWithoutNormalsWarnsAndFailedCookingLeavesNoKitCloth)
{
    {
        LogEntryCapture log;
        InteractiveCloth* cloth = MakeCloth(GridMesh(3, 0.5f, false));
        EXPECT_EQ(1, log.Count("Cloth simulation requires normals!", kLogModeWarning)) << log.Describe();
        ASSERT_NE(nullptr, cloth->GetKitCloth());
        // The cloth is still built, with zero normals in place of the missing ones.
        for (const Vector3f& normal : cloth->GetSimulationNormals())
            EXPECT_EQ(Vector3f(0, 0, 0), normal);
    }
    // Shuts the kit's cooking down to make the next cook fail, while the cloth made before keeps
    // its cooked mesh.
    PhysicsKit::CloseCooking();
    {
        LogEntryCapture log;
        InteractiveCloth* cloth = MakeCloth(GridMesh(3, 0.5f));
        // Opened again directly after the failed build and before any expectation, so the tests
        // that follow can cook.
        PhysicsKit::InitCooking(nullptr);
        EXPECT_EQ(1, log.Count("Failed cooking cloth")) << log.Describe();
        EXPECT_EQ(nullptr, cloth->GetKitCloth());
        // There is no kit cloth now, so the setter must store its value without reaching for one.
        cloth->SetFriction(0.25f);
        EXPECT_EQ(0.25f, cloth->GetFriction()) << "setters only store";
    }
    EXPECT_EQ(1, PhysicsKit::GetClothCount(GetDynamicsScene())) << "only the first cloth lives";
}

TEST_F(ClothTest, ParametersOutOfRangeAreClampedWithTheirMessage)
{
    InteractiveCloth* cloth = MakeCloth(GridMesh(3, 0.5f));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    // Lambdas without captures convert to plain function pointers, so one loop can drive five
    // different setters. Each row has the value passed in, the value expected back and the message
    // logged once.
    struct Case
    {
        const char* what;
        void (*set)(InteractiveCloth&, float);
        float (*get)(const InteractiveCloth&);
        float value;
        float stored;
        const char* message;
    } cases[] = {
        { "thickness", [](InteractiveCloth& c, float v) { c.SetThickness(v); }, [](const InteractiveCloth& c) { return c.GetThickness(); }, -1.0f, 0.0f,
          "value must be greater than 0" },
        { "stretching", [](InteractiveCloth& c, float v) { c.SetStretchingStiffness(v); }, [](const InteractiveCloth& c) { return c.GetStretchingStiffness(); }, 2.0f,
          1.0f, "value must be smaller than or equal to 1" },
        { "bending", [](InteractiveCloth& c, float v) { c.SetBendingStiffness(v); }, [](const InteractiveCloth& c) { return c.GetBendingStiffness(); }, -0.5f, 0.0f,
          "value must be greater than or equal to 0" },
        { "friction", [](InteractiveCloth& c, float v) { c.SetFriction(v); }, [](const InteractiveCloth& c) { return c.GetFriction(); }, 1.5f, 1.0f,
          "value must be smaller than or equal to 1" },
        { "density", [](InteractiveCloth& c, float v) { c.SetDensity(v); }, [](const InteractiveCloth& c) { return c.GetDensity(); }, 0.0f, 0.0f,
          "value must be greater than 0" },
    };
    for (const Case& c : cases)
    {
        // A new capture per row, because several rows share the same message and the count must
        // start at zero.
        LogEntryCapture log;
        c.set(*cloth, c.value);
        EXPECT_EQ(c.stored, c.get(*cloth)) << c.what;
        EXPECT_EQ(1, log.Count(c.message)) << c.what << "\n" << log.Describe();
    }
    // Turned on first so that the next call has something to turn off. The value -0.5 is clamped
    // to 0, and a stiffness of 0 clears the kit's bending flag.
    cloth->SetBendingStiffness(0.5f);
    EXPECT_NE(0u, PhysicsKit::GetClothFlags(cloth->GetKitCloth()) & PhysicsKit::kClothBending);
    cloth->SetBendingStiffness(-0.5f);
    EXPECT_EQ(0u, PhysicsKit::GetClothFlags(cloth->GetKitCloth()) & PhysicsKit::kClothBending) << "bending off";
}

TEST_F(ClothTest, RandomAccelerationComesFromTheClothGeneratorThatRestartsWithEachLevel)
{
    // Earlier tests may have drawn numbers, so the generator is restarted before its state is
    // read. The four words pin the exact starting state, and a change of seed shows up here.
    GetGlobalCallbacks()[GlobalCallbacks::kAfterLevelLoad].Invoke();
    const XorShiftRandom& random = ClothRandom::Get();
    EXPECT_EQ(1u, random.x);
    EXPECT_EQ(0x6C078966u, random.y);
    EXPECT_EQ(0x714ACB3Fu, random.z);
    EXPECT_EQ(0xDBFFE6DCu, random.w);

    InteractiveCloth* cloth = MakeCloth(GridMesh(3, 0.5f));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    // Randomness on x alone: a scale of 0 must leave y and z at exactly 0.
    cloth->SetRandomAcceleration(Vector3f(1.0f, 0.0f, 0.0f));
    std::vector<float> first;
    for (int load = 0; load < 2; load++)
    {
        // Restarted before both rounds. The first round records five values and the second must
        // repeat them exactly, which holds only if nothing else draws from the generator in
        // between.
        GetGlobalCallbacks()[GlobalCallbacks::kAfterLevelLoad].Invoke();
        for (int i = 0; i < 5; i++)
        {
            cloth->FixedUpdate();
            const Vector3f a = PhysicsKit::GetClothExternalAcceleration(cloth->GetKitCloth());
            // Open at the bottom and closed at the top, so an expectation of a value in [-1, 1)
            // would be wrong.
            EXPECT_GT(a.x, -1.0f);
            EXPECT_LE(a.x, 1.0f);
            EXPECT_EQ(0.0f, a.y);
            EXPECT_EQ(0.0f, a.z);
            if (load == 0)
                first.push_back(a.x);
            else
                EXPECT_EQ(first[i], a.x) << "the same after each load";
        }
    }
    // Guards against a generator that gives the same number each time, which would pass the repeat
    // check as well.
    EXPECT_NE(first[0], first[1]);
}

TEST_F(ClothTest, DisablingPausesTheClothAndEnablingWakesIt)
{
    InteractiveCloth* cloth = MakeCloth(GridMesh(3, 0.5f));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    PhysicsKit::Cloth* kit = cloth->GetKitCloth();
    cloth->SetEnabled(false);
    EXPECT_TRUE(PhysicsKit::IsClothSleeping(kit));
    // A paused cloth is both static and without collision, so other objects don't push it while it
    // sleeps. Both flags must be set, hence the comparison with the whole mask.
    EXPECT_EQ((uint32_t)(PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision),
              PhysicsKit::GetClothFlags(kit) & (PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision));
    // Applied while disabled: the pause outranks the force.
    cloth->AddForceAtPosition(Vector3f(0, 10, 0), Vector3f(0, 0, 0), 1.0f, 0);
    EXPECT_TRUE(PhysicsKit::IsClothSleeping(kit)) << "a force does not wake a paused cloth";
    cloth->SetEnabled(true);
    EXPECT_FALSE(PhysicsKit::IsClothSleeping(kit));
    EXPECT_EQ(0u, PhysicsKit::GetClothFlags(kit) & (PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision));

    // Loaded disabled: asleep from the start, awake once enabled.
    GameObject* gameObject = MakeGameObject("loaded", false);
    // The order matters: mesh and disabled state are set while the object is still inactive, and
    // activation then has to build a cloth that sleeps at once.
    InteractiveCloth* loaded = Add<InteractiveCloth>(gameObject);
    loaded->SetMesh(PPtr<Mesh>(GridMesh(3, 0.5f)));
    loaded->SetEnabled(false);
    gameObject->Activate();
    ASSERT_NE(nullptr, loaded->GetKitCloth());
    EXPECT_TRUE(PhysicsKit::IsClothSleeping(loaded->GetKitCloth()));
    loaded->SetEnabled(true);
    // A reason counted twice, once for loading and once for disabling, would leave a 1 here and
    // keep the cloth asleep.
    EXPECT_EQ(0, loaded->GetPauseCount());
    EXPECT_FALSE(PhysicsKit::IsClothSleeping(loaded->GetKitCloth()));
}

TEST_F(ClothTest, AttachmentsNeedAnActiveColliderAndGoWithANewMesh)
{
    InteractiveCloth* cloth = MakeCloth(GridMesh(5, 0.5f));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    // Placed where it would hold the top row, so only its being inactive can explain the count of
    // 0.
    BoxCollider* inactive = Bar(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(4.0f, 0.2f, 0.6f), false);
    cloth->AttachToCollider(inactive, false, true);
    EXPECT_EQ(0, PhysicsKit::GetClothAttachmentCount(cloth->GetKitCloth()));
    BoxCollider* bar = Bar(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(4.0f, 0.2f, 0.6f));
    cloth->AttachToCollider(bar, true, true);
    EXPECT_EQ(1, PhysicsKit::GetClothAttachmentCount(cloth->GetKitCloth()));

    // The flag hangs from the bar: its top row stays, the rest sags below it.
    Steps(cloth, 50);
    // Pulls the result of the 50 steps into the arrays read below.
    cloth->ProcessSimulatedMesh();
    EXPECT_NEAR(0.0f, cloth->GetSimulationPositions()[0].y, 1e-4f);
    // Vertex 20 starts the bottom row, at rest at y = -2. The limits allow half a unit of sag or
    // swing either way, while a cloth that had come loose would have fallen past the lower one.
    EXPECT_LT(cloth->GetSimulationPositions()[20].y, -1.5f);
    EXPECT_GT(cloth->GetSimulationPositions()[20].y, -2.5f);

    // A new mesh rebuilds the kit cloth, so the pointer has to be checked and fetched again.
    cloth->SetMesh(PPtr<Mesh>(GridMesh(4, 0.5f)));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    EXPECT_EQ(0, PhysicsKit::GetClothAttachmentCount(cloth->GetKitCloth())) << "made at run time, lost with the rebuild";
    // Goes directly into the stored list, which AttachToCollider leaves alone; the explicit
    // CreateKitCloth then has to make the attachment from it.
    cloth->GetAttachedColliders().push_back(ClothAttachment{ PPtr<Collider>(bar), false, false });
    cloth->CreateKitCloth();
    EXPECT_EQ(1, PhysicsKit::GetClothAttachmentCount(cloth->GetKitCloth())) << "stored attachments are made again";
}

TEST_F(ClothTest, TheTearFactorDecidesWhetherTheLiveClothIsRebuilt)
{
    InteractiveCloth* cloth = MakeCloth(GridMesh(3, 0.5f));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    EXPECT_EQ(0u, PhysicsKit::GetClothFlags(cloth->GetKitCloth()) & PhysicsKit::kClothTearable);
    // The cooked mesh is tearable even at factor 0, while the cloth itself is not.
    EXPECT_NE(0u, PhysicsKit::GetClothMeshFlags(PhysicsKit::GetClothMesh(cloth->GetKitCloth())) & PhysicsKit::kClothMeshTearable) << "cooked tearable all the same";

    cloth->SetTearFactor(0.5f);
    // Fetched again because the step from 0 to 0.5 replaces the kit cloth, and the earlier pointer
    // is no longer valid.
    PhysicsKit::Cloth* rebuilt = cloth->GetKitCloth();
    ASSERT_NE(nullptr, rebuilt);
    EXPECT_NE(0u, PhysicsKit::GetClothFlags(rebuilt) & PhysicsKit::kClothTearable);
    // The kit takes 1 plus the component's factor: 0.5 gives 1.5, and 0.7 below gives 1.7.
    EXPECT_FLOAT_EQ(1.5f, PhysicsKit::GetClothTearFactor(rebuilt));
    EXPECT_EQ(18u, cloth->GetSimulationPositions().size()) << "room for twice the vertices";

    // Setting the same factor again must not leave a second cloth in the scene.
    cloth->SetTearFactor(0.5f);
    EXPECT_EQ(1, PhysicsKit::GetClothCount(GetDynamicsScene()));
    EXPECT_FLOAT_EQ(1.5f, PhysicsKit::GetClothTearFactor(cloth->GetKitCloth()));
    cloth->SetTearFactor(0.7f);
    EXPECT_FLOAT_EQ(1.7f, PhysicsKit::GetClothTearFactor(cloth->GetKitCloth())) << "only the factor changes";
}

TEST_F(ClothTest, ATornFlagReportsItAndHoldsNoPressure)
{
    InteractiveCloth* cloth = MakeCloth(GridMesh(5, 0.5f), 0.2f);
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    // A soft cloth stretches further under the pull, which lets its edges get past the tear limit.
    cloth->SetStretchingStiffness(0.2f);
    // Holds the top row in place, so the force below stretches the cloth and doesn't just carry it
    // off. The attachment itself may not tear, so the tear has to happen in the cloth.
    cloth->AttachToCollider(Bar(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(4.0f, 0.2f, 0.6f)), false, false);
    // Stops at the first tear and gives up after 60 steps, so a cloth that never tears fails the
    // expectation and doesn't hang the test.
    for (int i = 0; i < 60 && !cloth->IsTorn(); i++)
    {
        // Pulls down at the bottom left corner of the 5 x 5 grid, at (0, -2), with radius 0.
        cloth->AddForceAtPosition(Vector3f(0.0f, -30.0f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f), 0.0f, 2);
        Steps(cloth, 1);
    }
    EXPECT_TRUE(cloth->IsTorn());
    cloth->ProcessSimulatedMesh();
    // A tear splits vertices, so the count rises above the 25 of the grid. There are no seams, so
    // each new vertex is drawn as it is and both counts stay equal.
    EXPECT_GT(cloth->GetSimulationVertexCount(), 25u);
    EXPECT_EQ(cloth->GetSimulationVertexCount(), cloth->GetRenderVertexCount());
    // The component keeps the value 2, but a torn cloth encloses nothing and the kit flag must
    // stay off.
    cloth->SetPressure(2.0f);
    EXPECT_EQ(2.0f, cloth->GetPressure());
    EXPECT_EQ(0u, PhysicsKit::GetClothFlags(cloth->GetKitCloth()) & PhysicsKit::kClothPressure);
}

TEST_F(ClothTest, ClothRendererBoundsColoursChannelsAndVisibility)
{
    RecordingVBODevice device;
    // Must be in place before the renderer is added, because the renderer asks the current device
    // for its buffer when it awakes.
    ScopedGfxDevice scoped{ device };
    InteractiveCloth* cloth = MakeCloth(GridMesh(3, 0.5f));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    ClothRenderer* renderer = Add<ClothRenderer>(cloth->GetGameObject());
    ASSERT_NE(nullptr, renderer->GetVertexBuffer());
    VBO* buffer = renderer->GetVertexBuffer();

    // Asks for one channel the mesh lacks, to tell what was uploaded from what was reported
    // missing.
    const uint32_t asked = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTangent);
    renderer->Draw(asked, VertexChannelBindings());
    EXPECT_EQ(1u << kShaderChannelTangent, renderer->GetMissingChannels()) << "the mesh has no tangents";
    EXPECT_EQ(asked & ~(1u << kShaderChannelTangent), renderer->GetUploadedChannels());
    EXPECT_EQ(0u, cloth->GetKitVertexCount()) << "the data was taken";
    RecordingVBO& recorded = *static_cast<RecordingVBO*>(buffer);
    ASSERT_EQ(1u, recorded.vertexUploads.size());
    EXPECT_EQ(asked & ~(1u << kShaderChannelTangent), recorded.vertexUploads[0].channelMask);
    EXPECT_EQ(9u, recorded.vertexUploads[0].vertexCount);
    ASSERT_EQ(1u, recorded.draws.size());
    // Four cells of two triangles make 24 indices over 9 vertices.
    EXPECT_EQ(24u, recorded.draws[0].indexCount);
    EXPECT_EQ(9u, recorded.draws[0].vertexCount);
    // Leaves the tangent out, since a request for a channel that isn't in the buffer would refill
    // it. With no new step either, the draw has to reuse the first upload.
    renderer->Draw(asked & ~(1u << kShaderChannelTangent), VertexChannelBindings());
    EXPECT_EQ(1u, recorded.vertexUploads.size()) << "nothing new to upload";
    EXPECT_EQ(2u, recorded.draws.size());
    ASSERT_EQ(cloth->GetDrawingPositions().size(), cloth->GetColors().size());
    for (const ColorRGBA32& colour : cloth->GetColors())
        EXPECT_TRUE(colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255) << "white without colours";
    // The grid covers x from 0 to 1 and y from 0 to -1, hence the centre at (0.5, -0.5) and an
    // extent of 0.5.
    EXPECT_NEAR(0.5f, renderer->GetBoundsCenter().x, 1e-5f);
    EXPECT_NEAR(-0.5f, renderer->GetBoundsCenter().y, 1e-5f);
    EXPECT_NEAR(0.5f, renderer->GetBoundsExtents().x, 1e-5f);

    renderer->BecameInvisible();
    EXPECT_TRUE(PhysicsKit::IsClothSleeping(cloth->GetKitCloth()));
    renderer->BecameVisible();
    EXPECT_FALSE(PhysicsKit::IsClothSleeping(cloth->GetKitCloth()));
    // Switched while the cloth is visible, so no earlier pause is pending and the next call must
    // not add one.
    renderer->SetPauseWhenNotVisible(false);
    renderer->BecameInvisible();
    EXPECT_FALSE(PhysicsKit::IsClothSleeping(cloth->GetKitCloth())) << "told not to pause";

    // Awakens the renderer a second time, which must keep the buffer it already has.
    cloth->GetGameObject()->Deactivate(0);
    cloth->GetGameObject()->Activate();
    EXPECT_EQ(buffer, renderer->GetVertexBuffer()) << "one buffer for the renderer's life";
    // Destroyed here, while the recording device is still current, so its delete count can be
    // checked: one buffer made, one deleted.
    DestroyGameObjectHierarchy(*cloth->GetGameObject());
    EXPECT_EQ(1, device.deleted);
}

TEST_F(ClothTest, SkinnedClothCoefficientsFadingAndSceneChoice)
{
    // 100 vertices of which 20 repeat earlier positions.
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals(100, Vector3f(0, 0, 1));
    // Ten columns and eight rows of distinct points; the next loop repeats the first two rows.
    // Welding brings the 100 vertices back to 80, the number of coefficients expected below.
    for (int i = 0; i < 80; i++)
        positions.push_back(Vector3f((float)(i % 10), -(float)(i / 10), 0.0f));
    for (int i = 0; i < 20; i++)
        positions.push_back(positions[i]);
    std::vector<uint32_t> triangles;
    for (int row = 0; row < 7; row++)
        for (int column = 0; column < 9; column++)
        {
            // The triangles use just the first 80 vertices, and the 20 repeats belong to none.
            const uint32_t a = (uint32_t)(row * 10 + column);
            triangles.insert(triangles.end(), { a, a + 10, a + 1, a + 1, a + 10, a + 11 });
        }
    Mesh* mesh = Create<Mesh>();
    mesh->SetVertices(positions.data(), 100);
    mesh->SetNormals(normals.data(), 100);
    mesh->SetTriangles(triangles.data(), (uint32_t)triangles.size(), 0, kPrimitiveTriangles);

    GameObject* figure = MakeGameObject("figure");
    SkinnedMeshRenderer* renderer = Add<SkinnedMeshRenderer>(figure);
    renderer->SetMesh(mesh);
    SkinnedCloth* cape = Add<SkinnedCloth>(figure);
    // Called explicitly, so the kit cloth exists before the checks.
    cape->CreateKitCloth();
    ASSERT_NE(nullptr, cape->GetKitCloth());
    EXPECT_EQ(cape, renderer->GetAttachedCloth());
    EXPECT_EQ(GetClothScene(0), cape->GetKitScene()) << "the first empty slot";
    ASSERT_EQ(80u, cape->GetCoefficients().size());
    EXPECT_EQ(0.05f, cape->GetCoefficients()[0].maxDistance);
    EXPECT_EQ(0.5f, cape->GetCoefficients()[79].collisionSphereRadius);

    {
        LogEntryCapture log;
        // One per mesh vertex, which is the wrong count: coefficients go by welded vertices, 80
        // here. The 3.0 marks the rejected set, so it would show if any of it were stored.
        std::vector<ClothConstrainCoefficients> wrong(100);
        wrong[0].maxDistance = 3.0f;
        EXPECT_FALSE(cape->SetCoefficients(wrong.data(), wrong.size()));
        EXPECT_EQ(1, log.Count("Number of coefficients must match number of vertices!"));
        EXPECT_EQ(0.05f, cape->GetCoefficients()[0].maxDistance) << "the old ones stay";
    }

    // Fading out over 2 s: the distances shrink to 0, then the cloth switches itself off.
    m_Time->SetTime(m_Time->GetCurTime() + 0.5);
    // A fade over 0 s has to reach full strength in one LateUpdate.
    cape->SetEnabledFading(true, 0.0f);
    cape->LateUpdate();
    EXPECT_EQ(1.0f, cape->GetFade());
    cape->SetEnabledFading(false, 2.0f);
    // Each frame takes 0.5 s of the 2 s, or 0.25 of the fade, so three frames lead from 1 to 0.25
    // and the cloth is still enabled.
    for (int frame = 0; frame < 3; frame++)
        cape->LateUpdate();
    EXPECT_FLOAT_EQ(0.25f, cape->GetFade());
    EXPECT_TRUE(cape->GetEnabled());
    // The fourth frame reaches 0. At that point the cloth disables itself and lets go of the
    // renderer.
    cape->LateUpdate();
    EXPECT_EQ(0.0f, cape->GetFade());
    EXPECT_FALSE(cape->GetEnabled());
    EXPECT_EQ(nullptr, renderer->GetAttachedCloth());
    // Fading in has to enable the component again, not just raise the factor.
    cape->SetEnabledFading(true, 0.0f);
    EXPECT_TRUE(cape->GetEnabled());
    cape->LateUpdate();
    EXPECT_EQ(1.0f, cape->GetFade()) << "at full distance at once";

    // A second cloth goes to the next empty slot while the first holds a cloth.
    GameObject* other = MakeGameObject("other");
    Add<SkinnedMeshRenderer>(other)->SetMesh(mesh);
    SkinnedCloth* second = Add<SkinnedCloth>(other);
    second->CreateKitCloth();
    // The pool may hold a single scene, and then there is no slot 1 to check.
    if (GetClothScenePoolSize() > 1)
    {
        EXPECT_EQ(GetClothScene(1), second->GetKitScene());
    }
    second->DestroyKitCloth();
    // The empty scene goes away during the step and not when its last cloth is destroyed.
    StepClothScenes();
    if (GetClothScenePoolSize() > 1)
    {
        EXPECT_EQ(nullptr, GetClothScene(1)) << "an empty scene is released";
    }
}

TEST_F(ClothTest, TheClothStepSmoothsItsDeltaTime)
{
    PhysicsManager& manager = GetPhysicsManager();
    EXPECT_FLOAT_EQ(0.02f, manager.UpdateSmoothedClothDeltaTime(0.02f)) << "dt at first";
    // A smoothed step takes 1 % of the new delta and 99 % of the old value: 0.0005 + 0.0198 =
    // 0.0203, so one long frame of 0.05 hardly changes it.
    EXPECT_FLOAT_EQ(0.01f * 0.05f + 0.99f * 0.02f, manager.UpdateSmoothedClothDeltaTime(0.05f));
}

namespace
{
    // Adds a figure with a 3 x 3 cape whose kit cloth already exists when a test body starts. The
    // tests play the part of the skinning: they fill a buffer, step the scene and read the result
    // from the same buffer.
    class SkinnedClothTest : public ClothTest
    {
    protected:
        void SetUp() override
        {
            ClothTest::SetUp();
            m_Figure = MakeGameObject("figure");
            m_Renderer = Add<SkinnedMeshRenderer>(m_Figure);
            // The renderer gets its mesh before the cloth is built, because the cape takes its
            // vertices from there.
            m_Renderer->SetMesh(GridMesh(3, 0.5f));
            m_Cape = Add<SkinnedCloth>(m_Figure);
            m_Cape->CreateKitCloth();
        }
        // The skinned vertices: the grid moved by the offset, with its normals, in one buffer.
        void Skin(const Vector3f& offset)
        {
            // Position and normal alternate, so vertex i is at 2 * i and its normal at 2 * i + 1.
            // The assign sets all 18 entries to the normal, and the loop then overwrites the even
            // ones.
            m_Skinned.assign(18, Vector3f(0, 0, 1));
            for (int i = 0; i < 9; i++)
                m_Skinned[2 * i] = Vector3f((i % 3) * 0.5f, -(i / 3) * 0.5f, 0.0f) + offset;
            // Both pointers lead into m_Skinned and the stride spans one pair. The buffer is a
            // member because WriteBackSkinnedBuffers writes into it later, so it must not be freed
            // or resized in between.
            m_Cape->SetUpSkinnedBuffers(&m_Skinned[0], &m_Skinned[1], nullptr, 2 * sizeof(Vector3f));
        }
        void StepCape()
        {
            // Steps the cape's own scene directly, without the manager's smoothing, so the step is
            // exactly 0.02 s.
            PhysicsKit::Simulate(m_Cape->GetKitScene(), 0.02f);
            m_Cape->WriteBackSkinnedBuffers();
        }
        // LateUpdate works from the frame time, so each simulated frame has to move the clock
        // first.
        void NextFrame(float seconds) { m_Time->SetTime(m_Time->GetCurTime() + seconds); }

        GameObject* m_Figure = nullptr;
        SkinnedMeshRenderer* m_Renderer = nullptr;
        SkinnedCloth* m_Cape = nullptr;
        std::vector<Vector3f> m_Skinned;
    };
}

TEST_F(SkinnedClothTest, TheFirstBuffersPlaceTheParticlesAndLaterOnesOnlyMoveTheAnchors)
{
    ASSERT_NE(nullptr, m_Cape->GetKitCloth());
    std::vector<ClothConstrainCoefficients> free(9);
    for (ClothConstrainCoefficients& c : free)
    {
        // Ten units of room around the anchor and no collision sphere, so neither limit interferes
        // with the jump of 3 units below.
        c.maxDistance = 10.0f;
        c.collisionSphereRadius = 0.0f;
    }
    ASSERT_TRUE(m_Cape->SetCoefficients(free.data(), free.size()));
    // The distances scale with the fade, so it must be at 1 for the full 10 units to apply.
    m_Cape->SetEnabledFading(true, 0.0f);
    NextFrame(0.02f);
    m_Cape->LateUpdate();
    ASSERT_EQ(1.0f, m_Cape->GetFade());
    // LateUpdate alone doesn't end the first frame; the first skinned buffers do.
    ASSERT_TRUE(m_Cape->GetFirstFrame());

    Skin(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_FALSE(m_Cape->GetFirstFrame());
    StepCape();
    EXPECT_NEAR(5.0f, m_Skinned[0].x, 0.01f) << "moved to the skinned pose";
    // Index 2 is the position of the second vertex, 0.5 + 5, and index 1 is the normal of the
    // first.
    EXPECT_NEAR(5.5f, m_Skinned[2].x, 0.01f);
    EXPECT_NEAR(1.0f, m_Skinned[1].z, 0.01f) << "normals written back";

    // The anchors move from 5 to 8. That is within the 10 units allowed, so the particle stays
    // near 5 and isn't dragged along.
    Skin(Vector3f(8.0f, 0.0f, 0.0f));
    StepCape();
    EXPECT_NEAR(5.0f, m_Skinned[0].x, 0.05f) << "only the anchor moved; the particle swings within its room";
}

TEST_F(SkinnedClothTest, TheRootsMotionAddsAVelocityTermAndOnceAnAccelerationTerm)
{
    ASSERT_NE(nullptr, m_Cape->GetKitCloth());
    Transform* root = TransformOf(m_Figure);
    const float dt = 0.5f;
    // One frame of the root's motion: place it, advance the clock by dt, and return the
    // acceleration that LateUpdate handed to the kit.
    auto frame = [&](float x) {
        root->SetPosition(Vector3f(x, 0.0f, 0.0f));
        NextFrame(dt);
        m_Cape->LateUpdate();
        return PhysicsKit::GetClothExternalAcceleration(m_Cape->GetKitCloth());
    };
    // Gives the cape a last position at x = 0, so the next frame has something to compare with.
    frame(0.0f);
    // v = (last - now) / dt = (-2, 0, 0) from here on.
    const Vector3f starting = frame(1.0f);
    // The velocity term is 0.5 * 2 * -2 = -2 and the acceleration term is (-2 - 0) / 0.5 = -4, so
    // -6 in all.
    EXPECT_NEAR(0.5f * 2.0f * -2.0f + -2.0f / dt, starting.x, 1e-4f) << "the velocity appears: both terms";
    const Vector3f steady = frame(2.0f);
    // The velocity is -2 again, its change is 0, and only the -2 of the velocity term remains.
    EXPECT_NEAR(0.5f * 2.0f * -2.0f, steady.x, 1e-4f) << "constant velocity: the velocity term alone";
    EXPECT_EQ(0.0f, steady.y);
    const Vector3f stopped = frame(2.0f);
    // The velocity goes from -2 to 0: no velocity term, and a change of 2 / 0.5 = 4 in the other
    // direction.
    EXPECT_NEAR(2.0f / dt, stopped.x, 1e-4f) << "a sudden stop: the acceleration term once";
    // Nothing has moved for two frames, so the term from the stop must not linger.
    EXPECT_NEAR(0.0f, frame(2.0f).x, 1e-6f);
}

TEST_F(SkinnedClothTest, WithoutAJobGroupTheClothScenesStepOnTheMainThread)
{
    ASSERT_NE(nullptr, m_Cape->GetKitCloth());
    NextFrame(0.02f);
    CreateJobScheduler();
    JobScheduler* scheduler = GetJobScheduler();
    ASSERT_NE(nullptr, scheduler);
    std::vector<int> taken;
    {
        LogEntryCapture log;
        // Takes job groups until BeginGroup returns a negative number, so the cloth step finds
        // none left.
        for (int group; (group = scheduler->BeginGroup(1)) >= 0;)
            taken.push_back(group);
        // Set to 0 so that the 9 afterwards can only come from the step.
        m_Cape->ClearKitVertexCount();
        StepClothScenes();
        EXPECT_EQ(9u, m_Cape->GetKitVertexCount()) << "stepped all the same\n" << log.Describe();
    }
    // Waiting on the groups gives them back, and the second step can then get one.
    for (int group : taken)
        scheduler->WaitForGroup(group);

    // With a group the step runs as jobs and reaches the cloth as well.
    m_Cape->ClearKitVertexCount();
    StepClothScenes();
    EXPECT_EQ(9u, m_Cape->GetKitVertexCount());
    // The other tests run without a scheduler, so it is not left behind.
    DestroyJobScheduler();
}

TEST_F(ClothTest, StoredFormsKeepTheirFieldOrderAndPackedArrays)
{
    struct Case
    {
        Object* object;
        std::vector<std::string> fields;
    } cases[] = {
        { Create<InteractiveCloth>(),
          { "m_GameObject", "m_Enabled", "m_BendingStiffness", "m_StretchingStiffness", "m_Damping", "m_Thickness", "m_UseGravity", "m_SelfCollision",
            "m_ExternalAcceleration", "m_RandomAcceleration", "m_Mesh", "m_Friction", "m_Density", "m_Pressure", "m_CollisionResponse",
            "m_AttachmentTearFactor", "m_AttachmentResponse", "m_TearFactor", "m_AttachedColliders" } },
        { Create<SkinnedCloth>(),
          { "m_GameObject", "m_Enabled", "m_BendingStiffness", "m_StretchingStiffness", "m_Damping", "m_Thickness", "m_UseGravity", "m_SelfCollision",
            "m_ExternalAcceleration", "m_RandomAcceleration", "m_WorldVelocityScale", "m_WorldAccelerationScale", "m_Coefficients" } },
        { Create<ClothRenderer>(), {} },
    };
    // The order of names is the order of the data, so a field that is moved, added or renamed
    // breaks stored objects and shows up here.
    for (const Case& c : cases)
    {
        TypeTree tree;
        GenerateTypeTree(*c.object, tree);
        std::vector<std::string> fields;
        for (const TypeTree& child : tree.m_Children)
            fields.push_back(child.m_Name.c_str());
        // An empty list stands for the renderer, whose base brings fields of its own. There only
        // the last name is compared.
        if (c.fields.empty())
        {
            ASSERT_FALSE(fields.empty());
            EXPECT_EQ("m_PauseWhenNotVisible", fields.back());
        }
        else
            EXPECT_EQ(c.fields, fields) << c.object->GetClassName();
    }

    // Attachments: a count and ten bytes each, nothing after them.
    InteractiveCloth* cloth = Create<InteractiveCloth>();
    cloth->SetTearFactor(0.25f);
    dynamic_array<uint8_t> none(kMemTempAlloc);
    // The size without attachments, which already includes the count in front of the array.
    WriteObjectToBuffer(*cloth, none);
    BoxCollider* bar = Create<BoxCollider>();
    cloth->GetAttachedColliders().push_back(ClothAttachment{ PPtr<Collider>(bar), true, false });
    // Flags set crosswise and one empty collider: if reading swapped the two flags, both entries
    // would show it.
    cloth->GetAttachedColliders().push_back(ClothAttachment{ PPtr<Collider>(), false, true });
    dynamic_array<uint8_t> two(kMemTempAlloc);
    WriteObjectToBuffer(*cloth, two);
    // Two attachments of ten bytes. Padding after an entry or after the array would make the
    // difference larger than 20.
    EXPECT_EQ(none.size() + 20, two.size());
    InteractiveCloth* read = Create<InteractiveCloth>();
    ReadObjectFromBuffer(*read, two);
    EXPECT_EQ(0.25f, read->GetTearFactor());
    ASSERT_EQ(2u, read->GetAttachedColliders().size());
    // Compared by instance ID, so the reference itself has to survive the round trip.
    EXPECT_EQ(bar->GetInstanceID(), read->GetAttachedColliders()[0].m_Collider.GetInstanceID());
    EXPECT_TRUE(read->GetAttachedColliders()[0].m_TwoWayInteraction);
    EXPECT_TRUE(read->GetAttachedColliders()[1].m_Tearable);

    // The skinned cloth's scales come back.
    SkinnedCloth* cape = Create<SkinnedCloth>();
    cape->SetWorldVelocityScale(0.75f);
    dynamic_array<uint8_t> capeBytes(kMemTempAlloc);
    WriteObjectToBuffer(*cape, capeBytes);
    SkinnedCloth* capeRead = Create<SkinnedCloth>();
    ReadObjectFromBuffer(*capeRead, capeBytes);
    EXPECT_EQ(0.75f, capeRead->GetWorldVelocityScale());
    // Never set on the written object, so this is the default coming back.
    EXPECT_EQ(1.0f, capeRead->GetWorldAccelerationScale());
}

// A torn vertex of a mesh with seams takes the attributes of the first drawn vertex of its
// parent (the parent names a welded vertex, the attributes are per drawn vertex).
TEST_F(ClothTest, TornVerticesOfASeamedMeshCopyTheirParentsDrawnAttributes)
{
    // A 5 x 5 grid whose middle column is drawn twice: with u 0.5 on the left, 10 on the right.
    const int n = 5;
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    // For each grid point, the drawn vertex that the left half and the right half use. The two
    // differ in the middle column alone.
    std::vector<int> left(n * n), right(n * n);
    for (int row = 0; row < n; row++)
        for (int column = 0; column < n; column++)
        {
            const Vector3f p(column * 0.5f, -row * 0.5f, 0.0f);
            left[row * n + column] = (int)positions.size();
            positions.push_back(p);
            normals.push_back(Vector3f(0, 0, 1));
            // The left copy continues the even run of u, 0.25 per column, so 0.5 at column 2. The
            // right copy jumps to 10, which makes the two copies impossible to merge for drawing.
            uvs.push_back(Vector2f(column == 2 ? 0.5f : column * 0.25f, row * 0.25f));
            right[row * n + column] = left[row * n + column];
            if (column == 2)
            {
                right[row * n + column] = (int)positions.size();
                positions.push_back(p);
                normals.push_back(Vector3f(0, 0, 1));
                uvs.push_back(Vector2f(10.0f, row * 0.25f));
            }
        }
    std::vector<uint32_t> triangles;
    for (int row = 0; row + 1 < n; row++)
        for (int column = 0; column + 1 < n; column++)
        {
            // Cells in columns 0 and 1 take the left copies and the others take the right. The
            // cell at column 1 thus ends at u = 0.5, and the one at column 2 starts at u = 10.
            const std::vector<int>& side = column < 2 ? left : right;
            const uint32_t a = (uint32_t)side[row * n + column], b = (uint32_t)side[row * n + column + 1];
            const uint32_t c = (uint32_t)side[(row + 1) * n + column], d = (uint32_t)side[(row + 1) * n + column + 1];
            triangles.insert(triangles.end(), { a, c, b, b, c, d });
        }
    Mesh* mesh = Create<Mesh>();
    mesh->SetVertices(positions.data(), (uint32_t)positions.size());
    mesh->SetNormals(normals.data(), (uint32_t)normals.size());
    mesh->SetUV(0, uvs.data(), (uint32_t)uvs.size());
    mesh->SetTriangles(triangles.data(), (uint32_t)triangles.size(), 0, kPrimitiveTriangles);

    InteractiveCloth* cloth = MakeCloth(mesh, 0.2f);
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    ASSERT_EQ(25u, cloth->GetSimulationVertexCount());
    // Read before the tear: 25 welded points plus 5 repeats in the middle column make 30 entries,
    // and the tear appends after them.
    const uint32_t base = (uint32_t)cloth->GetSeamRemap().size();
    ASSERT_EQ(30u, base) << "the seam keeps the remap";
    cloth->SetStretchingStiffness(0.2f);
    cloth->AttachToCollider(Bar(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(4.0f, 0.2f, 0.6f)), false, false);
    // The same pull at the bottom left corner as in the plain grid, with the same limit of 60
    // steps.
    for (int i = 0; i < 60 && !cloth->IsTorn(); i++)
    {
        cloth->AddForceAtPosition(Vector3f(0.0f, -30.0f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f), 0.0f, 2);
        Steps(cloth, 1);
    }
    ASSERT_TRUE(cloth->IsTorn());
    cloth->ProcessSimulatedMesh();
    // Vertices beyond the first 25 were made by the tear. Drawn vertices grow by the same number,
    // since each new one is drawn once.
    const uint32_t added = cloth->GetSimulationVertexCount() - 25u;
    ASSERT_GT(added, 0u);
    EXPECT_EQ(30u + added, cloth->GetRenderVertexCount());
    const dynamic_array<uint16_t>& remap = cloth->GetSeamRemap();
    ASSERT_EQ(base + added, remap.size());
    for (uint32_t k = 0; k < added; k++)
    {
        // New drawn vertices map one to one to new simulated ones: drawn vertex 30 follows
        // simulated vertex 25, 31 follows 26.
        EXPECT_EQ(25u + k, remap[base + k]);
        const uint16_t parent = cloth->GetParentIndices()[25 + k];
        uint32_t first = 0;
        // Parents are welded indices and uvs are per drawn vertex, so the remap is searched
        // backwards. The lowest match counts: a parent on the seam has two drawn copies, and the
        // first one decides.
        while (first < base && remap[first] != parent)
            first++;
        ASSERT_LT(first, base) << "the parent is drawn";
        // Exact equality is right here because the values are copied and not interpolated.
        EXPECT_EQ(cloth->GetUV0()[first].x, cloth->GetUV0()[base + k].x) << k;
        EXPECT_EQ(cloth->GetUV0()[first].y, cloth->GetUV0()[base + k].y) << k;
    }
}

TEST_F(ClothTest, ANewClothSceneIsTheFirstEmptyOrClothlessSlotElseTheLeastLoaded)
{
    // Kit cloths of 3 x 3 or 2 x 2 particles straight into the scenes the rule picks.
    std::vector<PhysicsKit::ClothMesh*> meshes;
    // Builds a kit cloth of side * side particles without any component, so the load of each scene
    // is known exactly.
    auto clothIn = [&meshes](PhysicsKit::Scene* scene, int side) {
        std::vector<float> points;
        std::vector<uint16_t> triangles;
        for (int i = 0; i < side * side; i++)
            points.insert(points.end(), { (float)(i % side), (float)(i / side), 0.0f });
        for (int row = 0; row + 1 < side; row++)
            for (int column = 0; column + 1 < side; column++)
            {
                const uint16_t a = (uint16_t)(row * side + column);
                // One triangle per cell is enough, since only the number of particles matters
                // here.
                triangles.insert(triangles.end(), { a, (uint16_t)(a + side), (uint16_t)(a + 1) });
            }
        PhysicsKit::ClothMeshDescription description;
        description.vertexCount = side * side;
        description.triangleCount = (int)triangles.size() / 3;
        description.points = points.data();
        description.triangles = triangles.data();
        // Three 16-bit indices per triangle, which the flag on the next line tells the kit.
        description.triangleStrideBytes = 6;
        description.flags = PhysicsKit::kClothMesh16BitIndices;
        MemoryStream cooked(nullptr, 0);
        EXPECT_TRUE(PhysicsKit::CookClothMesh(description, cooked));
        // Reads directly from the memory of the cooked stream, so that stream has to stay alive
        // until the mesh is created.
        MemoryStream reader(cooked.GetData(), cooked.GetSize());
        PhysicsKit::ClothDescription cloth;
        cloth.clothMesh = PhysicsKit::CreateClothMesh(GetPhysicsSDK(), reader);
        meshes.push_back(cloth.clothMesh);
        return PhysicsKit::CreateCloth(scene, cloth);
    };
    std::vector<PhysicsKit::Cloth*> cloths;
    // The cloths and their meshes go before the fixture's scenes and SDK do.
    struct Release
    {
        std::vector<PhysicsKit::Cloth*>& cloths;
        std::vector<PhysicsKit::ClothMesh*>& meshes;
        ~Release()
        {
            for (size_t slot = 0; slot < cloths.size(); slot++)
                if (cloths[slot] != nullptr)
                    PhysicsKit::ReleaseCloth(GetClothScene((int)slot), cloths[slot]);
            for (PhysicsKit::ClothMesh* mesh : meshes)
                PhysicsKit::ReleaseClothMesh(GetPhysicsSDK(), mesh);
        }
    } release{ cloths, meshes };
    const int slots = GetClothScenePoolSize();
    ASSERT_GE(slots, 1);
    for (int slot = 0; slot < slots; slot++)
    {
        // Each round fills the scene it was given, so the next call has to move on to the
        // following slot.
        PhysicsKit::Scene* scene = ChooseClothScene();
        ASSERT_EQ(GetClothScene(slot), scene) << "the first empty slot, made now";
        ASSERT_NE(nullptr, scene);
        EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), PhysicsKit::GetGravity(scene));
        cloths.push_back(clothIn(scene, 3));
    }
    const int last = slots - 1;
    // All slots are in use now. Emptying the last one shows that a scene without cloths is chosen
    // before the loaded ones that come earlier.
    PhysicsKit::ReleaseCloth(GetClothScene(last), cloths[last]);
    cloths[last] = nullptr;
    EXPECT_EQ(GetClothScene(last), ChooseClothScene()) << "a scene without cloths";
    // A 2 x 2 cloth gives 4 particles against 9 in the other slots, so this scene stays the choice
    // even though none is empty.
    cloths[last] = clothIn(GetClothScene(last), 2);
    EXPECT_EQ(GetClothScene(last), ChooseClothScene()) << "the least load: 4 particles against 9";
    // Needs a slot 1 that is neither the first nor the last. Slots 1 and last then both hold 4
    // particles, and the lower index has to win.
    if (slots > 2)
    {
        PhysicsKit::ReleaseCloth(GetClothScene(1), cloths[1]);
        cloths[1] = clothIn(GetClothScene(1), 2);
        EXPECT_EQ(GetClothScene(1), ChooseClothScene()) << "the earlier slot on a tie";
    }
}
