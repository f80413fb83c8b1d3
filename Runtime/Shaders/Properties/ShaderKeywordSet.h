// A set of shader keywords by their registry index 0 to 63.
#pragma once

#include <cstdint>

class ShaderKeywordSet
{
public:
    enum
    {
        kMaxKeywords = 64
    };

    ShaderKeywordSet() { m_Bits[0] = m_Bits[1] = 0; }

    void Enable(int index)
    {
        if (index >= 0 && index < kMaxKeywords)
            m_Bits[index >> 5] |= 1u << (index & 31);
    }
    void Disable(int index)
    {
        if (index >= 0 && index < kMaxKeywords)
            m_Bits[index >> 5] &= ~(1u << (index & 31));
    }
    bool IsEnabled(int index) const
    {
        return index >= 0 && index < kMaxKeywords && ((m_Bits[index >> 5] >> (index & 31)) & 1u) != 0;
    }
    void Reset() { m_Bits[0] = m_Bits[1] = 0; }
    bool IsEmpty() const { return m_Bits[0] == 0 && m_Bits[1] == 0; }
    // Word 0 holds indices 0 to 31, word 1 holds 32 to 63.
    uint32_t GetWord(int word) const { return m_Bits[word & 1]; }

private:
    uint32_t m_Bits[2];
};
