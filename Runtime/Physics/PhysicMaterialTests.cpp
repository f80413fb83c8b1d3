/*
 * Tests a physics material from both sides: the fields it stores and the description the kit holds
 * for it. Most checks set a value through the asset, then read the kit material back with
 * PhysicsKit::SaveMaterial, so a setter that changes just one side fails. Kit material 0, the
 * scene's default, is read apart from the asset that gives it its values, because it holds a copy.
 * The last test compares the serialized form with stored fixtures and loads two of them, awaking
 * each object after reading it.
 */
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PhysicsTestFixture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

namespace
{
    // Reads the live kit description, not the fields, so the material must have been awoken first:
    // before that it has no kit material.
    PhysicsKit::MaterialDescription KitOf(const PhysicMaterial* material)
    {
        return PhysicsKit::SaveMaterial(material->GetKitMaterial());
    }

    // Looks index 0 up in the current main scene on each call, so two calls around a change show
    // the values before and after it.
    PhysicsKit::MaterialDescription DefaultKitMaterial()
    {
        return PhysicsKit::SaveMaterial(PhysicsKit::GetMaterialFromIndex(GetDynamicsScene(), 0));
    }

}

TEST_F(PhysicsTest, AMaterialStartsWithItsDefaultsAndMakesItsKitMaterialWhenItAwakes)
{
    PhysicMaterial* material = Create<PhysicMaterial>();
    // Creation alone touches no scene: the index stays -1 and the pointer null until
    // AwakeFromLoad.
    EXPECT_EQ(-1, material->GetMaterialIndex());
    EXPECT_EQ(nullptr, material->GetKitMaterial());
    // Reset has to come before the awake, because the kit material is built from the fields as
    // they stand then.
    material->Reset();
    material->AwakeFromLoad(kAwakeCreatedByCode);
    EXPECT_FLOAT_EQ(0.4f, material->GetDynamicFriction());
    EXPECT_FLOAT_EQ(0.4f, material->GetStaticFriction());
    EXPECT_EQ(0.0f, material->GetBounciness());
    EXPECT_EQ(Vector3f(), material->GetFrictionDirection2());
    EXPECT_EQ(0.0f, material->GetDynamicFriction2());
    EXPECT_EQ(0.0f, material->GetStaticFriction2());
    EXPECT_EQ(0, material->GetFrictionCombine());
    EXPECT_EQ(0, material->GetBounceCombine());
    EXPECT_EQ(0, material->GetInstanceOwner());
    ASSERT_NE(nullptr, material->GetKitMaterial());
    // Index 0 is the default and CreateScenes adds 1 and 2, so the first asset in a fresh scene
    // gets 3. Another material made at scene creation would shift this number.
    EXPECT_EQ(3, material->GetMaterialIndex()) << "after the default and the scene's two";
    const PhysicsKit::MaterialDescription kit = KitOf(material);
    EXPECT_FLOAT_EQ(0.4f, kit.dynamicFriction);
    EXPECT_FLOAT_EQ(0.4f, kit.staticFriction);
    EXPECT_EQ(Vector3f(), kit.anisotropyDirection);
    // A zero second friction direction leaves the anisotropic flag clear.
    EXPECT_EQ(0u, kit.flags & PhysicsKit::kMaterialAnisotropic);

    // The index is copied out first, because the material can't be asked once it is destroyed.
    const int index = material->GetMaterialIndex();
    DestroySingleObject(material);
    EXPECT_EQ(nullptr, PhysicsKit::GetMaterialFromIndex(GetDynamicsScene(), index)) << "released with the material";
}

