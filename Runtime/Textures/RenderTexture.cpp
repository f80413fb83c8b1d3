#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Core/Math/MathUtility.h"
#include <algorithm>
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(RenderTexture)

namespace RenderTextureDetail
{
    // Surface flags of the device's create operations.
    enum
    {
        kColorMipMaps = 0x02,
        kColorSRGB = 0x04,
        kColorRandomWrite = 0x10,
        kColorPlaceholder = 0x40,
        kColorGenerateMips = 0x80,
        kDepthShadowMap = 0x08,
        kDepthShared = 0x20
    };

    const int kMinimumShrunkSize = 4;


    int ColorBytesPerPixel(int format)
    {
        static const int kBytes[] = { 4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4 };
        return format >= 0 && format < (int)(sizeof(kBytes) / sizeof(kBytes[0])) ? kBytes[format] : 4;
    }

    int DepthBytesPerPixel(int depthFormat)
    {
        return depthFormat == kDepthFormat16 ? 2 : (depthFormat == kDepthFormat24 ? 4 : 0);
    }

    bool IsFormatSupported(int format)
    {
        return format >= 0 && format < kRTFormatFlagCount && GetGraphicsCaps().supportsRenderTextureFormat[format];
    }

    bool FailCreate(const char* message, int instanceID)
    {
        ErrorStringObject(message, instanceID);
        return false;
    }
}

using namespace RenderTextureDetail;

int GetRenderTextureMemorySize(int width, int height, int volumeDepth, int format, int depthFormat, int dimension, bool mipMap)
{
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    int colorBytes = ColorBytesPerPixel(format);
    if ((format == kRTFormatDepthTexture && caps.hasNativeDepthTexture) || (format == kRTFormatShadowMapTexture && caps.hasNativeShadowMap))
        colorBytes = 0;
    int64_t size = (int64_t)width * height * colorBytes;
    if (dimension == kTexDimCUBE)
        size *= 6;
    else if (dimension == kTexDim3D)
        size *= std::max(volumeDepth, 1);
    if (caps.hasRenderTargetMipMaps && mipMap)
        size += size / 3;
    size += (int64_t)width * height * DepthBytesPerPixel(depthFormat);
    return (int)std::min<int64_t>(size, 0x7FFFFFFF);
}

RenderTexture::RenderTexture(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Width(256)
    , m_Height(256)
    , m_AntiAliasing(1)
    , m_VolumeDepth(1)
    , m_ColorFormat(kRTFormatARGB32)
    , m_DepthFormat(kDepthFormat24)
    , m_Dimension(kTexDim2D)
    , m_MipMap(false)
    , m_GenerateMips(true)
    , m_SRGB(false)
    , m_EnableRandomWrite(false)
    , m_DepthSurfaceFlag(false)
    , m_FlipProjection(true)
    , m_SecondaryTexID(GetGfxDevice().CreateTextureID())
    , m_RegisteredMemorySize(0)
    , m_DepthTextureInUse(false)
{
    m_TextureSettings.m_WrapMode = 1;
}

RenderTexture::~RenderTexture()
{
    RenderTexture::ReleaseBeforeDelete();
}

bool RenderTexture::ReleaseBeforeDelete()
{
    GfxDevice& device = GetGfxDevice();
    // A destroyed texture must not stay the device's target of record.
    if (device.GetActiveRenderTexture() == this)
        device.SetActiveRenderTexture(nullptr);
    ReleaseSurfaces();
    if (m_SecondaryTexID != 0)
    {
        TextureIDMapErase(m_SecondaryTexID);
        device.FreeTextureID(m_SecondaryTexID);
        m_SecondaryTexID = 0;
    }
    return Super::ReleaseBeforeDelete();
}

uint32_t RenderTexture::GetRuntimeMemorySize() const
{
    const int64_t size = (int64_t)GetRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension, m_MipMap) *
                         std::max(m_AntiAliasing, 1);
    return (uint32_t)std::min<int64_t>(size, 0x7FFFFFFF);
}

void RenderTexture::ApplySettings()
{
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_DepthTextureInUse)
        m_TextureSettings.m_Aniso = 0;
    const TextureColorSpace colorSpace = GetActiveColorSpace() == kLinearColorSpace ? (TextureColorSpace)m_ColorSpace : kTexColorSpaceLinear;
    ApplyTextureSettings(m_TextureSettings, m_TexID, GetDimension(), HasMipMap(), colorSpace);
    if (m_DepthTextureInUse)
        ApplyTextureSettings(m_TextureSettings, m_SecondaryTexID, GetDimension(), HasMipMap(), colorSpace);
    NotifyMipBiasChanged();
}

