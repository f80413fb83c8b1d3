/*
 * Hashes a byte range word by word, then the leftover bytes, then scrambles the result, with
 * arithmetic that wraps at 32 or 64 bits. The 32-bit function mixes the length in at the end, the
 * 64-bit one puts it into the start value. Words are put together from single bytes, so the
 * machine's byte order does not affect the result.
 */
#include "Runtime/Core/Utility/MurmurHash.h"
#include <cstring>

namespace
{
    const uint32_t kMurmur2M = 0x5bd1e995u;
    const int kMurmur2R = 24;
    const uint64_t kMurmur64M = 0xc6a4a7935bd1e995ull;
    const int kMurmur64R = 47;

    // Multiplies h before k goes in, whereas the 64-bit loop multiplies afterwards; the order is
    // part of the hash value.
    inline void Mix2A(uint32_t& h, uint32_t k)
    {
        k *= kMurmur2M;
        k ^= k >> kMurmur2R;
        k *= kMurmur2M;
        h *= kMurmur2M;
        h ^= k;
    }

    // Data need not be aligned; words are little-endian.
    inline uint32_t ReadWord32(const unsigned char* p)
    {
        return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
    }

    inline uint64_t ReadWord64(const unsigned char* p)
    {
        return (uint64_t)ReadWord32(p) | ((uint64_t)ReadWord32(p + 4) << 32);
    }
}

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint32_t h = seed;
    size_t remaining = length;
    while (remaining >= 4)
    {
        Mix2A(h, ReadWord32(p));
        p += 4;
        remaining -= 4;
    }
    uint32_t tail = 0;
    // Leftover bytes 01 02 03 give the tail 0x030201.
    switch (remaining)
    {
        case 3: tail ^= (uint32_t)p[2] << 16; // fall through
        case 2: tail ^= (uint32_t)p[1] << 8;  // fall through
        case 1: tail ^= p[0];
    }
    // Also runs with a zero tail when no bytes are left, and still changes h.
    Mix2A(h, tail);
    Mix2A(h, (uint32_t)length);
    h ^= h >> 13;
    h *= kMurmur2M;
    h ^= h >> 15;
    return h;
}

uint64_t MurmurHash64A(const void* data, size_t length, uint32_t seedLow, uint32_t seedHigh)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint64_t seed = ((uint64_t)seedHigh << 32) | seedLow;
    uint64_t h = seed ^ ((uint64_t)length * kMurmur64M);
    size_t blocks = length / 8;
    for (size_t i = 0; i < blocks; i++, p += 8)
    {
        uint64_t k = ReadWord64(p);
        k *= kMurmur64M;
        k ^= k >> kMurmur64R;
        k *= kMurmur64M;
        h ^= k;
        h *= kMurmur64M;
    }
    size_t tailLength = length & 7;
    // Unlike in the 32-bit function, an empty tail is skipped here.
    if (tailLength != 0)
    {
        for (size_t i = 0; i < tailLength; i++)
            h ^= (uint64_t)p[i] << (8 * i);
        h *= kMurmur64M;
    }
    h ^= h >> kMurmur64R;
    h *= kMurmur64M;
    h ^= h >> kMurmur64R;
    return h;
}
