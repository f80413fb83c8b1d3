/*
 * Counts blocks through an allocation hook that adds one to the calling thread's current scope.
 * Scopes form a stack linked by m_Outer, so they must end on their own thread in reverse order of
 * creation. A block counts for the innermost scope and is not added to the outer ones.
 */
#include "Tests/Support/HeapAllocationCount.h"
#include <cstddef>
#include "Tests/Support/SanitizerAllocationHook.h"

namespace HeapAllocationCountDetail
{
    // The innermost scope of this thread: other threads' blocks are not counted.
    thread_local HeapAllocationCountScope* tCurrent = nullptr;

    void OnAllocate(const volatile void*, size_t)
    {
        HeapAllocationCountScope::NoteAllocation();
    }

    bool Install()
    {
        // Installed once per process; later calls return the first result.
        static const bool installed = SanitizerAllocationHook::Install(&OnAllocate);
        return installed;
    }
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
