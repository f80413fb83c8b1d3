/*
 * Creates, binds and destroys the device surfaces behind a render texture and keeps the
 * frozen-while-created rule for its settings. Setters change plain fields while no surface exists;
 * Create turns those fields and the device's capabilities into colour, resolve and depth surfaces,
 * and EnsureCreated calls it lazily from SetActive, GrabPixels and the buffer getters.
 * AwakeFromLoad repairs loaded values and joins the shared list that ReleaseAll walks. Release
 * detaches an active texture from the device before ReleaseSurfaces destroys the surfaces, and the
 * memory counted in the frame statistics follows the same create and release pair.
 */
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Core/Math/MathUtility.h"
#include <algorithm>
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnv.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(RenderTexture)

namespace RenderTextureDetail
{
    // Surface flags of the device's create operations.
    enum
    {
        // Passed to the device only when Create finds mip maps possible, which is stricter than
        // m_MipMap alone.
        kColorMipMaps = 0x02,
        kColorSRGB = 0x04,
        kColorRandomWrite = 0x10,
        // Marks a colour surface that has no texture ID because the depth surface holds the
        // texture.
        kColorPlaceholder = 0x40,
        kColorGenerateMips = 0x80,
        kDepthShadowMap = 0x08,
        kDepthShared = 0x20,
        // The two lowest surface bits of a scripts' texture.
        kScriptSurfaceFlags = 0x02,
        kScriptSurfaceMask = 0x03
    };

    // Create never halves a side below this, which also gives its shrinking loop an end.
    const int kMinimumShrunkSize = 4;

    // Process-wide switch, combined in IsEnabled with the device's own ability to render to
    // textures.
    bool gRenderTexturesEnabled = true;

    // The head is a sentinel with no texture of its own, so walks start at head.next and stop on
    // reaching the head again. It is set up on first use, so callers need no initialisation order.
    RenderTexture::ListNode& AllRenderTextures()
    {
        static RenderTexture::ListNode head;
        if (!head.IsInList())
            head.MakeEmptyHead();
        return head;
    }

    void ForgetAllRenderTextures() { AllRenderTextures().UnlinkMembers(); }
    RegisterRuntimeInitializeAndCleanup sRenderTextureListCleanup(nullptr, ForgetAllRenderTextures, 0);

    // The table is indexed by the format code, so its order must stay in step with the codes: code
    // 2, ARGBHalf, gives 8 bytes. A negative code or one past the end counts as 4 bytes.
    int ColorBytesPerPixel(int format)
    {
        static const int kBytes[] = { 4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4 };
        return format >= 0 && format < (int)(sizeof(kBytes) / sizeof(kBytes[0])) ? kBytes[format] : 4;
    }

    // 24-bit depth counts 4 bytes a pixel and 16-bit counts 2. Other values, such as no depth
    // buffer, count nothing.
    int DepthBytesPerPixel(int depthFormat)
    {
        return depthFormat == kDepthFormat16 ? 2 : (depthFormat == kDepthFormat24 ? 4 : 0);
    }

    // The range check comes first because the format indexes the capability table directly.
    bool IsFormatSupported(int format)
    {
        return format >= 0 && format < kRTFormatFlagCount && GetGraphicsCaps().supportsRenderTextureFormat[format];
    }

    bool IsHalfFloatFormat(int format)
    {
        return format == kRTFormatARGBHalf || format == kRTFormatRGHalf || format == kRTFormatRHalf;
    }

    // Returns false so that each failing check in Create can log and leave in one statement.
    bool FailCreate(const char* message, int instanceID)
    {
        ErrorStringObject(message, instanceID);
        return false;
    }
}

using namespace RenderTextureDetail;

