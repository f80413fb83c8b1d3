/*
 * Byte stream over one buffer with two cursors: writes append at m_Size and reads advance
 * m_Position, so a stream just written can be read from its start without a rewind. Memory handed
 * in by the caller begins full, size equal to capacity, so the first write moves the contents into
 * an owned buffer and the caller's bytes stay as they were.
 */
#include "Runtime/Physics/MemoryStream.h"

#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"

MemoryStream::MemoryStream(const void* data, uint32_t size)
    : m_Owned(data == nullptr)
    , m_Position(0)
    , m_Size(data != nullptr ? size : 0)
    , m_Capacity(size)
    , m_Buffer(nullptr)
{
    if (data != nullptr)
        m_Buffer = static_cast<uint8_t*>(const_cast<void*>(data));
    else if (size > 0)
        m_Buffer = static_cast<uint8_t*>(DUROZ_MALLOC(kMemPhysics, size));
}

MemoryStream::~MemoryStream()
{
    if (m_Owned && m_Buffer != nullptr)
        DUROZ_FREE(kMemPhysics, m_Buffer);
}

bool MemoryStream::ReadBuffer(void* buffer, uint32_t size)
{
    // Summed in 64 bits: a 32-bit sum could wrap for a large size and pass the test.
    if (buffer == nullptr || (uint64_t)m_Position + size > m_Size)
        return false;
    std::memcpy(buffer, m_Buffer + m_Position, size);
    m_Position += size;
    return true;
}

void MemoryStream::StoreBuffer(const void* buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    if ((uint64_t)m_Size + size >= m_Capacity)
    {
        const uint64_t grown = (uint64_t)m_Capacity + (size <= 4096 ? 4096u : 2ull * size);
        if (grown > 0xFFFFFFFFull)
            return;
        uint8_t* bigger = static_cast<uint8_t*>(DUROZ_MALLOC(kMemPhysics, (size_t)grown));
        if (m_Size > 0)
            std::memcpy(bigger, m_Buffer, m_Size);
        if (m_Owned && m_Buffer != nullptr)
            DUROZ_FREE(kMemPhysics, m_Buffer);
        m_Buffer = bigger;
        m_Capacity = (uint32_t)grown;
        m_Owned = true;
    }
    std::memcpy(m_Buffer + m_Size, buffer, size);
    m_Size += size;
}
