/*
 * Grows a table of separately allocated blocks as they are locked, trims it to the final stream
 * size on completion and frees what remains on destruction.
 */
#include "Runtime/Serialization/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Memory/MemoryManager.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label)
    : m_Size(0)
    , m_LockCount(0)
    , m_Label(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        FreeWithLabel(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<uint8_t*>(AllocateWithLabel(kBlockSize, 16, m_Label, 0, "", __LINE__)));
}

int BlockMemoryCacheWriter::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    if (static_cast<size_t>(block) + 1 > m_Blocks.size())
        ResizeBlocks(static_cast<size_t>(block) + 1);
    *begin = m_Blocks[block];
    *end = *begin + kBlockSize;
    return ++m_LockCount;
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Size = static_cast<uint32_t>(size);
    // Keeps one block beyond the full ones: 600 bytes leave 600 / 256 + 1 = 3 blocks, 512 bytes
    // also leave 3, and an empty stream leaves 1.
    ResizeBlocks(size / kBlockSize + 1);
    return true;
}
