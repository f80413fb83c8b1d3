/*
 * Holds the one hook table, zero-initialised at the first call so that hooks start out null.
 */
#include "Classes/ShellHooks.h"

ShellHooks& GetShellHooks()
{
    static ShellHooks hooks = {};
    return hooks;
}