bool RenderTexture::IsEnabled()
{
    return GetGraphicsCaps().hasRenderToTexture;
}

bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    if (!IsCreated())
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

bool RenderTexture::SetWidth(int width)
{
    if (RefuseWhenCreated("Resizing of render texture that is loaded not supported!"))
        return false;
    m_Width = width;
    UpdateTexelSize();
    return true;
}

bool RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("Resizing of render texture that is loaded not supported!"))
        return false;
    m_Height = height;
    UpdateTexelSize();
    return true;
}

bool RenderTexture::SetColorFormat(int format)
{
    if (RefuseWhenCreated("Changing format of render texture that is loaded not supported!"))
        return false;
    if (format == kRTFormatDefault)
        format = GetGfxDevice().GetDefaultRTFormat();
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
    return true;
}

bool RenderTexture::SetDepthFormat(int depthFormat)
{
    if (RefuseWhenCreated("Setting depth of render texture that is loaded not supported!"))
        return false;
    m_DepthFormat = depthFormat;
    return true;
}

bool RenderTexture::SetDimension(int dimension)
{
    if (dimension == m_Dimension)
        return true;
    if (RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return false;
    m_Dimension = dimension;
    return true;
}

bool RenderTexture::SetAntiAliasing(int samples)
{
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return false;
    }
    if (samples == m_AntiAliasing)
        return true;
    if (RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return false;
    m_AntiAliasing = samples;
    return true;
}

bool RenderTexture::SetSRGBReadWrite(bool srgb)
{
    const bool stored = srgb && GetActiveColorSpace() == kLinearColorSpace && m_ColorFormat != GetGfxDevice().GetDefaultHDRRTFormat();
    if (stored == m_SRGB)
        return true;
    if (RefuseWhenCreated("Changing srgb mode of render texture that is loaded not supported!"))
        return false;
    m_SRGB = stored;
    return true;
}

void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / (float)m_Width, 1.0f / (float)m_Height);
}

