// The device that answers before a real one exists and after it is gone: GetGfxDevice() returns
// it then. It draws nothing, is always valid, presents immediately and counts its frames, so the
// player runs headless and tests see what the loop asked. Test devices derive from it.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"

class NullGfxDevice : public GfxThreadableDevice
{
public:
    // What the device was asked since it was made or last reset.
    struct Record
    {
        // Plain integers without a constructor: a record has to be made as Record() for them to
        // start at zero.
        int beginFrameCount;
        int endFrameCount;
        int presentCount;
        int resetFrameStatsCount;
        int readbackCount;
    };

    NullGfxDevice();

    // Returns a live reference, so counts read through it move on with later calls and drop to
    // zero on Reset. Copy the record to compare before and after.
    const Record& GetRecord() const { return m_Record; }
    // Clears the record, the inside-frame flag and the read-back pixels.
    void Reset();
    // The colour buffer read-backs copy from, RGBA32 rows from the bottom; null (the default)
    // makes every read-back fail. The pixels are copied.
    void SetReadbackPixels(const uint8_t* rgba, int width, int height);

    void InvalidateState() override {}
    void BeforePluginEvent() override {}
    void AfterPluginEvent() override {}
    void Clear(uint32_t, const float[4], float, int) override {}
    void SetFlipProjectionY(bool) override {}
    // The four state creators return null and the matching setters ignore their pointer, so
    // callers can pass the null straight back. Code that needs the state object itself must cope
    // with null.
    DeviceBlendState* CreateBlendState(const GfxBlendState&) override { return nullptr; }
    DeviceDepthState* CreateDepthState(const GfxDepthState&) override { return nullptr; }
    DeviceStencilState* CreateStencilState(const GfxStencilState&) override { return nullptr; }
    DeviceRasterState* CreateRasterState(const GfxRasterState&) override { return nullptr; }
    void SetBlendState(const DeviceBlendState*, float) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void SetSRGBWrite(bool) override {}
    // Stays false even after SetSRGBWrite(true), since the setter stores nothing; wireframe
    // behaves the same way. Code that saves and restores these flags still works, but none can
    // read back what it set.
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool) override {}
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    // Matrices are truly kept, unlike the other drawing state, so engine code that sets one and
    // reads it back gets its own value.
    void SetWorldMatrix(const Matrix4x4f& matrix) override { m_World = matrix; }
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override { m_Projection = matrix; }
    // Multiplied anew on each call, with the world matrix on the right, so it reflects the latest
    // setting of both and there is no cached product to refresh.
    void GetWorldViewMatrix(Matrix4x4f& out) override { out = m_View * m_World; }
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    // The same matrix as GetProjectionMatrix: no conversion to an API's clip space takes place,
    // and SetFlipProjectionY has no influence on it.
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetNormalizationBackface(NormalizationMode, bool) override {}
    void SetFFLighting(bool, bool, ColorMaterialMode) override {}
    void SetMaterial(const float[4], const float[4], const float[4], const float[4], float) override {}
    void SetColor(const float[4]) override {}
    void SetViewport(int, int, int, int) override {}
    // Reports an empty rectangle whatever SetViewport was given, so a caller must not divide by
    // this width or height. The scissor rectangle below does the same.
    void GetViewport(int values[4]) const override { values[0] = values[1] = values[2] = values[3] = 0; }
    void SetScissorRect(int, int, int, int) override {}
    void DisableScissor() override {}
    bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int values[4]) const override { values[0] = values[1] = values[2] = values[3] = 0; }
    TextureCombinersHandle CreateTextureCombiners(int, const TextureCombinerStage*, const ShaderLab::PropertySheet*, bool, bool) override
    {
        return TextureCombinersHandle();
    }
    // Nothing was allocated, so deleting only clears the caller's handle; doing it twice is
    // harmless.
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override { combiners.object = nullptr; }
    void SetTextureCombiners(TextureCombinersHandle, const ShaderLab::PropertySheet*) override {}
    void SetTexture(ShaderType, int, int, TextureID, TextureDimension, float) override {}
    void SetTextureParams(TextureID, TextureDimension, TextureFilterMode, TextureWrapMode, int, bool, TextureColorSpace) override {}
    void SetTextureTransform(int, TextureDimension, TexGenMode, bool, const float[16]) override {}
    void ReservedTextureHook(int) override {}
    bool IsShaderActive(ShaderType) const override { return false; }
    void DestroySubProgram(ShaderLab::SubProgram* subProgram) override;
    void DisableLights(int) override {}
    // Not ignored like the material and ambient calls: the light is handed on to SetupVertexLight
    // together with this device.
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float[4]) override {}
    // Fog is passed on and not dropped, and DisableFog clears the mode and density again, so these
    // two belong together.
    void EnableFog(const GfxFogParams& fog) override { SetFogParams(fog); }
    void DisableFog() override { ClearFogModeAndDensity(); }
    // Callers get no vertex buffer and must check for null before filling or drawing one.
    // DeleteVBO ignores its argument, so handing that null back is fine.
    VBO* CreateVBO() override { return nullptr; }
    void DeleteVBO(VBO*) override {}
    // Always the same member object, valid as long as the device is. It refuses every chunk, so
    // geometry drawn through it ends at the failed GetChunk.
    DynamicVBO& GetDynamicVBO() override { return m_DynamicVBO; }
    // Null tells the caller that there is no GPU skinning data; the related calls below ignore
    // whatever pointer they get.
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const Matrix4x4f*) override {}
    // The returned handle is default-made and refers to no surface, and the same goes for depth.
    // Nothing is recorded about the requested size or format.
    RenderSurfaceHandle CreateRenderColorSurface(TextureID, int, int, int, int, TextureDimension, RenderTextureFormat, uint32_t) override
    {
        return RenderSurfaceHandle();
    }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID, int, int, int, TextureDimension, DepthBufferFormat, uint32_t) override
    {
        return RenderSurfaceHandle();
    }
    // Clears the handle through the reference, so the caller is not left with a stale object
    // pointer. There is no surface to release.
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override { surface.object = nullptr; }
    void SetRenderTargets(int, RenderSurfaceHandle*, RenderSurfaceHandle, int, CubemapFace) override {}
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    // The targets passed to SetRenderTargets are not remembered, so this gives a default handle
    // even right after that call.
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override { return RenderSurfaceHandle(); }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return RenderSurfaceHandle(); }
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}
    void UploadTexture2D(TextureID, TextureDimension, const uint8_t*, int, int, int, TextureFormat, int, uint32_t, int, TextureUsageMode,
                         TextureColorSpace) override {}
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, TextureFormat, TextureColorSpace) override {}
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, TextureFormat, int, uint32_t, TextureColorSpace) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t) override {}
    // Uploads keep no pixels here, but the ID still has to leave the texture ID map.
    void DeleteTexture(TextureID texture) override { TextureIdMapRemove(texture); }
    bool ShouldPresentImmediately() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    // Counted on its own, without looking at the inside-frame flag, so a present outside
    // BeginFrame and EndFrame counts as well.
    void PresentFrame() override { m_Record.presentCount++; }
    bool IsValidState() override { return true; }
    void FinishRendering() override {}
    void ImmediateVertex(float, float, float) override {}
    void ImmediateNormal(float, float, float) override {}
    void ImmediateColor(float, float, float, float) override {}
    void ImmediateTexCoordAll(float, float, float) override {}
    void ImmediateTexCoord(int, float, float, float) override {}
    void ImmediateBegin(GfxPrimitiveType) override {}
    void ImmediateEnd() override {}
    // Fails even when read-back pixels are set; only ReadbackImage uses those.
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    // Returns true only if the image is valid RGBA32 and the rectangle lies fully inside both the
    // stored pixels and the image. On false the image is untouched. Rows are copied in stored
    // order, without a flip.
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}
    void BeforeDrawCall(bool) override {}
    bool IsPositionRequiredForTexGen(int) const override { return false; }
    bool IsNormalRequiredForTexGen(int) const override { return false; }
    bool IsAnyPositionRequiredForTexGen() const override { return false; }
    bool IsAnyNormalRequiredForTexGen() const override { return false; }
    // Counts the call and then runs the base class version, so the inherited statistics are still
    // reset.
    void ResetFrameStats() override;
    void HandleContextLoss() override {}
    bool ReservedThreadableQuery() override { return true; }
    void SetTextureCombinersThreadable(TextureCombinersHandle, const ShaderLab::TextureBinding*, const Vector4f*) override {}
    void SetShadersThreadable(GpuProgram* [kShaderTypeCount], const GpuProgramParameters* [kShaderTypeCount],
                              const uint8_t* [kShaderTypeCount]) override {}
    void CreateShaderParameters(ShaderLab::SubProgram*, FogMode) override {}
    bool ReservedThreadableQueryFalse() override { return false; }

