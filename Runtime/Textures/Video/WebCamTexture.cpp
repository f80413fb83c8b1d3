/*
 * Plays a camera into a video texture and gives scripts access to its pixels. The base class finds
 * the device by name; Play creates a MyAVController for it and starts capturing. Update, called
 * for each playing texture by the video services, allocates memory once the first frame has told
 * its size, then uploads every new frame under the controller's mutex. Stop deletes the controller
 * before it frees the image buffer, because the controller writes into that buffer from the
 * delivery queue.
 */
#include "Runtime/Textures/Video/WebCamTexture.h"

#include "Platform/Capture/CaptureSession.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Textures/Image/ImagePixels.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Video/MyAVController.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(WebCamTexture)

namespace
{
    enum
    {
        kWebCamPortrait = 1,
        kWebCamPortraitUpsideDown = 2,
        kWebCamLandscapeLeft = 3,
        kWebCamLandscapeRight = 4
    };

    // Compares with the names already given out, suffixed ones included.
    bool WebCamNameTaken(const WebCamDevices& devices, const core::string& name)
    {
        for (const WebCamDevice& device : devices)
        {
            if (device.name == name)
                return true;
        }
        return false;
    }
}

BaseWebCamTexture::BaseWebCamTexture(MemoryLabel label, CreationMode mode)
    : BaseVideoTexture(label, mode)
    , m_RequestedWidth(0)
    , m_RequestedHeight(0)
    , m_RequestedFPS(0.0f)
{
}

