#include "Runtime/Objects/DynamicBitset.h"
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"

DynamicBitset::~DynamicBitset()
{
    if (m_Words != nullptr)
        FreeWithLabel(m_Words, kMemNewDelete);
}

bool DynamicBitset::Resize(uint32_t bitCount, bool fill)
{
    if (bitCount == m_BitCount)
        return true;
    if (bitCount == 0)
    {
        if (m_Words != nullptr)
            FreeWithLabel(m_Words, kMemNewDelete);
        m_Words = nullptr;
        m_BitCount = 0;
        m_WordCount = 0;
        return true;
    }

    uint32_t wordCount = (uint32_t)(((uint64_t)bitCount + 31) / 32);
    uint32_t* words = static_cast<uint32_t*>(AllocateWithLabel(sizeof(uint32_t) * (size_t)wordCount, alignof(uint32_t), kMemNewDelete, 0, "", __LINE__));
    if (words == nullptr)
        return false;

    const uint32_t fillWord = fill ? 0xFFFFFFFFu : 0u;
    uint32_t kept = wordCount < m_WordCount ? wordCount : m_WordCount;
    if (kept != 0)
        memcpy(words, m_Words, sizeof(uint32_t) * kept);
    for (uint32_t i = kept; i < wordCount; i++)
        words[i] = fillWord;

    // The old last word's unused bits become new bits when the set grows.
    uint32_t oldUsed = m_BitCount & 31;
    if (bitCount > m_BitCount && oldUsed != 0 && m_WordCount <= wordCount)
    {
        uint32_t unusedMask = ~((1u << oldUsed) - 1u);
        uint32_t& last = words[m_WordCount - 1];
        last = fill ? (last | unusedMask) : (last & ~unusedMask);
    }

    uint32_t newUsed = bitCount & 31;
    if (newUsed != 0)
        words[wordCount - 1] &= (1u << newUsed) - 1u;

    if (m_Words != nullptr)
        FreeWithLabel(m_Words, kMemNewDelete);
    m_Words = words;
    m_BitCount = bitCount;
    m_WordCount = wordCount;
    return true;
}