TEST_F(PhysicsTest, OutOfRangeValuesAreCorrectedWithTheirMessage)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Member pointers let one loop drive all the properties: each row names the setter, the getter
    // and the kit field that must agree after the call.
    const struct
    {
        const char* property;
        void (PhysicMaterial::*set)(float);
        float (PhysicMaterial::*get)() const;
        float PhysicsKit::MaterialDescription::*kit;
        float value;
        // Expected in both the field and the kit. The comparison is exact, and as NaN never equals
        // anything, a NaN that got through would fail it too.
        float kept;
        const char* message; // null: accepted silently
    } cases[] = {
        { "bounciness", &PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, &PhysicsKit::MaterialDescription::restitution, 1.5f, 1.0f,
          "Physics material M cannot have bounciness = 1.500000" },
        { "bounciness", &PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, &PhysicsKit::MaterialDescription::restitution, -0.2f, 0.0f,
          "Physics material M cannot have bounciness = -0.200000" },
        { "bounciness", &PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, &PhysicsKit::MaterialDescription::restitution, nan, 0.0f,
          "Physics material M cannot have bounciness = nan" },
        { "bounciness", &PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, &PhysicsKit::MaterialDescription::restitution, 0.75f, 0.75f, nullptr },
        { "dynamicFriction", &PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction, &PhysicsKit::MaterialDescription::dynamicFriction, -1.0f,
          0.0f, "Physics material M cannot have dynamicFriction = -1.000000" },
        { "dynamicFriction", &PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction, &PhysicsKit::MaterialDescription::dynamicFriction, nan, 0.0f,
          "Physics material M cannot have dynamicFriction = nan" },
        { "dynamicFriction", &PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction, &PhysicsKit::MaterialDescription::dynamicFriction, 2.5f, 2.5f,
          nullptr },
        { "staticFriction", &PhysicMaterial::SetStaticFriction, &PhysicMaterial::GetStaticFriction, &PhysicsKit::MaterialDescription::staticFriction, -1.0f, 0.0f,
          "Physics material M cannot have staticFriction = -1.000000" },
        { "dynamicFriction2", &PhysicMaterial::SetDynamicFriction2, &PhysicMaterial::GetDynamicFriction2, &PhysicsKit::MaterialDescription::dynamicFrictionV,
          -1.0f, 0.0f, "Physics material M cannot have dynamicFriction2 = -1.000000" },
        { "staticFriction2", &PhysicMaterial::SetStaticFriction2, &PhysicMaterial::GetStaticFriction2, &PhysicsKit::MaterialDescription::staticFrictionV, -1.0f,
          0.0f, "Physics material M cannot have staticFriction2 = -1.000000" },
        { "staticFriction2", &PhysicMaterial::SetStaticFriction2, &PhysicMaterial::GetStaticFriction2, &PhysicsKit::MaterialDescription::staticFrictionV, nan,
          0.0f, "Physics material M cannot have staticFriction2 = nan" },
        { "staticFriction2", &PhysicMaterial::SetStaticFriction2, &PhysicMaterial::GetStaticFriction2, &PhysicsKit::MaterialDescription::staticFrictionV, 0.3f,
          0.3f, nullptr },
    };
    // One material serves all the rows, so each row starts from what the previous one left. Its
    // name appears in the expected messages.
    PhysicMaterial* material = MakeMaterial("M");
    for (const auto& c : cases)
    {
        // A new capture for each row keeps the messages of earlier rows out of the counts.
        LogEntryCapture log;
        (material->*c.set)(c.value);
        EXPECT_EQ(c.kept, (material->*c.get)()) << c.property << " " << c.value;
        EXPECT_EQ(c.kept, KitOf(material).*c.kit) << c.property << " " << c.value;
        if (c.message != nullptr)
        {
            EXPECT_EQ(1, log.Count(c.message)) << log.Describe();
        }
        // The total is checked as well as the text: a corrected value logs exactly one entry, an
        // accepted one such as friction 2.5 logs none.
        EXPECT_EQ(c.message != nullptr ? 1u : 0u, log.Size()) << log.Describe();
    }
}

TEST_F(PhysicsTest, CombineModesAreStoredInTheKitsNumbering)
{
    PhysicMaterial* material = MakeMaterial("M");
    // Multiply and minimum trade places between the numberings: API 1 is stored as 2 and API 2 as
    // 1, while 0 and 3 are the same in both. The values 7 and -1 lie outside the range and become
    // 0, so they also read back as 0.
    const struct
    {
        int api;
        int stored;
        int read;
    } cases[] = { { 0, 0, 0 }, { 1, 2, 1 }, { 2, 1, 2 }, { 3, 3, 3 }, { 7, 0, 0 }, { -1, 0, 0 } };
    for (const auto& c : cases)
    {
        material->SetFrictionCombine(c.api);
        material->SetBounceCombine(c.api);
        EXPECT_EQ(c.stored, material->GetStoredFrictionCombine()) << c.api;
        EXPECT_EQ(c.stored, material->GetStoredBounceCombine()) << c.api;
        EXPECT_EQ(c.read, material->GetFrictionCombine()) << c.api;
        EXPECT_EQ(c.read, material->GetBounceCombine()) << c.api;
        // The kit takes the stored number as it is; a second conversion on the way would turn 2
        // back into 1 and fail here.
        EXPECT_EQ(c.stored, (int)KitOf(material).frictionCombine) << c.api;
        EXPECT_EQ(c.stored, (int)KitOf(material).restitutionCombine) << c.api;
    }
}

