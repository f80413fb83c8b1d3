/*
 * Exercises shader passes from shader text to device calls. The fixture wraps a pass body in a
 * minimal shader and hands back its first pass, or null when the shader is rejected, so one helper
 * serves both the accepting and the rejecting tests. Expected results are read from three places:
 * the pass itself, the captured log or console text, and counters kept by the test device. The
 * last test needs no pass and checks the hashing of property values on its own.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Parser/ParserShader.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ShaderLookupFixture.h"
#include "Tests/Support/ShaderStateDevice.h"

using namespace ShaderLab;

namespace
{
    class PassTest : public ShaderTextTest
    {
    protected:
        // Returns null if the shader could not be created, so callers expecting a pass must assert
        // on it before use. The body is pasted between the pass braces and may therefore hold
        // several clauses.
        Pass* MakePass(const std::string& body)
        {
            RuntimeShader* shader = CreateNamed("P", "SubShader { Pass { " + body + " } }");
            return shader != nullptr ? shader->GetSubShader(0).GetPass(0) : nullptr;
        }
    };

    TEST_F(PassTest, LightModeFromTagsOrLighting)
    {
        // The table covers lighting without a tag, neither of the two, tags in other letter case,
        // and a tag that wins over "Lighting On".
        const struct
        {
            const char* body;
            int mode;
        } cases[] = {
            { "Lighting On", kLightModeVertex }, { "", kLightModeAlways }, { "Tags { \"LightMode\" = \"forwardbase\" }", kLightModeForwardBase },
            { "Lighting On Tags { \"LightMode\" = \"ALWAYS\" }", kLightModeAlways }, { "Tags { \"LightMode\" = \"ShadowCollector\" }", kLightModeShadowCollector },
        };
        for (const auto& c : cases)
        {
            Pass* pass = MakePass(c.body);
            ASSERT_NE(nullptr, pass) << c.body;
            EXPECT_EQ(c.mode, pass->CalculateLightMode()) << c.body;
            // The light mode sits above bit 15 and the options in the low 16 bits, so a pass
            // without options equals the mode shifted by 16.
            EXPECT_EQ(c.mode << 16, pass->GetLightModeAndOptions()) << c.body;
        }
        // Capture starts before the pass is made, so the message counts whether it is logged while
        // loading or while the mode is calculated.
        LogEntryCapture log;
        Pass* pass = MakePass("Tags { \"LightMode\" = \"Foo\" \"RequireOptions\" = \"softvegetation\" }");
        ASSERT_NE(nullptr, pass);
        EXPECT_EQ(kLightModeAlways, pass->CalculateLightMode());
        // The unknown mode falls back to kLightModeAlways, which contributes nothing to the upper
        // half, and the one required option sets bit 0: the whole value is 1.
        EXPECT_EQ(1, pass->GetLightModeAndOptions());
        // At least one entry is demanded, not an exact number, because the mode is evaluated more
        // than once here.
        EXPECT_LE(1, log.Count("Invalid lightMode: Foo")) << log.Describe();
    }

    TEST_F(PassTest, UnsupportedStateAndCombinersAreReported)
    {
        ConsoleCapture console;
        // A pass whose blend operation the test device lacks makes the whole shader fail, so
        // MakePass returns null.
        EXPECT_EQ(nullptr, MakePass("Name \"Sub\" BlendOp Sub"));
        // The pass was named "Sub" in the text but is reported as 'SUB'. The digit after P differs
        // between the two shaders of this test, P1 here and P2 below.
        EXPECT_TRUE(console.Contains("WARNING: Shader Unsupported: 'P1' - Pass 'SUB' shader state not supported\n")) << console.Text();

        // From here on the device refuses any combiner setup, so a pass that is otherwise well
        // formed is rejected for its combiner alone.
        device.combinersValid = false;
        EXPECT_EQ(nullptr, MakePass("SetTexture [_A] { combine texture }"));
        EXPECT_TRUE(console.Contains("WARNING: Shader Unsupported: 'P2' - Invalid texture combiner\n")) << console.Text();
        // The single SetTexture clause reached the device as one stage before it was refused.
        EXPECT_EQ(1, device.lastCombinerStageCount);
    }

    // Starts from a combination that is supported and then turns off one condition at a time, so
    // each failing line proves that its own condition is needed.
    TEST_F(PassTest, AGrabPassNeedsRenderTexturesNonPowerOfTwoTargetsAndScreenGrabs)
    {
        Pass* grab = Pass::CreateGrabPass(ParserGrabPass());
        GraphicsCapabilities& caps = GetGraphicsCaps();
        // Sets all four conditions on every call, so no case inherits a value from the one before.
        // The render texture switch is global and is turned on again before returning, or later
        // code would run with render textures disabled.
        const auto supportedWith = [&](bool renderToTexture, int npotRT, bool screenGrab, bool enabled) {
            caps.hasRenderToTexture = renderToTexture;
            caps.npotRT = npotRT;
            caps.hasScreenGrab = screenGrab;
            RenderTexture::SetEnabled(enabled);
            const bool supported = grab->IsSupported(nullptr);
            RenderTexture::SetEnabled(true);
            return supported;
        };
        ConsoleCapture console;
        EXPECT_TRUE(supportedWith(true, 2, true, true));
        EXPECT_FALSE(supportedWith(false, 2, true, true));
        EXPECT_FALSE(supportedWith(true, 0, true, true));
        EXPECT_FALSE(supportedWith(true, 2, false, true));
        EXPECT_FALSE(supportedWith(true, 2, true, false));
        EXPECT_EQ("", console.Text()) << "a grab pass's support prints nothing";
        // Without a camera being rendered there is nothing to grab; it draws nothing either way.
        EXPECT_EQ(nullptr, grab->ApplyPass(0, nullptr, nullptr));
        // Applying the pass without a camera must not leave a grab texture behind.
        EXPECT_EQ(0, GetGrabTextureCount());
        // This pass was created directly and belongs to no shader, so the test has to release it.
        grab->Release();
    }

    TEST_F(PassTest, TextureStagesGetCombinersAndChannels)
    {
        Pass* pass = MakePass("SetTexture [_A] { combine texture * primary } SetTexture [_B] { constantColor [_K] combine previous * constant }");
        ASSERT_NE(nullptr, pass);
        ASSERT_EQ(2u, pass->GetTextureStages().size());
        EXPECT_TRUE(pass->GetTextureCombiners().IsValid());
        // The second stage refers to a constant, and its constantColor clause must be recorded on
        // that stage.
        EXPECT_TRUE(pass->GetTextureStages()[1].hasConstantColor);
        const VertexChannelBindings& channels = pass->GetDefaultChannels();
        EXPECT_EQ(kShaderChannelVertex, channels.GetSourceForTarget(kVertexCompVertex));
        EXPECT_EQ(kShaderChannelTexCoord0, channels.GetSourceForTarget(kVertexCompTexCoord0));
        // Without a BindChannels clause both stages read the mesh's first coordinate set, so the
        // second stage's target also has kShaderChannelTexCoord0 as its source.
        EXPECT_EQ(kShaderChannelTexCoord0, channels.GetSourceForTarget(kVertexCompTexCoord0 + 1));
        // A target that nothing feeds reports -1; this pass is unlit and needs no normals.
        EXPECT_EQ(-1, channels.GetSourceForTarget(kVertexCompNormal));
        const int before = device.combinersSet;
        // Addresses are compared: applying the pass returns its own default channels, not a copy,
        // and sets the combiners exactly once.
        EXPECT_EQ(&channels, pass->ApplyPass(0, nullptr, nullptr));
        EXPECT_EQ(before + 1, device.combinersSet);
    }

    // A binding to plain "texcoord" stands for all stages and is resolved per stage. Stage 0 gets
    // the source, stage 1 has a texture that generates its coordinates through TexGen, and stage 2
    // names no declared property, so the last two stay at -1.
    TEST_F(PassTest, ChannelClauseBindingEveryCoordinateExpandsPerStage)
    {
        RuntimeShader* shader = registry.Create("Shader \"Bind\" { Properties { _A (\"a\", 2D) = \"white\" { } _B (\"b\", 2D) = \"white\" { TexGen ObjectLinear } } "
                                                "SubShader { Pass { BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord } "
                                                "SetTexture [_A] { } SetTexture [_B] { } SetTexture [_None] { } } } }");
        ASSERT_NE(nullptr, shader);
        const VertexChannelBindings& channels = shader->GetSubShader(0).GetPass(0)->GetDefaultChannels();
        EXPECT_EQ(kShaderChannelTexCoord0, channels.GetSourceForTarget(kVertexCompTexCoord0));
        EXPECT_EQ(-1, channels.GetSourceForTarget(kVertexCompTexCoord0 + 1));
        EXPECT_EQ(-1, channels.GetSourceForTarget(kVertexCompTexCoord0 + 2));
        // The general target is gone once it has been expanded into the numbered ones.
        EXPECT_EQ(-1, channels.GetSourceForTarget(kVertexCompTexCoord));
        EXPECT_EQ(kShaderChannelVertex, channels.GetSourceForTarget(kVertexCompVertex));
    }

    // The key must repeat for equal input, and change with the keyword set and with the pass. The
    // two passes have the same empty body, so their differing keys show that the pass itself takes
    // part.
    TEST_F(PassTest, ProgramValuesKeyFollowsPassKeywordsAndValues)
    {
        Pass* first = MakePass("");
        Pass* second = MakePass("");
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        ShaderKeywordSet none, point;
        point.Enable(CreateShaderKeyword("POINT"));
        const uint32_t key = first->ComputeProgramValuesKey(none, nullptr, nullptr);
        EXPECT_EQ(key, first->ComputeProgramValuesKey(none, nullptr, nullptr));
        EXPECT_NE(key, first->ComputeProgramValuesKey(point, nullptr, nullptr));
        EXPECT_NE(key, second->ComputeProgramValuesKey(none, nullptr, nullptr));
    }

    TEST(PropertyValuesKey, EmptyIsZeroAndValuesChangeTheKey)
    {
        dynamic_array<FastPropertyName> names(kMemTempAlloc);
        EXPECT_EQ(0u, ComputePropertyValuesKey(names, nullptr));
        PropertySheet* sheet = DUROZ_NEW(PropertySheet, kMemShader)();
        names.push_back(FastPropertyName("_KeyA"));
        sheet->SetFloat(names[0], 1.0f);
        const uint32_t one = ComputePropertyValuesKey(names, sheet);
        sheet->SetFloat(names[0], 2.0f);
        EXPECT_NE(one, ComputePropertyValuesKey(names, sheet));
        // Going back to 1.0 must bring back the first key: it depends on the current values, not
        // on how often the sheet was changed.
        sheet->SetFloat(names[0], 1.0f);
        EXPECT_EQ(one, ComputePropertyValuesKey(names, sheet));
        sheet->Release();
    }
}
