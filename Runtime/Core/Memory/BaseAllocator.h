// Common base of every allocator behind the memory labels: statistics and the virtual
// operations the manager routes through.
#pragma once

#include <cstddef>
#include <cstdint>

// Allocation headers hold (size << 1) | flag in 32 bits, so larger requests are refused.
const size_t kMaxAllocationSize = 0x7FFFFFFFu;
// Alignments are 32-bit byte counts and powers of two.
const size_t kMaxAllocationAlignment = 0x80000000u;

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() {}

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void* Reallocate(void* ptr, size_t size, size_t alignment);
    virtual void Deallocate(void* ptr) = 0;
    virtual bool Contains(const void* ptr) = 0;
    virtual bool IsAssigned() const { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual bool ValidatePointer(void*) { return true; }
    virtual size_t GetAllocatedMemorySize() const { return m_TotalRequestedBytes; }
    virtual size_t GetAllocatorSizeTotalUsed() const { return size_t(m_TotalRequestedBytes) + m_BookKeepingMemoryUsage; }
    virtual size_t GetReservedMemorySize() const { return m_TotalReservedMemory; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakRequestedBytes; }
    virtual void GetFreeBlockHistogram(uint32_t*, int) {}
    virtual void GetUsedBlockHistogram(uint32_t*, int) {}
    virtual size_t GetPtrSize(const void*) const { return 0; }
    virtual void* GetAllocationHeader(const void*) { return nullptr; }
    virtual const char* GetName() const { return m_Name; }
    virtual void ThreadInitialize(BaseAllocator*) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool) {}
    // Frees the block when this allocator holds it; answers whether it did. Allocators that
    // can answer both with one look override it.
    virtual bool TryDeallocate(void* ptr);

    int GetAllocatorIndex() const { return m_AllocatorIdentifier; }
    uint32_t GetNumberOfAllocations() const { return m_NumAllocations; }
    size_t GetBookKeepingMemorySize() const { return m_BookKeepingMemoryUsage; }

    // Allocator objects made with new live under "NewDelete", and the deleting destructor hands
    // them back there.
    static void* operator new(size_t size);
    static void* operator new(size_t, void* where) { return where; }
    static void operator delete(void* ptr);
    static void operator delete(void*, void*) {}

protected:
    void RegisterAllocation(uint32_t size, uint32_t overhead)
    {
        m_TotalRequestedBytes += size;
        m_BookKeepingMemoryUsage += overhead;
        if (m_TotalRequestedBytes > m_PeakRequestedBytes)
            m_PeakRequestedBytes = m_TotalRequestedBytes;
        ++m_NumAllocations;
    }
    void RegisterDeallocation(uint32_t size, uint32_t overhead)
    {
        m_TotalRequestedBytes -= size;
        m_BookKeepingMemoryUsage -= overhead;
        --m_NumAllocations;
    }

    const char* m_Name;
    int m_AllocatorIdentifier;
    uint32_t m_TotalRequestedBytes;
    uint32_t m_TotalReservedMemory;
    uint32_t m_BookKeepingMemoryUsage;
    uint32_t m_PeakRequestedBytes;
    uint32_t m_NumAllocations;

private:
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;
};
