// The one rendering device of the process. Engine code draws only through these operations;
// the GL ES devices implement them. The order of the virtual operations is fixed; the
// destructor takes the first two slots (complete and deleting destructor).
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"

class VBO;
class DynamicVBO;
class GPUSkinningInfo;
class RenderTexture;
class ImageReference;
class VertexData;
class JobScheduler;
struct SkinMeshInfo;
struct IndexBufferData;
struct BoneInfluence;
struct ComputeProgramHandle;
class GpuProgramParameterList;
namespace ShaderLab
{
    class PropertySheet;
    class SubProgram;
    struct TextureBinding;
}

using GpuProgramParameters = GpuProgramParameterList;

// The node each vertex buffer embeds to sit in the device's list of live buffers.
struct VBOListNode
{
    VBOListNode* prev;
    VBOListNode* next;
    VBO* owner;

    VBOListNode()
        : prev(this)
        , next(this)
        , owner(nullptr) {}
    bool IsLinked() const { return next != this; }
    void Unlink();
    void InsertBefore(VBOListNode& position);
};

class GfxDevice
{
public:
    GfxDevice();
    // Slots 0 and 1.
    virtual ~GfxDevice();

    // 2-7
    virtual void InvalidateState() = 0;
    virtual void BeforePluginEvent() = 0;
    virtual void AfterPluginEvent() = 0;
    virtual void SetMaxBufferedFrames(int frames);
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) = 0;
    virtual void SetFlipProjectionY(bool flip) = 0;

    // 8-21: render state objects
    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void RecordSetBlendState(const DeviceBlendState* state, int alphaRefProperty, const ShaderLab::PropertySheet* props);
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;

    // 22-32: transforms
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual void GetWorldViewMatrix(Matrix4x4f& outMatrix) = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    virtual void SetInverseScale(float invScale);
    virtual void SetNormalizationBackface(NormalizationMode mode, bool backface) = 0;

    // 33-37: fixed-function material and colour
    virtual void SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial) = 0;
    virtual void RecordSetMaterial(const int propertyIndices[5], const ShaderLab::PropertySheet* props);
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4], float shininess) = 0;
    virtual void RecordSetColor(int colorProperty, const ShaderLab::PropertySheet* props);
    virtual void SetColor(const float color[4]) = 0;

    // 38-43: viewport and scissor
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int values[4]) const = 0;
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void GetScissorRect(int values[4]) const = 0;

    // 44-50: texture stages and textures
    virtual TextureCombinersHandle CreateTextureCombiners(int count, const TextureCombinerStage* stages, const ShaderLab::PropertySheet* props,
                                                          bool hasVertexColorOrLighting, bool usesAddSpecular) = 0;
    virtual void DeleteTextureCombiners(TextureCombinersHandle& combiners) = 0;
    virtual void SetTextureCombiners(TextureCombinersHandle combiners, const ShaderLab::PropertySheet* props) = 0;
    virtual void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dim, float bias) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                                  int anisoLevel, bool hasMipMap, TextureColorSpace colorSpace) = 0;
    virtual void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity, const float matrix[16]) = 0;
    virtual void ReservedTextureHook(int value) = 0;

    // 51-57: programs
    virtual void SetMaterialProperties(const MaterialPropertyBlock& block);
    virtual GpuProgram* CreateGpuProgram(const core::string& source, CreateGpuProgramOutput& output);
    virtual void SetShadersMainThread(ShaderLab::SubProgram* programs[kShaderTypeCount], const ShaderLab::PropertySheet* props) = 0;
    virtual bool IsShaderActive(ShaderType type) const = 0;
    virtual void DestroySubProgram(ShaderLab::SubProgram* subprogram) = 0;
    virtual void DestroyProgramParameters(GpuProgramParameters* parameters);
    virtual void SetConstantBufferInfo(int id, int size);

    // 58-63: lights and fog
    virtual void DisableLights(int startLight) = 0;
    virtual void SetLight(int light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const float ambient[4]) = 0;
    virtual void RecordEnableFog(FogMode fogMode, int startProperty, int endProperty, int densityProperty, int colorProperty,
                                 const ShaderLab::PropertySheet* props);
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // 64-66: vertex buffers
    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* vbo) = 0;
    virtual DynamicVBO& GetDynamicVBO() = 0;

    // 67-77: skinning jobs and batching (GfxDeviceBatching.cpp). Announce the meshes of a
    // skinning batch; SkinMesh with a buffer skins into its mapped stream 0.
    virtual void BeginSkinning(int expectedMeshCount);
    virtual bool SkinMesh(const SkinMeshInfo& skin, VBO* destination);
    virtual void EndSkinning();
    virtual void BeginStaticBatching(const VertexChannelBindings& channels, GfxPrimitiveType topology);
    // Both add-operations answer the meshes in the batch; a mesh left out leaves it unchanged.
    virtual int StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                                uint32_t indexCount);
    virtual void EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, int transformType);
    virtual void BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, uint32_t maxVertices,
                                      uint32_t maxIndices, GfxPrimitiveType topology);
    virtual int DynamicBatchMesh(const Matrix4x4f& matrix, const VertexData& vertices, uint32_t firstVertex, uint32_t vertexCount,
                                 const IndexBufferData& indices, uint32_t firstIndexByte, uint32_t indexCount);
    virtual void EndDynamicBatching(int transformType);
    // Sprite vertices are 20 bytes: position and texture coordinate.
    virtual int DynamicBatchSprite(const Matrix4x4f& matrix, const void* spriteVertices, uint32_t vertexCount, const uint16_t* indices,
                                   uint32_t indexCount, uint32_t packedColor);
    virtual void AddBatchingStats(int primitives, int vertices, int batchedMeshes);

    // 78-82: GPU skinning
    virtual GPUSkinningInfo* CreateGPUSkinningInfo() = 0;
    virtual void DeleteGPUSkinningInfo(GPUSkinningInfo* info) = 0;
    virtual void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) = 0;
    virtual void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData, const BoneInfluence* skinData, bool dirty) = 0;
    virtual void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) = 0;

    // 83-100: render surfaces and targets
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int depth,
                                                         TextureDimension dim, RenderTextureFormat format, uint32_t createFlags) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                         TextureDimension dim, DepthBufferFormat depthFormat, uint32_t createFlags) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface) = 0;
    virtual void SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel, CubemapFace face) = 0;
    virtual void SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel,
                                           CubemapFace face, uint32_t flags);
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    virtual void NoteColorOnlyClear() {}
    virtual void MarkRestoreExpected(RenderSurfaceHandle) {}
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() = 0;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() { return m_BackBufferColor; }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() { return m_BackBufferDepth; }
    virtual void SetBackBufferColorSurface(RenderSurfaceHandle surface) { m_BackBufferColor = surface; }
    virtual void SetBackBufferDepthSurface(RenderSurfaceHandle surface) { m_BackBufferDepth = surface; }
    virtual bool IsRenderTargetSizeSupported(int width, int height, RenderTextureFormat format, DepthBufferFormat depthFormat);
    virtual void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepFlags) = 0;

    // 101-111: textures
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID) {}
    virtual intptr_t NativeTextureFromPointer(intptr_t nativeTexture) { return nativeTexture; }
    virtual void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture);
    // From now on the texture ID shows that native texture (a GL texture name on the GL ES devices).
    virtual void UpdateExternalTexture(TextureID texture, intptr_t nativeTexture);
    virtual void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width, int height,
                                 TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels, TextureUsageMode usageMode,
                                 TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y, int width,
                                        int height, TextureFormat format, TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size, TextureFormat format,
                                   int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                                 TextureFormat format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    virtual SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount,
                                                  TextureColorSpace colorSpace);
    virtual void UploadSparseTextureTile(TextureID, int, int, int, const uint8_t*, int, int) {}

    // 112-125: frames
    virtual bool ShouldPresentImmediately() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual void PresentFrameForPlayer(int flags);
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() { return true; }
    virtual void ReservedFrameHook() {}
    virtual void FinishRendering() = 0;
    virtual int EndFencedWork() { return 0; }
    virtual uint32_t InsertFence() { return 0; }
    virtual void WaitOnFence(uint32_t) {}
    virtual void ReservedMarkerBegin(int) {}
    virtual void ReservedMarkerEnd(int) {}

    // 126-133: immediate mode
    // Kind 0 a cube, kind 1 a sphere marker (a dodecahedron around a sphere of that radius).
    virtual void DrawShapeImmediate(float x, float y, float z, float size, int shapeKind);
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    virtual void ImmediateBegin(GfxPrimitiveType type) = 0;
    virtual void ImmediateEnd() = 0;

    // 134-143: read-back, draw preparation, texture-coordinate generation
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) = 0;
    virtual void BeforeDrawCall(bool immediateMode) = 0;
    virtual void ReservedDrawHook() {}
    virtual bool IsPositionRequiredForTexGen(int unit) const = 0;
    virtual bool IsNormalRequiredForTexGen(int unit) const = 0;
    virtual bool IsAnyPositionRequiredForTexGen() const = 0;
    virtual bool IsAnyNormalRequiredForTexGen() const = 0;
    virtual void ReservedTexGenHook() {}

    // 144-149: statistics
    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveFrameStats();
    virtual void RestoreFrameStats();
    virtual void ReservedStatsHook() {}

    // 150-158
    virtual void HandleContextLoss() = 0;
    virtual RenderTextureFormat GetDefaultRTFormat() const { return 0; }
    virtual RenderTextureFormat GetDefaultHDRRTFormat() const { return 2; }
    virtual int ReservedSurfaceQuery() { return 0; }
    virtual intptr_t GetNativeTexturePointer(TextureID) { return 0; }
    virtual uint32_t GetNativeTextureID(TextureID texture);
    virtual void IssuePluginEvent(int eventID);
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID) {}

    // 159-175: compute and procedural draws; no GL ES device runs them.
    virtual void SetComputeBufferData(ComputeBufferID, const void*, size_t) {}
    virtual void GetComputeBufferData(ComputeBufferID, void*, size_t) {}
    virtual void CopyComputeBufferCount(ComputeBufferID, ComputeBufferID, uint32_t) {}
    virtual void SetRandomWriteTargetTexture(int, TextureID) {}
    virtual void SetRandomWriteTargetBuffer(int, ComputeBufferID) {}
    virtual void ClearRandomWriteTargets() {}
    virtual ComputeProgramHandle* CreateComputeProgram(const uint8_t*, size_t) { return nullptr; }
    virtual void DestroyComputeProgram(ComputeProgramHandle*&) {}
    virtual void CreateComputeConstantBuffers(unsigned, const uint32_t*, ComputeBufferID*) {}
    virtual void DestroyComputeConstantBuffers(unsigned, ComputeBufferID*) {}
    virtual void CreateComputeBuffer(ComputeBufferID, size_t, size_t, uint32_t) {}
    virtual void DestroyComputeBuffer(ComputeBufferID) {}
    virtual void UpdateComputeConstantBuffers(unsigned, ComputeBufferID*, uint32_t, const uint8_t*) {}
    virtual void UpdateComputeResources(unsigned, const TextureID*, const int*, unsigned, const ComputeBufferID*, const int*) {}
    virtual void DispatchComputeProgram(ComputeProgramHandle*, unsigned, unsigned, unsigned) {}
    virtual void DrawProcedural(GfxPrimitiveType, int, int) {}
    virtual void DrawProceduralIndirect(GfxPrimitiveType, ComputeBufferID, uint32_t) {}

    // 176-178
    virtual void SetRenderPassIndex(int) {}
    virtual int ReservedPassQuery() { return 0; }
    virtual int ApplyCameraPassOption(int) { return 0; }

    // Not virtual: the base's own state.
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    const GfxFogParams& GetFogParams() const { return m_FogParams; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    GfxDeviceStats& GetSavedStats() { return m_SavedStats; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool IsRecording() const { return m_IsRecording; }
    bool IsThreadable() const { return m_IsThreadable; }
    RenderTexture* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    void SetActiveRenderTexture(RenderTexture* rt) { m_ActiveRenderTexture = rt; }
    bool GetFlipProjectionY() const { return m_FlipProjectionY; }
    // Copies of the current target into render textures (grab passes), since the device began.
    int GetGrabCount() const { return m_GrabCount; }
    void CountGrab() { m_GrabCount++; }
    GfxDeviceRenderer GetRenderer() const { return (GfxDeviceRenderer)m_Renderer; }
    bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLConventions; }
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    DepthBufferFormat GetBackBufferDepthFormat() const { return (DepthBufferFormat)m_BackBufferDepthFormat; }
    const BuiltinShaderParamIndices* GetBuiltinBindings(ShaderType stage) const { return m_BuiltinBindings[stage]; }
    // The block's values waiting for the next draw; BeforeDrawCall applies and empties it.
    const MaterialPropertyBlock& GetPendingProperties() const { return m_PendingProperties; }

    bool IsGpuProgramTextSupported(const char* text) const { return ::IsGpuProgramTextSupported(m_Renderer, text); }
    Matrix4x4f GetGPUProjectionMatrix(const Matrix4x4f& projection, bool renderIntoTexture) const;
    // Texture binding of a resolved stage: SetTexture on the fragment stage, then for units 0 to
    // 7 the texture transform.
    void ApplyTextureBinding(int unit, int samplerUnit, const ShaderLab::TextureBinding& binding);

    // Vertex buffers created through CreateVBO are listed here until DeleteVBO.
    void LinkVBO(VBOListNode& node);
    static void UnlinkVBO(VBOListNode& node);
    template<class Function>
    void ForEachVBO(Function function)
    {
        for (VBOListNode* node = m_VBOList->next; node != m_VBOList;)
        {
            VBOListNode* next = node->next;
            function(*node->owner);
            node = next;
        }
    }
    size_t GetVBOCount() const;

protected:
    void OnCreate();
    void SetRenderer(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    void SetFogParams(const GfxFogParams& fog) { m_FogParams = fog; }
    void ClearFogModeAndDensity()
    {
        m_FogParams.mode = kFogDisabled;
        m_FogParams.density = 0.0f;
    }
    void SetBackBufferDepthFormat(DepthBufferFormat format) { m_BackBufferDepthFormat = format; }
    void SetBuiltinBindings(ShaderType stage, const BuiltinShaderParamIndices* bindings)
    {
        m_BuiltinBindings[stage] = bindings != nullptr ? bindings : &m_NoBuiltinBindings;
    }

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxFogParams m_FogParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame;
    bool m_IsRecording;
    bool m_IsThreadable;
    RenderTexture* m_ActiveRenderTexture;
    const BuiltinShaderParamIndices* m_BuiltinBindings[kShaderTypeCount];
    BuiltinShaderParamIndices m_NoBuiltinBindings;
    MaterialPropertyBlock m_PendingProperties;
    bool m_FlipProjectionY;
    int m_GrabCount;
    int m_Renderer;
    bool m_UsesOpenGLConventions;
    bool m_UsesHalfTexelOffset;
    int m_MaxBufferedFrames;
    int m_BackBufferDepthFormat;
    RenderSurfaceHandle m_BackBufferColor;
    RenderSurfaceHandle m_BackBufferDepth;
    VBOListNode* m_VBOList;
};

// The devices that take already-resolved programs and texture stages.
class GfxThreadableDevice : public GfxDevice
{
public:
    void SetShadersMainThread(ShaderLab::SubProgram* programs[kShaderTypeCount], const ShaderLab::PropertySheet* props) override;

    // 179-184
    virtual void ReservedThreadHook() {}
    virtual bool ReservedThreadableQuery() = 0;
    virtual void SetTextureCombinersThreadable(TextureCombinersHandle combiners, const ShaderLab::TextureBinding* textures,
                                               const Vector4f* colors) = 0;
    virtual void SetShadersThreadable(GpuProgram* programs[kShaderTypeCount], const GpuProgramParameters* params[kShaderTypeCount],
                                      const uint8_t* paramsBuffer[kShaderTypeCount]) = 0;
    virtual void CreateShaderParameters(ShaderLab::SubProgram* program, FogMode fogMode) = 0;
    virtual bool ReservedThreadableQueryFalse() = 0;
};

// The published device; the null device (NullGfxDevice.h) before one is published and after it
// is gone. Read inline: behaviour code reaches the device once per immediate-mode vertex, where
// a call through the library's PLT cost as much as the device's own work. Set only through
// SetGfxDevice.
extern GfxDevice* g_PublishedGfxDevice;
// The null device, out of line so that this header needs only the base class.
GfxDevice& GetUnpublishedGfxDevice();
inline GfxDevice& GetGfxDevice()
{
    return g_PublishedGfxDevice != nullptr ? *g_PublishedGfxDevice : GetUnpublishedGfxDevice();
}
// Null goes back to the null device.
void SetGfxDevice(GfxDevice* device);

// Creates the platform device for the main display, publishes it and lets the capability
// record derive its memory flag. The shell installs the creator.
using GfxDeviceCreator = GfxDevice* (*)();
void SetGfxDeviceCreator(GfxDeviceCreator creator);
bool InitializeGfxDevice();

// Owners of GPU copies re-create them after a lost context: bit 4 textures, bit 2 the programs
// of loaded shaders, bit 1 render textures (after the back buffer is made active).
enum
{
    kReloadRenderTextures = 1,
    kReloadShaders = 2,
    kReloadTextures = 4,
    kReloadAll = 7
};
using GraphicsResourceReloadHook = void (*)(int flags);
void AddGraphicsResourceReloadHook(GraphicsResourceReloadHook hook);
void RemoveGraphicsResourceReloadHook(GraphicsResourceReloadHook hook);
void ReloadGraphicsResources(int flags);

// Native plugins' render-event callbacks, as the plugin registry provides them.
using RenderEventCallback = void (*)(int eventID);
using RenderEventCallbackSource = int (*)(RenderEventCallback* out, int capacity);
void SetRenderEventCallbackSource(RenderEventCallbackSource source);

// The largest index count of one static batch; batching callers split their meshes by it.
int GetMaxStaticBatchIndices();
// Skinning jobs go to the process's job scheduler unless one is set here (null restores it).
void SetSkinningJobScheduler(JobScheduler* scheduler);

// The scripting API's GL.Begin modes (GL.LINES 1, GL.TRIANGLES 4, GL.TRIANGLE_STRIP 5, GL.QUADS 7)
// as immediate-mode topologies; any other mode is false, and the binding raises the message.
extern const char* const kInvalidGLBeginModeMessage;
bool GLBeginModeToTopology(int mode, GfxPrimitiveType& topology);

// The process-wide map from texture ID to the device's native texture name.
uint32_t TextureIdMapLookup(TextureID texture);
void TextureIdMapInsert(TextureID texture, uint32_t native);
void TextureIdMapRemove(TextureID texture);
