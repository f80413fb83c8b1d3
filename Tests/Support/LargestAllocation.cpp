#include "Tests/Support/LargestAllocation.h"
#include <atomic>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own entry point; g++ ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, size_t), void (*onFree)(const volatile void*));
#endif

namespace LargestAllocationDetail
{
    std::atomic<bool> gArmed(false);
    std::atomic<size_t> gLargest(0);

#if defined(__SANITIZE_ADDRESS__)
    void OnAllocate(const volatile void*, size_t size)
    {
        if (!gArmed.load(std::memory_order_relaxed))
            return;
        size_t seen = gLargest.load(std::memory_order_relaxed);
        while (size > seen && !gLargest.compare_exchange_weak(seen, size, std::memory_order_relaxed))
        {
        }
    }

    void OnFree(const volatile void*) {}

    // The sanitizer keeps a handful of hooks and has no way to remove one: installed once.
    bool Install()
    {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnAllocate, &OnFree) != 0;
        return installed;
    }
#else
    bool Install()
    {
        return false;
    }
#endif
}

LargestAllocationScope::LargestAllocationScope()
{
    LargestAllocationDetail::Install();
    LargestAllocationDetail::gLargest.store(0);
    LargestAllocationDetail::gArmed.store(true);
}

LargestAllocationScope::~LargestAllocationScope()
{
    LargestAllocationDetail::gArmed.store(false);
}

size_t LargestAllocationScope::Largest() const
{
    return LargestAllocationDetail::gLargest.load();
}

bool LargestAllocationScope::Available()
{
    return LargestAllocationDetail::Install();
}
