/*
 * Holds the two shared hook tables, both starting out all null.
 */
#include "Runtime/Camera/CameraHooks.h"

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
