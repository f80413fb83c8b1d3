#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
    // Far beyond anything the allocators above ask for; keeps size + header from wrapping.
    const size_t kMaxLowLevelSize = SIZE_MAX / 4;

    void* StoreSize(void* block, size_t size)
    {
        if (block == NULL)
            return NULL;
        memcpy(block, &size, sizeof(size));
        return static_cast<char*>(block) + LowLevelAllocator::kHeaderSize;
    }
}

void* LowLevelAllocator::Malloc(size_t size)
{
    if (size > kMaxLowLevelSize)
        return NULL;
    return StoreSize(malloc(size + kHeaderSize), size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    if (size != 0 && count > kMaxLowLevelSize / size)
        return NULL;
    size_t total = count * size;
    return StoreSize(calloc(1, total + kHeaderSize), total);
}

void* LowLevelAllocator::Realloc(void* ptr, size_t size)
{
    if (size > kMaxLowLevelSize)
        return NULL;
    if (ptr == NULL)
        return Malloc(size);
    void* block = realloc(static_cast<char*>(ptr) - kHeaderSize, size + kHeaderSize);
    return StoreSize(block, size);
}

void LowLevelAllocator::Free(void* ptr)
{
    if (ptr == NULL)
        return;
    free(static_cast<char*>(ptr) - kHeaderSize);
}

size_t LowLevelAllocator::GetSize(const void* ptr)
{
    size_t size;
    memcpy(&size, static_cast<const char*>(ptr) - kHeaderSize, sizeof(size));
    return size;
}
