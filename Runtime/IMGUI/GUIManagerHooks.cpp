/*
 * Hands its callers one shared hooks object, created on the first call.
 */
#include "Runtime/IMGUI/GUIManagerHooks.h"

GUIManagerHooks& GetGUIManagerHooks()
{
    static GUIManagerHooks hooks = {};
    return hooks;
}