// An estimate from the arguments alone; no surface needs to exist. A 256 x 256 ARGB32 2D texture
// with 24-bit depth has 65536 pixels, so 262144 bytes of colour plus 262144 of depth, 524288 in
// all.
int64_t GetRenderTextureMemorySize(int width, int height, int volumeDepth, int format, int depthFormat, int dimension, bool mipMap)
{
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    int colorBytes = ColorBytesPerPixel(format);
    // With native support the texture is the depth surface itself, so colour costs nothing.
    if ((format == kRTFormatDepthTexture && caps.hasNativeDepthTexture) || (format == kRTFormatShadowMapTexture && caps.hasNativeShadowMap))
        colorBytes = 0;
    // Widened to 64 bits before multiplying, so large sizes don't overflow; negative sizes count
    // as zero.
    const int64_t pixels = (int64_t)std::max(width, 0) * std::max(height, 0);
    int64_t size = pixels * colorBytes;
    if (dimension == kTexDimCUBE)
        size *= 6;
    else if (dimension == kTexDim3D)
        size *= std::max(volumeDepth, 1);
    // A full mip chain adds 1/4 + 1/16 + ..., close to a third: 262144 bytes grow by 87381.
    if (caps.hasRenderTargetMipMaps && mipMap)
        size += size / 3;
    // Depth is added after the face, slice and mip factors, so it is counted once even for a cube
    // map.
    return size + pixels * DepthBytesPerPixel(depthFormat);
}

// The texture ID for a separate depth texture is reserved here, before it is known whether Create
// will use it, and is held until ReleaseBeforeDelete. The texture isn't in the shared list yet;
// AwakeFromLoad puts it there.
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
    , m_CreatedFromScript(false)
    , m_DepthSurfaceFlag(false)
    , m_FlipProjection(true)
    , m_SecondaryTexID(GetGfxDevice().CreateTextureID())
    , m_RegisteredMemorySize(0)
    , m_DepthTextureInUse(false)
{
    m_TextureSettings.m_WrapMode = 1;
    // Lets ReleaseAll get from a list node back to its texture.
    m_ListNode.texture = this;
}

// The qualified name fixes the call to this class's version. The release steps here tolerate
// having run before: the handles are then empty and the secondary ID is zero.
RenderTexture::~RenderTexture()
{
    RenderTexture::ReleaseBeforeDelete();
}

bool RenderTexture::ReleaseBeforeDelete()
{
    // Surfaces go first, since the depth surface may have been created on the secondary texture ID
    // freed below.
    Release();
    m_ListNode.RemoveFromList();
    if (m_SecondaryTexID != 0)
    {
        // The map entry is erased while the ID still belongs to this texture; once freed, the
        // device may hand it out again.
        TextureIDMapErase(m_SecondaryTexID);
        GetGfxDevice().FreeTextureID(m_SecondaryTexID);
        // Zero marks the ID as given back, so a second call, such as the destructor's, doesn't
        // free it twice.
        m_SecondaryTexID = 0;
    }
    return Super::ReleaseBeforeDelete();
}

// Loaded fields bypass the setters, so their limits are applied here before anything uses them.
// The order matters: sizes are made positive first, then a cube map's height is set to its width,
// and the power-of-two test sees the final size.
void RenderTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    // Only the range is enforced, unlike in SetAntiAliasing: 0 becomes 1 and 16 becomes 8, but 3
    // stays 3.
    m_AntiAliasing = std::min(std::max(m_AntiAliasing, 1), 8);
    const bool depthFormat = IsDepthRenderTextureFormat(m_ColorFormat);
    if (depthFormat)
        m_MipMap = false;
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    // Repeat wrapping is dropped for sizes that aren't powers of two, and depth formats are
    // clamped whatever their size.
    if ((!IsPowerOfTwoSized() && m_TextureSettings.m_WrapMode == kTexWrapRepeat) || depthFormat)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    // Without linear filtering of half floats, these formats fall back to nearest sampling.
    if ((IsHalfFloatFormat(m_ColorFormat) || depthFormat) && !GetGraphicsCaps().gles.hasHalfFloatLinear)
        m_TextureSettings.m_FilterMode = kTexFilterNearest;
    // Waking can happen more than once; the check keeps the node from being linked in twice.
    if (!m_ListNode.IsInList())
        m_ListNode.InsertBefore(AllRenderTextures());
    UpdateTexelSize();
}

