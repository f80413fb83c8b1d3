/*
 * Compares what the GL ES 3.0 device caches with the GL state behind it: texture units, texture
 * parameters and deletion, constant buffers, vertex attributes and the uniform blocks of a GLSL
 * program. GL is queried for what has to be set, and recorded calls are counted for what has to be
 * skipped. Textures are made straight in GL and entered in the ID map, through which the device
 * finds them. The uniform block tests add a program whose values go to a shadow copy and from
 * there, when they changed, to a GL buffer at the draw.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Runtime/GfxDevice/GLES30/VertexLayoutGLES30.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class GLES30DeviceTest : public GLES30DeviceTestFixture
    {
    protected:
        void TearDown() override
        {
            // These names were made in GL without the device, so they are deleted the same way,
            // before the fixture takes down the rest.
            for (GLuint name : m_Textures)
                gGL.glDeleteTextures(1, &name);
            GLES30DeviceTestFixture::TearDown();
        }
        // A texture ID whose GL texture of the target exists, made outside the device.
        TextureID MakeTexture(GLenum target)
        {
            GLuint name = 0;
            // This only reserves a name. The texture object, and whether it is 2D, 3D or a cube,
            // comes from the first bind, and that target is then fixed.
            gGL.glGenTextures(1, &name);
            gGL.glBindTexture(target, name);
            gGL.glBindTexture(target, 0);
            m_Textures.push_back(name);
            const TextureID id = device->CreateTextureID();
            // The device looks textures up by ID in this map. The binds above bypass its record of
            // the units, so the tests make their textures before they bind any through the device.
            TextureIdMapInsert(id, name);
            return id;
        }
        GLint BoundOnUnit(int unit, GLenum binding)
        {
            GLint active = 0;
            gGL.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
            // GL answers binding queries for the active unit, so the unit is switched and then put
            // back. Both steps go straight to GL, and the device's idea of the active unit stays
            // true.
            gGL.glActiveTexture(GL_TEXTURE0 + unit);
            const GLint bound = Integer(binding);
            gGL.glActiveTexture((GLenum)active);
            return bound;
        }
        std::vector<GLuint> m_Textures;
    };

    TEST_F(GLES30DeviceTest, SetTextureBindsByDimensionAndSkipsWhatItCannotBind)
    {
        const TextureID texture2D = MakeTexture(GL_TEXTURE_2D);
        const TextureID texture3D = MakeTexture(GL_TEXTURE_3D);
        const TextureID cube = MakeTexture(GL_TEXTURE_CUBE_MAP);
        const struct
        {
            int unit;
            TextureID texture;
            TextureDimension dim;
            GLenum binding;
        } cases[] = {
            { 0, texture2D, kTexDim2D, GL_TEXTURE_BINDING_2D },
            { 1, texture3D, kTexDim3D, GL_TEXTURE_BINDING_3D },
            { 2, cube, kTexDimCUBE, GL_TEXTURE_BINDING_CUBE_MAP },
        };
        for (const auto& c : cases)
        {
            device->SetTexture(kShaderFragment, c.unit, c.unit, c.texture, c.dim, 0.0f);
            EXPECT_EQ((GLint)TextureIdMapLookup(c.texture), BoundOnUnit(c.unit, c.binding)) << c.unit;
            // GL and the device's record have to agree: the record decides whether a later bind
            // can be skipped.
            EXPECT_EQ((int)TextureIdMapLookup(c.texture), device->GetTextureUnit(c.unit).textureName);
            EXPECT_EQ(c.dim, device->GetTextureUnit(c.unit).dimension);
            EXPECT_EQ(0, device->GetTextureUnit(c.unit).texGen);
        }
        EXPECT_EQ(3, device->GetUsedTextureUnits());

        // Four calls that must not reach GL, not even to switch units: a texture its unit already
        // holds, a deprecated dimension, an ID without a GL texture, and a dimension that names no
        // target.
        GLCallRecorder recorder;
        device->SetTexture(kShaderFragment, 1, 1, texture3D, kTexDim3D, 0.0f);
        device->SetTexture(kShaderFragment, 3, 3, texture2D, kTexDimDeprecated1D, 0.0f);
        device->SetTexture(kShaderFragment, 3, 3, device->CreateTextureID(), kTexDim2D, 0.0f);
        device->SetTexture(kShaderFragment, 3, 3, texture2D, kTexDimAny, 0.0f);
        EXPECT_EQ(0, recorder.Total()) << recorder.Describe();
        EXPECT_EQ(3, device->GetUsedTextureUnits());
        // -1 is the record of a unit with no known binding; the refused calls must not have
        // changed it.
        EXPECT_EQ(-1, device->GetTextureUnit(3).textureName);
    }

    TEST_F(GLES30DeviceTest, TextureParametersReachTheTextureOfUnitZeroAndLeaveItBound)
    {
        const TextureID volume = MakeTexture(GL_TEXTURE_3D);
        const TextureID flat = MakeTexture(GL_TEXTURE_2D);
        // Unit 0 holds the texture already while another unit is active.
        device->SetTexture(kShaderFragment, 0, 0, volume, kTexDim3D, 0.0f);
        device->SetTexture(kShaderFragment, 1, 1, flat, kTexDim2D, 0.0f);
        // glTexParameter works on the active unit's texture, and unit 1 is active here. Unit 0
        // already holds the volume, so the bind can be skipped but the switch to unit 0 cannot, or
        // the parameters would miss the volume.
        device->SetTextureParams(volume, kTexDim3D, kTexFilterNearest, kTexWrapClamp, 1, false, kTexColorSpaceLinear);
        const GLuint name = TextureIdMapLookup(volume);
        EXPECT_EQ((GLint)name, BoundOnUnit(0, GL_TEXTURE_BINDING_3D));
        EXPECT_EQ(0, device->GetActiveTextureUnit());
        GLint value = 0;
        gGL.glBindTexture(GL_TEXTURE_3D, name);
        gGL.glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(GL_NEAREST, value);
        gGL.glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, &value);
        EXPECT_EQ(GL_CLAMP_TO_EDGE, value);
        gGL.glBindTexture(GL_TEXTURE_2D, TextureIdMapLookup(flat));
        gGL.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        // Linear is the magnification filter a GL texture starts with, so a nearest filter here
        // would have come from the volume's call.
        EXPECT_EQ(GL_LINEAR, value) << "the other unit's texture keeps its parameters";

        // A texture without a GL name gets one; trilinear without mips is bilinear.
        const TextureID fresh = device->CreateTextureID();
        // Unlike SetTexture, which skips an ID without a GL texture, this call creates the name.
        // The mipmap filter has to be dropped, since a texture without its mip levels is
        // incomplete under it and does not sample as an image.
        device->SetTextureParams(fresh, kTexDim2D, kTexFilterTrilinear, kTexWrapRepeat, 1, false, kTexColorSpaceLinear);
        const GLuint made = TextureIdMapLookup(fresh);
        ASSERT_NE(0u, made);
        EXPECT_EQ((GLint)made, BoundOnUnit(0, GL_TEXTURE_BINDING_2D));
        gGL.glActiveTexture(GL_TEXTURE0);
        gGL.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(GL_LINEAR, value);
        // This name was made by the device and is not in m_Textures, so TearDown would not delete
        // it.
        device->DeleteTexture(fresh);
    }

    TEST_F(GLES30DeviceTest, DeleteTextureDropsTheAccountingAndFeedsTheEmulatorOneName)
    {
        // 2 by 2 texels of 4 bytes.
        const uint8_t texels[16] = {};
        for (bool emulator : { false, true })
        {
            GetGraphicsCaps().gles.isEmulator = emulator;
            const TextureID texture = device->CreateTextureID();
            device->UploadTexture2D(texture, kTexDim2D, texels, sizeof(texels), 2, 2, kTexFormatRGBA32, 1, 0, 0, kTexUsageNone,
                                    kTexColorSpaceLinear);
            ASSERT_NE(0u, TextureIdMapLookup(texture));
            // Bound so that deletion has a record to clear. GL may give the deleted name to the
            // next texture, and a unit that still recorded it would skip the bind that texture
            // needs.
            device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
            GLCallRecorder recorder;
            device->DeleteTexture(texture);
            EXPECT_EQ(1, recorder.Count("glDeleteTextures"));
            // Only with the emulator flag does the deletion also generate a name, and then exactly
            // one.
            EXPECT_EQ(emulator ? 1 : 0, recorder.Count("glGenTextures")) << emulator;
            EXPECT_EQ(0u, TextureIdMapLookup(texture));
            EXPECT_EQ(-1, device->GetTextureUnit(0).textureName);
            // The key is free again: registering it anew is no double registration.
            LogEntryCapture log;
            // The memory accounting is keyed by the texture ID cast to a pointer. Had the deletion
            // left its entry, the registration below would log a duplicate.
            void* key = reinterpret_cast<void*>((intptr_t)texture);
            RegisterExternalAllocation(key, 16, nullptr, "", __LINE__);
            UnregisterExternalAllocation(key);
            EXPECT_EQ(0, log.Count("already registered")) << log.Describe();
        }
    }

    TEST_F(GLES30DeviceTest, ConstantBuffersAreRegisteredOncePerIDAndSize)
    {
        GLCallRecorder recorder;
        device->SetConstantBufferInfo(7, 64);
        device->SetConstantBufferInfo(7, 64);
        EXPECT_EQ(1u, device->GetUniformBuffers().GetBufferCount());
        EXPECT_EQ(1, recorder.Count("glGenBuffers"));
        // ID and size together are the key: the same ID with another size gets a buffer of its own
        // and leaves the first as it was.
        device->SetConstantBufferInfo(7, 128);
        EXPECT_EQ(2u, device->GetUniformBuffers().GetBufferCount());
        EXPECT_NE(device->GetUniformBuffers().GetGLBuffer(0), device->GetUniformBuffers().GetGLBuffer(1));
        // Positions follow the order of registration, so the 128-byte buffer is at 1.
        EXPECT_EQ(128, device->GetUniformBuffers().GetSize(1));
    }

    // A size from shader text past what one uniform block holds would make a shadow copy and a
    // GL buffer of that size for nothing: refused.
    TEST_F(GLES30DeviceTest, ConstantBuffersPastTheUniformBlockLimitAreRefused)
    {
        const int limit = GetGraphicsCaps().gles.maxUniformBlockSize;
        ASSERT_GE(limit, 16384) << "GL ES 3.0 guarantees 16 KB";
        GLCallRecorder recorder;
        LogEntryCapture log;
        // The three refusals are a size just past the limit, a huge one and a negative one. None
        // may create a GL buffer, and the log names the size it refused.
        device->SetConstantBufferInfo(7, limit + 16);
        device->SetConstantBufferInfo(8, 1000000000);
        device->SetConstantBufferInfo(9, -16);
        EXPECT_EQ(0u, device->GetUniformBuffers().GetBufferCount());
        EXPECT_EQ(0, recorder.Count("glGenBuffers"));
        EXPECT_EQ(1, log.Count("A constant buffer of 1000000000 bytes is past the device's uniform block limit of " + std::to_string(limit) +
                               " bytes; it is left out"))
            << log.Describe();
        // The limit itself is allowed, and the earlier refusal of ID 7 does not count against it.
        device->SetConstantBufferInfo(7, limit);
        EXPECT_EQ(1u, device->GetUniformBuffers().GetBufferCount());
    }

    TEST_F(GLES30DeviceTest, TheAttributeSetUpChangesOnlyWhatDiffers)
    {
        // Nothing is drawn from this array; the layouts need just an address that stays valid.
        static const float positions[12] = {};
        VertexLayoutGLES30 both;
        both.SetAttribute(0, 0, reinterpret_cast<intptr_t>(positions), kVertexFormatFloatGLES30, 3, 12);
        both.SetAttribute(1, 0, reinterpret_cast<intptr_t>(positions), kVertexFormatByteColorGLES30, 4, 12);
        VertexLayoutGLES30 first;
        first.SetAttribute(0, 0, reinterpret_cast<intptr_t>(positions), kVertexFormatFloatGLES30, 3, 12);
        GLCallRecorder recorder;
        SetVertexAttributesGLES30(both);
        EXPECT_EQ(2, recorder.Count("glEnableVertexAttribArray"));
        EXPECT_EQ(2, recorder.Count("glVertexAttribPointer"));
        recorder.Reset();
        SetVertexAttributesGLES30(both);
        // The same layout again finds both attributes enabled and makes no enable call.
        EXPECT_EQ(0, recorder.Count("glEnableVertexAttribArray"));
        // This layout lacks attribute 1, which has to be switched off: left on, later draws would
        // go on fetching from its old pointer.
        SetVertexAttributesGLES30(first);
        EXPECT_EQ(1, recorder.Count("glDisableVertexAttribArray"));
        GLint normalized = -1;
        gGL.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        EXPECT_EQ(GL_FALSE, normalized);
        // The mask has a bit for each attribute, so attribute 0 alone gives 1. It is static on the
        // 2.0 device, and the 3.0 attribute set-up keeps it current.
        EXPECT_EQ(1u, GfxDeviceGLES20::GetEnabledVertexAttributes());
        DisableAllVertexAttributesGLES30();
        EXPECT_EQ(0u, GfxDeviceGLES20::GetEnabledVertexAttributes());
        GLint enabled = 1;
        // GL itself is asked as well, since a mask cleared without the disable calls would also
        // read 0.
        gGL.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(0, enabled);
    }

    // A block that holds the built-in transform, the normal matrix and one material colour.
    const char* const kBlockProgram =
        "#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\n"
        "layout(std140) uniform Transforms { mat4 glstate_matrix_mvp; mat3 _glesNormalMatrix; vec4 tint; };\n"
        "out lowp vec4 c;\n"
        "void main ()\n{\n  c = tint + vec4(_glesNormalMatrix[0], 0.0) * 0.0;\n  gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xyz, 1.0);\n}\n#endif\n"
        "#ifdef FRAGMENT\nin lowp vec4 c;\nout lowp vec4 _glesFragColor;\nvoid main ()\n{\n  _glesFragColor = c;\n}\n#endif\n";

    // Adds a program with one uniform block to the device test. SetUp builds it and fills output
    // with its parameters, Bind makes it current with a tint, and DrawQuad covers clip space, so
    // that the block's matrix alone decides the size on screen.
    class GLES30UniformBlockTest : public GLES30DeviceTest
    {
    protected:
        void SetUp() override
        {
            GLES30DeviceTest::SetUp();
            ResetTransformsAndDrawState();
            program = DUROZ_NEW(GlslGpuProgramGLES, kMemGfxDevice)(core::string(kBlockProgram), output);
            ASSERT_TRUE(program->IsSupported());
            gGL.glClearColor(0, 0, 0, 1);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
        }
        void TearDown() override
        {
            // The program goes before the fixture's TearDown. The null check covers a SetUp that
            // stopped before the program was made.
            if (program != nullptr)
                DUROZ_DELETE(program, kMemGfxDevice);
            GLES30DeviceTest::TearDown();
        }
        void Bind(const float tint[4])
        {
            // The tint is the one value the test supplies, at the start of the buffer; both
            // matrices are built-ins that the device fills in. The buffer is a member, so it is
            // still there when a draw after Bind reads it.
            std::memcpy(values, tint, 16);
            GpuProgram* programs[kShaderTypeCount] = {};
            const GpuProgramParameters* params[kShaderTypeCount] = {};
            const uint8_t* buffers[kShaderTypeCount] = {};
            // One object holds the vertex and the fragment stage, so it goes into the vertex slot
            // and the other slots stay null.
            programs[kShaderVertex] = program;
            params[kShaderVertex] = output.GetParameterList();
            buffers[kShaderVertex] = values;
            device->SetShadersThreadable(programs, params, buffers);
        }
        void DrawQuad()
        {
            device->ImmediateBegin(kPrimitiveQuads);
            const float qx[4] = { -1, -1, 1, 1 }, qy[4] = { -1, 1, 1, -1 };
            for (int i = 0; i < 4; ++i)
                device->ImmediateVertex(qx[i], qy[i], 0);
            device->ImmediateEnd();
        }
        int BlockPosition()
        {
            // Needs a program with at least one block; the test asserts that first. The lookup
            // uses name index and size, the pair under which buffers are registered.
            const GpuProgramParameterList::ConstantBuffer& block = output.GetParameterList()->GetConstantBuffers()[0];
            return const_cast<UniformBufferSet&>(device->GetUniformBuffers()).FindUniformBuffer(block.name.index, block.size, -1);
        }

        GlslGpuProgramGLES* program = nullptr;
        CreateGpuProgramOutput output;
        alignas(16) uint8_t values[64] = {};
    };

    TEST_F(GLES30UniformBlockTest, BlocksAreWrittenThroughShadowCopiesAndUploadedOncePerDraw)
    {
        const GpuProgramParameterList& list = *output.GetParameterList();
        ASSERT_EQ(1u, list.GetConstantBuffers().size());
        EXPECT_EQ(1u, device->GetUniformBuffers().GetBufferCount()) << "the program announced its block";
        const int position = BlockPosition();
        ASSERT_GE(position, 0);

        Matrix4x4f half;
        half.SetScale(Vector3f(0.5f, 0.5f, 1.0f));
        // The other transforms were reset in SetUp, so the combined matrix in the block equals
        // this one.
        device->SetProjectionMatrix(half);
        const float red[4] = { 1, 0, 0, 1 };
        Bind(red);
        {
            GLCallRecorder recorder;
            DrawQuad();
            // The block's upload and the quad indices' first one; the vertices come from client memory.
            EXPECT_EQ(2, recorder.Count("glBufferData"));
            EXPECT_EQ(0, recorder.Count("glUniformMatrix4fv"));
            EXPECT_EQ(0, recorder.Count("glUniformMatrix3fv"));
        }
        GLint bound = 0;
        // The block's binding point has to hold the very GL buffer that the device keeps for this
        // name and size.
        gGL.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, list.GetConstantBuffers()[0].bindIndex, &bound);
        EXPECT_EQ((GLint)device->GetUniformBuffers().GetGLBuffer(position), bound);

        // The shadow copy: the transform whole, the normal matrix as 9 floats, the colour.
        const uint8_t* shadow = device->GetUniformBuffers().GetShadow(position);
        EXPECT_EQ(0, std::memcmp(shadow, half.GetPtr(), 64));
        const float normal[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
        EXPECT_EQ(0, std::memcmp(shadow + 64, normal, 36));
        // Under std140 each column of a mat3 takes 16 bytes. The matrix after the 64-byte
        // transform thus spans 48, and the colour starts at 64 + 48 = 112.
        EXPECT_EQ(0, std::memcmp(shadow + 112, red, 16));
        // The upload at the draw clears the mark, and so the next draw with equal values can skip
        // it.
        EXPECT_FALSE(device->GetUniformBuffers().IsDirty(position));

        std::vector<uint8_t> expected(kFramebufferSize * kFramebufferSize * 4, 0);
        for (int y = 0; y < kFramebufferSize; ++y)
            for (int x = 0; x < kFramebufferSize; ++x)
            {
                uint8_t* p = &expected[(y * kFramebufferSize + x) * 4];
                // Half scale maps the quad to -0.5 to 0.5, the middle half of the target: on 32
                // pixels, columns and rows 8 to 23.
                const bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
                p[0] = inside ? 255 : 0;
                p[3] = 255;
            }
        EXPECT_TRUE(FrameMatches(expected));

        // The same values again: no upload and no rebind.
        {
            GLCallRecorder recorder;
            DrawQuad();
            // Zero covers the quad indices too: the first draw uploaded them, and they are kept
            // for this one.
            EXPECT_EQ(0, recorder.Count("glBufferData"));
            EXPECT_EQ(0, recorder.Count("glBindBufferBase"));
        }
        // A new transform: one upload, the binding stays.
        device->SetProjectionMatrix(Matrix4x4f::identity);
        {
            GLCallRecorder recorder;
            DrawQuad();
            // The new data goes into the same GL buffer, so its binding still holds and no bind is
            // needed.
            EXPECT_EQ(1, recorder.Count("glBufferData"));
            EXPECT_EQ(0, recorder.Count("glBindBufferBase"));
        }
        // Bind was not called again: the tint is still red from before, and the identity transform
        // now spreads the quad over the whole target.
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, std::vector<uint8_t>({ 255, 0, 0, 255 }).data()));
    }
}
