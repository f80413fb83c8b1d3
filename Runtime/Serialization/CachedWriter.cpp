/*
 * Keeps one block of the sink locked at a time and copies bytes straight into it, moving the lock
 * on as soon as the block is full. InitWrite has to come first, since the other calls go through
 * the sink it stores. CompleteWriting ends the run by releasing the last block and handing over
 * the total size.
 */
#include "Runtime/Serialization/CachedWriter.h"

void CachedWriter::InitWrite(CacheWriterBase& writer)
{
    m_Writer = &writer;
    m_Block = 0;
    m_Writer->LockCacheBlock(0, &m_CacheStart, &m_CacheEnd);
    m_Cache = m_CacheStart;
}

// With 256-byte blocks, position 600 gives block 2 and a cursor 88 bytes into it.
void CachedWriter::LockBlock(size_t position)
{
    const size_t blockSize = m_Writer->GetCacheSize();
    const int block = static_cast<int>(position / blockSize);
    if (block != m_Block)
    {
        // The old block is released before the next is locked, so the writer holds at most one
        // lock.
        m_Writer->UnlockCacheBlock(m_Block);
        m_Block = block;
        m_Writer->LockCacheBlock(block, &m_CacheStart, &m_CacheEnd);
    }
    m_Cache = m_CacheStart + (position - static_cast<size_t>(block) * blockSize);
}

void CachedWriter::WriteSlow(const void* data, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(data);
    for (;;)
    {
        const size_t room = static_cast<size_t>(m_CacheEnd - m_Cache);
        const size_t piece = size < room ? size : room;
        memcpy(m_Cache, in, piece);
        m_Cache += piece;
        in += piece;
        size -= piece;
        // A filled block hands over to the next one at once, so the fast path always has room.
        if (m_Cache == m_CacheEnd)
            LockBlock(GetPosition());
        if (size == 0)
            return;
    }
}

void CachedWriter::Align4()
{
    // The offset is taken from the block start, so it matches the alignment of the whole position
    // only while the block size is a multiple of 4.
    const uint8_t zero = 0;
    while ((static_cast<size_t>(m_Cache - m_CacheStart) & 3) != 0)
        Write(zero);
}

bool CachedWriter::CompleteWriting()
{
    // The size counts up to the cursor, so the unused rest of the last block is left out.
    const size_t size = GetPosition();
    m_Writer->UnlockCacheBlock(m_Block);
    return m_Writer->CompleteWriting(size);
}
