/*
 * Checks where and in which direction the shape module starts particles, mostly by emitting from a
 * real system and reading positions and velocities back from its store. The fixture fixes the seed
 * and a start speed of 1, so runs repeat and a velocity is also the start direction. The shapes
 * that need no mesh are compared particle by particle with a reference script given the same seed
 * and settings. The other tests check geometric rules, the mesh cache, the consistency check, the
 * bounds and the serialised layout. Settings must be in place before Emit, since they act on a
 * particle when it starts.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Particles/ParticleSystemTestFixture.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Tests/Support/FieldTransfer.h"
#include "Tests/Support/ReferenceModel.h"

namespace
{
    // The system and the reference script must both start from this seed, or their random
    // sequences differ from the first particle on.
    const uint32_t kShapeSeed = 4242;

    // Reads hex digits as the bits of a float, so the script's results arrive without decimal
    // rounding: "3F800000" gives 1.0. Text that is not hex makes stoul throw, which fails the
    // test.
    float FromBits(const std::string& hex)
    {
        const uint32_t word = uint32_t(std::stoul(hex, nullptr, 16));
        float value;
        memcpy(&value, &word, sizeof(value));
        return value;
    }

    // Within a few units in the last place: the model's sines and cosines are rounded from
    // doubles, the engine's are the C library's single-precision ones.
    ::testing::AssertionResult Near(float expected, float actual)
    {
        // The absolute floor holds up to a magnitude of 0.8, where both terms are 4e-7; above that
        // the tolerance grows with the value, so 2.5 allows 1.25e-6. Without the floor, an
        // expected zero would demand an exact match.
        const float tolerance = std::max(4e-7f, std::fabs(expected) * 5e-7f);
        // Written as "within", so a NaN on either side fails: its comparison is false.
        if (std::fabs(expected - actual) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
    }

    class ShapeModuleTest : public ParticleSystemTest
    {
    protected:
        // A system with the shape on, seeded, start speed 1, nothing emitted yet.
        ParticleSystem* MakeShapedSystem(int type)
        {
            ParticleSystem* system = MakeSystem();
            system->GetReadOnlyState().randomSeed = kShapeSeed;
            // The shape has a random generator of its own, so it is reseeded by hand once the new
            // seed is in the read-only state.
            system->GetShapeModule().Reseed(system->GetReadOnlyState());
            system->GetShapeModule().enabled = true;
            system->GetShapeModule().SetType(type);
            // At unit speed the stored velocity equals the direction the shape chose, and tests
            // can compare it directly.
            system->GetInitialModule().GetStartSpeed().SetScalar(1.0f);
            return system;
        }

        // The shape module takes the mesh as its system's AwakeFromLoad does.
        void UseMesh(ParticleSystem& system, Mesh* mesh, int placement)
        {
            // SetMesh and SetPlacementMode only store their values. The cache is filled by
            // AwakeFromLoad, so the mesh has to be set before that call; it also reseeds, which
            // keeps the sequence the same for each mesh test.
            ShapeModule& shape = system.GetShapeModule();
            shape.SetMesh(PPtr<Mesh>(mesh));
            shape.SetPlacementMode(placement);
            shape.AwakeFromLoad(&system, system.GetReadOnlyState());
        }
    };
}

TEST(ShapeCubeRootTests, IsPowfWithTheFloatExponentOneThird)
{
    // The exponent is built from its bits and the comparison is exact, because the nearby result
    // of another cube-root routine would shift the volume shapes' positions.
    const uint32_t bits = 0x3EAAAAABu;
    float exponent;
    memcpy(&exponent, &bits, sizeof(exponent));
    for (float x : { 0.008f, 0.027f, 0.5f, 1.0f })
        EXPECT_EQ(std::pow(x, exponent), ShapeCubeRoot(x)) << x;
    // 0.008 is an input for which the two functions round differently, so this line catches a swap
    // to cbrt.
    EXPECT_NE(std::cbrt(0.008f), ShapeCubeRoot(0.008f)) << "not the cube-root function";
}

TEST_F(ShapeModuleTest, EveryShapeMatchesTheModel)
{
    // Type 6, the mesh, is left out because it needs a mesh to sample; the tests further down
    // cover it.
    for (int type : { 0, 1, 2, 3, 4, 5, 7, 8, 9 })
    {
        for (bool randomDirection : { false, true })
        {
            // A new system for each of the 18 combinations starts the generator from the seed
            // again, as the script does on each run.
            ParticleSystem* system = MakeShapedSystem(type);
            ShapeModule& shape = system->GetShapeModule();
            shape.SetRadius(2.5f);
            shape.SetAngle(30.0f);
            shape.SetLength(3.0f);
            shape.SetBoxSize(Vector3f(2.0f, 4.0f, 6.0f));
            shape.SetRandomDirection(randomDirection);
            const int count = 24;
            system->Emit(count);
            // These numbers repeat the setters above. Changing a radius, angle, length or box size
            // in one place only makes the comparison fail.
            const std::string spec = "{\"seed\": " + std::to_string(kShapeSeed) + ", \"count\": " + std::to_string(count) +
                                     ", \"type\": " + std::to_string(type) + ", \"radius\": 2.5, \"angle\": 30.0, \"length\": 3.0, " +
                                     "\"box\": [2.0, 4.0, 6.0], \"randomDirection\": " + (randomDirection ? "true" : "false") + "}";
            const std::vector<std::string> lines = RunReferenceModel("particle_reference.py", { "shape", spec });
            // The script prints one line per particle. This has to be an ASSERT, since the loop
            // below indexes lines by particle.
            ASSERT_EQ(size_t(count), lines.size()) << spec;
            const ParticleSystemParticles& p = system->GetParticles();
            ASSERT_EQ(count, system->GetParticleCount());
            for (int i = 0; i < count; i++)
            {
                std::vector<std::string> words;
                // Each word is eight hex digits and one separator, hence steps of 9: words start
                // at 0, 9, 18, 27, 36 and 45. The first three are the position, the last three the
                // velocity.
                for (size_t at = 0; at < lines[i].size(); at += 9)
                    words.push_back(lines[i].substr(at, 8));
                ASSERT_EQ(6u, words.size());
                for (int c = 0; c < 3; c++)
                {
                    EXPECT_TRUE(Near(FromBits(words[c]), p.position[i][c])) << "type " << type << " random " << randomDirection << " particle " << i;
                    EXPECT_TRUE(Near(FromBits(words[3 + c]), p.velocity[i][c])) << "type " << type << " random " << randomDirection << " particle " << i;
                }
            }
            DestroyObjectImmediate(system->GetGameObject());
        }
    }
}

TEST_F(ShapeModuleTest, SpheresEmitRadiallyAtTheStartSpeedWhateverTheDistance)
{
    for (int type : { 0, 1, 2, 3 })
    {
        ParticleSystem* system = MakeShapedSystem(type);
        // A speed other than 1 shows that the direction is normalised before scaling: a direction
        // left as long as the offset would give speeds that vary with the distance from the
        // centre.
        system->GetInitialModule().GetStartSpeed().SetScalar(3.0f);
        system->Emit(50);
        const ParticleSystemParticles& p = system->GetParticles();
        for (int i = 0; i < 50; i++)
        {
            EXPECT_NEAR(3.0f, Magnitude(p.velocity[i]), 1e-5f) << type;
            const Vector3f out = Normalize(p.position[i]);
            // The dot product of two unit vectors is 1 only when they point the same way, so this
            // proves the velocity runs straight out from the centre.
            EXPECT_NEAR(1.0f, Dot(out, p.velocity[i] / 3.0f), 1e-5f) << type;
            if (type >= 2)
            {
                EXPECT_GE(p.position[i].z, 0.0f) << "hemispheres keep to +z";
            }
        }
        DestroyObjectImmediate(system->GetGameObject());
    }
}

TEST_F(ShapeModuleTest, AConeOfAngleZeroEmitsAlongZAndOfNinetyInTheBasePlaneOutward)
{
    // The sine of 0 is exactly 0 and the cosine exactly 1, so the comparisons can be exact.
    ParticleSystem* straight = MakeShapedSystem(kShapeCone);
    straight->GetShapeModule().SetAngle(0.0f);
    straight->Emit(20);
    for (int i = 0; i < 20; i++)
    {
        EXPECT_EQ(0.0f, straight->GetParticles().velocity[i].x);
        EXPECT_EQ(0.0f, straight->GetParticles().velocity[i].y);
        EXPECT_EQ(1.0f, straight->GetParticles().velocity[i].z);
        EXPECT_EQ(0.0f, straight->GetParticles().position[i].z) << "on the base disc";
    }
    ParticleSystem* flat = MakeShapedSystem(kShapeCone);
    flat->GetShapeModule().SetAngle(90.0f);
    flat->Emit(20);
    for (int i = 0; i < 20; i++)
    {
        const Vector3f& v = flat->GetParticles().velocity[i];
        const Vector3f& position = flat->GetParticles().position[i];
        // Ninety degrees in radians is not exact in a float, so its cosine is only close to 0 and
        // z needs a tolerance.
        EXPECT_NEAR(0.0f, v.z, 1e-6f);
        EXPECT_NEAR(1.0f, Magnitude(v), 1e-5f);
        // The dot product in the base plane is positive when the particle moves away from the axis
        // it started beside.
        EXPECT_GT(v.x * position.x + v.y * position.y, 0.0f) << "away from the axis";
    }
}

TEST_F(ShapeModuleTest, ABoxEmitsAlongZUnlessTheDirectionIsRandom)
{
    ParticleSystem* box = MakeShapedSystem(kShapeBox);
    box->GetShapeModule().SetBoxSize(Vector3f(2.0f, 2.0f, 2.0f));
    box->Emit(30);
    for (int i = 0; i < 30; i++)
    {
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), box->GetParticles().velocity[i]);
        // The box is centred on the emitter, so a size of 2 reaches 1 to either side.
        EXPECT_LE(std::fabs(box->GetParticles().position[i].x), 1.0f);
    }
    ParticleSystem* random = MakeShapedSystem(kShapeBox);
    random->GetShapeModule().SetRandomDirection(true);
    random->Emit(30);
    int alongZ = 0;
    for (int i = 0; i < 30; i++)
    {
        EXPECT_NEAR(1.0f, Magnitude(random->GetParticles().velocity[i]), 1e-5f);
        // Counts directions that are exactly +z; a single one would mean the random direction was
        // not applied to that particle.
        alongZ += random->GetParticles().velocity[i] == Vector3f(0.0f, 0.0f, 1.0f) ? 1 : 0;
    }
    EXPECT_EQ(0, alongZ);
}

// The triangle's edges lie on y = 0 (first to second), x = 0 (first to third) and x + y = 1
// (second to third). A point inside the first edge, such as (0.5, 0), meets neither accepted
// condition and fails.
TEST_F(ShapeModuleTest, EdgePlacementNeverUsesTheEdgeFromTheFirstToTheSecondVertex)
{
    ParticleSystem* system = MakeShapedSystem(kShapeMesh);
    Mesh* mesh = MakeMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) }, { 0, 1, 2 });
    UseMesh(*system, mesh, kPlaceOnEdges);
    ASSERT_EQ(1, system->GetShapeModule().GetTriangleCount());
    system->Emit(200);
    int onFirstToThird = 0, onSecondToThird = 0;
    for (int i = 0; i < 200; i++)
    {
        const Vector3f& p = system->GetParticles().position[i];
        const bool firstToThird = p.x == 0.0f;
        const bool secondToThird = std::fabs(p.x + p.y - 1.0f) < 1e-5f;
        EXPECT_TRUE(firstToThird || secondToThird) << p.x << " " << p.y;
        // The third vertex (0, 1) lies on both edges and counts for both, so the two counters may
        // add up to more than 200.
        onFirstToThird += firstToThird ? 1 : 0;
        onSecondToThird += secondToThird ? 1 : 0;
    }
    EXPECT_GT(onFirstToThird, 0);
    EXPECT_GT(onSecondToThird, 0);
}

// The corners of each triangle lie on one line, so both areas and their total are zero and picking
// by area has nothing to go by.
TEST_F(ShapeModuleTest, AMeshOfDegenerateTrianglesAlwaysGivesTheFirst)
{
    ParticleSystem* system = MakeShapedSystem(kShapeMesh);
    Mesh* mesh = MakeMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(5, 0, 0), Vector3f(6, 0, 0), Vector3f(7, 0, 0) },
                          { 0, 1, 2, 3, 4, 5 });
    UseMesh(*system, mesh, kPlaceOnTriangles);
    const ShapeModule& shape = system->GetShapeModule();
    ASSERT_EQ(2, shape.GetTriangleCount());
    EXPECT_EQ(0.0f, shape.GetTotalArea());
    // With equal areas the sort may leave either triangle in front, so the test asks which it is.
    // The first spans x from 0 to 2 and the second from 5 to 7; hence a low end of 0 or 5 and a
    // width of 2.
    const uint16_t firstVertex = shape.GetTriangles()[0].indices[0];
    const float low = firstVertex == 0 ? 0.0f : 5.0f;
    system->Emit(40);
    for (int i = 0; i < 40; i++)
    {
        EXPECT_GE(system->GetParticles().position[i].x, low - 1e-5f);
        EXPECT_LE(system->GetParticles().position[i].x, low + 2.0f + 1e-5f);
    }
}

TEST_F(ShapeModuleTest, AMeshWithoutNormalsGivesNoStartSpeed)
{
    ParticleSystem* system = MakeShapedSystem(kShapeMesh);
    // A speed of 4 makes it plain that the zero velocity comes from the missing normals and not
    // from the start speed.
    system->GetInitialModule().GetStartSpeed().SetScalar(4.0f);
    UseMesh(*system, MakeMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) }, { 0, 1, 2 }), kPlaceOnVertices);
    system->Emit(10);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), system->GetParticles().velocity[i]);
}

TEST_F(ShapeModuleTest, MeshNormalsGiveTheDirection)
{
    ParticleSystem* system = MakeShapedSystem(kShapeMesh);
    Mesh* mesh = MakeMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) }, { 0, 1, 2 });
    // The normals lie in the triangle's plane on purpose: a direction taken from the geometry
    // would be along z and give x = 0. As all three are equal, any blend of them is still (1, 0,
    // 0).
    const Vector3f normals[3] = { Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0) };
    mesh->SetNormals(normals, 3);
    UseMesh(*system, mesh, kPlaceOnTriangles);
    system->Emit(10);
    for (int i = 0; i < 10; i++)
        EXPECT_NEAR(1.0f, system->GetParticles().velocity[i].x, 1e-6f);
}

TEST_F(ShapeModuleTest, AFirstSubMeshOfLinesLeavesTheParticlesAtTheEmitter)
{
    ParticleSystem* system = MakeShapedSystem(kShapeMesh);
    // Neither vertex is at the origin, so a particle placed on one would show in the position
    // check below.
    Mesh* mesh = MakeMesh({ Vector3f(3, 0, 0), Vector3f(4, 0, 0) }, { 0, 1 }, kPrimitiveLines);
    UseMesh(*system, mesh, kPlaceOnVertices);
    EXPECT_EQ(nullptr, system->GetShapeModule().GetCachedMesh()) << "dropped";
    system->Emit(5);
    for (int i = 0; i < 5; i++)
    {
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), system->GetParticles().position[i]);
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), system->GetParticles().velocity[i]);
    }
}

TEST_F(ShapeModuleTest, TheMeshColourMultipliesTheStartColour)
{
    ParticleSystem* system = MakeShapedSystem(kShapeMesh);
    Mesh* mesh = MakeMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) }, { 0, 1, 2 });
    // One colour on all three vertices makes the expected product independent of which vertex a
    // particle draws.
    const ColorRGBA32 colors[3] = { ColorRGBA32(127, 255, 0, 255), ColorRGBA32(127, 255, 0, 255), ColorRGBA32(127, 255, 0, 255) };
    mesh->SetColors32(colors, 3);
    UseMesh(*system, mesh, kPlaceOnVertices);
    system->GetInitialModule().GetStartColor().maxColor = ColorRGBA32(200, 100, 50, 255);
    system->Emit(3);
    // ((m + 1) x p) >> 8: 128 x 200 >> 8, 256 x 100 >> 8, 1 x 50 >> 8, 256 x 255 >> 8.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(ColorRGBA32(100, 100, 0, 255), system->GetParticles().color[i]);
}

TEST_F(ShapeModuleTest, ChangingTheMeshRebuildsTheCacheAndDeletingItStopsItsUse)
{
    ParticleSystem* system = MakeShapedSystem(kShapeMesh);
    Mesh* mesh = MakeMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) }, { 0, 1, 2 });
    UseMesh(*system, mesh, kPlaceOnTriangles);
    EXPECT_EQ(1, system->GetShapeModule().GetTriangleCount());
    // The same corners in both windings: two triangles of area 0.5, so the total becomes 1.
    const uint32_t two[6] = { 0, 1, 2, 0, 2, 1 };
    // The shape is not told directly. It hears of the change as one of the mesh's users, the link
    // AwakeFromLoad made.
    ASSERT_TRUE(mesh->SetTriangles(two, 6, 0, kPrimitiveTriangles));
    EXPECT_EQ(2, system->GetShapeModule().GetTriangleCount()) << "rebuilt on \"OnDidModifyMesh\"";
    EXPECT_FLOAT_EQ(1.0f, system->GetShapeModule().GetTotalArea());
    DestroySingleObject(mesh);
    EXPECT_EQ(nullptr, system->GetShapeModule().GetCachedMesh());
    // Emitting after the mesh is gone must not touch it; the particles keep the initial module's
    // start.
    system->Emit(2);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), system->GetParticles().velocity[0]) << "as the initial module left it";
}

TEST_F(ShapeModuleTest, TheTrianglesAreSortedLargestFirst)
{
    ParticleSystem* system = MakeShapedSystem(kShapeMesh);
    // The small triangle (area 0.5) comes first in the indices and the large one (4 x 4 / 2 = 8)
    // second, so the expected order can only come from sorting.
    Mesh* mesh = MakeMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0) }, { 0, 1, 2, 0, 3, 4 });
    UseMesh(*system, mesh, kPlaceOnTriangles);
    const ShapeModule& shape = system->GetShapeModule();
    ASSERT_EQ(2, shape.GetTriangleCount());
    EXPECT_FLOAT_EQ(8.0f, shape.GetTriangles()[0].area);
    EXPECT_FLOAT_EQ(0.5f, shape.GetTriangles()[1].area);
    EXPECT_FLOAT_EQ(8.5f, shape.GetTotalArea());
}

TEST_F(ShapeModuleTest, AStripIsSampledAsItsTriangles)
{
    ParticleSystem* system = MakeShapedSystem(kShapeMesh);
    // Four strip indices make 4 - 2 = 2 triangles, each half of the unit square.
    Mesh* mesh = MakeMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0) }, { 0, 1, 2, 3 },
                          kPrimitiveTriangleStripDeprecated);
    UseMesh(*system, mesh, kPlaceOnTriangles);
    EXPECT_EQ(2, system->GetShapeModule().GetTriangleCount());
    EXPECT_FLOAT_EQ(1.0f, system->GetShapeModule().GetTotalArea());
}

TEST_F(ShapeModuleTest, TheEmitterMatrixTurnsOffsetAndDirectionInWorldSpace)
{
    ParticleSystem* system = MakeShapedSystem(kShapeBox);
    // Selects world space, in which stored positions and velocities include the emitter's position
    // and rotation.
    system->SetSimulationSpace(1);
    Transform* transform = system->GetGameObject()->QueryComponent<Transform>();
    transform->SetPosition(Vector3f(10, 0, 0));
    // A quarter turn about y takes +z to +x.
    transform->SetRotation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    // With extent along z alone, the turned box becomes a line on world x from 9 to 11 with z at
    // 0.
    system->GetShapeModule().SetBoxSize(Vector3f(0.0f, 0.0f, 2.0f));
    system->Emit(10);
    for (int i = 0; i < 10; i++)
    {
        const ParticleSystemParticles& p = system->GetParticles();
        EXPECT_NEAR(1.0f, p.velocity[i].x, 1e-5f);
        EXPECT_NEAR(0.0f, p.velocity[i].z, 1e-5f);
        EXPECT_NEAR(0.0f, p.position[i].z, 1e-5f) << "the box's z is world x";
        EXPECT_LE(std::fabs(p.position[i].x - 10.0f), 1.0f + 1e-5f);
    }
}

TEST_F(ShapeModuleTest, TheAxisOfRotationIsAcrossTheDirection)
{
    ParticleSystem* system = MakeShapedSystem(kShapeSphereShell);
    // Turned on before Emit, so the new particles get their axes as they start.
    system->GetParticles().EnableAxisOfRotation();
    system->Emit(20);
    const ParticleSystemParticles& p = system->GetParticles();
    for (int i = 0; i < 20; i++)
    {
        EXPECT_NEAR(1.0f, Magnitude(p.axisOfRotation[i]), 1e-5f);
        // For a unit velocity this is the squared sine of its angle to z. Up to 0.01, within about
        // 5.7 degrees of the z axis, the cross product is too short to define the axis well, so
        // only its unit length is checked.
        if (SqrMagnitude(Cross(Vector3f(0.0f, 0.0f, 1.0f), p.velocity[i])) <= 0.01f)
            continue;
        EXPECT_NEAR(0.0f, Dot(p.axisOfRotation[i], p.velocity[i]), 1e-5f);
        EXPECT_NEAR(0.0f, p.axisOfRotation[i].z, 1e-5f) << "across +z";
    }
    ParticleSystem* straight = MakeShapedSystem(kShapeBox);
    // A box of zero size starts the particle at the origin moving along +z, so neither direction
    // nor offset yields an axis and the fixed +y is expected.
    straight->GetShapeModule().SetBoxSize(Vector3f(0.0f, 0.0f, 0.0f));
    straight->GetParticles().EnableAxisOfRotation();
    straight->Emit(1);
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), straight->GetParticles().axisOfRotation[0]) << "no direction, no offset";
}

TEST_F(ShapeModuleTest, TheConsistencyCheckRepairsTheSettings)
{
    // Stands alone, without a system or mesh: the check works on the settings only. Each value is
    // out of range and should move to the nearest limit, the box by component.
    ShapeModule shape;
    shape.SetType(12);
    shape.SetAngle(-5.0f);
    shape.SetRadius(0.0f);
    shape.SetPlacementMode(7);
    shape.SetLength(-1.0f);
    shape.SetBoxSize(Vector3f(-1.0f, 2.0f, -3.0f));
    shape.CheckConsistency();
    EXPECT_EQ(9, shape.GetType());
    EXPECT_EQ(0.0f, shape.GetAngle());
    EXPECT_EQ(0.01f, shape.GetRadius());
    EXPECT_EQ(2, shape.GetPlacementMode());
    EXPECT_EQ(0.0f, shape.GetLength());
    EXPECT_EQ(Vector3f(0.0f, 2.0f, 0.0f), shape.GetBoxSize());
    // The second round tries the opposite ends of the angle and type ranges.
    shape.SetAngle(120.0f);
    shape.SetType(-3);
    shape.CheckConsistency();
    EXPECT_EQ(90.0f, shape.GetAngle());
    EXPECT_EQ(0, shape.GetType());
}

TEST_F(ShapeModuleTest, ProceduralBoundsTakeTheShapeAndTheTravel)
{
    ShapeModule shape;
    shape.SetType(kShapeSphere);
    shape.SetRadius(2.0f);
    // The same box is passed to each call. Later results are smaller than earlier ones, so a call
    // replaces what the box held. For the sphere, radius 2 plus far travel 3 gives 5 on each side.
    MinMaxBox box(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    shape.CalculateProceduralBounds(box, Vector3f(1, 1, 1), 1.0f, 3.0f);
    EXPECT_EQ(Vector3f(-5, -5, -5), box.m_Min);
    EXPECT_EQ(Vector3f(5, 5, 5), box.m_Max);

    shape.SetType(kShapeBox);
    shape.SetBoxSize(Vector3f(2, 4, 6));
    // Half sizes 1, 2 and 3 with x scaled by 2 give 2, 2 and 3. Only the +z side gains the far
    // travel: 3 + 3 = 6.
    shape.CalculateProceduralBounds(box, Vector3f(2, 1, 1), 1.0f, 3.0f);
    EXPECT_EQ(Vector3f(-2, -2, -3), box.m_Min);
    EXPECT_EQ(Vector3f(2, 2, 6), box.m_Max) << "z: the box end plus the far travel along +z";

    shape.SetType(kShapeCone);
    shape.SetAngle(0.0f);
    shape.SetRadius(1.0f);
    // At angle 0 the sides stay at the radius. The lower z is the base at 0, not the near distance
    // 2, because particles start there.
    shape.CalculateProceduralBounds(box, Vector3f(1, 1, 1), 2.0f, 4.0f);
    EXPECT_EQ(Vector3f(-1, -1, 0), box.m_Min);
    EXPECT_EQ(Vector3f(1, 1, 4), box.m_Max);

    shape.SetRandomDirection(true);
    shape.SetType(kShapeHemisphere);
    // The distances are negative, yet the larger size, 4, counts in every direction: 1 + 4 = 5 at
    // the sides and top, and 0 - 4 = -4 below the hemisphere's flat face.
    shape.CalculateProceduralBounds(box, Vector3f(1, 1, 1), -2.0f, -4.0f);
    EXPECT_EQ(Vector3f(-5, -5, -4), box.m_Min) << "random directions take the distances' sizes";
    EXPECT_EQ(Vector3f(5, 5, 5), box.m_Max);
}

TEST_F(ShapeModuleTest, TheBlockHoldsTheSettingsInOrder)
{
    ShapeModule shape;
    shape.SetType(kShapeBox);
    shape.SetRadius(3.0f);
    shape.SetBoxSize(Vector3f(1.0f, 2.0f, 3.0f));
    shape.SetRandomDirection(true);
    const dynamic_array<uint8_t> bytes = WriteFields(shape);
    int32_t type = 0;
    float radius = 0.0f, boxY = 0.0f;
    // The enabled flag is padded to four bytes, so type is at 4 and radius at 8. Angle, length and
    // boxX take 12, 16 and 20, which puts boxY at 24.
    memcpy(&type, bytes.data() + 4, 4);
    memcpy(&radius, bytes.data() + 8, 4);
    memcpy(&boxY, bytes.data() + 24, 4);
    EXPECT_EQ(1, bytes[0]) << "enabled";
    EXPECT_EQ(5, type);
    EXPECT_EQ(3.0f, radius);
    EXPECT_EQ(2.0f, boxY);
    EXPECT_EQ(0u, bytes.size() % 4) << "aligned after the last flag";
    // The one-byte flag is followed by three bytes of padding, so it sits four bytes from the end.
    EXPECT_EQ(1, bytes[bytes.size() - 4]) << "randomDirection last";

    ShapeModule read;
    // Reading must use up exactly the bytes written, which shows both directions agree on the
    // layout.
    EXPECT_EQ(bytes.size(), ReadFields(read, bytes));
    EXPECT_EQ(kShapeBox, read.GetType());
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), read.GetBoxSize());
    EXPECT_TRUE(read.GetRandomDirection());
}
