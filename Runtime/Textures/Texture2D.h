// The 2D texture: a CPU copy of one or more images with their mip chains, its device size, and
// its upload (converted and padded where the device cannot take the stored image). The CPU
// copy is freed after upload unless the texture is readable. Textures read on the loading
// thread wait in a list for the main thread's upload.
#pragma once

#include <cstdint>
#include "Runtime/Textures/Texture.h"

struct ColorRGBAf;
struct ColorRGBA32;

class Texture2D : public Texture
{
    DUROZ_DECLARE_OBJECT_CLASS(Texture2D, Texture)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kMaxTextureSide = 10000,
        // Creation flags.
        kMipmapMask = 1 << 0,
        kKeepOldImageMask = 1 << 2,
        kUploadFlag2Mask = 1 << 3,
        // Pending batches up to this many bytes upload with the list unlocked.
        kPendingUnlockedBatchBytes = 524288
    };

    Texture2D(MemoryLabel label, CreationMode mode);
    ~Texture2D() override;

    bool ReleaseBeforeDelete() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Queues the texture for the main thread's upload.
    void AwakeOnLoadingThread() override;
    void Reset() override;
    uint32_t GetRuntimeMemorySize() const override { return (uint32_t)sizeof(*this); }

    TextureDimension GetDimension() const override { return (TextureDimension)m_TextureDimension; }
    bool ReadbackImage(PixelImage& destination, int imageIndex) override { return CopyToImage(destination, true, imageIndex); }
    TextureID GetUnscaledTextureID() const override { return m_UnscaledUploaded ? m_UnscaledTexID : m_TexID; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool IsNonPowerOfTwoSupported() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    int GetMipmapCount() const override;
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override;

    virtual void UploadTexture(bool recreate);
    // False, with the texture unchanged, for sides above 10000, an invalid format or sizes
    // that overflow.
    virtual bool InitTexture(int width, int height, int format, int flags = 0, int imageCount = 1, intptr_t nativeTexture = 0);
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();
    virtual void RebuildMipMap();

    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    bool Resize(int width, int height, int format, bool mipmap);
    void Compress(bool highQuality);
    int CountMipmaps() const;
    // A view of one mip of one image; false without data or for a compressed format.
    bool ExtractImage(PixelImage& image, int imageIndex = 0, int mipLevel = 0) const;
    // The stored mip closest in size, scaled (bilinear) or copied and padded into the destination.
    bool CopyToImage(const PixelImage& destination, bool scale, int imageIndex = 0) const;
    // The padded copy of a compressed texture's mip: the stored mip the scaled copy chooses for
    // the device level, unscaled in the top-left corner of the width x height blocks, the rest
    // zero. Without image data all of it is zero and false is answered.
    bool CopyPaddedCompressedMip(uint8_t* destination, int width, int height, int imageIndex, int deviceLevel) const;

    // Pixel access on the CPU copy; nothing here uploads (Apply does). Single texels wrap by
    // the texture's wrap mode.
    bool CheckReadable() const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color);
    ColorRGBAf GetPixel(int imageIndex, int x, int y) const;
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v) const;
    void SetPixels(int x, int y, int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors, int mipLevel = 0,
                   int imageIndex = 0);
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBAf* colors, int imageIndex = 0) const;
    // Image 0; colors holds mip width x mip height entries.
    bool GetPixels32(int mipLevel, ColorRGBA32* colors) const;
    void SetPixels32(int mipLevel, const ColorRGBA32* colors, int count);
    // From the current render target into mip 0 of the image.
    void ReadPixels(int imageIndex, int left, int bottom, int width, int height, int destX, int destY, bool flip, bool rebuildMipMaps);
    bool EncodeToPNG(dynamic_array<uint8_t>& out) const;
    bool EncodeToJPG(dynamic_array<uint8_t>& out, int quality) const;
    // JPEG, then PNG; bytes neither takes give the 8 x 8 placeholder image (still a success).
    bool LoadImage(const uint8_t* data, size_t size, bool compress, bool makeNonReadable);
    void SetUnreloadable(bool unreloadable) { m_Unreloadable = unreloadable; }

    // Main thread: uploads what the loading thread queued.
    static void UploadPendingTextures();
    // Tests see whether another thread could take the pending-list lock right now.
    static bool IsPendingListLocked();

    // The device size of one side: whole blocks, then a power of two where the device needs one.
    static int GetDeviceTextureSize(int size, bool mipmapped, int format);

    uint8_t* GetRawImageData() const { return m_ImageData; }
    int GetTextureFormat() const { return m_TextureFormat; }
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledUploaded; }
    bool IsUnreloadable() const { return m_Unreloadable; }
    TextureID GetUnscaledTextureIDForTest() const { return m_UnscaledTexID; }

protected:
    // 6 for cube maps.
    virtual int GetExpectedImageCount() const { return 1; }

    MemoryLabel GetImageLabel() const;
    uint8_t* AllocateImage(size_t bytes) const;
    void FreeImage();
    void DeleteGfxTextures();
    void UpdatePowerOfTwo();
    void UpdateGLSize();
    // Reads the image bytes of the read transfer, refusing counts that do not fit the fields.
    void ReadImageData(BinaryReadTransfer& transfer);
    void UploadImage(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int format, bool recreate,
                     bool wasUploaded);

    uint8_t* m_ImageData;
    int m_Width, m_Height;
    int m_TextureFormat;
    int m_CompleteImageSize;
    TextureID m_UnscaledTexID;
    int m_ImageCount;
    int m_TextureDimension;
    int m_GLWidth, m_GLHeight;
    int m_CreationFlags;
    bool m_MipMap;
    bool m_PowerOfTwo;
    bool m_Uploaded;
    bool m_UnscaledUploaded;
    bool m_IsReadable;
    bool m_ReadAllowed;
    bool m_Unreloadable;
};
