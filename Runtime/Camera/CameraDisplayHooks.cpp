/*
 * Holds the single shared hook table, which starts out all null.
 */
#include "Runtime/Camera/CameraDisplayHooks.h"

CameraDisplayHooks& GetCameraDisplayHooks()
{
    static CameraDisplayHooks hooks = {};
    return hooks;
}
