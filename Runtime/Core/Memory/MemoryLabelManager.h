// The one process-wide memory manager: which allocator serves each label, the per-thread
// temporary label, the out-of-memory report and the totals. It and its start-up allocators live
// in a static arena, since they exist before any heap does.
#pragma once

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/CoreString.h"
#include <atomic>

class BaseAllocator;
class StackAllocator;
template<class T>
class TLSAllocator;
template<class T>
class DynamicHeapAllocator;
class LowLevelAllocator;

class MemoryLabelManager
{
public:
    enum
    {
        kMaxAllocators = 16
    };
    enum
    {
        kMainThreadTempSize = 128 * 1024,
        kThreadTempSize = 64 * 1024
    };

    MemoryLabelManager();

    void* Allocate(size_t size, size_t alignment, MemoryLabel label, int flags, const char* file, int line);
    void* Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label, int flags, const char* file, int line);
    void Deallocate(void* ptr, MemoryLabel label);
    // Frees a block whose label is not known.
    void DeallocateByPtr(void* ptr);

    // Null for label 86 and above, and for negative labels.
    BaseAllocator* GetAllocator(MemoryLabel label) const;
    BaseAllocator* GetAllocatorContainingPtr(const void* ptr);

    // On the main thread the first call creates the allocators. stackSize 0 takes the default.
    void ThreadInitialize(size_t stackSize);
    // On the main thread this also ends labelled allocation: every label falls back.
    void ThreadCleanup();
    void FrameMaintenance(bool cleanup);

    size_t GetTotalAllocatedMemory();
    size_t GetTotalReservedMemory();
    size_t GetTotalUnusedReservedMemory();

    void AppendMemoryOverview(core::string& text);
    void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);

    bool IsInitialized() const { return m_IsInitialized.load(std::memory_order_acquire); }
    bool AllocatorsCreated() const { return m_AllocatorsCreated; }
    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetRegisteredAllocator(int index) const { return index >= 0 && index < m_NumAllocators ? m_Allocators[index] : nullptr; }
    BaseAllocator* GetFallbackAllocator() const;
    TLSAllocator<StackAllocator>* GetTemporaryAllocator() const { return m_TempAllocator; }

    // Every entry point's alignment: a multiple of 16 (1 to 16 give 16, 17 to 32 give 32), and a
    // power of two as the header placement needs. 0 for alignments no allocator can give.
    static size_t RoundAlignment(size_t alignment);

private:
    MemoryLabelManager(const MemoryLabelManager&) = delete;
    MemoryLabelManager& operator=(const MemoryLabelManager&) = delete;

    void InitializeAllocators();
    void RegisterAllocator(BaseAllocator* allocator);
    // Allocators of a finished session still own the blocks they handed out.
    BaseAllocator* GetRetiredAllocatorContainingPtr(const void* ptr);

    int m_NumAllocators;
    bool m_AllocatorsCreated;
    std::atomic<bool> m_IsInitialized;
    TLSAllocator<StackAllocator>* m_TempAllocator;
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackAllocator;
    BaseAllocator* m_Allocators[kMaxAllocators];
    BaseAllocator* m_AllocatorMap[kMemLabelCount];
    BaseAllocator* m_RetiredAllocators[kMaxAllocators];
    int m_NumRetiredAllocators;
};

// Created on the first call, which any static initialiser's first allocation makes.
MemoryLabelManager& CreateMemoryLabelManager();
extern std::atomic<MemoryLabelManager*> gMemoryLabelManager;

inline MemoryLabelManager& GetMemoryLabelManager()
{
    MemoryLabelManager* manager = gMemoryLabelManager.load(std::memory_order_acquire);
    return manager != nullptr ? *manager : CreateMemoryLabelManager();
}
