// The global allocation operators: the system heap under "NewDelete", aligned to at least 16.
// They are linked into each program rather than into the engine library: a program's own
// definitions win over every shared library's, the sanitizer runtime's included.
#include "Runtime/Core/Memory/MemoryManager.h"
#include <new>

namespace
{
    // Shared by all forms of new. A null result is passed up, and each operator decides what to
    // make of it: the throwing forms raise std::bad_alloc, the nothrow forms return it.
    void* OperatorNew(size_t size, size_t alignment, const char* site)
    {
        // new must return a non-null pointer even for zero bytes, so 0 is raised to 4.
        return AllocateWithLabel(size == 0 ? 4 : size, alignment, kMemNewDelete, kAllocateOptionNone, site, 0);
    }
}

void* operator new(size_t size)
{
    void* ptr = OperatorNew(size, 16, "Overloaded New");
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}

// The array forms differ from the single ones only in the site string.
void* operator new[](size_t size)
{
    void* ptr = OperatorNew(size, 16, "Overloaded New[]");
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}

// Being noexcept, this form must hand null back: an exception leaving it would end the program.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return OperatorNew(size, 16, "Overloaded New");
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return OperatorNew(size, 16, "Overloaded New[]");
}

// Chosen by the compiler for types aligned beyond the default of new; an alignas(64) type arrives
// here with 64.
void* operator new(size_t size, std::align_val_t alignment)
{
    void* ptr = OperatorNew(size, size_t(alignment), "Overloaded New");
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    void* ptr = OperatorNew(size, size_t(alignment), "Overloaded New[]");
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return OperatorNew(size, size_t(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return OperatorNew(size, size_t(alignment), "Overloaded New[]");
}

// Every delete names the label that OperatorNew allocated under; the two must stay the same. The
// size and alignment some forms receive are not used.
void operator delete(void* ptr) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete[](void* ptr) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete(void* ptr, size_t) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete[](void* ptr, size_t) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
// The nothrow forms of delete run when a constructor throws inside a new (std::nothrow)
// expression.
void operator delete(void* ptr, const std::nothrow_t&) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete(void* ptr, std::align_val_t) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete[](void* ptr, std::align_val_t) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
// Sized and aligned forms end in the same call, so it does not matter which one the compiler picks
// for a block.
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
