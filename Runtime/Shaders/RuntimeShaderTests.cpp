/*
 * Builds small shaders from text and checks which sub-shader, queue, tags and passes the runtime
 * shader ends up with. Most cases go through the fixture's Make, which creates a shader and
 * reports the source text if creation fails, while the queue parser is also tested directly. The
 * global level-of-detail limit is shared between tests, so the test that changes it has to put it
 * back. Log and console captures are set up before the shader is made, because the messages they
 * look for are written during creation.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Parser/ShaderTags.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ShaderLookupFixture.h"
#include "Tests/Support/ShaderStateDevice.h"

using namespace ShaderLab;

namespace
{
    class RuntimeShaderTest : public ShaderTextTest
    {
    protected:
        // EXPECT rather than ASSERT is used because a gtest ASSERT can only return from a void
        // function. The caller therefore still gets null on failure and has to check it where that
        // matters.
        RuntimeShader* Make(const std::string& subShaders)
        {
            RuntimeShader* shader = CreateNamed("R", subShaders);
            EXPECT_NE(nullptr, shader) << subShaders << registry.errors.Size();
            return shader;
        }
        // Puts extra ahead of the pass, so it can hold sub-shader settings such as "LOD 300".
        static std::string Sub(const char* lightMode, const char* extra = "")
        {
            return std::string("SubShader { ") + extra + " Pass { Tags { \"LightMode\" = \"" + lightMode + "\" } } } ";
        }
    };

    TEST_F(RuntimeShaderTest, MaximumLODPicksTheFirstQualifyingSubShader)
    {
        RuntimeShader* shader = Make(Sub("Always", "LOD 600") + Sub("Always", "LOD 300") + Sub("Always", "LOD 100"));
        ASSERT_NE(nullptr, shader);
        EXPECT_EQ(0, shader->GetActiveSubShaderIndex());
        // 600 exceeds 350 and 300 does not, so index 1 is the first that fits.
        shader->SetMaximumLOD(350);
        EXPECT_EQ(1, shader->GetActiveSubShaderIndex());
        // Nothing fits under 50. Index 0 stays active so that there is something to address, and
        // the -1 per path tells that no sub-shader qualified.
        shader->SetMaximumLOD(50);
        EXPECT_EQ(0, shader->GetActiveSubShaderIndex());
        EXPECT_EQ(-1, shader->GetBestSubShaderForPath(0));
        SetGlobalMaximumLOD(150);
        // Setting the shader's own limit to -1 also makes it choose again, now under the global
        // 150, which leaves the sub-shader with LOD 100.
        shader->SetMaximumLOD(-1);
        EXPECT_EQ(2, shader->GetActiveSubShaderIndex());
        // Back to the initial value, or later tests would run under a limit of 150.
        SetGlobalMaximumLOD(0x7FFFFFFF);
    }

    // The table shows that order counts as well as support: a sub-shader is passed over for a path
    // when an earlier one already serves a lower-numbered path. "Vertex" then "ForwardBase" leaves
    // path 2 at -1, while "PrePassBase" then "ForwardBase" fills both path 3 and path 2.
    TEST_F(RuntimeShaderTest, BestSubShaderPerRenderPath)
    {
        const struct
        {
            std::string subShaders;
            int best[4];
        } cases[] = {
            { Sub("Vertex") + Sub("ForwardBase"), { 0, -1, -1, -1 } },
            { Sub("VertexLM") + Sub("Vertex"), { 1, 0, -1, -1 } },
            { Sub("ForwardBase") + Sub("PrePassBase"), { -1, -1, 0, -1 } },
            { Sub("PrePassBase") + Sub("ForwardBase"), { -1, -1, 1, 0 } },
            { Sub("Always"), { 0, -1, 0, -1 } },
            { Sub("VertexLM") + Sub("ForwardBase"), { -1, 0, -1, -1 } },
        };
        for (const auto& c : cases)
        {
            RuntimeShader* shader = Make(c.subShaders);
            ASSERT_NE(nullptr, shader);
            for (int path = 0; path < 4; ++path)
                EXPECT_EQ(c.best[path], shader->GetBestSubShaderForPath(path)) << c.subShaders << " path " << path;
        }
        // 5 is bit 0 plus bit 2, matching the paths that the "Always" row above fills.
        EXPECT_EQ(5, Make(Sub("Always"))->GetSubShader(0).GetRenderPathMask());
    }

    // Covers names in any letter case, offsets with either sign or none, and a result of exactly
    // 0: "Geometry-2000" must not be mistaken for a missing queue.
    TEST_F(RuntimeShaderTest, QueueTagsOfTheActiveSubShader)
    {
        const struct
        {
            const char* queue;
            int value;
        } cases[] = { { "transparent", 3000 }, { "AlphaTest+51", 2501 }, { "Geometry-2000", 0 }, { "Overlay5", 4005 }, { "Background", 1000 } };
        for (const auto& c : cases)
        {
            RuntimeShader* shader = Make(std::string("SubShader { Tags { \"Queue\" = \"") + c.queue + "\" } Pass { } }");
            EXPECT_EQ(c.value, shader->GetRenderQueue()) << c.queue;
            EXPECT_EQ(c.value, shader->GetRenderQueue(0)) << c.queue;
        }
        LogEntryCapture log;
        RuntimeShader* shader = Make("SubShader { Tags { \"Queue\" = \"Foo\" } Pass { } }");
        // The sub-shader keeps -1 as "no queue of its own", and the shader as a whole falls back
        // to 2000.
        EXPECT_EQ(2000, shader->GetRenderQueue());
        EXPECT_EQ(-1, shader->GetSubShader(0).GetOwnRenderQueue());
        EXPECT_EQ(2, log.Count("Undefined Queue: 'Foo'")) << log.Describe();
    }

    // An offset is read up to the first character that is not a digit, so "AlphaTest+51xyz" gives
    // 2501. A sign without digits fails, and an offset too large for an int stops at the int
    // limits instead of wrapping.
    TEST(ParseRenderQueue, NamesOffsetsAndFailures)
    {
        const struct
        {
            const char* text;
            bool ok;
            int value;
        } cases[] = {
            { "Geometry", true, 2000 }, { "geometry+1", true, 2001 }, { "Transparent-100", true, 2900 }, { "Overlay 5", true, 4005 },
            { "AlphaTest+51xyz", true, 2501 }, { "Geometry+", false, 0 }, { "Foo", false, 0 }, { "", false, 0 },
            { "Overlay+99999999999999", true, 0x7FFFFFFF }, { "Background-99999999999999", true, (int)0x80000000 },
        };
        for (const auto& c : cases)
        {
            int value = 0;
            EXPECT_EQ(c.ok, ParseRenderQueue(c.text, value)) << c.text;
            // After a failure the content of value is left unchecked, so callers should not count
            // on it.
            if (c.ok)
            {
                EXPECT_EQ(c.value, value) << c.text;
            }
        }
    }

    TEST_F(RuntimeShaderTest, TagsProjectorAndShadowCasting)
    {
        RuntimeShader* shader = Make("SubShader { Tags { \"IgnoreProjector\" = \"True\" \"ForceNoShadowCasting\" = \"true\" } "
                                     "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } Pass { Tags { \"LightMode\" = \"ShadowCollector\" } } }");
        EXPECT_TRUE(shader->GetIgnoreProjector());
        const SubShader& sub = shader->GetSubShader(0);
        // The tag turns casting off but does not remove the pass, so its index 0 is still reported
        // below.
        EXPECT_FALSE(sub.CastsShadows());
        EXPECT_EQ(0, sub.GetShadowCasterPass());
        EXPECT_EQ(1, sub.GetShadowCollectorPass());
        EXPECT_EQ(sub.GetPass(1), shader->FindPassWithLightMode(kLightModeShadowCollector));
        EXPECT_EQ(nullptr, shader->FindPassWithLightMode(kLightModeForwardAdd));
        EXPECT_EQ(GetShaderTagID("true"), shader->GetTag(GetShaderTagID("IgnoreProjector"), true));
        // Tag names and values are matched regardless of case: "IGNOREPROJECTOR" and "TRUE" find
        // the sub-shader written with "IgnoreProjector" and "True".
        EXPECT_EQ(0, shader->FindSubShaderWithTag(GetShaderTagID("IGNOREPROJECTOR"), GetShaderTagID("TRUE")));
    }

    TEST_F(RuntimeShaderTest, UnsupportedPassesByLightMode)
    {
        // The device lacks subtraction, so "BlendOp Sub" passes cannot run.
        ConsoleCapture console;
        RuntimeShader* shader = Make("SubShader { Pass { } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } BlendOp Sub } "
                                     "Pass { Tags { \"LightMode\" = \"VertexLMRGBM\" } BlendOp Sub } Pass { } }");
        ASSERT_NE(nullptr, shader);
        const SubShader& sub = shader->GetSubShader(0);
        // Two of the four passes cannot run. One is dropped, which leaves 3, and the other stays
        // listed without being counted as valid.
        EXPECT_EQ(3, sub.GetPassCount());
        EXPECT_EQ(2, sub.GetValidPassCount());
        EXPECT_TRUE(console.Contains("WARNING: Shader "));

        // With its sole pass unsupported the shader has nothing left to draw, so creation yields
        // null and records one error.
        EXPECT_EQ(nullptr, registry.Create("Shader \"Rejected\" { SubShader { Pass { BlendOp Sub } } }"));
        EXPECT_EQ(1u, registry.errors.Size());
    }
}
