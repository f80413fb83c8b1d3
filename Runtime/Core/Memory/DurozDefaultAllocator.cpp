/*
 * Hands out blocks of the low-level allocator with a header in front that records size and
 * padding, and enters each user pointer in a registry. Contains and TryDeallocate go by the
 * registry alone, so a pointer is looked up there before its header is read. The lock guards the
 * registry and the totals, which change together in RegisterBlock and UnregisterBlock; obtaining,
 * resizing and copying blocks happens outside it.
 */
#include "Runtime/Core/Memory/DurozDefaultAllocator.h"
#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include <algorithm>
#include <cstring>

template<class LLAllocator>
DurozDefaultAllocator<LLAllocator>::DurozDefaultAllocator(const char* name)
    : BaseAllocator(name)
    , m_TotalAllocatedBytes(0)
{
}

template<class LLAllocator>
bool DurozDefaultAllocator<LLAllocator>::RegisterBlock(void* user, size_t size)
{
    size_t tablesBefore = m_Registry.GetTableBytes();
    bool added = m_Registry.Add(user);
    // Booked before the result is looked at, so any tables a failed Add leaves behind are counted
    // too.
    m_BookKeepingMemoryUsage += uint32_t(m_Registry.GetTableBytes() - tablesBefore);
    if (!added)
        return false;
    RegisterAllocation(uint32_t(size), kOverheadPerAllocation);
    m_TotalAllocatedBytes += size + kOverheadPerAllocation;
    return true;
}

template<class LLAllocator>
bool DurozDefaultAllocator<LLAllocator>::UnregisterBlock(void* user)
{
    size_t tablesBefore = m_Registry.GetTableBytes();
    if (!m_Registry.Remove(user))
        return false;
    // The header is only read once the registry vouched for the block.
    size_t size = AllocationHeader::GetSize(user);
    // Removing the last block of a leaf drops the leaf, so the tables can shrink here.
    m_BookKeepingMemoryUsage -= uint32_t(tablesBefore - m_Registry.GetTableBytes());
    RegisterDeallocation(uint32_t(size), kOverheadPerAllocation);
    m_TotalAllocatedBytes -= size + kOverheadPerAllocation;
    return true;
}

template<class LLAllocator>
void* DurozDefaultAllocator<LLAllocator>::Allocate(size_t size, size_t alignment)
{
    // Both limits fit in 32 bits, so the uint32_t casts in the bookkeeping lose nothing. The first
    // size refused is 1 << 31.
    if (size > kMaxAllocationSize || alignment > kMaxAllocationAlignment)
        return NULL;
    void* underlying = LLAllocator::Malloc(AllocationHeader::UnderlyingSize(size, alignment));
    if (underlying == NULL)
        return NULL;
    void* user = AllocationHeader::Place(underlying, AllocationHeader::PaddingFor(underlying, alignment), size);

    AllocatorLock::AutoLock lock(m_Lock);
    if (!RegisterBlock(user, size))
    {
        LLAllocator::Free(underlying);
        return NULL;
    }
    return user;
}

template<class LLAllocator>
void DurozDefaultAllocator<LLAllocator>::Deallocate(void* ptr)
{
    // A block the registry did not hold is still this allocator's to free.
    if (ptr != NULL && !TryDeallocate(ptr))
        LLAllocator::Free(AllocationHeader::GetUnderlying(ptr));
}

template<class LLAllocator>
bool DurozDefaultAllocator<LLAllocator>::TryDeallocate(void* ptr)
{
    {
        // The scope ends the lock before the free. Once the pointer is struck off, a second call
        // racing for the same block gets false, so one caller alone goes on to free it.
        AllocatorLock::AutoLock lock(m_Lock);
        if (!UnregisterBlock(ptr))
            return false;
    }
    LLAllocator::Free(AllocationHeader::GetUnderlying(ptr));
    return true;
}

template<class LLAllocator>
void* DurozDefaultAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == NULL)
        return Allocate(size, alignment);
    if (size > kMaxAllocationSize || alignment > kMaxAllocationAlignment)
        return NULL;

    size_t oldSize = AllocationHeader::GetSize(ptr);
    uint32_t oldPadding = AllocationHeader::GetPadding(ptr);
    char* oldUnderlying = AllocationHeader::GetUnderlying(ptr);
    // Shrinking 5000 bytes to 10 keeps 10; growing 100 to 5000 keeps 100.
    size_t kept = std::min(oldSize, size);
    // The kept bytes sit behind the old padding until they are moved, so the new underlying
    // block must reach that far even when the alignment shrank.
    size_t request = std::max(AllocationHeader::UnderlyingSize(size, alignment), size_t(oldPadding) + AllocationHeader::kHeaderSize + kept);

    {
        AllocatorLock::AutoLock lock(m_Lock);
        // This must come before Realloc. Once the old address is given back, another thread may
        // receive and register it, and a removal done afterwards would strike off that thread's
        // block.
        UnregisterBlock(ptr);
    }
    // The C heap's work and the copying are done outside the lock, as in Allocate.
    char* underlying = static_cast<char*>(LLAllocator::Realloc(oldUnderlying, request));
    if (underlying == NULL)
    {
        AllocatorLock::AutoLock lock(m_Lock);
        // The caller keeps ptr when the resize fails, so the old block goes back on the books with
        // its old size.
        RegisterBlock(ptr, oldSize);
        return NULL;
    }
    uint32_t padding = AllocationHeader::PaddingFor(underlying, alignment);
    // Realloc preserves offsets from the underlying start, but a new address may need another
    // padding. Source and target can overlap, hence memmove, and the move precedes Place because
    // the new header may land on bytes not yet moved.
    if (padding != oldPadding)
        memmove(underlying + padding + AllocationHeader::kHeaderSize, underlying + oldPadding + AllocationHeader::kHeaderSize, kept);
    void* user = AllocationHeader::Place(underlying, padding, size);
    bool registered;
    {
        AllocatorLock::AutoLock lock(m_Lock);
        registered = RegisterBlock(user, size);
    }
    if (!registered)
    {
        LLAllocator::Free(underlying);
        return NULL;
    }
    return user;
}

template<class LLAllocator>
bool DurozDefaultAllocator<LLAllocator>::Contains(const void* ptr)
{
    AllocatorLock::AutoLock lock(m_Lock);
    return m_Registry.Contains(ptr);
}

template<class LLAllocator>
size_t DurozDefaultAllocator<LLAllocator>::GetPtrSize(const void* ptr) const
{
    // Reads the header without asking the registry, so ptr must be the start of a live block.
    return AllocationHeader::GetSize(ptr);
}

// The member definitions are visible only in this source file, so each low-level allocator in use
// needs an instantiation here.
template class DurozDefaultAllocator<LowLevelAllocator>;
