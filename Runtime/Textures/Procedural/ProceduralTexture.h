// One output of a procedural material: a 2D texture showing generated pixels, baked pixels or,
// until either exists, a one-pixel placeholder. It keeps no pixels in memory except, for
// readable materials, a copy of 32-bit outputs.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Textures/Procedural/SubstanceTypes.h"
#include "Runtime/Textures/Texture.h"

struct ColorRGBA32;
class ProceduralMaterial;

struct TextureParameters
{
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int textureFormat = 60;

    static const char* GetTypeString() { return "TextureParameters"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

class ProceduralTexture : public Texture
{
    DUROZ_DECLARE_OBJECT_CLASS(ProceduralTexture, Texture)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum State
    {
        kStateNothing = 0,
        kStatePlaceholder = 1,
        kStateBaked = 3,
        kStateGenerated = 4
    };
    enum
    {
        kUploadedDeviceTexture = 0x2,
        kTakeOverMaterialProperties = 0x4,
        kNoTextureFormat = 60
    };

    ProceduralTexture(MemoryLabel label, CreationMode mode);
    // Takes its material out of the system's work first.
    ~ProceduralTexture() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeOnLoadingThread() override;
    bool HasClassProperty() const override { return false; }

    TextureDimension GetDimension() const override { return kTexDim2D; }
    bool ReadbackImage(PixelImage&, int) override { return false; }
    int GetDataWidth() const override { return m_UploadedWidth; }
    int GetDataHeight() const override { return m_UploadedHeight; }
    bool HasMipMap() const override { return m_UploadedMipCount != 1; }
    int GetMipmapCount() const override { return m_UploadedMipCount; }
    void UnloadFromGfxDevice(bool) override { ReleaseDeviceTexture(); }
    void UploadToGfxDevice() override { ReloadBaked(); }

    // Main thread, from the system's integration.
    void UploadOutput(SubstanceTextureBuffer& buffer);
    static ProceduralTexture* CloneForMaterial(ProceduralTexture& source, ProceduralMaterial* material);
    // x and y are not used; the destination holds max(1, width) x max(1, height) pixels.
    bool GetPixels32(int x, int y, int blockWidth, int blockHeight, ColorRGBA32* destination);
    void SetOutputUID(uint32_t uid) { m_SubstanceTextureUID = (m_SubstanceTextureUID & 0xFFFFFFFF00000000ull) | uid; }

    void UploadBaked();
    void UploadPlaceholder();
    void ReleaseDeviceTexture();
    void ReloadBaked();
    // Forgets what the device holds so that the next output recreates it.
    void ForgetUploadedParameters();

    // The material pointer, looked up (without loading) when not yet set.
    ProceduralMaterial* GetProceduralMaterial();
    ProceduralMaterial* GetMaterialPointer() const { return m_Material; }
    // The reference and the pointer.
    void SetMaterial(ProceduralMaterial* material);
    void SetMaterialPointer(ProceduralMaterial* material) { m_Material = material; }
    PPtr<ProceduralMaterial> GetMaterialReference() const { return m_SubstanceMaterial; }

    uint64_t GetSubstanceTextureUID() const { return m_SubstanceTextureUID; }
    void SetSubstanceTextureUID(uint64_t uid) { m_SubstanceTextureUID = uid; }
    // High half: the output's UID in the package. Low half: the kit output it receives.
    uint32_t GetPackageOutputUID() const { return (uint32_t)(m_SubstanceTextureUID >> 32); }
    uint32_t GetOutputUID() const { return (uint32_t)m_SubstanceTextureUID; }
    uint32_t GetPreShuffleUID() const { return m_PreShuffleUID; }
    void SetPreShuffleUID(uint32_t uid) { m_PreShuffleUID = uid; }
    uint64_t GetAlphaSourceUID() const { return m_AlphaSourceUID; }
    void SetAlphaSourceUID(uint64_t uid) { m_AlphaSourceUID = uid; }
    uint32_t GetPackageAlphaSourceUID() const { return (uint32_t)(m_AlphaSourceUID >> 32); }
    uint32_t GetCurrentAlphaSourceUID() const { return (uint32_t)m_AlphaSourceUID; }
    void SetCurrentAlphaSourceUID(uint32_t uid) { m_AlphaSourceUID = (m_AlphaSourceUID & 0xFFFFFFFF00000000ull) | uid; }
    int GetOutputType() const { return m_Type; }
    void SetOutputType(int type) { m_Type = type; }
    int GetAlphaSource() const { return m_AlphaSource; }
    void SetAlphaSource(int type) { m_AlphaSource = type; }
    bool IsAlphaSourceGrayscale() const { return m_AlphaSourceIsGrayscale; }
    void SetAlphaSourceIsGrayscale(bool grayscale) { m_AlphaSourceIsGrayscale = grayscale; }
    int GetMipmaps() const { return m_Mipmaps; }
    void SetMipmaps(int mipmaps) { m_Mipmaps = mipmaps; }
    int GetProceduralFormat() const { return m_Format; }
    // Values above 3 become 0; the texture format follows.
    void SetProceduralFormat(int format);
    int GetTextureFormat() const { return m_TextureFormat; }
    bool HasAlpha() const { return m_Format < 2; }
    bool HasBeenGenerated() const { return m_State == kStateGenerated; }
    // The uploaded format for baked materials (loading behaviour 2 or 3), else the texture format.
    int GetFormat();
    int GetState() const { return m_State; }
    int GetUploadFlags() const { return m_UploadFlags; }
    int GetUploadedFormat() const { return m_UploadedFormat; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    dynamic_array<uint8_t>& GetBakedData() { return m_BakedData; }
    void SetBakedData(const void* data, size_t size, const TextureParameters& parameters);
    TextureID GetSourceTextureID() const { return m_SourceTextureID; }
    void RecomputeTextureFormat();

private:
    void TakeOverMaterialProperties();

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    ProceduralMaterial* m_Material;
    uint64_t m_SubstanceTextureUID;
    uint32_t m_PreShuffleUID;
    int m_Type;
    int m_AlphaSource;
    uint64_t m_AlphaSourceUID;
    bool m_AlphaSourceIsGrayscale;
    int m_Mipmaps;
    int m_UploadFlags;
    int m_State;
    int m_Format;
    int m_TextureFormat;
    int m_UploadedWidth, m_UploadedHeight, m_UploadedMipCount, m_UploadedFormat;
    dynamic_array<uint8_t> m_BakedData;
    dynamic_array<uint8_t> m_SecondBuffer;
    TextureParameters m_BakedParameters;
    TextureID m_SourceTextureID;
};
