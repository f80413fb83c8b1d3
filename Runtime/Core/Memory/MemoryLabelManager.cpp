/*
 * Sends each labelled request to the allocator its label maps to, and finds a block's owner when
 * it is freed or moved. There are three phases. Until the main thread first calls
 * ThreadInitialize, the fallback allocator serves everything; then the label map does; after the
 * main thread's ThreadCleanup the fallback serves again, while retired allocators are kept so that
 * their old blocks can be freed. m_IsInitialized tells the middle phase from the others and is
 * tested on nearly every path. The manager and its start-up allocators are built in a static arena
 * and never destroyed.
 */
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Core/Memory/DurozDefaultAllocator.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
    using DefaultAllocator = DurozDefaultAllocator<LowLevelAllocator>;
    using FallbackAllocator = DynamicHeapAllocator<LowLevelAllocator>;
    using TempAllocator = TLSAllocator<StackAllocator>;

    const uint32_t kFallbackPoolSize = 1048576;
    // Size of the out-of-memory report's buffer when one can be allocated; otherwise the report is
    // cut to a small stack buffer.
    const size_t kReportCapacity = 30720;

    // The manager and its seven start-up allocators, with room for their alignment.
    const size_t kArenaSize = sizeof(MemoryLabelManager) + sizeof(FallbackAllocator) + sizeof(TempAllocator) + 4 * sizeof(DefaultAllocator) + sizeof(IphoneNewLabelAllocator) + 8 * 64;
    // The array itself is aligned because NewInArena aligns only offsets into it. The 8 * 64 bytes
    // in the size cover padding for eight objects: the manager and seven allocators.
    alignas(64) unsigned char gArena[kArenaSize];
    size_t gArenaUsed = 0;

    // Bump allocation: nothing is given back and no destructor runs. The cursor has no lock, so
    // calls come only from the manager's one-time construction and from the main thread's first
    // ThreadInitialize.
    template<class T, class... Args>
    T* NewInArena(Args... args)
    {
        // Rounds the cursor up to T's alignment: with 100 bytes used and an alignment of 16, (100
        // + 15) & ~15 gives 112.
        size_t start = (gArenaUsed + alignof(T) - 1) & ~(alignof(T) - 1);
        if (start + sizeof(T) > kArenaSize)
            __builtin_trap();
        // The space is claimed before the constructor runs, because constructors nest: the
        // manager's own constructor calls NewInArena for the fallback allocator, which would
        // otherwise be placed on top of the manager.
        gArenaUsed = start + sizeof(T);
        return new (gArena + start) T(args...);
    }

    // Appends to a fixed buffer, cutting what does not fit.
    void AppendFormat(char* buffer, size_t capacity, size_t& length, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void AppendFormat(char* buffer, size_t capacity, size_t& length, const char* format, ...)
    {
        // Nothing is added unless there is room for one character and the terminator. This also
        // keeps capacity - length from reaching zero.
        if (length + 1 >= capacity)
            return;
        va_list args;
        va_start(args, format);
        // vsnprintf returns the length the whole text would have had, not what fitted, hence the
        // clamp. With capacity 1024, length 1000 and 50 more characters, length becomes 1023, the
        // terminator's place, and later calls return at once.
        int written = vsnprintf(buffer + length, capacity - length, format, args);
        va_end(args);
        if (written > 0)
            length = std::min(length + size_t(written), capacity - 1);
    }

    // Lists registered allocators only, so the temporary and fallback allocators do not appear,
    // and outside the session only the heading is written. It formats into the caller's buffer, as
    // the out-of-memory report needs.
    void AppendOverview(MemoryLabelManager& manager, char* buffer, size_t capacity, size_t& length)
    {
        AppendFormat(buffer, capacity, length, "Memory overview\n\n");
        for (int i = 0; i < manager.GetAllocatorCount(); ++i)
        {
            BaseAllocator* allocator = manager.GetRegisteredAllocator(i);
            AppendFormat(buffer, capacity, length, "\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                         allocator->GetAllocatedMemorySize(), allocator->GetPeakAllocatedMemorySize(), allocator->GetReservedMemorySize());
        }
    }
}

// Constant-initialised: null until the first call of GetMemoryLabelManager.
std::atomic<MemoryLabelManager*> gMemoryLabelManager(nullptr);

MemoryLabelManager& CreateMemoryLabelManager()
{
    // Threads racing here wait for one construction and get the same manager. Nothing in that
    // construction may call GetMemoryLabelManager: the global pointer is still null, so the call
    // would re-enter this initialisation.
    static MemoryLabelManager* manager = NewInArena<MemoryLabelManager>();
    // Pairs with the acquire load in GetMemoryLabelManager: a thread that sees the pointer also
    // sees the finished manager.
    gMemoryLabelManager.store(manager, std::memory_order_release);
    return *manager;
}

MemoryLabelManager::MemoryLabelManager()
    : m_NumAllocators(0)
    , m_AllocatorsCreated(false)
    , m_IsInitialized(false)
    , m_TempAllocator(nullptr)
    , m_FallbackAllocator(nullptr)
    , m_Allocators()
    , m_AllocatorMap()
    , m_RetiredAllocators()
    , m_NumRetiredAllocators(0)
{
    // The fallback must exist as soon as the manager does, since allocations made before
    // ThreadInitialize go straight to it.
    m_FallbackAllocator = NewInArena<FallbackAllocator>(kFallbackPoolSize, 0u, true, "ALLOC_FALLBACK");
    for (int i = 0; i < kMemLabelCount; ++i)
        m_AllocatorMap[i] = m_FallbackAllocator;
}

size_t MemoryLabelManager::RoundAlignment(size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    // Rejecting large values first also keeps the shift below narrower than the word.
    if (alignment > kMaxAllocationAlignment)
        return 0;
    // Rounds up to a multiple of 16, then to a power of two. 17 gives (16 | 15) + 1 = 32, which is
    // kept. 33 gives 48, which is not a power of two; 47 needs 6 bits, so the result is 1 << 6 =
    // 64.
    size_t rounded = ((alignment - 1) | 15) + 1;
    if ((rounded & (rounded - 1)) != 0)
        rounded = size_t(1) << (sizeof(size_t) * 8 - __builtin_clzl(rounded - 1));
    return rounded <= kMaxAllocationAlignment ? rounded : 0;
}

BaseAllocator* MemoryLabelManager::GetFallbackAllocator() const
{
    return m_FallbackAllocator;
}

// Registration order is also the search order of GetAllocatorContainingPtr. The retired list has
// the same capacity and is filled once, so this bound covers it too.
void MemoryLabelManager::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators >= kMaxAllocators)
        __builtin_trap();
    m_Allocators[m_NumAllocators++] = allocator;
}

