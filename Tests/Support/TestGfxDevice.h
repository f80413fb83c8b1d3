// Test helper: the null device with a renderer of the test's choice, recording the operations
// base bodies call so tests can see what the base asked for.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"

// Stands in for a graphics device without drawing: most overrides copy their arguments into a
// record vector that a test reads afterwards. A smaller group also appends a name to one shared
// list of strings, which is how order across different operations can be checked. Matrices,
// viewport, scissor and active targets are kept as last set and given back by the getters, so base
// code that reads device state sees what it wrote. Both surface creators record first and then
// share one maker, which hands out surfaces only on request. Nothing here empties the records, so
// a test that wants only later calls clears them itself.
class TestGfxDevice : public NullGfxDevice
{
public:
    struct NormalizationCall
    {
        int mode;
        bool backface;
    };
    // Enum arguments are stored as int in these records, so an expected enum value has to be cast
    // before it is compared.
    struct TextureCall
    {
        int shaderType, unit, sampler;
        TextureID texture;
        int dim;
        float bias;
    };
    // The matrix itself is not recorded, only whether the caller declared it to be identity.
    struct TransformCall
    {
        int unit, dim, texGen;
        bool identity;
    };
    struct TextureParamsCall
    {
        TextureID texture;
        int dim, filter, wrap, aniso;
        bool hasMipMap;
        int colorSpace;
    };
    // The data pointer is valid only during the call; the bytes are kept.
    struct Upload2DCall
    {
        TextureID texture;
        int dim;
        // Empty when the upload came with a null pointer or a size that is not positive. The size
        // argument has no field of its own, so data.size() stands for it.
        std::vector<uint8_t> data;
        int width, height, format, mipCount;
        uint32_t uploadFlags;
        int skipMipLevels, usage, colorSpace;
    };

    // Unlike the full 2D upload, this record leaves out the color space.
    struct SubUpload2DCall
    {
        TextureID texture;
        std::vector<uint8_t> data;
        int mipLevel, x, y, width, height, format;
    };

    struct UploadCubeCall
    {
        TextureID texture;
        // The order differs from the arguments of UploadTextureCube: size is the face size, and
        // dataSize is the method's size argument.
        int size, faceDataSize, dataSize, format, mipCount;
        uint32_t uploadFlags;
        int colorSpace;
    };
    // Only the byte count of a volume upload is kept, not the bytes.
    struct Upload3DCall
    {
        TextureID texture;
        int dataSize, width, height, depth, format, mipCount;
        uint32_t uploadFlags;
    };
    // Render surfaces are made only when makeSurfaces is set; they live as long as the device.
    struct SurfaceCall
    {
        // True for a color surface, false for a depth one. It also tells how to read format: a
        // RenderTextureFormat when true, a DepthBufferFormat when false.
        bool color;
        TextureID texture;
        int width, height, samples, dim, format;
        uint32_t flags;
    };
    struct TargetsCall
    {
        // The count as passed, while color below holds the first target alone: a call with 3
        // targets gives count 3 and one color pointer.
        int count;
        RenderSurfaceBase* color;
        RenderSurfaceBase* depth;
        int mip, face;
        uint32_t flags;
    };
    // The depth and stencil clear values are not recorded. The scissor fields are a copy of the
    // device's state at the moment of the clear, so later scissor changes do not alter them.
    struct ClearCall
    {
        uint32_t flags;
        float color[4];
        bool scissor;
        // Filled even when scissor is false; it then holds the last rectangle set, or zeros if
        // there was none.
        int scissorRect[4];
    };
    struct GrabCall
    {
        RenderSurfaceBase* color;
        RenderSurfaceBase* depth;
        int x, y, width, height;
    };
    struct SurfaceFlagsCall
    {
        RenderSurfaceBase* surface;
        uint32_t flags, keepFlags;
    };
    struct ResolveCall
    {
        RenderSurfaceBase* source;
        RenderSurfaceBase* destination;
    };
    struct SparseTileCall
    {
        TextureID texture;
        int x, y, mip;
        // Whether the tile came with a data pointer; a null one is recorded as false, and the
        // bytes are not kept.
        bool hasData;
        int size, rowPitch;
    };

