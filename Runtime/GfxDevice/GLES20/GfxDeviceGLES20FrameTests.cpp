/*
 * Runs the GL ES 2.0 device against a live context and checks it from three sides: the getters
 * over its cached state, values read back from GL, and the number of GL calls a GLCallRecorder saw
 * while it was in scope. The fixture supplies the device and the context it draws in. Several
 * tests depend on call order, because a setter's effect depends on what is cached, which texture
 * units are in use, or whether render targets still wait to be bound. The context-loss test goes
 * further: it swaps the device and the context, then has to leave a usable pair behind for the
 * fixture.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GLES20/GLES2VBO.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTexturedQuad.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"

namespace
{
    // Adds two helpers to the fixture: a small registered texture and a translation matrix.
    class GLES20FrameTest : public GLES20DeviceTestFixture
    {
    protected:
        // Gives a new engine ID a GL name and uploads 2x2 opaque red texels. The binds here go
        // straight to GL, past SetTexture, so the final bind to 0 keeps the texture from staying
        // bound without the device's record knowing. Level 0 alone is uploaded and no filter is
        // set; that is enough for the callers, which check state and do not draw with it.
        TextureID MakeTexture()
        {
            const TextureID id = device->CreateTextureID();
            const GLuint name = device->GetOrCreateGLTextureName(id);
            gGL.glBindTexture(GL_TEXTURE_2D, name);
            const uint8_t texels[16] = { 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255 };
            gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
            gGL.glBindTexture(GL_TEXTURE_2D, 0);
            return id;
        }
        // Get takes row, then column, so the offsets go into the last column and the matrix moves
        // column vectors.
        static Matrix4x4f Translation(float x, float y, float z)
        {
            Matrix4x4f m(Matrix4x4f::identity);
            m.Get(0, 3) = x;
            m.Get(1, 3) = y;
            m.Get(2, 3) = z;
            return m;
        }
    };

    // SetViewMatrix does two things besides storing the view: it puts the world matrix back to
    // identity and multiplies projection by view. A caller therefore sets projection first, then
    // view, then world.
    TEST_F(GLES20FrameTest, ViewMatrixResetsWorldAndMakesViewProjection)
    {
        Matrix4x4f projection(Matrix4x4f::identity);
        projection.Get(0, 0) = 2.0f;
        device->SetProjectionMatrix(projection);
        device->SetWorldMatrix(Translation(1, 0, 0));
        device->SetViewMatrix(Translation(0, 0, -5));
        // The world translation of 1 set just before is gone. In the product, element (0,0) is the
        // projection's 2 and element (2,3) is 1 * -5 = -5.
        EXPECT_EQ(0.0f, device->GetWorldMatrix().Get(0, 3));
        const Matrix4x4f& vp = device->GetBuiltinParamValues().GetMatrixParam(kShaderMatViewProj);
        EXPECT_EQ(2.0f, vp.Get(0, 0));
        EXPECT_EQ(-5.0f, vp.Get(2, 3));
        EXPECT_EQ(-5.0f, device->GetViewMatrix().Get(2, 3));

        Matrix4x4f other(Matrix4x4f::identity);
        other.Get(1, 1) = 3.0f;
        device->SetProjectionMatrix(other);
        // A projection set after the view reaches the projection parameter at once, but the stored
        // view-projection keeps the old 2 until the next SetViewMatrix.
        EXPECT_EQ(2.0f, device->GetBuiltinParamValues().GetMatrixParam(kShaderMatViewProj).Get(0, 0));
        EXPECT_EQ(3.0f, device->GetBuiltinParamValues().GetMatrixParam(kShaderMatProj).Get(1, 1));
        EXPECT_EQ(3.0f, device->GetDeviceProjectionMatrix().Get(1, 1));
    }

    // The dirty bits are 1 for world, 2 for view and 4 for projection. GetWorldViewMatrix
    // multiplies again when bit 1 or 2 is set and clears both, so the mask 3 tells whether the
    // cached product is stale.
    TEST_F(GLES20FrameTest, WorldViewIsRecomputedOnlyWhenWorldOrViewChanged)
    {
        // The view goes first because it would reset a world matrix set before it. The product
        // then holds both offsets: 1 in x from the world and -5 in z from the view.
        device->SetViewMatrix(Translation(0, 0, -5));
        device->SetWorldMatrix(Translation(1, 0, 0));
        EXPECT_EQ(3, device->GetTransformDirtyBits() & 3);
        Matrix4x4f worldView;
        device->GetWorldViewMatrix(worldView);
        EXPECT_EQ(1.0f, worldView.Get(0, 3));
        EXPECT_EQ(-5.0f, worldView.Get(2, 3));
        EXPECT_EQ(0, device->GetTransformDirtyBits() & 3);
        // A new projection sets bit 4 alone; world-view does not depend on it and stays valid.
        device->SetProjectionMatrix(Matrix4x4f::identity);
        EXPECT_EQ(4, device->GetTransformDirtyBits() & 4);
        EXPECT_EQ(0, device->GetTransformDirtyBits() & 3);
        device->SetWorldMatrix(Translation(2, 0, 0));
        device->GetWorldViewMatrix(worldView);
        EXPECT_EQ(2.0f, worldView.Get(0, 3));
    }

    // The number of used units is the highest unit set plus one: unit 2 gives 3, unit 5 gives 6.
    // Within that range, a name equal to the cached one costs no GL call, neither the bind nor the
    // switch of active unit.
    TEST_F(GLES20FrameTest, SetTextureBindsOncePerUnit)
    {
        const TextureID texture = MakeTexture();
        GLCallRecorder recorder;
        device->SetTexture(kShaderFragment, 2, 2, texture, kTexDim2D, 0.0f);
        device->SetTexture(kShaderFragment, 2, 2, texture, kTexDim2D, 0.0f);
        EXPECT_EQ(1, recorder.Count("glBindTexture"));
        EXPECT_EQ(1, recorder.Count("glActiveTexture"));
        EXPECT_EQ(3, device->GetUsedTextureUnits());
        recorder.Reset();
        // Beyond the used units the record is not trusted: it binds even the same name.
        device->SetTexture(kShaderFragment, 5, 5, texture, kTexDim2D, 0.0f);
        EXPECT_EQ(1, recorder.Count("glBindTexture"));
        EXPECT_EQ(6, device->GetUsedTextureUnits());
        // Taking a unit into use also gives its texgen a known value, in place of the -1 that
        // stands for unknown.
        EXPECT_EQ(kTexGenDisabled, device->GetTextureUnit(5).texGen);
    }

    // Each row pairs a requested filter with the GL filters expected. Without mips, trilinear
    // falls back to plain GL_LINEAR, since a mipmapped minification filter would leave a one-level
    // texture incomplete. With mips, bilinear blends within the nearest level and trilinear blends
    // between levels too.
    TEST_F(GLES20FrameTest, TextureParamsFiltersAndAnisotropy)
    {
        const TextureID texture = MakeTexture();
        const GLuint name = TextureIdMapLookup(texture);
        const struct
        {
            int filter;
            bool mips;
            GLint min, mag;
        } cases[] = {
            { kTexFilterTrilinear, false, GL_LINEAR, GL_LINEAR }, { kTexFilterTrilinear, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR }, { kTexFilterBilinear, true, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR }, { kTexFilterNearest, false, GL_NEAREST, GL_NEAREST }, { kTexFilterNearest, true, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST }
        };
        for (const auto& c : cases)
        {
            device->SetTextureParams(texture, kTexDim2D, (TextureFilterMode)c.filter, kTexWrapClamp, 32, c.mips, kTexColorSpaceLinear);
            // SetTextureParams leaves nothing bound, so the texture is bound by hand for the
            // queries and unbound again before the next row.
            gGL.glBindTexture(GL_TEXTURE_2D, name);
            GLint min = 0, mag = 0, wrap = 0;
            gGL.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
            gGL.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
            gGL.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
            GLfloat aniso = 0;
            gGL.glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &aniso);
            gGL.glBindTexture(GL_TEXTURE_2D, 0);
            EXPECT_EQ(c.min, min) << c.filter << " " << c.mips;
            EXPECT_EQ(c.mag, mag) << c.filter << " " << c.mips;
            EXPECT_EQ(GL_CLAMP_TO_EDGE, wrap);
            // An anisotropy of 32 was asked for and 16 comes back: the request is held to the
            // limit this test expects.
            EXPECT_EQ(16.0f, aniso);
        }
        device->SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapRepeat, 1, false, kTexColorSpaceLinear);
        // GL and the cached record must agree after the call: nothing bound, unit 0 active, cached
        // name 0. If the record still held another name, a later SetTexture with that name would
        // skip its bind and draw without the texture.
        EXPECT_EQ(0, Integer(GL_TEXTURE_BINDING_2D));
        EXPECT_EQ(GL_TEXTURE0, Integer(GL_ACTIVE_TEXTURE));
        EXPECT_EQ(0, device->GetTextureUnit(0).textureName);
    }

    // Deleting a texture ends its GL bindings and frees its name for reuse. Units 0 and 3 must
    // both drop to -1, otherwise a new texture that receives the same name would look already
    // bound.
    TEST_F(GLES20FrameTest, DeleteTextureResetsEveryUnitHoldingIt)
    {
        const TextureID texture = MakeTexture();
        device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
        device->SetTexture(kShaderFragment, 3, 3, texture, kTexDim2D, 0.0f);
        device->DeleteTexture(texture);
        EXPECT_EQ(-1, device->GetTextureUnit(0).textureName);
        EXPECT_EQ(-1, device->GetTextureUnit(3).textureName);
        EXPECT_EQ(0u, device->GetNativeTextureID(texture));
        EXPECT_EQ(0, device->GetNativeTexturePointer(texture));
        // The new texture may be handed the name just freed. Both units must issue a bind whether
        // or not that happens, hence the count of 2.
        const TextureID other = MakeTexture();
        GLCallRecorder recorder;
        device->SetTexture(kShaderFragment, 0, 0, other, kTexDim2D, 0.0f);
        device->SetTexture(kShaderFragment, 3, 3, other, kTexDim2D, 0.0f);
        EXPECT_EQ(2, recorder.Count("glBindTexture"));
        device->DeleteTexture(texture); // already gone: nothing happens
    }

    // A texture made outside the engine, through the function table, shown by an engine texture ID.
    TEST_F(GLES20FrameTest, AnExternalTextureIsBoundForItsEngineID)
    {
        GLuint name = 0;
        gGL.glGenTextures(1, &name);
        const TextureID texture = device->CreateTextureID();
        // Ties an existing GL name to the engine ID, so the lookups and SetTexture use that name
        // instead of generating one.
        device->UpdateExternalTexture(texture, (intptr_t)name);
        EXPECT_EQ(name, device->GetNativeTextureID(texture));
        EXPECT_EQ((intptr_t)name, device->GetNativeTexturePointer(texture));
        device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
        EXPECT_EQ((int)name, device->GetTextureUnit(0).textureName);
        EXPECT_EQ((int)name, Integer(GL_TEXTURE_BINDING_2D));
        // The unit's record is reset for an external name just as for one the device made.
        device->DeleteTexture(texture);
        EXPECT_EQ(-1, device->GetTextureUnit(0).textureName);
    }

    TEST_F(GLES20FrameTest, TextureStagesAndTransforms)
    {
        // The stage limit checked next holds for a context with 16 vertex attributes: 13 stages
        // are refused with an invalid handle, 12 are accepted. Elsewhere the boundary could
        // differ, so the test stops here.
        ASSERT_EQ(16, GetGraphicsCaps().gles.maxAttributes);
        TextureCombinerStage stages[13] = {};
        EXPECT_FALSE(device->CreateTextureCombiners(13, stages, nullptr, false, false).IsValid());
        TextureCombinersHandle twelve = device->CreateTextureCombiners(12, stages, nullptr, false, false);
        EXPECT_TRUE(twelve.IsValid());
        device->DeleteTextureCombiners(twelve);
        // The handle is passed by reference and comes back invalid, so it cannot be used again by
        // mistake.
        EXPECT_FALSE(twelve.IsValid());

        // Object-space texgen needs the position, and each unit owns one bit of the mask: six
        // units give binary 111111, or 0x3F.
        for (int unit = 0; unit < 6; ++unit)
            device->SetTextureTransform(unit, kTexDim2D, kTexGenObject, true, nullptr);
        EXPECT_EQ(0x3Fu, device->GetTexGenPositionMask());
        // Brings the used units to six, so that setting three combiners below has something to
        // shrink.
        device->SetTexture(kShaderFragment, 5, 5, 0, kTexDim2D, 0.0f);

        for (int i = 0; i < 3; ++i)
        {
            stages[i].colorCombiner = 10 + i;
            stages[i].alphaCombiner = 20 + i;
        }
        TextureCombinersHandle three = device->CreateTextureCombiners(3, stages, nullptr, false, false);
        ShaderLab::TextureBinding textures[3] = {};
        Vector4f colors[3] = { Vector4f(1, 0, 0, 1), Vector4f(0, 1, 0, 1), Vector4f(0, 0, 1, 1) };
        // The dimension sits in the low bits of the flags and the texgen mode starts at bit 4.
        for (ShaderLab::TextureBinding& t : textures)
            t.flags = kTexDim2D | (kTexGenObject << 4) | 0x100;
        // Takes textures and colours already resolved, with no property sheet. Three stages cut
        // the used units from six to three and drop the texgen bits of the units above, 0x3F to
        // 0x7. No program stays bound, and unit 0 is active again afterwards, in the record and in
        // GL.
        device->SetTextureCombinersThreadable(three, textures, colors);
        EXPECT_EQ(3, device->GetUsedTextureUnits());
        EXPECT_EQ(0x7u, device->GetTexGenPositionMask());
        EXPECT_EQ(nullptr, device->GetBoundProgram());
        EXPECT_EQ(0, device->GetActiveTextureUnit());
        EXPECT_EQ(GL_TEXTURE0, Integer(GL_ACTIVE_TEXTURE));
        EXPECT_EQ(11, device->GetTextureUnit(1).colorCombiner);
        EXPECT_EQ(22, device->GetTextureUnit(2).alphaCombiner);
        EXPECT_EQ(1.0f, device->GetTextureUnit(2).color[2]);
        // Unit 2 is the last one in use and needs the position. Unit 3 asked for it earlier, but
        // that request went when its unit fell out of use.
        EXPECT_TRUE(device->IsPositionRequiredForTexGen(2));
        EXPECT_FALSE(device->IsPositionRequiredForTexGen(3));
        EXPECT_TRUE(device->IsAnyPositionRequiredForTexGen());
        EXPECT_FALSE(device->IsAnyNormalRequiredForTexGen());
        device->DeleteTextureCombiners(three);

        // The last element is 2 where an affine matrix has 1, so the transform needs a divide and
        // the unit counts as projective. Sphere mapping works from the normal, so the position is
        // not requested.
        float projective[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2 };
        device->SetTextureTransform(1, kTexDim2D, kTexGenSphereMap, false, projective);
        EXPECT_TRUE(device->GetTextureUnit(1).projective);
        EXPECT_TRUE(device->GetTextureUnit(1).needsNormal);
        EXPECT_FALSE(device->GetTextureUnit(1).needsPosition);
        EXPECT_EQ(2.0f, device->GetTextureUnit(1).matrix[15]);
        // The same matrix on a cube map is not projective, because a cube lookup takes a
        // direction.
        device->SetTextureTransform(1, kTexDimCUBE, kTexGenDisabled, false, projective);
        EXPECT_FALSE(device->GetTextureUnit(1).projective);
        // The identity flag wins over the matrix passed with it: element 15 is stored as 1, not 2.
        device->SetTextureTransform(1, kTexDim2D, kTexGenDisabled, true, projective);
        EXPECT_FALSE(device->GetTextureUnit(1).projective);
        EXPECT_EQ(1.0f, device->GetTextureUnit(1).matrix[15]);
    }

    TEST_F(GLES20FrameTest, MaterialLightsAmbientAndFog)
    {
        const float ambient[4] = { 0.1f, 0.2f, 0.3f, 0.0f }, diffuse[4] = { 1, 1, 1, 0.5f }, zero[4] = { 0, 0, 0, 0 };
        // Shininess is given in 0 to 1 and stored in 0 to 128, clamped at both ends: 0.5 * 128 =
        // 64, -1 becomes 0 and 3 becomes 128.
        const struct
        {
            float given, stored;
        } shininess[] = { { 0.5f, 64.0f }, { -1.0f, 0.0f }, { 3.0f, 128.0f } };
        for (const auto& s : shininess)
        {
            device->SetMaterial(ambient, diffuse, zero, zero, s.given);
            EXPECT_EQ(s.stored, device->GetMaterial().shininess) << s.given;
        }
        // Ambient and emissive alpha are forced to 1 although 0 was passed; diffuse keeps its own
        // alpha of 0.5.
        EXPECT_EQ(1.0f, device->GetMaterial().ambient[3]);
        EXPECT_EQ(0.5f, device->GetMaterial().diffuse[3]);
        EXPECT_EQ(1.0f, device->GetMaterial().emissive[3]);

        GfxVertexLight light = {};
        light.type = kLightPoint;
        light.color[0] = 1;
        for (int i = 0; i < 4; ++i)
            device->SetLight(i, light);
        const BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
        // The argument is the first light to switch off, and so also the number left on. Lights 1
        // to 3 get a black diffuse colour and a position with z = 1 and w = 0, a direction along
        // z, so a shader that still reads them adds no diffuse light.
        device->DisableLights(1);
        EXPECT_EQ(1, device->GetEnabledLights());
        EXPECT_EQ(1.0f, values.GetVectorParam(kShaderVecLight0Diffuse).x);
        for (int i = 1; i < 4; ++i)
        {
            EXPECT_EQ(0.0f, values.GetVectorParam(kShaderVecLight0Diffuse + i).x);
            EXPECT_EQ(1.0f, values.GetVectorParam(kShaderVecLight0Position + i).z);
            EXPECT_EQ(0.0f, values.GetVectorParam(kShaderVecLight0Position + i).w);
        }
        light.color[0] = 0.25f;
        // Index 4 is one past the last of the four lights. The call must be ignored; the parameter
        // slot it would land in still reads 0.
        device->SetLight(4, light);
        EXPECT_EQ(0.0f, values.GetVectorParam(kShaderVecLight0Diffuse + 4).x);

        const float sky[4] = { 0.5f, 0.6f, 0.7f, 1.0f };
        device->SetAmbient(sky);
        EXPECT_EQ(0.6f, values.GetVectorParam(kShaderVecLightModelAmbient).y);

        GfxFogParams fog = { kFogLinear, { 1, 1, 1, 1 }, 3.0f, 30.0f, 0.2f };
        device->EnableFog(fog);
        // Turning fog off clears the mode and the density, while start and end keep their values.
        device->DisableFog();
        EXPECT_EQ(kFogDisabled, device->GetFogParams().mode);
        EXPECT_EQ(0.0f, device->GetFogParams().density);
        EXPECT_EQ(3.0f, device->GetFogParams().start);
        EXPECT_EQ(30.0f, device->GetFogParams().end);
    }

    TEST_F(GLES20FrameTest, ViewportWaitsForPendingTargetsAndScissorSkipsRepeats)
    {
        // Leave the back buffer first: setting the set already applied changes nothing.
        RenderSurfaceHandle texture = device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 0, kTexDim2D, 0, 0);
        ASSERT_TRUE(texture.IsValid());
        // SetRenderTargets only records the targets; the Clear that follows binds them. Going back
        // to the surfaces of the back buffer then leaves a real change pending, which the rest of
        // the test needs.
        device->SetRenderTargets(1, &texture, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
        const float clear[4] = { 0, 0, 0, 1 };
        device->Clear(kGfxClearColor, clear, 1.0f, 0);
        RenderSurfaceHandle back = device->GetBackBufferColorSurface();
        device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, kCubeFaceUnknown);
        GLCallRecorder recorder;
        // While targets are pending, the viewport and scissor rectangles are only stored. Enabling
        // the scissor test does go out at once, and the second rectangle does not enable it again.
        device->SetViewport(1, 2, 10, 12);
        device->SetScissorRect(0, 0, 8, 8);
        device->SetScissorRect(1, 1, 4, 4);
        EXPECT_EQ(0, recorder.Count("glViewport"));
        EXPECT_EQ(0, recorder.Count("glScissor"));
        EXPECT_EQ(1, recorder.Count("glEnable"));
        const float black[4] = { 0, 0, 0, 1 };
        // The clear binds the targets and sends one viewport and one scissor box. The box is the
        // later one, 4 wide, so the 8x8 rectangle never reaches GL.
        device->Clear(kGfxClearColor, black, 1.0f, 0);
        EXPECT_EQ(1, recorder.Count("glViewport"));
        EXPECT_EQ(1, recorder.Count("glScissor"));
        GLint viewport[4] = {}, scissor[4] = {};
        gGL.glGetIntegerv(GL_VIEWPORT, viewport);
        gGL.glGetIntegerv(GL_SCISSOR_BOX, scissor);
        EXPECT_EQ(12, viewport[3]);
        EXPECT_EQ(4, scissor[2]);
        int stored[4] = {};
        device->GetScissorRect(stored);
        EXPECT_EQ(1, stored[0]);
        EXPECT_TRUE(device->IsScissorEnabled());
        device->DisableScissor();
        device->DisableScissor();
        EXPECT_EQ(1, recorder.Count("glDisable"));
        // Targets applied: the viewport goes out at once.
        device->SetViewport(0, 0, 32, 32);
        EXPECT_EQ(2, recorder.Count("glViewport"));
        device->DestroyRenderSurface(texture);
    }

    // The recorder spans EndFrame and PresentFrame, so the test fixes that a frame makes one
    // discard call, not which of the two makes it.
    TEST_F(GLES20FrameTest, FrameDiscardsDepthAndStencil)
    {
        GLCallRecorder recorder;
        device->BeginFrame();
        EXPECT_TRUE(device->IsInsideFrame());
        const float black[4] = { 0, 0, 0, 1 };
        device->Clear(kGfxClearAll, black, 1.0f, 0);
        device->EndFrame();
        device->PresentFrame();
        EXPECT_FALSE(device->IsInsideFrame());
        EXPECT_EQ(1, recorder.Count("glDiscardFramebufferEXT"));
    }

    TEST_F(GLES20FrameTest, DefaultRenderTextureFormatFollowsTheColourBits)
    {
        EXPECT_EQ(0, device->GetDefaultRTFormat());
        GLuint framebuffer = 0, color = 0;
        gGL.glGenFramebuffers(1, &framebuffer);
        // The default format is worked out from the framebuffer bound at the time of the call, so
        // binding a 16-bit RGB565 target is enough to change the answer from 0 to 4.
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gGL.glGenRenderbuffers(1, &color);
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, color);
        gGL.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, 8, 8);
        gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        EXPECT_EQ(4, device->GetDefaultRTFormat());
        EXPECT_EQ(2, device->GetDefaultHDRRTFormat());
        // The fixture's framebuffer is bound again before the deletion; deleting the bound one
        // would leave framebuffer 0 bound instead.
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());
        gGL.glDeleteRenderbuffers(1, &color);
        gGL.glDeleteFramebuffers(1, &framebuffer);
    }

    // Counts the calls that tell it to drop its GL names, and still lets the base class drop them.
    class ForgettingVBO : public GLES2VBO
    {
    public:
        void ForgetBuffers() override
        {
            GLES2VBO::ForgetBuffers();
            ++forgotten;
        }
        int forgotten = 0;
    };
    // Refuses each chunk request and draws nothing; it is there to count context-loss notices.
    class ListeningDynamicVBO : public DynamicVBO
    {
    public:
        bool GetChunk(uint32_t, uint32_t, uint32_t, int, void**, void**) override { return false; }
        void ReleaseChunk(uint32_t, uint32_t) override {}
        void DrawChunk(const VertexChannelBindings&) override {}
        void OnContextLost() override { ++lost; }
        int lost = 0;
    };
    // Both makers allocate under the graphics device label, which the device needs to free the
    // objects with a matching label.
    VBO* MakeForgettingVBO() { return DUROZ_NEW(ForgettingVBO, kMemGfxDevice)(); }
    DynamicVBO* MakeListeningDynamicVBO() { return DUROZ_NEW(ListeningDynamicVBO, kMemGfxDevice)(); }

    // Owns one texture that the reload hook makes again in the current context.
    TextureID g_ReloadTexture = 0;
    int g_ReloadFlags = 0;
    // Uploads a red and green checker of 2x2 texels. Nearest filtering keeps the texels sharp for
    // comparing pixels and makes the texture complete with a single level. The new name is
    // registered under the same engine ID, so code that draws by ID needs no change after a
    // reload.
    void UploadRedGreenTexture()
    {
        GLuint name = 0;
        gGL.glGenTextures(1, &name);
        gGL.glBindTexture(GL_TEXTURE_2D, name);
        const uint8_t texels[16] = { 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255 };
        gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gGL.glBindTexture(GL_TEXTURE_2D, 0);
        GetGfxDevice().RegisterNativeTexture(g_ReloadTexture, name);
    }
    // Keeps the flags for the test to check, and uploads again only when textures are among what
    // was lost.
    void ReloadTexture(int flags)
    {
        g_ReloadFlags = flags;
        if (flags & kReloadTextures)
            UploadRedGreenTexture();
    }

    // Draws a frame, replaces the context, lets the device recover and expects the same pixels.
    // The second frame has to send its state again, because none of what the device cached holds
    // in the new context.
    TEST_F(GLES20FrameTest, ContextLossRecoversTheSameImage)
    {
        // A device made with the factories lists its buffers and has a listening dynamic buffer.
        DUROZ_DELETE(device, kMemGfxDevice);
        // The factories must be in place before the device creates a buffer; the casts to the test
        // classes below rely on it.
        SetGLES20VBOFactories(MakeForgettingVBO, MakeListeningDynamicVBO);
        {
            ConsoleCapture quiet;
            device = static_cast<GfxDeviceGLES20*>(CreateGfxDeviceGLES20());
        }
        // The upload helper reaches the device through GetGfxDevice, so the new device has to be
        // the global one before the first upload.
        SetGfxDevice(device);
        ForgettingVBO* vbo = static_cast<ForgettingVBO*>(device->CreateVBO());
        ASSERT_NE(nullptr, vbo);
        ListeningDynamicVBO& dynamic = static_cast<ListeningDynamicVBO&>(device->GetDynamicVBO());
        g_ReloadTexture = device->CreateTextureID();
        UploadRedGreenTexture();
        AddGraphicsResourceReloadHook(ReloadTexture);

        // The clear comes before the scissor and so covers the whole target; the scissor then
        // limits the quad to the left 16 columns. Turning it off at the end keeps it from cutting
        // the next frame's clear.
        auto drawFrame = [this]() {
            device->BeginFrame();
            device->SetViewport(0, 0, kFramebufferSize, kFramebufferSize);
            const float blue[4] = { 0, 0, 1, 1 };
            device->Clear(kGfxClearAll, blue, 1.0f, 0);
            device->SetScissorRect(0, 0, 16, 32);
            device->SetTexture(kShaderFragment, 0, 0, g_ReloadTexture, kTexDim2D, 0.0f);
            TexturedQuad quad;
            quad.Draw();
            device->DisableScissor();
            device->EndFrame();
        };
        drawFrame();
        const std::vector<uint8_t> before = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
        // Pixels are four bytes each: byte 0 is the red of the first pixel, and byte 31 * 4 + 2 =
        // 126 is the blue of pixel 31 in the first row.
        EXPECT_EQ(255, before[0]);          // left half: the texture's red corner
        EXPECT_EQ(255, before[31 * 4 + 2]); // right half: the clear colour

        // A fresh context stands in for the lost one; the shell makes its framebuffer again.
        GLContextEGL fresh;
        ASSERT_TRUE(fresh.Create(2, nullptr, true));
        // From here GL calls go to the new context. The debug callback and the framebuffer
        // belonged to the old one, so both are made again before the device recovers.
        ASSERT_TRUE(fresh.MakeCurrent());
        InstallDebugCallback();
        CreateFramebuffer();
        device->HandleContextLoss();
        EXPECT_EQ(1, vbo->forgotten);
        EXPECT_EQ(1, dynamic.lost);
        EXPECT_EQ(kReloadAll, g_ReloadFlags);
        {
            // Recording starts after the recovery, so the reload's own binds are not counted. The
            // texture and viewport match the first frame, yet each must be sent once more: a
            // cached value that survived the loss would suppress the call.
            GLCallRecorder recorder;
            drawFrame();
            EXPECT_EQ(1, recorder.Count("glBindTexture"));
            EXPECT_EQ(1, recorder.Count("glViewport"));
            // One with the bind of the back buffer, one for the scissor set after it.
            EXPECT_EQ(2, recorder.Count("glScissor"));
        }
        EXPECT_TRUE(FrameMatches(before));

        // The hook, buffer and texture go while the device and its context still exist. The global
        // pointer is cleared before the device is deleted, so it never points at freed memory.
        RemoveGraphicsResourceReloadHook(ReloadTexture);
        device->DeleteVBO(vbo);
        device->DeleteTexture(g_ReloadTexture);
        SetGfxDevice(nullptr);
        DUROZ_DELETE(device, kMemGfxDevice);
        device = nullptr;
        // Null factories bring back the default buffer classes for later tests.
        SetGLES20VBOFactories(nullptr, nullptr);
        gGL.glDebugMessageCallbackKHR(nullptr, nullptr);
        fresh.Destroy();
        // Creating a device probes the current context, so the fixture's own context must be
        // current first. The new device replaces the one deleted at the start of the test.
        ASSERT_TRUE(Context().MakeCurrent());
        ConsoleCapture quiet;
        device = static_cast<GfxDeviceGLES20*>(CreateGfxDeviceGLES20());
    }
}

namespace
{
    // Counts how often the device applies it; the kind passed in decides whether the device
    // accepts it.
    class BindingProgram : public GpuProgramGL
    {
    public:
        explicit BindingProgram(int kind) { m_ProgramKind = kind; }
        void ApplyProgram() override { ++applied; }
        int applied = 0;
    };

    // Checks both outcomes in turn: a GLSL program is applied with its parameters, and a program
    // of another kind leaves the device on the fixed-function path.
    TEST_F(GLES20FrameTest, OnlyGLSLProgramsOfTheVertexStageAreBound)
    {
        BindingProgram glsl(kGpuProgramKindGlslGLES), other(3);
        GpuProgramParameterList params;
        params.AddVectorParam(0, 0, 4, "_BindColor", -1, nullptr);
        params.AddMatrixParam(1, "glstate_matrix_mvp", 4, 4, -1, nullptr);
        std::vector<uint8_t> values(params.GetValuesSize(), 7);
        // The second slot is the vertex stage; the program, its parameter list and its values must
        // sit at the same index in the three arrays.
        GpuProgram* programs[kShaderTypeCount] = { nullptr, &glsl, nullptr, nullptr, nullptr, nullptr };
        const GpuProgramParameters* lists[kShaderTypeCount] = { nullptr, &params, nullptr, nullptr, nullptr, nullptr };
        const uint8_t* buffers[kShaderTypeCount] = { nullptr, values.data(), nullptr, nullptr, nullptr, nullptr };
        device->SetShadersThreadable(programs, lists, buffers);
        EXPECT_EQ(1, glsl.applied);
        EXPECT_TRUE(device->IsShaderActive(kShaderVertex));
        // The 16 bytes are the one vector, four floats of 4 bytes. The matrix adds nothing: its
        // name makes it a built-in, so it shows up as a built-in binding with its index 1 instead.
        ASSERT_EQ(16u, device->GetParameterBuffer().size());
        EXPECT_EQ(7, device->GetParameterBuffer()[15]);
        EXPECT_EQ(1, device->GetBuiltinBindings(kShaderVertex)->mat[kShaderInstanceMatMVP].gpuIndex);
        // The unit needs both calls: the transform asks for the position and SetTexture puts unit
        // 0 in use. With a program bound, the answer is still no.
        device->SetTextureTransform(0, kTexDim2D, kTexGenObject, true, nullptr);
        device->SetTexture(kShaderFragment, 0, 0, 0, kTexDim2D, 0.0f);
        EXPECT_FALSE(device->IsPositionRequiredForTexGen(0)); // a program computes its own coordinates
        EXPECT_FALSE(device->IsAnyPositionRequiredForTexGen());

        // The refused program is not applied, and the previous one's values and built-in bindings
        // are cleared, so none of them can leak into a fixed-function draw. The texgen request was
        // kept all along and counts again.
        programs[kShaderVertex] = &other;
        device->SetShadersThreadable(programs, lists, buffers);
        EXPECT_EQ(0, other.applied);
        EXPECT_FALSE(device->IsShaderActive(kShaderVertex));
        EXPECT_TRUE(device->GetParameterBuffer().empty());
        EXPECT_FALSE(device->GetBuiltinBindings(kShaderVertex)->mat[kShaderInstanceMatMVP].IsValid());
        EXPECT_TRUE(device->IsPositionRequiredForTexGen(0));
    }

    // A stage names its texture and colour by property index, and the sheet passed to
    // SetTextureCombiners supplies the values. Stage 0 finds both there.
    TEST_F(GLES20FrameTest, TextureCombinersResolveStageTexturesFromTheSheet)
    {
        const TextureID texture = MakeTexture();
        ShaderLab::PropertySheet sheet;
        ShaderLab::FastPropertyName mainTex("_CombinerTex"), tint("_CombinerTint");
        sheet.SetTextureID(mainTex, texture, 4, 4, 0.25f, 0.25f, 1.0f, 1.0f);
        sheet.SetVector(tint, Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
        TextureCombinerStage stages[2] = {};
        stages[0].textureProperty = mainTex.index;
        stages[0].colorProperty = tint.index;
        stages[1].textureProperty = ShaderLab::FastPropertyName("_CombinerMissing").index;
        // With -1 the stage has no colour property and uses its own constant colour. Its texture
        // name is absent from the sheet, yet the stage still takes up a unit, so two units are in
        // use.
        stages[1].colorProperty = -1;
        stages[1].constantColor[1] = 0.5f;
        TextureCombinersHandle combiners = device->CreateTextureCombiners(2, stages, &sheet, false, false);
        device->SetTextureCombiners(combiners, &sheet);
        EXPECT_EQ((int)TextureIdMapLookup(texture), device->GetTextureUnit(0).textureName);
        EXPECT_EQ(0.75f, device->GetTextureUnit(0).color[2]);
        EXPECT_EQ(0.5f, device->GetTextureUnit(1).color[1]);
        EXPECT_EQ(2, device->GetUsedTextureUnits());
        device->DeleteTextureCombiners(combiners);
    }
}
