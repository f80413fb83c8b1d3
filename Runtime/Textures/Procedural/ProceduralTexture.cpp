/*
 * Puts one of three images on the device under the texture's own ID: a generated output from
 * UploadOutput, stored bytes from UploadBaked, or a single pixel from UploadPlaceholder. m_State
 * records which one is showing, and kUploadedDeviceTexture records whether there is a device
 * texture to delete. AwakeFromLoad picks between baked bytes and placeholder; a later output
 * replaces either. The m_Uploaded fields describe the last output or baked image and decide
 * whether the next output updates the device texture or recreates it. m_BakedData serves both as
 * bytes waiting for upload and as the copy GetPixels32 reads.
 */
#include "Runtime/Textures/Procedural/ProceduralTexture.h"

#include <cstring>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(ProceduralTexture)

namespace
{
    const uint8_t kProceduralPlaceholderPixel[4] = { 0xFF, 0x00, 0x00, 0xFF };

    // Maps the stored format 0 to 3 to a texture format, then lets the lightmap format override
    // it. Format 2 gives PVRTC_RGB4, but with lightmap format 3 it gives RGBA32. An index outside
    // 0 to 3 reads entry 0, so the table is never overrun.
    int ProceduralTextureFormatFor(int format, int lightmapFormat)
    {
        static const int kFormats[4] = { kTexFormatPVRTC_RGBA4, kTexFormatRGBA32, kTexFormatPVRTC_RGB4, kTexFormatRGBA32 };
        int textureFormat = kFormats[format >= 0 && format <= 3 ? format : 0];
        if (lightmapFormat == 3)
            textureFormat = kTexFormatRGBA32;
        if (lightmapFormat == 4 && textureFormat == kTexFormatDXT1)
            textureFormat = kTexFormatDXT5;
        return textureFormat;
    }
}