protected:
    // Identity from construction on, and open to derived devices. A derived class that writes
    // m_View directly bypasses the built-in shader value that SetViewMatrix keeps in step.
    Matrix4x4f m_World, m_View, m_Projection;

private:
    // Lets GetDynamicVBO return a real reference where there is no memory to hand out.
    class ChunklessVBO : public DynamicVBO
    {
    public:
        // The two output pointers are not written on this refusal, so a caller has to test the
        // result before using them.
        bool GetChunk(uint32_t, uint32_t, uint32_t, int, void**, void**) override { return false; }
        void ReleaseChunk(uint32_t, uint32_t) override {}
        void DrawChunk(const VertexChannelBindings&) override {}
    };
    ChunklessVBO m_DynamicVBO;
    // Private, so derived devices can read it through GetRecord but change it only by calling the
    // counting methods or Reset.
    Record m_Record;
    // Holds exactly width * height * 4 bytes, or nothing with both sizes 0. SetReadbackPixels
    // changes the three together, and the bounds check in ReadbackImage relies on that.
    dynamic_array<uint8_t> m_ReadbackPixels;
    int m_ReadbackWidth;
    int m_ReadbackHeight;
};

// The process's null device, made on first use and never destroyed.
NullGfxDevice& GetNullGfxDevice();