void MemoryLabelManager::InitializeAllocators()
{
    // Not registered: the owner search, the totals and the clean-up handle the temporary allocator
    // separately, and registering it would count it twice.
    m_TempAllocator = NewInArena<TempAllocator>("ALLOC_TEMP_THREAD");

    BaseAllocator* defaultAllocator = NewInArena<DefaultAllocator>("ALLOC_DEFAULT");
    RegisterAllocator(defaultAllocator);
    // Every label gets the default allocator first and the special cases overwrite it, so a new
    // label without a line of its own is still served.
    for (int i = 0; i < kMemLabelCount; ++i)
        m_AllocatorMap[i] = defaultAllocator;
    m_AllocatorMap[kMemTempAlloc] = m_TempAllocator;
    // Static strings stay with the fallback, which serves before, during and after the session.
    m_AllocatorMap[kMemStaticString] = m_FallbackAllocator;

    BaseAllocator* newDelete = NewInArena<IphoneNewLabelAllocator>("IOS new_delete");
    RegisterAllocator(newDelete);
    m_AllocatorMap[kMemNewDelete] = newDelete;

    BaseAllocator* gameObject = NewInArena<DefaultAllocator>("ALLOC_GAMEOBJECT");
    RegisterAllocator(gameObject);
    BaseAllocator* gfx = NewInArena<DefaultAllocator>("ALLOC_GFX");
    RegisterAllocator(gfx);
    BaseAllocator* profiler = NewInArena<DefaultAllocator>("ALLOC_PROFILER");
    RegisterAllocator(profiler);

    const MemoryLabel gfxLabels[] = { kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture };
    for (MemoryLabel label : gfxLabels)
        m_AllocatorMap[label] = gfx;
    m_AllocatorMap[kMemBaseObject] = gameObject;
    m_AllocatorMap[kMemProfiler] = profiler;
    m_AllocatorMap[kMemMemoryProfiler] = profiler;
    m_AllocatorMap[kMemMemoryProfilerString] = profiler;

    // Never reset, so a later ThreadInitialize on the main thread cannot build the allocators a
    // second time, for which the arena has no room.
    m_AllocatorsCreated = true;
    // Set only once the map is complete: the release store lets a thread that reads true see every
    // entry written above.
    m_IsInitialized.store(true, std::memory_order_release);
    m_TempAllocator->SetServing(true);
}

