#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Particles/ParticleSystemTestFixture.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/ReferenceModel.h"

namespace
{
    const char* const kChildren[] = {
        "m_GameObject",          "lengthInSec",         "startDelay",          "speed",
        "randomSeed",            "looping",             "prewarm",             "playOnAwake",
        "moveWithTransform",     "InitialModule",       "ShapeModule",         "EmissionModule",
        "SizeModule",            "RotationModule",      "ColorModule",         "UVModule",
        "VelocityModule",        "ForceModule",         "ExternalForcesModule", "ClampVelocityModule",
        "SizeBySpeedModule",     "RotationBySpeedModule", "ColorBySpeedModule", "CollisionModule",
        "SubModule",
    };
    const int kFirstBlock = 9;

    class ParticleSystemSerializationTest : public ParticleSystemTest
    {
    protected:
        // A system whose every module is switched on and off the defaults.
        static void Customise(ParticleSystem& system)
        {
            system.GetReadOnlyState().lengthInSec = 3.0f;
            system.GetReadOnlyState().randomSeed = 77;
            system.GetSizeModule().enabled = true;
            system.GetSizeModule().GetCurve().SetTwoConstants(0.5f, 2.0f);
            system.GetRotationModule().enabled = true;
            system.GetColorModule().enabled = true;
            system.GetColorModule().GetGradient().maxColor = ColorRGBA32(1, 2, 3, 4);
            system.GetUVModule().enabled = true;
            system.GetUVModule().SetTiles(4, 2);
            system.GetUVModule().SetRowIndex(1);
            system.GetVelocityModule().enabled = true;
            system.GetVelocityModule().GetX().SetScalar(-2.0f);
            system.GetForceModule().enabled = true;
            system.GetForceModule().SetRandomizePerFrame(true);
            system.GetExternalForcesModule().enabled = true;
            system.GetExternalForcesModule().SetMultiplier(3.0f);
            system.GetClampVelocityModule().enabled = true;
            system.GetClampVelocityModule().SetDampen(0.25f);
            system.GetSizeBySpeedModule().enabled = true;
            system.GetSizeBySpeedModule().SetRange(Vector2f(1.0f, 4.0f));
            system.GetRotationBySpeedModule().enabled = true;
            system.GetColorBySpeedModule().enabled = true;
            system.GetCollisionModule().enabled = true;
            system.GetCollisionModule().SetBounce(0.5f);
            system.GetCollisionModule().SetVoxelSize(2.0f);
            system.GetSubModule().enabled = true;
        }
    };
}

TEST_F(ParticleSystemSerializationTest, TheTypeTreeHoldsTheSettingsAndSixteenModuleBlocksInOrder)
{
    ParticleSystem* system = MakeSystem();
    TypeTree tree;
    GenerateTypeTree(*system, tree);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("ParticleSystem", tree.m_Type);
    ASSERT_EQ(25u, tree.m_Children.size());
    int i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        EXPECT_EQ(kChildren[i], child.m_Name) << i;
        if (i >= kFirstBlock)
        {
            EXPECT_EQ(kChildren[i], child.m_Type) << "a block's type is its name";
            ASSERT_FALSE(child.m_Children.empty()) << kChildren[i];
            const TypeTree& enabled = child.m_Children.front();
            EXPECT_EQ("enabled", enabled.m_Name) << kChildren[i];
            EXPECT_EQ("bool", enabled.m_Type) << kChildren[i];
            EXPECT_NE(0, enabled.m_MetaFlag & kAlignBytesFlag) << "aligned after enabled: " << kChildren[i];
        }
        i++;
    }
    EXPECT_EQ("PPtr<GameObject>", tree.m_Children.front().m_Type);
    const TypeTree* seed = FindTypeTreeByPath(tree, "randomSeed");
    ASSERT_NE(nullptr, seed);
    EXPECT_EQ("unsigned int", seed->m_Type);
    const TypeTree* collision = FindTypeTreeByPath(tree, "CollisionModule");
    ASSERT_NE(nullptr, collision);
    std::vector<std::string> names;
    for (const TypeTree& child : collision->m_Children)
        names.push_back(child.m_Name.c_str());
    const std::vector<std::string> expected = { "enabled", "type", "plane0", "plane1", "plane2", "plane3", "plane4", "plane5", "dampen", "bounce",
                                                "energyLossOnCollision", "minKillSpeed", "particleRadius", "collidesWith", "quality", "voxelSize",
                                                "collisionMessages" };
    EXPECT_EQ(expected, names);
}

