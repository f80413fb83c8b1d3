#include "Runtime/Serialization/MemoryCacherReadBlocks.h"

int MemoryCacherReadBlocks::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    // Blocks at or past the end may not exist in the table at all.
    const size_t start = static_cast<size_t>(block) * m_BlockSize;
    if (block < 0 || m_Blocks == nullptr || start >= m_Size)
    {
        *begin = nullptr;
        *end = nullptr;
        return 1;
    }
    *begin = m_Blocks[block];
    *end = *begin + (m_Size - start < m_BlockSize ? m_Size - start : m_BlockSize);
    return 1;
}
