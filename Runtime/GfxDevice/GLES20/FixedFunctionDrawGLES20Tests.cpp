/*
 * Draws quads through an OpenGL ES 2.0 device and checks framebuffer bytes, uniform values, GL
 * call counts and frame statistics against references worked out on the CPU. A test sets device
 * state, then makes the device pick and feed a program, either directly with BeforeDrawCall or
 * through a draw, and reads the result back from GL. The base fixture empties the
 * generated-program cache and resets draw state around a test. A derived fixture adds a
 * hand-written program whose uniforms come from a material sheet, the global sheet or a property
 * block. A block serves a single BeforeDrawCall, so it has to be set again for another draw.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Core/Utility/StringFormat.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/GLCallRecorder.h"

namespace
{
    // Fixture for the generated-program path. Its helpers act on the inherited device and on gGL,
    // so whatever a test sets stays in force for its later draws until changed; only SetUp brings
    // back the defaults.
    class FixedFunctionDrawTest : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            SetGfxDevice(device);
            // The first test counts compiles from an empty cache. Programs left by an earlier test
            // would turn its expected two compiles and one link into zero.
            ClearFixedFunctionPrograms(true);
            ResetTransformsAndDrawState();
            // Black with alpha 1 is the background the discard test later expects, as bytes 0, 0,
            // 0, 255.
            gGL.glClearColor(0, 0, 0, 1);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
        }
        void TearDown() override
        {
            // Cached programs are GL objects, so they go while the device is still registered and
            // before the base fixture tears it down.
            ClearFixedFunctionPrograms(true);
            SetGfxDevice(nullptr);
            GLES20DeviceTestFixture::TearDown();
        }
        // The comparison function is part of the blend state object, while the reference value is
        // passed beside it when the state is set. The other fields of the description keep their
        // defaults.
        void SetAlphaTest(int function, float reference)
        {
            GfxBlendState desc;
            desc.alphaTest = function;
            device->SetBlendState(device->CreateBlendState(desc), reference);
        }
        // A value the current generated program holds, by uniform name.
        std::vector<float> Uniform(const char* name, int count)
        {
            // Sixteen floats hold a mat4, the largest value glGetUniformfv writes for one location
            // here. The filler -99 shows up in a comparison when GL writes fewer components than
            // the caller expects.
            std::vector<float> values(16, -99.0f);
            FixedFunctionProgram* program = device->GetFixedFunctionProgramInUse();
            if (program == nullptr)
                return {};
            const GLint location = gGL.glGetUniformLocation(program->GetGLProgram(), name);
            // A uniform that is not active in the linked program has location -1. The empty result
            // lets callers tell that apart from a value of zero, which is why they check the size
            // before indexing.
            if (location < 0)
                return {};
            gGL.glGetUniformfv(program->GetGLProgram(), location, values.data());
            // Keep count at 16 or below: a larger one would pad the result with zeros that did not
            // come from GL.
            values.resize(count);
            return values;
        }
        // A quad over the whole target at clip depth z, in one vertex colour.
        void DrawQuad(float z, const float color[4])
        {
            device->ImmediateBegin(kPrimitiveQuads);
            device->ImmediateColor(color[0], color[1], color[2], color[3]);
            // The corners run round the edge: bottom left, top left, top right, bottom right. With
            // the transforms reset in SetUp, -1 and 1 land on the edges of clip space and the quad
            // fills the target.
            const float qx[4] = { -1, -1, 1, 1 }, qy[4] = { -1, 1, 1, -1 };
            for (int i = 0; i < 4; ++i)
                device->ImmediateVertex(qx[i], qy[i], z);
            device->ImmediateEnd();
        }
        // Rounds to the nearest byte, halves upwards, so 0.2 gives 51 and 0.5 gives 128. There is
        // no clamp: v has to lie in 0..1 or the cast no longer gives the byte GL would store.
        static uint8_t Byte(float v) { return (uint8_t)std::lround(v * 255.0f); }
    };

    TEST_F(FixedFunctionDrawTest, ASecondDrawWithTheSameStateCompilesNothing)
    {
        // The recorder has to exist before the draw whose calls it counts; Reset later starts a
        // fresh count for the next draw.
        GLCallRecorder recorder;
        device->BeforeDrawCall(false);
        // One vertex and one fragment shader are compiled for the new state, then linked into one
        // program.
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
        // The threshold reaches the shader as a uniform, so it is read back from the program now
        // in use rather than looked for in the generated text.
        const std::vector<float> reference = Uniform("_glesAlphaTestReference", 1);
        ASSERT_EQ(1u, reference.size());
        EXPECT_FLOAT_EQ(0.5f, reference[0]);
    }

    // With a world scale of 2 the normal matrix has 2 on its diagonal. Without normalization it is
    // sent like that; with scale normalization it is multiplied by the inverse scale, 2 x 0.5 = 1,
    // so unit normals stay unit length.
    TEST_F(FixedFunctionDrawTest, ScaleNormalizationMultipliesTheNormalMatrixByTheInverseScale)
    {
        // Lighting is switched on so that the generated program has a normal matrix to read back;
        // the size check below stops the test if it has none.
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
        } cases[] = { { kNormalizationDisabled, 2.0f }, { kNormalizationScale, 1.0f } };
        for (const Case& c : cases)
        {
            device->SetNormalizationBackface(c.mode, false);
            device->BeforeDrawCall(false);
            const std::vector<float> normal = Uniform("_glesNormalMatrix", 9);
            ASSERT_EQ(9u, normal.size()) << c.mode;
            // Elements 0, 4 and 8 are the diagonal of a 3 x 3 matrix in row or column order alike,
            // so the check does not depend on the storage order.
            for (int i = 0; i < 9; ++i)
                EXPECT_FLOAT_EQ(i % 4 == 0 ? c.diagonal : 0.0f, normal[i]) << c.mode << " element " << i;
        }
    }

    // The fog vector packs constants for each mode: x is density / sqrt(ln 2), y is density / ln
    // 2, z is -1 / (end - start) and w is end / (end - start). For 0..10 that gives z = -0.1 and w
    // = 1, so depth 5 has the factor 5 x -0.1 + 1 = 0.5. An empty range such as 5..5 gives zeros
    // instead of a division by zero.
    TEST_F(FixedFunctionDrawTest, FogParametersFollowTheMode)
    {
        struct Case
        {
            int mode;
            float start, end;
            float z, w;
        } cases[] = { { kFogLinear, 0.0f, 10.0f, -0.1f, 1.0f }, { kFogLinear, 5.0f, 5.0f, 0.0f, 0.0f }, { kFogExp, 0.0f, 10.0f, 0.0f, 0.0f } };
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
            // Both density terms are expected in every case, linear fog included; only z and w
            // depend on the mode.
            EXPECT_NEAR(0.5f * 1.2011224f, params[0], 1e-6f);
            EXPECT_NEAR(0.5f * 1.4426950f, params[1], 1e-6f);
            EXPECT_NEAR(c.z, params[2], 1e-6f) << c.mode << " " << c.start << ".." << c.end;
            EXPECT_NEAR(c.w, params[3], 1e-6f) << c.mode << " " << c.start << ".." << c.end;
        }
    }

    TEST_F(FixedFunctionDrawTest, UnlitFoggedAndAlphaTestedQuadsMatchTheirReference)
    {
        // As bytes this colour is 51, 102, 153, 255.
        const float color[4] = { 0.2f, 0.4f, 0.6f, 1.0f };
        DrawQuad(0.5f, color);
        const uint8_t plain[4] = { Byte(0.2f), Byte(0.4f), Byte(0.6f), 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, plain));

        // Linear fog from 0 to 1 at clip depth 0.5: half the vertex colour, half the fog colour.
        GfxFogParams fog = {};
        fog.mode = kFogLinear;
        fog.start = 0.0f;
        fog.end = 1.0f;
        // The fog is pure red, so blending by half lifts red to 0.1 + 0.5 = 0.6 while green and
        // blue are simply halved to 0.2 and 0.3.
        fog.color[0] = 1.0f;
        fog.color[3] = 1.0f;
        device->EnableFog(fog);
        DrawQuad(0.5f, color);
        const float f = 0.5f;
        const uint8_t fogged[4] = { Byte(0.2f * f + (1 - f)), Byte(0.4f * f), Byte(0.6f * f), 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, fogged));
        // Fog has to be off before the alpha test part, or the white quad below would come out
        // tinted red.
        device->DisableFog();

        // Greater than 0.5: an alpha of 0.25 is discarded, 0.75 is drawn.
        SetAlphaTest(5, 0.5f);
        // The discarded quad must leave the background visible. Without this clear the fogged
        // pixels would still be there and could not match black.
        gGL.glClear(GL_COLOR_BUFFER_BIT);
        const float faint[4] = { 1.0f, 1.0f, 1.0f, 0.25f };
        DrawQuad(0.5f, faint);
        const uint8_t cleared[4] = { 0, 0, 0, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, cleared));
        const float strong[4] = { 1.0f, 1.0f, 1.0f, 0.75f };
        DrawQuad(0.5f, strong);
        // No blending is set up, so the source alpha is stored as it is: 0.75 becomes 191 and the
        // white stays undimmed.
        const uint8_t drawn[4] = { 255, 255, 255, Byte(0.75f) };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, drawn));
    }

    // A full-target quad in client memory: float positions and byte colours.
    struct ClientQuad
    {
        // Position and colour are interleaved, and sizeof(Vertex) is the stride for both channels.
        struct Vertex
        {
            float position[3];
            uint8_t color[4];
        } vertices[4] = { { { -1, -1, 0.5f }, { 255, 0, 0, 255 } }, { { -1, 1, 0.5f }, { 255, 0, 0, 255 } }, { { 1, 1, 0.5f }, { 255, 0, 0, 255 } }, { { 1, -1, 0.5f }, { 255, 0, 0, 255 } } };
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        uint16_t indices[6] = { 0, 1, 2, 0, 2, 3 };

        // Fills the whole channel table, so the array must have kShaderChannelCount entries. The
        // sources point into this object, which therefore has to outlive the draws that use them.
        // A source is a pointer, a stride, a format and a component count.
        void Channels(GfxDeviceGLES20::VertexChannelSource channels[kShaderChannelCount], bool withColor) const
        {
            // Channels not supplied get a null pointer. Resetting them first lets the same table
            // be refilled without colour and lose the earlier colour source.
            for (int c = 0; c < kShaderChannelCount; ++c)
                channels[c] = GfxDeviceGLES20::VertexChannelSource{ nullptr, 0, 0, 0 };
            channels[kShaderChannelVertex] = { vertices[0].position, (int)sizeof(Vertex), 0, 3 };
            if (withColor)
                channels[kShaderChannelColor] = { vertices[0].color, (int)sizeof(Vertex), 2, 4 };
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

        // Taken by value, so it keeps the counters from before the draw for the subtractions
        // below.
        const GfxDeviceStats::FrameCounters before = device->GetFrameStats().frame;
        device->DrawIndexedWithChannels(0, 0, layout, channels, quad.indices, 6, 0, 4);
        const GfxDeviceStats::FrameCounters& after = device->GetFrameStats().frame;
        EXPECT_EQ(1, after.drawCalls - before.drawCalls);
        // Six indices make two triangles, while the vertex counter follows the vertex count of 4
        // passed as the last argument.
        EXPECT_EQ(2, after.primitives - before.primitives);
        EXPECT_EQ(2, after.primitivesSecondTally - before.primitivesSecondTally);
        EXPECT_EQ(4, after.vertices - before.vertices);
        // One bit for each enabled attribute array: positions and colours give 0x3. After the draw
        // without colours the mask drops to 0x1.
        EXPECT_EQ(0x3u, GfxDeviceGLES20::GetEnabledVertexAttributes());
        const uint8_t red[4] = { 255, 0, 0, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, red));

        // The mesh lacks the colour the layout asks for: the array goes, the constant colour draws.
        const float green[4] = { 0, 1, 0, 1 };
        device->SetColor(green);
        quad.Channels(channels, false);
        GLCallRecorder recorder;
        device->DrawIndexedWithChannels(0, 0, layout, channels, quad.indices, 6, 0, 4);
        // The enabled arrays are compared with those the draw needs and only the difference is
        // sent: one disable for colour, nothing for the position array that stays on.
        EXPECT_EQ(1, recorder.Count("glDisableVertexAttribArray"));
        EXPECT_EQ(0, recorder.Count("glEnableVertexAttribArray"));
        EXPECT_EQ(0x1u, GfxDeviceGLES20::GetEnabledVertexAttributes());
        const uint8_t greenBytes[4] = { 0, 255, 0, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, greenBytes));
        FixedFunctionKey key;
        device->BuildFixedFunctionKey(key);
        // The key is built from the state the draw left behind. The flag shows that the program
        // takes its colour from a uniform once the colour array is gone.
        EXPECT_TRUE(key.flags & kFFUniformColor);

        // Same layout again: nothing to enable or disable.
        recorder.Reset();
        device->DrawIndexedWithChannels(0, 0, layout, channels, quad.indices, 6, 0, 4);
        EXPECT_EQ(0, recorder.Count("glDisableVertexAttribArray") + recorder.Count("glEnableVertexAttribArray"));
    }

    // The same six indices are drawn with every topology number in the table and must raise the
    // primitive counter by the listed amount. Topology 5 counts one primitive for each index and
    // is the one expected to set kFFPoints.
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
        } cases[] = { { 0, 2 }, { 1, 4 }, { 2, 2 }, { 3, 3 }, { 4, 5 }, { 5, 6 } };
        for (const auto& c : cases)
        {
            // Read again before every draw, because the frame counter keeps growing over the loop.
            const int before = device->GetFrameStats().frame.primitives;
            device->DrawIndexedWithChannels(0, 0, layout, channels, quad.indices, 6, c.topology, 4);
            EXPECT_EQ(c.primitives, device->GetFrameStats().frame.primitives - before) << c.topology;
            FixedFunctionKey key;
            device->BuildFixedFunctionKey(key);
            // Comparing two booleans checks both directions: the flag is set for topology 5 and
            // clear for the others.
            EXPECT_EQ(c.topology == 5, (key.flags & kFFPoints) != 0) << c.topology;
        }
        // The capture must be alive before the draw below so that it sees the message.
        LogEntryCapture log;
        // A format the device cannot map to a GL type. The draw logs it once and leaves the
        // position array disabled, so the enabled mask falls to 0.
        channels[kShaderChannelVertex].format = 7;
        device->DrawIndexedWithChannels(0, 0, layout, channels, quad.indices, 6, 0, 4);
        EXPECT_EQ(1, log.Count("Vertex channel has invalid type for GLES")) << log.Describe();
        EXPECT_EQ(0x0u, GfxDeviceGLES20::GetEnabledVertexAttributes());
    }

    // The vertex-lighting formula of the generated text, on the CPU, for one vertex.
    struct LightReference
    {
        static float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
        // Works in place and divides by the length, so a zero vector gives NaN; callers pass
        // vectors with some length.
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
            // The viewer is taken to be at (0, 0, 1) for every vertex, so the half vector is the
            // light direction with 1 added to z. A direction of (0, 0, -1) would cancel to zero
            // length and must not be passed in.
            float h[3] = { dirToLight[0], dirToLight[1], dirToLight[2] + 1.0f };
            Normalize(h);
            // A surface turned away from the light gets no highlight, even where the half vector
            // still points along the normal.
            const float spec = ndotl > 0.0f ? std::pow(std::max(Dot(normal, h), 0.0f), shininess) : 0.0f;
            for (int i = 0; i < 3; ++i)
                out[i] = std::min(std::max(ndotl * diffuse[i] + spec * specular[i], 0.0f), 1.0f);
        }
    };

    // Draws the same quad under a directional and then a point light and compares it with
    // LightReference. For the directional light, normal, light and half vector coincide, so both
    // terms are 1 and the result is diffuse plus specular: 0.6, 0.5, 0.2.
    TEST_F(FixedFunctionDrawTest, DirectionalAndPointLightsWithSpecularMatchTheReference)
    {
        const float zero[4] = { 0, 0, 0, 1 };
        const float diffuse[4] = { 0.4f, 0.2f, 0.1f, 1.0f };
        const float specular[4] = { 0.2f, 0.3f, 0.1f, 1.0f };
        // The first and fourth colours are black, so nothing but the diffuse and specular terms
        // adds to the result.
        device->SetMaterial(zero, diffuse, specular, zero, 1.0f / 128.0f);
        // Read back from the device so that the reference uses the exponent the device stored, not
        // the argument passed above.
        const float shininess = device->GetMaterial().shininess;
        device->SetFFLighting(true, true, kColorMatDisabled);
        const float normal[3] = { 0, 0, 1 };

        struct Case
        {
            int type;
            float position[3];
        } cases[] = { { kLightDirectional, { 0, 0, -1 } }, { kLightPoint, { 0, 0, 2 } } };
        for (const Case& c : cases)
        {
            GfxVertexLight light = {};
            light.type = c.type;
            for (int i = 0; i < 3; ++i)
                light.position[i] = c.position[i];
            light.color[0] = light.color[1] = light.color[2] = light.color[3] = 1.0f;
            device->SetLight(0, light);
            device->DisableLights(1);
            // Wipes the previous case's quad, so a draw that did nothing cannot pass on old
            // pixels.
            gGL.glClear(GL_COLOR_BUFFER_BIT);
            device->ImmediateBegin(kPrimitiveQuads);
            device->ImmediateNormal(0, 0, 1);
            device->ImmediateColor(1, 1, 1, 1);
            const float qx[4] = { -1, -1, 1, 1 }, qy[4] = { -1, 1, 1, -1 };
            for (int i = 0; i < 4; ++i)
                device->ImmediateVertex(qx[i], qy[i], 0.5f);
            device->ImmediateEnd();

            // Every corner sees the light alike (the point light sits on the axis), so the quad is flat.
            float dir[3] = { -c.position[0], -c.position[1], -c.position[2] };
            if (c.type == kLightPoint)
            {
                // For the point light the vector goes from the corner (1, 1, 0.5) to the light at
                // (0, 0, 2), which is (-1, -1, 1.5). Normalized, its z and so the diffuse factor
                // is about 0.728. The other corners differ only in the signs of x and y, which a
                // normal along z ignores. The reference has no falloff with distance.
                dir[0] = c.position[0] - 1.0f;
                dir[1] = c.position[1] - 1.0f;
                dir[2] = c.position[2] - 0.5f;
            }
            LightReference::Normalize(dir);
            float lit[3];
            LightReference::Lit(dir, normal, diffuse, specular, shininess, lit);
            const uint8_t expected[4] = { Byte(lit[0]), Byte(lit[1]), Byte(lit[2]), 255 };
            EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, expected))
                << c.type << " expected " << (int)expected[0] << "," << (int)expected[1] << "," << (int)expected[2];
        }
    }

    TEST_F(FixedFunctionDrawTest, TwoCombinerStagesModulateThenAddSignedTheConstantColour)
    {
        using namespace ffcombiner;
        TextureCombinerStage stages[2] = {};
        // Both stages combine the previous result with their constant. Neither word names the
        // texture as a source, so the bindings below need no texture ID.
        stages[0].colorCombiner = stages[0].alphaCombiner = (int)Word(kModulate, kSourcePrev, 0, kSourceConstant, 0);
        stages[1].colorCombiner = stages[1].alphaCombiner = (int)Word(kAddSigned, kSourcePrev, 0, kSourceConstant, 0);
        stages[0].colorProperty = stages[1].colorProperty = -1;
        TextureCombinersHandle combiners = device->CreateTextureCombiners(2, stages, nullptr, false, false);
        ASSERT_TRUE(combiners.IsValid());
        ShaderLab::TextureBinding textures[2] = {};
        for (ShaderLab::TextureBinding& t : textures)
            t.flags = kTexDim2D | 0x100;
        // One constant for each stage, in stage order; the reference loop below reads the same
        // array.
        const Vector4f constants[2] = { Vector4f(0.5f, 0.5f, 1.0f, 1.0f), Vector4f(0.25f, 0.5f, 0.75f, 0.5f) };
        device->SetTextureCombinersThreadable(combiners, textures, constants);

        const float color[4] = { 0.8f, 0.6f, 0.4f, 1.0f };
        DrawQuad(0.5f, color);
        float expected[4];
        for (int i = 0; i < 4; ++i)
        {
            // Red, traced: 0.8 x 0.5 = 0.4 after the first stage, then 0.4 + 0.25 - 0.5 = 0.15, or
            // byte 38. The first stage multiplies values within 0..1, so it needs no clamp of its
            // own; the signed add can leave that range.
            const float stage0 = color[i] * constants[0][i];
            expected[i] = std::min(std::max(stage0 + constants[1][i] - 0.5f, 0.0f), 1.0f);
        }
        const uint8_t bytes[4] = { Byte(expected[0]), Byte(expected[1]), Byte(expected[2]), Byte(expected[3]) };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, bytes))
            << (int)bytes[0] << "," << (int)bytes[1] << "," << (int)bytes[2] << "," << (int)bytes[3];
        // The test owns the handle. The pixel check above is an EXPECT, so this line is reached
        // even when the colours differ.
        device->DeleteTextureCombiners(combiners);
    }
}

namespace
{
    // Reads every kind of value a block can carry; the position goes through the matrix.
    const char* const kBlockProgram =
        "#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 _BlockWarp;\n"
        "void main ()\n{\n  gl_Position = _BlockWarp * vec4(_glesVertex.xyz, 1.0);\n}\n#endif\n"
        "#ifdef FRAGMENT\nuniform lowp vec4 _BlockTint;\nuniform mediump float _BlockAmount;\nuniform mediump vec2 _BlockOffset;\n"
        "uniform int _BlockSteps;\nuniform sampler2D _BlockTex;\n"
        "void main ()\n{\n  gl_FragColor = _BlockTint * _BlockAmount + vec4(_BlockOffset, float(_BlockSteps), 0.0)"
        " + texture2D(_BlockTex, vec2(0.5));\n}\n#endif\n";

    // Fixture for draws with a hand-written program instead of a generated one. SetUp compiles the
    // program and makes two textures but binds nothing; a test that wants the program active has
    // to bind it, and the last test relies on it staying unbound.
    class PendingPropertiesTest : public FixedFunctionDrawTest
    {
    protected:
        void SetUp() override
        {
            FixedFunctionDrawTest::SetUp();
            // Construction fills output, so the parameter list can be fetched from it only
            // afterwards.
            program = DUROZ_NEW(GlslGpuProgramGLES, kMemGfxDevice)(core::string(kBlockProgram), output);
            ASSERT_TRUE(program->IsSupported());
            params = output.GetParameterList();
            ASSERT_NE(nullptr, params);
            // Both textures are one white texel, four bytes. They look the same on purpose of no
            // check here: the tests tell them apart by GL name.
            const uint8_t white[4] = { 255, 255, 255, 255 };
            for (TextureID& t : textures)
            {
                t = device->CreateTextureID();
                device->UploadTexture2D(t, kTexDim2D, white, 4, 1, 1, kTexFormatRGBA32, 1, 0, 0, kTexUsageNone, kTexColorSpaceLinear);
            }
        }
        void TearDown() override
        {
            // Unbinds the program first, so the device no longer refers to it when it is deleted
            // below.
            device->SetShadersThreadable(nullptr, nullptr, nullptr);
            for (TextureID t : textures)
                device->DeleteTexture(t);
            // TearDown also runs after a failed assertion in SetUp, so program may still be null
            // here.
            if (program != nullptr)
                DUROZ_DELETE(program, kMemGfxDevice);
            FixedFunctionDrawTest::TearDown();
        }
        // Binds the program with the material's values, as the shader system does per pass.
        void BindWithMaterial(const ShaderLab::PropertySheet& material)
        {
            // The values go into a member rather than a local, so the pointer handed to the device
            // stays valid after this method returns, until the next bind refills the buffer.
            buffer.assign((size_t)params->GetValuesSize(), 0);
            params->PrepareValues(material, buffer.data());
            GpuProgram* programs[kShaderTypeCount] = {};
            const GpuProgramParameters* lists[kShaderTypeCount] = {};
            const uint8_t* buffers[kShaderTypeCount] = {};
            // The three arrays run in parallel, indexed by shader type. One entry is enough
            // because the program text holds both the vertex and the fragment part and links into
            // a single GL program.
            programs[kShaderVertex] = program;
            lists[kShaderVertex] = params;
            buffers[kShaderVertex] = buffer.data();
            device->SetShadersThreadable(programs, lists, buffers);
        }
        // Reads from the program object itself, so the program need not be current in GL. Unlike
        // Uniform it does not test the location: an unknown name makes GL report an error and
        // write nothing, and the -99 filler then fails the comparison.
        std::vector<float> Floats(const char* name, int count)
        {
            const GLuint gl = program->GetGLProgram(0);
            std::vector<float> values(16, -99.0f);
            gGL.glGetUniformfv(gl, gGL.glGetUniformLocation(gl, name), values.data());
            values.resize(count);
            return values;
        }
        int Integer(const char* name)
        {
            const GLuint gl = program->GetGLProgram(0);
            GLint value = -99;
            gGL.glGetUniformiv(gl, gGL.glGetUniformLocation(gl, name), &value);
            return value;
        }

        GlslGpuProgramGLES* program = nullptr;
        // Borrowed from output, so TearDown does not free it.
        GpuProgramParameterList* params = nullptr;
        CreateGpuProgramOutput output;
        std::vector<uint8_t> buffer;
        TextureID textures[2] = {};
    };

    // Binds a full set of material values, draws, overrides them with a block for the second draw
    // and checks that the third is back to the material. The block also holds entries of
    // mismatched type and a name the program lacks, which must not disturb the others.
    TEST_F(PendingPropertiesTest, ABlockOverridesTheMaterialForOneDrawOnly)
    {
        using ShaderLab::FastPropertyName;
        ShaderLab::PropertySheet material;
        material.SetVector(FastPropertyName("_BlockTint"), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
        material.SetFloat(FastPropertyName("_BlockAmount"), 1.0f);
        material.SetMatrix(FastPropertyName("_BlockWarp"), 16, Matrix4x4f::identity.GetPtr());
        material.SetTextureID(FastPropertyName("_BlockTex"), textures[0], 1, 1, 1.0f, 1.0f, 1.0f, 1.0f);
        BindWithMaterial(material);
        device->BeforeDrawCall(false);
        // The name on unit 0 after the material's draw is kept, both to show that the block
        // replaces it and to check that it returns.
        const int materialTexture = device->GetTextureUnit(0).textureName;
        ASSERT_NE(-1, materialTexture);

        MaterialPropertyBlock block;
        const float tint[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
        block.AddVector(FastPropertyName("_BlockTint"), tint);
        block.AddFloat(FastPropertyName("_BlockAmount"), 2.0f);
        block.AddFloat(FastPropertyName("_BlockOffset"), 0.25f); // a float read as a vec2: (0.25, 0)
        block.AddFloat(FastPropertyName("_BlockSteps"), 3.0f);   // an int uniform gets the value, not its bits
        block.AddVector(FastPropertyName("_BlockWarp"), tint);   // a vector for a matrix: not sent
        // A valid matrix follows under the same name as the mismatched vector. The readback must
        // equal this matrix, which shows that the earlier entry neither reaches GL nor blocks the
        // later one.
        Matrix4x4f warp;
        warp.SetScale(Vector3f(0.5f, 0.5f, 1.0f));
        block.AddMatrix(FastPropertyName("_BlockWarp"), warp);
        block.AddFloat(FastPropertyName("_BlockNotInTheProgram"), 7.0f);
        block.AddTexture(FastPropertyName("_BlockTex"), kTexDim2D, textures[1]);
        // The block is only held as pending here; BeforeDrawCall sends it and then leaves the
        // pending set empty.
        device->SetMaterialProperties(block);
        device->BeforeDrawCall(false);

        // Exact comparison is fine, since the floats are uploaded and read back without
        // arithmetic.
        EXPECT_EQ(std::vector<float>(tint, tint + 4), Floats("_BlockTint", 4));
        EXPECT_EQ(std::vector<float>{ 2.0f }, Floats("_BlockAmount", 1));
        EXPECT_EQ((std::vector<float>{ 0.25f, 0.0f }), Floats("_BlockOffset", 2));
        EXPECT_EQ(3, Integer("_BlockSteps"));
        const std::vector<float> sent = Floats("_BlockWarp", 16);
        EXPECT_EQ(std::vector<float>(warp.GetPtr(), warp.GetPtr() + 16), sent);
        const int blockTexture = device->GetTextureUnit(0).textureName;
        EXPECT_NE(materialTexture, blockTexture);
        // The unit records the GL name, so the texture ID is translated before the two are
        // compared.
        EXPECT_EQ((int)TextureIdMapLookup(textures[1]), blockTexture);
        EXPECT_TRUE(device->GetPendingProperties().IsEmpty());

        // The next draw has no block: the material's values are back.
        device->BeforeDrawCall(false);
        // GL keeps uniform values in the program object. The block's tint would still be there
        // unless this draw had sent the material's values again.
        EXPECT_EQ((std::vector<float>{ 0.5f, 0.5f, 0.5f, 0.5f }), Floats("_BlockTint", 4));
        EXPECT_EQ(std::vector<float>{ 1.0f }, Floats("_BlockAmount", 1));
        EXPECT_EQ(materialTexture, device->GetTextureUnit(0).textureName);
    }

    TEST_F(PendingPropertiesTest, AValueOnlyTheGlobalSheetHoldsIsDrawn)
    {
        using ShaderLab::FastPropertyName;
        ShaderLab::InitGlobalState();
        ShaderLab::PropertySheet* global = ShaderLab::GetGlobalPropertySheet();
        ASSERT_NE(nullptr, global);
        // The material below has no _BlockTint, so this sheet is the one place the value can come
        // from.
        global->SetVector(FastPropertyName("_BlockTint"), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
        ShaderLab::PropertySheet material;
        material.SetFloat(FastPropertyName("_BlockAmount"), 1.0f);
        material.SetMatrix(FastPropertyName("_BlockWarp"), 16, Matrix4x4f::identity.GetPtr());
        BindWithMaterial(material);
        device->BeforeDrawCall(false);
        EXPECT_EQ((std::vector<float>{ 0.25f, 0.5f, 0.75f, 1.0f }), Floats("_BlockTint", 4));

        // Four corners in strip order, three floats each. This draw is issued straight to GL to
        // show that the uniforms BeforeDrawCall set also reach the pixels.
        const float quad[] = { -1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0 };
        // With a buffer bound, GL would read the pointer below as an offset into it; binding 0
        // makes it client memory.
        gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gGL.glEnableVertexAttribArray(0);
        gGL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, quad);
        gGL.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gGL.glDisableVertexAttribArray(0);
        // No texture is bound to the sampler, so it adds nothing to red, green and blue.
        const std::vector<uint8_t> pixel = ReadPixels(kFramebufferSize / 2, kFramebufferSize / 2, 1, 1);
        ASSERT_EQ(4u, pixel.size());
        // The tint is multiplied by an amount of 1, and the offset and step count add zero: 0.25,
        // 0.5 and 0.75 become about 64, 128 and 191. The tolerance of 2 allows for the low
        // precision qualifiers in the shader.
        EXPECT_NEAR(64, pixel[0], 2);
        EXPECT_NEAR(128, pixel[1], 2);
        EXPECT_NEAR(191, pixel[2], 2);
        // The global sheet stays for the rest of the process: names cached elsewhere survive.
        global->SetVector(FastPropertyName("_BlockTint"), Vector4f(0, 0, 0, 0));
    }

    // Program and parameter list are given but the value buffer stays null. The draw must then
    // upload no values and bind no texture, while a block set later is still matched to the
    // program's uniforms through the list.
    TEST_F(PendingPropertiesTest, AProgramBoundWithoutValuesUploadsNoneAndStillTakesTheBlock)
    {
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* lists[kShaderTypeCount] = {};
        const uint8_t* buffers[kShaderTypeCount] = {};
        programs[kShaderVertex] = program;
        lists[kShaderVertex] = params;
        device->SetShadersThreadable(programs, lists, buffers);
        EXPECT_TRUE(device->GetParameterBuffer().empty());
        // Whatever unit 0 holds now is the baseline; the draw without values must leave it alone.
        const int bound = device->GetTextureUnit(0).textureName;
        device->BeforeDrawCall(false);
        EXPECT_EQ((std::vector<float>{ 0, 0, 0, 0 }), Floats("_BlockTint", 4)); // GL's initial value
        EXPECT_EQ(bound, device->GetTextureUnit(0).textureName);

        MaterialPropertyBlock block;
        block.AddFloat(ShaderLab::FastPropertyName("_BlockAmount"), 4.0f);
        device->SetMaterialProperties(block);
        device->BeforeDrawCall(false);
        EXPECT_EQ(std::vector<float>{ 4.0f }, Floats("_BlockAmount", 1));
    }

    // No program is bound, so BeforeDrawCall takes the generated path. The block must still be
    // dropped there, or it would wait and be applied to a later draw it was not meant for.
    TEST_F(PendingPropertiesTest, TheFixedFunctionPathEmptiesTheBlockWithoutSendingIt)
    {
        MaterialPropertyBlock block;
        block.AddFloat(ShaderLab::FastPropertyName("_BlockAmount"), 2.0f);
        block.AddTexture(ShaderLab::FastPropertyName("_BlockTex"), kTexDim2D, textures[1]);
        device->SetMaterialProperties(block);
        const int bound = device->GetTextureUnit(0).textureName;
        GLCallRecorder recorder;
        device->BeforeDrawCall(false);
        ASSERT_NE(nullptr, device->GetFixedFunctionProgramInUse());
        EXPECT_TRUE(device->GetPendingProperties().IsEmpty());
        EXPECT_EQ(bound, device->GetTextureUnit(0).textureName);
        // The block's texture entry must cause no bind, not even one that is undone afterwards,
        // which the unit's name alone would not reveal.
        EXPECT_EQ(0, recorder.Count("glBindTexture"));
    }
}

namespace
{
    // Fog is computed per vertex and interpolated: a quad whose clip depth runs from z0 at its
    // left edge to z1 at its right gives a horizontal gradient the CPU can follow pixel by pixel.
    TEST_F(FixedFunctionDrawTest, FogGradientsMatchTheReferenceAtEveryPixelCentre)
    {
        const float color[4] = { 0.2f, 0.6f, 0.4f, 1.0f };
        const float fogColor[4] = { 1.0f, 0.8f, 0.0f, 1.0f };
        const float z0 = 0.0f, z1 = 0.9f, density = 1.3f;
        struct Case
        {
            int mode;
            const char* name;
        } cases[] = { { kFogLinear, "linear" }, { kFogExp, "exponential" }, { kFogExp2, "exponential squared" } };
        for (const Case& c : cases)
        {
            GfxFogParams fog = {};
            fog.mode = c.mode;
            fog.start = 0.0f;
            fog.end = 1.0f;
            fog.density = density;
            for (int i = 0; i < 4; ++i)
                fog.color[i] = fogColor[i];
            device->EnableFog(fog);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
            device->ImmediateBegin(kPrimitiveQuads);
            device->ImmediateColor(color[0], color[1], color[2], color[3]);
            const float qx[4] = { -1, -1, 1, 1 }, qy[4] = { -1, 1, 1, -1 };
            // Both left corners get z0 and both right corners z1. Depth then depends on x alone,
            // so the gradient is the same whichever diagonal splits the quad.
            for (int i = 0; i < 4; ++i)
                device->ImmediateVertex(qx[i], qy[i], qx[i] < 0 ? z0 : z1);
            device->ImmediateEnd();

            // The fog factor of each edge as the vertex shader computes it.
            auto factor = [&](float z) {
                double f;
                if (c.mode == kFogLinear)
                    f = (fog.end - z) / (fog.end - fog.start);
                else if (c.mode == kFogExp)
                    f = std::exp(-density * z);
                else
                    f = std::exp(-(density * z) * (density * z));
                return std::min(std::max(f, 0.0), 1.0);
            };
            const double f0 = factor(z0), f1 = factor(z1);
            std::vector<uint8_t> expected((size_t)kFramebufferSize * kFramebufferSize * 4);
            for (int y = 0; y < kFramebufferSize; ++y)
                for (int x = 0; x < kFramebufferSize; ++x)
                {
                    // Pixels are sampled at their centres, hence the half: the first pixel lies
                    // half a pixel in from the left edge.
                    const double t = (x + 0.5) / kFramebufferSize;
                    // The factor is interpolated, not the depth. Halfway across in exponential
                    // mode that gives (1 + 0.31) / 2, about 0.66, where evaluating the formula at
                    // depth 0.45 would give about 0.56.
                    const double f = f0 + (f1 - f0) * t;
                    uint8_t* out = &expected[((size_t)y * kFramebufferSize + x) * 4];
                    for (int i = 0; i < 3; ++i)
                        out[i] = (uint8_t)std::lround((color[i] * f + fogColor[i] * (1.0 - f)) * 255.0);
                    // Fog changes colour only; the vertex alpha of 1 is stored unchanged.
                    out[3] = 255;
                }
            EXPECT_TRUE(FrameMatches(expected)) << c.name;
        }
        device->DisableFog();
    }

    // Object-linear texture generation: the stage samples at (M x position).xy / w.
    TEST_F(FixedFunctionDrawTest, ObjectLinearTexGenMatchesTheReferenceAtEveryPixelCentre)
    {
        const int kTexels = 4;
        std::vector<uint8_t> texels(kTexels * kTexels * 4);
        for (int i = 0; i < kTexels * kTexels; ++i)
        {
            // Red rises by 16 with every texel, from 0 to 240, so the sixteen texels all differ
            // and sampling the wrong one shows up.
            texels[i * 4 + 0] = (uint8_t)(i * 16);
            texels[i * 4 + 1] = (uint8_t)(255 - i * 16);
            texels[i * 4 + 2] = (uint8_t)((i % 3) * 120);
            texels[i * 4 + 3] = 255;
        }
        const TextureID texture = device->CreateTextureID();
        device->UploadTexture2D(texture, kTexDim2D, texels.data(), (int)texels.size(), kTexels, kTexels, kTexFormatRGBA32, 1, 0, 0,
                                kTexUsageNone, kTexColorSpaceLinear);
        // Nearest filtering gives a pixel exactly one texel, so the reference can copy bytes
        // instead of modelling a filter.
        device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, kTexColorSpaceLinear);

        using namespace ffcombiner;
        TextureCombinerStage stage = {};
        // Replace passes the texture sample on unchanged, so vertex colour and constant do not
        // enter the result.
        stage.colorCombiner = stage.alphaCombiner = (int)Word(kReplace, kSourceTexture, 0, kSourcePrev, 0);
        stage.colorProperty = -1;
        TextureCombinersHandle combiners = device->CreateTextureCombiners(1, &stage, nullptr, false, false);
        ASSERT_TRUE(combiners.IsValid());
        // (x + 1, y + 1, 0, 2): after the division by w, clip space maps onto the texture once.
        ShaderLab::TextureBinding binding = {};
        binding.textureID = texture;
        // The texgen mode is packed into the flags four bits up, above the texture dimension.
        binding.flags = kTexDim2D | (kTexGenObject << 4);
        binding.matrix = Matrix4x4f::identity;
        binding.matrix.Get(0, 3) = 1.0f;
        binding.matrix.Get(1, 3) = 1.0f;
        binding.matrix.Get(2, 2) = 0.0f;
        binding.matrix.Get(3, 3) = 2.0f;
        const Vector4f constant(1, 1, 1, 1);
        device->SetTextureCombinersThreadable(combiners, &binding, &constant);
        // The draw supplies no texture coordinates. Unless the unit asks for positions as its
        // source, the comparison below would have nothing meaningful to test.
        ASSERT_TRUE(device->IsPositionRequiredForTexGen(0));

        // Positions only: the texgen feed gives the stage's coordinates from them.
        ClientQuad quad;
        VertexChannelBindings layout;
        layout.Bind(kShaderChannelVertex, kVertexCompVertex);
        GfxDeviceGLES20::VertexChannelSource channels[kShaderChannelCount];
        quad.Channels(channels, false);
        device->DrawIndexedWithChannels(0, 0, layout, channels, quad.indices, 6, 0, 4);

        std::vector<uint8_t> expected((size_t)kFramebufferSize * kFramebufferSize * 4);
        for (int y = 0; y < kFramebufferSize; ++y)
            for (int x = 0; x < kFramebufferSize; ++x)
            {
                // The pixel centre is taken back to clip space. Row 0 gives a py close to -1, so
                // the expected image starts with the bottom row.
                const double px = (x + 0.5) / kFramebufferSize * 2.0 - 1.0, py = (y + 0.5) / kFramebufferSize * 2.0 - 1.0;
                const double u = (px + 1.0) / 2.0, v = (py + 1.0) / 2.0;
                // Truncation picks the texel: u = 0.6 gives 2.4 and so column 2. At pixel centres
                // u and v stay below 1, and the min merely guards the upper edge.
                const int tx = std::min((int)(u * kTexels), kTexels - 1), ty = std::min((int)(v * kTexels), kTexels - 1);
                std::memcpy(&expected[((size_t)y * kFramebufferSize + x) * 4], &texels[(ty * kTexels + tx) * 4], 4);
            }
        EXPECT_TRUE(FrameMatches(expected));
        device->DeleteTextureCombiners(combiners);
        device->DeleteTexture(texture);
    }

    // The texture matrix each texgen mode sends, against the formulas written out here.
    TEST_F(FixedFunctionDrawTest, TextureMatricesFollowTheTexGenMode)
    {
        Matrix4x4f world, view, scale;
        world.SetTranslate(Vector3f(1, 2, 3));
        scale.SetScale(Vector3f(2, 2, 2));
        // The scale is applied to a point first and the translation second, so the translation
        // stays (1, 2, 3) and is not doubled.
        world = world * scale;
        view.SetTranslate(Vector3f(0, 0, -5));
        device->SetViewMatrix(view); // resets the world matrix
        device->SetWorldMatrix(world);
        const Matrix4x4f worldView = view * world; // upper 3 x 3 is 2 x identity, translation (1, 2, -2)
        Matrix4x4f texture = Matrix4x4f::identity;
        // A scale in x and an offset in y make it visible whether, and on which side, the texture
        // matrix was multiplied in. For eye-linear, texture x worldView has 3 x 2 = 6 at (0, 0)
        // and 2 + 0.25 = 2.25 at (1, 3).
        texture.Get(0, 0) = 3.0f;
        texture.Get(1, 3) = 0.25f;
        const TextureID id = device->CreateTextureID();
        const uint8_t white[4] = { 255, 255, 255, 255 };
        device->UploadTexture2D(id, kTexDim2D, white, 4, 1, 1, kTexFormatRGBA32, 1, 0, 0, kTexUsageNone, kTexColorSpaceLinear);
        // The stage samples its texture, so the coordinates and their matrix stay in the program.
        using namespace ffcombiner;
        TextureCombinerStage stage = {};
        stage.colorCombiner = stage.alphaCombiner = (int)Word(kReplace, kSourceTexture, 0, kSourcePrev, 0);
        stage.colorProperty = -1;
        TextureCombinersHandle combiners = device->CreateTextureCombiners(1, &stage, nullptr, false, false);
        ASSERT_TRUE(combiners.IsValid());
        ShaderLab::TextureBinding binding = {};
        binding.textureID = id;
        binding.flags = kTexDim2D | 0x100;
        const Vector4f constant(1, 1, 1, 1);
        device->SetTextureCombinersThreadable(combiners, &binding, &constant);

        // Takes the matrix by value, so worldView itself is not changed. The upper 3 x 3 is scaled
        // and the translation dropped, because directions must not move with the object; the
        // bottom row stays as it is.
        auto rotationOnly = [](Matrix4x4f m, float factor) {
            for (int r = 0; r < 3; ++r)
            {
                for (int c = 0; c < 3; ++c)
                    m.Get(r, c) *= factor;
                m.Get(r, 3) = 0.0f;
            }
            return m;
        };
        Matrix4x4f sphere;
        {
            // Translate by (0.5, 0.5, 0) after scaling x and y by 0.5 / 2 and z by 0.
            Matrix4x4f bias, s;
            bias.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
            s.SetScale(Vector3f(0.25f, 0.25f, 0.0f));
            // The rotation part still carries the world scale of 2, so a unit normal along x
            // becomes 2, then 0.5 after the scale and 1 after the bias. The opposite normal ends
            // at 0, which spans the 0..1 texture range before the texture matrix applies.
            sphere = texture * bias * s * rotationOnly(worldView, 1.0f);
        }
        struct Case
        {
            // A plain int, so the table can hold 7, a value outside the modes handled. That case
            // expects one log message and an identity matrix. The cube modes use a factor of 0.5
            // to cancel the world scale of 2, which leaves an identity upper part.
            int mode;
            bool identity;
            Matrix4x4f expected;
            int unknownLogs;
        } cases[] = {
            { kTexGenDisabled, true, Matrix4x4f::identity, 0 },
            { kTexGenDisabled, false, texture, 0 },
            { kTexGenObject, false, texture, 0 },
            { kTexGenSphereMap, false, sphere, 0 },
            { kTexGenEyeLinear, false, texture * worldView, 0 },
            { kTexGenCubeReflect, false, rotationOnly(worldView, 0.5f), 0 }, // the texture matrix is not applied
            { kTexGenCubeNormal, false, rotationOnly(worldView, 0.5f), 0 },
            { 7, false, Matrix4x4f::identity, 1 },
        };
        for (const Case& c : cases)
        {
            // The same matrix is passed in every case, even the one flagged as identity. That case
            // expects no matrix uniform at all, so the flag decides and not the contents of the
            // matrix.
            device->SetTextureTransform(0, kTexDim2D, (TexGenMode)c.mode, c.identity, texture.GetPtr());
            LogEntryCapture log;
            device->BeforeDrawCall(false);
            // The message is searched with the case's own mode number, so the valid modes are
            // checked for silence as well.
            EXPECT_EQ(c.unknownLogs, log.Count(Format("Unknown TexGen mode %d", c.mode).c_str())) << c.mode << log.Describe();
            const std::vector<float> sent = Uniform("glstate_matrix_texture0", 16);
            if (c.mode == kTexGenDisabled && c.identity)
            {
                // No matrix bit in the key: the generated text reads the coordinates as given.
                EXPECT_TRUE(sent.empty());
                continue;
            }
            ASSERT_EQ(16u, sent.size()) << c.mode;
            // Both sides are walked in storage order, which works because the matrix is uploaded
            // in the layout it has in memory.
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(c.expected[i], sent[i], 1e-5f) << "mode " << c.mode << " element " << i;
        }
        device->DeleteTextureCombiners(combiners);
        device->DeleteTexture(id);
    }
}