TEST_F(ParticleSystemSerializationTest, ASystemWrittenAndReadBackGivesTheSameBytesAndNoParticles)
{
    ParticleSystem* system = MakeSystem();
    dynamic_array<uint8_t> allOff(kMemTempAlloc);
    WriteObjectToBuffer(*system, allOff);

    Customise(*system);
    system->Play();
    system->Emit(5);
    ASSERT_EQ(5, system->GetParticleCount());
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*system, written);
    EXPECT_GT(allOff.size(), 1000u) << "every block is stored, enabled or not";

    ParticleSystem* read = Create<ParticleSystem>();
    ReadObjectFromBuffer(*read, written);
    EXPECT_EQ(0, read->GetParticleCount());
    EXPECT_EQ(3.0f, read->GetReadOnlyState().lengthInSec);
    EXPECT_EQ(77u, read->GetReadOnlyState().randomSeed);
    EXPECT_TRUE(read->GetSubModule().enabled);
    EXPECT_EQ(4, read->GetUVModule().GetTilesX());
    EXPECT_EQ(0.25f, read->GetClampVelocityModule().GetDampen());
    EXPECT_EQ(2.0f, read->GetCollisionModule().GetVoxelSize());
    EXPECT_EQ(3.0f, read->GetExternalForcesModule().GetMultiplier());
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4).GetPacked(), read->GetColorModule().GetGradient().maxColor.GetPacked());
    dynamic_array<uint8_t> again(kMemTempAlloc);
    WriteObjectToBuffer(*read, again);
    ASSERT_EQ(written.size(), again.size());
    EXPECT_EQ(0, memcmp(written.data(), again.data(), written.size()));

    // The file of disabled modules brings every block back to its defaults.
    ReadObjectFromBuffer(*read, allOff);
    EXPECT_FALSE(read->GetSubModule().enabled);
    EXPECT_FALSE(read->GetCollisionModule().enabled);
    EXPECT_FALSE(read->GetSizeModule().enabled);
    EXPECT_EQ(1, read->GetUVModule().GetTilesX());
    EXPECT_EQ(1.0f, read->GetExternalForcesModule().GetMultiplier());
    EXPECT_EQ(0.5f, read->GetCollisionModule().GetVoxelSize());
    EXPECT_EQ(5.0f, read->GetReadOnlyState().lengthInSec);
    WriteObjectToBuffer(*read, again);
    ASSERT_EQ(allOff.size(), again.size());
    EXPECT_EQ(0, memcmp(allOff.data(), again.data(), allOff.size()));
}