TEST_F(PhysicsTest, AShortFrictionDirectionTurnsAnisotropyOffAndALongOneOn)
{
    PhysicMaterial* material = MakeMaterial("M");
    // Length 2, so the kit gets the unit vector (0, 1, 0).
    material->SetFrictionDirection2(Vector3f(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), KitOf(material).anisotropyDirection);
    EXPECT_NE(0u, KitOf(material).flags & PhysicsKit::kMaterialAnisotropic);
    EXPECT_EQ(Vector3f(0.0f, 2.0f, 0.0f), material->GetFrictionDirection2()) << "the field keeps its length";

    // The length is sqrt(0.0009 + 0.0016) = 0.05, which counts as too short. Coming after a long
    // direction, this also shows that the flag and the old direction are cleared again.
    material->SetFrictionDirection2(Vector3f(0.03f, 0.04f, 0.0f));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), KitOf(material).anisotropyDirection);
    EXPECT_EQ(0u, KitOf(material).flags & PhysicsKit::kMaterialAnisotropic);
}

TEST_F(PhysicsTest, TheDefaultMaterialGivesKitMaterialZeroItsValues)
{
    EXPECT_FLOAT_EQ(0.6f, DefaultKitMaterial().dynamicFriction) << "the built-in values without one";
    PhysicMaterial* material = MakeMaterial("Rubber");
    material->SetBounciness(0.8f);
    // The fixture's manager copies the material's values to kit material 0 at once, so the bounce
    // of 0.8 and the friction of 0.4 both arrive without an awake.
    m_Manager->SetDefaultMaterial(material);
    EXPECT_FLOAT_EQ(0.8f, DefaultKitMaterial().restitution);
    EXPECT_FLOAT_EQ(0.4f, DefaultKitMaterial().dynamicFriction);

    material->SetBounciness(0.3f);
    EXPECT_FLOAT_EQ(0.3f, DefaultKitMaterial().restitution) << "bounciness at once";
    // The material's own kit material is separate from index 0, which therefore still shows the
    // copied 0.4.
    material->SetDynamicFriction(0.9f);
    EXPECT_FLOAT_EQ(0.4f, DefaultKitMaterial().dynamicFriction) << "friction only at the next awake";
    material->AwakeFromLoad(kAwakeFromLoadQueue);
    EXPECT_FLOAT_EQ(0.9f, DefaultKitMaterial().dynamicFriction);

    PhysicMaterial* other = MakeMaterial("Other");
    // Had this material refreshed index 0 as well, the restitution there would read 1.0 instead of
    // 0.3.
    other->SetBounciness(1.0f);
    EXPECT_FLOAT_EQ(0.3f, DefaultKitMaterial().restitution) << "only the default material refreshes it";
}

TEST_F(PhysicsTest, ACollidersCopyIsNamedAfterTheMaterialAndAskedAgainIsItself)
{
    PhysicMaterial* wood = MakeMaterial("Wood");
    // Each property gets a value unlike its default, so a field left out of the copy shows up
    // below.
    wood->SetDynamicFriction(0.7f);
    wood->SetStaticFriction(0.8f);
    wood->SetBounciness(0.2f);
    wood->SetFrictionCombine(3);
    wood->SetBounceCombine(1);
    wood->SetFrictionDirection2(Vector3f(1.0f, 0.0f, 0.0f));
    wood->SetDynamicFriction2(0.1f);
    wood->SetStaticFriction2(0.15f);

    PhysicMaterial* copy = PhysicMaterial::GetInstantiatedMaterial(wood, 7);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(wood, copy);
    EXPECT_STREQ("Wood (Instance)", copy->GetName());
    EXPECT_EQ(7, copy->GetInstanceOwner());
    EXPECT_NE(0, copy->GetInstanceID());
    EXPECT_FLOAT_EQ(0.7f, copy->GetDynamicFriction());
    EXPECT_FLOAT_EQ(0.8f, copy->GetStaticFriction());
    EXPECT_FLOAT_EQ(0.2f, copy->GetBounciness());
    EXPECT_EQ(3, copy->GetFrictionCombine());
    EXPECT_EQ(1, copy->GetBounceCombine());
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), copy->GetFrictionDirection2());
    EXPECT_FLOAT_EQ(0.1f, copy->GetDynamicFriction2());
    EXPECT_FLOAT_EQ(0.15f, copy->GetStaticFriction2());
    ASSERT_NE(nullptr, copy->GetKitMaterial()) << "awoken";
    // The copy has a kit material of its own; a shared one would let changes to the copy reach
    // colliders that use the original.
    EXPECT_NE(wood->GetMaterialIndex(), copy->GetMaterialIndex());
    // The owner stored in the copy is 7 and the caller is 7, so no second copy is made. Caller 8
    // doesn't match and gets a new one.
    EXPECT_EQ(copy, PhysicMaterial::GetInstantiatedMaterial(copy, 7));
    EXPECT_NE(copy, PhysicMaterial::GetInstantiatedMaterial(copy, 8)) << "another collider gets its own";

    PhysicMaterial* fallback = PhysicMaterial::GetInstantiatedMaterial(nullptr, 7);
    EXPECT_STREQ("Default (Instance)", fallback->GetName());
    EXPECT_EQ(7, fallback->GetInstanceOwner());
    // The fallback starts from the class defaults, 0.4, not from the 0.6 that kit material 0 has
    // when no default material is set.
    EXPECT_FLOAT_EQ(0.4f, fallback->GetDynamicFriction());
}