    // The two convention flags get the same values whichever renderer is passed, so choosing
    // another renderer does not change them.
    explicit TestGfxDevice(GfxDeviceRenderer renderer = kGfxRendererOpenGLES20Mobile)
    {
        SetRenderer(renderer);
        m_UsesOpenGLConventions = true;
        m_UsesHalfTexelOffset = false;
    }

    // Holds names in call order, but only for plugin events, the world matrix, backface
    // normalization, render targets and present. Uploads, clears and the rest show up in their own
    // vectors alone, so their order relative to these is not visible here.
    std::vector<std::string> calls;
    std::vector<NormalizationCall> normalizationCalls;
    std::vector<TextureCall> textureCalls;
    std::vector<TransformCall> transformCalls;
    std::vector<TextureParamsCall> textureParamsCalls;
    std::vector<Upload2DCall> upload2DCalls;
    std::vector<SubUpload2DCall> subUpload2DCalls;
    std::vector<TextureID> deletedTextures;
    std::vector<UploadCubeCall> uploadCubeCalls;
    std::vector<Upload3DCall> upload3DCalls;
    std::vector<SparseTileCall> sparseTileCalls;
    // While false, the surface creators still add to surfaceCalls but return a default handle.
    bool makeSurfaces = false;
    std::vector<SurfaceCall> surfaceCalls;
    std::vector<TargetsCall> targetsCalls;
    std::vector<ClearCall> clearCalls;
    std::vector<GrabCall> grabCalls;
    std::vector<SurfaceFlagsCall> surfaceFlagsCalls;
    std::vector<ResolveCall> resolveCalls;
    // Owns the surfaces that handles and records point to. Each is allocated separately, so growth
    // of the vector does not move them; clearing it would leave those pointers dangling.
    std::vector<std::unique_ptr<RenderSurfaceBase>> surfaces;
    RenderSurfaceHandle activeColor, activeDepth;
    // Answers IsRenderTargetSizeSupported when set.
    std::function<bool(int width, int height)> sizeSupported;
    int viewport[4] = {};
    bool scissorOn = false;
    int scissorRect[4] = {};
    // What CreateSparseTexture answers.
    SparseTextureInfo sparseTileSize = { 1, 1 };
    // Runs inside each UploadTexture2D, after it is recorded.
    std::function<void()> onUpload2D;
    Matrix4x4f world, view, proj;

