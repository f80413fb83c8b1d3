/*
 * Sorts 32-bit keys by moving indices, never the keys, in up to four stable byte passes from low
 * to high. PrepareRanks supplies the starting order: the previous ranks when the count is
 * unchanged, otherwise 0, 1, 2 and so on. Sort then scatters from one rank buffer into the other
 * and swaps them after each pass, so m_Ranks holds the latest order. It returns itself, which lets
 * calls be chained.
 */
#include "Runtime/Core/Math/RadixSort32.h"
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"

static uint32_t* AllocateRanks(uint32_t count)
{
    return static_cast<uint32_t*>(AllocateWithLabel(size_t(count) * sizeof(uint32_t), 16, kMemNewDelete,
                                                    kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
}

RadixSort32::RadixSort32()
    : m_Capacity(0)
    , m_CurrentCount(0)
    , m_Ranks(nullptr)
    , m_Ranks2(nullptr)
{
    memset(m_Histogram, 0, sizeof(m_Histogram));
    memset(m_Offsets, 0, sizeof(m_Offsets));
}

RadixSort32::~RadixSort32()
{
    FreeWithLabel(m_Ranks, kMemNewDelete);
    FreeWithLabel(m_Ranks2, kMemNewDelete);
}

bool RadixSort32::PrepareRanks(uint32_t count)
{
    // Keeping the ranks here is what lets an earlier sort break ties in this one.
    if (m_Ranks != nullptr && count == m_CurrentCount)
        return true;
    if (m_Ranks == nullptr || m_Capacity < count)
    {
        FreeWithLabel(m_Ranks, kMemNewDelete);
        FreeWithLabel(m_Ranks2, kMemNewDelete);
        // The old ranks need no copying: growing implies a new count, so they are refilled below.
        m_Ranks = AllocateRanks(count);
        m_Ranks2 = AllocateRanks(count);
        if (m_Ranks == nullptr || m_Ranks2 == nullptr)
        {
            FreeWithLabel(m_Ranks, kMemNewDelete);
            FreeWithLabel(m_Ranks2, kMemNewDelete);
            // Both buffers go together, and the zeroed counts make the next call allocate afresh.
            m_Ranks = m_Ranks2 = nullptr;
            m_Capacity = m_CurrentCount = 0;
            return false;
        }
        m_Capacity = count;
    }
    // Ranks left from a call with another count would name keys that do not exist.
    for (uint32_t i = 0; i < count; ++i)
        m_Ranks[i] = i;
    m_CurrentCount = count;
    return true;
}

RadixSort32& RadixSort32::Sort(const uint32_t* keys, uint32_t count, bool signedKeys)
{
    // An empty sort changes nothing, not even the remembered count.
    if (count == 0 || !PrepareRanks(count))
        return *this;

    memset(m_Histogram, 0, sizeof(m_Histogram));
    bool sorted = true;
    // One sweep fills all four histograms, which stay valid because passes reorder keys without
    // changing their bytes. It also checks whether the keys are in order when read through the
    // current ranks.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t key = keys[i];
        m_Histogram[0][key & 0xFF]++;
        m_Histogram[1][(key >> 8) & 0xFF]++;
        m_Histogram[2][(key >> 16) & 0xFF]++;
        m_Histogram[3][key >> 24]++;
        if (sorted && i + 1 < count)
        {
            uint32_t a = keys[m_Ranks[i]];
            uint32_t b = keys[m_Ranks[i + 1]];
            if (signedKeys ? int32_t(a) > int32_t(b) : a > b)
                sorted = false;
        }
    }
    if (sorted)
        return *this;

    uint32_t negativeCount = 0;
    if (signedKeys)
        for (int bucket = 128; bucket < 256; ++bucket)
            negativeCount += m_Histogram[3][bucket];

    for (int pass = 0; pass < 4; ++pass)
    {
        const uint32_t* counts = m_Histogram[pass];
        int first = 0;
        while (counts[first] == 0)
            ++first;
        // All keys share this byte, so the pass would not change the order.
        if (counts[first] == count)
            continue;

        // Top bytes 128 to 255 are negative and go first. For -1, 2, -3, negativeCount is 2, so
        // bucket 255 starts at 0 and bucket 0 at 2.
        if (pass == 3 && signedKeys)
        {
            m_Offsets[128] = 0;
            for (int bucket = 129; bucket < 256; ++bucket)
                m_Offsets[bucket] = m_Offsets[bucket - 1] + counts[bucket - 1];
            m_Offsets[0] = negativeCount;
            for (int bucket = 1; bucket < 128; ++bucket)
                m_Offsets[bucket] = m_Offsets[bucket - 1] + counts[bucket - 1];
        }
        else
        {
            m_Offsets[0] = 0;
            for (int bucket = 1; bucket < 256; ++bucket)
                m_Offsets[bucket] = m_Offsets[bucket - 1] + counts[bucket - 1];
        }

        const int shift = pass * 8;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t id = m_Ranks[i];
            // Reading ranks in order and advancing the offset keeps equal bytes in their previous
            // order.
            m_Ranks2[m_Offsets[(keys[id] >> shift) & 0xFF]++] = id;
        }
        uint32_t* swap = m_Ranks;
        m_Ranks = m_Ranks2;
        m_Ranks2 = swap;
    }
    return *this;
}
