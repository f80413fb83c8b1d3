// The engine's internal calls: native functions that the runtime binds to managed methods
// declared `extern` with MethodImplOptions.InternalCall, by the managed name
// "Namespace.Class::Method". The groups themselves are in Runtime/Bindings.
#pragma once

#include <cstddef>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"

struct ScriptingInternalCall
{
    const char* name;
    const void* function;
};

using ScriptingInternalCallNames = std::vector<const char*, stl_allocator<const char*, kMemMono>>;

// Binds each call with the runtime and keeps its name. Names are static texts.
void RegisterScriptingInternalCalls(const ScriptingInternalCall* calls, size_t count);
// What has been bound, in order.
const ScriptingInternalCallNames& GetRegisteredScriptingInternalCalls();
