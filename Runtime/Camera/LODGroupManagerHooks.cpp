/*
 * Holds the one shared hook table, whose hooks start out null.
 */
#include "Runtime/Camera/LODGroupManagerHooks.h"

LODGroupManagerHooks& GetLODGroupManagerHooks()
{
    static LODGroupManagerHooks hooks = {};
    return hooks;
}
