#include "Tests/Support/HeapAllocationCount.h"
#include <cstddef>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own entry point; g++ ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, size_t), void (*onFree)(const volatile void*));
#endif

namespace HeapAllocationCountDetail
{
    // The innermost scope of this thread: other threads' blocks are not counted.
    thread_local HeapAllocationCountScope* tCurrent = nullptr;

#if defined(__SANITIZE_ADDRESS__)
    void OnAllocate(const volatile void*, size_t)
    {
        HeapAllocationCountScope::NoteAllocation();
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

HeapAllocationCountScope::HeapAllocationCountScope()
    : m_Count(0)
    , m_Outer(HeapAllocationCountDetail::tCurrent)
{
    HeapAllocationCountDetail::Install();
    HeapAllocationCountDetail::tCurrent = this;
}

HeapAllocationCountScope::~HeapAllocationCountScope()
{
    HeapAllocationCountDetail::tCurrent = m_Outer;
}

bool HeapAllocationCountScope::Available()
{
    return HeapAllocationCountDetail::Install();
}

void HeapAllocationCountScope::NoteAllocation()
{
    if (HeapAllocationCountScope* scope = HeapAllocationCountDetail::tCurrent)
        scope->m_Count++;
}