ProceduralTexture::ProceduralTexture(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Material(nullptr)
    , m_SubstanceTextureUID(0)
    , m_PreShuffleUID(0)
    , m_Type(0)
    , m_AlphaSource(0)
    , m_AlphaSourceUID(0)
    , m_AlphaSourceIsGrayscale(true)
    , m_Mipmaps(0)
    , m_UploadFlags(0)
    , m_State(kStateNothing)
    , m_Format(0)
    , m_TextureFormat(kTexFormatPVRTC_RGBA4)
    , m_UploadedWidth(0)
    , m_UploadedHeight(0)
    , m_UploadedMipCount(0)
    , m_UploadedFormat(kNoTextureFormat)
    , m_BakedData(kMemTexture)
    , m_SecondBuffer(kMemTexture)
    , m_SourceTextureID(0)
{
}

ProceduralTexture::~ProceduralTexture()
{
    // The system goes first, so that it is no longer working on this texture's material when the
    // pointers and the device texture go away. It may already be gone, hence the test.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->RemoveTextureMaterial(this);
    // Materials keep raw pointers to their outputs; none may outlive the texture.
    dynamic_array<Object*> materials(kMemTempAlloc);
    FindObjectsOfType(kClassID_ProceduralMaterial, &materials, false);
    for (Object* object : materials)
        static_cast<ProceduralMaterial*>(object)->ForgetTexture(this);
    ReleaseDeviceTexture();
}

// Returns the cached pointer, or finds the material through the stored reference and caches it. A
// failed lookup is not remembered: it returns null and the next call tries again, so callers must
// handle null.
ProceduralMaterial* ProceduralTexture::GetProceduralMaterial()
{
    if (m_Material != nullptr)
        return m_Material;
    Object* object = FindObjectByInstanceID(m_SubstanceMaterial.GetInstanceID());
    // The ID could belong to an object of another class; the class check is what makes the
    // static_cast valid.
    if (object != nullptr && object->GetClassID() == kClassID_ProceduralMaterial)
        m_Material = static_cast<ProceduralMaterial*>(object);
    return m_Material;
}

// Null clears only the pointer. The reference keeps its ID, so GetProceduralMaterial can find the
// same material again.
void ProceduralTexture::SetMaterial(ProceduralMaterial* material)
{
    m_Material = material;
    if (material != nullptr)
        m_SubstanceMaterial.SetInstanceID(material->GetInstanceID());
}

void ProceduralTexture::SetProceduralFormat(int format)
{
    m_Format = format >= 0 && format <= 3 ? format : 0;
    RecomputeTextureFormat();
}

// m_TextureFormat is derived and not serialized, so this must run after either m_Format or
// m_LightmapFormat changes.
void ProceduralTexture::RecomputeTextureFormat()
{
    m_TextureFormat = ProceduralTextureFormatFor(m_Format, m_LightmapFormat);
}

int ProceduralTexture::GetFormat()
{
    ProceduralMaterial* material = GetProceduralMaterial();
    // -1 stands for no material; it matches neither baked behaviour, so the texture format is
    // returned.
    const int behavior = material != nullptr ? material->GetLoadingBehavior() : -1;
    return behavior == kProceduralBakeAndKeep || behavior == kProceduralBakeAndDiscard ? m_UploadedFormat : m_TextureFormat;
}

// Copies the bytes without checking them against the parameters; UploadBaked and GetPixels32 each
// do their own size check before reading.
void ProceduralTexture::SetBakedData(const void* data, size_t size, const TextureParameters& parameters)
{
    m_BakedData.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    m_BakedParameters = parameters;
}

// The zero mip count cannot match a later output, because UploadOutput replaces 0 by the length of
// the full chain before comparing. The next output therefore takes the path that recreates the
// device texture.
void ProceduralTexture::ForgetUploadedParameters()
{
    m_UploadedWidth = 0;
    m_UploadedHeight = 0;
    m_UploadedMipCount = 0;
    m_UploadedFormat = kNoTextureFormat;
}

// Uploads a generated buffer, keeps a readable copy when the material asks for one, and on a
// clone's first output redirects the material to it. The pixels are not freed here; the buffer
// stays with the caller.
void ProceduralTexture::UploadOutput(SubstanceTextureBuffer& buffer)
{
    const int width = buffer.width, height = buffer.height;
    int mips = buffer.mipCount;
    // A mip count of 0 means the full chain, so 4x4 becomes 3 levels (4, 2, 1). The count is
    // written back so that the caller's buffer describes what was uploaded.
    if (mips == 0)
    {
        mips = CalculateMipMapCount(width, height, 1);
        buffer.mipCount = (uint8_t)mips;
    }
    uint32_t flags = 0;
    // A device texture can be updated in place only if size, mip count and format all match.
    // Otherwise it is deleted and flag 1 asks for a new one; 0 means an update.
    if (m_UploadedWidth != width || m_UploadedHeight != height || m_UploadedMipCount != mips || m_UploadedFormat != m_TextureFormat)
    {
        ReleaseDeviceTexture();
        flags = 1;
    }
    // The limit is capped at the last level: with a limit of 5 and 3 mips, 2 levels are skipped
    // and the smallest one remains.
    const int limit = Texture::GetMasterTextureLimit();
    const TextureColorSpace colorSpace = GetActiveTextureColorSpace();
    GetGfxDevice().UploadTexture2D(m_TexID, kTexDim2D, static_cast<const uint8_t*>(buffer.pixels),
                                   CalculateImageMipMapSize(width, height, m_TextureFormat, mips), width, height, (TextureFormat)m_TextureFormat,
                                   mips, flags, limit < mips - 1 ? limit : mips - 1, (TextureUsageMode)m_LightmapFormat, colorSpace);
    TextureIDMapInsert(m_TexID, this);
    m_UploadFlags |= kUploadedDeviceTexture;
    m_UploadedWidth = width;
    m_UploadedHeight = height;
    m_UploadedMipCount = mips;
    m_UploadedFormat = m_TextureFormat;
    SetTexelSize(1.0f / width, 1.0f / height);

    ProceduralMaterial* material = GetProceduralMaterial();
    // Only the 32-bit formats are copied, since the size below assumes 4 bytes per pixel. The copy
    // holds the top level alone, 64 bytes for 4x4, which is the part GetPixels32 reads.
    if (material != nullptr && material->IsReadable() && (m_TextureFormat == kTexFormatRGBA32 || m_TextureFormat == kTexFormatARGB32))
    {
        TextureParameters parameters;
        parameters.width = width;
        parameters.height = height;
        parameters.mipLevels = mips;
        parameters.textureFormat = m_TextureFormat;
        SetBakedData(buffer.pixels, (size_t)width * (size_t)height * 4, parameters);
    }
    if (m_UploadFlags & kTakeOverMaterialProperties)
        TakeOverMaterialProperties();
    ApplyTextureSettings(m_TextureSettings, m_TexID, kTexDim2D, mips != 1, colorSpace);
    // Set after the upload because ReleaseDeviceTexture, called above for a new size, resets the
    // state to nothing.
    m_State = kStateGenerated;
}

// Points the material's slots that show the source texture at this clone instead. Slots are
// matched by the source's texture ID, so those holding other textures stay as they are.
void ProceduralTexture::TakeOverMaterialProperties()
{
    ProceduralMaterial* material = GetProceduralMaterial();
    // Cleared before the early returns, so the takeover is tried once and not repeated with each
    // output.
    m_UploadFlags &= ~kTakeOverMaterialProperties;
    if (material == nullptr)
        return;
    if (material->GetPropertySheet() == nullptr)
        material->BuildPropertySheet();
    ShaderLab::PropertySheet* sheet = material->GetPropertySheet();
    if (sheet == nullptr)
        return;
    // Names are gathered first so that SetTexture, which works on the same material, is not called
    // while its sheet is being iterated.
    dynamic_array<int> names(kMemTempAlloc);
    for (const auto& entry : sheet->GetTexEnvs())
    {
        if (entry.second.texEnv != nullptr && entry.second.texEnv->textureID == m_SourceTextureID)
            names.push_back(entry.first);
    }
    for (int index : names)
    {
        ShaderLab::FastPropertyName name;
        name.index = index;
        material->SetTexture(name, this);
    }
}

// Validates the stored parameters, uploads the bytes as a new device texture and then empties
// them. Bringing the pixels back after an unload therefore needs the file, through ReloadBaked.
void ProceduralTexture::UploadBaked()
{
    const TextureParameters& baked = m_BakedParameters;
    const bool validFormat = baked.textureFormat == kTexFormatRGBA32 || baked.textureFormat == kTexFormatARGB32 ||
        (IsValidTextureFormat(baked.textureFormat) && CalculateImageSize(4, 4, baked.textureFormat) > 0);
    // The limits also keep the byte count within an int: 8192 x 8192 at 4 bytes is 268,435,456 for
    // the top level. A mip count beyond the chain is refused, such as 3 levels for 2x2.
    const bool validSize = baked.width > 0 && baked.height > 0 && baked.width <= 8192 && baked.height <= 8192 && baked.mipLevels >= 1 &&
        baked.mipLevels <= CalculateMipMapCount(baked.width, baked.height, 1);
    // The size is computed only for valid parameters; 0 marks the rest as refused, so the
    // calculation never sees a negative width or an unknown format.
    const int size = validFormat && validSize ? CalculateImageMipMapSize(baked.width, baked.height, baked.textureFormat, baked.mipLevels) : 0;
    // Parameters the stored bytes do not fill are refused: the placeholder shows instead.
    if (size <= 0 || m_BakedData.size() < (size_t)size)
    {
        core::string message;
        FormatString(message, "Procedural texture '%s' has baked data that does not match its parameters", GetName());
        ErrorStringObject(message, GetInstanceID());
        UploadPlaceholder();
        return;
    }
    ReleaseDeviceTexture();
    const TextureColorSpace colorSpace = GetActiveTextureColorSpace();
    GetGfxDevice().UploadTexture2D(m_TexID, kTexDim2D, m_BakedData.data(), size, baked.width, baked.height, (TextureFormat)baked.textureFormat,
                                   baked.mipLevels, 1, 0, (TextureUsageMode)m_LightmapFormat, colorSpace);
    TextureIDMapInsert(m_TexID, this);
    m_UploadFlags |= kUploadedDeviceTexture;
    m_State = kStateBaked;
    ApplyTextureSettings(m_TextureSettings, m_TexID, kTexDim2D, baked.mipLevels != 1, colorSpace);
    m_UploadedWidth = baked.width;
    m_UploadedHeight = baked.height;
    m_UploadedMipCount = baked.mipLevels;
    m_UploadedFormat = baked.textureFormat;
    SetTexelSize(1.0f / baked.width, 1.0f / baked.height);
    m_BakedData.resize_uninitialized(0);
}

// Leaves the m_Uploaded fields alone. On a new texture they are still zero, so the first output
// differs from them and replaces the pixel with a new device texture.
void ProceduralTexture::UploadPlaceholder()
{
    ReleaseDeviceTexture();
    GetGfxDevice().UploadTexture2D(m_TexID, kTexDim2D, kProceduralPlaceholderPixel, sizeof(kProceduralPlaceholderPixel), 1, 1,
                                   (TextureFormat)kTexFormatARGB32, 1, 1, 0, (TextureUsageMode)m_LightmapFormat, (TextureColorSpace)0);
    TextureIDMapInsert(m_TexID, this);
    m_UploadFlags |= kUploadedDeviceTexture;
    m_State = kStatePlaceholder;
    ApplyTextureSettings(m_TextureSettings, m_TexID, kTexDim2D, false, (TextureColorSpace)0);
}

// The flag makes a second call do nothing, so the destructor, an unload and an upload can each
// call this without deleting the ID twice.
void ProceduralTexture::ReleaseDeviceTexture()
{
    if ((m_UploadFlags & kUploadedDeviceTexture) == 0)
        return;
    GetGfxDevice().DeleteTexture(m_TexID);
    m_UploadFlags &= ~kUploadedDeviceTexture;
    m_State = kStateNothing;
}

void ProceduralTexture::ReloadBaked()
{
    // A width of 0 means that no baked image was ever described, so there is nothing to reload.
    if (m_BakedParameters.width == 0)
        return;
    if (!m_BakedData.empty())
    {
        UploadBaked();
        return;
    }
    // The parameters outlive the bytes, which UploadBaked drops after use; here only the
    // parameters are left and the object is read again from disk.
    if (PersistentManager* persistent = GetPersistentManager())
        persistent->ReloadFromDisk(this);
}

// May run more than once on the same object. A generated or baked image already showing is kept,
// and only an empty or placeholder state is replaced by baked bytes.
void ProceduralTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAwakeCachedBundle) == 0)
    {
        PPtr<ProceduralMaterial> reference = m_SubstanceMaterial;
        if (Object* object = reference.ResolveObject())
        {
            if (object->GetClassID() == kClassID_ProceduralMaterial && m_Material == nullptr)
                m_Material = static_cast<ProceduralMaterial*>(object);
        }
    }
    // Must precede the uploads and follow loading, which changes the two inputs but not the
    // derived format.
    RecomputeTextureFormat();
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        if (m_State == kStateNothing || m_State == kStatePlaceholder)
            UploadBaked();
    }
    else if (m_State == kStateNothing)
        UploadPlaceholder();
}

