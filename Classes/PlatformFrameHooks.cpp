/*
 * Keeps one hook table, created with null hooks on first use.
 */
#include "Classes/PlatformFrameHooks.h"

PlatformFrameHooks& GetPlatformFrameHooks()
{
    static PlatformFrameHooks hooks = {};
    return hooks;
}
