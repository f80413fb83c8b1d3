// The engine's text types by name only, for headers that pass them by reference or declare
// functions that return them: libstdc++'s <iosfwd> declares basic_string without <string>.
#pragma once

#include <iosfwd>
#include "Runtime/Core/Memory/MemoryLabels.h"

template<class T, MemoryLabel Label>
class stl_allocator;

namespace core
{
    using string = std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemString>>;
    // Short-lived texts (reports, paths being built) live on the thread's stack allocator.
    using temp_string = std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemTempAlloc>>;
}
