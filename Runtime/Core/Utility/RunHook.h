// Calls a slot of a table of functions that the higher area may have left empty.
#pragma once

inline void RunHook(void (*hook)())
{
    if (hook != nullptr)
        hook();
}
