/*
 * Keeps the installed hook table behind a pointer that never becomes null, so the getter can
 * always return a reference.
 */
#include "Runtime/Shaders/Properties/TexEnvHooks.h"

namespace ShaderLab
{
    namespace
    {
        const TexEnvHooks kNoHooks = {};
        const TexEnvHooks* s_Hooks = &kNoHooks;
    }

    const TexEnvHooks* SetTexEnvHooks(const TexEnvHooks* hooks)
    {
        const TexEnvHooks* previous = s_Hooks;
        s_Hooks = hooks != nullptr ? hooks : &kNoHooks;
        // The empty table is reported as null, which can be passed back in to restore it.
        return previous == &kNoHooks ? nullptr : previous;
    }

    const TexEnvHooks& GetTexEnvHooks()
    {
        return *s_Hooks;
    }
}
