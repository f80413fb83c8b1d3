// Test helper: a device with the base's bodies and no back end. Back-end operations do
// nothing; the ones base bodies call are recorded so tests can see what the base asked for.
#pragma once

#include <string>
#include <vector>
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"

class TestGfxDevice : public GfxThreadableDevice
{
public:
    struct NormalizationCall
    {
        int mode;
        bool backface;
    };
    struct TextureCall
    {
        int shaderType, unit, sampler;
        TextureID texture;
        int dim;
        float bias;
    };
    struct TransformCall
    {
        int unit, dim, texGen;
        bool identity;
    };

    explicit TestGfxDevice(GfxDeviceRenderer renderer = kGfxRendererOpenGLES20Mobile)
    {
        OnCreate();
        SetRenderer(renderer);
        m_IsThreadable = true;
        m_UsesOpenGLConventions = true;
        m_UsesHalfTexelOffset = false;
    }

    std::vector<std::string> calls;
    std::vector<NormalizationCall> normalizationCalls;
    std::vector<TextureCall> textureCalls;
    std::vector<TransformCall> transformCalls;
    Matrix4x4f world, view, proj;

    void InvalidateState() override {}
    void BeforePluginEvent() override { calls.push_back("BeforePluginEvent"); }
    void AfterPluginEvent() override { calls.push_back("AfterPluginEvent"); }
    void Clear(uint32_t, const float[4], float, int) override {}
    void SetFlipProjectionY(bool) override {}
    DeviceBlendState* CreateBlendState(const GfxBlendState&) override { return nullptr; }
    DeviceDepthState* CreateDepthState(const GfxDepthState&) override { return nullptr; }
    DeviceStencilState* CreateStencilState(const GfxStencilState&) override { return nullptr; }
    DeviceRasterState* CreateRasterState(const GfxRasterState&) override { return nullptr; }
    void SetBlendState(const DeviceBlendState*, float) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool) override {}
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetWorldMatrix(const Matrix4x4f& m) override
    {
        world = m;
        calls.push_back("SetWorldMatrix");
    }
    void SetViewMatrix(const Matrix4x4f& m) override
    {
        view = m;
        m_BuiltinParamValues.SetMatrixParam(kShaderMatView, m);
    }
    void SetProjectionMatrix(const Matrix4x4f& m) override { proj = m; }
    void GetWorldViewMatrix(Matrix4x4f& out) override { out = view * world; }
    const Matrix4x4f& GetWorldMatrix() const override { return world; }
    const Matrix4x4f& GetViewMatrix() const override { return view; }
    const Matrix4x4f& GetProjectionMatrix() const override { return proj; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return proj; }
    void SetNormalizationBackface(NormalizationMode mode, bool backface) override
    {
        normalizationCalls.push_back({ (int)mode, backface });
        calls.push_back("SetNormalizationBackface");
    }
    void SetFFLighting(bool, bool, ColorMaterialMode) override {}
    void SetMaterial(const float[4], const float[4], const float[4], const float[4], float) override {}
    void SetColor(const float[4]) override {}
    void SetViewport(int, int, int, int) override {}
    void GetViewport(int values[4]) const override { values[0] = values[1] = values[2] = values[3] = 0; }
    void SetScissorRect(int, int, int, int) override {}
    void DisableScissor() override {}
    bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int values[4]) const override { values[0] = values[1] = values[2] = values[3] = 0; }
    TextureCombinersHandle CreateTextureCombiners(int, const TextureCombinerStage*, const ShaderLab::PropertySheet*, bool, bool) override
    {
        return TextureCombinersHandle();
    }
    void DeleteTextureCombiners(TextureCombinersHandle& c) override { c.object = nullptr; }
    void SetTextureCombiners(TextureCombinersHandle, const ShaderLab::PropertySheet*) override {}
    void SetTexture(ShaderType type, int unit, int sampler, TextureID texture, TextureDimension dim, float bias) override
    {
        textureCalls.push_back({ (int)type, unit, sampler, texture, (int)dim, bias });
    }
    void SetTextureParams(TextureID, TextureDimension, TextureFilterMode, TextureWrapMode, int, bool, TextureColorSpace) override {}
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity, const float[16]) override
    {
        transformCalls.push_back({ unit, (int)dim, (int)texGen, identity });
    }
    void ReservedTextureHook(int) override {}
    bool IsShaderActive(ShaderType) const override { return false; }
    void DestroySubProgram(ShaderLab::SubProgram*) override {}
    void DisableLights(int) override {}
    void SetLight(int light, const GfxVertexLight& data) override { SetupVertexLight(*this, light, data); }
    void SetAmbient(const float[4]) override {}
    void EnableFog(const GfxFogParams& fog) override { SetFogParams(fog); }
    void DisableFog() override { ClearFogModeAndDensity(); }
    VBO* CreateVBO() override { return nullptr; }
    void DeleteVBO(VBO*) override {}
    DynamicVBO& GetDynamicVBO() override { return m_DynamicVBO; }
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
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
    void DestroyRenderSurface(RenderSurfaceHandle& s) override { s.object = nullptr; }
    void SetRenderTargets(int count, RenderSurfaceHandle*, RenderSurfaceHandle, int, CubemapFace) override
    {
        calls.push_back("SetRenderTargets " + std::to_string(count));
    }
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override { return RenderSurfaceHandle(); }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return RenderSurfaceHandle(); }
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}
    void UploadTexture2D(TextureID, TextureDimension, const uint8_t*, int, int, int, TextureFormat, int, uint32_t, int, TextureUsageMode,
                         TextureColorSpace) override {}
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, TextureFormat, TextureColorSpace) override {}
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, TextureFormat, int, uint32_t, TextureColorSpace) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t) override {}
    void DeleteTexture(TextureID texture) override { TextureIdMapRemove(texture); }
    bool ShouldPresentImmediately() const override { return true; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override { calls.push_back("PresentFrame"); }
    bool IsValidState() override { return true; }
    void FinishRendering() override {}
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
    void BeforeDrawCall(bool) override {}
    bool IsPositionRequiredForTexGen(int) const override { return false; }
    bool IsNormalRequiredForTexGen(int) const override { return false; }
    bool IsAnyPositionRequiredForTexGen() const override { return false; }
    bool IsAnyNormalRequiredForTexGen() const override { return false; }
    void HandleContextLoss() override {}
    bool ReservedThreadableQuery() override { return true; }
    void SetTextureCombinersThreadable(TextureCombinersHandle, const ShaderLab::TextureBinding*, const Vector4f*) override {}
    void SetShadersThreadable(GpuProgram* [kShaderTypeCount], const GpuProgramParameters* [kShaderTypeCount], const uint8_t* [kShaderTypeCount]) override {}
    void CreateShaderParameters(ShaderLab::SubProgram*, FogMode) override {}
    bool ReservedThreadableQueryFalse() override { return false; }

private:
    class ChunklessVBO : public DynamicVBO
    {
    public:
        bool GetChunk(uint32_t, uint32_t, uint32_t, int, void**, void**) override { return false; }
        void ReleaseChunk(uint32_t, uint32_t) override {}
        void DrawChunk(const VertexChannelBindings&) override {}
    };
    ChunklessVBO m_DynamicVBO;
};
