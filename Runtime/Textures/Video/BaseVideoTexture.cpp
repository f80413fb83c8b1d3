/*
 * Keeps a CPU copy of the current video frame and moves it to a GPU texture. InitVideoMemory
 * derives the texture and padded sizes from the picture, allocates the buffer when the texture is
 * readable and creates the GPU texture; after that, UploadTextureData sends the buffer for each
 * new frame. Constructors and destructors maintain a process-wide list, which the static update,
 * pause and stop calls walk, reached through an IAudio object installed when no other is present.
 * The code takes four bytes per pixel throughout.
 */
#include "Runtime/Textures/Video/BaseVideoTexture.h"

#include <algorithm>
#include <climits>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
    // Times four bytes this is 4294967292, which still fits in 32 bits.
    const int kVideoMaxPixels = 1073741823;
    // Textures up to this many pixels are filled on the stack: 16 x 16 = 256 fits, 32 x 16 = 512
    // goes to the heap.
    const int kVideoStackPixels = 499;
    // Written as a whole 32-bit pixel, so only its lowest byte is 255 and the other three are 0.
    const uint32_t kVideoFillPixel = 255;

    using VideoTextureList = std::vector<BaseVideoTexture*, stl_allocator<BaseVideoTexture*, kMemTexture>>;
    // A function-local static is built on first use, so the list exists whenever the first texture
    // is constructed.
    VideoTextureList& VideoTextures()
    {
        static VideoTextureList list;
        return list;
    }

    // Rounds up: 100 gives 128, 128 stays, and zero or less gives 1. Stopping at 1 << 30 keeps the
    // shift inside an int.
    int VideoNextPowerOfTwo(int value)
    {
        int power = 1;
        while (power < value && power < (1 << 30))
            power <<= 1;
        return power;
    }

    // No audio module exists: the video operations the engine asks of it come here.
    class VideoTextureServices : public IAudio
    {
    public:
        void UpdateVideoTextures() override { BaseVideoTexture::UpdateVideoTextures(); }
        void StopVideoTextures() override { BaseVideoTexture::StopVideoTextures(); }
        void PauseVideoTextures() override { BaseVideoTexture::PauseVideoTextures(); }
    };
    VideoTextureServices gVideoTextureServices;
}

BaseVideoTexture::BaseVideoTexture(MemoryLabel label, CreationMode mode)
    : Texture(label, mode)
    , m_ImageBuffer(nullptr)
    , m_VideoWidth(16)
    , m_VideoHeight(16)
    , m_TextureWidth(16)
    , m_TextureHeight(16)
    , m_PaddedWidth(0)
    , m_PaddedHeight(0)
    , m_IsPlaying(false)
    , m_DidUpdateThisFrame(false)
    , m_IsReadable(true)
    , m_ImageAllocation(nullptr)
{
    VideoTextures().push_back(this);
}

