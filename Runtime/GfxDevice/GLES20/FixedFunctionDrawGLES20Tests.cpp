#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/GLES20/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Support/GLCallRecorder.h"

namespace
{
    class FixedFunctionDrawTest : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            SetGfxDevice(device);
            ClearFixedFunctionPrograms(true);
            device->SetProjectionMatrix(Matrix4x4f::identity);
            device->SetViewMatrix(Matrix4x4f::identity);
            device->SetWorldMatrix(Matrix4x4f::identity);
            gGL.glViewport(0, 0, kFramebufferSize, kFramebufferSize);
            gGL.glDisable(GL_DEPTH_TEST);
            gGL.glDisable(GL_STENCIL_TEST);
            gGL.glDisable(GL_BLEND);
            gGL.glDisable(GL_CULL_FACE);
            gGL.glClearColor(0, 0, 0, 1);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
        }
        void TearDown() override
        {
            ClearFixedFunctionPrograms(true);
            SetGfxDevice(NULL);
            GLES20DeviceTestFixture::TearDown();
        }
        void SetAlphaTest(int function, float reference)
        {
            GfxBlendState desc;
            desc.alphaTest = function;
            device->SetBlendState(device->CreateBlendState(desc), reference);
        }
        // A value the current generated program holds, by uniform name.
        std::vector<float> Uniform(const char* name, int count)
        {
            std::vector<float> values(16, -99.0f);
            FixedFunctionProgram* program = device->GetFixedFunctionProgramInUse();
            if (program == NULL)
                return {};
            const GLint location = gGL.glGetUniformLocation(program->GetGLProgram(), name);
            if (location < 0)
                return {};
            gGL.glGetUniformfv(program->GetGLProgram(), location, values.data());
            values.resize(count);
            return values;
        }
        // A quad over the whole target at clip depth z, in one vertex colour.
        void DrawQuad(float z, const float color[4])
        {
            device->ImmediateBegin(kPrimitiveQuads);
            device->ImmediateColor(color[0], color[1], color[2], color[3]);
            const float qx[4] = {-1, -1, 1, 1}, qy[4] = {-1, 1, 1, -1};
            for (int i = 0; i < 4; ++i)
                device->ImmediateVertex(qx[i], qy[i], z);
            device->ImmediateEnd();
        }
        static uint8_t Byte(float v) { return (uint8_t)std::lround(v * 255.0f); }
    };

    TEST_F(FixedFunctionDrawTest, ASecondDrawWithTheSameStateCompilesNothing)
    {
        GLCallRecorder recorder;
        device->BeforeDrawCall(false);
        EXPECT_EQ(2, recorder.Count("glCompileShader"));
        EXPECT_EQ(1, recorder.Count("glLinkProgram"));
        ASSERT_NE(nullptr, device->GetFixedFunctionProgramInUse());
        EXPECT_NE(0u, device->GetFixedFunctionProgramInUse()->GetGLProgram());

        recorder.Reset();
        device->BeforeDrawCall(false);
        EXPECT_EQ(0, recorder.Count("glCompileShader"));
        EXPECT_EQ(0, recorder.Count("glLinkProgram"));
        EXPECT_EQ(0, recorder.Count("glCreateShader"));

        // Only the alpha function changes: one new fragment shader, the vertex shader is shared.
        const size_t vertexShaders = GetFixedFunctionCacheSizes().vertexShaders;
        SetAlphaTest(4, 0.5f);
        recorder.Reset();
        device->BeforeDrawCall(false);
        EXPECT_EQ(1, recorder.Count("glCompileShader"));
        EXPECT_EQ(1, recorder.Count("glLinkProgram"));
        EXPECT_EQ(vertexShaders, GetFixedFunctionCacheSizes().vertexShaders);
        const std::vector<float> reference = Uniform("_glesAlphaTestReference", 1);
        ASSERT_EQ(1u, reference.size());
        EXPECT_FLOAT_EQ(0.5f, reference[0]);
    }

    TEST_F(FixedFunctionDrawTest, ScaleNormalizationMultipliesTheNormalMatrixByTheInverseScale)
    {
        device->SetFFLighting(true, false, kColorMatDisabled);
        GfxVertexLight light = {};
        light.type = kLightDirectional;
        light.position[2] = 1.0f;
        light.color[0] = light.color[1] = light.color[2] = light.color[3] = 1.0f;
        device->SetLight(0, light);
        device->DisableLights(1); // lights past the first are off
        Matrix4x4f world;
        world.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
        device->SetWorldMatrix(world);
        device->SetInverseScale(0.5f);
        struct Case
        {
            NormalizationMode mode;
            float diagonal;
        } cases[] = {{kNormalizationDisabled, 2.0f}, {kNormalizationScale, 1.0f}};
        for (const Case& c : cases)
        {
            device->SetNormalizationBackface(c.mode, false);
            device->BeforeDrawCall(false);
            const std::vector<float> normal = Uniform("_glesNormalMatrix", 9);
            ASSERT_EQ(9u, normal.size()) << c.mode;
            for (int i = 0; i < 9; ++i)
                EXPECT_FLOAT_EQ(i % 4 == 0 ? c.diagonal : 0.0f, normal[i]) << c.mode << " element " << i;
        }
    }

    TEST_F(FixedFunctionDrawTest, FogParametersFollowTheMode)
    {
        struct Case
        {
            int mode;
            float start, end;
            float z, w;
        } cases[] = {{kFogLinear, 0.0f, 10.0f, -0.1f, 1.0f}, {kFogLinear, 5.0f, 5.0f, 0.0f, 0.0f}, {kFogExp, 0.0f, 10.0f, 0.0f, 0.0f}};
        for (const Case& c : cases)
        {
            GfxFogParams fog = {};
            fog.mode = c.mode;
            fog.start = c.start;
            fog.end = c.end;
            fog.density = 0.5f;
            fog.color[0] = 1.0f;
            fog.color[3] = 1.0f;
            device->EnableFog(fog);
            device->BeforeDrawCall(false);
            const std::vector<float> params = Uniform("_glesFogParams", 4);
            ASSERT_EQ(4u, params.size()) << c.mode;
            EXPECT_NEAR(0.5f * 1.2011224f, params[0], 1e-6f);
            EXPECT_NEAR(0.5f * 1.4426950f, params[1], 1e-6f);
            EXPECT_NEAR(c.z, params[2], 1e-6f) << c.mode << " " << c.start << ".." << c.end;
            EXPECT_NEAR(c.w, params[3], 1e-6f) << c.mode << " " << c.start << ".." << c.end;
        }
    }

    TEST_F(FixedFunctionDrawTest, UnlitFoggedAndAlphaTestedQuadsMatchTheirReference)
    {
        const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
        DrawQuad(0.5f, color);
        const uint8_t plain[4] = {Byte(0.2f), Byte(0.4f), Byte(0.6f), 255};
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, plain));

        // Linear fog from 0 to 1 at clip depth 0.5: half the vertex colour, half the fog colour.
        GfxFogParams fog = {};
        fog.mode = kFogLinear;
        fog.start = 0.0f;
        fog.end = 1.0f;
        fog.color[0] = 1.0f;
        fog.color[3] = 1.0f;
        device->EnableFog(fog);
        DrawQuad(0.5f, color);
        const float f = 0.5f;
        const uint8_t fogged[4] = {Byte(0.2f * f + (1 - f)), Byte(0.4f * f), Byte(0.6f * f), 255};
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, fogged));
        device->DisableFog();

        // Greater than 0.5: an alpha of 0.25 is discarded, 0.75 is drawn.
        SetAlphaTest(5, 0.5f);
        gGL.glClear(GL_COLOR_BUFFER_BIT);
        const float faint[4] = {1.0f, 1.0f, 1.0f, 0.25f};
        DrawQuad(0.5f, faint);
        const uint8_t cleared[4] = {0, 0, 0, 255};
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, cleared));
        const float strong[4] = {1.0f, 1.0f, 1.0f, 0.75f};
        DrawQuad(0.5f, strong);
        const uint8_t drawn[4] = {255, 255, 255, Byte(0.75f)};
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, drawn));
    }

    // A full-target quad in client memory: float positions and byte colours.
    struct ClientQuad
    {
        struct Vertex
        {
            float position[3];
            uint8_t color[4];
        } vertices[4] = {{{-1, -1, 0.5f}, {255, 0, 0, 255}}, {{-1, 1, 0.5f}, {255, 0, 0, 255}},
                         {{1, 1, 0.5f}, {255, 0, 0, 255}}, {{1, -1, 0.5f}, {255, 0, 0, 255}}};
        uint16_t indices[6] = {0, 1, 2, 0, 2, 3};

        void Channels(GfxDeviceGLES20::VertexChannelSource channels[kShaderChannelCount], bool withColor) const
        {
            for (int c = 0; c < kShaderChannelCount; ++c)
                channels[c] = GfxDeviceGLES20::VertexChannelSource{NULL, 0, 0, 0};
            channels[kShaderChannelVertex] = {vertices[0].position, (int)sizeof(Vertex), 0, 3};
            if (withColor)
                channels[kShaderChannelColor] = {vertices[0].color, (int)sizeof(Vertex), 2, 4};
        }
    };

    TEST_F(FixedFunctionDrawTest, IndexedDrawsFeedTheLayoutsChannelsAndCountThemselves)
    {
        ClientQuad quad;
        VertexChannelBindings layout;
        layout.Bind(kShaderChannelVertex, kVertexCompVertex);
        layout.Bind(kShaderChannelColor, kVertexCompColor);
        GfxDeviceGLES20::VertexChannelSource channels[kShaderChannelCount];
        quad.Channels(channels, true);

        const GfxDeviceStats::FrameCounters before = device->GetFrameStats().frame;
        device->DrawIndexedWithChannels(0, 0, layout, channels, quad.indices, 6, 0, 4);
        const GfxDeviceStats::FrameCounters& after = device->GetFrameStats().frame;
        EXPECT_EQ(1, after.drawCalls - before.drawCalls);
        EXPECT_EQ(2, after.primitives - before.primitives);
        EXPECT_EQ(2, after.primitivesSecondTally - before.primitivesSecondTally);
        EXPECT_EQ(4, after.vertices - before.vertices);
        EXPECT_EQ(0x3u, GfxDeviceGLES20::GetEnabledVertexAttributes());
        const uint8_t red[4] = {255, 0, 0, 255};
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, red));

        // The mesh lacks the colour the layout asks for: the array goes, the constant colour draws.
        const float green[4] = {0, 1, 0, 1};
        device->SetColor(green);
        quad.Channels(channels, false);
        GLCallRecorder recorder;
        device->DrawIndexedWithChannels(0, 0, layout, channels, quad.indices, 6, 0, 4);
        EXPECT_EQ(1, recorder.Count("glDisableVertexAttribArray"));
        EXPECT_EQ(0, recorder.Count("glEnableVertexAttribArray"));
        EXPECT_EQ(0x1u, GfxDeviceGLES20::GetEnabledVertexAttributes());
        const uint8_t greenBytes[4] = {0, 255, 0, 255};
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, greenBytes));
        FixedFunctionKey key;
        device->BuildFixedFunctionKey(key);
        EXPECT_TRUE(key.flags & kFFUniformColor);

        // Same layout again: nothing to enable or disable.
        recorder.Reset();
        device->DrawIndexedWithChannels(0, 0, layout, channels, quad.indices, 6, 0, 4);
        EXPECT_EQ(0, recorder.Count("glDisableVertexAttribArray") + recorder.Count("glEnableVertexAttribArray"));
    }

    TEST_F(FixedFunctionDrawTest, PrimitiveCountsFollowTheTopologyAndBadFormatsAreReported)
    {
        ClientQuad quad;
        VertexChannelBindings layout;
        layout.Bind(kShaderChannelVertex, kVertexCompVertex);
        GfxDeviceGLES20::VertexChannelSource channels[kShaderChannelCount];
        quad.Channels(channels, false);
        const struct
        {
            int topology, primitives;
        } cases[] = {{0, 2}, {1, 4}, {2, 2}, {3, 3}, {4, 5}, {5, 6}};
        for (const auto& c : cases)
        {
            const int before = device->GetFrameStats().frame.primitives;
            device->DrawIndexedWithChannels(0, 0, layout, channels, quad.indices, 6, c.topology, 4);
            EXPECT_EQ(c.primitives, device->GetFrameStats().frame.primitives - before) << c.topology;
            FixedFunctionKey key;
            device->BuildFixedFunctionKey(key);
            EXPECT_EQ(c.topology == 5, (key.flags & kFFPoints) != 0) << c.topology;
        }
        LogEntryCapture log;
        channels[kShaderChannelVertex].format = 7;
        device->DrawIndexedWithChannels(0, 0, layout, channels, quad.indices, 6, 0, 4);
        EXPECT_EQ(1, log.Count("Vertex channel has invalid type for GLES")) << log.Describe();
        EXPECT_EQ(0x0u, GfxDeviceGLES20::GetEnabledVertexAttributes());
    }

    // The vertex-lighting formula of the generated text, on the CPU, for one vertex.
    struct LightReference
    {
        static float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
        static void Normalize(float v[3])
        {
            const float l = std::sqrt(Dot(v, v));
            for (int i = 0; i < 3; ++i)
                v[i] /= l;
        }
        // dirToLight is normalized; the result is clamped as computeDirLight and computePointLight do.
        static void Lit(const float dirToLight[3], const float normal[3], const float diffuse[4], const float specular[4],
                        float shininess, float out[3])
        {
            const float ndotl = std::max(Dot(normal, dirToLight), 0.0f);
            float h[3] = {dirToLight[0], dirToLight[1], dirToLight[2] + 1.0f};
            Normalize(h);
            const float spec = ndotl > 0.0f ? std::pow(std::max(Dot(normal, h), 0.0f), shininess) : 0.0f;
            for (int i = 0; i < 3; ++i)
                out[i] = std::min(std::max(ndotl * diffuse[i] + spec * specular[i], 0.0f), 1.0f);
        }
    };

    TEST_F(FixedFunctionDrawTest, DirectionalAndPointLightsWithSpecularMatchTheReference)
    {
        const float zero[4] = {0, 0, 0, 1};
        const float diffuse[4] = {0.4f, 0.2f, 0.1f, 1.0f};
        const float specular[4] = {0.2f, 0.3f, 0.1f, 1.0f};
        device->SetMaterial(zero, diffuse, specular, zero, 1.0f / 128.0f);
        const float shininess = device->GetMaterial().shininess;
        device->SetFFLighting(true, true, kColorMatDisabled);
        const float normal[3] = {0, 0, 1};

        struct Case
        {
            int type;
            float position[3];
        } cases[] = {{kLightDirectional, {0, 0, -1}}, {kLightPoint, {0, 0, 2}}};
        for (const Case& c : cases)
        {
            GfxVertexLight light = {};
            light.type = c.type;
            for (int i = 0; i < 3; ++i)
                light.position[i] = c.position[i];
            light.color[0] = light.color[1] = light.color[2] = light.color[3] = 1.0f;
            device->SetLight(0, light);
            device->DisableLights(1);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
            device->ImmediateBegin(kPrimitiveQuads);
            device->ImmediateNormal(0, 0, 1);
            device->ImmediateColor(1, 1, 1, 1);
            const float qx[4] = {-1, -1, 1, 1}, qy[4] = {-1, 1, 1, -1};
            for (int i = 0; i < 4; ++i)
                device->ImmediateVertex(qx[i], qy[i], 0.5f);
            device->ImmediateEnd();

            // Every corner sees the light alike (the point light sits on the axis), so the quad is flat.
            float dir[3] = {-c.position[0], -c.position[1], -c.position[2]};
            if (c.type == kLightPoint)
            {
                dir[0] = c.position[0] - 1.0f;
                dir[1] = c.position[1] - 1.0f;
                dir[2] = c.position[2] - 0.5f;
            }
            LightReference::Normalize(dir);
            float lit[3];
            LightReference::Lit(dir, normal, diffuse, specular, shininess, lit);
            const uint8_t expected[4] = {Byte(lit[0]), Byte(lit[1]), Byte(lit[2]), 255};
            EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, expected))
                << c.type << " expected " << (int)expected[0] << "," << (int)expected[1] << "," << (int)expected[2];
        }
    }

    TEST_F(FixedFunctionDrawTest, TwoCombinerStagesModulateThenAddSignedTheConstantColour)
    {
        using namespace ffcombiner;
        TextureCombinerStage stages[2] = {};
        stages[0].colorCombiner = stages[0].alphaCombiner = (int)Word(kModulate, kSourcePrev, 0, kSourceConstant, 0);
        stages[1].colorCombiner = stages[1].alphaCombiner = (int)Word(kAddSigned, kSourcePrev, 0, kSourceConstant, 0);
        stages[0].colorProperty = stages[1].colorProperty = -1;
        TextureCombinersHandle combiners = device->CreateTextureCombiners(2, stages, NULL, false, false);
        ASSERT_TRUE(combiners.IsValid());
        ShaderLab::TextureBinding textures[2] = {};
        for (ShaderLab::TextureBinding& t : textures)
            t.flags = kTexDim2D | 0x100;
        const Vector4f constants[2] = {Vector4f(0.5f, 0.5f, 1.0f, 1.0f), Vector4f(0.25f, 0.5f, 0.75f, 0.5f)};
        device->SetTextureCombinersThreadable(combiners, textures, constants);

        const float color[4] = {0.8f, 0.6f, 0.4f, 1.0f};
        DrawQuad(0.5f, color);
        float expected[4];
        for (int i = 0; i < 4; ++i)
        {
            const float stage0 = color[i] * constants[0][i];
            expected[i] = std::min(std::max(stage0 + constants[1][i] - 0.5f, 0.0f), 1.0f);
        }
        const uint8_t bytes[4] = {Byte(expected[0]), Byte(expected[1]), Byte(expected[2]), Byte(expected[3])};
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, bytes))
            << (int)bytes[0] << "," << (int)bytes[1] << "," << (int)bytes[2] << "," << (int)bytes[3];
        device->DeleteTextureCombiners(combiners);
    }
}