int64_t RenderTexture::GetMemorySize() const
{
    return GetRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension, m_MipMap) *
           std::max(m_AntiAliasing, 1);
}

// Saturates instead of wrapping. A 16384 x 16384 ARGBHalf texture with 24-bit depth and 2 samples
// comes to 6 GiB and is reported as 4294967295.
uint32_t RenderTexture::GetRuntimeMemorySize() const
{
    return (uint32_t)std::min<int64_t>(GetMemorySize(), UINT32_MAX);
}

bool RenderTexture::IsPowerOfTwoSized() const
{
    return IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
}

// Pushes the sampler settings to the device for the main texture ID and, when the depth buffer is
// readable as a texture, for the secondary one as well. It relies on m_DepthTextureInUse, so
// Create calls it after deciding that.
void RenderTexture::ApplySettings()
{
    // The stored setting itself is overwritten, so anisotropy stays off even if the texture later
    // gets another format.
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_DepthTextureInUse)
        m_TextureSettings.m_Aniso = 0;
    // The texture's own colour space counts only in linear rendering; otherwise it is sampled as
    // linear, without conversion.
    const TextureColorSpace colorSpace = GetActiveColorSpace() == kLinearColorSpace ? (TextureColorSpace)m_ColorSpace : kTexColorSpaceLinear;
    ApplyTextureSettings(m_TextureSettings, m_TexID, GetDimension(), HasMipMap(), colorSpace);
    if (m_DepthTextureInUse)
        ApplyTextureSettings(m_TextureSettings, m_SecondaryTexID, GetDimension(), HasMipMap(), colorSpace);
    NotifyMipBiasChanged();
}

bool RenderTexture::IsEnabled()
{
    return GetGraphicsCaps().hasRenderToTexture && gRenderTexturesEnabled;
}

// The flag changes last. Textures are not recreated on enabling; each comes back when it is next
// needed.
void RenderTexture::SetEnabled(bool enabled)
{
    if (!enabled)
        ReleaseAll();
    gRenderTexturesEnabled = enabled;
}

void RenderTexture::ReleaseAll()
{
    // The back buffer is bound first because Release logs an error for a texture that is still the
    // active one.
    SetActive(nullptr, 0, -1, 0);
    ListNode& head = AllRenderTextures();
    for (ListNode* node = head.next; node != &head;)
    {
        // The successor is read before the release, so the walk doesn't depend on the node
        // afterwards. Release leaves the node linked, and the texture can be created again later.
        ListNode* next = node->next;
        node->texture->Release();
        node = next;
    }
}

// Walks the whole list, so the cost grows with the number of textures. Textures without surfaces
// are counted too.
int RenderTexture::GetLiveCount()
{
    int count = 0;
    const ListNode& head = AllRenderTextures();
    for (const ListNode* node = head.next; node != &head; node = node->next)
        count++;
    return count;
}

// True means the change must be refused: the setters turn it into their own false result. The
// check is IsCreated, so either a colour or a depth surface is enough to freeze the settings.
bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    if (!IsCreated())
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

// Refuses on a created texture even when the width is unchanged. The value isn't checked here;
// Create rejects anything below 1.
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
    // The default code is replaced by the device's actual format at once, so later checks compare
    // against a concrete format.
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
    // The equality test comes before the refusal, so repeating the current value succeeds on a
    // created texture without an error.
    if (dimension == m_Dimension)
        return true;
    if (RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return false;
    m_Dimension = dimension;
    return true;
}

