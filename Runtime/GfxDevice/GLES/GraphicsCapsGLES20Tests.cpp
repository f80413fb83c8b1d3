/*
 * Checks the capability probe in three ways. One test creates a real device and compares the whole
 * record with fixed values. Others replace glGetString, the symbol lookup or the device profile,
 * so that a chosen renderer, extension list, set of exports or model drives the same code. The
 * plain rules are tested from tables without a context. The fixture swaps the global record and
 * the GL string function in and out around each test, because the probe writes to shared state.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Tests/Support/LogCapture.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GraphicsCapsGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Tests/Support/GLTestFixture.h"

namespace
{
    // Probes start from a fresh record and a fresh extension string.
    class GLES20CapsTest : public GLTestFixture
    {
    protected:
        // The base class sets up first, then the current record is saved before being cleared.
        // Resetting the extension cache makes the next query read the list again, so a test may
        // install its canned strings any time before its first probe.
        void SetUp() override
        {
            GLTestFixture::SetUp();
            m_Saved = GetGraphicsCaps();
            GetGraphicsCaps() = GraphicsCapabilities();
            ResetGLExtensionCache();
            m_RealGetString = gGL.glGetString;
        }
        // Undoes SetUp in reverse. The real string function returns before the cache is reset, so
        // a canned extension list can't be picked up by a later test.
        void TearDown() override
        {
            gGL.glGetString = m_RealGetString;
            SetGLSymbolLookup(nullptr);
            ResetGLExtensionCache();
            GetGraphicsCaps() = m_Saved;
            GLTestFixture::TearDown();
        }
        GraphicsCapabilities m_Saved;
        // Kept so that TearDown can restore it, and so that a test can read the real version text
        // without going through gGL.
        const GLubyte*(GL_APIENTRY* m_RealGetString)(GLenum) = nullptr;
    };

    TEST_F(GLES20CapsTest, MesaUnderTheOverrideProbesToTheExpectedRecord)
    {
        ConsoleCapture console;
        // Creating the device runs the probe into the global record, so caps below is read only
        // after this call. The assertion stops the test before a null device is used.
        GfxDevice* device = CreateGfxDeviceGLES20();
        ASSERT_NE(nullptr, device);
        EXPECT_TRUE(console.Contains("Creating OpenGLES2.0 graphics device\n"));
        const GraphicsCapabilities& caps = GetGraphicsCaps();
        EXPECT_TRUE(console.Contains(std::string("Renderer: ") + caps.rendererString.c_str() + "\n"));
        EXPECT_TRUE(console.Contains(std::string("Vendor:   ") + caps.vendorString.c_str() + "\n"));
        EXPECT_TRUE(console.Contains(std::string("Version:  ") + caps.versionString.c_str() + "\n"));
        EXPECT_TRUE(console.Contains("GL_OES_depth_texture"));

        const std::string version = reinterpret_cast<const char*>(m_RealGetString(GL_VERSION));
        // Finds the third space, independently of the word splitter under test. In "OpenGL ES 2.0
        // Mesa 22.3.6" the spaces are at 6, 9 and 13, so the driver text starts at 14.
        const size_t third = version.find(' ', version.find(' ', version.find(' ') + 1) + 1);
        EXPECT_EQ(version.substr(third + 1), caps.driverVersionString.c_str());
        EXPECT_EQ(version, caps.deviceVersionString.c_str());
        EXPECT_EQ(30, caps.shaderCaps);
        EXPECT_EQ(4, caps.maxLights);

        // Flags and counts share one table by converting to int, so a flag is expected as 0 or 1.
        // The numbers hold for the driver the tests run on; another driver may rightly report
        // other limits.
        const struct
        {
            const char* name;
            int value;
            int expected;
        } values[] = {
            { "PowerVR", caps.gles.isPvrGpu, 1 }, { "client memory", caps.gles.useClientMemoryForDynamic, 1 }, { "greater alpha rule", caps.gles.treatGreaterAlphaTestAsOff, 1 }, { "Mali", caps.gles.isMaliGpu, 0 }, { "Adreno", caps.gles.isAdrenoGpu, 0 }, { "Tegra", caps.gles.isTegraGpu, 0 }, { "Adreno or Tegra", caps.gles.isAdrenoOrTegra, 0 }, { "texture units", caps.maxTexUnits, 16 }, { "texture coords", caps.maxTexCoords, 16 }, { "image units", caps.maxTexImageUnits, 16 }, { "anisotropy", caps.maxAnisoLevel, 16 }, { "npot", caps.npot, 2 }, { "npot RT", caps.npotRT, 2 }, { "multisampling", caps.hasMultiSample, 0 }, { "samples", caps.gles.maxSamples, 0 }, { "sRGB", caps.hasSRGBReadWrite, 0 }, { "shadow comparison", caps.hasNativeShadowMap, 0 }, { "QCOM alpha test", caps.gles.hasAlphaTestQCOM, 0 }, { "debug markers", caps.gles.hasDebugMarkers, 0 }, { "KHR debug", caps.gles.hasDebugKHR, 1 }, { "discard", caps.gles.hasDiscardFramebuffer, 1 }, { "map buffer", caps.gles.hasMapbuffer, 1 }, { "map buffer range", caps.gles.hasMapbufferRange, 1 }, { "depth24", caps.gles.hasDepth24, 1 }, { "depth textures", caps.hasNativeDepthTexture, 1 }, { "packed stencil", caps.hasRenderTargetStencil, 1 }, { "stencil with depth texture", caps.hasStencilInDepthTexture, 1 }, { "two-sided stencil", caps.hasTwoSidedStencil, 1 }, { "draw buffers", caps.gles.hasDrawBuffersNV, 1 }, { "render targets", caps.maxMRTs, 4 }, { "clear whole targets", caps.clearWholeRenderTargets, 1 }, { "half-float type", (int)caps.gles.halfFloatType, 0x8D61 }, { "image effects", caps.imageEffectSupport, 1 }, { "stencil", caps.hasStencil, 1 }
        };
        // The name is added to the message because a failure would otherwise show only two
        // numbers.
        for (const auto& v : values)
            EXPECT_EQ(v.expected, v.value) << v.name;

        // InitGfxCapsGLES20 doesn't assign entries 0, 1, 4, 7 and 13 itself, so a failure on one
        // of them has its cause outside that function's format rules.
        for (int f : { 10, 11, 12, 14, 34, 0, 1, 4, 7, 13 })
            EXPECT_TRUE(caps.supportsTextureFormat[f]) << "texture format " << f;
        for (int f : { 5, 8, 9, 30, 31, 32, 33, 35, 36, 15, 59 })
            EXPECT_FALSE(caps.supportsTextureFormat[f]) << "texture format " << f;
        // Indexed by render-texture format. Entries 2, 13 and 15 are the half-float probes and are
        // on, while 11, 12 and 14 are the full-float ones and are off. Entry 1 follows the
        // depth-texture flag and entry 3 the shadow-sampler flag.
        const bool rtOn[kRTFormatFlagCount] = { 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0 };
        for (int f = 0; f < kRTFormatFlagCount; ++f)
            EXPECT_EQ(rtOn[f], caps.supportsRenderTextureFormat[f]) << "render-texture format " << f;

        // The format probe leaves the bindings as it found them.
        GLint framebuffer = -1;
        // Starting from -1 means a query that writes nothing can't pass as a restored binding.
        gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        EXPECT_EQ((GLint)Framebuffer(), framebuffer);
        EXPECT_EQ(kGfxRendererOpenGLES20Mobile, device->GetRenderer());
        EXPECT_TRUE(device->IsThreadable());
        EXPECT_EQ(kDepthFormat24, device->GetBackBufferDepthFormat());
        // Deleted in the test body, before TearDown puts the saved record back.
        DUROZ_DELETE(device, kMemGfxDevice);
    }

    // The rejected rows each break one condition: too few words, a first word other than "OpenGL",
    // a second that isn't "ES", or a third that doesn't start with a digit. Empty and null input
    // end in "n/a" as well.
    TEST(GLES20CapsRules, DriverVersionIsWhatFollowsTheThirdWord)
    {
        const struct
        {
            const char* version;
            const char* driver;
        } cases[] = {
            { "OpenGL ES 2.0", "n/a" }, { "OpenGL ES 2.0 Mesa 22.3.6", "Mesa 22.3.6" }, { "OpenGL ES 2.0 IMGSGX543", "IMGSGX543" }, { "WebGL ES 2.0 driver", "n/a" }, { "OpenGL ES x2.0 driver", "n/a" }, { "OpenGL GL 2.0 driver", "n/a" }, { "", "n/a" }, { nullptr, "n/a" }
        };
        // The message picks "(null)" itself, because streaming a null character pointer is
        // undefined.
        for (const auto& c : cases)
            EXPECT_EQ(c.driver, std::string(DriverVersionFromVersionString(c.version).c_str())) << (c.version ? c.version : "(null)");
    }

    TEST(GLES20CapsRules, VideoMemoryAndClamps)
    {
        // Exact float comparison works here, since the results are small powers of two. 1000 and
        // 1024 both land on 256, which shows the rounding up, while 512 is already a power of two
        // and isn't doubled.
        EXPECT_EQ(128.0f, VideoMemoryFromPhysicalMemory(512));
        EXPECT_EQ(256.0f, VideoMemoryFromPhysicalMemory(1000));
        EXPECT_EQ(256.0f, VideoMemoryFromPhysicalMemory(1024));
        EXPECT_EQ(16, ClampTextureUnits(32));
        EXPECT_EQ(1, ClampTextureUnits(0));
        EXPECT_EQ(8, ClampTextureUnits(8));
        EXPECT_EQ(4, ClampDrawBuffers(8));
        EXPECT_EQ(1, ClampDrawBuffers(0));
        EXPECT_EQ(2, ClampDrawBuffers(2));
    }

    // The rows sit on the edges of the rule: model number 4 passes and 5 doesn't, 4.3 passes and
    // 4.2.1 doesn't, and 5.0 is already outside. "4.99" shows that parts compare as numbers, and
    // "iPad2," has no number at all.
    TEST(GLES20CapsRules, ColorMaskWorkaroundNeedsTheProfile)
    {
        const struct
        {
            const char* model;
            const char* version;
            bool needed;
        } cases[] = {
            { "iPad2,1", "4.3", true }, { "iPad2,4", "4.3.5", true }, { "iPad2,4", "4.99", true }, { "iPad2,5", "4.3", false }, { "iPad2,1", "4.2.1", false }, { "iPad2,1", "5.0", false }, { "iPad2,1", "5.1", false }, { "iPad3,1", "4.3", false }, { "iPad2,", "4.3", false }, { "", "", false }, { nullptr, "4.3", false }
        };
        for (const auto& c : cases)
            EXPECT_EQ(c.needed, NeedsFullColorMaskOnMSAA(c.model, c.version)) << (c.model ? c.model : "(null)") << " " << c.version;
    }

    TEST(GLES20CapsRules, ExtensionWordsMatchWhole)
    {
        const char* list = "GL_OES_depth24 GL_OES_depth_texture";
        EXPECT_FALSE(HasExtensionWord(list, "GL_OES_depth"));
        EXPECT_TRUE(HasExtensionWord(list, "GL_OES_depth_texture"));
        EXPECT_TRUE(HasExtensionWord(list, "GL_OES_depth24"));
        EXPECT_FALSE(HasExtensionWord(list, ""));
        // The text occurs in the list in full, yet a name containing a space is not one extension.
        EXPECT_FALSE(HasExtensionWord(list, "GL_OES_depth24 GL_OES_depth_texture"));
        EXPECT_FALSE(HasExtensionWord(nullptr, "GL_OES_depth24"));
        // The name occurs twice here, once after an X and once at the end, but neither place has a
        // word boundary on both sides.
        EXPECT_FALSE(HasExtensionWord("XGL_fooGL_foo", "GL_foo"));
        EXPECT_FALSE(HasExtensionWord("GL_fooGL_foo", "GL_foo"));
        // The search has to continue past the two partial hits to reach the separate word at the
        // end.
        EXPECT_TRUE(HasExtensionWord("XGL_fooGL_foo GL_foo", "GL_foo"));
        EXPECT_TRUE(HasExtensionWord("GL_foo", "GL_foo"));
    }

    // Canned strings stand in for the context's.
    const char* g_Renderer = "";
    const char* g_Extensions = "";
    // Takes the place of the GL function pointer, so it needs the same signature and calling
    // convention. Only strings are canned: integer limits still come from the real context. The
    // globals are read at each call, and names not listed give null.
    const GLubyte* GL_APIENTRY CannedGetString(GLenum name)
    {
        switch (name)
        {
            case GL_RENDERER: return reinterpret_cast<const GLubyte*>(g_Renderer);
            case GL_EXTENSIONS: return reinterpret_cast<const GLubyte*>(g_Extensions);
            case GL_VENDOR: return reinterpret_cast<const GLubyte*>("Canned");
            case GL_VERSION: return reinterpret_cast<const GLubyte*>("OpenGL ES 2.0 canned build 7");
            default: return nullptr;
        }
    }

    TEST_F(GLES20CapsTest, CannedAdrenoRendererAndMissingExtensions)
    {
        g_Renderer = "Adreno (TM) 320";
        // A null list stands for a failing glGetString, which is different from an empty one: it
        // takes the branch that prints the failure line.
        g_Extensions = nullptr;
        gGL.glGetString = CannedGetString;
        ConsoleCapture console;
        GraphicsCapabilities& caps = GetGraphicsCaps();
        InitGfxCapsGLES20(caps);
        EXPECT_TRUE(console.Contains("glGetString(GL_EXTENSIONS) - failure"));
        EXPECT_TRUE(caps.gles.isAdrenoGpu);
        // Both vendor flags are set at once, since the probe marks every renderer as PowerVR while
        // still recognizing Adreno by name.
        EXPECT_TRUE(caps.gles.isPvrGpu);
        EXPECT_TRUE(caps.gles.isAdrenoOrTegra);
        EXPECT_TRUE(caps.gles.flushAfterTextureUpload);
        EXPECT_EQ("canned build 7", std::string(caps.driverVersionString.c_str()));
        EXPECT_FALSE(caps.hasNativeDepthTexture);
        EXPECT_FALSE(caps.hasRenderTargetStencil);
        EXPECT_EQ(1, caps.npot);
        // Without the draw-buffers extensions the probe leaves maxMRTs alone, so this is the value
        // of a fresh record.
        EXPECT_EQ(1, caps.maxMRTs);
        EXPECT_EQ(1, caps.maxAnisoLevel);
    }

    TEST_F(GLES20CapsTest, CannedExtensionsDecideSRGBAndDepthStencil)
    {
        g_Renderer = "Adreno (TM) 330";
        // Each absence matters: without GL_NV_sRGB_formats the sRGB flag stays off despite
        // GL_EXT_sRGB, and without the cube-map depth extension the Adreno exception applies.
        g_Extensions = "GL_EXT_sRGB GL_OES_packed_depth_stencil GL_OES_depth_texture";
        gGL.glGetString = CannedGetString;
        ConsoleCapture console;
        GraphicsCapabilities& caps = GetGraphicsCaps();
        InitGfxCapsGLES20(caps);
        EXPECT_FALSE(caps.hasSRGBReadWrite);
        EXPECT_TRUE(caps.hasTwoSidedStencil);
        // Adreno needs the cube-map depth extension for stencil with depth textures.
        EXPECT_FALSE(caps.hasStencilInDepthTexture);
        // Depth textures are available here, so this is false only because it is derived after the
        // Adreno exception has cleared hasStencilInDepthTexture.
        EXPECT_FALSE(caps.hasStencilDepthTexture);
        EXPECT_TRUE(caps.supportsRenderTextureFormat[1]);
    }

    // Which names the symbol lookup "exports".
    std::vector<std::string> g_Exported;
    // The address encodes the position in g_Exported: index 0 gives 0x1000, index 1 gives 0x1010
    // and index 3 gives 0x1030. A test can thus tell which name filled a slot. The addresses are
    // only compared and must not be called, and reordering a list changes the expected values.
    void* FakeLookup(const char* name)
    {
        for (size_t i = 0; i < g_Exported.size(); ++i)
        {
            if (g_Exported[i] == name)
                return reinterpret_cast<void*>(0x1000 + i * 16);
        }
        return nullptr;
    }

    TEST_F(GLES20CapsTest, SuffixFallbackFindsTheExtensionName)
    {
        // Only the suffixed name is exported, so a filled glMapBufferRange slot proves that the
        // loader tried more than the plain name.
        g_Exported = { "glMapBufferRangeEXT" };
        SetGLSymbolLookup(FakeLookup);
        LoadGLES20EntryPoints();
        const GLESEntryPoints& t = GetGLES20EntryPoints();
        EXPECT_EQ(reinterpret_cast<void*>(0x1000), t.glMapBufferRange);
        EXPECT_EQ(nullptr, t.glUnmapBuffer);
        EXPECT_EQ(nullptr, t.glGenQueries);
        // Loading also makes the 2.0 table the active one.
        EXPECT_EQ(&GetGLES20EntryPoints(), GetGLESEntryPoints());
    }

    TEST_F(GLES20CapsTest, AppleAndEXTMultisamplingBothLoadable)
    {
        g_Exported = { "glRenderbufferStorageMultisampleAPPLE", "glResolveMultisampleFramebufferAPPLE",
                       "glRenderbufferStorageMultisampleEXT", "glFramebufferTexture2DMultisampleEXT" };
        g_Extensions = "GL_APPLE_framebuffer_multisample GL_EXT_multisampled_render_to_texture";
        gGL.glGetString = CannedGetString;
        SetGLSymbolLookup(FakeLookup);
        // The table must be filled before the detection runs, as its result depends on which
        // functions were found.
        LoadGLES20EntryPoints();
        bool apple = false, renderToTexture = false;
        GLenum limit = 0;
        DetectGLESMultisampling(apple, renderToTexture, limit);
        EXPECT_TRUE(apple);
        EXPECT_TRUE(renderToTexture);
        EXPECT_EQ(0x8D57u, limit);
        const GLESEntryPoints& t = GetGLES20EntryPoints();
        // Both storage functions are exported, and index 2, the EXT one, ends up in the shared
        // slot. The resolve function at index 1 has its own slot and stays beside it.
        EXPECT_EQ(reinterpret_cast<void*>(0x1000 + 2 * 16), t.glRenderbufferStorageMultisample);
        EXPECT_EQ(reinterpret_cast<void*>(0x1000 + 1 * 16), t.glResolveMultisampleFramebufferAPPLE);
        EXPECT_EQ(reinterpret_cast<void*>(0x1000 + 3 * 16), t.glFramebufferTexture2DMultisample);
    }

    TEST_F(GLES20CapsTest, ExtensionWithoutItsEntryPointsLeavesTheFlagOff)
    {
        g_Exported = { "glRenderbufferStorageMultisampleIMG" };
        g_Extensions = "GL_IMG_multisampled_render_to_texture";
        gGL.glGetString = CannedGetString;
        SetGLSymbolLookup(FakeLookup);
        LoadGLES20EntryPoints();
        // Both start as true, so the test passes only if the detection writes false rather than
        // leaving them alone.
        bool apple = true, renderToTexture = true;
        GLenum limit = 0;
        DetectGLESMultisampling(apple, renderToTexture, limit);
        EXPECT_FALSE(apple);
        EXPECT_FALSE(renderToTexture);
        EXPECT_EQ(0u, limit);
        // The one exported storage function isn't left in the table either, so a non-null slot
        // can't suggest multisampling that the flags deny.
        EXPECT_EQ(nullptr, GetGLES20EntryPoints().glRenderbufferStorageMultisample);
    }

    TEST_F(GLES20CapsTest, AppleMultisamplingKeepsItsStorageWhenTheOthersDoNotLoad)
    {
        for (const char* other : { "GL_EXT_multisampled_render_to_texture", "GL_IMG_multisampled_render_to_texture" })
        {
            // Both render-to-texture extensions are announced in turn, but neither has its
            // functions, so the storage slot must keep the APPLE address from index 0.
            g_Exported = { "glRenderbufferStorageMultisampleAPPLE", "glResolveMultisampleFramebufferAPPLE" };
            const std::string extensions = std::string("GL_APPLE_framebuffer_multisample ") + other;
            // Only a pointer is stored, so extensions has to live until the detection in this pass
            // is done.
            g_Extensions = extensions.c_str();
            // SetUp resets the cache only once, and the second pass has a different list; without
            // this it could be answered from the first.
            ResetGLExtensionCache();
            gGL.glGetString = CannedGetString;
            SetGLSymbolLookup(FakeLookup);
            LoadGLES20EntryPoints();
            bool apple = false, renderToTexture = true;
            GLenum limit = 0;
            DetectGLESMultisampling(apple, renderToTexture, limit);
            EXPECT_TRUE(apple) << other;
            EXPECT_FALSE(renderToTexture) << other;
            EXPECT_EQ(0x8D57u, limit) << other;
            const GLESEntryPoints& t = GetGLES20EntryPoints();
            EXPECT_EQ(reinterpret_cast<void*>(0x1000), t.glRenderbufferStorageMultisample) << other;
            EXPECT_EQ(reinterpret_cast<void*>(0x1000 + 16), t.glResolveMultisampleFramebufferAPPLE) << other;
            EXPECT_EQ(nullptr, t.glFramebufferTexture2DMultisample) << other;
        }
    }

    TEST_F(GLES20CapsTest, TheColourMaskRuleReadsTheDevicesModelAndSystemVersion)
    {
        const struct
        {
            const char* machine;
            const char* version;
            bool needed;
        } cases[] = { { "iPad2,1", "4.3", true }, { "iPad2,1", "5.0", false }, { "iPad3,1", "4.3", false } };
        for (const auto& c : cases)
        {
            // Starts from the machine's own profile and replaces just the two fields the rule
            // reads, leaving the rest of it as it was.
            DeviceProfile profile = GetMachineDeviceProfile();
            profile.machine = c.machine;
            profile.systemVersion = c.version;
            SetDeviceProfileForTesting(profile);
            ConsoleCapture console;
            // The same record is probed again in each pass. That works because the flag is
            // assigned on every probe, so an earlier true doesn't carry over to the next row.
            InitGfxCapsGLES20(GetGraphicsCaps());
            EXPECT_EQ(c.needed, GetGraphicsCaps().gles.forceFullColorMaskOnMSAA) << c.machine << " " << c.version;
        }
        // The test profile is global and TearDown doesn't clear it, so later tests would otherwise
        // see the last row's model.
        ResetDeviceInfoForTesting();
    }

    // Changes one limit and one flag, and deliberately not maxTexCoords, which the probe sets to
    // the same number as maxTexUnits.
    void ForceLimits(GraphicsCapabilities& caps)
    {
        caps.maxTexUnits = 4;
        caps.hasBlendMinMax = false;
    }

    TEST_F(GLES20CapsTest, TestOverrideRunsAfterTheProbe)
    {
        SetGfxCapsOverride(ForceLimits);
        ConsoleCapture console;
        InitGfxCapsGLES20(GetGraphicsCaps());
        // Removed right after the probe, since the hook is global and the fixture doesn't reset
        // it.
        SetGfxCapsOverride(nullptr);
        EXPECT_EQ(4, GetGraphicsCaps().maxTexUnits);
        EXPECT_FALSE(GetGraphicsCaps().hasBlendMinMax);
        // Still 16 while maxTexUnits is 4: the override ran after the probe had given both the
        // same number. Had it run earlier, the probe would have overwritten the 4.
        EXPECT_EQ(16, GetGraphicsCaps().maxTexCoords);
    }
}
