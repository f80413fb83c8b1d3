// The graphics device's process-wide capability record: the GL ES probe fills it before the
// device exists, any subsystem reads it.
#pragma once

#include <cstring>
#include "Runtime/Core/Utility/CoreString.h"

enum
{
    kTexFormatFlagCount = 60,
    kRTFormatFlagCount = 21
};

struct GraphicsCapsGLES
{
    int maxAttributes;
    int maxVaryings;
    int maxSamples;
    int maxVertexTextureUnits;
    unsigned sampleLimitEnum;
    unsigned halfFloatType;
    bool isPvrGpu;
    bool isMaliGpu;
    bool isAdrenoGpu;
    bool isTegraGpu;
    bool hasBinaryShader;
    bool hasDebugMarkers;
    bool isAdrenoOrTegra;
    bool hasAlphaTestQCOM;
    bool hasDebugKHR;
    bool treatGreaterAlphaTestAsOff; // a greater-than test with a reference of at most 0.01 is off
    bool useClientMemoryForDynamic;
    bool hasDepth24;
    bool hasMapbuffer;
    bool hasMapbufferRange;
    bool hasDiscardFramebuffer;
    bool hasHalfFloatLinear;
    bool hasAppleMSAA;
    bool hasImgMSAA; // IMG or EXT multisampled render-to-texture
    bool forceFullColorMaskOnMSAA;
    bool isMaliGpuCopy;
    bool flushAfterTextureUpload;
    bool hasNVNonLinearDepth;
    bool hasDrawBuffersNV;
    bool hasUniformBuffers; // GL ES 3.0 uniform blocks
    // Set by the GL ES 3.0 probe only.
    bool isEmulator; // the GL ES emulator: one extra texture name after each deletion
    bool hasTransformFeedbackSkinning;
    bool hasBufferRangeMapping;
    bool keepDynamicBuffersUnmapped;
    bool hasUniformBufferSkinning;
    int maxUniformBlockSize;
    int maxVertexUniformComponents;
};

struct GraphicsCapabilities
{
    core::string rendererString;
    core::string vendorString;
    core::string versionString;
    core::string deviceVersionString;
    core::string driverVersionString;
    int vendorID;
    int deviceID;
    int shaderCaps; // shader level: 20, 30, ...
    float videoMemoryMB;
    int maxLights;
    int maxAnisoLevel;
    int maxTexUnits;
    int maxTexCoords;
    int maxTexImageUnits;
    int maxTextureSize;
    int maxCubeMapSize;
    int maxRenderTextureSize; // also the largest render buffer
    int maxMRTs;
    bool hasAnisoFilter;
    bool hasMipLevelBias;
    bool hasMipMaxLevel;
    bool hasMultiSample;
    // Multisampled render textures; with auto-resolve a multisampled colour surface samples
    // as its texture, without it a separate resolve surface holds the texture.
    bool hasMultiSampleRenderToTexture;
    bool hasMultiSampleAutoResolve;
    bool hasBlendSquare;
    bool hasSeparateAlphaBlend;
    bool hasBlendSub;
    bool hasBlendMinMax;
    bool hasBlendLogicOps;
    bool hasRenderTargetMipMaps;
    bool supportsTextureFormat[kTexFormatFlagCount];
    bool supportsRenderTextureFormat[kRTFormatFlagCount];
    bool has3DTexture;
    bool hasRenderTo3DTexture;
    int npot; // 1 restricted, 2 full
    int npotRT;
    // Restricted NPOT support does not cover compressed formats.
    bool npotRestrictedExcludesCompressed;
    // sRGB textures and render targets: on GL ES 2.0 only with both "GL_EXT_sRGB" and
    // "GL_NV_sRGB_formats"; the GL ES 3.0 device leaves it false.
    bool hasSRGBReadWrite;
    bool hasComputeShader;
    // Instanced procedural draws, and draws whose arguments come from a buffer.
    bool hasInstancing;
    bool hasIndirectDraw;
    bool hasRenderToTexture;
    bool hasRenderToCubemap;
    // Image effects need render textures too; usable when above 0.
    int imageEffectSupport;
    // The drawable has a stencil buffer.
    bool hasStencil;
    // The current target can be copied into a render texture (grab passes).
    bool hasScreenGrab;
    bool hasRenderTargetStencil;
    bool hasStencilInDepthTexture;
    bool hasNativeDepthTexture;
    bool hasStencilDepthTexture;
    bool hasNativeShadowMap;
    // Hardware filtering of native shadow map lookups.
    bool hasShadowFilteringHW;
    // Soft shadows are never drawn (both GL ES devices).
    bool disableSoftShadows;
    // Directional shadow maps are first collected into a screen-space texture (neither GL ES
    // device does).
    bool hasShadowCollectorPass;
    bool clearWholeRenderTargets;
    bool hasTwoSidedStencil;
    bool hasVertexHalf;
    bool hasPrePassRenderLoop; // derived after device creation
    int sparseTextures;
    bool disableScreenSpaceShadows;
    // Device quirks of render textures: the depth buffer cannot be a texture of its own, cube
    // and volume render textures take no mip chain, cube faces do not render.
    bool buggyNoDepthBufferTexture;
    bool buggyMipmappedCubeRenderTextures;
    bool buggyMipmapped3DRenderTextures;
    bool buggyCubemapRendering;
    // Native shadow maps must not be filtered; spot lights must not use them.
    bool buggyNoShadowFiltering;
    bool buggySpotNativeShadowMap;
    int physicalMemoryMB; // 0 when the memory query gave no size
    GraphicsCapsGLES gles;