// Only the derived format is computed here; finding the material and device calls wait for
// AwakeFromLoad.
void ProceduralTexture::AwakeOnLoadingThread()
{
    RecomputeTextureFormat();
}

// Copies the description of an output but none of its pixels. The clone remembers the source's
// texture ID, and its first UploadOutput uses that to replace the source in the material's slots.
ProceduralTexture* ProceduralTexture::CloneForMaterial(ProceduralTexture& source, ProceduralMaterial* material)
{
    ProceduralTexture* clone = CreateObjectFromCode<ProceduralTexture>(kAwakeCreatedByCode, kMemBaseObject);
    if (clone == nullptr)
        return nullptr;
    clone->SetMaterial(material);
    clone->m_SubstanceTextureUID = source.m_SubstanceTextureUID;
    clone->m_Type = source.m_Type;
    clone->m_AlphaSource = source.m_AlphaSource;
    clone->m_AlphaSourceUID = source.m_AlphaSourceUID;
    clone->m_AlphaSourceIsGrayscale = source.m_AlphaSourceIsGrayscale;
    clone->m_Mipmaps = source.m_Mipmaps;
    clone->m_Format = source.m_Format;
    clone->m_TextureFormat = source.m_TextureFormat;
    clone->m_SourceTextureID = source.m_TexID;
    clone->SetName(source.GetName());
    clone->m_UploadFlags |= kTakeOverMaterialProperties;
    clone->SetLightmapFormat(source.GetLightmapFormat());
    clone->SetStoredColorSpace(source.GetStoredColorSpace());
    return clone;
}

