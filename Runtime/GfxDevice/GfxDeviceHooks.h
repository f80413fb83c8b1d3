// The device operations the player loop calls, as one table the graphics device fills when it
// is created. Until then, and after ResetGfxDeviceHooks, the null device answers: always valid,
// presents immediately, and counts what it was asked so tests can see it.
#pragma once

#include <cstdint>

class ImageBuffer;

struct GfxDeviceHooks
{
    bool (*isValidState)();        // GfxDevice::IsValidState: the device can render now
    bool (*handleInvalidState)();  // GfxDevice::HandleInvalidState: true when rendering may go on
    bool (*presentsImmediately)(); // GfxDevice::PresentsImmediately
    bool (*isInsideFrame)();       // the inside-frame flag of GfxDevice::BeginFrame
    void (*beginFrame)();          // GfxDevice::BeginFrame
    void (*endFrame)();            // GfxDevice::EndFrame: clears the inside-frame flag
    void (*presentFrame)();        // GfxDevice::PresentFrame: reads FrameTimingStats
    void (*resetFrameStats)();     // GfxDevice::ResetFrameStats
    // GfxDevice::ReadbackImage: the rectangle of the current colour buffer into the image
    // (RGBA32 of the rectangle's size); false when it cannot be read.
    bool (*readbackImage)(ImageBuffer& image, int x, int y, int width, int height);
};

// What the null device was asked since the last reset.
struct NullGfxDeviceRecord
{
    bool insideFrame;
    int beginFrameCount;
    int endFrameCount;
    int presentCount;
    int resetFrameStatsCount;
    int readbackCount;
};

// Filled by the graphics device; every field is always set.
GfxDeviceHooks& GetGfxDeviceHooks();
// Back to the null device, with its record cleared.
void ResetGfxDeviceHooks();
// Every hook forwards to the published device (GetGfxDevice), as the player runs with a screen.
void UseGfxDeviceForHooks();
NullGfxDeviceRecord& GetNullGfxDeviceRecord();
// The null device's colour buffer for read-backs, RGBA32 rows from the bottom; null (the
// default after a reset) makes every read-back fail. The pixels are copied.
void SetNullGfxDeviceReadbackPixels(const uint8_t* rgba, int width, int height);
