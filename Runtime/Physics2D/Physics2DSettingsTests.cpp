/*
 * Checks the 2D physics module, its settings and its materials against a live Box2D world and
 * against stored objects produced by a separate writer. The tests run on a shared fixture that
 * supplies the world, the settings object and object creation. Setter tests feed tables of given
 * and expected values, while load tests read recorded bytes and compare the result with the facts
 * recorded beside them. Log capture proves that clamping is silent and that bad layer numbers are
 * reported. Bodies made by a test are destroyed at its end.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics2DTestFixture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

namespace
{
    // The facts are the expected results stored with the recorded bytes, so the tests do not work
    // them out with the code under test. They are returned by value because the parsed document
    // lasts only for this statement.
    nlohmann::json FactsOf(const SerializedFixtureObject& object)
    {
        return nlohmann::json::parse(object.entry)["physics"];
    }

    // The two alignment flags describe the layout around a field and not the field itself, so they
    // are masked out before a comparison with the flags given in Transfer.
    int MetaFlags(const TypeTree& node)
    {
        return node.m_MetaFlag & ~(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag);
    }

    // Looks at direct children only and returns the first match. The pointer refers into the tree,
    // so it is good only while that tree exists and its children are unchanged.
    const TypeTree* ChildNamed(const TypeTree& tree, const char* name)
    {
        for (const TypeTree& child : tree.m_Children)
        {
            if (child.m_Name == name)
                return &child;
        }
        // Callers assert on null before they read the node, so a renamed field fails the test
        // instead of crashing it.
        return nullptr;
    }

    using SolverSetter = void (Physics2DSettings::*)(float);
    using SolverGetter = float (Physics2DSettings::*)() const;
    // Member pointers let one loop put every solver value through the same cases; the name only
    // labels a failure.
    struct SolverField
    {
        const char* name;
        SolverSetter set;
        SolverGetter get;
    };
    // The order matters: the load test pairs entry i with element i of the recorded solver facts,
    // so a new or moved field has to be matched there.
    const SolverField kSolverFields[] = {
        { "velocity threshold", &Physics2DSettings::SetVelocityThreshold, &Physics2DSettings::GetVelocityThreshold },
        { "max linear correction", &Physics2DSettings::SetMaxLinearCorrection, &Physics2DSettings::GetMaxLinearCorrection },
        { "max angular correction", &Physics2DSettings::SetMaxAngularCorrection, &Physics2DSettings::GetMaxAngularCorrection },
        { "max translation speed", &Physics2DSettings::SetMaxTranslationSpeed, &Physics2DSettings::GetMaxTranslationSpeed },
        { "max rotation speed", &Physics2DSettings::SetMaxRotationSpeed, &Physics2DSettings::GetMaxRotationSpeed },
        { "baumgarte scale", &Physics2DSettings::SetBaumgarteScale, &Physics2DSettings::GetBaumgarteScale },
        { "baumgarte time-of-impact scale", &Physics2DSettings::SetBaumgarteTOIScale, &Physics2DSettings::GetBaumgarteTOIScale },
        { "time to sleep", &Physics2DSettings::SetTimeToSleep, &Physics2DSettings::GetTimeToSleep },
        { "linear sleep tolerance", &Physics2DSettings::SetLinearSleepTolerance, &Physics2DSettings::GetLinearSleepTolerance },
        { "angular sleep tolerance", &Physics2DSettings::SetAngularSleepTolerance, &Physics2DSettings::GetAngularSleepTolerance },
    };
}

// Follows the module through a second start, a shutdown and a restart, checking that everything it
// hands out appears and disappears together.
TEST_F(Physics2DTest, TheModuleMakesOneWorldWithAStaticGroundBodyAndHandsOverItsLoopHooks)
{
    // Asserted rather than expected, since the lines below use the world and would crash on null.
    ASSERT_NE(nullptr, GetPhysics2DWorld());
    ASSERT_NE(nullptr, InstalledPhysics2DHooks());
    EXPECT_NE(nullptr, InstalledPhysics2DHooks()->fixedStep);
    EXPECT_NE(nullptr, InstalledPhysics2DHooks()->interpolation);
    // The manager is cast to the interface first, so that both sides are compared as the same
    // pointer type.
    EXPECT_EQ(static_cast<IPhysics2D*>(GetPhysics2DManager()), GetIPhysics2D());
    const b2Body* ground = GetPhysics2DGroundBody();
    ASSERT_NE(nullptr, ground);
    EXPECT_EQ(b2_staticBody, ground->GetType());
    EXPECT_EQ(0.0f, ground->GetPosition().x);
    EXPECT_EQ(0.0f, ground->GetPosition().y);
    // The ground body is the only one in a fresh world.
    EXPECT_EQ(1, World().GetBodyCount());
    EXPECT_FLOAT_EQ(-9.81f, World().GetGravity().y) << "the settings' gravity reached the world";

    // The module is already running here; the unchanged ground pointer shows that the world was
    // not built anew.
    InitializePhysics2DModule();
    EXPECT_EQ(ground, GetPhysics2DGroundBody()) << "a second start keeps the module";
    CleanupPhysics2DModule();
    // After the shutdown each accessor must give null and not a pointer to something deleted.
    EXPECT_EQ(nullptr, GetPhysics2DWorld());
    EXPECT_EQ(nullptr, GetPhysics2DManager());
    EXPECT_EQ(nullptr, GetIPhysics2D());
    EXPECT_EQ(nullptr, InstalledPhysics2DHooks()) << "the loop hooks are taken back";
    // Leaves the module running, as it was when the test began.
    InitializePhysics2DModule();
}

// Runs the edge cases through every clamping setter of the settings and reads each result back
// through its getter.
TEST_F(Physics2DTest, IterationCountsAndSolverValuesAreClampedSilently)
{
    LogEntryCapture log;
    const struct
    {
        int given;
        // 0 and -5 rise to 1, 1 is already the minimum, and 2 is the first count that passes
        // through by the other branch of the clamp.
        int stored;
    } iterations[] = { { 0, 1 }, { -5, 1 }, { 1, 1 }, { 2, 2 }, { 50, 50 } };
    for (const auto& row : iterations)
    {
        m_Settings->SetVelocityIterations(row.given);
        m_Settings->SetPositionIterations(row.given);
        EXPECT_EQ(row.stored, m_Settings->GetVelocityIterations()) << row.given;
        EXPECT_EQ(row.stored, m_Settings->GetPositionIterations()) << row.given;
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float given;
        // Eight rows cover both ends: zero, a negative, a value just too small and NaN take the
        // minimum, the minimum and 7.5 are kept, and 5000000 and infinity take the maximum. The
        // results can be compared exactly because a clamped value is the limit itself, not a
        // computed number.
        float stored;
    } values[] = { { 0.0f, 0.0001f }, { -3.0f, 0.0001f }, { 0.00005f, 0.0001f }, { nan, 0.0001f },
                   { 0.0001f, 0.0001f }, { 7.5f, 7.5f }, { 5000000.0f, 1000000.0f },
                   { std::numeric_limits<float>::infinity(), 1000000.0f } };
    // Ten fields times eight rows: a setter wired to the wrong field or lacking the clamp is named
    // in the message.
    for (const SolverField& field : kSolverFields)
    {
        for (const auto& row : values)
        {
            (m_Settings->*field.set)(row.given);
            EXPECT_EQ(row.stored, (m_Settings->*field.get)()) << field.name << " given " << row.given;
        }
    }
    // The capture has been open since before the first setter, so a single warning from any of
    // them would fail here.
    EXPECT_EQ(0u, log.Size()) << log.Describe();
}

TEST_F(Physics2DTest, TheVelocityThresholdReachesEveryFixtureAndTheOtherSolverValuesAreKeptAsSet)
{
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    b2Body* body = World().CreateBody(&definition);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    // The fixture is made before the threshold changes, so the check below proves that existing
    // fixtures are updated, not just later ones. Box2D clones the shape, so a circle on the stack
    // is enough.
    b2Fixture* fixture = body->CreateFixture(&circle, 1.0f);
    m_Settings->SetVelocityThreshold(3.5f);
    EXPECT_FLOAT_EQ(3.5f, fixture->GetRestitutionThreshold());
    // This value has no counterpart in the running world, so the getter is the only place where it
    // can be seen.
    m_Settings->SetMaxTranslationSpeed(250.0f);
    EXPECT_EQ(250.0f, m_Settings->GetMaxTranslationSpeed());
    // Destroying the body frees its fixture too, so neither pointer may be used after this.
    World().DestroyBody(body);
}

TEST_F(Physics2DTest, LayerCollisionsAreIgnoredBothWaysAndBadLayerNumbersAreReported)
{
    LogEntryCapture log;
    m_Settings->IgnoreLayerCollision(8, 9, true);
    // Asked in both orders, because each order reads a different word of the matrix.
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(9, 8));
    // The exact words are compared to show that no other pair was disturbed.
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 9), m_Settings->GetLayerCollisionMatrix()[8]);
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 8), m_Settings->GetLayerCollisionMatrix()[9]);
    // Set as 8 and 9 but queried as 9 and 8, which shows that the bit came back in the second word
    // as well.
    m_Settings->IgnoreLayerCollision(8, 9, false);
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(9, 8));

    // A layer paired with itself has a single bit on the diagonal, cleared twice by the same call.
    m_Settings->IgnoreLayerCollision(5, 5, true);
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(5, 5));
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 5), m_Settings->GetLayerCollisionMatrix()[5]) << "one bit cleared";
    EXPECT_EQ(0u, log.Size()) << log.Describe();

    // A copy and not a reference, so that the rejected calls can be checked against the words as
    // they were.
    const dynamic_array<uint32_t> before = m_Settings->GetLayerCollisionMatrix();
    // 32 is the first number past the end and -1 the first below the start; each sits beside a
    // valid layer and in a different argument, so both arguments are shown to be tested.
    m_Settings->IgnoreLayerCollision(8, 32, true);
    m_Settings->IgnoreLayerCollision(-1, 3, true);
    EXPECT_EQ(2, log.Count("Failed IgnoreLayerCollision : layer numbers must be between 0 and 31")) << log.Describe();
    // The sizes must agree before the byte comparison, which reads as many words as the copy
    // holds.
    ASSERT_EQ(before.size(), m_Settings->GetLayerCollisionMatrix().size());
    EXPECT_EQ(0, memcmp(before.data(), m_Settings->GetLayerCollisionMatrix().data(), before.size() * sizeof(uint32_t)));
    // Rejected queries answer false, the same as for a pair that collides, so only the log tells
    // them apart.
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(-1, 0));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(0, 32));
    EXPECT_EQ(2, log.Count("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31")) << log.Describe();
}

TEST_F(Physics2DTest, GravityWakesOnlySleepingDynamicBodiesThatItPulls)
{
    const struct
    {
        b2BodyType type;
        // The second and third rows each differ from the first in one property, so each tests one
        // condition of the wake-up on its own.
        float gravityScale;
    } kinds[] = { { b2_dynamicBody, 1.0f }, { b2_dynamicBody, 0.0f }, { b2_kinematicBody, 1.0f } };
    b2Body* bodies[3];
    for (int i = 0; i < 3; i++)
    {
        b2BodyDef definition;
        definition.type = kinds[i].type;
        definition.gravityScale = kinds[i].gravityScale;
        // The bodies start asleep, since a wake-up could not be seen on a body that is already
        // awake.
        definition.awake = false;
        bodies[i] = World().CreateBody(&definition);
    }
    // Zero comes first: it must reach the world without waking anything, which leaves all three
    // asleep for the second half.
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    for (b2Body* body : bodies)
        EXPECT_FALSE(body->IsAwake()) << "no gravity wakes nothing";
    EXPECT_EQ(0.0f, World().GetGravity().y);
    // Gravity along x alone, with y still 0, shows that one non-zero component is enough to wake a
    // body.
    m_Settings->SetGravity(Vector2f(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(1.0f, World().GetGravity().x);
    EXPECT_TRUE(bodies[0]->IsAwake());
    EXPECT_FALSE(bodies[1]->IsAwake()) << "gravity scale 0";
    EXPECT_FALSE(bodies[2]->IsAwake()) << "kinematic";
    for (b2Body* body : bodies)
        World().DestroyBody(body);
}

// Checks the type tree, then the recorded bytes in both directions, and finally a damaged object
// that has to come out in range.
TEST_F(Physics2DTest, TheSettingsStoredFormMatchesTheIndependentWriterAndLoadsClamped)
{
    TypeTree tree;
    GenerateTypeTree(*m_Settings, tree);
    EXPECT_EQ("Physics2DSettings", tree.m_Type);
    EXPECT_EQ("Base", tree.m_Name);
    const TypeTree* gravity = ChildNamed(tree, "m_Gravity");
    ASSERT_NE(nullptr, gravity);
    EXPECT_EQ("Vector2f", gravity->m_Type);
    // Only this one bit is required, so the node may carry other flags; the matrix below must
    // match exactly once alignment is masked out.
    EXPECT_EQ(0x200000, MetaFlags(*gravity) & 0x200000);
    const TypeTree* matrix = ChildNamed(tree, "m_LayerCollisionMatrix");
    ASSERT_NE(nullptr, matrix);
    EXPECT_EQ("vector", matrix->m_Type);
    EXPECT_EQ(1, MetaFlags(*matrix));
    // The sequence of the Transfer calls, written out by hand so that a reordered or renamed field
    // is noticed.
    const char* const order[] = { "m_Gravity", "m_DefaultMaterial", "m_VelocityIterations", "m_PositionIterations", "m_VelocityThreshold",
                                  "m_MaxLinearCorrection", "m_MaxAngularCorrection", "m_MaxTranslationSpeed", "m_MaxRotationSpeed",
                                  "m_BaumgarteScale", "m_BaumgarteTimeOfImpactScale", "m_TimeToSleep", "m_LinearSleepTolerance",
                                  "m_AngularSleepTolerance", "m_RaycastsHitTriggers", "m_DeleteStopsCallbacks", "m_LayerCollisionMatrix" };
    // Asserted before the walk, because the iterator below advances once per name and would run
    // past the end of a shorter list.
    ASSERT_EQ(sizeof(order) / sizeof(order[0]), tree.m_Children.size());
    auto child = tree.m_Children.begin();
    for (const char* name : order)
        EXPECT_EQ(name, (child++)->m_Name);

    // Each note picks one recorded object from the fixture data.
    for (const char* note : { "reset settings", "settings with every field set" })
        ExpectStoredBytesRoundTrip<Physics2DSettings>(note);
    const SerializedFixtureObject set = Stored2DObject("settings with every field set");
    // Its recorded values differ from the defaults, so a field that was not read would show its
    // default here.
    Physics2DSettings* every = Create<Physics2DSettings>();
    ReadObjectFromBuffer(*every, set.bytes);
    EXPECT_FLOAT_EQ(1.5f, every->GetGravity().x);
    EXPECT_EQ(12, every->GetVelocityIterations());
    EXPECT_FALSE(every->GetRaycastsHitTriggers());
    EXPECT_FALSE(every->GetDeleteStopsCallbacks());
    EXPECT_TRUE(every->GetIgnoreLayerCollision(0, 9));

    // Out of range on load: the setters' clamps, and a short matrix filled to 32 entries.
    const SerializedFixtureObject wild = Stored2DObject("settings out of range with a matrix of 8 words");
    const nlohmann::json facts = FactsOf(wild);
    Physics2DSettings* clamped = Create<Physics2DSettings>();
    ReadObjectFromBuffer(*clamped, wild.bytes);
    // Called by hand after the read, since this is the step that clamps the values and completes
    // the matrix.
    clamped->CheckConsistency();
    EXPECT_EQ(facts["iterations"][0].get<int>(), clamped->GetVelocityIterations());
    EXPECT_EQ(facts["iterations"][1].get<int>(), clamped->GetPositionIterations());
    // Index i is shared by the table and the recorded facts, which is why their orders have to
    // agree.
    for (size_t i = 0; i < sizeof(kSolverFields) / sizeof(kSolverFields[0]); i++)
        EXPECT_EQ(facts["solver"][i].get<float>(), (clamped->*kSolverFields[i].get)()) << kSolverFields[i].name;
    ASSERT_EQ(32u, clamped->GetLayerCollisionMatrix().size());
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(facts["matrix"][i].get<uint32_t>(), clamped->GetLayerCollisionMatrix()[i]) << i;
    // The stored matrix ends at word 7, so word 31 was filled with ones and layer 31 collides even
    // with itself.
    EXPECT_FALSE(clamped->GetIgnoreLayerCollision(31, 31)) << "a missing entry collides with every layer";
    // Word 3 is one of the 8 that were stored, so completing the matrix must not overwrite it.
    EXPECT_TRUE(clamped->GetIgnoreLayerCollision(3, 20)) << "a loaded entry keeps its bits";
}

TEST_F(Physics2DTest, MaterialsClampTheirValuesAndMatchTheIndependentWriter)
{
    PhysicsMaterial2D* material = Create<PhysicsMaterial2D>();
    material->Reset();
    EXPECT_FLOAT_EQ(0.4f, material->GetFriction());
    EXPECT_EQ(0.0f, material->GetBounciness());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both setters get the same input, but friction stops at 100000 and bounciness at 1. Hence 2
    // is kept as friction and cut to 1 as bounciness, while 200000 is cut for both.
    const struct
    {
        float given;
        float friction;
        float bounciness;
    } rows[] = { { -1.0f, 0.0f, 0.0f }, { nan, 0.0f, 0.0f }, { 0.5f, 0.5f, 0.5f }, { 2.0f, 2.0f, 1.0f }, { 2e5f, 100000.0f, 1.0f } };
    for (const auto& row : rows)
    {
        material->SetFriction(row.given);
        material->SetBounciness(row.given);
        EXPECT_EQ(row.friction, material->GetFriction()) << row.given;
        EXPECT_EQ(row.bounciness, material->GetBounciness()) << row.given;
    }

    material->Reset();
    TypeTree tree;
    GenerateTypeTree(*material, tree);
    EXPECT_EQ("PhysicsMaterial2D", tree.m_Type);
    for (const char* name : { "friction", "bounciness" })
    {
        const TypeTree* field = ChildNamed(tree, name);
        ASSERT_NE(nullptr, field) << name;
        EXPECT_EQ("float", field->m_Type);
        // Compared exactly once the alignment flags are masked out, so an extra flag on either
        // field would fail too.
        EXPECT_EQ(0x800, MetaFlags(*field)) << name;
    }
    for (const char* note : { "reset material", "material set" })
        ExpectStoredBytesRoundTrip<PhysicsMaterial2D>(note);
    const SerializedFixtureObject wild = Stored2DObject("material out of range");
    PhysicsMaterial2D* clamped = Create<PhysicsMaterial2D>();
    ReadObjectFromBuffer(*clamped, wild.bytes);
    // As with the settings, the raw values come from the read and the clamping from this call.
    clamped->CheckConsistency();
    EXPECT_EQ(FactsOf(wild)["friction"].get<float>(), clamped->GetFriction());
    EXPECT_EQ(FactsOf(wild)["bounciness"].get<float>(), clamped->GetBounciness());
    // The name comes from the base class part of the stored object, so the base fields were read
    // in step with the material's own.
    EXPECT_STREQ("Wild", clamped->GetName());
}

TEST_F(Physics2DTest, AMaterialMadeFromCodeHasARunTimeInstanceIDItsDefaultsAndItsName)
{
    PhysicsMaterial2D* material = PhysicsMaterial2D::CreateFromCode("m");
    ASSERT_NE(nullptr, material);
    EXPECT_LT(material->GetInstanceID(), 0) << "run-time IDs are negative";
    // The ID must lead back to the very same object, which proves that the material was registered
    // and not merely numbered.
    EXPECT_EQ(material, InstanceIDToObjectThreadSafe(material->GetInstanceID()));
    EXPECT_FLOAT_EQ(0.4f, material->GetFriction());
    EXPECT_EQ(0.0f, material->GetBounciness());
    EXPECT_STREQ("m", material->GetName());
    // This material was not made through the fixture's Create, so the test destroys it itself.
    DestroySingleObject(material);
}
