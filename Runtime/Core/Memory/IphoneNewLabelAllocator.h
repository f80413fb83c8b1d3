// The thin system-heap allocator behind global new and delete ("NewDelete"). It keeps no
// statistics; a registry of its blocks tells which pointers the C heap handed out to it, since
// the heap's block-size query must never see any other pointer.
#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/LiveBlockRegistry.h"
#include "Runtime/Core/Memory/AllocatorLock.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    // The heap's usable size, so that a block moved to another label keeps its bytes.
    size_t GetPtrSize(const void* ptr) const override;

    // The system heap's size of one of this allocator's blocks; 0 for any other pointer.
    size_t GetSystemBlockSize(const void* ptr);

private:
    LiveBlockRegistry m_Registry;
    AllocatorLock m_Lock;
};
