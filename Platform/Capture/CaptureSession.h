// The device cameras and their capture sessions. This machine has no cameras: a test sets the
// list. A running session delivers the frames a test hands in as 32-bit BGRA, on its serial
// queue "cameraQueue" (or on the calling thread for main-queue delivery). There is no OpenGL ES
// texture cache for camera frames here.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"

class BlockOperationQueue;

enum CaptureDevicePosition
{
    kCapturePositionUnspecified = 0,
    kCapturePositionBack = 1,
    kCapturePositionFront = 2
};

struct CaptureFrameRateRange
{
    float minFrameRate;
    float maxFrameRate;
};

struct CaptureDeviceDescription
{
    core::string localizedName;
    int position = kCapturePositionUnspecified;
    std::vector<CaptureFrameRateRange, stl_allocator<CaptureFrameRateRange, kMemWebCam>> frameRateRanges;
    // Whether the device takes active frame durations (else the output's minimum one applies).
    bool answersActiveFrameDuration = true;
    // What the last configuration set, in seconds; 0 when never set.
    float activeMinFrameDuration = 0.0f;
    float activeMaxFrameDuration = 0.0f;
};

// Session presets, in the order they are tried.
enum CaptureSessionPreset
{
    kCapturePresetLow = 0,
    kCapturePresetMedium = 1,
    kCapturePreset640x480 = 2,
    kCapturePreset1280x720 = 3,
    kCapturePreset1920x1080 = 4,
    kCapturePresetCount = 5
};

// 32-bit BGRA, top row first.
const uint32_t kCapturePixelFormat32BGRA = 1111970369;

struct CaptureFrame
{
    const uint8_t* bgra;
    int width;
    int height;
    int rowBytes;
};

class CaptureSampleDelegate
{
public:
    virtual ~CaptureSampleDelegate() {}
    virtual void CaptureOutput(const CaptureFrame& frame) = 0;
};

namespace CaptureDevices
{
    // False when the capture framework is missing.
    bool IsCaptureAvailable();
    size_t GetDeviceCount();
    bool GetDevice(size_t index, CaptureDeviceDescription& description);
    // Both false for an index past the devices.
    bool LockForConfiguration(size_t index);
    void SetActiveFrameDurations(size_t index, float minimum, float maximum, bool setMaximum);
    void UnlockForConfiguration(size_t index);
    bool IsVideoTextureCacheAvailable();

    // Test control.
    void SetDevicesForTesting(const std::vector<CaptureDeviceDescription>& devices);
    void SetCaptureAvailableForTesting(bool available);
    void ResetForTesting();
}

class CaptureSession
{
public:
    CaptureSession();
    // Stops, then waits for the frames already queued.
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    bool AddInput(int deviceIndex);
    // Frames go to the delegate on a new serial queue "cameraQueue", or where they are handed in.
    void SetDelegate(CaptureSampleDelegate* delegate, bool onMainQueue);
    void SetAlwaysDiscardsLateVideoFrames(bool discard) { m_DiscardsLateFrames = discard; }
    void SetPixelFormat(uint32_t format) { m_PixelFormat = format; }
    // The output's minimum frame duration, for devices without active durations.
    void SetMinFrameDuration(int numerator, int timescale);
    bool CanSetSessionPreset(int preset) const;
    void SetSessionPreset(int preset) { m_Preset = preset; }
    int GetSessionPreset() const { return m_Preset; }
    void StartRunning();
    void StopRunning();
    bool IsRunning() const;
    void RemoveInputAndOutput();
    int GetDeviceIndex() const { return m_DeviceIndex; }
    float GetMinFrameDuration() const { return m_MinFrameDuration; }

    // Test control: hands a frame to every running session of the device; false when none runs.
    static bool DeliverFrameForTesting(int deviceIndex, int width, int height, const uint8_t* bgra);
    static void WaitForDeliveriesForTesting();
    // Bit n allows preset n (all by default).
    static void SetAllowedPresetsForTesting(unsigned mask);
    static CaptureSession* GetLastSessionForTesting();

private:
    struct Delivery;
    static void Deliver(void* delivery);

    int m_DeviceIndex;
    CaptureSampleDelegate* m_Delegate;
    BlockOperationQueue* m_Queue;
    bool m_DiscardsLateFrames;
    uint32_t m_PixelFormat;
    float m_MinFrameDuration;
    int m_Preset;
    bool m_Running;
};