TEST_F(ParticleSystemSerializationTest, TheReadClampsTheSettingsAndRepairsTheModules)
{
    const struct
    {
        float length, speed, delay;
        float wantLength, wantSpeed, wantDelay;
    } cases[] = {
        { 0.0f, -1.0f, -2.0f, 0.1f, 0.0f, 0.0f },
        { 200000.0f, 2.0f, 1.0f, 100000.0f, 2.0f, 1.0f },
        { 5.0f, INFINITY, 0.0f, 5.0f, FLT_MAX, 0.0f },
        { 5.0f, NAN, 0.0f, 5.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        ParticleSystem* system = MakeSystem();
        system->GetReadOnlyState().lengthInSec = c.length;
        system->GetReadOnlyState().speed = c.speed;
        system->GetReadOnlyState().startDelay = c.delay;
        system->GetUVModule().SetTiles(0, 2);
        system->GetUVModule().SetRowIndex(5);
        system->GetCollisionModule().SetDampen(1.5f);
        system->GetCollisionModule().SetBounce(3.0f);
        system->GetCollisionModule().SetParticleRadius(0.0f);
        system->GetClampVelocityModule().SetDampen(-1.0f);
        system->GetRotationBySpeedModule().SetRange(Vector2f(2.0f, 2.0f));
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBuffer(*system, bytes);
        // The writer repairs its own values as well; the reader sees what was stored.
        ParticleSystem* read = Create<ParticleSystem>();
        ReadObjectFromBuffer(*read, bytes);
        EXPECT_EQ(c.wantLength, read->GetReadOnlyState().lengthInSec);
        EXPECT_EQ(c.wantSpeed, read->GetReadOnlyState().speed);
        EXPECT_EQ(c.wantDelay, read->GetReadOnlyState().startDelay);
        EXPECT_EQ(1, read->GetUVModule().GetTilesX());
        EXPECT_EQ(1, read->GetUVModule().GetRowIndex()) << "within [0, tilesY - 1]";
        EXPECT_EQ(1.0f, read->GetCollisionModule().GetDampen());
        EXPECT_EQ(2.0f, read->GetCollisionModule().GetBounce());
        EXPECT_EQ(0.01f, read->GetCollisionModule().GetParticleRadius());
        EXPECT_EQ(0.0f, read->GetClampVelocityModule().GetDampen());
        EXPECT_FLOAT_EQ(2.001f, read->GetRotationBySpeedModule().GetRange().y);
    }
}

TEST_F(ParticleSystemSerializationTest, AfterTheReadProceduralSupportFollowsTheSettings)
{
    ParticleSystem* plain = MakeSystem();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*plain, bytes);
    ParticleSystem* read = Create<ParticleSystem>();
    ReadObjectFromBuffer(*read, bytes);
    EXPECT_TRUE(read->GetState().supportsProcedural);
    EXPECT_TRUE(read->GetState().invalidateProcedural) << "until the next awake";

    ParticleSystem* random = MakeSystem("random");
    random->GetInitialModule().GetStartLifetime().SetTwoConstants(1.0f, 3.0f);
    WriteObjectToBuffer(*random, bytes);
    ParticleSystem* readRandom = Create<ParticleSystem>();
    ReadObjectFromBuffer(*readRandom, bytes);
    EXPECT_FALSE(readRandom->GetState().supportsProcedural) << "a random start lifetime is not procedural";
    EXPECT_FALSE(readRandom->CanBeCulled());
}

TEST_F(ParticleSystemSerializationTest, ColourOverLifetimeMultipliesBeforeColourBySpeed)
{
    ParticleSystem* system = MakeSystem();
    system->GetColorModule().enabled = true;
    system->GetColorModule().GetGradient().maxColor = ColorRGBA32(1, 1, 1, 1);
    system->GetColorBySpeedModule().enabled = true;
    system->GetColorBySpeedModule().GetGradient().maxColor = ColorRGBA32(254, 254, 254, 254);
    system->Play();
    system->Emit(1);
    ASSERT_EQ(1, system->GetParticleCount());
    ColorRGBA32 color(255, 255, 255, 255);
    float size = 0.0f;
    ParticleSystem::RenderScratch scratch = { &color, &size, nullptr };
    system->UpdateModulesForRendering(system->GetParticles(), scratch, 0, 1);
    // 255 x 2 >> 8 = 1, then 1 x 255 >> 8 = 0; the other order would give 1.
    EXPECT_EQ(0, color.r);
    EXPECT_EQ(255, system->GetParticles().color[0].r) << "the stored colour stays";
}

