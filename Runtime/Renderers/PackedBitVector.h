// PackedBitVector: arrays stored as fixed-width codes, least significant bit first, in the
// file forms of compressed meshes and clips. Floats are quantised over their range; ints take
// the bits their largest value needs; quaternions take 32 bits each.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"

struct Quaternionf;

// The data bytes that count codes of bitSize bits need.
uint64_t PackedBitBytes(uint64_t count, int bitSize);

class PackedFloatVector
{
public:
    PackedFloatVector();

    void PackFloats(const float* data, int itemSize, int stride, int itemCount, int bitSize, bool adjustBitSize);
    // itemCount -1: every item. Refuses (false, nothing written) a read past the items or the
    // data, or a bit size over 32.
    bool UnpackFloats(float* output, int itemSize, int stride, int startIndex, int itemCount) const;
    void Clear();

    uint32_t m_NumItems;
    float m_Range;
    float m_Start;
    uint8_t m_BitSize;
    dynamic_array<uint8_t> m_Data;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class PackedIntVector
{
public:
    PackedIntVector();

    void PackInts(const uint32_t* data, int count);
    void PackInts16(const uint16_t* data, int count);
    // m_NumItems values; false (nothing written) for a bit size over 32 or data shorter than
    // the codes.
    bool UnpackInts(uint32_t* output) const;
    bool UnpackInts16(uint16_t* output) const;
    void Clear();

    uint32_t m_NumItems;
    uint8_t m_BitSize;
    dynamic_array<uint8_t> m_Data;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class PackedQuatVector
{
public:
    PackedQuatVector();

    void PackQuaternions(const Quaternionf* data, int count);
    // False for data shorter than four bytes per item.
    bool UnpackQuaternions(Quaternionf* output) const;

    uint32_t m_NumItems;
    dynamic_array<uint8_t> m_Data;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
