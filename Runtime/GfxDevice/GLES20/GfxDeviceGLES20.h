// The graphics device on a GL ES 2.0 context. Render state objects are made once per
// description; every Set issues only the GL calls whose value differs from the cached one.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include "Platform/Graphics/GLApi.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GLES20/RenderSurfaceGLES20.h"

struct FixedFunctionKey;
class FixedFunctionProgram;
struct UniformCache;
struct BuiltinShaderParamIndices;
struct BuiltinShaderParamIndex;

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

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& outMatrix) override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_BuiltinParamValues.GetMatrixParam(kShaderMatView); }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return GetProjectionMatrix(); }
    void SetNormalizationBackface(NormalizationMode mode, bool backface) override;
    void SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int values[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    void GetScissorRect(int values[4]) const override;
    TextureCombinersHandle CreateTextureCombiners(int count, const TextureCombinerStage* stages, const ShaderLab::PropertySheet* props,
                                                  bool hasVertexColorOrLighting, bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override;
    void SetTextureCombiners(TextureCombinersHandle combiners, const ShaderLab::PropertySheet* props) override;
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dim, float bias) override;
    void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMap, TextureColorSpace colorSpace) override;
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity, const float matrix[16]) override;
    void ReservedTextureHook(int) override {}
    bool IsShaderActive(ShaderType) const override { return m_BoundProgram != nullptr; }
    void DestroySubProgram(ShaderLab::SubProgram* subProgram) override;
    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override { SetFogParams(fog); }
    void DisableFog() override;
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const Matrix4x4f*) override {}

    // Render surfaces and targets live in RenderTexturesGLES20.cpp.
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth, TextureDimension dim,
                                                 RenderTextureFormat format, uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, TextureDimension dim,
                                                 DepthBufferFormat depthFormat, uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel, CubemapFace face) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}

    // Texture uploads live in TexturesGLES20.cpp.
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int size, int width, int height,
                         TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels, TextureUsageMode usage,
                         TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int size, int mipLevel, int x, int y, int width, int height,
                                TextureFormat format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int size, int faceDataSize, int width, TextureFormat format,
                           int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t) override;
    void DeleteTexture(TextureID texture) override;

    bool ShouldPresentImmediately() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override { gGL.glFinish(); }

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type) override;
    void ImmediateEnd() override;
    // Read-back lives in RenderTexturesGLES20.cpp.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall(bool) override;
    bool IsPositionRequiredForTexGen(int unit) const override;
    bool IsNormalRequiredForTexGen(int unit) const override;
    bool IsAnyPositionRequiredForTexGen() const override { return m_TexGenPositionMask != 0 && m_BoundProgram == nullptr; }
    bool IsAnyNormalRequiredForTexGen() const override { return m_TexGenNormalMask != 0 && m_BoundProgram == nullptr; }
    void HandleContextLoss() override;
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    intptr_t GetNativeTexturePointer(TextureID texture) override { return (intptr_t)TextureIdMapLookup(texture); }

    bool ReservedThreadableQuery() override { return true; }
    void SetTextureCombinersThreadable(TextureCombinersHandle combiners, const ShaderLab::TextureBinding* textures, const Vector4f* colors) override;
    void SetShadersThreadable(GpuProgram* programs[kShaderTypeCount], const GpuProgramParameters* params[kShaderTypeCount],
                              const uint8_t* paramsBuffer[kShaderTypeCount]) override;
    void CreateShaderParameters(ShaderLab::SubProgram* program, FogMode fogMode) override;
    bool ReservedThreadableQueryFalse() override { return false; }

    struct TextureUnit
    {
        Matrix4x4f matrix;
        float color[4];
        int textureName; // -1: unknown
        int colorCombiner;
        int alphaCombiner;
        int dimension;
        int texGen; // -1: unknown
        bool identityMatrix;
        bool projective;
        bool needsPosition;
        bool needsNormal;

        void SetTexGen(int mode);
    };
    // Every cached value of the unit unknown again: identity matrix, unknown colour, name,
    // combiners and texgen, no dimension.
    static void ResetTextureUnitRecord(TextureUnit& unit);
    struct Material
    {
        float ambient[4], diffuse[4], specular[4], emissive[4];
        float shininess;
    };

    // One immediate-mode vertex as it is drawn (220 bytes).
    struct ImmediateVertexGLES
    {
        float vertex[3];
        float normal[3];
        uint8_t color[4];
        float texCoords[16][3];
    };
    const ImmediateVertexGLES& GetImmediateCurrent() const { return m_ImmediateCurrent; }
    size_t GetImmediateVertexCount() const { return m_ImmediateVertices.size(); }
    // Disables the position, colour, normal and texture-coordinate arrays.
    void DisableVertexAttributes();

    const GLStateGLES20& GetGLState() const { return m_State; }
    const TextureUnit& GetTextureUnit(int unit) const { return m_TextureUnits[unit]; }
    int GetUsedTextureUnits() const { return m_UsedTextureUnits; }
    uint32_t GetTexGenPositionMask() const { return m_TexGenPositionMask; }
    uint32_t GetTexGenNormalMask() const { return m_TexGenNormalMask; }
    int GetActiveTextureUnit() const { return m_ActiveTextureUnit; }
    int GetTransformDirtyBits() const { return m_TransformDirty; }
    const Material& GetMaterial() const { return m_Material; }
    const float* GetConstantColor() const { return m_ConstantColor; }
    const float* GetAmbient() const { return m_Ambient; }
    int GetEnabledLights() const { return m_EnabledLights; }
    GpuProgram* GetBoundProgram() const { return m_BoundProgram; }
    const dynamic_array<uint8_t>& GetParameterBuffer() const { return m_ParameterBuffer; }
    // The GL name of a texture ID, made (and registered) when it has none yet.
    GLuint GetOrCreateGLTextureName(TextureID texture);
    RenderTargetsGLES20& GetRenderTargets() { return m_Targets; }
    // Binds the pending render targets with the current viewport and scissor (read-back, grabs).
    void ApplyPendingRenderTargets() { ApplyPendingTargets(); }
    // The GL ES 2.0 device the shell's surface entry points talk to.
    static GfxDeviceGLES20* GetSurfaceDevice();
    static void RegisterSurfaceDevice(GfxDeviceGLES20* device);
    // Draw context of the fixed-function key: whether the mesh feeds the colour attribute, and
    // the topology of the draw being prepared.
    void SetColorFromMesh(bool fromMesh) { m_ColorFromMesh = fromMesh; }
    void SetCurrentTopology(int topology) { m_Topology = topology; }
    void BuildFixedFunctionKey(FixedFunctionKey& key) const;
    // One mesh channel as the vertex buffers hand it over: an offset into the bound array
    // buffer (or a client pointer when none is bound), the stride, the format (0 float, 1 half
    // float, 2 byte colour, 3 signed byte) and the dimension (0: the mesh lacks the channel).
    struct VertexChannelSource
    {
        const void* pointer;
        int stride;
        int format;
        int dimension;
    };
    // Per source channel: pointer, stride, component count (0: none) and GL type of its array.
    struct VertexChannelArrays
    {
        const void* pointer[kShaderChannelCount];
        int stride[kShaderChannelCount];
        int components[kShaderChannelCount];
        GLenum type[kShaderChannelCount];
    };
    // Enables and points the attributes the layout binds, less the excluded source channels
    // (bit c for channel c); arrays change only where the needed set changes.
    void SetupVertexAttributes(const VertexChannelBindings& layout, const VertexChannelArrays& arrays, uint32_t excludedChannels);
    void DrawIndexedWithChannels(GLuint arrayBuffer, GLuint elementBuffer, const VertexChannelBindings& layout,
                                 const VertexChannelSource channels[kShaderChannelCount], const void* indices, int indexCount,
                                 int topology, int vertexCount);
    static uint32_t GetEnabledVertexAttributes();
    // The GL ES 3.0 attribute set-up keeps the same process-wide mask.
    static void SetEnabledVertexAttributes(uint32_t mask);
    // The generated program of the last fixed-function draw, or NULL.
    FixedFunctionProgram* GetFixedFunctionProgramInUse() const { return m_FixedFunctionProgram; }
    size_t GetBlendStateCount() const { return m_BlendStates.size(); }

