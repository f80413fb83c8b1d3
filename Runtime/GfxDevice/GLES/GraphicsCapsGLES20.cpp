/*
 * Fills a GraphicsCapabilities record from the current GL ES 2.0 context and the device it runs
 * on. InitGfxCapsGLES20 calls the Base function first, which loads entry points, settles
 * multisampling and then reads the strings and limits; the rest of the probe builds on those
 * results. Most flags come from extension names, some also need a loaded entry point, and some
 * render-target formats are decided by attaching a small texture to a framebuffer. Two hooks held
 * in file-level pointers let other code start a program cache and change the finished record. The
 * plain rules are separate functions that need no context.
 */
#include "Runtime/GfxDevice/GLES/GraphicsCapsGLES20.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>
#include "Platform/Graphics/GLApi.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"

namespace
{
    // Null until a hook is installed, and InitCompiledProgramCache reports false while it is.
    CompiledProgramCacheInit g_ProgramCacheInit = nullptr;

    // "4.3.1" -> {4, 3, 1}; comparison by numbers, missing parts 0.
    int CompareVersions(const char* a, const char* b)
    {
        // The loop runs until both strings are used up, so the shorter one keeps supplying 0:
        // "4.3" against "4.3.5" ties on 4 and 3, then compares 0 with 5 and returns -1. By the
        // same rule "5" equals "5.0".
        while (*a != '\0' || *b != '\0')
        {
            char* endA = nullptr;
            char* endB = nullptr;
            const long na = std::strtol(a, &endA, 10);
            const long nb = std::strtol(b, &endB, 10);
            if (na != nb)
                return na < nb ? -1 : 1;
            // Steps over the dot so that the next round starts on a digit; without a dot the
            // pointer stays where the number ended.
            a = *endA == '.' ? endA + 1 : endA;
            b = *endB == '.' ? endB + 1 : endB;
            if (endA == a && endB == b && *a != '\0' && *b != '\0' && *a != '.' && *b != '.')
                break;
            // Text after a number ends that version. "4.3b" is read as 4.3, and emptying the
            // string also keeps the loop from parsing the same letters again.
            if (*endA != '.' && *endA != '\0')
                a = "";
            if (*endB != '.' && *endB != '\0')
                b = "";
        }
        return 0;
    }
    GfxCapsOverride g_CapsOverride = nullptr;
    // Points into the record passed to the latest DetectGLRendererAndVendor call rather than to a
    // copy, so that record has to outlive the readers of GetGLESCaps. Null before the first probe.
    const GraphicsCapsGLES* g_GLESCaps = nullptr;

    // glGetString may return null, which a string can't be built from, so the placeholder stands
    // in. As a version it has a single word, and the driver version then becomes "n/a".
    core::string StringOrUnknown(GLenum name)
    {
        const GLubyte* value = gGL.glGetString(name);
        return value != nullptr ? core::string(reinterpret_cast<const char*>(value)) : core::string("<unknown>");
    }

    // GL leaves the output untouched when it rejects a name, so the fallback survives a query the
    // context doesn't know.
    int GetInteger(GLenum name, int fallback = 0)
    {
        GLint value = fallback;
        gGL.glGetIntegerv(name, &value);
        return value;
    }

    bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

    // Renders into an 8 x 8 texture of one format: is the framebuffer complete?
    class FormatProbe
    {
    public:
        // Remembers the caller's framebuffer and renderbuffer before binding its own, so that the
        // destructor can put them back. The depth storage is 8 x 8 to match the texture that
        // Renders allocates.
        FormatProbe()
        {
            gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_SavedFramebuffer);
            gGL.glGetIntegerv(GL_RENDERBUFFER_BINDING, &m_SavedRenderbuffer);
            gGL.glGenFramebuffers(1, &m_Framebuffer);
            gGL.glGenRenderbuffers(1, &m_Depth);
            gGL.glGenTextures(1, &m_Texture);
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
            gGL.glBindRenderbuffer(GL_RENDERBUFFER, m_Depth);
            gGL.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
        }
        ~FormatProbe()
        {
            // Detaching acts on the bound framebuffer, so it has to come before the saved one is
            // bound again. The 2D texture binding isn't saved and ends at 0.
            gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)m_SavedFramebuffer);
            gGL.glBindRenderbuffer(GL_RENDERBUFFER, (GLuint)m_SavedRenderbuffer);
            gGL.glBindTexture(GL_TEXTURE_2D, 0);
            gGL.glDeleteTextures(1, &m_Texture);
            gGL.glDeleteRenderbuffers(1, &m_Depth);
            gGL.glDeleteFramebuffers(1, &m_Framebuffer);
        }
        // May be called repeatedly: each call gives the same texture new storage, so one probe
        // object serves all the formats. The constructor's framebuffer must still be bound, as
        // both the attachments and the status check work on the current binding.
        bool Renders(GLenum internalFormat, GLenum format, GLenum type)
        {
            gGL.glBindTexture(GL_TEXTURE_2D, m_Texture);
            gGL.glTexImage2D(GL_TEXTURE_2D, 0, (GLint)internalFormat, 8, 8, 0, format, type, nullptr);
            // The texture has a single level, and the default minifying filter expects mipmaps.
            // Nearest filtering and clamped edges keep the texture usable without them and without
            // linear filtering of float formats.
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Texture, 0);
            gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
            return gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }

    private:
        GLint m_SavedFramebuffer = 0;
        GLint m_SavedRenderbuffer = 0;
        GLuint m_Framebuffer = 0;
        GLuint m_Depth = 0;
        GLuint m_Texture = 0;
    };
}

