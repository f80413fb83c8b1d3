/*
 * Serves a byte array either by copying a range or by lending pointers to its fixed-size blocks.
 */
#include "Runtime/Serialization/MemoryCacheReader.h"
#include <cstring>

void MemoryCacheReader::DirectRead(void* destination, size_t position, size_t size)
{
    const size_t length = m_Data->size();
    // Subtracts instead of adding position and size, which could wrap. Reading 10 bytes at 95 of
    // 100 copies 5 and zero-fills 5.
    const size_t available = position < length ? (size < length - position ? size : length - position) : 0;
    if (available > 0)
        memcpy(destination, m_Data->data() + position, available);
    if (available < size)
        memset(static_cast<uint8_t*>(destination) + available, 0, size - available);
}

int MemoryCacheReader::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    const size_t start = static_cast<size_t>(block) * kBlockSize;
    const size_t length = m_Data->size();
    if (block < 0 || start >= length)
    {
        *begin = nullptr;
        *end = nullptr;
    }
    else
    {
        uint8_t* data = const_cast<uint8_t*>(m_Data->data());
        *begin = data + start;
        *end = *begin + (length - start < static_cast<size_t>(kBlockSize) ? length - start : static_cast<size_t>(kBlockSize));
    }
    // Counts even when the block lies past the end and both pointers are null.
    return ++m_LockCount;
}