WebCamDevices BaseWebCamTexture::GetDevices()
{
    WebCamDevices devices;
    if (!CaptureDevices::IsCaptureAvailable())
    {
        ErrorString("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
        return devices;
    }
    const size_t count = CaptureDevices::GetDeviceCount();
    for (size_t i = 0; i < count; i++)
    {
        CaptureDeviceDescription description;
        if (!CaptureDevices::GetDevice(i, description))
            continue;
        WebCamDevice device;
        device.name = description.localizedName;
        // Starts from the plain name each time, so suffixes do not pile up: three devices called
        // Camera become Camera, Camera 1 and Camera 2. Lookups go by name, so the names must
        // differ.
        for (int suffix = 1; WebCamNameTaken(devices, device.name); suffix++)
            FormatString(device.name, "%s %d", description.localizedName.c_str(), suffix);
        device.flags = description.position == kCapturePositionFront ? WebCamDevice::kFrontFacing : 0;
        devices.push_back(device);
    }
    return devices;
}

core::string BaseWebCamTexture::GetDefaultDeviceName()
{
    const WebCamDevices devices = GetDevices();
    // Without a camera the message itself is returned as the name, so callers cannot detect this
    // case by testing for an empty string.
    return devices.empty() ? core::string("no camera available.") : devices[0].name;
}

core::string BaseWebCamTexture::GetDeviceName() const
{
    return m_DeviceName.empty() ? GetDefaultDeviceName() : m_DeviceName;
}

// Lists the devices afresh on every call, so the answer follows cameras that come and go. An empty
// name means the first device; -1 is returned only after an error has been logged.
int BaseWebCamTexture::GetDeviceIndex() const
{
    const WebCamDevices devices = GetDevices();
    if (m_DeviceName.empty())
    {
        if (!devices.empty())
            return 0;
        ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by other applications (like Skype).");
        return -1;
    }
    for (size_t i = 0; i < devices.size(); i++)
    {
        if (devices[i].name == m_DeviceName)
            return (int)i;
    }
    ErrorString(core::string("Cannot find webcam device ") + m_DeviceName + ".");
    return -1;
}

WebCamTexture::WebCamTexture(MemoryLabel label, CreationMode mode)
    : BaseWebCamTexture(label, mode)
    , m_CaptureCreated(false)
    , m_Controller(nullptr)
{
}

WebCamTexture::~WebCamTexture()
{
    // Has to happen here, while the controller can still be stopped: the base destructor frees the
    // image buffer without knowing about the controller.
    Stop();
}

void WebCamTexture::InitializeClass()
{
    // Without these services nothing in the player's loop would reach Update.
    InstallVideoServices();
}

void WebCamTexture::CleanupClass()
{
    RemoveVideoServices();
}

WebCamTexture* WebCamTexture::Create(const core::string& deviceName, int width, int height, float fps)
{
    WebCamTexture* texture = CreateObjectFromCode<WebCamTexture>(kAwakeCreatedByCode, kMemBaseObject);
    if (texture == nullptr)
        return nullptr;
    texture->SetRequestedFPS(fps);
    texture->SetRequestedWidth(width);
    texture->SetRequestedHeight(height);
    // An empty name is replaced by the current default device's name. The camera is not opened
    // before Play.
    texture->SetDeviceName(deviceName.empty() ? texture->GetDeviceName() : deviceName);
    return texture;
}

int WebCamTexture::GetBufferTextureFormat() const
{
    // Matches the 32-bit BGRA frames the session is asked for, so they are copied without
    // conversion. The pixel getters below name the same format and must change along with it.
    return kTexFormatBGRA32;
}

bool WebCamTexture::CreateCapture()
{
    const int index = GetDeviceIndex();
    if (index < 0)
        return false;
    m_Controller = DUROZ_NEW(MyAVController, kMemWebCam)();
    // The cast drops fractions, so a requested rate of 29.97 is passed on as 29.
    m_CaptureCreated = m_Controller->InitCapture(index, m_RequestedWidth, m_RequestedHeight, (int)m_RequestedFPS, m_IsReadable);
    // Stop deletes the controller again, so after a failure m_Controller is null and the next Play
    // starts from nothing.
    if (!m_CaptureCreated)
        Stop();
    return m_CaptureCreated;
}

void WebCamTexture::Play()
{
    // After a Pause the capture still exists and is only restarted; the device is looked up again
    // only after a Stop or a failure.
    if (m_CaptureCreated || CreateCapture())
        m_Controller->Start();
    // A webcam without a capture does not play.
    m_IsPlaying = m_CaptureCreated;
}

void WebCamTexture::Pause()
{
    if (m_CaptureCreated)
        m_Controller->Pause();
    m_IsPlaying = false;
}

void WebCamTexture::Stop()
{
    if (m_Controller != nullptr)
    {
        // The controller has to let go of the image buffer before ReleaseVideoMemory frees it.
        // Each step tolerates being repeated, since the destructor and a failed CreateCapture also
        // come through here.
        m_Controller->Stop();
        DUROZ_DELETE(m_Controller, kMemWebCam);
        m_Controller = nullptr;
    }
    m_CaptureCreated = false;
    ReleaseVideoMemory();
    m_IsPlaying = false;
}

void WebCamTexture::Update()
{
    // Without a new frame the texture keeps its last picture, and DidUpdateThisFrame stays false
    // for this frame.
    if (m_Controller == nullptr || !m_Controller->IsUpdated())
        return;
    // Memory waits for the first frame because the camera's real size can differ from the
    // requested one. The controller has no buffer yet, so InitVideoMemory can run without the
    // frame mutex.
    if (m_Controller->NeedInitTexture())
    {
        int width = 0, height = 0;
        m_Controller->GetFrameSize(width, height);
        InitVideoMemory(width, height);
        // Pitch and rows are the padded sizes, so each frame row lands at the start of a buffer
        // row and leaves the spare column free.
        m_Controller->InitTexture(m_IsReadable ? m_ImageBuffer : nullptr, m_PaddedWidth, m_PaddedHeight);
    }
    m_Controller->UpdateTexture(m_TexID);
    {
        // The delivery queue writes the buffer under the same lock.
        Mutex::AutoLock lock(m_Controller->GetFrameMutex());
        // The upload also writes the spare row and column into the buffer, another reason to keep
        // the delivery queue out.
        UploadTextureData();
    }
    m_Controller->ClearUpdated();
}

// Degrees depend on the screen orientation. Portrait values are the same for both cameras, while
// in landscape the front camera swaps 0 and 180. Without a controller the camera counts as rear,
// and an unlisted orientation gives 0.
int WebCamTexture::GetVideoRotationAngle() const
{
    const bool front = m_Controller != nullptr && m_Controller->IsFrontFacing();
    switch (GetScreenManager().GetScreenOrientation())
    {
        case kWebCamPortrait: return 90;
        case kWebCamPortraitUpsideDown: return 270;
        case kWebCamLandscapeLeft: return front ? 180 : 0;
        case kWebCamLandscapeRight: return front ? 0 : 180;
        default: return 0;
    }
}

// SetReadable asks this first. While playing, either value is refused; otherwise true is granted,
// and false needs a texture cache because frames would then have no CPU buffer to go to.
bool WebCamTexture::CanSetReadable(bool readable) const
{
    if (IsPlaying())
    {
        ErrorString("Can't change readable state while already playing.");
        return false;
    }
    if (readable)
        return true;
    if (!CaptureDevices::IsVideoTextureCacheAvailable())
    {
        WarningString("Can't change readable state because CVOpenGLESTextureCache is not supported.");
        return false;
    }
    return true;
}

bool WebCamTexture::CanReadPixels() const
{
    if (!m_CaptureCreated)
    {
        ErrorString("Cannot get pixels when webcam is not running");
        return false;
    }
    if (!m_IsReadable)
    {
        ErrorString("Cannot get pixels when webcam is non-readable");
        return false;
    }
    // Between Play and the first processed frame there is no buffer yet. That case fails without a
    // log message, unlike the two above.
    return m_ImageBuffer != nullptr;
}

ColorRGBAf WebCamTexture::GetPixel(int x, int y) const
{
    if (!CanReadPixels())
        return ColorRGBAf(0, 0, 0, 0);
    // Addresses the buffer by its padded size, which is its real row length. Coordinates outside
    // it are clamped or wrapped according to the texture's wrap mode.
    const ColorRGBA32 texel = GetImagePixel(reinterpret_cast<const uint8_t*>(m_ImageBuffer), m_PaddedWidth, m_PaddedHeight, kTexFormatBGRA32,
                                            m_TextureSettings.m_WrapMode == kTexWrapClamp, x, y);
    return ColorRGBAf(texel.r / 255.0f, texel.g / 255.0f, texel.b / 255.0f, texel.a / 255.0f);
}

bool WebCamTexture::GetPixels(int x, int y, int width, int height, dynamic_array<ColorRGBAf>& colors) const
{
    colors.clear();
    // An empty block succeeds before the capture is checked, so it logs no error even when the
    // camera is off.
    if (width == 0 || height == 0)
        return true;
    if (width < 0 || height < 0 || !CanReadPixels())
        return false;
    // Sized before the read, with every entry zero, so the output has width * height entries
    // whatever GetImagePixels returns.
    colors.resize_initialized((size_t)width * (size_t)height, ColorRGBAf(0, 0, 0, 0));
    return GetImagePixels(reinterpret_cast<const uint8_t*>(m_ImageBuffer), m_PaddedWidth, m_PaddedHeight, kTexFormatBGRA32, x, y, width, height,
                          colors.data());
}

bool WebCamTexture::GetPixels32(ColorRGBA32* colors, int length) const
{
    if (!CanReadPixels())
        return false;
    // The product is taken in 64 bits so that it cannot overflow an int. A 640 x 480 picture needs
    // exactly 307200 entries; a longer array is refused as well.
    if (colors == nullptr || (long long)length != (long long)m_VideoWidth * m_VideoHeight)
    {
        core::string message;
        FormatString(message, "Input color array length needs to match width * height, but %d != %d * %d", length, m_VideoWidth, m_VideoHeight);
        ErrorString(message);
        return false;
    }
    // The two images differ in pitch and channel order. A picture 100 wide with a spare column has
    // source rows of 404 bytes and tightly packed destination rows of 400, and the blit handles
    // both differences.
    PixelImage picture(m_VideoWidth, m_VideoHeight, m_PaddedWidth * 4, kTexFormatBGRA32, m_ImageBuffer);
    PixelImage destination(m_VideoWidth, m_VideoHeight, m_VideoWidth * 4, kTexFormatRGBA32, colors);
    PixelImage::BlitFrom(destination, picture, 0);
    return true;
}

bool WebCamTexture::GetPixels32(dynamic_array<ColorRGBA32>& colors) const
{
    // Sized before the capture is checked, so the array changes even when the call fails. Before
    // any frame the video size is the constructor's 16 x 16, which gives 256 entries.
    colors.resize_initialized((size_t)m_VideoWidth * (size_t)m_VideoHeight);
    return GetPixels32(colors.data(), (int)colors.size());
}
