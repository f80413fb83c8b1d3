// Standard-library allocator that serves containers from a memory label.
#pragma once

#include <cstddef>
#include "Runtime/Core/Memory/MemoryManager.h"

// Holds no state: the label is part of the type.
template<class T, MemoryLabel Label = kMemSTL>
class stl_allocator
{
public:
    using value_type = T;
    // Needed because the library can only rebind allocators by itself when all template parameters
    // are types, and Label is a value.
    template<class U>
    struct rebind
    {
        typedef stl_allocator<U, Label> other;
    };

    stl_allocator() noexcept {}
    template<class U>
    stl_allocator(const stl_allocator<U, Label>&) noexcept {}

    T* allocate(size_t n)
    {
        void* p = AllocateWithLabel(n * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, Label, 0, "", __LINE__);
        // Containers do not test for null, so failure has to be thrown.
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { FreeWithLabel(p, Label); }

    // Any instance can free another's blocks.
    template<class U>
    bool operator==(const stl_allocator<U, Label>&) const noexcept { return true; }
    template<class U>
    bool operator!=(const stl_allocator<U, Label>&) const noexcept { return false; }
};
