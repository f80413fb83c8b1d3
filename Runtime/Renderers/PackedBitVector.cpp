/*
 * Packs floats, integers and quaternions into a byte buffer as codes of a few bits each, and
 * unpacks them again. WriteBits and ReadBits do the bit work for all three classes and advance a
 * 64-bit cursor held by the caller, so codes lie back to back across byte borders and must be read
 * in the order and widths they were written with. Packing also records the item count and, where
 * it varies, the width; floats add the range and start that decoding needs. Unpacking checks these
 * fields against the data size before it reads a code, since Transfer can fill them from a stream.
 */
#include "Runtime/Renderers/PackedBitVector.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Serialization/ObjectSerialization.h"

namespace PackedBitDetail
{
    // Only ever sets bits, so the target bytes must be zero beforehand. With the cursor at 6,
    // value 5 in 3 bits sets bit 6 of byte 0 and bit 0 of byte 1, and leaves the cursor at 9.
    void WriteBits(uint8_t* data, uint64_t& bit, uint32_t value, int bitSize)
    {
        for (int i = 0; i < bitSize; i++, bit++)
        {
            if ((value >> i) & 1u)
                data[bit >> 3] |= (uint8_t)(1u << (bit & 7));
        }
    }

    uint32_t ReadBits(const uint8_t* data, uint64_t& bit, int bitSize)
    {
        uint32_t value = 0;
        for (int i = 0; i < bitSize; i++, bit++)
        {
            if ((data[bit >> 3] >> (bit & 7)) & 1u)
                value |= 1u << i;
        }
        return value;
    }

    // 255 for 8 bits, 0 for 0 bits. A double holds the 32-bit maximum 4294967295 exactly, which a
    // float cannot.
    double MaxCode(int bitSize)
    {
        return std::ldexp(1.0, bitSize) - 1.0;
    }

    // The smallest width that holds maximum: 9 takes 4 bits, 0 takes none.
    int BitsFor(uint32_t maximum)
    {
        int bits = 0;
        // The width test comes first because shifting a 32-bit value by 32 is undefined.
        while (bits < 32 && (maximum >> bits) != 0)
            bits++;
        return bits;
    }
}

uint64_t PackedBitBytes(uint64_t count, int bitSize)
{
    // Rounds up to whole bytes: 3 codes of 5 bits are 15 bits, so 2 bytes. The product is taken in
    // 64 bits so that a large count does not wrap.
    return (count * (uint64_t)bitSize + 7) / 8;
}

// ---------------------------------------------------------------------------------------------

PackedFloatVector::PackedFloatVector()
    : m_NumItems(0)
    , m_Range(0.0f)
    , m_Start(0.0f)
    , m_BitSize(0)
    , m_Data(kMemVertexData)
{
}

void PackedFloatVector::Clear()
{
    m_NumItems = 0;
    m_Range = 0.0f;
    m_Start = 0.0f;
    m_BitSize = 0;
    m_Data.clear();
}

// The stride is in bytes from item to item, and all components share one range. The first pass
// finds that range, the second maps each value to 0..1 and truncates it to a code. For values from
// 0 to 10 in 8 bits, 2.5 becomes 0.25 * 255 = 63.75, is stored as 63 and decodes to about 2.47.
void PackedFloatVector::PackFloats(const float* data, int itemSize, int stride, int itemCount, int bitSize, bool adjustBitSize)
{
    using namespace PackedBitDetail;
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
    for (int i = 0; i < itemCount; i++)
    {
        for (int c = 0; c < itemSize; c++)
        {
            float v;
            std::memcpy(&v, bytes + (size_t)i * stride + c * 4, 4);
            // The running value stays the first argument: a NaN input then compares false and is
            // passed over, instead of becoming the range. The second pass gives it code 0.
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
        }
    }
    m_Range = maximum - minimum;
    m_Start = minimum;
    // Makes the width follow the range, so the step size stays roughly the same: 8 bits become 12
    // for a range of 10 and 6 for a range of 0.25. A range of 0 is left out because its logarithm
    // is minus infinity, which has no int value.
    if (adjustBitSize && m_Range != 0.0f)
        bitSize += (int)std::ceil(std::log2(m_Range));
    // A small range can take the width below 0. It then becomes 0 bits, and every value decodes to
    // the start.
    bitSize = std::max(0, std::min(32, bitSize));
    m_BitSize = (uint8_t)bitSize;
    m_NumItems = (uint32_t)(itemSize * itemCount);
    m_Data.resize_initialized((uint32_t)PackedBitBytes(m_NumItems, bitSize), 0);
    const double maxCode = MaxCode(bitSize);
    const float scale = 1.0f / m_Range;
    uint64_t bit = 0;
    for (int i = 0; i < itemCount; i++)
    {
        for (int c = 0; c < itemSize; c++)
        {
            float v;
            std::memcpy(&v, bytes + (size_t)i * stride + c * 4, 4);
            float t = (v - m_Start) * scale;
            // A range of 0 gives NaN here: it clamps to the first code.
            t = t >= 0.0f ? (t <= 1.0f ? t : 1.0f) : 0.0f;
            WriteBits(m_Data.data(), bit, (uint32_t)(t * maxCode), bitSize);
        }
    }
}

