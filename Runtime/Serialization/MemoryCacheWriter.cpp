/*
 * Grows the target array as blocks are locked, then cuts it to the final size.
 */
#include "Runtime/Serialization/MemoryCacheWriter.h"

bool MemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Data->resize_uninitialized(static_cast<uint32_t>(size));
    if (m_Data->owns_data() && m_Data->capacity() > m_Data->size())
    {
        // The array keeps exactly the bytes written.
        dynamic_array<uint8_t> exact(m_Data->get_memory_label());
        // Built with the same memory label, so the swapped-in storage belongs where the old one
        // did.
        exact.assign(m_Data->begin(), m_Data->end());
        m_Data->swap(exact);
    }
    return true;
}

int MemoryCacheWriter::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    const uint32_t needed = static_cast<uint32_t>(kBlockSize) * (static_cast<uint32_t>(block) + 1);
    if (needed > m_Data->size())
    {
        if (needed > m_Data->capacity())
        {
            // Doubling keeps reallocations rare. Growing may move the bytes, so pointers from
            // earlier locks are then no longer valid.
            const uint32_t doubled = m_Data->capacity() * 2;
            m_Data->reserve(doubled >= needed ? doubled : needed);
        }
        m_Data->resize_uninitialized(needed);
    }
    *begin = m_Data->data() + static_cast<size_t>(kBlockSize) * block;
    *end = *begin + kBlockSize;
    return ++m_LockCount;
}
