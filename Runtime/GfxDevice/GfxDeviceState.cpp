/*
 * Keeps one process-wide flag, false until SetGfxDeviceExists raises it.
 */
#include "Runtime/GfxDevice/GfxDeviceState.h"

namespace
{
    bool gGfxDeviceExists = false;
}

bool IsGfxDevice()
{
    return gGfxDeviceExists;
}

void SetGfxDeviceExists(bool exists)
{
    gGfxDeviceExists = exists;
}