// startIndex counts single floats, not items, while stride is again in bytes.
bool PackedFloatVector::UnpackFloats(float* output, int itemSize, int stride, int startIndex, int itemCount) const
{
    using namespace PackedBitDetail;
    if (itemSize <= 0 || startIndex < 0 || m_BitSize > 32)
        return false;
    if (itemCount < 0)
        itemCount = (int)(m_NumItems / (uint32_t)itemSize);
    // Summed in 64 bits, so large arguments cannot wrap round to a small end index and pass the
    // test below.
    const uint64_t last = (uint64_t)startIndex + (uint64_t)itemCount * (uint64_t)itemSize;
    if (last > m_NumItems || PackedBitBytes(last, m_BitSize) > m_Data.size())
        return false;
    const double maxCode = MaxCode(m_BitSize);
    // No bits or no range: every value is the start.
    const bool constant = m_BitSize == 0 || m_Range == 0.0f;
    // Codes per unit of value: a range of 10 in 8 bits gives 25.5, so code 51 decodes to start +
    // 2. With no bits or no range the quotient is meaningless, and the constant flag keeps it out
    // of the result.
    const float divisor = (float)((1.0 / m_Range) * maxCode);
    // Fixed-width codes allow a direct jump: float 5 at 12 bits starts at bit 60.
    uint64_t bit = (uint64_t)startIndex * m_BitSize;
    uint8_t* out = reinterpret_cast<uint8_t*>(output);
    for (int i = 0; i < itemCount; i++)
    {
        for (int c = 0; c < itemSize; c++)
        {
            const uint32_t q = ReadBits(m_Data.data(), bit, m_BitSize);
            const float v = constant ? m_Start : (float)q / divisor + m_Start;
            std::memcpy(out + (size_t)i * stride + c * 4, &v, 4);
        }
    }
    return true;
}

// The order of the statements is the stream layout, so moving one breaks existing data. The byte
// array and the single width byte are each followed by an alignment.
template<class TransferFunction>
void PackedFloatVector::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NumItems);
    TRANSFER(m_Range);
    TRANSFER(m_Start);
    TRANSFER(m_Data);
    transfer.Align();
    TRANSFER(m_BitSize);
    transfer.Align();
}

// ---------------------------------------------------------------------------------------------

PackedIntVector::PackedIntVector()
    : m_NumItems(0)
    , m_BitSize(0)
    , m_Data(kMemVertexData)
{
}

void PackedIntVector::Clear()
{
    m_NumItems = 0;
    m_BitSize = 0;
    m_Data.clear();
}

namespace PackedBitDetail
{
    // The width comes from the largest value: 3, 9 and 5 need 4 bits each, 12 in all, so 2 bytes.
    // If all values are 0 the width is 0 and no bytes are stored, but the item count is kept and
    // unpacking writes that many zeros.
    template<class T>
    void PackIntegers(PackedIntVector& vector, const T* data, int count)
    {
        uint32_t maximum = 0;
        for (int i = 0; i < count; i++)
            maximum = std::max<uint32_t>(maximum, data[i]);
        vector.m_NumItems = (uint32_t)std::max(count, 0);
        vector.m_BitSize = (uint8_t)BitsFor(maximum);
        // Emptied first, so that no old bytes remain for WriteBits to merge its bits into.
        vector.m_Data.clear();
        vector.m_Data.resize_initialized((uint32_t)PackedBitBytes(vector.m_NumItems, vector.m_BitSize), 0);
        uint64_t bit = 0;
        for (int i = 0; i < count; i++)
            WriteBits(vector.m_Data.data(), bit, data[i], vector.m_BitSize);
    }

    // The output must have room for m_NumItems values. With 16-bit output, codes wider than 16
    // bits lose their upper bits in the cast.
    template<class T>
    bool UnpackIntegers(const PackedIntVector& vector, T* output)
    {
        if (vector.m_BitSize > 32 || PackedBitBytes(vector.m_NumItems, vector.m_BitSize) > vector.m_Data.size())
            return false;
        uint64_t bit = 0;
        for (uint32_t i = 0; i < vector.m_NumItems; i++)
            output[i] = (T)ReadBits(vector.m_Data.data(), bit, vector.m_BitSize);
        return true;
    }
}

void PackedIntVector::PackInts(const uint32_t* data, int count)
{
    PackedBitDetail::PackIntegers(*this, data, count);
}