protected:
    // For a device of a later GL ES version built on this one: only the state record is set up;
    // the derived constructor does the rest.
    struct DerivedDeviceTag
    {
    };
    explicit GfxDeviceGLES20(DerivedDeviceTag);
    // What the draw preparation differs in by GL ES version.
    virtual int GetFixedFunctionShaderVersion() const { return 200; }
    virtual void SetBuiltinMatrix(const BuiltinShaderParamIndex& index, const Matrix4x4f& matrix);
    void ApplyTextureParams(GLenum target, TextureFilterMode filter, TextureWrapMode wrap, int anisoLevel, bool hasMipMap);

    template<class Desc>
    struct BytewiseLess
    {
        bool operator()(const Desc& a, const Desc& b) const { return std::memcmp(&a, &b, sizeof(Desc)) < 0; }
    };
    struct GfxDeleter
    {
        template<class T>
        void operator()(T* p) const { DUROZ_DELETE(p, kMemGfxDevice); }
    };
    // State objects never move: the shader passes keep the pointers until the device goes.
    template<class Desc, class State>
    using StateMap = std::map<Desc, std::unique_ptr<State, GfxDeleter>, BytewiseLess<Desc>,
                              stl_allocator<std::pair<const Desc, std::unique_ptr<State, GfxDeleter>>, kMemGfxDevice>>;
    void ApplyFrontFace();
    void ResetTextureUnits();
    void ApplyPendingTargets();
    void SetActiveUnit(int unit);
    void UpdateTexGenMasks(int unit);
    void ApplyDepthStateForClear(bool write);
    void ReleaseImmediateBuffers();
    void ResolveInto(RenderSurfaceGLES20* destination);
    RenderSurfaceGLES20* BeginTemporaryResolve();
    void EndTemporaryResolve(RenderSurfaceGLES20* temporary, GLint framebuffer);
    bool ReadPixelsInto(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY);
    void SetPerDrawUniforms(const BuiltinShaderParamIndices& params, UniformCache& cache, const Matrix4x4f& worldView);
    // Sends the pending block to the bound GLSL program (params NULL on the fixed-function path), then empties it.
    void ApplyPendingProperties(const GpuProgramParameters* params, UniformCache* cache);

    GLStateGLES20 m_State;
    RenderTargetsGLES20 m_Targets;
    StateMap<GfxBlendState, DeviceBlendState> m_BlendStates;
    StateMap<GfxDepthState, DeviceDepthStateGLES20> m_DepthStates;
    StateMap<GfxStencilState, DeviceStencilStateGLES20> m_StencilStates;
    StateMap<GfxRasterState, DeviceRasterState> m_RasterStates;
    Matrix4x4f m_World, m_Projection, m_WorldView;
    int m_TransformDirty; // bit 0 world, 1 view, 2 projection
    int m_Viewport[4];
    int m_Scissor[4];
    bool m_ScissorEnabled;
    bool m_ViewportPending;
    bool m_ScissorPending;
    TextureUnit m_TextureUnits[kMaxSupportedTextureUnitsGLES];
    int m_UsedTextureUnits;
    uint32_t m_TexGenPositionMask;
    uint32_t m_TexGenNormalMask;
    int m_ActiveTextureUnit;
    bool m_LightingOn;
    bool m_SeparateSpecular;
    int m_ColorMaterial;
    Material m_Material;
    float m_ConstantColor[4];
    float m_Ambient[4];
    int m_LightTypes[4];
    int m_EnabledLights;
    GpuProgram* m_BoundProgram;
    const GpuProgramParameters* m_BoundParams;
    dynamic_array<uint8_t> m_ParameterBuffer;
    DynamicVBO* m_DynamicVBO;
    ImmediateVertexGLES m_ImmediateCurrent;
    dynamic_array<ImmediateVertexGLES> m_ImmediateVertices;
    int m_ImmediateMode;
    GLuint m_QuadIndexBuffer;
    GLuint m_ImmediateArrayBuffer;
    bool m_ColorFromMesh;
    int m_Topology;
    FixedFunctionProgram* m_FixedFunctionProgram;
};

// Tests install other vertex-buffer makers (allocating under the "GfxDevice" label); without
// them the device makes GLES2VBO and DynamicGLES2VBO.
using GLES20VBOFactory = VBO* (*)();
using GLES20DynamicVBOFactory = DynamicVBO* (*)();
void SetGLES20VBOFactories(GLES20VBOFactory vbo, GLES20DynamicVBOFactory dynamicVBO);

// Probes the current context into the capability record and makes the device.
GfxDevice* CreateGfxDeviceGLES20();
