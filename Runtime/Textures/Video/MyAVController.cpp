/*
 * Runs one capture session and copies its frames into a buffer that the texture owns. InitCapture
 * builds the session, Start and Pause switch it on and off, and Stop tears it down. Frames arrive
 * through CaptureOutput on the delivery queue; the first one only reports its size, from which the
 * texture allocates memory and hands it over with InitTexture. m_FrameMutex guards the buffer
 * pointer, its dimensions and the frame size, while the atomic m_IsUpdated tells the main thread
 * that a frame has come.
 */
#include "Runtime/Textures/Video/MyAVController.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
    // Requested widths are compared with the first column.
    const int kCapturePresetWidths[kCapturePresetCount] = { 192, 480, 640, 1280, 1920 };
}

MyAVController::MyAVController()
    : captureSession(nullptr)
    , captureInput(-1)
    , captureOutput(false)
    , m_ImageBuffer(nullptr)
    , m_BufferPitch(0)
    , m_BufferRows(0)
    , m_Width(0)
    , m_Height(0)
    , m_IsUpdated(false)
    , m_isFrontFacing(false)
    , cvTextureCache(nullptr)
    , cvTextureCacheTexture(nullptr)
    , cvImageBuffer(nullptr)
{
}

MyAVController::~MyAVController()
{
    Stop();
}

// The requested height is ignored; the preset is picked by width alone. A failed device lookup
// returns before a session is made, so captureSession stays null.
bool MyAVController::InitCapture(int deviceIndex, int width, int, int fps, bool readable)
{
    {
        Mutex::AutoLock lock(m_FrameMutex);
        m_ImageBuffer = nullptr;
        m_BufferPitch = m_BufferRows = 0;
        m_Width = m_Height = 0;
    }
    cvTextureCache = cvTextureCacheTexture = cvImageBuffer = nullptr;
    CaptureDeviceDescription device;
    if (deviceIndex < 0 || !CaptureDevices::GetDevice((size_t)deviceIndex, device))
        return false;
    m_isFrontFacing = device.position == kCapturePositionFront;

    CaptureSession* session = DUROZ_NEW(CaptureSession, kMemWebCam)();
    session->SetAlwaysDiscardsLateVideoFrames(true);
    // If the device cannot be locked, only the frame rate setting is skipped and the capture goes
    // on.
    if (CaptureDevices::LockForConfiguration((size_t)deviceIndex))
    {
        if (device.answersActiveFrameDuration)
        {
            // Each range nearer the requested rate than every earlier one is applied.
            float best = 0.0f;
            for (size_t i = 0; i < device.frameRateRanges.size(); i++)
            {
                const CaptureFrameRateRange& range = device.frameRateRanges[i];
                const float wanted = (float)fps;
                // The nearest rate the range can offer. For a wanted 30, a range of 2 to 24 gives
                // 24 and a score of 6, and a range of 15 to 60 gives 30 and a score of 0.
                const float clamped = wanted < range.minFrameRate ? range.minFrameRate : (wanted > range.maxFrameRate ? range.maxFrameRate : wanted);
                const float score = std::fabs(wanted - clamped);
                // The first range is taken unconditionally, which gives best a real value. On a
                // tie the earlier range stays.
                if (i != 0 && score >= best)
                    continue;
                best = score;
                // Rates turn into durations crosswise: the highest rate gives the shortest
                // duration, so 2 to 30 frames per second becomes 1/30 to 1/2 second. A zero rate
                // gives 0 instead of a division by zero.
                const float minDuration = range.maxFrameRate > 0.0f ? 1.0f / range.maxFrameRate : 0.0f;
                const float maxDuration = range.minFrameRate > 0.0f ? 1.0f / range.minFrameRate : 0.0f;
                CaptureDevices::SetActiveFrameDurations((size_t)deviceIndex, minDuration, maxDuration, true);
            }
        }
        else
            session->SetMinFrameDuration(1, fps);
        CaptureDevices::UnlockForConfiguration((size_t)deviceIndex);
    }
    session->SetDelegate(this, !readable);
    session->SetPixelFormat(kCapturePixelFormat32BGRA);
    session->AddInput(deviceIndex);
    int taken = -1;
    for (int preset = 0; preset < kCapturePresetCount; preset++)
    {
        // Only presets the session accepts become the one to beat. For width 800 the distances are
        // 608, 320, 160, 480 and 1120, so 640 wins; for 960, 640 and 1280 are equally far and the
        // smaller stays.
        const bool nearer = taken < 0 || std::abs(kCapturePresetWidths[preset] - width) < std::abs(kCapturePresetWidths[taken] - width);
        if (nearer && session->CanSetSessionPreset(preset))
            taken = preset;
    }
    // If no preset was accepted, the session keeps its own setting.
    if (taken >= 0)
        session->SetSessionPreset(taken);
    captureSession = session;
    captureInput = deviceIndex;
    captureOutput = true;
    return true;
}

