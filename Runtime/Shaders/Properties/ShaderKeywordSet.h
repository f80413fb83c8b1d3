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

    ShaderKeywordSet& operator|=(const ShaderKeywordSet& other)
    {
        m_Bits[0] |= other.m_Bits[0];
        m_Bits[1] |= other.m_Bits[1];
        return *this;
    }
    ShaderKeywordSet& operator&=(const ShaderKeywordSet& other)
    {
        m_Bits[0] &= other.m_Bits[0];
        m_Bits[1] &= other.m_Bits[1];
        return *this;
    }
    ShaderKeywordSet operator|(const ShaderKeywordSet& other) const { return ShaderKeywordSet(*this) |= other; }
    ShaderKeywordSet operator&(const ShaderKeywordSet& other) const { return ShaderKeywordSet(*this) &= other; }
    ShaderKeywordSet operator~() const
    {
        ShaderKeywordSet result;
        result.m_Bits[0] = ~m_Bits[0];
        result.m_Bits[1] = ~m_Bits[1];
        return result;
    }
    bool operator==(const ShaderKeywordSet& other) const { return m_Bits[0] == other.m_Bits[0] && m_Bits[1] == other.m_Bits[1]; }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }

private:
    uint32_t m_Bits[2];
};

// The keywords that are on for the next draw.
extern ShaderKeywordSet g_ShaderKeywords;

// The index of a keyword name, registered when new; the 19 built-in keywords always own 0 to
// 18. A new name once 64 exist gives 64, which sets no bit.
int CreateShaderKeyword(const char* name);
// Forgets every name; the next use registers the built-ins again.
void CleanupShaderKeywords();
