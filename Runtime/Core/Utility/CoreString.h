// The engine's text types: byte strings whose buffers come from a memory label.
#pragma once

#include <string>
#include "Runtime/Core/Memory/STLAllocator.h"

namespace core
{
    using string = std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemString>>;
    // Short-lived texts (reports, paths being built) live on the thread's stack allocator.
    using temp_string = std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemTempAlloc>>;
}
