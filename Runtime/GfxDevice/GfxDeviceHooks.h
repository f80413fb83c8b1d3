// The device operations the player loop calls, as one table the graphics device fills when it
// is created. Until then, and after ResetGfxDeviceHooks, the null device answers: always valid,
// presents immediately, and counts what it was asked so tests can see it.
#pragma once

struct GfxDeviceHooks
{
    bool (*isValidState)();       // GfxDevice::IsValidState: the device can render now
    bool (*handleInvalidState)(); // GfxDevice::HandleInvalidState: true when rendering may go on
    bool (*presentsImmediately)(); // GfxDevice::PresentsImmediately
    bool (*isInsideFrame)();      // the inside-frame flag of GfxDevice::BeginFrame
    void (*beginFrame)();         // GfxDevice::BeginFrame
    void (*endFrame)();           // GfxDevice::EndFrame: clears the inside-frame flag
    void (*presentFrame)();       // GfxDevice::PresentFrame: reads FrameTimingStats
    void (*resetFrameStats)();    // GfxDevice::ResetFrameStats
};

// What the null device was asked since the last reset.
struct NullGfxDeviceRecord
{
    bool insideFrame;
    int beginFrameCount;
    int endFrameCount;
    int presentCount;
    int resetFrameStatsCount;
};

// Filled by the graphics device; every field is always set.
GfxDeviceHooks& GetGfxDeviceHooks();
// Back to the null device, with its record cleared.
void ResetGfxDeviceHooks();
NullGfxDeviceRecord& GetNullGfxDeviceRecord();
