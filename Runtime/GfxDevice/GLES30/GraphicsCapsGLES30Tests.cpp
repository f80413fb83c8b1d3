/*
 * Checks the GL ES 3.0 capability probe twice over: against the real Mesa driver, and against
 * canned driver answers put in place by swapping two function pointers in gGL. The probe writes to
 * the process-wide capability record, so the fixture saves that record and the pointers before
 * each test and puts them back afterwards. A test first chooses its answers, then calls Probe,
 * then reads the record. The last two tests use a device fixture instead and look at device
 * creation and default formats.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <string>
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES30/GraphicsCapsGLES30.h"
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // The canned answers sit in static members because GL calls plain functions, which have no
    // object to reach. They are therefore shared by all tests of this fixture, and TearDown has to
    // clear them.
    class GLES30CapsTest : public GLTestFixture
    {
    protected:
        GLES30CapsTest()
            : GLTestFixture(3) {}
        void SetUp() override
        {
            GLTestFixture::SetUp();
            // The record and the pointers are saved after the base class has set up, so TearDown
            // puts back exactly what the base left in place.
            m_SavedCaps = GetGraphicsCaps();
            m_SavedGetString = gGL.glGetString;
            m_SavedGetIntegerv = gGL.glGetIntegerv;
            ResetGLExtensionCache();
        }
        void TearDown() override
        {
            // The real functions return before the base class tears down, so that its GL calls
            // reach the driver and not the canned answers.
            gGL.glGetString = m_SavedGetString;
            gGL.glGetIntegerv = m_SavedGetIntegerv;
            g_Strings.clear();
            g_Integers.clear();
            GetGraphicsCaps() = m_SavedCaps;
            // Extensions looked up under canned strings must not answer for the next test.
            ResetGLExtensionCache();
            GLTestFixture::TearDown();
        }
        // Returns the global record itself, not a copy. A reference kept from one call shows the
        // new values after the next one.
        GraphicsCapabilities& Probe()
        {
            // A test may change the extension string between two probes, and a cached list would
            // still answer for the former string.
            ResetGLExtensionCache();
            // Holds back the probe's console output until the function returns.
            ConsoleCapture quiet;
            InitGfxCapsGLES30(GetGraphicsCaps());
            return GetGraphicsCaps();
        }
        // The driver answers with canned strings and limits; other queries reach Mesa.
        void UseCannedAnswers(const char* renderer, const char* extensions, std::map<GLenum, GLint> integers = {})
        {
            g_Strings[GL_RENDERER] = renderer;
            g_Strings[GL_VENDOR] = "Canned";
            g_Strings[GL_VERSION] = "OpenGL ES 3.0 Canned";
            // Extensions are given as one string with spaces between the names.
            g_Strings[GL_EXTENSIONS] = extensions;
            // Replaces the whole map, so a limit canned by an earlier call does not linger: after
            // a call with 0 texture units, a call without limits gets Mesa's own number again.
            g_Integers = integers;
            // Taken from the saved pointers and not from gGL. On a second call within one test gGL
            // already holds the canned functions, and they would then call themselves without end.
            g_RealGetString = m_SavedGetString;
            g_RealGetIntegerv = m_SavedGetIntegerv;
            gGL.glGetString = CannedGetString;
            gGL.glGetIntegerv = CannedGetIntegerv;
        }

        // The returned pointer refers to the string stored in the map, so it holds only until that
        // entry is changed or cleared.
        static const GLubyte* GL_APIENTRY CannedGetString(GLenum name)
        {
            auto found = g_Strings.find(name);
            return found != g_Strings.end() ? reinterpret_cast<const GLubyte*>(found->second.c_str()) : g_RealGetString(name);
        }
        // Writes a single integer, so only limits that have one value can be canned.
        static void GL_APIENTRY CannedGetIntegerv(GLenum name, GLint* value)
        {
            auto found = g_Integers.find(name);
            if (found != g_Integers.end())
                *value = found->second;
            else
                g_RealGetIntegerv(name, value);
        }

        static std::map<GLenum, std::string> g_Strings;
        static std::map<GLenum, GLint> g_Integers;
        static decltype(GLApi::glGetString) g_RealGetString;
        static decltype(GLApi::glGetIntegerv) g_RealGetIntegerv;

        // A full copy, since a probe rewrites the whole record and not just a few fields.
        GraphicsCapabilities m_SavedCaps;
        decltype(GLApi::glGetString) m_SavedGetString = nullptr;
        decltype(GLApi::glGetIntegerv) m_SavedGetIntegerv = nullptr;
    };
    std::map<GLenum, std::string> GLES30CapsTest::g_Strings;
    std::map<GLenum, GLint> GLES30CapsTest::g_Integers;
    decltype(GLApi::glGetString) GLES30CapsTest::g_RealGetString = nullptr;
    decltype(GLApi::glGetIntegerv) GLES30CapsTest::g_RealGetIntegerv = nullptr;

    // Runs the probe on the real driver. Limits that vary are compared with values queried here,
    // the rest with fixed expectations.
    TEST_F(GLES30CapsTest, MesaFillsTheRecordAsAGLES30Context)
    {
        // Fatal on failure, because the expectations below mean nothing on a context of another
        // version.
        ASSERT_NE(nullptr, std::strstr((const char*)gGL.glGetString(GL_VERSION), "OpenGL ES 3.0"));
        // Queried directly, so that the expected values rest on the driver and not on the probe
        // under test. Each one then goes through the same cap: 8 attachments are expected as 4, 16
        // attributes as 11.
        GLint combined = 0, attachments = 0, attributes = 0;
        gGL.glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &combined);
        gGL.glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &attachments);
        gGL.glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
        const GraphicsCapabilities& caps = Probe();
        EXPECT_EQ(30, caps.shaderCaps);
        EXPECT_EQ(4, caps.maxLights);
        EXPECT_EQ(combined > 16 ? 16 : combined, caps.maxTexUnits) << combined;
        EXPECT_EQ(caps.maxTexUnits, caps.maxTexCoords);
        EXPECT_EQ(caps.maxTexUnits, caps.maxTexImageUnits);
        EXPECT_EQ(attachments > 4 ? 4 : attachments, caps.maxMRTs) << attachments;
        EXPECT_EQ(attributes > 11 ? 11 : attributes, caps.gles.maxAttributes) << attributes;
        // The number of the core GL_HALF_FLOAT constant. The older OES extension uses a different
        // one, which would not match.
        EXPECT_EQ(0x140Bu, caps.gles.halfFloatType);
        EXPECT_EQ(1, caps.imageEffectSupport);
        EXPECT_TRUE(caps.hasStencil);
        EXPECT_TRUE(caps.hasMultiSample);
        EXPECT_FALSE(caps.hasMultiSampleRenderToTexture);
        EXPECT_TRUE(caps.has3DTexture);
        EXPECT_EQ(2, caps.npot);
        EXPECT_EQ(2, caps.npotRT);
        EXPECT_FALSE(caps.hasRenderTargetMipMaps);
        EXPECT_FALSE(caps.hasSRGBReadWrite);
        EXPECT_FALSE(caps.disableScreenSpaceShadows);
        EXPECT_TRUE(caps.hasBlendMinMax);
        EXPECT_TRUE(caps.hasTwoSidedStencil);
        EXPECT_TRUE(caps.hasNativeShadowMap);
        EXPECT_TRUE(caps.hasAnisoFilter);
        // An exact figure from the Mesa driver, like the two uniform limits further down. A driver
        // with other limits fails here even though the probe works.
        EXPECT_EQ(16, caps.maxAnisoLevel);
        EXPECT_TRUE(caps.gles.hasUniformBuffers);
        EXPECT_TRUE(caps.gles.isAdrenoOrTegra);
        EXPECT_TRUE(caps.gles.isPvrGpu);
        EXPECT_TRUE(caps.gles.hasTransformFeedbackSkinning);
        // Mesa's renderer is not detected as Adreno, so these three flags take the values opposite
        // to those in the Adreno case of the next test.
        EXPECT_TRUE(caps.gles.hasBufferRangeMapping);
        EXPECT_FALSE(caps.gles.keepDynamicBuffersUnmapped);
        EXPECT_TRUE(caps.gles.hasUniformBufferSkinning);
        EXPECT_FALSE(caps.gles.isEmulator);
        EXPECT_EQ(65536, caps.gles.maxUniformBlockSize);
        EXPECT_EQ(16384, caps.gles.maxVertexUniformComponents);
        EXPECT_GT(caps.maxTextureSize, 0);
        EXPECT_GT(caps.maxCubeMapSize, 0);
        EXPECT_GT(caps.maxRenderTextureSize, 0);
        EXPECT_TRUE(caps.clearWholeRenderTargets);

        for (int f = 0; f < kTexFormatFlagCount; ++f)
        {
            // True for 0 to 13, 34 and 41 to 59. So Mesa is expected to offer S3TC (10 to 12) and
            // ASTC (48 to 59), but not the Apple BGRA extension (14), PVRTC (30 to 33) or ATC (35
            // and 36).
            const bool native = f <= 13 || f == 34 || (f >= 41 && f <= 59);
            EXPECT_EQ(native, caps.supportsTextureFormat[f]) << "texture format " << f;
        }
        // Only the two entries that the probe always clears are off. The float formats are on,
        // which means Mesa must report GL_EXT_color_buffer_float.
        for (int f = 0; f < kRTFormatFlagCount; ++f)
            EXPECT_EQ(f != 10 && f != 20, caps.supportsRenderTextureFormat[f]) << "render-texture format " << f;
    }

    // Each block cans one kind of driver, probes once and then reads the global record for its
    // other checks.
    TEST_F(GLES30CapsTest, CannedDriversChangeWhatTheirStringsAndLimitsSay)
    {
        // Leaves out the S3TC, PVRTC and BGRA names, so a case that needs one of them has to pass
        // its own string.
        const char* kMesaLike = "GL_EXT_color_buffer_float GL_EXT_texture_filter_anisotropic GL_KHR_texture_compression_astc_ldr";
        // Texture units and colour attachments are clamped.
        UseCannedAnswers("Canned GPU", kMesaLike, { { GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 32 }, { GL_MAX_COLOR_ATTACHMENTS, 8 } });
        // 32 units are cut to 16. The next line reads the same probe's result, where 8 attachments
        // became 4.
        EXPECT_EQ(16, Probe().maxTexUnits);
        EXPECT_EQ(4, GetGraphicsCaps().maxMRTs);
        UseCannedAnswers("Canned GPU", kMesaLike, { { GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 0 } });
        // The lower end of the clamp: a driver that reports no units still yields 1.
        EXPECT_EQ(1, Probe().maxTexImageUnits);

        // Float colour buffers, the packed HDR format among them, need the extension.
        UseCannedAnswers("Canned GPU", "GL_EXT_texture_filter_anisotropic");
        // This refers to the global record, so the loops over it must run before the next Probe
        // call rewrites it.
        const GraphicsCapabilities& caps = Probe();
        // The same numbers as the probe's own two lists. A format that moves from one list to the
        // other has to move here too.
        for (int f : { 2, 9, 11, 12, 13, 14, 15 })
            EXPECT_FALSE(caps.supportsRenderTextureFormat[f]) << f;
        for (int f : { 0, 1, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19 })
            EXPECT_TRUE(caps.supportsRenderTextureFormat[f]) << f;
        // The canned string does not name the ASTC extension, so the whole range must be off.
        for (int f = 48; f <= 59; ++f)
            EXPECT_FALSE(caps.supportsTextureFormat[f]) << f;

        // BGRA needs the Apple extension on 3.0; the EXT one (enough on 2.0) is not.
        UseCannedAnswers("Canned GPU", "GL_EXT_texture_format_BGRA8888");
        EXPECT_FALSE(Probe().supportsTextureFormat[14]);
        EXPECT_FALSE(GetGraphicsCaps().hasAnisoFilter);
        // Without the extension the level is a plain 1 and the driver is not asked.
        EXPECT_EQ(1, GetGraphicsCaps().maxAnisoLevel);
        UseCannedAnswers("Canned GPU", "GL_APPLE_texture_format_BGRA8888 GL_IMG_texture_compression_pvrtc GL_EXT_texture_compression_dxt1");
        EXPECT_TRUE(Probe().supportsTextureFormat[14]);
        // The DXT1 extension alone switches on entry 10 and leaves 11 off, while full S3TC support
        // would set both.
        EXPECT_TRUE(GetGraphicsCaps().supportsTextureFormat[10]);
        EXPECT_FALSE(GetGraphicsCaps().supportsTextureFormat[11]);
        for (int f = 30; f <= 33; ++f)
            EXPECT_TRUE(GetGraphicsCaps().supportsTextureFormat[f]) << f;

        // Adreno maps no buffer ranges and keeps dynamic buffers unmapped.
        UseCannedAnswers("Adreno (TM) 330", kMesaLike);
        // Only the renderer string differs from the first case, so these flags follow from the
        // detected GPU and not from the extensions.
        EXPECT_FALSE(Probe().gles.hasBufferRangeMapping);
        EXPECT_TRUE(GetGraphicsCaps().gles.keepDynamicBuffersUnmapped);
        EXPECT_FALSE(GetGraphicsCaps().gles.hasUniformBufferSkinning);
        EXPECT_TRUE(GetGraphicsCaps().gles.isAdrenoGpu);
        EXPECT_FALSE(GetGraphicsCaps().gles.isEmulator);

        UseCannedAnswers("Mali OpenGL ES Emulator", kMesaLike);
        // The emulator's name must also count as a Mali GPU: the emulator flag comes on top of the
        // GPU family and does not replace it.
        EXPECT_TRUE(Probe().gles.isEmulator);
        EXPECT_TRUE(GetGraphicsCaps().gles.isMaliGpu);
        EXPECT_TRUE(GetGraphicsCaps().gles.hasBufferRangeMapping);
    }

    // Dirties the record by hand in place of an earlier probe and expects the next probe to undo
    // it.
    TEST_F(GLES30CapsTest, AnEarlier20ProbeLeavesNothingBehind)
    {
        GraphicsCapabilities& caps = GetGraphicsCaps();
        // InitGfxCapsGLES30 assigns neither of these entries itself, so they come back to true
        // through its reset of the record. The mip map flag below is different, as the probe sets
        // that one explicitly.
        caps.supportsTextureFormat[5] = caps.supportsTextureFormat[8] = false;
        caps.gles.treatGreaterAlphaTestAsOff = caps.gles.forceFullColorMaskOnMSAA = true;
        caps.hasRenderTargetMipMaps = true;
        Probe();
        EXPECT_TRUE(caps.supportsTextureFormat[5]);
        EXPECT_TRUE(caps.supportsTextureFormat[8]);
        EXPECT_FALSE(caps.gles.treatGreaterAlphaTestAsOff);
        EXPECT_FALSE(caps.gles.forceFullColorMaskOnMSAA);
        EXPECT_FALSE(caps.hasRenderTargetMipMaps);
    }

    // Checks that the probe leaves the 3.0 entry point table active, with the core functions
    // loaded under their core names.
    TEST_F(GLES30CapsTest, The30TableHoldsTheCoreFunctionsAndIsActive)
    {
        Probe();
        const GLESEntryPoints& table = GetGLES30EntryPoints();
        // Compares addresses: the active table has to be the 3.0 table itself, not one with equal
        // contents.
        EXPECT_EQ(&table, GetGLESEntryPoints());
        const struct
        {
            // Points at the table's slot, so the value is read in the loop below.
            void* const* slot;
            const char* name;
        } core[] = {
            { &table.glGenQueries, "glGenQueries" },
            { &table.glDeleteQueries, "glDeleteQueries" },
            { &table.glBeginQuery, "glBeginQuery" },
            { &table.glEndQuery, "glEndQuery" },
            { &table.glGetQueryObjectuiv, "glGetQueryObjectuiv" },
            { &table.glGetProgramBinary, "glGetProgramBinary" },
            { &table.glProgramBinary, "glProgramBinary" },
            { &table.glGetActiveUniformBlockiv, "glGetActiveUniformBlockiv" },
            { &table.glGetActiveUniformBlockName, "glGetActiveUniformBlockName" },
            { &table.glUniformBlockBinding, "glUniformBlockBinding" },
            { &table.glGetActiveUniformsiv, "glGetActiveUniformsiv" },
            { &table.glBindBufferBase, "glBindBufferBase" },
            { &table.glMapBufferRange, "glMapBufferRange" },
            { &table.glUnmapBuffer, "glUnmapBuffer" },
            { &table.glFlushMappedBufferRange, "glFlushMappedBufferRange" },
            { &table.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisample" },
        };
        for (const auto& entry : core)
        {
            // The null check is needed beside the comparison, because a symbol that is missing on
            // both sides would compare equal.
            EXPECT_NE(nullptr, *entry.slot) << entry.name;
            EXPECT_EQ(LookupGLSymbol(entry.name), *entry.slot) << entry.name;
        }
        // These extension variants stay null on 3.0, even where a core function does similar work,
        // as glMapBufferRange does for glMapBufferOES.
        EXPECT_EQ(nullptr, table.glDiscardFramebufferEXT);
        EXPECT_EQ(nullptr, table.glMapBufferOES);
        EXPECT_EQ(nullptr, table.glResolveMultisampleFramebufferAPPLE);
        EXPECT_EQ(nullptr, table.glFramebufferTexture2DMultisample);
        EXPECT_EQ(nullptr, table.glDrawBuffersNV);
        // The debug entry points come from the common loader.
        EXPECT_NE(nullptr, table.glDebugMessageCallback);
        EXPECT_TRUE(GetGraphicsCaps().gles.hasDebugKHR);
    }

    class GLES30DeviceCreationTest : public GLES30DeviceTestFixture
    {
    };

    TEST_F(GLES30DeviceCreationTest, TheDeviceAnnouncesItselfAndStandsOnPlaceholders)
    {
        // A second device, made beside the one the fixture owns, because the creation message has
        // to be captured while the device is being made.
        GfxDevice* other = nullptr;
        {
            // The inner scope ends the capture before the remaining checks run.
            ConsoleCapture console;
            other = CreateGfxDeviceGLES30();
            EXPECT_NE(std::string::npos, console.Text().find("Creating OpenGL ES 3.0 graphics device\n")) << console.Text();
            EXPECT_EQ(std::string::npos, console.Text().find("OpenGLES2.0")) << console.Text();
        }
        ASSERT_NE(nullptr, other);
        EXPECT_EQ(kGfxRendererOpenGLES30, other->GetRenderer());
        // The test owns this device and frees it under the kMemGfxDevice label. The checks after
        // this line are on the fixture's device.
        DUROZ_DELETE(other, kMemGfxDevice);

        EXPECT_EQ(kGfxRendererOpenGLES30, device->GetRenderer());
        EXPECT_TRUE(device->IsThreadable());
        const RenderSurfaceBase* color = device->GetBackBufferColorSurface().object;
        const RenderSurfaceBase* depth = device->GetBackBufferDepthSurface().object;
        ASSERT_NE(nullptr, color);
        ASSERT_NE(nullptr, depth);
        EXPECT_TRUE(color->colorSurface);
        EXPECT_TRUE(color->backBuffer);
        EXPECT_FALSE(depth->colorSurface);
        EXPECT_TRUE(depth->backBuffer);
        // A placeholder for the back buffer may have no size, but its sample count is still 1 and
        // not 0.
        EXPECT_EQ(0, color->width);
        EXPECT_EQ(1, color->samples);
        // A new device renders to the back buffer until it is told otherwise, so both getters must
        // return the same objects.
        EXPECT_EQ(color, device->GetActiveRenderColorSurface(0).object);
        EXPECT_EQ(depth, device->GetActiveRenderDepthSurface().object);
    }

    TEST_F(GLES30DeviceCreationTest, DefaultFormatsFollowTheSupportFlags)
    {
        EXPECT_EQ(0, device->GetDefaultRTFormat());
        GraphicsCapabilities& caps = GetGraphicsCaps();
        // The flag is changed after the device was made, so the test passes only if the device
        // reads it on each call. With entry 2 on the HDR default is 2; with it off the default
        // falls back to 0, the ordinary format.
        caps.supportsRenderTextureFormat[2] = true;
        EXPECT_EQ(2, device->GetDefaultHDRRTFormat());
        caps.supportsRenderTextureFormat[2] = false;
        EXPECT_EQ(0, device->GetDefaultHDRRTFormat());
    }
}