// Returns what follows the third word if the text has the form "OpenGL ES <number> <driver>", and
// "n/a" otherwise. "OpenGL ES 2.0 Mesa 22.3.6" gives "Mesa 22.3.6", while "OpenGL ES 2.0" has only
// three words and gives "n/a".
core::string DriverVersionFromVersionString(const char* version)
{
    if (version == nullptr)
        return "n/a";
    // Each entry is a start and a length inside version, with no terminator of its own. That's why
    // the checks below compare prefixes instead of whole strings.
    std::vector<std::pair<const char*, size_t>> words;
    for (const char* p = version; *p != '\0';)
    {
        while (*p == ' ')
            ++p;
        if (*p == '\0')
            break;
        const char* start = p;
        while (*p != '\0' && *p != ' ')
            ++p;
        words.push_back(std::make_pair(start, (size_t)(p - start)));
    }
    if (words.size() < 4 || !StartsWith(words[0].first, "OpenGL") || !StartsWith(words[1].first, "ES") ||
        !std::isdigit((unsigned char)words[2].first[0]))
        return "n/a";
    // The fourth word required above guarantees a space here, so stepping one character past it
    // stays inside the string.
    const char* afterThird = words[2].first + words[2].second;
    return core::string(afterThird + 1);
}

// A quarter of physical memory after rounding up to a power of two: 1000 becomes 1024 and gives
// 256, and 512 gives 128. An unknown size of 0 gives 0, because 1 shifted right by two is 0.
float VideoMemoryFromPhysicalMemory(int physicalMB)
{
    unsigned rounded = 1;
    while (rounded < (unsigned)physicalMB)
        rounded <<= 1;
    return (float)(rounded >> 2);
}

// Keeps the count within 1 to 16: 32 becomes 16, 0 becomes 1 and 8 stays.
int ClampTextureUnits(int reported)
{
    return reported > 16 ? 16 : (reported < 1 ? 1 : reported);
}

// The same rule with a ceiling of 4, so 8 becomes 4 and a failed query's 0 becomes 1.
int ClampDrawBuffers(int reported)
{
    return reported > 4 ? 4 : (reported < 1 ? 1 : reported);
}

int QueryPhysicalMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Widened before multiplying, since a 32-bit long would overflow at 2 GB: 524288 pages of 4096
    // bytes are 2147483648 bytes, which gives 2048.
    return (int)((long long)pages * pageSize / (1024 * 1024));
}

const GraphicsCapsGLES* GetGLESCaps() { return g_GLESCaps; }

bool NeedsFullColorMaskOnMSAA(const char* model, const char* systemVersion)
{
    if (model == nullptr || systemVersion == nullptr || !StartsWith(model, "iPad2,"))
        return false;
    // Skips the six characters of "iPad2,". The digit check then rejects a bare "iPad2,", which
    // would otherwise parse as 0 and pass as below 5.
    const char* number = model + 6;
    if (!std::isdigit((unsigned char)*number) || std::strtol(number, nullptr, 10) >= 5)
        return false;
    // Compared number by number, so "4.99" lies inside the range, and "4.3" itself is included
    // while "5.0" is not.
    return CompareVersions(systemVersion, "4.3") >= 0 && CompareVersions(systemVersion, "5.0") < 0;
}

void SetCompiledProgramCacheInit(CompiledProgramCacheInit init) { g_ProgramCacheInit = init; }
// Calls the hook on each use and keeps no result, so a caller that needs the answer again should
// store it.
bool InitCompiledProgramCache() { return g_ProgramCacheInit != nullptr && g_ProgramCacheInit(); }
void SetGfxCapsOverride(GfxCapsOverride override) { g_CapsOverride = override; }
void ApplyGfxCapsOverride(GraphicsCapabilities& caps)
{
    if (g_CapsOverride != nullptr)
        g_CapsOverride(caps);
}

