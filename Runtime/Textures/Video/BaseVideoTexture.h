// A texture whose pixels come from a video source frame by frame: a CPU copy of the current
// frame, one row and column wider where the texture has room (so filtering at the picture's
// edge repeats it), uploaded to a texture of power-of-two size where the device needs one.
// Every video texture is in one process-wide list, which the player's video services walk.
#pragma once

#include <cstdint>
#include "Runtime/Textures/Texture.h"

class BaseVideoTexture : public Texture
{
public:
    BaseVideoTexture(MemoryLabel label, CreationMode mode);
    ~BaseVideoTexture() override;

    TextureDimension GetDimension() const override { return kTexDim2D; }
    // The video-size picture out of the image buffer; false without one.
    bool ReadbackImage(PixelImage& destination, int imageIndex) override;
    int GetDataWidth() const override { return m_VideoWidth; }
    int GetDataHeight() const override { return m_VideoHeight; }
    bool HasMipMap() const override { return false; }
    int GetMipmapCount() const override { return 1; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    uint32_t GetRuntimeMemorySize() const override { return (uint32_t)m_TextureWidth * (uint32_t)m_TextureHeight * 4; }

    virtual void Update() {}
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual int GetVideoRotationAngle() const { return 0; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    virtual int GetBufferTextureFormat() const;
    virtual bool CanSetReadable(bool readable) const { return readable; }

    // Sizes from the picture; the readable buffer is all 255. On overflow neither buffer nor
    // texture is made.
    void InitVideoMemory(int width, int height);
    void CreateGfxTextureAndUploadData(bool uploadNow);
    void UploadTextureData();
    void ReleaseVideoMemory();
    void SetReadable(bool readable);
    bool IsReadable() const { return m_IsReadable; }
    bool DidUpdateThisFrame() const { return m_DidUpdateThisFrame; }
    void SetDidUpdateThisFrame(bool updated) { m_DidUpdateThisFrame = updated; }

    uint32_t* GetImageBuffer() const { return m_ImageBuffer; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    int GetPaddedWidth() const { return m_PaddedWidth; }
    int GetPaddedHeight() const { return m_PaddedHeight; }

    // The services behind the player's audio module: each frame, at a level load, at quit.
    static void UpdateVideoTextures();
    static void PauseVideoTextures();
    static void StopVideoTextures();
    // Installs them behind GetIAudio while no audio module is there; the clean-up takes them back.
    static void InstallVideoServices();
    static void RemoveVideoServices();

protected:
    uint32_t* m_ImageBuffer;
    int m_VideoWidth, m_VideoHeight;
    int m_TextureWidth, m_TextureHeight;
    int m_PaddedWidth, m_PaddedHeight;
    bool m_IsPlaying;
    bool m_DidUpdateThisFrame;
    bool m_IsReadable;

private:
    uint32_t* m_ImageAllocation;
};
