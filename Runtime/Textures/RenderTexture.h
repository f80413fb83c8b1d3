// A texture the GPU draws into: a colour surface, for multisampling without auto-resolve a
// resolve surface holding the texture, and a depth surface, made on the device once the texture
// is first used as a target. Its size and formats are frozen while the surfaces exist.
#pragma once

#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Textures/Texture.h"

// Render-texture format codes the engine names (the device's support table is indexed by them).
enum
{
    kRTFormatARGB32 = 0,
    kRTFormatDepthTexture = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMapTexture = 3,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9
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
int GetRenderTextureMemorySize(int width, int height, int volumeDepth, int format, int depthFormat, int dimension, bool mipMap);

class RenderTexture : public Texture
{
    DUROZ_DECLARE_OBJECT_CLASS(RenderTexture, Texture)
public:
    RenderTexture(MemoryLabel label, CreationMode mode);
    ~RenderTexture() override;

    // Releases the surfaces and the depth buffer's texture ID; the device forgets it as active.
    bool ReleaseBeforeDelete() override;
    uint32_t GetRuntimeMemorySize() const override;

    TextureDimension GetDimension() const override { return (TextureDimension)m_Dimension; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    void ApplySettings() override;

    // The device renders into textures and render textures are switched on.
    static bool IsEnabled();

    // The setters refuse (with an error) once the surfaces exist.
    bool SetWidth(int width);
    bool SetHeight(int height);
    bool SetColorFormat(int format);
    bool SetDepthFormat(int depthFormat);
    bool SetDimension(int dimension);
    bool SetAntiAliasing(int samples);
    // sRGB only in linear colour space, and never for the device's HDR format.
    bool SetSRGBReadWrite(bool srgb);
    // The pool's request flag 4; a flag of the depth surface.
    void SetDepthSurfaceFlag(bool flag) { m_DepthSurfaceFlag = flag; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetDepthSurfaceFlag() const { return m_DepthSurfaceFlag; }
    bool GetFlipProjection() const { return m_FlipProjection; }
    bool IsDepthTextureInUse() const { return m_DepthTextureInUse; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }

    // Makes the surfaces anew; false, with the reason logged, leaves none.
    bool Create();
    void ReleaseSurfaces();
    // The texture with surfaces (made on first use), or null when it has none.
    static RenderTexture* EnsureCreated(RenderTexture* texture);
    // Binds the texture (null: the back buffer) at that mip level and cube face (-1 none); true
    // when the target changed. A texture that cannot be made binds the back buffer.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int face = -1, uint32_t flags = 0);
    void ResolveAntiAliasedSurface();
    void DiscardContents(bool color, bool depth);
    // UV scale (1, 1) to the users, texel size from the size.
    void UpdateTexelSize();

    bool IsCreated() const { return m_ColorHandle.IsValid() || m_DepthHandle.IsValid(); }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolveSurfaceHandle() const { return m_ResolveHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }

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
    bool m_DepthSurfaceFlag;
    bool m_FlipProjection;
    TextureID m_SecondaryTexID;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_ResolveHandle;
    RenderSurfaceHandle m_DepthHandle;
    int m_RegisteredMemorySize;
    bool m_DepthTextureInUse;
};