// Expects hasMultiSample and sampleLimitEnum to be settled and the entry points to be loaded,
// which InitGfxCapsGLES20Base does before calling it.
void DetectGLRendererAndVendor(GraphicsCapabilities& caps)
{
    GraphicsCapsGLES& gles = caps.gles;
    caps.vendorID = 0;
    caps.deviceID = 0;
    caps.rendererString = StringOrUnknown(GL_RENDERER);
    caps.vendorString = StringOrUnknown(GL_VENDOR);
    caps.versionString = StringOrUnknown(GL_VERSION);
    caps.driverVersionString = DriverVersionFromVersionString(caps.versionString.c_str());
    caps.deviceVersionString = caps.versionString;

    // A size already in the record wins over the system query, and video memory is derived from
    // whichever is there.
    if (caps.physicalMemoryMB == 0)
        caps.physicalMemoryMB = QueryPhysicalMemoryMB();
    caps.videoMemoryMB = VideoMemoryFromPhysicalMemory(caps.physicalMemoryMB);

    gles.maxAttributes = GetInteger(GL_MAX_VERTEX_ATTRIBS);
    gles.maxVaryings = GetInteger(GL_MAX_VARYING_VECTORS);
    gles.maxVertexTextureUnits = GetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS);
    // A limit name chosen by the multisampling detection is kept; the core name is only the
    // default. Without multisampling the query is skipped and maxSamples keeps its earlier value.
    if (gles.sampleLimitEnum == 0)
        gles.sampleLimitEnum = GL_MAX_SAMPLES;
    if (caps.hasMultiSample)
        gles.maxSamples = GetInteger(gles.sampleLimitEnum);

    const char* renderer = caps.rendererString.c_str();
    gles.isPvrGpu = std::strstr(renderer, "PowerVR") != nullptr;
    gles.isMaliGpu = std::strstr(renderer, "Mali") != nullptr;
    gles.isAdrenoGpu = std::strstr(renderer, "Adreno") != nullptr;
    gles.isTegraGpu = std::strstr(renderer, "Tegra") != nullptr;
    // Every device of this player is treated as PowerVR, whatever its renderer says.
    gles.isPvrGpu = true;
    caps.clearWholeRenderTargets = true;

    // The table of the probe that runs: 2.0 or 3.0.
    const GLESEntryPoints* active = GetGLESEntryPoints();
    const GLESEntryPoints& entry = active != nullptr ? *active : GetGLES20EntryPoints();
    // An extension name alone isn't enough for these flags: the functions must have loaded too,
    // since callers go on to call through those pointers.
    gles.hasDebugMarkers = HasGLExtension("GL_EXT_debug_marker") && entry.glPushGroupMarkerEXT != nullptr && entry.glPopGroupMarkerEXT != nullptr;
    gles.hasAlphaTestQCOM = HasGLExtension("GL_QCOM_alpha_test") && entry.glAlphaFuncQCOM != nullptr;
    gles.hasDebugKHR = HasGLExtension("GL_KHR_debug") && entry.glDebugMessageControl != nullptr && entry.glDebugMessageCallback != nullptr;

    const GLubyte* extensions = gGL.glGetString(GL_EXTENSIONS);
    PrintToConsole("Renderer: %s\n", caps.rendererString.c_str());
    PrintToConsole("Vendor:   %s\n", caps.vendorString.c_str());
    PrintToConsole("Version:  %s\n", caps.versionString.c_str());
    if (extensions != nullptr)
        PrintLinesToConsole(reinterpret_cast<const char*>(extensions), -1);
    else
        PrintToConsole("glGetString(GL_EXTENSIONS) - failure");
    g_GLESCaps = &caps.gles;
}

