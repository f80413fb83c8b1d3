/*
 * Holds the single process-wide GUI hook table, null until filled.
 */
#include "Runtime/Player/GUIManagerHooks.h"

GUIManagerHooks& GetGUIManagerHooks()
{
    static GUIManagerHooks hooks = {};
    return hooks;
}