bool RenderTexture::SetVolumeDepth(int depth)
{
    if (depth == m_VolumeDepth)
        return true;
    if (RefuseWhenCreated("Setting volume depth of already created render texture is not supported!"))
        return false;
    m_VolumeDepth = depth;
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

// The request is first reduced to what the device can do, and that result is compared and stored.
// Asking for mip maps on a device without them therefore returns true and leaves them off. The
// current dimension takes part, so it should be set before this.
bool RenderTexture::SetMipMap(bool mipMap)
{
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    const bool stored = mipMap && caps.hasRenderTargetMipMaps && !(m_Dimension == kTexDimCUBE && caps.buggyMipmappedCubeRenderTextures) &&
                        !(m_Dimension == kTexDim3D && caps.buggyMipmapped3DRenderTextures);
    if (stored == m_MipMap)
        return true;
    if (RefuseWhenCreated("Setting mipmap mode of render texture that is loaded not supported!"))
        return false;
    m_MipMap = stored;
    return true;
}

// Looks at the mip and depth settings as they are now, so those need to be set first. With mip
// maps on and a 24-bit depth buffer, a request for false logs a warning and is treated as true.
bool RenderTexture::SetGenerateMips(bool generate)
{
    if (!generate && m_MipMap && m_DepthFormat != kDepthFormatNone)
    {
        WarningStringObject("Mipmapped RenderTextures with manual mip generation can't have depth buffer", GetInstanceID());
        generate = true;
    }
    if (generate == m_GenerateMips)
        return true;
    if (RefuseWhenCreated("Can't change mipmap generation of already created RenderTexture"))
        return false;
    m_GenerateMips = generate;
    return true;
}

// Depends on the active colour space and the current colour format, so the format should be set
// beforehand. A request that can't be met is stored as false, and counts as success when the value
// was false already.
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

bool RenderTexture::SetEnableRandomWrite(bool enable)
{
    if (enable == m_EnableRandomWrite)
        return true;
    if (RefuseWhenCreated("Can't change random write mode of already created render texture!"))
        return false;
    m_EnableRandomWrite = enable;
    return true;
}

// A 256 x 128 texture gets texel sizes 0.00390625 and 0.0078125. With a zero side the division is
// skipped and the earlier texel size stays.
void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / (float)m_Width, 1.0f / (float)m_Height);
}