void InitGfxCapsGLES20Base(GraphicsCapabilities& caps)
{
    GraphicsCapsGLES& gles = caps.gles;
    LoadGLES20EntryPoints();
    // The detection writes its results through references, and hasMultiSample has to be derived
    // from them before DetectGLRendererAndVendor, which reads the sample limit only when that flag
    // is set.
    GLenum sampleLimit = gles.sampleLimitEnum;
    DetectGLESMultisampling(gles.hasAppleMSAA, gles.hasImgMSAA, sampleLimit);
    gles.sampleLimitEnum = sampleLimit;
    caps.hasMultiSampleRenderToTexture = gles.hasImgMSAA;
    // Multisampled render-to-texture resolves as it samples; Mesa offers neither extension.
    caps.hasMultiSampleAutoResolve = gles.hasImgMSAA;
    caps.hasMultiSample = gles.hasAppleMSAA || gles.hasImgMSAA;
    DetectGLRendererAndVendor(caps);
    gles.halfFloatType = GL_HALF_FLOAT_OES;
    // The extension is tested first, so the cache hook doesn't run on a context without program
    // binaries.
    gles.hasBinaryShader = HasGLExtension("GL_OES_get_program_binary") && InitCompiledProgramCache();
    gles.isAdrenoOrTegra = gles.isTegraGpu || gles.isAdrenoGpu;
}

