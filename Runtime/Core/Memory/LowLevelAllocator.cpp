#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define DUROZ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DUROZ_ASAN 1
#endif
#endif
#if defined(DUROZ_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace
{
    // Far beyond anything the allocators above ask for; keeps size + header from wrapping.
    const size_t kMaxLowLevelSize = SIZE_MAX / 4;

    // Small blocks freed on a thread wait in that thread's cache for the next request of their
    // size class, so that the general heap's blocks mostly come and go without the C heap.
    // Every small block is obtained at the full size of its class, so any cached block of a
    // class serves any request of it.
    const size_t kClassGranule = 16;
    const size_t kClassCount = 32;
    const size_t kMaxCachedSize = kClassCount * kClassGranule;
    const uint32_t kMaxBlocksPerClass = 64;
    const size_t kMaxCachedBytesPerThread = 128 * 1024;

    inline size_t SizeClass(size_t size) { return (size + kClassGranule - 1) / kClassGranule; }
    inline bool IsCachedSize(size_t size) { return size != 0 && size <= kMaxCachedSize; }

    // What to ask the C heap for, header included.
    inline size_t UnderlyingRequest(size_t size)
    {
        if (IsCachedSize(size))
            size = SizeClass(size) * kClassGranule;
        return size + LowLevelAllocator::kHeaderSize;
    }

    inline void Poison(void* ptr, size_t size)
    {
#if defined(DUROZ_ASAN)
        ASAN_POISON_MEMORY_REGION(ptr, size);
#else
        (void)ptr;
        (void)size;
#endif
    }

    inline void Unpoison(void* ptr, size_t size)
    {
#if defined(DUROZ_ASAN)
        ASAN_UNPOISON_MEMORY_REGION(ptr, size);
#else
        (void)ptr;
        (void)size;
#endif
    }

    // The bytes of a small block's class beyond its size: no one's to touch.
    inline void PoisonSlack(void* user, size_t size)
    {
        if (IsCachedSize(size))
            Poison(static_cast<char*>(user) + size, SizeClass(size) * kClassGranule - size);
    }

    inline void UnpoisonSlack(void* user, size_t size)
    {
        if (IsCachedSize(size))
            Unpoison(static_cast<char*>(user) + size, SizeClass(size) * kClassGranule - size);
    }

    enum CacheState : uint8_t
    {
        kCacheUnused,
        kCacheOn,
        kCacheOff
    };

    // Trivial and constant-initialised: usable from the first static initialiser on. A cached
    // block is linked through the second word of its header.
    struct ThreadBlockCache
    {
        void* heads[kClassCount + 1];
        uint32_t counts[kClassCount + 1];
        size_t bytes;
        CacheState state;
    };
    thread_local ThreadBlockCache tCache;

    // Off by default under AddressSanitizer: a reused block keeps the stack of its first
    // allocation in the sanitizer's records, and a block waiting in a cache at exit was reported
    // as a leak of whoever first allocated it.
#if defined(DUROZ_ASAN)
    std::atomic<bool> gCacheEnabled(false);
#else
    std::atomic<bool> gCacheEnabled(true);
#endif

    inline void*& NextCached(void* user) { return *reinterpret_cast<void**>(static_cast<char*>(user) - sizeof(void*)); }

    void FreeCachedBlocks()
    {
        for (size_t c = 1; c <= kClassCount; ++c)
        {
            while (void* user = tCache.heads[c])
            {
                tCache.heads[c] = NextCached(user);
                free(static_cast<char*>(user) - LowLevelAllocator::kHeaderSize);
            }
            tCache.counts[c] = 0;
        }
        tCache.bytes = 0;
    }

    // Hands the cache back to the C heap when the thread ends; from then on its frees go
    // straight there.
    struct ThreadBlockCacheRelease
    {
        ~ThreadBlockCacheRelease()
        {
            FreeCachedBlocks();
            tCache.state = kCacheOff;
        }
    };
    thread_local ThreadBlockCacheRelease tCacheRelease;

    void* StoreSize(void* block, size_t size)
    {
        if (block == nullptr)
            return nullptr;
        memcpy(block, &size, sizeof(size));
        void* user = static_cast<char*>(block) + LowLevelAllocator::kHeaderSize;
        PoisonSlack(user, size);
        return user;
    }

    inline void* TakeCached(size_t size)
    {
        size_t c = SizeClass(size);
        void* user = tCache.heads[c];
        if (user == nullptr)
            return nullptr;
        tCache.heads[c] = NextCached(user);
        --tCache.counts[c];
        tCache.bytes -= c * kClassGranule;
        memcpy(static_cast<char*>(user) - LowLevelAllocator::kHeaderSize, &size, sizeof(size));
        Unpoison(user, size);
        return user;
    }

    inline bool PutCached(void* user, size_t size)
    {
        if (!gCacheEnabled.load(std::memory_order_relaxed))
            return false;
        if (tCache.state != kCacheOn)
        {
            if (tCache.state == kCacheOff)
                return false;
            // Taking its address makes the thread register the release.
            ThreadBlockCacheRelease* release = &tCacheRelease;
            (void)release;
            tCache.state = kCacheOn;
        }
        size_t c = SizeClass(size);
        size_t bytes = c * kClassGranule;
        if (tCache.counts[c] >= kMaxBlocksPerClass || tCache.bytes + bytes > kMaxCachedBytesPerThread)
            return false;
        Poison(user, bytes);
        NextCached(user) = tCache.heads[c];
        tCache.heads[c] = user;
        ++tCache.counts[c];
        tCache.bytes += bytes;
        return true;
    }

    // The C heap merges each small block freed with its free neighbours at once, rather than
    // holding it on a side list until a large free merges all that waited: a level's
    // destruction frees tens of thousands of small blocks, and that later merge walked all of
    // them again after they had left the processor's caches.
    [[maybe_unused]] const int gSmallBlocksMergedAtOnce = mallopt(M_MXFAST, 0);
}

