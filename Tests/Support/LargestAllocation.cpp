/*
 * Keeps the largest block size in one process-wide atomic, which the allocation hook raises from
 * whichever thread allocates while a scope is armed. Scopes share this state and must not overlap:
 * a second one resets the size, and its end disarms the first.
 */
#include "Tests/Support/LargestAllocation.h"
#include <atomic>
#include <cstddef>
#include "Tests/Support/SanitizerAllocationHook.h"

namespace LargestAllocationDetail
{
    std::atomic<bool> gArmed(false);
    std::atomic<size_t> gLargest(0);

    void OnAllocate(const volatile void*, size_t size)
    {
        if (!gArmed.load(std::memory_order_relaxed))
            return;
        size_t seen = gLargest.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends once another thread has stored a size
        // at least as large.
        while (size > seen && !gLargest.compare_exchange_weak(seen, size, std::memory_order_relaxed))
        {
        }
    }

    bool Install()
    {
        static const bool installed = SanitizerAllocationHook::Install(&OnAllocate);
        return installed;
    }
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
