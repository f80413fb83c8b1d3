// The graphics device on a GL ES 2.0 context. Render state objects are made once per
// description; every Set issues only the GL calls whose value differs from the cached one.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include "Platform/Graphics/GLApi.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GLES20/RenderSurfaceGLES20.h"

struct DeviceDepthStateGLES20 : public DeviceDepthState
{
    GLenum glFunc;
};

struct DeviceStencilStateGLES20 : public DeviceStencilState
{
    GLenum glFuncFront, glFailFront, glZFailFront, glPassFront;
    GLenum glFuncBack, glFailBack, glZFailBack, glPassBack;
};

// The GL values the device last set; unknown values force the next Set to issue its call.
struct GLStateGLES20
{
    const DeviceBlendState* blendState;
    const DeviceDepthStateGLES20* depthState;
    const DeviceStencilStateGLES20* stencilState;
    const DeviceRasterState* rasterState;
    int alphaFunc;
    float alphaValue;
    int blending;
    int srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha;
    int blendOp, blendOpAlpha;
    int culling;
    float offsetFactor, offsetUnits;
    int colorWriteMask;
    int stencilRef;
    bool appBackfaceMode;
    bool userBackfaceMode;
    int normalization;

    void Invalidate();
};

class GfxDeviceGLES20 : public GfxThreadableDevice
{
public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    void InvalidateState() override;
    void BeforePluginEvent() override;
    void AfterPluginEvent() override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetFlipProjectionY(bool) override {}

    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }

    // Transforms, textures, lighting, programs and frames come with the device's next part;
    // until then these keep the values they are given and issue nothing.
    void SetWorldMatrix(const Matrix4x4f& matrix) override { m_World = matrix; }
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& outMatrix) override { outMatrix = m_View * m_World; }
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetNormalizationBackface(NormalizationMode mode, bool backface) override;
    void SetFFLighting(bool, bool, ColorMaterialMode) override {}
    void SetMaterial(const float[4], const float[4], const float[4], const float[4], float) override {}
    void SetColor(const float[4]) override {}
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int values[4]) const override;
    void SetScissorRect(int, int, int, int) override {}
    void DisableScissor() override {}
    bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int values[4]) const override { values[0] = values[1] = values[2] = values[3] = 0; }
    TextureCombinersHandle CreateTextureCombiners(int, const ShaderLab::TexEnvData*, const ShaderLab::PropertySheet*, bool, bool) override
    {
        return TextureCombinersHandle();
    }
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override { combiners.object = NULL; }
    void SetTextureCombiners(TextureCombinersHandle, const ShaderLab::PropertySheet*) override {}
    void SetTexture(ShaderType, int, int, TextureID, TextureDimension, float) override {}
    void SetTextureParams(TextureID, TextureDimension, TextureFilterMode, TextureWrapMode, int, bool, TextureColorSpace) override {}
    void SetTextureTransform(int, TextureDimension, TexGenMode, bool, const float[16]) override {}
    void ReservedTextureHook(int) override {}
    bool IsShaderActive(ShaderType) const override { return false; }
    void DestroySubProgram(ShaderLab::SubProgram*) override {}
    void DisableLights(int) override {}
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float[4]) override {}
    void EnableFog(const GfxFogParams& fog) override { SetFogParams(fog); }
    void DisableFog() override { ClearFogModeAndDensity(); }
    VBO* CreateVBO() override { return NULL; }
    void DeleteVBO(VBO*) override {}
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return NULL; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const Matrix4x4f*) override {}

    RenderSurfaceHandle CreateRenderColorSurface(TextureID, int, int, int, int, TextureDimension, RenderTextureFormat, uint32_t) override
    {
        return RenderSurfaceHandle();
    }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID, int, int, int, TextureDimension, DepthBufferFormat, uint32_t) override
    {
        return RenderSurfaceHandle();
    }
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override { surface.object = NULL; }
    void SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel, CubemapFace face) override;
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}

    void UploadTexture2D(TextureID, TextureDimension, const uint8_t*, int, int, int, TextureFormat, int, uint32_t, int, TextureUsageMode,
                         TextureColorSpace) override {}
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, TextureFormat, TextureColorSpace) override {}
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, TextureFormat, int, uint32_t, TextureColorSpace) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t) override;
    void DeleteTexture(TextureID texture) override;

    bool ShouldPresentImmediately() const override { return true; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override {}
    bool IsValidState() override { return true; }
    void FinishRendering() override { gGL.glFinish(); }

    void ImmediateVertex(float, float, float) override {}
    void ImmediateNormal(float, float, float) override {}
    void ImmediateColor(float, float, float, float) override {}
    void ImmediateTexCoordAll(float, float, float) override {}
    void ImmediateTexCoord(int, float, float, float) override {}
    void ImmediateBegin(GfxPrimitiveType) override {}
    void ImmediateEnd() override {}
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    bool ReadbackImage(ImageReference&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}
    void BeforeDrawCall(bool) override;
    bool IsPositionRequiredForTexGen(int) const override { return false; }
    bool IsNormalRequiredForTexGen(int) const override { return false; }
    bool IsAnyPositionRequiredForTexGen() const override { return false; }
    bool IsAnyNormalRequiredForTexGen() const override { return false; }
    void HandleContextLoss() override { InvalidateState(); }
    intptr_t GetNativeTexturePointer(TextureID texture) override { return (intptr_t)TextureIdMapLookup(texture); }

    bool ReservedThreadableQuery() override { return true; }
    void SetTextureCombinersThreadable(TextureCombinersHandle, const ShaderLab::TextureBinding*, const Matrix4x4f*) override {}
    void SetShadersThreadable(GpuProgram*[kShaderTypeCount], const GpuProgramParameters*[kShaderTypeCount], const uint8_t*[kShaderTypeCount]) override {}
    void CreateShaderParameters(ShaderLab::SubProgram*, FogMode) override {}
    bool ReservedThreadableQueryFalse() override { return false; }

    const GLStateGLES20& GetGLState() const { return m_State; }
    RenderTargetsGLES20& GetRenderTargets() { return m_Targets; }
    size_t GetBlendStateCount() const { return m_BlendStates.size(); }

private:
    template<class Desc> struct BytewiseLess
    {
        bool operator()(const Desc& a, const Desc& b) const { return std::memcmp(&a, &b, sizeof(Desc)) < 0; }
    };
    void ApplyFrontFace();
    void ApplyDepthStateForClear(bool write);

    GLStateGLES20 m_State;
    RenderTargetsGLES20 m_Targets;
    std::map<GfxBlendState, std::unique_ptr<DeviceBlendState>, BytewiseLess<GfxBlendState>> m_BlendStates;
    std::map<GfxDepthState, std::unique_ptr<DeviceDepthStateGLES20>, BytewiseLess<GfxDepthState>> m_DepthStates;
    std::map<GfxStencilState, std::unique_ptr<DeviceStencilStateGLES20>, BytewiseLess<GfxStencilState>> m_StencilStates;
    std::map<GfxRasterState, std::unique_ptr<DeviceRasterState>, BytewiseLess<GfxRasterState>> m_RasterStates;
    Matrix4x4f m_World, m_View, m_Projection;
    int m_Viewport[4];
};

// Probes the current context into the capability record and makes the device.
GfxDevice* CreateGfxDeviceGLES20();