BaseAllocator* MemoryLabelManager::GetAllocator(MemoryLabel label) const
{
    // No custom labels exist in this system.
    if (label < 0 || label >= kMemLabelCount)
        return nullptr;
    return m_AllocatorMap[label];
}

void* MemoryLabelManager::Allocate(size_t size, size_t alignment, MemoryLabel label, int flags, const char* file, int line)
{
    size_t rounded = RoundAlignment(alignment);
    if (rounded == 0)
    {
        if ((flags & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, alignment, label, line, file);
        return nullptr;
    }
    // Outside the session the label is ignored, and a null result is returned without a report
    // whatever the flags say.
    if (!IsInitialized())
        return m_FallbackAllocator->Allocate(size, rounded);

    // A block that falls through to the default allocator may still be freed with the temporary
    // label, since Deallocate searches for the owner when the label's allocator does not claim it.
    if (label == kMemTempAlloc)
    {
        void* ptr = m_TempAllocator->Allocate(size, rounded);
        if (ptr != nullptr)
            return ptr;
        // No stack allocator on this thread, or no overflow memory.
        label = kMemDefault;
    }

    // A label out of range has no allocator and ends like a failed allocation: null, with a report
    // unless the flags forbid it.
    BaseAllocator* allocator = GetAllocator(label);
    void* ptr = allocator != nullptr ? allocator->Allocate(size, rounded) : nullptr;
    if (ptr != nullptr || (flags & kAllocateOptionReturnNullIfOutOfMemory) != 0)
        return ptr;
    ReportOutOfMemory(size, rounded, label, line, file);
    return nullptr;
}

void* MemoryLabelManager::Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label, int flags, const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, flags, file, line);
    size_t rounded = RoundAlignment(alignment);
    if (rounded == 0)
    {
        if ((flags & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, alignment, label, line, file);
        return nullptr;
    }

    if (!IsInitialized())
    {
        // After the final clean-up a block may still belong to a retired allocator.
        if (!m_AllocatorsCreated || m_FallbackAllocator->Contains(ptr))
            return m_FallbackAllocator->Reallocate(ptr, size, rounded);
    }
    else
    {
        // Null here is not yet a failure. The request goes on under the default label, and a block
        // the default allocator does not hold is moved there below.
        if (label == kMemTempAlloc)
        {
            void* moved = m_TempAllocator->Reallocate(ptr, size, rounded);
            if (moved != nullptr)
                return moved;
            label = kMemDefault;
        }
        BaseAllocator* allocator = GetAllocator(label);
        // The label does not prove ownership: the block may date from before the session, when the
        // fallback served every label, or have been allocated under another label.
        if (allocator != nullptr && allocator->Contains(ptr))
        {
            void* moved = allocator->Reallocate(ptr, size, rounded);
            if (moved != nullptr || (flags & kAllocateOptionReturnNullIfOutOfMemory) != 0)
                return moved;
            ReportOutOfMemory(size, rounded, label, line, file);
            return nullptr;
        }
    }

    // The block moves between allocators. Without a known owner its size is unknown.
    BaseAllocator* owner = GetAllocatorContainingPtr(ptr);
    if (owner == nullptr)
        return nullptr;
    // Allocate, copy, then free, so the old block stays valid if the allocation fails. The
    // alignment is already rounded, and rounding it again changes nothing.
    void* moved = Allocate(size, rounded, label, flags, file, line);
    if (moved == nullptr)
        return nullptr;
    // Copies the smaller of the two sizes: growing from 100 to 200 bytes copies 100, shrinking
    // from 200 to 50 copies 50.
    memcpy(moved, ptr, std::min(size, owner->GetPtrSize(ptr)));
    owner->Deallocate(ptr);
    return moved;
}

