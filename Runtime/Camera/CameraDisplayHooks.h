// What cameras ask of the displays: how many there are and the rendering size of one. The
// shell fills it; without it there is one display and no size.
#pragma once

#include <cstdint>

struct CameraDisplayHooks
{
    int (*getDisplayCount)();
    bool (*getDisplaySize)(uint32_t display, int& width, int& height);
};

CameraDisplayHooks& GetCameraDisplayHooks();
