/*
 * Routes frame, validity and read-back calls through one mutable table of function pointers,
 * gHooks. Two sets of functions can fill it: the null set, which works on gNullRecord and a stored
 * pixel buffer, and the device set, which forwards to GetGfxDevice. The device functions look for
 * a device on each call, so UseGfxDeviceForHooks may run before one exists. Resetting restores the
 * null table and clears both the record and the pixels.
 */
#include "Runtime/GfxDevice/GfxDeviceHooks.h"

#include <cstring>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/ImageBuffer.h"

namespace
{
    NullGfxDeviceRecord gNullRecord = {};

    bool NullAnswersTrue() { return true; }
    bool NullIsInsideFrame() { return gNullRecord.insideFrame; }
    void NullBeginFrame()
    {
        gNullRecord.insideFrame = true;
        gNullRecord.beginFrameCount++;
    }
    void NullEndFrame()
    {
        gNullRecord.insideFrame = false;
        gNullRecord.endFrameCount++;
    }
    void NullPresentFrame() { gNullRecord.presentCount++; }
    void NullResetFrameStats() { gNullRecord.resetFrameStatsCount++; }

    struct NullColourBuffer
    {
        NullColourBuffer()
            : pixels(kMemGfxDevice) {}
        dynamic_array<uint8_t> pixels;
        int width = 0;
        int height = 0;
    };
    // Built on the first call rather than during static initialisation, then shared by the setter
    // and the read-back.
    NullColourBuffer& ColourBuffer()
    {
        static NullColourBuffer buffer;
        return buffer;
    }

    bool NullReadbackImage(ImageBuffer& image, int x, int y, int width, int height)
    {
        // Counted before the checks, so refused read-backs show up in the record too.
        gNullRecord.readbackCount++;
        const NullColourBuffer& buffer = ColourBuffer();
        if (buffer.pixels.empty() || !image.IsValid() || image.GetFormat() != kImageFormatRGBA32)
            return false;
        if (x < 0 || y < 0 || width > image.GetWidth() || height > image.GetHeight() || x + width > buffer.width || y + height > buffer.height)
            return false;
        // Source rows are buffer.width pixels apart, while the target starts at column 0 of each
        // image row. With a buffer 3 pixels wide, x = 1, y = 0 and row = 1, the copy starts at
        // byte (1 * 3 + 1) * 4 = 16.
        for (int row = 0; row < height; row++)
            memcpy(image.GetPixel(0, row), buffer.pixels.data() + ((size_t)(y + row) * buffer.width + x) * 4, (size_t)width * 4);
        return true;
    }

    const GfxDeviceHooks kNullDevice = { NullAnswersTrue, NullAnswersTrue, NullAnswersTrue, NullIsInsideFrame,
                                         NullBeginFrame, NullEndFrame, NullPresentFrame, NullResetFrameStats,
                                         NullReadbackImage };
    GfxDeviceHooks gHooks = kNullDevice;

    // Without a device this answers false, where the null table answers true.
    bool DeviceIsValidState() { return IsGfxDevicePresent() && GetGfxDevice().IsValidState(); }
    bool DeviceHandleInvalidState() { return IsGfxDevicePresent() && GetGfxDevice().HandleInvalidState(); }
    // The one query here that answers true without a device, matching the null table.
    bool DevicePresentsImmediately() { return !IsGfxDevicePresent() || GetGfxDevice().ShouldPresentImmediately(); }
    bool DeviceIsInsideFrame() { return IsGfxDevicePresent() && GetGfxDevice().IsInsideFrame(); }
    void DeviceBeginFrame()
    {
        if (IsGfxDevicePresent())
            GetGfxDevice().BeginFrame();
    }
    void DeviceEndFrame()
    {
        if (IsGfxDevicePresent())
            GetGfxDevice().EndFrame();
    }
    void DevicePresentFrame()
    {
        if (IsGfxDevicePresent())
            GetGfxDevice().PresentFrame();
    }
    void DeviceResetFrameStats()
    {
        if (IsGfxDevicePresent())
            GetGfxDevice().ResetFrameStats();
    }
    bool DeviceReadbackImage(ImageBuffer& image, int x, int y, int width, int height)
    {
        if (!IsGfxDevicePresent() || !image.IsValid() || image.GetFormat() != kImageFormatRGBA32)
            return false;
        // The image buffer's RGBA32 is the texture format of the same number.
        ImageReference reference(image.GetWidth(), image.GetHeight(), image.GetRowBytes(), kImageFormatRGBA32, image.GetData());
        // The last two arguments are the position in the target image, so the rectangle lands at
        // its corner. The reference wraps the image's own memory, and the pixels arrive there
        // directly.
        return GetGfxDevice().ReadbackImage(reference, x, y, width, height, 0, 0);
    }
}

void UseGfxDeviceForHooks()
{
    gHooks = GfxDeviceHooks{ DeviceIsValidState, DeviceHandleInvalidState, DevicePresentsImmediately,
                             DeviceIsInsideFrame, DeviceBeginFrame, DeviceEndFrame,
                             DevicePresentFrame, DeviceResetFrameStats, DeviceReadbackImage };
}

GfxDeviceHooks& GetGfxDeviceHooks()
{
    return gHooks;
}

void ResetGfxDeviceHooks()
{
    // Assigned in place, so references handed out by GetGfxDeviceHooks stay valid and see the null
    // functions.
    gHooks = kNullDevice;
    gNullRecord = NullGfxDeviceRecord{};
    SetNullGfxDeviceReadbackPixels(nullptr, 0, 0);
}

NullGfxDeviceRecord& GetNullGfxDeviceRecord()
{
    return gNullRecord;
}

void SetNullGfxDeviceReadbackPixels(const uint8_t* rgba, int width, int height)
{
    NullColourBuffer& buffer = ColourBuffer();
    // Emptied before the arguments are checked, so a null pointer or a size of zero or less leaves
    // no stale pixels behind.
    buffer.pixels.clear();
    buffer.width = 0;
    buffer.height = 0;
    if (rgba == nullptr || width <= 0 || height <= 0)
        return;
    buffer.pixels.assign(rgba, rgba + (size_t)width * height * 4);
    buffer.width = width;
    buffer.height = height;
}
