// A bit set of run-time size: bit i is bit (i & 31) of word i / 32.
#pragma once

#include <cstdint>
#include <cstring>

class DynamicBitset
{
public:
    DynamicBitset()
        : m_Words(nullptr)
        , m_BitCount(0)
        , m_WordCount(0) {}
    ~DynamicBitset();

    DynamicBitset(const DynamicBitset&) = delete;
    DynamicBitset& operator=(const DynamicBitset&) = delete;

    // New bits take the fill value; bits above the new count are cleared in the last word.
    // False (and the set unchanged) when the words could not be had.
    bool Resize(uint32_t bitCount, bool fill = false);

    void SetBit(uint32_t index, bool value)
    {
        uint32_t mask = 1u << (index & 31);
        if (value)
            m_Words[index >> 5] |= mask;
        else
            m_Words[index >> 5] &= ~mask;
    }
    // Every bit clear, the size kept.
    void ClearAll()
    {
        if (m_Words != nullptr)
            memset(m_Words, 0, sizeof(uint32_t) * m_WordCount);
    }
    bool TestBit(uint32_t index) const { return (m_Words[index >> 5] >> (index & 31)) & 1u; }
    // Out-of-range indices read as clear.
    bool TestBitChecked(uint32_t index) const { return index < m_BitCount && TestBit(index); }

    uint32_t GetBitCount() const { return m_BitCount; }
    uint32_t GetWordCount() const { return m_WordCount; }
    const uint32_t* GetWords() const { return m_Words; }

private:
    uint32_t* m_Words;
    uint32_t m_BitCount;
    uint32_t m_WordCount;
};