bool RenderTexture::Create()
{
    if (!IsEnabled())
        return false;
    ReleaseSurfaces();

    const int id = GetInstanceID();
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    GfxDevice& device = GetGfxDevice();
    const bool cube = m_Dimension == kTexDimCUBE;
    const bool volume = m_Dimension == kTexDim3D;

    if (m_Width < 1 || m_Height < 1)
        return FailCreate("RenderTexture.Create failed: width & height must be larger than 0", id);
    if (cube && (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || m_Width != m_Height))
        return FailCreate("RenderTexture.Create failed: cube maps must be power of two and width must match height", id);

    while (!device.IsRenderTargetSizeSupported(m_Width, m_Height, m_ColorFormat, (DepthBufferFormat)m_DepthFormat))
    {
        if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))
            return FailCreate("RenderTexture.Create failed: requested size is too large.", id);
        if (caps.maxRenderTextureSize <= 3)
            return FailCreate("RenderTexture.Create failed: maxRenderTextureSize is too small", id);
        // Refused even at the smallest size halving reaches: halving again would never end.
        if (m_Width <= kMinimumShrunkSize && m_Height <= kMinimumShrunkSize)
            return FailCreate("RenderTexture.Create failed: requested size is too large.", id);
        m_Width = std::max(m_Width / 2, kMinimumShrunkSize);
        m_Height = std::max(m_Height / 2, kMinimumShrunkSize);
    }

    if (!IsFormatSupported(m_ColorFormat))
        return FailCreate("RenderTexture.Create failed: format unsupported.", id);
    const bool powerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (!powerOfTwo && caps.npotRT == 0)
        return FailCreate("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
    if (cube && (!caps.hasRenderToCubemap || IsDepthRenderTextureFormat(m_ColorFormat)))
        return FailCreate("RenderTexture.Create failed: cubemap not supported.", id);
    if (volume && !(caps.has3DTexture && caps.hasRenderTo3DTexture))
        return FailCreate("RenderTexture.Create failed: volume texture not supported.", id);

    const int samples = (m_Dimension == kTexDim2D && caps.hasMultiSampleRenderToTexture && m_AntiAliasing > 0) ? std::min(m_AntiAliasing, 8) : 1;
    const bool multisampled = samples > 1;
    const bool mipMaps = caps.hasRenderTargetMipMaps && m_MipMap && !(cube && caps.buggyMipmappedCubeRenderTextures) &&
                         !(volume && caps.buggyMipmapped3DRenderTextures) && powerOfTwo && !multisampled;

    TextureID colorID = 0, resolveID = 0, depthID = 0;
    if ((m_ColorFormat == kRTFormatDepthTexture && caps.hasNativeDepthTexture) || (m_ColorFormat == kRTFormatShadowMapTexture && caps.hasNativeShadowMap))
    {
        depthID = m_TexID;
        m_DepthTextureInUse = false;
    }
    else
    {
        if (!multisampled || caps.hasMultiSampleAutoResolve)
            colorID = m_TexID;
        else
            resolveID = m_TexID;
        m_DepthTextureInUse = m_Dimension == kTexDim2D && m_DepthFormat != kDepthFormatNone && caps.hasStencilDepthTexture && !multisampled &&
                              !caps.buggyNoDepthBufferTexture;
        if (m_DepthTextureInUse)
            depthID = m_SecondaryTexID;
    }

    uint32_t colorFlags = 0;
    if (m_GenerateMips)
        colorFlags |= kColorGenerateMips;
    if (mipMaps)
        colorFlags |= kColorMipMaps;
    if (m_SRGB)
        colorFlags |= kColorSRGB;
    if (m_EnableRandomWrite)
        colorFlags |= kColorRandomWrite;
    if (colorID == 0 && !multisampled)
        colorFlags |= kColorPlaceholder;

    const TextureDimension dimension = (TextureDimension)m_Dimension;
    m_ColorHandle = device.CreateRenderColorSurface(colorID, m_Width, m_Height, samples, m_VolumeDepth, dimension, m_ColorFormat, colorFlags);
    if (multisampled && !caps.hasMultiSampleAutoResolve)
        m_ResolveHandle = device.CreateRenderColorSurface(resolveID, m_Width, m_Height, 1, m_VolumeDepth, dimension, m_ColorFormat, colorFlags);
    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMapTexture)
        depthFlags |= kDepthShadowMap;
    if (m_DepthSurfaceFlag)
        depthFlags |= kDepthShared;
    m_DepthHandle = device.CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, dimension, (DepthBufferFormat)m_DepthFormat, depthFlags);

    if (!m_ColorHandle.IsValid() && !m_DepthHandle.IsValid())
    {
        ReleaseSurfaces();
        return FailCreate("RenderTexture.Create failed", id);
    }
    m_RegisteredMemorySize = (int)GetRuntimeMemorySize();
    device.GetFrameStats().renderTextureBytes += m_RegisteredMemorySize;
    SetStoredColorSpaceNoDirty(m_SRGB ? 1 : 0);
    ApplySettings();
    UpdateTexelSize();
    return true;
}

void RenderTexture::ReleaseSurfaces()
{
    GfxDevice& device = GetGfxDevice();
    if (IsCreated())
    {
        device.GetFrameStats().renderTextureBytes -= m_RegisteredMemorySize;
        m_RegisteredMemorySize = 0;
    }
    if (m_ColorHandle.IsValid())
        device.DestroyRenderSurface(m_ColorHandle);
    if (m_ResolveHandle.IsValid())
        device.DestroyRenderSurface(m_ResolveHandle);
    if (m_DepthHandle.IsValid())
        device.DestroyRenderSurface(m_DepthHandle);
    m_ColorHandle = m_ResolveHandle = m_DepthHandle = RenderSurfaceHandle();
}

RenderTexture* RenderTexture::EnsureCreated(RenderTexture* texture)
{
    if (texture == nullptr || !IsEnabled())
        return nullptr;
    if (texture->IsCreated())
        return texture;
    texture->Create();
    return texture->IsCreated() ? texture : nullptr;
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int face, uint32_t flags)
{
    RenderTexture* created = EnsureCreated(texture);
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle color = device.GetBackBufferColorSurface();
    RenderSurfaceHandle depth = device.GetBackBufferDepthSurface();
    int mip = 0;
    if (created != nullptr)
    {
        color = created->m_ColorHandle;
        depth = created->m_DepthHandle;
        mip = created->HasMipMap() ? mipLevel : 0;
    }
    return SetRenderTargets(1, &color, depth, created, mip, (CubemapFace)face, flags);
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ResolveHandle.IsValid())
        GetGfxDevice().ResolveColorSurface(m_ColorHandle, m_ResolveHandle);
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (!IsCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (color)
    {
        if (m_ColorHandle.IsValid())
            device.DiscardContents(m_ColorHandle);
        if (m_ResolveHandle.IsValid())
            device.DiscardContents(m_ResolveHandle);
    }
    if (depth && m_DepthHandle.IsValid())
        device.DiscardContents(m_DepthHandle);
}
