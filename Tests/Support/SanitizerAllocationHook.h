// AddressSanitizer's allocation hook, for the scopes that watch the heap: the engine's labelled
// and global-new allocations all end in the sanitizer's heap, which hands every block to the
// hook. The sanitizer keeps a handful of hooks and has no way to remove one, so each caller
// installs its own once. Without the sanitizer nothing is installed.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own entry point; g++ ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, size_t), void (*onFree)(const volatile void*));
#endif

namespace SanitizerAllocationHook
{
    inline void IgnoreFree(const volatile void*) {}

    // Whether the sanitizer took the hook.
    inline bool Install(void (*onAllocate)(const volatile void* block, size_t size))
    {
#if defined(__SANITIZE_ADDRESS__)
        return __sanitizer_install_malloc_and_free_hooks(onAllocate, &IgnoreFree) != 0;
#else
        (void)onAllocate;
        return false;
#endif
    }
}
