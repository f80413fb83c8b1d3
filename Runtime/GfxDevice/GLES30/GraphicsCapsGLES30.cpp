/*
 * Fills a GraphicsCapabilities record by querying the current GL ES 3.0 context: extension
 * strings, integer limits and the detected renderer. InitGfxCapsGLES30 resets the record, lets
 * InitGfxCapsGLES30Base load the entry points and detect the GPU, and then derives the remaining
 * flags from that. The order matters, because the Adreno and emulator decisions near the end read
 * what the detection stored. The override step comes last, on top of the probed values.
 */
#include "Runtime/GfxDevice/GLES30/GraphicsCapsGLES30.h"

#include <cstring>
#include "Platform/Graphics/GLApi.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GraphicsCapsGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"

#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
// The constant belongs to an extension, so a core GL ES 3.0 header need not define it.
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace
{
    // A failed query leaves the preset value.
    int GetInteger(GLenum name, int preset)
    {
        GLint value = preset;
        gGL.glGetIntegerv(name, &value);
        return value;
    }

    // Both limits are upper bounds only: a driver that reports 16 attributes ends up with 11, one
    // that reports fewer keeps its own number.
    const int kMaxVertexAttributesGLES30 = 11;
    const int kMaxRenderTargetsGLES30 = 4;
}

void InitGfxCapsGLES30Base(GraphicsCapabilities& caps)
{
    GraphicsCapsGLES& gles = caps.gles;
    LoadGLES30EntryPoints();
    caps.hasMultiSample = true;
    // Mesa gives GL ES 3.0 no multisampled textures: render textures stay single-sampled.
    caps.hasMultiSampleRenderToTexture = false;
    caps.hasMultiSampleAutoResolve = false;
    DetectGLRendererAndVendor(caps);
    // This only ever lowers the value, so maxAttributes must already hold the driver's limit when
    // this line is reached.
    if (gles.maxAttributes > kMaxVertexAttributesGLES30)
        gles.maxAttributes = kMaxVertexAttributesGLES30;
    gles.halfFloatType = GL_HALF_FLOAT;
    // Program binaries are core: only the cache itself decides.
    gles.hasBinaryShader = InitCompiledProgramCache();
    gles.hasUniformBuffers = true;
    // Set whatever the renderer is. The flag that follows the detected GPU is isAdrenoGpu, which
    // InitGfxCapsGLES30 reads further on.
    gles.isAdrenoOrTegra = true;
}