// Works in stages: drop old surfaces, validate or shrink the size, check the device's
// capabilities, choose which surface carries the texture ID, then make the surfaces and record
// their memory. Failures before the surfaces are made need no clean-up. While render textures are
// disabled it returns before touching existing surfaces.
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

    // Halves a power-of-two size until the device accepts it: if 4096 is the limit, 16384 x 16384
    // goes to 8192 and then 4096. Other sizes fail at once, as halving could change their
    // proportions.
    while (!device.IsRenderTargetSizeSupported(m_Width, m_Height, m_ColorFormat, (DepthBufferFormat)m_DepthFormat))
    {
        if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))
            return FailCreate("RenderTexture.Create failed: requested size is too large.", id);
        if (caps.maxRenderTextureSize <= 3)
            return FailCreate("RenderTexture.Create failed: maxRenderTextureSize is too small", id);
        // Refused even at the smallest size halving reaches: halving again would never end.
        if (m_Width <= kMinimumShrunkSize && m_Height <= kMinimumShrunkSize)
            return FailCreate("RenderTexture.Create failed: requested size is too large.", id);
        // The reduced size is written to the fields, so the getters and the texel size report what
        // was really made. It remains even if a later check fails.
        m_Width = std::max(m_Width / 2, kMinimumShrunkSize);
        m_Height = std::max(m_Height / 2, kMinimumShrunkSize);
    }

    if (!IsFormatSupported(m_ColorFormat))
        return FailCreate("RenderTexture.Create failed: format unsupported.", id);
    // Evaluated after the loop, because it must describe the final size.
    const bool powerOfTwo = IsPowerOfTwoSized();
    if (!powerOfTwo && caps.npotRT == 0)
        return FailCreate("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
    if (cube && (!caps.hasRenderToCubemap || IsDepthRenderTextureFormat(m_ColorFormat)))
        return FailCreate("RenderTexture.Create failed: cubemap not supported.", id);
    if (volume && !(caps.has3DTexture && caps.hasRenderTo3DTexture))
        return FailCreate("RenderTexture.Create failed: volume texture not supported.", id);

    // Cube maps, volumes and devices without multisampled render textures silently get one sample;
    // m_AntiAliasing keeps the requested count.
    const int samples = (m_Dimension == kTexDim2D && caps.hasMultiSampleRenderToTexture && m_AntiAliasing > 0) ? std::min(m_AntiAliasing, 8) : 1;
    const bool multisampled = samples > 1;
    // Repeats the device checks of SetMipMap, since a loaded m_MipMap never went through it, and
    // adds two conditions: a power-of-two size and a single sample.
    const bool mipMaps = caps.hasRenderTargetMipMaps && m_MipMap && !(cube && caps.buggyMipmappedCubeRenderTextures) &&
                         !(volume && caps.buggyMipmapped3DRenderTextures) && powerOfTwo && !multisampled;

    // An ID of zero means the surface has no texture to be sampled through. The branches below
    // give m_TexID, the ID shaders sample, to exactly one surface.
    TextureID colorID = 0, resolveID = 0, depthID = 0;
    if ((m_ColorFormat == kRTFormatDepthTexture && caps.hasNativeDepthTexture) || (m_ColorFormat == kRTFormatShadowMapTexture && caps.hasNativeShadowMap))
    {
        // For native depth and shadow-map formats the main ID is the depth surface, so the
        // secondary ID is not needed.
        depthID = m_TexID;
        m_DepthTextureInUse = false;
    }
    else
    {
        // Multisampled pixels can't be sampled as an ordinary texture here unless the device
        // resolves by itself. Without that, the separate resolve surface takes the ID and the
        // colour surface goes without one.
        if (!multisampled || caps.hasMultiSampleAutoResolve)
            colorID = m_TexID;
        else
            resolveID = m_TexID;
        // The depth buffer becomes a second sampled texture only for a single-sample 2D target
        // with depth, on a device that supports it.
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
    // A multisampled colour surface can also lack an ID, but it is really drawn into, so it must
    // not be marked.
    if (colorID == 0 && !multisampled)
        colorFlags |= kColorPlaceholder;

    const TextureDimension dimension = (TextureDimension)m_Dimension;
    m_ColorHandle = device.CreateRenderColorSurface(colorID, m_Width, m_Height, samples, m_VolumeDepth, dimension, m_ColorFormat, colorFlags);
    // The condition mirrors the one that assigned resolveID. The surface has one sample, as it
    // receives the resolved pixels.
    if (multisampled && !caps.hasMultiSampleAutoResolve)
        m_ResolveHandle = device.CreateRenderColorSurface(resolveID, m_Width, m_Height, 1, m_VolumeDepth, dimension, m_ColorFormat, colorFlags);
    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMapTexture)
        depthFlags |= kDepthShadowMap;
    if (m_DepthSurfaceFlag)
        depthFlags |= kDepthShared;
    m_DepthHandle = device.CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, dimension, (DepthBufferFormat)m_DepthFormat, depthFlags);

    // One valid surface is enough, matching IsCreated. ReleaseSurfaces still runs here because a
    // resolve surface may exist without the other two.
    if (!m_ColorHandle.IsValid() && !m_DepthHandle.IsValid())
    {
        ReleaseSurfaces();
        return FailCreate("RenderTexture.Create failed", id);
    }
    // The amount added to the statistics is remembered, so that ReleaseSurfaces takes off the same
    // figure.
    m_RegisteredMemorySize = GetMemorySize();
    device.GetFrameStats().renderTextureBytes += m_RegisteredMemorySize;
    if (m_CreatedFromScript)
    {
        // The mask clears the two lowest bits and keeps the others, then the script flag is set
        // within them.
        if (m_ColorHandle.IsValid())
            device.SetSurfaceFlags(m_ColorHandle, kScriptSurfaceFlags, ~(uint32_t)kScriptSurfaceMask);
        if (m_DepthHandle.IsValid())
            device.SetSurfaceFlags(m_DepthHandle, kScriptSurfaceFlags, ~(uint32_t)kScriptSurfaceMask);
    }
    // Comes before ApplySettings, which hands the texture's colour space to the device.
    SetStoredColorSpaceNoDirty(m_SRGB ? 1 : 0);
    ApplySettings();
    // The size may have been halved above, so the texel size is worked out again.
    UpdateTexelSize();
    return true;
}

