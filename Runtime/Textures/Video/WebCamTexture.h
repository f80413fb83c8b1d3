// Textures showing the live picture of a device camera. The capture is made on the first Play
// (requested size, rate, device and readable flag count then) and the texture's size comes from
// the first frame; Pause keeps the capture, Stop tears it down.
#pragma once

#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Textures/Video/BaseVideoTexture.h"

class MyAVController;

struct WebCamDevice
{
    enum
    {
        kFrontFacing = 1
    };
    core::string name;
    int flags = 0;
};
using WebCamDevices = std::vector<WebCamDevice, stl_allocator<WebCamDevice, kMemWebCam>>;

class BaseWebCamTexture : public BaseVideoTexture
{
public:
    BaseWebCamTexture(MemoryLabel label, CreationMode mode);

    int GetRequestedWidth() const { return m_RequestedWidth; }
    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    float GetRequestedFPS() const { return m_RequestedFPS; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    // The stored name, else the default device's.
    core::string GetDeviceName() const;
    void SetDeviceName(const core::string& name) { m_DeviceName = name; }

    // Names made unique with " 1", " 2", ...; empty (with an error) without a capture framework.
    static WebCamDevices GetDevices();
    static core::string GetDefaultDeviceName();

protected:
    // The index of the device to capture, -1 (with an error) when there is none.
    int GetDeviceIndex() const;

    int m_RequestedWidth;
    int m_RequestedHeight;
    float m_RequestedFPS;
    core::string m_DeviceName;
};

class WebCamTexture : public BaseWebCamTexture
{
    DUROZ_DECLARE_OBJECT_CLASS(WebCamTexture, Texture)
public:
    WebCamTexture(MemoryLabel label, CreationMode mode);
    ~WebCamTexture() override;

    static void InitializeClass();
    static void CleanupClass();
    // As scripts make one: an empty device name becomes the default device's.
    static WebCamTexture* Create(const core::string& deviceName, int width, int height, float fps);

    void Update() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int GetVideoRotationAngle() const override;
    bool IsVideoVerticallyMirrored() const override { return false; }
    int GetBufferTextureFormat() const override;
    bool CanSetReadable(bool readable) const override;
    bool IsCreated() const { return m_CaptureCreated; }
    MyAVController* GetController() const { return m_Controller; }

    // Pixel reads need a running capture and a readable texture; else they log and give 0.
    ColorRGBAf GetPixel(int x, int y) const;
    bool GetPixels(int x, int y, int width, int height, dynamic_array<ColorRGBAf>& colors) const;
    // The picture as RGBA32; the array must hold video width x height entries.
    bool GetPixels32(ColorRGBA32* colors, int length) const;
    bool GetPixels32(dynamic_array<ColorRGBA32>& colors) const;

private:
    bool CreateCapture();
    bool CanReadPixels() const;

    bool m_CaptureCreated;
    MyAVController* m_Controller;
};