    GraphicsCapabilities()
        : vendorID(0)
        , deviceID(0)
        , shaderCaps(20)
        , videoMemoryMB(16.0f)
        , maxLights(8)
        , maxAnisoLevel(1)
        , maxTexUnits(8)
        , maxTexCoords(1)
        , maxTexImageUnits(1)
        , maxTextureSize(256)
        , maxCubeMapSize(64)
        , maxRenderTextureSize(128)
        , maxMRTs(1)
        , hasAnisoFilter(false)
        , hasMipLevelBias(false)
        , hasMipMaxLevel(false)
        , hasMultiSample(false)
        , hasMultiSampleRenderToTexture(false)
        , hasMultiSampleAutoResolve(false)
        , hasBlendSquare(false)
        , hasSeparateAlphaBlend(false)
        , hasBlendSub(false)
        , hasBlendMinMax(false)
        , hasBlendLogicOps(false)
        , hasRenderTargetMipMaps(false)
        , has3DTexture(false)
        , hasRenderTo3DTexture(false)
        , npot(0)
        , npotRT(0)
        , npotRestrictedExcludesCompressed(false)
        , hasSRGBReadWrite(false)
        , hasComputeShader(false)
        , hasInstancing(false)
        , hasIndirectDraw(false)
        , hasRenderToTexture(false)
        , hasRenderToCubemap(false)
        , imageEffectSupport(0)
        , hasStencil(false)
        , hasScreenGrab(false)
        , hasRenderTargetStencil(false)
        , hasStencilInDepthTexture(false)
        , hasNativeDepthTexture(false)
        , hasStencilDepthTexture(false)
        , hasNativeShadowMap(false)
        , hasShadowFilteringHW(false)
        , disableSoftShadows(false)
        , hasShadowCollectorPass(false)
        , clearWholeRenderTargets(false)
        , hasTwoSidedStencil(false)
        , hasVertexHalf(false)
        , hasPrePassRenderLoop(false)
        , sparseTextures(0)
        , disableScreenSpaceShadows(false)
        , buggyNoDepthBufferTexture(false)
        , buggyMipmappedCubeRenderTextures(false)
        , buggyMipmapped3DRenderTextures(false)
        , buggyCubemapRendering(false)
        , buggyNoShadowFiltering(false)
        , buggySpotNativeShadowMap(false)
        , physicalMemoryMB(0)
    {
        for (int i = 0; i < kTexFormatFlagCount; ++i)
            supportsTextureFormat[i] = i <= 14;
        for (int i = 0; i < kRTFormatFlagCount; ++i)
            supportsRenderTextureFormat[i] = i == 7 || i == 9;
        std::memset(&gles, 0, sizeof(gles));
    }
};

GraphicsCapabilities& GetGraphicsCaps();