// The device lets go of the texture before the surfaces are destroyed, so it isn't left active
// with no surfaces behind it.
void RenderTexture::Release()
{
    GfxDevice& device = GetGfxDevice();
    if (device.GetActiveRenderTexture() == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        device.SetActiveRenderTexture(nullptr);
    }
    ReleaseSurfaces();
}

void RenderTexture::ReleaseSurfaces()
{
    GfxDevice& device = GetGfxDevice();
    // Tested while the handles are still set. After a failed creation it is false, and nothing is
    // subtracted because nothing was added.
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
    // Empty handles make IsCreated false, which unlocks the setters and makes a repeated call
    // harmless.
    m_ColorHandle = m_ResolveHandle = m_DepthHandle = RenderSurfaceHandle();
}

// Checks IsCreated after the attempt instead of the return value. Failure isn't remembered, so
// each later call tries again and may log again.
RenderTexture* RenderTexture::EnsureCreated(RenderTexture* texture)
{
    if (texture == nullptr || !IsEnabled())
        return nullptr;
    if (texture->IsCreated())
        return texture;
    texture->Create();
    return texture->IsCreated() ? texture : nullptr;
}

// Starts from the back buffer's surfaces and replaces them only if the texture has its own, so
// null and failed creation take the same path.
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
        // A texture without mip maps has level 0 alone, so the requested level is ignored.
        mip = created->HasMipMap() ? mipLevel : 0;
    }
    // Passes the checked pointer, not the argument, so a texture without surfaces is never
    // reported as the target.
    return SetRenderTargets(1, &color, depth, created, mip, (CubemapFace)face, flags);
}

// Null stands for the back buffer. Outside linear colour space, conversion on write is off for
// every target.
void RenderTexture::UpdateSRGBWrite(const RenderTexture* texture)
{
    GetGfxDevice().SetSRGBWrite(GetActiveColorSpace() == kLinearColorSpace && (texture == nullptr || texture->m_SRGB));
}

// Does nothing without a separate resolve surface, so callers needn't check how the texture was
// made.
void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ResolveHandle.IsValid())
        GetGfxDevice().ResolveColorSurface(m_ColorHandle, m_ResolveHandle);
}

// Tells the device the contents are no longer needed; the surfaces stay. Colour covers the
// multisampled surface and its resolve surface together.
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

