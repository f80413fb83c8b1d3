/*
 * Copies a platform string out as UTF-8 through a buffer sized for the worst case, on the stack
 * or, for long texts, from the temporary allocator.
 */
#include "Runtime/Core/Utility/CFStringToString.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    // Up to 124 sixteen-byte units (about 2 KB) the conversion buffer lives on the stack.
    const size_t kMaxStackUnits = 124;
}

void CFStringToString(core::string& out, PlatformStringRef string)
{
    out.clear();
    if (string == nullptr)
        return;
    const size_t maximum = PlatformStringGetMaximumSizeForUTF8(PlatformStringGetLength(string));
    const size_t bufferSize = maximum + 1;
    char stackBuffer[kMaxStackUnits * 16];
    char* buffer = stackBuffer;
    // 1983 bytes and the terminator just fill the 1984-byte stack buffer: (1983 + 16) / 16 = 124
    // stays there, while 1984 gives 125 and is allocated.
    const bool onHeap = (maximum + 16) / 16 > kMaxStackUnits;
    if (onHeap)
    {
        buffer = static_cast<char*>(DUROZ_MALLOC_NULL(kMemTempAlloc, bufferSize));
        if (buffer == nullptr)
            return;
    }
    if (PlatformStringGetUTF8(string, buffer, bufferSize))
        out.assign(buffer);
    if (onHeap)
        DUROZ_FREE(kMemTempAlloc, buffer);
}
