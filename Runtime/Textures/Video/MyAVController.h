// Drives one camera for a webcam texture: the capture session with its input and output, the
// preset and frame rate chosen for the request, and the frames the delivery queue copies into
// the texture's image buffer.
#pragma once

#include <atomic>
#include <cstdint>
#include "Platform/Capture/CaptureSession.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class MyAVController : public CaptureSampleDelegate
{
public:
    MyAVController();
    ~MyAVController() override;
    MyAVController(const MyAVController&) = delete;
    MyAVController& operator=(const MyAVController&) = delete;

    // False when the device has no input to give.
    bool InitCapture(int deviceIndex, int width, int height, int fps, bool readable);
    // Neither a texture cache nor an image buffer yet.
    bool NeedInitTexture();
    // The buffer frames are copied into, pitch x rows pixels; null asks for a texture cache.
    void InitTexture(uint32_t* imageBuffer, int pitch, int rows);
    // Delivery queue: the frame's rows, bottom row first, as far as the buffer holds them.
    void CaptureOutput(const CaptureFrame& frame) override;
    void UpdateTexture(TextureID texture);
    void Start();
    void Pause();
    void Stop();

    bool IsUpdated() const { return m_IsUpdated.load(); }
    void ClearUpdated() { m_IsUpdated.store(false); }
    void GetFrameSize(int& width, int& height);
    bool IsFrontFacing() const { return m_isFrontFacing; }
    bool HasTextureCache() const { return cvTextureCache != nullptr; }
    // Shared with the main thread's upload of the buffer.
    Mutex& GetFrameMutex() { return m_FrameMutex; }
    CaptureSession* GetSession() const { return captureSession; }

private:
    CaptureSession* captureSession;
    int captureInput;
    bool captureOutput;
    uint32_t* m_ImageBuffer;
    int m_BufferPitch, m_BufferRows;
    int m_Width, m_Height;
    std::atomic<bool> m_IsUpdated;
    bool m_isFrontFacing;
    void* cvTextureCache;
    void* cvTextureCacheTexture;
    void* cvImageBuffer;
    Mutex m_FrameMutex;
};