void PackedIntVector::PackInts16(const uint16_t* data, int count)
{
    PackedBitDetail::PackIntegers(*this, data, count);
}

bool PackedIntVector::UnpackInts(uint32_t* output) const
{
    return PackedBitDetail::UnpackIntegers(*this, output);
}

bool PackedIntVector::UnpackInts16(uint16_t* output) const
{
    return PackedBitDetail::UnpackIntegers(*this, output);
}

template<class TransferFunction>
void PackedIntVector::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NumItems);
    TRANSFER(m_Data);
    transfer.Align();
    TRANSFER(m_BitSize);
    transfer.Align();
}

// ---------------------------------------------------------------------------------------------

PackedQuatVector::PackedQuatVector()
    : m_NumItems(0)
    , m_Data(kMemVertexData)
{
}

// Writes three components and drops the one of largest magnitude, which UnpackQuaternions rebuilds
// from unit length; the input therefore has to be normalised. Each item takes 3 header bits and 9
// + 10 + 10 component bits, exactly 4 bytes.
void PackedQuatVector::PackQuaternions(const Quaternionf* data, int count)
{
    using namespace PackedBitDetail;
    m_NumItems = (uint32_t)std::max(count, 0);
    m_Data.clear();
    m_Data.resize_initialized(m_NumItems * 4, 0);
    uint64_t bit = 0;
    for (int i = 0; i < count; i++)
    {
        const float q[4] = { data[i].x, data[i].y, data[i].z, data[i].w };
        int largest = 0;
        for (int c = 1; c < 4; c++)
        {
            // On a tie the earlier component wins: four components of 0.5 drop x.
            if (std::fabs(q[c]) > std::fabs(q[largest]))
                largest = c;
        }
        // The low two bits name the dropped component and the third holds its sign, which the
        // square root cannot give back. A dropped w of -0.9 writes 3 + 4 = 7.
        WriteBits(m_Data.data(), bit, (uint32_t)largest + (q[largest] < 0.0f ? 4u : 0u), 3);
        for (int c = 0; c < 4; c++)
        {
            if (c == largest)
                continue;
            // The component after the dropped one, wrapping from w to x, gets the 9 bits.
            // UnpackQuaternions repeats this rule, and the two must agree or all later bits shift.
            const int bits = c == (largest + 1) % 4 ? 9 : 10;
            float t = (q[c] + 1.0f) * 0.5f;
            t = t >= 0.0f ? (t <= 1.0f ? t : 1.0f) : 0.0f;
            WriteBits(m_Data.data(), bit, (uint32_t)(t * MaxCode(bits)), bits);
        }
    }
}

bool PackedQuatVector::UnpackQuaternions(Quaternionf* output) const
{
    using namespace PackedBitDetail;
    if ((uint64_t)m_NumItems * 4 > m_Data.size())
        return false;
    uint64_t bit = 0;
    for (uint32_t i = 0; i < m_NumItems; i++)
    {
        const uint32_t header = ReadBits(m_Data.data(), bit, 3);
        const int largest = (int)(header & 3);
        float q[4] = {};
        float sum = 0.0f;
        for (int c = 0; c < 4; c++)
        {
            if (c == largest)
                continue;
            const int bits = c == (largest + 1) % 4 ? 9 : 10;
            // Maps 0..maximum back to -1..1. Zero is not exact: in 9 bits it is stored as 255 and
            // returns as 255 / 255.5 - 1, about -0.002.
            q[c] = (float)(ReadBits(m_Data.data(), bit, bits) / (MaxCode(bits) * 0.5) - 1.0);
            sum += q[c] * q[c];
        }
        // Codes whose squares add up to more than 1 give 0 here instead of the NaN of a negative
        // root.
        q[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        if ((header & 4) != 0)
            q[largest] = -q[largest];
        output[i] = Quaternionf(q[0], q[1], q[2], q[3]);
    }
    return true;
}

// No width is stored, since every item takes 32 bits.
template<class TransferFunction>
void PackedQuatVector::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NumItems);
    TRANSFER(m_Data);
    transfer.Align();
}

// The Transfer bodies are visible only in this source file, so each transfer class used elsewhere
// needs its instantiation here.
#define DUROZ_PACKED_BIT_TRANSFERS(Type)                     \
    template void Type::Transfer(BinaryReadTransfer&);       \
    template void Type::Transfer(BinaryWriteTransfer&);      \
    template void Type::Transfer(PPtrRemapTransfer&);        \
    template void Type::Transfer(TypeTreeBuildTransfer&);
DUROZ_PACKED_BIT_TRANSFERS(PackedFloatVector)
DUROZ_PACKED_BIT_TRANSFERS(PackedIntVector)
DUROZ_PACKED_BIT_TRANSFERS(PackedQuatVector)
#undef DUROZ_PACKED_BIT_TRANSFERS