BaseVideoTexture::~BaseVideoTexture()
{
    // The list entry goes as well, or the next walk would call into a destroyed texture.
    ReleaseVideoMemory();
    VideoTextureList& list = VideoTextures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// An override must also name a format of 32 bits per pixel, since the pitches and byte counts here
// are computed as pixels * 4.
int BaseVideoTexture::GetBufferTextureFormat() const
{
    return kTexFormatARGB32;
}

bool BaseVideoTexture::ReadbackImage(PixelImage& destination, int)
{
    if (m_ImageBuffer == nullptr)
        return false;
    // The picture has the video's size but the padded row pitch, so the spare column and row are
    // not copied out.
    PixelImage picture(m_VideoWidth, m_VideoHeight, m_PaddedWidth * 4, GetBufferTextureFormat(), m_ImageBuffer);
    PixelImage::BlitFrom(destination, picture, 0);
    return true;
}

// With npot 0, a 640 x 480 picture gets a 1024 x 512 texture and a 641 x 481 padded area. Where
// the device takes any size, texture and padded area both equal the picture and there is no spare
// edge.
void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    m_VideoWidth = width;
    m_VideoHeight = height;
    const bool npot = GetGraphicsCaps().npot != 0;
    m_TextureWidth = npot ? width : VideoNextPowerOfTwo(width);
    m_TextureHeight = npot ? height : VideoNextPowerOfTwo(height);
    // Comparing with INT_MAX first keeps width + 1 from overflowing.
    m_PaddedWidth = width < INT_MAX && width + 1 < m_TextureWidth ? width + 1 : m_TextureWidth;
    m_PaddedHeight = height < INT_MAX && height + 1 < m_TextureHeight ? height + 1 : m_TextureHeight;
    if (m_IsReadable)
    {
        ReleaseVideoMemory();
        // The pixel count below adds one to the height, which would overflow an int at this value.
        if (m_PaddedHeight == INT_MAX)
        {
            ErrorString("integer overflow in addition");
            return;
        }
        // Computed in 64 bits and including the spare row: 641 * 482 = 308962 pixels.
        const long long pixels = (long long)m_PaddedWidth * (long long)(m_PaddedHeight + 1);
        if (m_PaddedWidth <= 0 || m_PaddedHeight < 0 || pixels > kVideoMaxPixels)
        {
            ErrorString("integer overflow in multiplication");
            return;
        }
        m_ImageAllocation = static_cast<uint32_t*>(DUROZ_MALLOC_ALIGNED(GetMemoryLabel(), (size_t)pixels * 4, 16));
        if (m_ImageAllocation == nullptr)
            return;
        // One spare row in front of the picture.
        m_ImageBuffer = m_ImageAllocation + m_PaddedWidth;
        // m_ImageBuffer points one row into the block, so only m_ImageAllocation may be passed to
        // the free call.
        std::fill(m_ImageBuffer, m_ImageBuffer + (size_t)m_PaddedWidth * (size_t)m_PaddedHeight, kVideoFillPixel);
    }
    CreateGfxTextureAndUploadData(false);
}

void BaseVideoTexture::CreateGfxTextureAndUploadData(bool uploadNow)
{
    const size_t texturePixels = (size_t)m_TextureWidth * (size_t)m_TextureHeight;
    uint32_t stackPixels[kVideoStackPixels];
    uint32_t* temporary = nullptr;
    const uint8_t* data = nullptr;
    if (m_IsReadable && m_ImageBuffer != nullptr)
    {
        // When the padded area covers the whole texture, the buffer can be uploaded as it is.
        // Otherwise its row pitch differs from the texture's, so a filled block of full texture
        // size creates the texture and the picture follows as a sub-upload.
        if (m_TextureWidth == m_PaddedWidth && m_TextureHeight == m_PaddedHeight)
            data = reinterpret_cast<const uint8_t*>(m_ImageBuffer);
        else
        {
            temporary = texturePixels <= (size_t)kVideoStackPixels
                ? stackPixels
                : static_cast<uint32_t*>(DUROZ_MALLOC_ALIGNED(kMemTempAlloc, texturePixels * 4, 16));
            if (temporary != nullptr)
                std::fill(temporary, temporary + texturePixels, kVideoFillPixel);
            data = reinterpret_cast<const uint8_t*>(temporary);
        }
        m_DidUpdateThisFrame = true;
    }
    GfxDevice& device = GetGfxDevice();
    // The same ID is used again, possibly with a new size, so the old texture is dropped first.
    device.DeleteTexture(m_TexID);
    const TextureColorSpace colorSpace = GetActiveTextureColorSpace();
    device.UploadTexture2D(m_TexID, kTexDim2D, data, data != nullptr ? (int)(texturePixels * 4) : 0, m_TextureWidth, m_TextureHeight,
                           (TextureFormat)GetBufferTextureFormat(), 1, 1, 0, (TextureUsageMode)0, colorSpace);
    TextureIDMapInsert(m_TexID, this);
    device.SetTextureParams(m_TexID, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false, colorSpace);
    if (temporary != nullptr && temporary != stackPixels)
        DUROZ_FREE(kMemTempAlloc, temporary);
    // A non-null temporary means that only fill pixels were uploaded so far. Without one, the
    // creation call already took the picture, if there is a buffer.
    if (uploadNow && temporary != nullptr)
        UploadTextureData();
    SetTexelSize(1.0f / m_TextureWidth, 1.0f / m_TextureHeight);
    // Limits sampling to the picture: 640 / 1024 = 0.625 across and 480 / 512 = 0.9375 down.
    SetUVScale((float)m_VideoWidth / (float)m_TextureWidth, (float)m_VideoHeight / (float)m_TextureHeight);
}