bool MyAVController::NeedInitTexture()
{
    Mutex::AutoLock lock(m_FrameMutex);
    return cvTextureCache == nullptr && m_ImageBuffer == nullptr;
}

void MyAVController::InitTexture(uint32_t* imageBuffer, int pitch, int rows)
{
    // Without a buffer the frames would go to a texture cache, which this device does not offer.
    if (imageBuffer == nullptr)
        return;
    // Pointer, pitch and rows change together under the lock, so the delivery queue cannot pair a
    // new pointer with old dimensions. The memory stays the texture's.
    Mutex::AutoLock lock(m_FrameMutex);
    m_ImageBuffer = imageBuffer;
    m_BufferPitch = pitch;
    m_BufferRows = rows;
}

void MyAVController::CaptureOutput(const CaptureFrame& frame)
{
    Mutex::AutoLock lock(m_FrameMutex);
    // Recorded even without a buffer, because the texture needs this size to allocate one.
    m_Width = frame.width;
    m_Height = frame.height;
    if (m_ImageBuffer != nullptr && frame.bgra != nullptr)
    {
        // A frame larger than the first fills only what the buffer holds.
        const int columns = frame.width < m_BufferPitch ? frame.width : m_BufferPitch;
        // Together with the column limit this keeps the copy inside the buffer if the frame size
        // changes during capture.
        const int rows = frame.height < m_BufferRows ? frame.height : m_BufferRows;
        for (int y = 0; y < rows; y++)
        {
            // Turns the picture upside down: in a frame of 480 rows, buffer row 0 takes source row
            // 479. rowBytes is used because source rows may be longer than the visible width.
            const uint8_t* source = frame.bgra + (size_t)(frame.height - 1 - y) * (size_t)frame.rowBytes;
            std::memcpy(m_ImageBuffer + (size_t)y * (size_t)m_BufferPitch, source, (size_t)columns * 4);
        }
    }
    // Set after the copy, so a reader that sees the flag finds the pixels in place.
    m_IsUpdated.store(true);
}

void MyAVController::GetFrameSize(int& width, int& height)
{
    Mutex::AutoLock lock(m_FrameMutex);
    width = m_Width;
    height = m_Height;
}

void MyAVController::UpdateTexture(TextureID)
{
    // Only frames of a texture cache would be bound here; this device has none, and buffer
    // frames are uploaded by the texture itself.
}

void MyAVController::Start()
{
    if (captureSession != nullptr)
        captureSession->StartRunning();
}

void MyAVController::Pause()
{
    // The session is kept, so Start can resume it without choosing device, rate and preset again.
    if (captureSession != nullptr)
        captureSession->StopRunning();
}

void MyAVController::Stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (captureSession == nullptr)
        return;
    captureSession->StopRunning();
    captureSession->RemoveInputAndOutput();
    DUROZ_DELETE(captureSession, kMemWebCam);
    captureSession = nullptr;
    captureInput = -1;
    captureOutput = false;
    Mutex::AutoLock lock(m_FrameMutex);
    // Forgets the borrowed buffer, which the texture frees once this returns.
    m_ImageBuffer = nullptr;
}