void InitGfxCapsGLES30(GraphicsCapabilities& caps)
{
    // Start from the record's defaults, so that what an earlier 2.0 probe cleared or set does
    // not carry over; the memory size is the machine's either way.
    const int physicalMemoryMB = caps.physicalMemoryMB;
    // The reset has to come before InitGfxCapsGLES30Base, whose results it would otherwise wipe
    // out.
    caps = GraphicsCapabilities();
    caps.physicalMemoryMB = physicalMemoryMB;

    GraphicsCapsGLES& gles = caps.gles;
    InitGfxCapsGLES30Base(caps);

    caps.shaderCaps = 30;
    caps.maxLights = 4;

    caps.hasAnisoFilter = HasGLExtension("GL_EXT_texture_filter_anisotropic");
    // The limit may be queried only when the extension is present, since its enum is unknown to GL
    // otherwise. Without it the level is 1.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;

    // The clamp works both ways: 32 reported units become 16, and 0 becomes 1.
    const int units = ClampTextureUnits(GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16));
    caps.maxTexUnits = caps.maxTexCoords = caps.maxTexImageUnits = units;

    const int attachments = GetInteger(GL_MAX_COLOR_ATTACHMENTS, 0);
    // Eight attachments become 4. A failed query gives 0, not the cap.
    caps.maxMRTs = attachments > kMaxRenderTargetsGLES30 ? kMaxRenderTargetsGLES30 : attachments;

    caps.maxTextureSize = GetInteger(GL_MAX_TEXTURE_SIZE, 0);
    caps.maxCubeMapSize = GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE, 0);
    caps.maxRenderTextureSize = GetInteger(GL_MAX_RENDERBUFFER_SIZE, 0);

    caps.hasMipLevelBias = caps.hasMipMaxLevel = true;
    caps.hasBlendSquare = caps.hasSeparateAlphaBlend = caps.hasBlendSub = caps.hasBlendMinMax = true;
    caps.has3DTexture = true;
    caps.hasRenderTo3DTexture = false;
    caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    caps.imageEffectSupport = 1;
    caps.hasStencil = true;
    caps.hasScreenGrab = true;
    caps.buggyNoDepthBufferTexture = caps.buggyMipmappedCubeRenderTextures = caps.buggyMipmapped3DRenderTextures = false;
    caps.buggyCubemapRendering = false;
    caps.hasRenderTargetStencil = caps.hasStencilInDepthTexture = true;
    caps.hasNativeDepthTexture = caps.hasStencilDepthTexture = caps.hasNativeShadowMap = true;
    caps.hasTwoSidedStencil = caps.hasVertexHalf = true;
    caps.npot = caps.npotRT = 2;

    // Render textures never get mip maps on 3.0; colour surfaces asked for as sRGB still get
    // an sRGB format.
    caps.hasRenderTargetMipMaps = false;
    caps.hasSRGBReadWrite = false;
    caps.disableScreenSpaceShadows = false;
    caps.hasShadowFilteringHW = false;
    caps.disableSoftShadows = true;
    caps.hasShadowCollectorPass = false;
    caps.hasBlendLogicOps = false;

    // Entries that are not assigned below keep the value the reset gave them.
    bool* formats = caps.supportsTextureFormat;
    formats[14] = HasGLExtension("GL_APPLE_texture_format_BGRA8888");
    const bool s3tc = HasGLExtension("GL_EXT_texture_compression_s3tc");
    // The s3tc extension covers entries 10 to 12 at once; each of the other three extensions
    // switches on just one of them.
    formats[10] = s3tc || HasGLExtension("GL_EXT_texture_compression_dxt1");
    formats[11] = s3tc || HasGLExtension("GL_CHROMIUM_texture_compression_dxt3");
    formats[12] = s3tc || HasGLExtension("GL_CHROMIUM_texture_compression_dxt5");
    const bool pvrtc = HasGLExtension("GL_IMG_texture_compression_pvrtc");
    for (int f = 30; f <= 33; ++f)
        formats[f] = pvrtc;
    formats[34] = true;
    formats[35] = formats[36] = HasGLExtension("GL_AMD_compressed_ATC_texture") || HasGLExtension("GL_ATI_texture_compression_atitc");
    for (int f = 41; f <= 47; ++f)
        formats[f] = true;
    const bool astc = HasGLExtension("GL_KHR_texture_compression_astc_ldr");
    for (int f = 48; f <= 59; ++f)
        formats[f] = astc;

    // Float and half-float colour buffers (the packed 11-11-10 HDR default among them) render
    // only with the extension: core GL ES 3.0 does not make them colour-renderable.
    bool* rt = caps.supportsRenderTextureFormat;
    // This list, the one for float buffers and the two entries cleared after them cover 0 to 20
    // without a gap, so none of those flags depends on a default.
    const int kAlways[] = { 0, 1, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19 };
    for (int f : kAlways)
        rt[f] = true;
    const bool floatBuffers = HasGLExtension("GL_EXT_color_buffer_float");
    const int kWithFloatBuffers[] = { 2, 9, 11, 12, 13, 14, 15 };
    for (int f : kWithFloatBuffers)
        rt[f] = floatBuffers;
    rt[10] = rt[20] = false;

    gles.isEmulator = std::strstr(caps.rendererString.c_str(), "Mali OpenGL ES Emulator") != nullptr;
    gles.hasTransformFeedbackSkinning = true;
    // Adreno gets the opposite of the other GPUs in these three flags: no range mapping, dynamic
    // buffers kept unmapped and no uniform buffer skinning.
    gles.hasBufferRangeMapping = !gles.isAdrenoGpu;
    gles.keepDynamicBuffersUnmapped = gles.isAdrenoGpu;
    gles.hasUniformBufferSkinning = !gles.isAdrenoGpu;

    gles.maxUniformBlockSize = GetInteger(GL_MAX_UNIFORM_BLOCK_SIZE, 0);
    gles.maxVertexUniformComponents = GetInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS, 0);

    // Anything assigned after this call would overwrite what the override had set.
    ApplyGfxCapsOverride(caps);
}
