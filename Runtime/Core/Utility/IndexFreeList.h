// Hands out small integer IDs from 1 up and reuses released ones, last released first.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"

class IndexFreeList
{
public:
    IndexFreeList();

    uint32_t Allocate();
    // Indices that were never handed out (0, or beyond the list) are ignored.
    void Release(uint32_t index);

private:
    // Element i holds the next free index after i; index 0 is never handed out.
    dynamic_array<uint32_t> m_Next;
    uint32_t m_Head;
};
