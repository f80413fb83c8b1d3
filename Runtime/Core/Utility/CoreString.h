// The engine's text types: byte strings whose buffers come from a memory label.
#pragma once

#include <string>
#include "Runtime/Core/Memory/STLAllocator.h"

namespace core
{
    typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemString> > string;
    // Short-lived texts (reports, paths being built) live on the thread's stack allocator.
    typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemTempAlloc> > temp_string;
}
