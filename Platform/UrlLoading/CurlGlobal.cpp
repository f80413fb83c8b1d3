/*
 * Routes libcurl's five allocation hooks to the engine's allocator under one label with 16-byte
 * alignment, and installs them through a once flag, so repeated or concurrent calls set libcurl up
 * a single time.
 */
#include "Platform/UrlLoading/CurlGlobal.h"
#include <curl/curl.h>
#include <cstdint>
#include <cstring>
#include <mutex>
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    void* CurlMalloc(size_t size)
    {
        return AllocateWithLabel(size, 16, kMemCurl, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    }

    void CurlFree(void* pointer)
    {
        FreeWithLabel(pointer, kMemCurl);
    }

    void* CurlRealloc(void* pointer, size_t size)
    {
        // Handled here as a plain allocation, as realloc's contract asks for a null block.
        if (pointer == nullptr)
            return CurlMalloc(size);
        return ReallocateWithLabel(pointer, size, 16, kMemCurl, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    }

    char* CurlStrdup(const char* text)
    {
        const size_t length = strlen(text) + 1;
        char* copy = static_cast<char*>(CurlMalloc(length));
        if (copy != nullptr)
            memcpy(copy, text, length);
        return copy;
    }

    void* CurlCalloc(size_t count, size_t size)
    {
        // The product is checked before it is formed: a wrapped count * size would give a block
        // smaller than the caller believes it has.
        if (size != 0 && count > SIZE_MAX / size)
            return nullptr;
        void* memory = CurlMalloc(count * size);
        if (memory != nullptr)
            memset(memory, 0, count * size);
        return memory;
    }
}

void EnsureCurlInitialized()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init_mem(CURL_GLOBAL_DEFAULT, CurlMalloc, CurlFree, CurlRealloc, CurlStrdup, CurlCalloc); });
}
