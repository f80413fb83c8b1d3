/*
 * Keeps the free indices as a linked list inside m_Next, with m_Head as the next one to hand out;
 * when m_Head equals the array's size, nothing released is left and Allocate grows the array.
 */
#include "Runtime/Core/Utility/IndexFreeList.h"

IndexFreeList::IndexFreeList()
    : m_Next(kMemDynamicArray)
    , m_Head(1)
{
    // Fills the unused slot 0, so that the size is 1 and equals m_Head: the first Allocate then
    // appends element 1.
    m_Next.push_back(2);
}

uint32_t IndexFreeList::Allocate()
{
    uint32_t index = m_Head;
    if (index == m_Next.size())
        m_Next.push_back(index + 1);
    m_Head = m_Next[index];
    return index;
}

void IndexFreeList::Release(uint32_t index)
{
    // Writing outside the list would corrupt memory.
    if (index == 0 || index >= m_Next.size())
        return;
    // Duplicates aren't detected, so an index must be released once per Allocate.
    m_Next[index] = m_Head;
    m_Head = index;
}
