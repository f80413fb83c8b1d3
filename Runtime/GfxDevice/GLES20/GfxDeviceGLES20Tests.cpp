/*
 * Checks a GL ES 2.0 device against a live context from three sides: GL state read back by query,
 * GL calls counted by a recorder, and pixels compared after clears and draws. Tests turn a
 * description into a state object with a Create call, then pass it to the matching Set call. The
 * device remembers what was last set and leaves out needless calls, so what happens before a
 * recorder starts decides what it counts. The blending and stencil tests draw through a small
 * program that talks to GL directly, so they rely on each Set having reached GL by the time it
 * returns.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GraphicsCapsGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"

namespace
{
    class GLES20DeviceTest : public GLES20DeviceTestFixture
    {
    protected:
        bool Enabled(GLenum cap) { return gGL.glIsEnabled(cap) == GL_TRUE; }
        // Packs the four mask flags with red as 8, green as 4, blue as 2 and alpha as 1, the
        // layout the tests use for renderTargetWriteMask, so a mask can be compared as one number:
        // red and alpha give 9, all four give 15.
        int ColorMask()
        {
            GLboolean mask[4] = {};
            gGL.glGetBooleanv(GL_COLOR_WRITEMASK, mask);
            return (mask[0] ? 8 : 0) | (mask[1] ? 4 : 0) | (mask[2] ? 2 : 0) | (mask[3] ? 1 : 0);
        }
    };

    // Colour is weighted by source alpha and its complement, while alpha takes the source at full
    // weight. A source alpha of 0.5 over an opaque target therefore gives 0.5 + 1 * 0.5 = 1, and
    // the target stays opaque.
    GfxBlendState AlphaBlend()
    {
        GfxBlendState b;
        b.srcBlend = 5;
        b.dstBlend = 10;
        b.srcBlendAlpha = 1;
        b.dstBlendAlpha = 10;
        return b;
    }

    TEST_F(GLES20DeviceTest, RepeatedSetsOfTheCurrentStateMakeNoGLCall)
    {
        const DeviceBlendState* blend = device->CreateBlendState(AlphaBlend());
        GfxDepthState depthDesc(true, 2);
        const DeviceDepthState* depth = device->CreateDepthState(depthDesc);
        GfxStencilState stencilDesc;
        stencilDesc.stencilEnable = 1;
        const DeviceStencilState* stencil = device->CreateStencilState(stencilDesc);
        GfxRasterState rasterDesc;
        rasterDesc.depthBias = 2;
        const DeviceRasterState* raster = device->CreateRasterState(rasterDesc);
        device->SetBlendState(blend, 0.5f);
        device->SetDepthState(depth);
        device->SetStencilState(stencil, 3);
        device->SetRasterState(raster);
        EXPECT_TRUE(Enabled(GL_BLEND));
        EXPECT_TRUE(Enabled(GL_DEPTH_TEST));
        // The 2 passed to GfxDepthState comes out as GL_LESS; later tests use the same number for
        // the depth order.
        EXPECT_EQ(GL_LESS, Integer(GL_DEPTH_FUNC));
        EXPECT_TRUE(Enabled(GL_STENCIL_TEST));
        EXPECT_EQ(3, Integer(GL_STENCIL_REF));
        EXPECT_TRUE(Enabled(GL_CULL_FACE));

        // Recording starts after the first round of sets, which has to reach GL. From here the
        // same pointers with the same blend factor and stencil reference must cost nothing.
        GLCallRecorder recorder;
        device->SetBlendState(blend, 0.5f);
        device->SetDepthState(depth);
        device->SetStencilState(stencil, 3);
        EXPECT_EQ(0, recorder.Total()) << recorder.Describe();
        // An equal description returns the existing object, so comparing pointers is enough to
        // tell whether a state is already current.
        EXPECT_EQ(blend, device->CreateBlendState(AlphaBlend()));
        EXPECT_EQ(depth, device->CreateDepthState(depthDesc));
    }

    TEST_F(GLES20DeviceTest, DescriptionsDifferingInAnIgnoredMemberGiveTwoObjects)
    {
        GfxBlendState a = AlphaBlend(), b = AlphaBlend();
        // The two descriptions differ in this member alone. Lookup goes by the whole description,
        // so the device keeps two objects, and the count of 2 also shows that it held no blend
        // state before.
        b.alphaToMask = 1;
        EXPECT_NE(device->CreateBlendState(a), device->CreateBlendState(b));
        EXPECT_EQ(2u, device->GetBlendStateCount());
    }

    TEST_F(GLES20DeviceTest, OpaqueBlendDisablesBlendingButKeepsTheMask)
    {
        GfxBlendState opaque;
        opaque.renderTargetWriteMask = 8 | 1; // red and alpha
        // Blending is switched on first; otherwise GL_BLEND could be off simply because nothing
        // had enabled it, and the check below would prove nothing.
        device->SetBlendState(device->CreateBlendState(AlphaBlend()), 0.0f);
        device->SetBlendState(device->CreateBlendState(opaque), 0.0f);
        EXPECT_FALSE(Enabled(GL_BLEND));
        EXPECT_EQ(9, ColorMask());
    }

    TEST_F(GLES20DeviceTest, OutOfRangeValuesAreReportedAndReplaced)
    {
        LogEntryCapture log;
        GfxBlendState bad = AlphaBlend();
        bad.srcBlend = 11;
        bad.dstBlend = -1;
        bad.blendOp = 9;
        // This 0 is a valid value, not a seventh error. With srcBlendAlpha at 1 it makes the alpha
        // part plain replacement, so once the colour factors are replaced by 1 and 0 the whole
        // state is opaque and blending ends up disabled.
        bad.dstBlendAlpha = 0;
        GfxDepthState badDepth(true, 42);
        GfxStencilState badStencil;
        badStencil.stencilPassOpFront = 8;
        badStencil.stencilFuncBack = 99;
        const DeviceBlendState* blend = device->CreateBlendState(bad);
        const DeviceDepthState* depth = device->CreateDepthState(badDepth);
        const DeviceStencilState* stencil = device->CreateStencilState(badStencil);
        // Three reports come from the blend description, one from depth and two from stencil. They
        // are counted before any Set call, so the values are checked at creation, and sourceState
        // holds the replacements rather than the values passed in.
        EXPECT_EQ(6u, log.Size()) << log.Describe();
        EXPECT_EQ(1, blend->sourceState.srcBlend);
        EXPECT_EQ(0, blend->sourceState.dstBlend);
        EXPECT_EQ(0, blend->sourceState.blendOp);
        EXPECT_EQ(0, depth->sourceState.depthFunc);
        EXPECT_EQ(0, stencil->sourceState.stencilPassOpFront);
        EXPECT_EQ(0, stencil->sourceState.stencilFuncBack);
        // Made all the same, and usable.
        device->SetBlendState(blend, 0.0f);
        device->SetDepthState(depth);
        device->SetStencilState(stencil, 0);
        EXPECT_FALSE(Enabled(GL_BLEND));
        // The replaced depth function is 0, which turns the depth test off even though the
        // description asks for depth writes.
        EXPECT_FALSE(Enabled(GL_DEPTH_TEST));
    }

    TEST_F(GLES20DeviceTest, BiasesBackToZeroResetTheOffset)
    {
        GfxRasterState biased;
        biased.depthBias = 3;
        biased.slopeScaledDepthBias = 1.5f;
        GfxRasterState flat;
        device->SetRasterState(device->CreateRasterState(biased));
        EXPECT_TRUE(Enabled(GL_POLYGON_OFFSET_FILL));
        GLCallRecorder recorder;
        device->SetRasterState(device->CreateRasterState(flat));
        // Going flat takes one glPolygonOffset to put the values back to zero and one glDisable.
        // Culling is the same in both descriptions, so glCullFace must not be called again.
        EXPECT_EQ(1, recorder.Count("glPolygonOffset"));
        EXPECT_EQ(1, recorder.Count("glDisable"));
        EXPECT_EQ(0, recorder.Count("glCullFace"));
        // Seeded with -1 so that a query which wrote nothing could not pass for the expected zero.
        GLfloat factor = -1, units = -1;
        gGL.glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
        gGL.glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
        EXPECT_EQ(0.0f, factor);
        EXPECT_EQ(0.0f, units);
        EXPECT_FALSE(Enabled(GL_POLYGON_OFFSET_FILL));
    }

    // The two flags combine as an exclusive or: neither or both set gives GL_CW, exactly one gives
    // GL_CCW. The steps go through user only, both, then normalization only.
    TEST_F(GLES20DeviceTest, FrontFaceFollowsBothFlipFlags)
    {
        EXPECT_EQ(GL_CW, Integer(GL_FRONT_FACE));
        device->SetUserBackfaceMode(true);
        EXPECT_EQ(GL_CCW, Integer(GL_FRONT_FACE));
        device->SetNormalizationBackface(kNormalizationDisabled, true);
        EXPECT_EQ(GL_CW, Integer(GL_FRONT_FACE));
        device->SetUserBackfaceMode(false);
        EXPECT_EQ(GL_CCW, Integer(GL_FRONT_FACE));
        GLCallRecorder recorder;
        // Only the normalization mode changes here; the backface flag stays true, so the winding
        // is the same and no glFrontFace may be issued.
        device->SetNormalizationBackface(kNormalizationFull, true);
        EXPECT_EQ(0, recorder.Count("glFrontFace"));
    }

    TEST_F(GLES20DeviceTest, ClearWithDepthLeavesTestingOffAndWritesOn)
    {
        const float color[4] = { 0, 1, 0, 1 };
        // GL applies the depth write mask to glClear as well. Starting from a state with writes
        // off, the device has to turn them on, or the depth clear would do nothing.
        device->SetDepthState(device->CreateDepthState(GfxDepthState(false, 2)));
        device->Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, color, 1.0f, 5);
        EXPECT_FALSE(Enabled(GL_DEPTH_TEST));
        GLboolean write = GL_FALSE;
        gGL.glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
        EXPECT_EQ(GL_TRUE, write);
        // An assertion rather than an expectation, because the next lines dereference the pointer.
        // The remembered state must match what the clear left in GL, or a later SetDepthState
        // could skip calls that are needed.
        ASSERT_NE(nullptr, device->GetGLState().depthState);
        EXPECT_EQ(1, device->GetGLState().depthState->sourceState.depthWrite);
        EXPECT_EQ(0, device->GetGLState().depthState->sourceState.depthFunc);
        const uint8_t green[4] = { 0, 255, 0, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, green));
    }

    TEST_F(GLES20DeviceTest, DepthOnlyTargetClearsDepthAndMasksColour)
    {
        const float red[4] = { 1, 0, 0, 1 };
        // Paints the back buffer red beforehand, so that any blue leaking out of the depth-only
        // clear can be seen at the end.
        device->Clear(kGfxClearColor, red, 1.0f, 0);

        GLuint depthTexture = 0;
        gGL.glGenTextures(1, &depthTexture);
        gGL.glBindTexture(GL_TEXTURE_2D, depthTexture);
        gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, kFramebufferSize, kFramebufferSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // The default minifying filter expects mipmaps, and this texture has a single level, which
        // would leave it incomplete for sampling.
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        RenderSurfaceGLES20 shadow;
        shadow.format = kRTFormatDepth;
        shadow.textureName = depthTexture;
        shadow.width = shadow.height = kFramebufferSize;
        RenderSurfaceHandle handle(&shadow);
        device->SetRenderTargets(1, &handle, RenderSurfaceHandle(), 0, kCubeFaceUnknown);

        GLCallRecorder recorder;
        const float blue[4] = { 0, 0, 1, 1 };
        device->Clear(kGfxClearColor | kGfxClearDepth, blue, 0.5f, 0);
        // The colour flag is dropped for a depth-only target: no clear colour is set, while depth
        // is still cleared once.
        EXPECT_EQ(0, recorder.Count("glClearColor"));
        EXPECT_EQ(1, recorder.Count("glClearDepthf"));
        device->SetBlendState(device->CreateBlendState(AlphaBlend()), 0.0f);
        // The blend state asks for its usual write mask, yet the effective mask stays 0 as long as
        // the bound target has no colour.
        EXPECT_EQ(0, ColorMask());

        RenderSurfaceHandle back = device->GetBackBufferColorSurface();
        device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, kCubeFaceUnknown);
        // Clears depth alone, so the pixels read below are still those from before the switch of
        // targets. Red here means that neither the blue clear nor the target change touched the
        // back buffer.
        device->Clear(kGfxClearDepth, blue, 1.0f, 0);
        EXPECT_EQ((GLint)Framebuffer(), Integer(GL_FRAMEBUFFER_BINDING));
        const uint8_t stillRed[4] = { 255, 0, 0, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, stillRed));
        device->Clear(kGfxClearColor, blue, 1.0f, 0);
        // The mask forced to 0 for the shadow target has to be opened again, since glClear obeys
        // it and a colour clear would otherwise write nothing.
        EXPECT_EQ(15, ColorMask());
        gGL.glDeleteTextures(1, &depthTexture);
    }

    TEST_F(GLES20DeviceTest, InvalidateForgetsTheCacheAndResetsBuiltins)
    {
        const DeviceBlendState* blend = device->CreateBlendState(AlphaBlend());
        device->SetBlendState(blend, 0.5f);
        // Sets w to 0 first, so that the 1 expected after the invalidation can only come from a
        // reset.
        device->GetBuiltinParamValues().SetVectorParam(kShaderVecFFColor, Vector4f(0, 0, 0, 0));
        device->InvalidateState();
        EXPECT_EQ(nullptr, device->GetGLState().blendState);
        // A value of -1 matches neither on nor off, which makes the next set issue its calls
        // whatever GL currently holds.
        EXPECT_EQ(-1, device->GetGLState().blending);
        EXPECT_EQ(-1, device->GetFogParams().mode);
        EXPECT_EQ(1.0f, device->GetBuiltinParamValues().GetVectorParam(kShaderVecFFColor).w);
        EXPECT_EQ(1.0f, device->GetBuiltinParamValues().GetVectorParam(kShaderVecFFMatShininess).x);
        GLCallRecorder recorder;
        // The same object and factor would make no call with the cache intact, as the first test
        // shows. After the invalidation the blend function, the enable and the colour mask are
        // each sent once more.
        device->SetBlendState(blend, 0.5f);
        EXPECT_EQ(1, recorder.Count("glBlendFuncSeparate"));
        EXPECT_EQ(1, recorder.Count("glEnable"));
        EXPECT_EQ(1, recorder.Count("glColorMask"));
    }

    TEST_F(GLES20DeviceTest, UploadTexture3DIsRefused)
    {
        LogEntryCapture log;
        device->UploadTexture3D(1, nullptr, 0, 4, 4, 4, 4, 1, 0);
        EXPECT_EQ(1, log.Count("3D textures are not supported by OpenGLES!")) << log.Describe();
    }

    // Draws a quad over the whole frame with one colour and depth.
    class QuadProgram
    {
    public:
        QuadProgram()
        {
            const char* vs = "attribute vec2 p; uniform float z; void main() { gl_Position = vec4(p, z, 1.0); }";
            const char* fs = "precision mediump float; uniform vec4 c; void main() { gl_FragColor = c; }";
            m_Program = gGL.glCreateProgram();
            GLuint shaders[2] = { Compile(GL_VERTEX_SHADER, vs), Compile(GL_FRAGMENT_SHADER, fs) };
            gGL.glAttachShader(m_Program, shaders[0]);
            gGL.glAttachShader(m_Program, shaders[1]);
            // The location has to be bound before linking to take effect. Draw relies on it being
            // 0 and never looks it up.
            gGL.glBindAttribLocation(m_Program, 0, "p");
            gGL.glLinkProgram(m_Program);
            // Deleting an attached shader only marks it; GL frees it once the program that holds
            // it is deleted.
            gGL.glDeleteShader(shaders[0]);
            gGL.glDeleteShader(shaders[1]);
        }
        ~QuadProgram() { gGL.glDeleteProgram(m_Program); }

        // Goes straight to GL and changes no blend, depth or stencil state, so the quad is drawn
        // under whatever the device set last. With w at 1 and the default depth range, z = 0 lands
        // at depth 0.5 and z = 0.5 at 0.75.
        void Draw(float r, float g, float b, float a, float z = 0.0f)
        {
            static const float corners[8] = { -1, -1, 1, -1, -1, 1, 1, 1 };
            gGL.glUseProgram(m_Program);
            gGL.glUniform4f(gGL.glGetUniformLocation(m_Program, "c"), r, g, b, a);
            gGL.glUniform1f(gGL.glGetUniformLocation(m_Program, "z"), z);
            // With no buffer bound, the last argument of glVertexAttribPointer is read as a memory
            // address, which is what passing corners needs.
            gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
            gGL.glEnableVertexAttribArray(0);
            gGL.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
            gGL.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            gGL.glDisableVertexAttribArray(0);
        }

    private:
        static GLuint Compile(GLenum type, const char* source)
        {
            GLuint shader = gGL.glCreateShader(type);
            gGL.glShaderSource(shader, 1, &source, nullptr);
            gGL.glCompileShader(shader);
            return shader;
        }
        GLuint m_Program;
    };

    // One row of the blend table: dst serves both colour and alpha, src is for colour only, and
    // expected holds the RGBA bytes of the blended pixel.
    struct BlendCase
    {
        const char* name;
        int src, dst, op;
        uint8_t expected[4];
    };

    // For "alpha", red is 0.5 * 0.5 + 0.2 * 0.5 = 0.35, or 89 of 255. For "additive", red is 0.7,
    // or 179, and alpha is 1.5 clamped to 255. Min and max ignore the factors in GL and compare
    // the raw values: the smaller red is 0.2, or 51, and the larger is 0.5, or 128.
    TEST_F(GLES20DeviceTest, BlendingMatchesTheCPUResult)
    {
        // Destination (0.2, 0.4, 0.6, 1), source (0.5, 0.5, 0.2, 0.5).
        const BlendCase cases[] = {
            { "alpha", 5, 10, 0, { 89, 115, 102, 255 } },
            { "additive", 1, 1, 0, { 179, 230, 204, 255 } },
            { "min", 1, 1, 3, { 51, 102, 51, 128 } },
            { "max", 1, 1, 4, { 128, 128, 153, 255 } },
        };
        QuadProgram quad;
        for (const BlendCase& c : cases)
        {
            const float destination[4] = { 0.2f, 0.4f, 0.6f, 1.0f };
            // Each case needs a fresh destination, or it would blend with the result of the case
            // before it.
            device->Clear(kGfxClearColor, destination, 1.0f, 0);
            GfxBlendState desc;
            desc.srcBlend = c.src;
            desc.dstBlend = c.dst;
            desc.srcBlendAlpha = 1;
            desc.dstBlendAlpha = c.dst;
            desc.blendOp = desc.blendOpAlpha = c.op;
            device->SetBlendState(device->CreateBlendState(desc), 0.0f);
            quad.Draw(0.5f, 0.5f, 0.2f, 0.5f);
            EXPECT_TRUE(RegionIs(0, 0, 16, 16, c.expected)) << c.name;
        }
    }

    TEST_F(GLES20DeviceTest, DepthOrderAndStencilMasks)
    {
        QuadProgram quad;
        const float black[4] = { 0, 0, 0, 1 };
        device->Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, black, 1.0f, 0);
        device->SetDepthState(device->CreateDepthState(GfxDepthState(true, 2))); // less
        quad.Draw(1, 0, 0, 1, 0.0f);
        quad.Draw(0, 1, 0, 1, 0.5f); // behind: rejected
        const uint8_t red[4] = { 255, 0, 0, 255 };
        EXPECT_TRUE(RegionIs(0, 0, 16, 16, red));

        // Write 0x0F through a write mask of 0x03: the stored value is 3, which only an equal-3
        // test with a full read mask passes.
        GfxStencilState write;
        write.stencilEnable = 1;
        write.writeMask = 0x03;
        write.stencilFuncFront = write.stencilFuncBack = 0;
        write.stencilPassOpFront = write.stencilPassOpBack = 2; // replace
        // The quads below share the depth of the red one, so a "less" test would reject them.
        // Turning the depth test off leaves the stencil test alone to decide.
        device->SetDepthState(device->CreateDepthState(GfxDepthState(false, 0)));
        device->SetStencilState(device->CreateStencilState(write), 0x0F);
        quad.Draw(0, 0, 1, 1);
        GfxStencilState test;
        test.stencilEnable = 1;
        // A zero write mask keeps the stored 3 intact through the rejected white quad, so the
        // second try with reference 3 still finds it.
        test.writeMask = 0;
        test.stencilFuncFront = test.stencilFuncBack = 3; // equal
        device->SetStencilState(device->CreateStencilState(test), 0x0F);
        quad.Draw(1, 1, 1, 1); // 0x0F != 3: rejected
        const uint8_t blue[4] = { 0, 0, 255, 255 };
        EXPECT_TRUE(RegionIs(0, 0, 16, 16, blue));
        device->SetStencilState(device->CreateStencilState(test), 3);
        quad.Draw(1, 1, 1, 1);
        const uint8_t white[4] = { 255, 255, 255, 255 };
        EXPECT_TRUE(RegionIs(0, 0, 16, 16, white));
    }
}
