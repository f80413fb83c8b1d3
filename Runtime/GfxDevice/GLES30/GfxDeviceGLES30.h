// The graphics device on a GL ES 3.0 context. It runs the GL ES 2.0 device's code for all it
// shares with it and differs in texture binding (3D textures), uniform buffers, version 300
// fixed-function programs, pooled immediate-mode buffers, frames and context loss.
#pragma once

#include "Runtime/GfxDevice/GLES/UniformBufferSetGLES.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"

class DataBufferGLES30;
class DummyRenderSurfaceGLES30;
class RenderSurfaceGLES30;
class GpuProgramParameterList;
struct FramebufferGLES30;
class FramebufferCacheGLES30;

// What the 3.0 device caches beyond the state it shares with the 2.0 device.
struct GLStateGLES30
{
    DataBufferGLES30* quadIndexBuffer; // pooled, from the first quad draw to the next reset
    FramebufferCacheGLES30* framebufferCache;
    const FramebufferGLES30* currentFramebuffer; // null: the display's main framebuffer
    const FramebufferGLES30* backBufferFramebuffer;
    bool framebufferUnknown; // after a reset: the next target is bound whatever was current

    GLStateGLES30()
        : quadIndexBuffer(nullptr)
        , framebufferCache(nullptr)
        , currentFramebuffer(nullptr)
        , backBufferFramebuffer(nullptr)
        , framebufferUnknown(true) {}
};

class GfxDeviceGLES30 : public GfxDeviceGLES20
{
public:
    GfxDeviceGLES30();
    ~GfxDeviceGLES30() override;

    void InvalidateState() override;
    void BeforePluginEvent() override {}
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dim, float bias) override;
    void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMap, TextureColorSpace colorSpace) override;
    void SetConstantBufferInfo(int id, int size) override;
    void DeleteTexture(TextureID texture) override;

    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;

    // Render targets are framebuffer objects (RenderTexturesGLES30.cpp).
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth, TextureDimension dim,
                                                 RenderTextureFormat format, uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, TextureDimension dim,
                                                 DepthBufferFormat depthFormat, uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel, CubemapFace face) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;

    // Texture uploads (TexturesGLES30.cpp).
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int size, int width, int height,
                         TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels, TextureUsageMode usage,
                         TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int size, int mipLevel, int x, int y, int width, int height,
                                TextureFormat format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int size, int faceDataSize, int width, TextureFormat format,
                           int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int size, int width, int height, int depth, TextureFormat format,
                         int mipCount, uint32_t uploadFlags) override;

    void BeginFrame() override;
    void EndFrame() override;
    void ImmediateEnd() override;
    void BeforeDrawCall(bool immediate) override;
    void HandleContextLoss() override;
    RenderTextureFormat GetDefaultRTFormat() const override { return 0; }

    // Vertex buffers and GPU skinning (GLES3VBO.cpp, TransformFeedbackSkinningInfo.cpp).
    VBO* CreateVBO() override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData, const BoneInfluence* skinData, bool dirty) override;
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;

    // Cached operations that the 3.0 vertex buffers and skinning call.
    void SetActiveTextureUnitGLES30(int unit) { SetActiveUnit(unit); }
    void UseProgramGLES30(GLuint program);
    void SetColorAttributeFromMesh(bool fromMesh) { SetColorFromMesh(fromMesh); }
    GLuint EnsureGLTextureName(TextureID texture) { return GetOrCreateGLTextureName(texture); }
    // GL calls outside the device's caches changed these: the next use binds again.
    void ForgetTextureUnitBinding(int unit);
    void ForgetUniformBufferBinding(int point) { m_UniformBuffers.ForgetBinding(point); }

    FramebufferCacheGLES30& GetFramebufferCache();
    // A surface about to go or to change: no framebuffer, current or cached, keeps it.
    void ForgetSurface(RenderSurfaceGLES30* surface);
    // The shell's framebuffer becomes the display's and is bound.
    void SetMainFramebuffer(const FramebufferGLES30* framebuffer);
    // The current shell surface device, or null.
    static GfxDeviceGLES30* GetSurfaceDeviceGLES30();

    const GLStateGLES30& GetGLStateGLES30() const { return m_StateGLES30; }
    const UniformBufferSet& GetUniformBuffers() const { return m_UniformBuffers; }

protected:
    int GetFixedFunctionShaderVersion() const override { return 300; }
    void SetBuiltinMatrix(const BuiltinShaderParamIndex& index, const Matrix4x4f& matrix) override;

private:
    void ResetGLStateGLES30();
    int FindDrawUniformBuffer(int id) const;
    void WriteUniformBlockValues(const GpuProgramParameterList& params, const uint8_t* values);

    GLStateGLES30 m_StateGLES30;
    UniformBufferSet m_UniformBuffers;
    DummyRenderSurfaceGLES30* m_BackBufferColorPlaceholder;
    DummyRenderSurfaceGLES30* m_BackBufferDepthPlaceholder;
    // The read-back source: a temporary resolve of a multisampled target, bound for reading.
    bool BindReadbackSource(int left, int bottom, int width, int height);
    void RebindCurrentFramebuffer();
    bool CurrentTargetHasNoColor() const;

    // The parameters of the GLSL program the draw being prepared uses, or null.
    const GpuProgramParameterList* m_DrawParams;
};

// Probes the current GL ES 3.0 context into the capability record and makes the device.
GfxDevice* CreateGfxDeviceGLES30();