void* LowLevelAllocator::Malloc(size_t size)
{
    if (size > kMaxLowLevelSize)
        return nullptr;
    if (IsCachedSize(size))
    {
        if (void* user = TakeCached(size))
            return user;
    }
    return StoreSize(malloc(UnderlyingRequest(size)), size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    if (size != 0 && count > kMaxLowLevelSize / size)
        return nullptr;
    size_t total = count * size;
    return StoreSize(calloc(1, UnderlyingRequest(total)), total);
}

void* LowLevelAllocator::Realloc(void* ptr, size_t size)
{
    if (size > kMaxLowLevelSize)
        return nullptr;
    if (ptr == nullptr)
        return Malloc(size);
    size_t oldSize = GetSize(ptr);
    UnpoisonSlack(ptr, oldSize);
    void* block = realloc(static_cast<char*>(ptr) - kHeaderSize, UnderlyingRequest(size));
    if (block == nullptr)
        PoisonSlack(ptr, oldSize);
    return StoreSize(block, size);
}

void LowLevelAllocator::Free(void* ptr)
{
    if (ptr == nullptr)
        return;
    size_t size = GetSize(ptr);
    if (IsCachedSize(size))
    {
        if (PutCached(ptr, size))
            return;
        UnpoisonSlack(ptr, size);
    }
    free(static_cast<char*>(ptr) - kHeaderSize);
}

void LowLevelAllocator::SetThreadCachesEnabled(bool enabled)
{
    gCacheEnabled.store(enabled, std::memory_order_relaxed);
}

bool LowLevelAllocator::ThreadCachesEnabled()
{
    return gCacheEnabled.load(std::memory_order_relaxed);
}

size_t LowLevelAllocator::GetSize(const void* ptr)
{
    size_t size;
    memcpy(&size, static_cast<const char*>(ptr) - kHeaderSize, sizeof(size));
    return size;
}