    void BeforePluginEvent() override { calls.push_back("BeforePluginEvent"); }
    void AfterPluginEvent() override { calls.push_back("AfterPluginEvent"); }
    void SetWorldMatrix(const Matrix4x4f& m) override
    {
        world = m;
        calls.push_back("SetWorldMatrix");
    }
    void SetViewMatrix(const Matrix4x4f& m) override
    {
        view = m;
        // The view matrix also goes into the built-in shader parameters, unlike the world and
        // projection matrices, which are kept only in this class.
        m_BuiltinParamValues.SetMatrixParam(kShaderMatView, m);
    }
    void SetProjectionMatrix(const Matrix4x4f& m) override { proj = m; }
    // Multiplied anew at each call, so it does not matter whether the view or the world was set
    // last.
    void GetWorldViewMatrix(Matrix4x4f& out) override { out = view * world; }
    const Matrix4x4f& GetWorldMatrix() const override { return world; }
    const Matrix4x4f& GetViewMatrix() const override { return view; }
    const Matrix4x4f& GetProjectionMatrix() const override { return proj; }
    // The projection comes back exactly as set, with no conversion for the device.
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return proj; }
    void SetNormalizationBackface(NormalizationMode mode, bool backface) override
    {
        normalizationCalls.push_back({ (int)mode, backface });
        calls.push_back("SetNormalizationBackface");
    }
    void SetTexture(ShaderType type, int unit, int sampler, TextureID texture, TextureDimension dim, float bias) override
    {
        textureCalls.push_back({ (int)type, unit, sampler, texture, (int)dim, bias });
    }
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity, const float[16]) override
    {
        transformCalls.push_back({ unit, (int)dim, (int)texGen, identity });
    }
    void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap, int aniso,
                          bool hasMipMap, TextureColorSpace colorSpace) override
    {
        textureParamsCalls.push_back({ texture, (int)dim, (int)filter, (int)wrap, aniso, hasMipMap, (int)colorSpace });
    }
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int size, int width, int height, TextureFormat format,
                         int mipCount, uint32_t uploadFlags, int skipMipLevels, TextureUsageMode usage, TextureColorSpace colorSpace) override
    {
        NullGfxDevice::UploadTexture2D(texture, dim, data, size, width, height, format, mipCount, uploadFlags, skipMipLevels, usage,
                                       colorSpace);
        Upload2DCall call = { texture, (int)dim, {}, width, height, (int)format, mipCount, uploadFlags, skipMipLevels, (int)usage,
                              (int)colorSpace };
        // The bytes are copied because the caller's buffer may be gone when the test looks. The
        // check keeps a null pointer or an empty upload out of the pointer arithmetic.
        if (data != nullptr && size > 0)
            call.data.assign(data, data + size);
        upload2DCalls.push_back(call);
        // By now the callback can find its own upload at upload2DCalls.back(). If it uploads
        // another 2D texture, that one is recorded next and runs the callback again.
        if (onUpload2D)
            onUpload2D();
    }
    // The upload is recorded without calling the null device, which UploadTexture2D does call.
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int size, int mipLevel, int x, int y, int width, int height,
                                TextureFormat format, TextureColorSpace) override
    {
        SubUpload2DCall call = { texture, {}, mipLevel, x, y, width, height, (int)format };
        if (data != nullptr && size > 0)
            call.data.assign(data, data + size);
        subUpload2DCalls.push_back(call);
    }
    void UploadTextureCube(TextureID texture, const uint8_t*, int size, int faceDataSize, int faceSize, TextureFormat format, int mipCount,
                           uint32_t uploadFlags, TextureColorSpace colorSpace) override
    {
        uploadCubeCalls.push_back({ texture, faceSize, faceDataSize, size, (int)format, mipCount, uploadFlags, (int)colorSpace });
    }
    void UploadTexture3D(TextureID texture, const uint8_t*, int size, int width, int height, int depth, TextureFormat format, int mipCount,
                         uint32_t uploadFlags) override
    {
        upload3DCalls.push_back({ texture, size, width, height, depth, (int)format, mipCount, uploadFlags });
    }
    // The arguments are ignored and no record is made; a test sets sparseTileSize beforehand to
    // choose the answer.
    SparseTextureInfo CreateSparseTexture(TextureID, int, int, TextureFormat, int, TextureColorSpace) override { return sparseTileSize; }
    void UploadSparseTextureTile(TextureID texture, int x, int y, int mip, const uint8_t* data, int size, int rowPitch) override
    {
        sparseTileCalls.push_back({ texture, x, y, mip, data != nullptr, size, rowPitch });
    }
    void DeleteTexture(TextureID texture) override
    {
        NullGfxDevice::DeleteTexture(texture);
        deletedTextures.push_back(texture);
    }
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mip, CubemapFace face) override
    {
        // Both ways of setting targets end in one place, so a call without flags appears in the
        // records with flags 0.
        SetRenderTargetsWithFlags(count, colors, depth, mip, face, 0);
    }
    void SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mip, CubemapFace face,
                                   uint32_t flags) override
    {
        // The count is part of the text: two targets give "SetRenderTargets 2".
        calls.push_back("SetRenderTargets " + std::to_string(count));
        // A null array or a count of 0 resets the active color to a default handle instead of
        // keeping the earlier one.
        activeColor = colors != nullptr && count > 0 ? colors[0] : RenderSurfaceHandle();
        activeDepth = depth;
        targetsCalls.push_back({ count, activeColor.object, depth.object, mip, (int)face, flags });
    }
    // Only the first target is remembered, so a higher index gives a default handle even after
    // several were set.
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override { return index == 0 ? activeColor : RenderSurfaceHandle(); }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return activeDepth; }
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int, TextureDimension dim,
                                                 RenderTextureFormat format, uint32_t flags) override
    {
        // Recorded before the surface is made, so the request is visible even when no surface
        // results. The unnamed int argument is dropped.
        surfaceCalls.push_back({ true, texture, width, height, samples, (int)dim, format, flags });
        return MakeSurface(texture, width, height, samples, flags, true);
    }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, TextureDimension dim,
                                                 DepthBufferFormat depthFormat, uint32_t flags) override
    {
        surfaceCalls.push_back({ false, texture, width, height, samples, (int)dim, (int)depthFormat, flags });
        return MakeSurface(texture, width, height, samples, flags, false);
    }
    bool IsRenderTargetSizeSupported(int width, int height, RenderTextureFormat format, DepthBufferFormat depthFormat) override
    {
        // The test's function sees the size only. Without one, the null device decides, with the
        // formats included.
        return sizeSupported ? sizeSupported(width, height) : NullGfxDevice::IsRenderTargetSizeSupported(width, height, format, depthFormat);
    }
    void SetViewport(int x, int y, int width, int height) override
    {
        viewport[0] = x;
        viewport[1] = y;
        viewport[2] = width;
        viewport[3] = height;
    }
    void GetViewport(int values[4]) const override
    {
        for (int i = 0; i < 4; i++)
            values[i] = viewport[i];
    }
    void SetScissorRect(int x, int y, int width, int height) override
    {
        // Setting a rectangle also turns the scissor on; no separate enable call exists here.
        scissorOn = true;
        scissorRect[0] = x;
        scissorRect[1] = y;
        scissorRect[2] = width;
        scissorRect[3] = height;
    }
    // The rectangle stays, so GetScissorRect still answers the last one while the scissor is off.
    void DisableScissor() override { scissorOn = false; }
    bool IsScissorEnabled() const override { return scissorOn; }
    void GetScissorRect(int values[4]) const override
    {
        for (int i = 0; i < 4; i++)
            values[i] = scissorRect[i];
    }
    void Clear(uint32_t flags, const float color[4], float, int) override
    {
        ClearCall call = { flags, { color[0], color[1], color[2], color[3] }, scissorOn, { scissorRect[0], scissorRect[1], scissorRect[2], scissorRect[3] } };
        clearCalls.push_back(call);
    }
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override
    {
        grabCalls.push_back({ color.object, depth.object, x, y, width, height });
    }
    void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepFlags) override
    {
        surfaceFlagsCalls.push_back({ surface.object, flags, keepFlags });
    }
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override
    {
        resolveCalls.push_back({ source.object, destination.object });
    }
    // The dimension and format are not passed in or stored on the surface; a test finds them in
    // surfaceCalls.
    RenderSurfaceHandle MakeSurface(TextureID texture, int width, int height, int samples, uint32_t flags, bool color)
    {
        if (!makeSurfaces)
            return RenderSurfaceHandle();
        surfaces.push_back(std::make_unique<RenderSurfaceBase>());
        RenderSurfaceBase& surface = *surfaces.back();
        surface.textureID = texture;
        surface.width = width;
        surface.height = height;
        surface.samples = samples;
        surface.flags = flags;
        surface.colorSurface = color;
        // The handle points at the object owned by surfaces and does not keep it alive.
        return RenderSurfaceHandle(&surface);
    }
    void PresentFrame() override
    {
        NullGfxDevice::PresentFrame();
        calls.push_back("PresentFrame");
    }
};
