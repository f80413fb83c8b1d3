/*
 * Exercises variant selection, caching and support reporting of a Program against a test device
 * and a fake program factory. The text passed to Add decides how the fake behaves: whether it is
 * supported and which mesh channels it binds. GetScoringCount tells a cache hit from a fresh
 * scoring, which the returned pointer alone cannot show.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/SubProgram.h"
#include "Tests/Support/TestGfxDevice.h"

using namespace ShaderLab;

namespace
{
    // "!!GLESok..." makes a program that runs, "!!GLESbad..." one the device rejects.
    class SubProgramTestProgram : public GpuProgramGL
    {
    public:
        explicit SubProgramTestProgram(bool supported) { m_NotSupported = !supported; }
        void ApplyProgram() override {}
    };

    // The leading "ok" is looked for at position 0, so the text must arrive here without its
    // "!!GLES" prefix. The vertex channel is bound for each program; "uv" in the text adds the
    // first texture coordinate.
    GpuProgram* MakeSubProgramTestProgram(const core::string& source, CreateGpuProgramOutput& output, int)
    {
        output.CreateChannelBindings().Bind(kShaderChannelVertex, kVertexCompVertex);
        if (source.find("uv") != core::string::npos)
            output.GetChannelBindings()->Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        return DUROZ_NEW(SubProgramTestProgram, kMemGfxDevice)(source.compare(0, 2, "ok") == 0);
    }

    class ProgramVariantTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The program member already exists by now, which works because Program's constructor
            // does not touch the device.
            SetGfxDevice(&device);
            SetGlslGpuProgramFactory(MakeSubProgramTestProgram);
        }
        void TearDown() override
        {
            // Released while the device is still set, since destroying the program hands its
            // variants to the device.
            if (program != nullptr)
                program->Release();
            SetGlslGpuProgramFactory(nullptr);
            SetGfxDevice(nullptr);
        }
        static ShaderKeywordSet Keywords(std::initializer_list<const char*> names)
        {
            ShaderKeywordSet set;
            for (const char* name : names)
                set.Enable(CreateShaderKeyword(name));
            return set;
        }
        // The pointer returned is usable only for a variant the device accepts; a rejected one has
        // already been destroyed.
        SubProgram* Add(const char* text, const ShaderKeywordSet& keywords)
        {
            SubProgram* sub = DUROZ_NEW(SubProgram, kMemGfxDevice)(core::string(text), nullptr);
            program->AddSubProgram(sub, keywords);
            return sub;
        }

        TestGfxDevice device{ kGfxRendererOpenGLES20Mobile };
        Program* program = DUROZ_NEW(Program, kMemShader)(3, kShaderVertex);
    };

    TEST_F(ProgramVariantTest, BestVariantUsesMostEnabledKeywordsAndAvoidsDisabledOnes)
    {
        SubProgram* none = Add("!!GLESok0", Keywords({}));
        Add("!!GLESok1", Keywords({ "SHADOWS_SCREEN" }));
        SubProgram* both = Add("!!GLESok2", Keywords({ "SHADOWS_SCREEN", "LIGHTMAP_ON" }));
        // Scores of the three variants in the order added: first case 0, 1, 2; second 0, -16, -15;
        // third 0, -16, -32.
        const struct
        {
            ShaderKeywordSet active;
            SubProgram* expected;
        } cases[] = {
            { Keywords({ "SHADOWS_SCREEN", "LIGHTMAP_ON", "POINT" }), both },
            { Keywords({ "LIGHTMAP_ON" }), none },
            { Keywords({}), none },
        };
        for (const auto& c : cases)
            EXPECT_EQ(c.expected, program->GetMatchingSubProgram(c.active));
        EXPECT_TRUE(program->IsSupported());
    }

    TEST_F(ProgramVariantTest, EqualKeywordSetsGiveTheFirstAdded)
    {
        SubProgram* first = Add("!!GLESokA", Keywords({ "POINT" }));
        Add("!!GLESokB", Keywords({ "POINT" }));
        EXPECT_EQ(first, program->GetMatchingSubProgram(Keywords({ "POINT" })));
        // Both score -16 here, and the tie again goes to the first.
        EXPECT_EQ(first, program->GetMatchingSubProgram(Keywords({})));
    }

    TEST_F(ProgramVariantTest, RepeatedSetsComeFromTheCacheNullAnswersIncluded)
    {
        Add("!!GLESok0", Keywords({ "SPOT" }));
        const ShaderKeywordSet spot = Keywords({ "SPOT" });
        const ShaderKeywordSet point = Keywords({ "POINT" });
        SubProgram* a = program->GetMatchingSubProgram(spot);
        // The sole variant wants SPOT and scores -16, yet is still returned: a poor match beats
        // none.
        SubProgram* b = program->GetMatchingSubProgram(point);
        EXPECT_EQ(2, program->GetScoringCount());
        EXPECT_EQ(a, program->GetMatchingSubProgram(spot));
        EXPECT_EQ(b, program->GetMatchingSubProgram(point));
        EXPECT_EQ(2, program->GetScoringCount());

        // Many distinct sets make the cache grow; every answer stays right.
        for (int i = 0; i < 60; ++i)
        {
            // SPOT (0) and POINT (3) are cached already, so this loop adds 58 sets for 60 in all.
            // The cache doubles at the 17th and 33rd entries, from 32 to 64 to 128 buckets.
            ShaderKeywordSet set;
            set.Enable(i);
            EXPECT_NE(nullptr, program->GetMatchingSubProgram(set)) << i;
        }
        const int scored = program->GetScoringCount();
        for (int i = 0; i < 60; ++i)
        {
            ShaderKeywordSet set;
            set.Enable(i);
            program->GetMatchingSubProgram(set);
        }
        EXPECT_EQ(scored, program->GetScoringCount());
    }

    TEST_F(ProgramVariantTest, TheAllOnesSetIsScoredEveryTime)
    {
        SubProgram* sub = Add("!!GLESok0", Keywords({ "SPOT" }));
        const ShaderKeywordSet all = ~ShaderKeywordSet();
        EXPECT_EQ(sub, program->GetMatchingSubProgram(all));
        // The key equals the free-bucket marker, so the second call scores again.
        EXPECT_EQ(sub, program->GetMatchingSubProgram(all));
        EXPECT_EQ(2, program->GetScoringCount());
    }

    TEST_F(ProgramVariantTest, RejectedVariantsLeaveNullAndAnUnsupportedProgram)
    {
        Add("!!GLESbad0", Keywords({}));
        Add("!!GLESbad1", Keywords({ "POINT" }));
        EXPECT_EQ(0, program->GetSubProgramCount());
        // Nothing was kept and no source index is set, so this returns before scoring.
        EXPECT_EQ(nullptr, program->GetMatchingSubProgram(Keywords({})));
        EXPECT_FALSE(program->IsSupported());
    }

    TEST_F(ProgramVariantTest, SupportComesFromVariantsOrASourceIndex)
    {
        EXPECT_FALSE(program->IsSupported());
        program->SetSourceIndex(3);
        EXPECT_TRUE(program->IsSupported());
        EXPECT_EQ(nullptr, program->GetMatchingSubProgram(Keywords({})));
        EXPECT_EQ(nullptr, program->GetMatchingSubProgram(Keywords({})));
        // The first null was cached, so the second lookup did not score.
        EXPECT_EQ(1, program->GetScoringCount());
        // A null variant returns before any flag is touched.
        program->AddSubProgram(nullptr, Keywords({}));
        EXPECT_TRUE(program->IsSupported());
    }

    TEST_F(ProgramVariantTest, ShadowKeywordUseAndChannelMask)
    {
        Add("!!GLESok", Keywords({ "POINT" }));
        EXPECT_EQ(1u << kShaderChannelVertex, program->UpdateShadowKeywordUse());
        EXPECT_FALSE(program->UsesShadowKeywords());
        Add("!!GLESok uv", Keywords({ "SHADOWS_CUBE" }));
        // The mask joins the channels of both variants, and SHADOWS_CUBE is one of the three
        // keywords that raise the flag.
        EXPECT_EQ((1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), program->UpdateShadowKeywordUse());
        EXPECT_TRUE(program->UsesShadowKeywords());
    }

    TEST(ProgramVariantNullDevice, TheNullDeviceKeepsVariantsWithoutPrograms)
    {
        TestGfxDevice device(kGfxRendererAnyProgram);
        SetGfxDevice(&device);
        Program* program = DUROZ_NEW(Program, kMemShader)(1, kShaderFragment);
        // Accepted on the renderer type alone, so the text need not make a working program.
        program->AddSubProgram(DUROZ_NEW(SubProgram, kMemGfxDevice)(core::string("anything"), nullptr), ShaderKeywordSet());
        EXPECT_EQ(1, program->GetSubProgramCount());
        EXPECT_TRUE(program->IsSupported());
        program->Release();
        SetGfxDevice(nullptr);
    }
}