// The label only says which allocator to try first. If that one does not take the block, the owner
// is searched for, so a label that does not match costs time but the block still reaches its
// owner.
void MemoryLabelManager::Deallocate(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    // While initialised the temporary label maps to the temporary allocator too.
    if (IsInitialized())
    {
        BaseAllocator* allocator = GetAllocator(label);
        if (allocator != nullptr && allocator->TryDeallocate(ptr))
            return;
    }
    DeallocateByPtr(ptr);
}

void MemoryLabelManager::DeallocateByPtr(void* ptr)
{
    if (ptr == nullptr)
        return;
    // During the session a block that no allocator claims is handed to the C library's free;
    // outside it, such a block is left alone.
    BaseAllocator* owner = GetAllocatorContainingPtr(ptr);
    if (owner != nullptr)
        owner->Deallocate(ptr);
    else if (IsInitialized())
        free(ptr);
}

BaseAllocator* MemoryLabelManager::GetAllocatorContainingPtr(const void* ptr)
{
    // The flag test comes first because m_TempAllocator is null until the allocators are created.
    if (IsInitialized() && m_TempAllocator->Contains(ptr))
        return m_TempAllocator;
    for (int i = 0; i < m_NumAllocators; ++i)
        if (m_Allocators[i]->IsAssigned() && m_Allocators[i]->Contains(ptr))
            return m_Allocators[i];
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    return GetRetiredAllocatorContainingPtr(ptr);
}

BaseAllocator* MemoryLabelManager::GetRetiredAllocatorContainingPtr(const void* ptr)
{
    for (int i = 0; i < m_NumRetiredAllocators; ++i)
        if (m_RetiredAllocators[i]->Contains(ptr))
            return m_RetiredAllocators[i];
    return nullptr;
}

void MemoryLabelManager::ThreadInitialize(size_t stackSize)
{
    // Size of this thread's temporary stack: the main thread's first call takes the larger
    // default, and a non-zero stackSize overrides either one.
    size_t blockSize = kThreadTempSize;
    if (Thread::CurrentThreadIsMainThread() && !m_AllocatorsCreated)
    {
        InitializeAllocators();
        blockSize = kMainThreadTempSize;
    }
    if (stackSize != 0)
        blockSize = stackSize;
    // Threads that call this before the main thread has, or after the final clean-up, get no
    // stack. A second call on a thread that has one changes nothing.
    if (!IsInitialized() || m_TempAllocator->IsAssigned() || blockSize > kMaxAllocationSize)
        return;

    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        return;
    m_TempAllocator->ThreadInitialize(new (memory) StackAllocator(uint32_t(blockSize), "ALLOC_TEMP_THREAD"));
}

