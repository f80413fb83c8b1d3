// The 32-bit header in front of every block of the general and the pool heap:
// (requested size << 1) | padded, and, when padded, the padding in the word before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class AllocationHeader
{
public:
    enum
    {
        kHeaderSize = 4
    };

    // Bytes to ask the underlying heap for, so that any placement fits.
    static size_t UnderlyingSize(size_t size, size_t alignment) { return size + alignment + 3; }

    static uint32_t PaddingFor(const void* underlying, size_t alignment)
    {
        return uint32_t((0 - (reinterpret_cast<uintptr_t>(underlying) + kHeaderSize)) & (alignment - 1));
    }

    // Writes the header for a block placed with this padding and returns the user pointer.
    static void* Place(void* underlying, uint32_t padding, size_t size)
    {
        char* header = static_cast<char*>(underlying) + padding;
        if (padding > 0)
            memcpy(header - 4, &padding, 4);
        uint32_t word = (uint32_t(size) << 1) | (padding > 0 ? 1u : 0u);
        memcpy(header, &word, 4);
        return header + kHeaderSize;
    }

    static uint32_t Word(const void* user)
    {
        uint32_t word;
        memcpy(&word, static_cast<const char*>(user) - kHeaderSize, 4);
        return word;
    }
    static size_t GetSize(const void* user) { return Word(user) >> 1; }
    static uint32_t GetPadding(const void* user)
    {
        if ((Word(user) & 1) == 0)
            return 0;
        uint32_t padding;
        memcpy(&padding, static_cast<const char*>(user) - kHeaderSize - 4, 4);
        return padding;
    }
    static char* GetUnderlying(const void* user)
    {
        return const_cast<char*>(static_cast<const char*>(user)) - kHeaderSize - GetPadding(user);
    }
};