TEST_F(ParticleSystemSerializationTest, AFileFromAnIndependentWriterReadsEveryBlockAndWritesBackTheSameBytes)
{
    const std::vector<uint8_t> model = RunReferenceModelBytes("particle_system_stored_gen.py", {});
    ASSERT_FALSE(model.empty());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(model.begin(), model.end());

    ParticleSystem* system = Create<ParticleSystem>();
    ReadObjectFromBuffer(*system, bytes);
    const ParticleSystemReadOnlyState& ro = system->GetReadOnlyState();
    EXPECT_EQ(4.0f, ro.lengthInSec);
    EXPECT_EQ(0.25f, ro.startDelay);
    EXPECT_EQ(1.5f, ro.speed);
    EXPECT_EQ(1234u, ro.randomSeed);
    EXPECT_FALSE(ro.looping);
    EXPECT_TRUE(ro.playOnAwake);
    EXPECT_FALSE(ro.moveWithTransform);

    const InitialModule& initial = system->GetInitialModule();
    EXPECT_EQ(kMMCTwoConstants, initial.GetStartLifetime().GetMinMaxState());
    EXPECT_EQ(2.0f, initial.GetStartLifetime().GetScaledConstant(true));
    EXPECT_EQ(6.0f, initial.GetStartSpeed().GetScalar());
    EXPECT_EQ(0.3f, initial.GetGravityModifier());
    EXPECT_EQ(321, initial.GetMaxNumParticles());
    EXPECT_EQ(12.0f, system->GetEmissionModule().GetRate().GetScalar());
    EXPECT_EQ(2, system->GetEmissionModule().GetBurstEntryCount());
    EXPECT_EQ(6, system->GetEmissionModule().GetBurstCount(1));
    EXPECT_EQ(1.5f, system->GetEmissionModule().GetBurstTime(1));

    EXPECT_TRUE(system->GetSizeModule().enabled);
    EXPECT_EQ(kMMCCurve, system->GetSizeModule().GetCurve().GetMinMaxState());
    EXPECT_EQ(1.25f, system->GetRotationModule().GetCurve().GetScalar());
    EXPECT_EQ(kMMGGradient, system->GetColorModule().GetGradient().minMaxState);
    const UVModule& uv = system->GetUVModule();
    EXPECT_EQ(4, uv.GetTilesX());
    EXPECT_EQ(2, uv.GetTilesY());
    EXPECT_EQ(kSheetSingleRow, uv.GetAnimationType());
    EXPECT_EQ(1, uv.GetRowIndex());
    EXPECT_EQ(3.0f, uv.GetCycles());
    EXPECT_FALSE(uv.GetRandomRow());
    EXPECT_EQ(-2.0f, system->GetVelocityModule().GetY().GetScalar());
    EXPECT_TRUE(system->GetVelocityModule().GetInWorldSpace());
    EXPECT_EQ(-9.0f, system->GetForceModule().GetY().GetScalar());
    EXPECT_TRUE(system->GetForceModule().GetRandomizePerFrame());
    EXPECT_EQ(2.5f, system->GetExternalForcesModule().GetMultiplier());
    EXPECT_EQ(4.5f, system->GetClampVelocityModule().GetMagnitude().GetScalar());
    EXPECT_TRUE(system->GetClampVelocityModule().GetSeparateAxis());
    EXPECT_EQ(0.4f, system->GetClampVelocityModule().GetDampen());
    EXPECT_EQ(8.0f, system->GetSizeBySpeedModule().GetRange().y);
    EXPECT_EQ(6.0f, system->GetRotationBySpeedModule().GetRange().y);
    EXPECT_EQ(0x80808080u, system->GetColorBySpeedModule().GetGradient().maxColor.GetPacked());
    EXPECT_EQ(5.0f, system->GetColorBySpeedModule().GetRange().y);
    const CollisionModule& collision = system->GetCollisionModule();
    EXPECT_EQ(kCollisionWorld, collision.GetType());
    EXPECT_EQ(0.6f, collision.GetBounce());
    EXPECT_EQ(0.05f, collision.GetMinKillSpeed());
    EXPECT_EQ(0.3f, collision.GetParticleRadius());
    EXPECT_EQ(0x0000FF0Fu, collision.GetCollidesWith());
    EXPECT_EQ(2, collision.GetQuality());
    EXPECT_EQ(1.5f, collision.GetVoxelSize());
    EXPECT_TRUE(collision.GetCollisionMessages());
    EXPECT_TRUE(system->GetSubModule().enabled);
    EXPECT_FALSE(system->GetState().supportsProcedural);

    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*system, written);
    ASSERT_EQ(bytes.size(), written.size());
    EXPECT_EQ(0, memcmp(bytes.data(), written.data(), bytes.size()));
}
