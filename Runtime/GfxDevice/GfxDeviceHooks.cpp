#include "Runtime/GfxDevice/GfxDeviceHooks.h"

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

    const GfxDeviceHooks kNullDevice = { NullAnswersTrue, NullAnswersTrue, NullAnswersTrue, NullIsInsideFrame,
                                         NullBeginFrame, NullEndFrame, NullPresentFrame, NullResetFrameStats };
    GfxDeviceHooks gHooks = kNullDevice;
}

GfxDeviceHooks& GetGfxDeviceHooks()
{
    return gHooks;
}

void ResetGfxDeviceHooks()
{
    gHooks = kNullDevice;
    gNullRecord = NullGfxDeviceRecord{};
}

NullGfxDeviceRecord& GetNullGfxDeviceRecord()
{
    return gNullRecord;
}