void RenderTexture::DiscardContents(RenderTexture* texture, bool color, bool depth)
{
    if (texture != nullptr)
    {
        texture->DiscardContents(color, depth);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle backColor = device.GetBackBufferColorSurface();
    RenderSurfaceHandle backDepth = device.GetBackBufferDepthSurface();
    if (color && backColor.IsValid())
        device.DiscardContents(backColor);
    if (depth && backDepth.IsValid())
        device.DiscardContents(backDepth);
}

// A texture without surfaces is skipped rather than created, as it has no contents to restore.
void RenderTexture::MarkRestoreExpected(RenderTexture* texture)
{
    GfxDevice& device = GetGfxDevice();
    if (texture == nullptr)
    {
        device.MarkRestoreExpected(device.GetBackBufferColorSurface());
        device.MarkRestoreExpected(device.GetBackBufferDepthSurface());
        return;
    }
    if (!texture->IsCreated())
        return;
    const RenderSurfaceHandle surfaces[3] = { texture->m_ColorHandle, texture->m_ResolveHandle, texture->m_DepthHandle };
    for (const RenderSurfaceHandle& surface : surfaces)
    {
        if (surface.IsValid())
            device.MarkRestoreExpected(surface);
    }
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (EnsureCreated(this) == nullptr)
        return;
    // A single-sample colour surface holds the texture even when samples were asked for.
    const RenderSurfaceHandle target = m_AntiAliasing >= 2 && m_ResolveHandle.IsValid() ? m_ResolveHandle : m_ColorHandle;
    if (!target.IsValid())
        return;
    // A negative start is cut off and the extent shortened by the same amount: x = -10 with width
    // 100 becomes x = 0 with width 90.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(target, m_DepthHandle, x, y, width, height);
    device.CountGrab();
}

// Takes the magnitude first, so repeated calls with the same argument give the same result instead
// of flipping the sign back and forth. With OpenGL texture coordinates the value is left alone.
void RenderTexture::CorrectVerticalTexelSize(bool shouldBePositive)
{
    if (GetGfxDevice().UsesOpenGLTextureCoords())
        return;
    const float magnitude = m_TexelSizeY < 0.0f ? -m_TexelSizeY : m_TexelSizeY;
    m_TexelSizeY = shouldBePositive ? magnitude : -magnitude;
}

ShaderLab::TexEnv* RenderTexture::SetGlobalShaderProperty(const ShaderLab::FastPropertyName& name)
{
    ShaderLab::PropertySheet* sheet = ShaderLab::GetGlobalPropertySheet();
    if (sheet == nullptr)
        return nullptr;
    ShaderLab::TexEnv* environment = sheet->SetTexture(name, this);
    if (environment == nullptr)
        return nullptr;
    // The environment is reset as a whole: matrix, identity mark, scale and offset have to agree
    // with one another.
    environment->SetMatrix(Matrix4x4f::identity.GetPtr());
    environment->SetTexGen(-1);
    environment->isIdentity = true;
    environment->SetScale(1.0f, 1.0f);
    environment->SetOffset(0.0f, 0.0f);
    return environment;
}

// 16-bit depth and no depth both give false, as the stencil comes with the 24-bit format.
bool RenderTexture::SupportsStencil(const RenderTexture* texture)
{
    const int depthFormat = texture != nullptr ? texture->m_DepthFormat : (int)GetGfxDevice().GetBackBufferDepthFormat();
    return GetGraphicsCaps().hasRenderTargetStencil && depthFormat == kDepthFormat24;
}

// For a width of 512, x is 0.5 / 512, about 0.00098. The sign of y follows the texel size, so it
// is negative after CorrectVerticalTexelSize(false) has flipped it.
void RenderTexture::GetTexelOffset(float& x, float& y) const
{
    const bool halfTexel = GetGfxDevice().UsesHalfTexelOffset();
    x = halfTexel ? m_TexelSizeX * 0.5f : 0.0f;
    y = halfTexel ? m_TexelSizeY * 0.5f : 0.0f;
}

// Asking may create the surfaces, which freezes the settings. For a multisampled texture this is
// the surface drawn into, not the resolve surface.
RenderSurfaceHandle RenderTexture::GetColorBuffer()
{
    return EnsureCreated(this) != nullptr ? m_ColorHandle : RenderSurfaceHandle();
}

RenderSurfaceHandle RenderTexture::GetDepthBuffer()
{
    return EnsureCreated(this) != nullptr ? m_DepthHandle : RenderSurfaceHandle();
}

template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The fields below hold no object references, so a pass that only remaps references can stop
    // after the base class.
    if (transfer.IsRemapPPtrTransfer())
        return;
    // Dimension, volume depth and random write are not stored, so a newly loaded texture keeps the
    // constructor's values for them: 2D, depth 1 and off.
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    // The three flags before this take a byte each; aligning puts the texture settings back on an
    // aligned position in the stream.
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

DUROZ_IMPLEMENT_SERIALIZE(RenderTexture)
