// Value types and codes the graphics device operations take.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Matrix4x4f.h"

using TextureID = int;
using ComputeBufferID = int;

enum GfxDeviceRenderer
{
    kGfxRendererNone = -1,
    kGfxRendererAnyProgram = 4,
    kGfxRendererOpenGLES20Mobile = 8,
    kGfxRendererOpenGLES20Desktop = 10,
    kGfxRendererOpenGLES30 = 11,
    kGfxRendererOpenGLESCamera = 12
};

enum ShaderType
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderGeometry = 3,
    kShaderHull = 4,
    kShaderDomain = 5,
    kShaderTypeCount = 6
};

enum TextureDimension
{
    kTexDimUnknown = -1,
    kTexDimNone = 0,
    kTexDimDeprecated1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5
};

enum TextureFilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2
};
enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1
};
enum TextureColorSpace
{
    kTexColorSpaceLinear = 0,
    kTexColorSpaceSRGB = 1
};
enum TextureUsageMode
{
    kTexUsageNone = 0,
    kTexUsageLightmapDoubleLDR = 1,
    kTexUsageLightmapRGBM = 2,
    kTexUsageNormalmapDXT5nm = 3
};

enum TexGenMode
{
    kTexGenDisabled = 0,
    kTexGenSphereMap = 1,
    kTexGenObject = 2,
    kTexGenEyeLinear = 3,
    kTexGenCubeReflect = 4,
    kTexGenCubeNormal = 5
};

enum FogMode
{
    kFogDisabled = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
    kFogModeCount = 4
};

enum NormalizationMode
{
    kNormalizationDisabled = 0,
    kNormalizationScale = 1,
    kNormalizationFull = 2
};

enum ColorMaterialMode
{
    kColorMatDisabled = 0,
    kColorMatEmission = 1,
    kColorMatAmbientAndDiffuse = 2
};

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStripDeprecated = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5
};

enum GfxClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7
};

enum CubemapFace
{
    kCubeFaceUnknown = -1,
    kCubeFacePX = 0
};

enum DepthBufferFormat
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2
};

using RenderTextureFormat = int;
using TextureFormat = int;

enum
{
    kMaxSupportedTextureUnitsGLES = 16,
    kMaxSupportedVertexLights = 8,
    kMaxSupportedTextureCoords = 8
};

// State descriptions: every member a 32-bit word, compared as raw bytes. Blend factors, blend
// equations, compare functions and stencil operations are the engine's own codes; each device
// maps them to its API.
struct GfxBlendState
{
    int32_t srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha;
    int32_t blendOp, blendOpAlpha;
    int32_t renderTargetWriteMask; // bit 3 red, 2 green, 1 blue, 0 alpha
    int32_t alphaTest;             // compare function; 0: no test
    int32_t alphaToMask;

    GfxBlendState()
        : srcBlend(1)
        , dstBlend(0)
        , srcBlendAlpha(1)
        , dstBlendAlpha(0)
        , blendOp(0)
        , blendOpAlpha(0)
        , renderTargetWriteMask(15)
        , alphaTest(0)
        , alphaToMask(0) {}
};

struct GfxDepthState
{
    int32_t depthWrite;
    int32_t depthFunc;

    GfxDepthState()
        : depthWrite(1)
        , depthFunc(4) {}
    GfxDepthState(bool write, int func)
        : depthWrite(write ? 1 : 0)
        , depthFunc(func) {}
};

struct GfxStencilState
{
    uint8_t stencilEnable, readMask, writeMask, padding;
    int32_t stencilFuncFront, stencilPassOpFront, stencilFailOpFront, stencilZFailOpFront;
    int32_t stencilFuncBack, stencilPassOpBack, stencilFailOpBack, stencilZFailOpBack;

    GfxStencilState()
        : stencilEnable(0)
        , readMask(255)
        , writeMask(255)
        , padding(0)
        , stencilFuncFront(8)
        , stencilPassOpFront(0)
        , stencilFailOpFront(0)
        , stencilZFailOpFront(0)
        , stencilFuncBack(8)
        , stencilPassOpBack(0)
        , stencilFailOpBack(0)
        , stencilZFailOpBack(0) {}
};

enum CullMode
{
    kCullUnknown = -1,
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2
};

struct GfxRasterState
{
    int32_t cullMode;
    int32_t depthBias;
    float slopeScaledDepthBias;

    GfxRasterState()
        : cullMode(kCullBack)
        , depthBias(0)
        , slopeScaledDepthBias(0.0f) {}
};

// Device state objects: one per distinct description; the devices extend them.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};

struct GfxFogParams
{
    int mode;
    float color[4];
    float start;
    float end;
    float density;
};

// One fixed-function light as the shader passes describe it.
struct GfxVertexLight
{
    float position[4]; // position, or direction for a directional light
    float spotDirection[4];
    float color[4];
    float range;
    float quadAtten;
    float spotAngle; // degrees; 0 or less: no spot
    int type;        // 1 = directional
};

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2
};

// One texture stage of a fixed-function pass: its combiner operations, as the shader system
// encodes them, and where its constant colour comes from.
struct TextureCombinerStage
{
    int textureProperty; // property name of the stage's texture
    int colorCombiner;
    int alphaCombiner;
    int colorProperty; // -1: the constant below
    float constantColor[4];
};

struct TextureCombinersHandle
{
    void* object;
    TextureCombinersHandle()
        : object(nullptr) {}
    explicit TextureCombinersHandle(void* o)
        : object(o) {}
    bool IsValid() const { return object != nullptr; }
};

struct RenderSurfaceBase;
struct RenderSurfaceHandle
{
    RenderSurfaceBase* object;
    RenderSurfaceHandle()
        : object(nullptr) {}
    explicit RenderSurfaceHandle(RenderSurfaceBase* o)
        : object(o) {}
    bool IsValid() const { return object != nullptr; }
};

struct SparseTextureInfo
{
    int tileWidth;
    int tileHeight;
};