void MemoryLabelManager::ThreadCleanup()
{
    bool initialized = IsInitialized();
    if (initialized)
        for (int i = 0; i < m_NumAllocators; ++i)
            m_Allocators[i]->ThreadCleanup();
    // A thread that ends after the final clean-up still hands its stack allocator back.
    if (m_TempAllocator != nullptr)
        m_TempAllocator->ThreadCleanup();
    // Worker threads stop here, and so does a repeated call on the main thread, which therefore
    // cannot retire the allocators twice.
    if (!initialized || !Thread::CurrentThreadIsMainThread())
        return;

    // From here every label falls back. The allocators stay in the arena, retired rather than
    // destroyed: static destructors that run later still free the blocks they own. The
    // temporary allocator stays too, for threads that are still ending.
    m_IsInitialized.store(false, std::memory_order_release);
    m_TempAllocator->SetServing(false);
    for (int i = m_NumAllocators - 1; i >= 0; --i)
    {
        m_RetiredAllocators[m_NumRetiredAllocators++] = m_Allocators[i];
        m_Allocators[i] = nullptr;
    }
    // With the count at zero, the totals, the overview and FrameMaintenance pass over the retired
    // allocators; only the owner search still reaches them.
    m_NumAllocators = 0;
    for (int i = 0; i < kMemLabelCount; ++i)
        m_AllocatorMap[i] = m_FallbackAllocator;
}

void MemoryLabelManager::FrameMaintenance(bool cleanup)
{
    if (IsInitialized())
        m_TempAllocator->FrameMaintenance(cleanup);
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

// Covers the temporary and registered allocators. The fallback's memory is not included, so the
// total is 0 before and after the session.
size_t MemoryLabelManager::GetTotalAllocatedMemory()
{
    size_t total = IsInitialized() ? m_TempAllocator->GetAllocatedMemorySize() : 0;
    for (int i = 0; i < m_NumAllocators; ++i)
        total += m_Allocators[i]->GetAllocatedMemorySize();
    return total;
}

size_t MemoryLabelManager::GetTotalReservedMemory()
{
    size_t total = IsInitialized() ? m_TempAllocator->GetReservedMemorySize() : 0;
    for (int i = 0; i < m_NumAllocators; ++i)
        total += m_Allocators[i]->GetReservedMemorySize();
    return total;
}

size_t MemoryLabelManager::GetTotalUnusedReservedMemory()
{
    size_t reserved = GetTotalReservedMemory();
    size_t allocated = GetTotalAllocatedMemory();
    // The two totals are read one after the other while other threads may allocate. If allocated
    // comes out larger, the unsigned difference would wrap to a huge number, so 0 is returned.
    return reserved > allocated ? reserved - allocated : 0;
}

void MemoryLabelManager::AppendMemoryOverview(core::string& text)
{
    // Formatting on the stack leaves the append as the only step that may allocate. An overview
    // longer than 4095 characters is cut.
    char buffer[4096];
    size_t length = 0;
    buffer[0] = '\0';
    AppendOverview(*this, buffer, sizeof(buffer), length);
    text.append(buffer, length);
}

void MemoryLabelManager::ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file)
{
    // Failure allowed: the report must not report itself.
    char* buffer = static_cast<char*>(Allocate(kReportCapacity, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    char fallbackBuffer[1024];
    size_t capacity = kReportCapacity;
    if (buffer == nullptr)
    {
        // Reached when neither the temporary nor the default allocator can supply the buffer; the
        // report is then cut to 1023 characters.
        buffer = fallbackBuffer;
        capacity = sizeof(fallbackBuffer);
    }
    size_t length = 0;
    buffer[0] = '\0';
    AppendFormat(buffer, capacity, length, "Could not allocate memory: System out of memory!\n");
    AppendFormat(buffer, capacity, length, "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, int(alignment), GetMemoryLabelName(label));
    AppendFormat(buffer, capacity, length, "Allocation happend at: Line:%d in %s\n", line, file != nullptr ? file : "");
    AppendOverview(*this, buffer, capacity, length);

    // Passed as an argument, not as the format, so a percent sign in a file or allocator name is
    // printed as it is.
    PrintToConsole("%s", buffer);
    LogMessage(buffer, 0, "", __LINE__, kLogModeOutOfMemory, 0, 0);
    if (buffer != fallbackBuffer)
        Deallocate(buffer, kMemTempAlloc);
}