void InitGfxCapsGLES20(GraphicsCapabilities& caps)
{
    GraphicsCapsGLES& gles = caps.gles;
    InitGfxCapsGLES20Base(caps);

    caps.shaderCaps = 30;
    caps.maxLights = 4;

    caps.hasAnisoFilter = HasGLExtension("GL_EXT_texture_filter_anisotropic");
    caps.maxAnisoLevel = caps.hasAnisoFilter ? GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;

    // One clamped number serves units, coordinates and image units alike. A context reporting 32
    // combined units gives 16 for all three.
    const int units = ClampTextureUnits(GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16));
    caps.maxTexUnits = caps.maxTexCoords = caps.maxTexImageUnits = units;

    caps.maxTextureSize = GetInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.maxRenderTextureSize = GetInteger(GL_MAX_RENDERBUFFER_SIZE);

    caps.hasMipLevelBias = HasGLExtension("GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = HasGLExtension("GL_APPLE_texture_max_level");
    caps.hasBlendSquare = caps.hasSeparateAlphaBlend = caps.hasBlendSub = true;
    caps.hasBlendMinMax = HasGLExtension("GL_EXT_blend_minmax");
    caps.hasBlendLogicOps = false;
    caps.hasRenderTargetMipMaps = true;
    caps.has3DTexture = caps.hasRenderTo3DTexture = false;
    caps.buggyNoDepthBufferTexture = caps.buggyMipmappedCubeRenderTextures = caps.buggyMipmapped3DRenderTextures = false;
    caps.buggyCubemapRendering = false;
    // The level is 2 when either extension is present and 1 otherwise; render targets take the
    // same level.
    caps.npot = HasGLExtension("GL_OES_texture_npot") || HasGLExtension("GL_ARB_texture_non_power_of_two") ? 2 : 1;
    caps.npotRT = caps.npot;
    caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    caps.imageEffectSupport = 1;
    caps.hasStencil = true;
    caps.hasScreenGrab = true;

    bool* formats = caps.supportsTextureFormat;
    formats[14] = HasGLExtension("GL_APPLE_texture_format_BGRA8888") || HasGLExtension("GL_EXT_texture_format_BGRA8888");
    formats[5] = formats[8] = formats[9] = false;
    const bool s3tc = HasGLExtension("GL_EXT_texture_compression_s3tc");
    // The full S3TC extension switches on all three entries, while the narrower ones switch on one
    // each.
    formats[10] = s3tc || HasGLExtension("GL_EXT_texture_compression_dxt1");
    formats[11] = s3tc || HasGLExtension("GL_CHROMIUM_texture_compression_dxt3");
    formats[12] = s3tc || HasGLExtension("GL_CHROMIUM_texture_compression_dxt5");
    const bool pvrtc = HasGLExtension("GL_IMG_texture_compression_pvrtc");
    for (int f = 30; f <= 33; ++f)
        formats[f] = pvrtc;
    formats[34] = HasGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    formats[35] = formats[36] = HasGLExtension("GL_AMD_compressed_ATC_texture") || HasGLExtension("GL_ATI_texture_compression_atitc");

    bool* rt = caps.supportsRenderTextureFormat;
    rt[0] = true;
    const bool textureRG = HasGLExtension("GL_EXT_texture_rg");
    rt[16] = textureRG;
    {
        // The block ends the probe's life right after the last format, so the caller's framebuffer
        // is bound again before the remaining checks.
        FormatProbe probe;
        rt[4] = probe.Renders(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        rt[5] = probe.Renders(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        rt[6] = probe.Renders(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
        // Float targets are tried only when both the texture and the color-buffer extension are
        // present. If not, these entries keep the value the record came with; the half-float group
        // below works the same way.
        if (HasGLExtension("GL_OES_texture_float") && HasGLExtension("GL_EXT_color_buffer_float"))
        {
            rt[11] = probe.Renders(GL_RGBA, GL_RGBA, GL_FLOAT);
            if (textureRG)
            {
                rt[14] = probe.Renders(GL_RED_EXT, GL_RED_EXT, GL_FLOAT);
                rt[12] = probe.Renders(GL_RG_EXT, GL_RG_EXT, GL_FLOAT);
            }
        }
        if (HasGLExtension("GL_OES_texture_half_float") && HasGLExtension("GL_EXT_color_buffer_half_float"))
        {
            rt[2] = probe.Renders(GL_RGBA, GL_RGBA, gles.halfFloatType);
            if (textureRG)
            {
                rt[15] = probe.Renders(GL_RED_EXT, GL_RED_EXT, gles.halfFloatType);
                rt[13] = probe.Renders(GL_RG_EXT, GL_RG_EXT, gles.halfFloatType);
            }
        }
    }
    rt[8] = rt[10] = false;

    const bool packed = HasGLExtension("GL_OES_packed_depth_stencil");
    caps.hasRenderTargetStencil = caps.hasStencilInDepthTexture = caps.hasTwoSidedStencil = packed;
    // This exception must come before hasStencilDepthTexture is derived below, or an Adreno
    // without the cube-map extension would still report stencil with depth textures.
    if (gles.isAdrenoGpu && !HasGLExtension("GL_OES_depth_texture_cube_map"))
        caps.hasStencilInDepthTexture = false;
    caps.hasNativeDepthTexture = HasGLExtension("GL_OES_depth_texture") || HasGLExtension("GL_GOOGLE_depth_texture");
    caps.hasStencilDepthTexture = caps.hasStencilInDepthTexture && caps.hasNativeDepthTexture;
    gles.hasDepth24 = HasGLExtension("GL_OES_depth24");
    caps.hasNativeShadowMap = HasGLExtension("GL_EXT_shadow_samplers");
    rt[1] = caps.hasNativeDepthTexture;
    rt[3] = caps.hasNativeShadowMap;

    caps.hasVertexHalf = HasGLExtension("GL_OES_vertex_half_float");
    caps.hasSRGBReadWrite = HasGLExtension("GL_EXT_sRGB") && HasGLExtension("GL_NV_sRGB_formats");
    caps.disableScreenSpaceShadows = true;
    caps.hasShadowFilteringHW = false;
    caps.disableSoftShadows = true;
    caps.hasShadowCollectorPass = false;
    gles.hasNVNonLinearDepth = HasGLExtension("GL_NV_depth_nonlinear");

    const GLESEntryPoints& entry = GetGLES20EntryPoints();
    gles.hasMapbuffer = HasGLExtension("GL_OES_mapbuffer") && entry.glMapBufferOES != nullptr && entry.glUnmapBuffer != nullptr;
    gles.hasMapbufferRange = HasGLExtension("GL_EXT_map_buffer_range") && entry.glMapBufferRange != nullptr && entry.glFlushMappedBufferRange != nullptr;

    // Needs both extensions and the loaded function. When any is absent, maxMRTs isn't touched and
    // the record's initial value stands.
    gles.hasDrawBuffersNV = HasGLExtension("GL_NV_draw_buffers") && HasGLExtension("GL_NV_fbo_color_attachments") && entry.glDrawBuffersNV != nullptr;
    if (gles.hasDrawBuffersNV)
        caps.maxMRTs = ClampDrawBuffers(GetInteger(GL_MAX_DRAW_BUFFERS_NV));

    gles.forceFullColorMaskOnMSAA = NeedsFullColorMaskOnMSAA(GetDeviceModel(), GetSystemVersion());

    gles.isMaliGpuCopy = gles.isMaliGpu;
    // DetectGLRendererAndVendor sets isPvrGpu for every renderer, so this flag and the next come
    // out true on all devices. The Adreno and Mali terms matter only if that rule changes.
    gles.useClientMemoryForDynamic = gles.isPvrGpu || gles.isAdrenoGpu ? true : gles.isMaliGpu;
    gles.treatGreaterAlphaTestAsOff = gles.isPvrGpu || gles.isAdrenoGpu;

    gles.hasDiscardFramebuffer = HasGLExtension("GL_EXT_discard_framebuffer") && entry.glDiscardFramebufferEXT != nullptr;
    gles.hasHalfFloatLinear = HasGLExtension("GL_OES_texture_half_float_linear");
    gles.flushAfterTextureUpload = gles.isAdrenoGpu;

    // Has to stay last, since an earlier override would be overwritten by the assignments above.
    // Values already derived aren't recomputed from what the override changes.
    ApplyGfxCapsOverride(caps);
}
