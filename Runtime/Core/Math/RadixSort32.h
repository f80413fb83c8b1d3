// Least-significant-byte radix sort of 32-bit keys. The result is a rank array (indices into
// the keys in sorted order); it is kept between calls so that sorting by several keys in turn
// orders by the last key first, ties broken by the earlier keys.
#pragma once

#include <cstdint>

class RadixSort32
{
public:
    RadixSort32();
    ~RadixSort32();

    // Stable. When the key count differs from the previous call the ranks start over from
    // 0, 1, 2, ... Ranks() is null after an allocation failure.
    RadixSort32& Sort(const uint32_t* keys, uint32_t count, bool signedKeys);
    const uint32_t* Ranks() const { return m_Ranks; }

private:
    RadixSort32(const RadixSort32&) = delete;
    RadixSort32& operator=(const RadixSort32&) = delete;

    bool PrepareRanks(uint32_t count);

    uint32_t m_Histogram[4][256];
    uint32_t m_Offsets[256];
    uint32_t m_Capacity;
    uint32_t m_CurrentCount;
    uint32_t* m_Ranks;
    uint32_t* m_Ranks2;
};
