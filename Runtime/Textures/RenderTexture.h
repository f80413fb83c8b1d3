// A texture the GPU draws into: a colour surface, for multisampling without auto-resolve a
// resolve surface holding the texture, and a depth surface, made on the device once the texture
// is first used as a target. Its size and formats are frozen while the surfaces exist. Every
// awoken render texture is in one process-wide list, so that all can be released at once.
#pragma once

#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/ListLinks.h"
#include "Runtime/Textures/Texture.h"

namespace ShaderLab
{
    struct FastPropertyName;
    class TexEnv;
}

// Render-texture format codes the engine names (the device's support table is indexed by them).
enum
{
    kRTFormatARGB32 = 0,
    kRTFormatDepthTexture = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMapTexture = 3,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
    kRTFormatRGHalf = 13,
    kRTFormatRHalf = 15
};

// Flags of SetActive and SetRenderTargets.
enum
{
    kSetActiveKeepViewport = 1,
    kSetActiveResolvePrevious = 2,
    kSetActiveHintColor = 4,
    kSetActiveHintDepth = 8
};

inline bool IsDepthRenderTextureFormat(int format) { return format == kRTFormatDepthTexture || format == kRTFormatShadowMapTexture; }
// Bytes of the colour (all faces or slices, a third more with mip maps) and depth buffers.
int64_t GetRenderTextureMemorySize(int width, int height, int volumeDepth, int format, int depthFormat, int dimension, bool mipMap);

class RenderTexture : public Texture
{
    DUROZ_DECLARE_OBJECT_CLASS(RenderTexture, Texture)
    DUROZ_DECLARE_SERIALIZE()
public:
    RenderTexture(MemoryLabel label, CreationMode mode);
    ~RenderTexture() override;

    // Releases the surfaces (logging when it is the active target) and the depth buffer's
    // texture ID, and leaves the list of render textures.
    bool ReleaseBeforeDelete() override;
    // Sizes and samples made usable, the wrap and filter the formats need; joins the list.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Clamped to 32 bits; GetMemorySize is the full figure.
    uint32_t GetRuntimeMemorySize() const override;
    // The surfaces' bytes: GetRenderTextureMemorySize of the fields times the samples.
    int64_t GetMemorySize() const;

    TextureDimension GetDimension() const override { return (TextureDimension)m_Dimension; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    void ApplySettings() override;

    // The device renders into textures and render textures are switched on.
    static bool IsEnabled();
    // Switching off first releases every render texture.
    static void SetEnabled(bool enabled);
    // The back buffer becomes the target, then every render texture lets its surfaces go.
    static void ReleaseAll();
    // Every render texture that was awoken and is not destroyed.
    static int GetLiveCount();

    // The setters refuse (with an error) once the surfaces exist; setting the current value of
    // those that allow it is no change.
    bool SetWidth(int width);
    bool SetHeight(int height);
    bool SetColorFormat(int format);
    bool SetDepthFormat(int depthFormat);
    bool SetDimension(int dimension);
    bool SetVolumeDepth(int depth);
    // 1, 2, 4 or 8; other values are refused even before the surfaces exist.
    bool SetAntiAliasing(int samples);
    // Stored only where the device makes mipmapped render textures of this dimension.
    bool SetMipMap(bool mipMap);
    // Manual generation needs a texture without depth buffer; with one, true is kept.
    bool SetGenerateMips(bool generate);
    // sRGB only in linear colour space, and never for the device's HDR format.
    bool SetSRGBReadWrite(bool srgb);
    bool SetEnableRandomWrite(bool enable);
    // The pool's request flag 4; a flag of the depth surface.
    void SetDepthSurfaceFlag(bool flag) { m_DepthSurfaceFlag = flag; }
    // Scripts' textures and the pool's on request: their surfaces are marked for the device.
    void SetCreatedFromScript(bool fromScript) { m_CreatedFromScript = fromScript; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetEnableRandomWrite() const { return m_EnableRandomWrite; }
    bool GetDepthSurfaceFlag() const { return m_DepthSurfaceFlag; }
    bool IsCreatedFromScript() const { return m_CreatedFromScript; }
    bool GetFlipProjection() const { return m_FlipProjection; }
    bool IsDepthTextureInUse() const { return m_DepthTextureInUse; }
    bool IsPowerOfTwoSized() const;
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }

    // Makes the surfaces anew; false, with the reason logged, leaves none.
    bool Create();
    // Releasing the active render texture logs an error and leaves the device without one.
    void Release();
    // Destroys the surfaces without looking at the active target.
    void ReleaseSurfaces();
    // The texture with surfaces (made on first use), or null when it has none.
    static RenderTexture* EnsureCreated(RenderTexture* texture);
    // Binds the texture (null: the back buffer) at that mip level and cube face (-1 none); true
    // when the target changed. A texture that cannot be made binds the back buffer.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int face = -1, uint32_t flags = 0);
    // sRGB writes in linear colour space for the back buffer and for sRGB textures.
    static void UpdateSRGBWrite(const RenderTexture* texture);
    void ResolveAntiAliasedSurface();
    void DiscardContents(bool color, bool depth);
    // Null: the back buffer's surfaces.
    static void DiscardContents(RenderTexture* texture, bool color, bool depth);
    static void MarkRestoreExpected(RenderTexture* texture);
    // Copies that rectangle of the current target into the texture (made when needed).
    void GrabPixels(int x, int y, int width, int height);
    // On devices that render into textures flipped, the vertical texel size's sign.
    void CorrectVerticalTexelSize(bool shouldBePositive);
    // The texture as a global shader texture with an identity texture environment, which is
    // returned (null without a global sheet).
    ShaderLab::TexEnv* SetGlobalShaderProperty(const ShaderLab::FastPropertyName& name);
    // 24-bit depth with stencil on a device with stencil; null asks about the back buffer.
    static bool SupportsStencil(const RenderTexture* texture);
    // Half a texel where the device samples with a half-texel offset, else zero.
    void GetTexelOffset(float& x, float& y) const;
    // The surfaces, the texture made first when needed; none when it cannot be made.
    RenderSurfaceHandle GetColorBuffer();
    RenderSurfaceHandle GetDepthBuffer();
    // UV scale (1, 1) to the users, texel size from the size.
    void UpdateTexelSize();

    bool IsCreated() const { return m_ColorHandle.IsValid() || m_DepthHandle.IsValid(); }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolveSurfaceHandle() const { return m_ResolveHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }

    struct ListNode : ListLinks<ListNode>
    {
        RenderTexture* texture = nullptr;
    };

private:
    bool RefuseWhenCreated(const char* message) const;

    int m_Width;
    int m_Height;
    int m_AntiAliasing;
    int m_VolumeDepth;
    int m_ColorFormat;
    int m_DepthFormat;
    int m_Dimension;
    bool m_MipMap;
    bool m_GenerateMips;
    bool m_SRGB;
    bool m_EnableRandomWrite;
    bool m_CreatedFromScript;
    bool m_DepthSurfaceFlag;
    bool m_FlipProjection;
    TextureID m_SecondaryTexID;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_ResolveHandle;
    RenderSurfaceHandle m_DepthHandle;
    int64_t m_RegisteredMemorySize;
    ListNode m_ListNode;
    bool m_DepthTextureInUse;
};