TEST_F(PhysicsTest, TheMaterialsStoredFormRoundTripsAndReadsTheOldBouncinessName)
{
    PhysicMaterial* material = MakeMaterial("");
    TypeTree tree;
    GenerateTypeTree(*material, tree);
    EXPECT_EQ("PhysicMaterial", tree.m_Type);
    // Listed in stored order, since the loop walks the tree's children side by side with this
    // table. Reordering the transfers changes the file format and fails here.
    const struct
    {
        const char* name;
        const char* type;
        int flags;
    } fields[] = { { "m_Name", "string", 0 }, { "dynamicFriction", "float", 2048 }, { "staticFriction", "float", 2048 }, { "bounciness", "float", 2048 },
                   { "frictionCombine", "int", 0 }, { "bounceCombine", "int", 0 }, { "frictionDirection2", "Vector3f", 0x200000 },
                   { "dynamicFriction2", "float", 0 }, { "staticFriction2", "float", 0 } };
    // Has to stop the test on a mismatch, or the iterator below could run past the last child.
    ASSERT_EQ(sizeof(fields) / sizeof(fields[0]), tree.m_Children.size());
    auto child = tree.m_Children.begin();
    for (const auto& f : fields)
    {
        EXPECT_EQ(f.name, child->m_Name);
        EXPECT_EQ(f.type, child->m_Type) << f.name;
        // The alignment bits are masked out, so the table holds just the flags given to the field
        // itself.
        EXPECT_EQ(f.flags, child->m_MetaFlag & ~(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) << f.name;
        ++child;
    }

    const SerializedFixtureObject reset = StoredPhysicsObject("reset material");
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*material, written);
    // Equal sizes are required before memcmp, which would otherwise read past the shorter buffer.
    ASSERT_EQ(reset.bytes.size(), written.size());
    EXPECT_EQ(0, memcmp(reset.bytes.data(), written.data(), written.size()));

    std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>> renames;
    // The rename is checked in the registry first, then by loading bytes stored under the older
    // name.
    ASSERT_TRUE(GetFieldRenames("PhysicMaterial", "bounciness", renames));
    EXPECT_NE(renames.end(), std::find(renames.begin(), renames.end(), TypeTreeString("bouncyness")));
    const SerializedFixtureObject old = StoredPhysicsObject("older bounciness name");
    PhysicMaterial* loaded = Create<PhysicMaterial>();
    ReadObjectFromBuffer(*loaded, old.bytes);
    loaded->AwakeFromLoad(kAwakeFromLoadQueue);
    // The expected number comes from the fixture's own entry, so fixture and test can't drift
    // apart.
    EXPECT_FLOAT_EQ(nlohmann::json::parse(old.entry)["physics"]["bounciness"].get<float>(), loaded->GetBounciness());
    EXPECT_STREQ("Old", loaded->GetName());

    // A stored bounce above 1 stays in the field and reaches the kit clamped.
    const SerializedFixtureObject bouncy = StoredPhysicsObject("bounciness 1.5");
    // The entry gives two numbers: the bounce kept in the field and the restitution the kit must
    // report.
    const nlohmann::json facts = nlohmann::json::parse(bouncy.entry)["physics"];
    PhysicMaterial* high = Create<PhysicMaterial>();
    ReadObjectFromBuffer(*high, bouncy.bytes);
    high->AwakeFromLoad(kAwakeFromLoadQueue);
    EXPECT_EQ(facts["bounciness"].get<float>(), high->GetBounciness());
    EXPECT_EQ(facts["restitution"].get<float>(), KitOf(high).restitution);
}
