/*
 * Hands out one process-wide table per hook set, zero-initialized so that unfilled hooks read as
 * null.
 */
#include "Runtime/Player/CameraHooks.h"

CameraHooks& GetCameraHooks()
{
    static CameraHooks hooks = {};
    return hooks;
}

LODGroupManagerHooks& GetLODGroupManagerHooks()
{
    static LODGroupManagerHooks hooks = {};
    return hooks;
}

LightmapSettingsHooks& GetLightmapSettingsHooks()
{
    static LightmapSettingsHooks hooks = {};
    return hooks;
}
