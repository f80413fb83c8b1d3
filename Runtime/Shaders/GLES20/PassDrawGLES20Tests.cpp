/*
 * Builds small passes from shader text, draws them on an OpenGL ES 2.0 device and compares the
 * pixels read back with computed colours. The drawing tests share one path: the registry turns
 * text into a pass, the property sheet supplies values, and a quad over the whole target is drawn
 * once the pass has been applied. Other checks look at the GL programs and parameter lists behind
 * a pass, mainly when fog variants get built. The global fog mode and the installed device outlive
 * a test, so the fixture resets both.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/SubProgram.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderRenderGlobals.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ShaderLookupFixture.h"

using namespace ShaderLab;

namespace
{
    // One GLSL text with both stages; the fragment stage writes the colour given.
    std::string GlslProgram(const char* fragmentColor, const char* uniforms = "")
    {
        // The position goes out as clip coordinates with no matrix, so corners at -1 and 1 cover
        // the whole target. The uniforms text lands inside the FRAGMENT block, so the vertex stage
        // does not see it.
        return std::string("!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                           "void main ()\n{\n  gl_Position = vec4(_glesVertex.xyz, 1.0);\n}\n#endif\n"
                           "#ifdef FRAGMENT\n") +
               uniforms + "void main ()\n{\n  gl_FragColor = " + fragmentColor + ";\n}\n#endif\n";
    }

    // SetUp clears colour but not depth, so ZTest Always keeps old depth values from rejecting the
    // quad. Cull Off makes its winding irrelevant.
    const char* const kDrawState = "Cull Off ZTest Always ZWrite Off ";

    class PassDrawTest : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            SetGfxDevice(device);
            ClearFixedFunctionPrograms(true);
            ResetTransformsAndDrawState();
            gGL.glClearColor(0, 0, 0, 1);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
            sheet = DUROZ_NEW(PropertySheet, kMemShader)();
        }
        void TearDown() override
        {
            device->SetShadersThreadable(nullptr, nullptr, nullptr);
            for (TextureID t : textures)
                device->DeleteTexture(t);
            sheet->Release();
            registry.reset();
            ClearFixedFunctionPrograms(true);
            // A failed ASSERT leaves a test body early, so the global fog mode is put back here
            // and not just at the end of the fog test.
            SetGlobalFogMode(0);
            SetGfxDevice(nullptr);
            GLES20DeviceTestFixture::TearDown();
        }
        // Wraps the body in a one-pass shader and returns that pass, or null when the registry
        // refuses the text. The pass is reached through the shader, so callers do not delete it.
        // The body follows kDrawState and can add state such as Blend.
        Pass* MakePass(const std::string& name, const std::string& passBody, const std::string& properties = "")
        {
            RuntimeShader* shader = registry->Create("Shader \"" + name + "\" { Properties { " + properties + " } SubShader { Pass { " + kDrawState +
                                                     passBody + " } } }");
            return shader != nullptr ? shader->GetSubShader(0).GetPass(0) : nullptr;
        }
        // The type is vp or fp in these tests. The text goes between double quotes unescaped, so
        // it must not contain one itself.
        static std::string ProgramBlock(const char* type, const std::string& text)
        {
            return std::string("Program \"") + type + "\" { SubProgram \"gles \" { \"" + text + "\" } } ";
        }
        // A quad over the whole target in one vertex colour, after the pass was applied.
        bool ApplyAndDraw(Pass& pass, const float color[4])
        {
            // On null nothing is drawn, and the frame keeps its earlier contents.
            if (pass.ApplyPass(0, sheet, nullptr) == nullptr)
                return false;
            device->ImmediateBegin(kPrimitiveQuads);
            device->ImmediateColor(color[0], color[1], color[2], color[3]);
            const float qx[4] = { -1, -1, 1, 1 }, qy[4] = { -1, 1, 1, -1 };
            for (int i = 0; i < 4; ++i)
            {
                // Maps corners to texture coordinates: -1 * 0.5 + 0.5 = 0 and 1 * 0.5 + 0.5 = 1.
                // Colour and coordinates are set before the vertex they belong to.
                device->ImmediateTexCoordAll(qx[i] * 0.5f + 0.5f, qy[i] * 0.5f + 0.5f, 0);
                device->ImmediateVertex(qx[i], qy[i], 0.5f);
            }
            device->ImmediateEnd();
            return true;
        }
        // A single texel gives the same colour at every coordinate. The ID is remembered so that
        // TearDown deletes the texture even after a failed ASSERT.
        TextureID SolidTexture(const uint8_t rgba[4])
        {
            const TextureID t = device->CreateTextureID();
            device->UploadTexture2D(t, kTexDim2D, rgba, 4, 1, 1, kTexFormatRGBA32, 1, 0, 0, kTexUsageNone, kTexColorSpaceLinear);
            textures.push_back(t);
            return t;
        }
        GLuint CurrentProgram() { return (GLuint)Integer(GL_CURRENT_PROGRAM); }

        std::unique_ptr<ShaderLookupRegistry> registry{ new ShaderLookupRegistry() };
        PropertySheet* sheet = nullptr;
        std::vector<TextureID> textures;
        const float white[4] = { 1, 1, 1, 1 };
    };

    TEST_F(PassDrawTest, AGlslPassDrawsItsColourProperty)
    {
        Pass* pass = MakePass("Tinted", ProgramBlock("vp", GlslProgram("_Color", "uniform lowp vec4 _Color;\n")), "_Color (\"c\", Color) = (1, 1, 1, 1)");
        ASSERT_NE(nullptr, pass);
        sheet->SetVector(FastPropertyName("_Color"), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
        ASSERT_TRUE(ApplyAndDraw(*pass, white));
        // The property's default is white, so these values show that the sheet wins: 0.25 * 255 =
        // 63.75 gives 64, 127.5 gives 128 and 191.25 gives 191.
        const uint8_t expected[4] = { 64, 128, 191, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, expected));
        EXPECT_TRUE(device->IsShaderActive(kShaderVertex));
    }

    TEST_F(PassDrawTest, ProgramValuesKeyChangesWithTheValuesTheProgramReads)
    {
        Pass* pass = MakePass("Keyed", ProgramBlock("vp", GlslProgram("_Color", "uniform lowp vec4 _Color;\n")), "_Color (\"c\", Color) = (1, 1, 1, 1)");
        ASSERT_NE(nullptr, pass);
        const ShaderKeywordSet none;
        sheet->SetVector(FastPropertyName("_Color"), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
        const uint32_t key = pass->ComputeProgramValuesKey(none, sheet, nullptr);
        // The program does not declare _Unread, so setting it must leave the key alone; changing
        // just the blue of _Color from 0.75 to 0.5 must alter it.
        sheet->SetFloat(FastPropertyName("_Unread"), 3.0f);
        EXPECT_EQ(key, pass->ComputeProgramValuesKey(none, sheet, nullptr));
        sheet->SetVector(FastPropertyName("_Color"), Vector4f(0.25f, 0.5f, 0.5f, 1.0f));
        EXPECT_NE(key, pass->ComputeProgramValuesKey(none, sheet, nullptr));
    }

    TEST_F(PassDrawTest, ACombinerStageDrawsTextureTimesVertexColour)
    {
        Pass* pass = MakePass("Combined", "BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"texcoord\", texcoord } "
                                          "SetTexture [_MainTex] { combine texture * primary }",
                              "_MainTex (\"t\", 2D) = \"white\" { }");
        ASSERT_NE(nullptr, pass);
        const uint8_t texel[4] = { 128, 255, 64, 255 };
        sheet->SetTextureID(FastPropertyName("_MainTex"), SolidTexture(texel), 1, 1, 1.0f, 1.0f, 1.0f, 1.0f);
        const float color[4] = { 0.5f, 0.5f, 1.0f, 1.0f };
        ASSERT_TRUE(ApplyAndDraw(*pass, color));
        // Texel times vertex colour: 128 * 0.5 = 64, 255 * 0.5 = 127.5 rounds to 128, and 64 * 1 =
        // 64.
        const uint8_t expected[4] = { 64, 128, 64, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, expected));
        EXPECT_FALSE(device->IsShaderActive(kShaderVertex));
    }

    TEST_F(PassDrawTest, BlendingFromTheStateObjectsReachesTheFrame)
    {
        Pass* pass = MakePass("Additive", "Blend One One " + ProgramBlock("vp", GlslProgram("vec4(0.25, 0.25, 0.25, 1.0)")));
        ASSERT_NE(nullptr, pass);
        ASSERT_TRUE(ApplyAndDraw(*pass, white));
        ASSERT_TRUE(ApplyAndDraw(*pass, white));
        // Two draws add up over the black clear: 0.25 + 0.25 = 0.5, which is 128. Without blending
        // the second draw would replace the first and leave 64. Alpha saturates at 1.
        const uint8_t expected[4] = { 128, 128, 128, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, expected));
    }

    TEST_F(PassDrawTest, LinearFogBindsTheModeOneVariant)
    {
        Pass* pass = MakePass("Fogged", ProgramBlock("vp", GlslProgram("vec4(1.0, 0.0, 0.0, 1.0)")));
        ASSERT_NE(nullptr, pass);
        SubProgram* sub = pass->GetState().GetProgram(kShaderVertex)->GetSubProgram(0);
        const auto* glsl = dynamic_cast<const GlslGpuProgramGLES*>(sub->GetGpuProgram());
        ASSERT_NE(nullptr, glsl);
        // The linear variant is built on demand, so these checks must run before the first fogged
        // draw, which creates its program and finalizes its parameters. The list for mode 0 is
        // ready from the start.
        EXPECT_EQ(0u, glsl->GetGLProgram(kFogLinear));
        EXPECT_EQ(GpuProgramParameterList::kStateFinalized, sub->GetParams(0).GetState());
        EXPECT_NE(GpuProgramParameterList::kStateFinalized, sub->GetParams(kFogLinear).GetState());

        SetGlobalFogMode(kFogLinear);
        ASSERT_TRUE(ApplyAndDraw(*pass, white));
        EXPECT_EQ(kFogLinear, device->GetFogParams().mode);
        EXPECT_NE(0u, glsl->GetGLProgram(kFogLinear));
        EXPECT_EQ(GpuProgramParameterList::kStateFinalized, sub->GetParams(kFogLinear).GetState());
        EXPECT_EQ(glsl->GetGLProgram(kFogLinear), CurrentProgram());

        SetGlobalFogMode(0);
        ASSERT_TRUE(ApplyAndDraw(*pass, white));
        EXPECT_EQ(glsl->GetGLProgram(0), CurrentProgram());
    }

    TEST_F(PassDrawTest, AFragmentOnlyGlslPassDrawsWithTheErrorShader)
    {
        RuntimeShader* error = registry->Create("Shader \"Hidden/Error\" { SubShader { Pass { " + std::string(kDrawState) +
                                                ProgramBlock("vp", GlslProgram("vec4(1.0, 0.0, 1.0, 1.0)")) + " } } }");
        ASSERT_NE(nullptr, error);
        // The text holds both stages but is filed under fp alone, so the pass has no vertex
        // program to draw with.
        Pass* pass = MakePass("HalfProgram", ProgramBlock("fp", GlslProgram("vec4(0.0, 1.0, 0.0, 1.0)")));
        ASSERT_NE(nullptr, pass);

        // Without an error shader nothing is drawn.
        EXPECT_FALSE(ApplyAndDraw(*pass, white));
        registry->SetErrorShader(error);
        ASSERT_TRUE(ApplyAndDraw(*pass, white));
        const uint8_t magenta[4] = { 255, 0, 255, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, magenta));
        // The count includes the first attempt, where no error shader was set and nothing was
        // drawn.
        EXPECT_EQ(2, registry->drawnWithErrorShader);
    }

    TEST_F(PassDrawTest, ThirteenStagesAreMoreThanTheCombinersTake)
    {
        std::string stages;
        for (int i = 0; i < 13; ++i)
            stages += "SetTexture [_T" + std::to_string(i) + "] { combine previous } ";
        ConsoleCapture console;
        EXPECT_EQ(nullptr, MakePass("Stages", stages));
        EXPECT_TRUE(console.Contains("WARNING: Shader Unsupported: 'Stages' - Invalid texture combiner\n")) << console.Text();
        // One stage with the same combine is accepted, so the refusal above comes from the number
        // of stages.
        EXPECT_NE(nullptr, MakePass("FewStages", "SetTexture [_T0] { combine previous }"));
    }

    TEST_F(PassDrawTest, TheDeviceBuildsFogParametersAndDestroysSubPrograms)
    {
        SubProgram* sub = DUROZ_NEW(SubProgram, kMemGfxDevice)(core::string(GlslProgram("vec4(1.0)")), nullptr);
        const auto* glsl = dynamic_cast<const GlslGpuProgramGLES*>(sub->GetGpuProgram());
        ASSERT_NE(nullptr, glsl);
        ASSERT_TRUE(sub->HasParamsPerFogMode());

        // Asking for the exponential variant must not build the linear one as a side effect, so
        // that program is still 0 afterwards.
        device->CreateShaderParameters(sub, kFogExp);
        EXPECT_NE(0u, glsl->GetGLProgram(kFogExp));
        EXPECT_EQ(GpuProgramParameterList::kStateFinalized, sub->GetParams(kFogExp).GetState());
        EXPECT_EQ(0u, glsl->GetGLProgram(kFogLinear));
        // A mode of -1 must not build the linear variant either, and a null sub-program must be
        // tolerated.
        device->CreateShaderParameters(sub, (FogMode)-1);
        EXPECT_EQ(0u, glsl->GetGLProgram(kFogLinear));
        device->CreateShaderParameters(nullptr, kFogExp);

        // The device deletes the sub-program made above with DUROZ_NEW. The glsl pointer was
        // borrowed from it and must not be used after this.
        device->DestroySubProgram(sub);
        device->DestroySubProgram(nullptr);
    }
}
