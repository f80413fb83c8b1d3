// Heap blocks the calling thread asks for while the scope lives. The engine's labelled and
// global-new allocations all end in the C heap; AddressSanitizer's allocation hook sees them
// there. Without the sanitizer nothing is seen (tests skip when Available() is false) unless
// the program hands its own view of the heap to NoteAllocation.
#pragma once

#include <cstdint>

class HeapAllocationCountScope
{
public:
    HeapAllocationCountScope();
    ~HeapAllocationCountScope();
    HeapAllocationCountScope(const HeapAllocationCountScope&) = delete;
    HeapAllocationCountScope& operator=(const HeapAllocationCountScope&) = delete;

    uint64_t Count() const { return m_Count; }
    static bool Available();
    // One block for the calling thread's innermost scope, if it has one.
    static void NoteAllocation();

private:
    uint64_t m_Count;
    HeapAllocationCountScope* m_Outer;
};