// Reads from the copy that UploadOutput stored, not from the device. A wrong setting logs a
// warning that names the material; a missing copy just returns false.
bool ProceduralTexture::GetPixels32(int, int, int blockWidth, int blockHeight, ColorRGBA32* destination)
{
    ProceduralMaterial* material = GetProceduralMaterial();
    const char* name = material != nullptr ? material->GetName() : "";
    core::string message;
    // Tests the stored format, not the texture format: 3 also maps to RGBA32 but is refused here.
    if (m_Format != 1)
    {
        FormatString(message, "Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.", name);
        WarningStringObject(message, GetInstanceID());
        return false;
    }
    if (material == nullptr || !material->IsReadable())
    {
        FormatString(message, "The isReadable property of Substance %s should be set to true in order to use GetPixels32 on its texture outputs.", name);
        WarningStringObject(message, GetInstanceID());
        return false;
    }
    const TextureParameters& stored = m_BakedParameters;
    // The product is taken in size_t so that large dimensions do not overflow an int before the
    // comparison.
    if (destination == nullptr || m_BakedData.empty() || (stored.textureFormat != kTexFormatRGBA32 && stored.textureFormat != kTexFormatARGB32) ||
        stored.width <= 0 || stored.height <= 0 || m_BakedData.size() < (size_t)stored.width * (size_t)stored.height * 4)
        return false;
    // The destination holds the requested block; only what fits there is written.
    const int width = blockWidth > 1 ? blockWidth : 1, height = blockHeight > 1 ? blockHeight : 1;
    PixelImage target(width, height, width * 4, kTexFormatRGBA32, destination);
    PixelImage source(stored.width, stored.height, stored.width * 4, stored.textureFormat, m_BakedData.data());
    PixelImage::BlitFrom(target, source, 0);
    return true;
}

template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A remap pass concerns object references only, so it visits the material and skips the plain
    // data.
    if (transfer.IsRemapPPtrTransfer())
    {
        TRANSFER(m_SubstanceMaterial);
        if (m_Format < 0 || m_Format > 3)
            m_Format = 0;
        return;
    }
    TRANSFER(m_SubstanceMaterial);
    TRANSFER(m_SubstanceTextureUID);
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    TRANSFER(m_AlphaSourceUID);
    transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    // Realigns the stream after the one-byte bool; the byte array below needs the same. Reads and
    // writes share this sequence, so moving a field changes the stored layout.
    transfer.Align();
    TRANSFER(m_Mipmaps);
    transfer.Transfer(m_Format, "Format");
    TRANSFER(m_TextureSettings);
    TRANSFER(m_BakedData);
    transfer.Align();
    TRANSFER(m_BakedParameters);
    TRANSFER(m_LightmapFormat);
    TRANSFER(m_ColorSpace);
    // Stored data may hold any int; bringing it into 0 to 3 keeps HasAlpha consistent with the
    // table, which treats other values as 0.
    if (m_Format < 0 || m_Format > 3)
        m_Format = 0;
}

DUROZ_IMPLEMENT_SERIALIZE(ProceduralTexture)