void BaseVideoTexture::UploadTextureData()
{
    if (m_ImageBuffer == nullptr)
    {
        // A non-readable texture has no CPU buffer by design and counts as updated; a readable one
        // without a buffer does not.
        m_DidUpdateThisFrame = !m_IsReadable;
        return;
    }
    const size_t pitch = (size_t)m_PaddedWidth;
    // Repeats the last picture row in the spare row, so that bilinear filtering at the edge mixes
    // in the same colour instead of stale pixels.
    if (m_PaddedHeight > m_VideoHeight && m_VideoHeight > 0)
        std::copy(m_ImageBuffer + pitch * (size_t)(m_VideoHeight - 1), m_ImageBuffer + pitch * (size_t)m_VideoHeight,
                  m_ImageBuffer + pitch * (size_t)m_VideoHeight);
    if (m_PaddedWidth > m_VideoWidth && m_VideoWidth > 0)
    {
        // Runs to the padded height, after the row copy, so the spare corner gets the picture's
        // corner pixel too.
        for (int y = 0; y < m_PaddedHeight; y++)
        {
            uint32_t* row = m_ImageBuffer + pitch * (size_t)y;
            row[m_VideoWidth] = row[m_VideoWidth - 1];
        }
    }
    GetGfxDevice().UploadTextureSubData2D(m_TexID, reinterpret_cast<const uint8_t*>(m_ImageBuffer), m_PaddedWidth * m_PaddedHeight * 4, 0, 0, 0,
                                          m_PaddedWidth, m_PaddedHeight, (TextureFormat)GetBufferTextureFormat(), GetActiveTextureColorSpace());
    m_DidUpdateThisFrame = true;
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    if (m_ImageAllocation != nullptr)
        DUROZ_FREE(GetMemoryLabel(), m_ImageAllocation);
    m_ImageAllocation = nullptr;
    m_ImageBuffer = nullptr;
}

void BaseVideoTexture::SetReadable(bool readable)
{
    // The base CanSetReadable returns its argument, so here a request for false is refused unless
    // a subclass allows it. A change takes effect at the next InitVideoMemory and does not touch
    // an existing buffer.
    if (CanSetReadable(readable))
        m_IsReadable = readable;
}

void BaseVideoTexture::UpdateVideoTextures()
{
    // Walks a copy, because a texture created during Update would add to the list and could
    // invalidate the iteration.
    const VideoTextureList list = VideoTextures();
    for (BaseVideoTexture* texture : list)
    {
        // Cleared before Update, so the flag is true only if this frame brings an upload. It is
        // cleared for textures that are not playing as well.
        texture->m_DidUpdateThisFrame = false;
        if (texture->IsPlaying())
            texture->Update();
    }
}

void BaseVideoTexture::PauseVideoTextures()
{
    const VideoTextureList list = VideoTextures();
    for (BaseVideoTexture* texture : list)
        texture->Pause();
}

void BaseVideoTexture::StopVideoTextures()
{
    const VideoTextureList list = VideoTextures();
    for (BaseVideoTexture* texture : list)
    {
        texture->Stop();
        // Both calls are empty in this class and matter only to subclasses that override them.
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
}

void BaseVideoTexture::InstallVideoServices()
{
    if (GetIAudio() == nullptr)
        SetIAudio(&gVideoTextureServices);
}

void BaseVideoTexture::RemoveVideoServices()
{
    // Compares first, so that an audio module set by someone else stays in place.
    if (GetIAudio() == &gVideoTextureServices)
        SetIAudio(nullptr);
}
