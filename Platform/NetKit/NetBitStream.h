// The networking kit's bit stream: bits most significant first, multi-byte numbers big-endian,
// an IPv4 address as its 32 bits inverted then the big-endian port. A read that does not fit in
// the bits left fails and leaves its variable as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"

namespace netkit
{
    struct SystemAddress;

    using ByteBuffer = std::vector<uint8_t, stl_allocator<uint8_t, kMemNetwork>>;

    class BitStream
    {
    public:
        BitStream() = default;
        // A stream to read: a copy of the bytes, bitCount of them used (all when 0 is not given).
        BitStream(const uint8_t* data, size_t byteCount);
        BitStream(const uint8_t* data, size_t byteCount, size_t bitCount);

        void Reset();

        void WriteBit(bool bit)
        {
            EnsureBytes((m_BitsUsed + 8) / 8);
            if (bit)
                m_Data[m_BitsUsed / 8] |= uint8_t(0x80u >> (m_BitsUsed % 8));
            m_BitsUsed++;
        }
        // The low count bits of value (count 0 to 64), the highest of them first. Inline, and
        // one window of bytes per call: state packing writes every value of every view this way.
        void WriteBits(uint64_t value, int count)
        {
            if (count > 32)
            {
                WriteBits(value >> 32, count - 32);
                count = 32;
            }
            if (count <= 0)
                return;
            const size_t first = m_BitsUsed / 8;
            const int offset = int(m_BitsUsed % 8);
            EnsureBytes((m_BitsUsed + size_t(count) + 7) / 8);
            m_BitsUsed += size_t(count);
            const uint64_t window = (value << (64 - count)) >> offset;
            uint8_t* at = m_Data.data() + first;
            const int touched = (offset + count + 7) / 8;
            for (int i = 0; i < touched; ++i)
                at[i] |= uint8_t(window >> (56 - 8 * i));
        }
        void WriteBytes(const void* data, size_t byteCount);
        void WriteStream(const BitStream& other);
        void WriteUInt8(uint8_t value) { WriteBits(value, 8); }
        void WriteUInt16(uint16_t value) { WriteBits(value, 16); }
        void WriteUInt32(uint32_t value) { WriteBits(value, 32); }
        void WriteUInt64(uint64_t value) { WriteBits(value, 64); }
        void WriteInt16(int16_t value) { WriteBits(uint16_t(value), 16); }
        void WriteInt32(int32_t value) { WriteBits(uint32_t(value), 32); }
        void WriteInt64(int64_t value) { WriteBits(uint64_t(value), 64); }
        void WriteFloat(float value)
        {
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            WriteUInt32(bits);
        }
        void WriteDouble(double value);
        void WriteAddress(const SystemAddress& address);
        // Up to maxLength bytes of the text (longer texts are cut): a 16-bit length, then the bytes.
        void WriteCompressedString(const std::string& text, size_t maxLength);

        bool ReadBit(bool& bit);
        bool ReadBits(uint64_t& value, int count);
        bool ReadBytes(void* data, size_t byteCount);
        bool ReadUInt8(uint8_t& value) { return ReadNumber(value, 8); }
        bool ReadUInt16(uint16_t& value) { return ReadNumber(value, 16); }
        bool ReadUInt32(uint32_t& value) { return ReadNumber(value, 32); }
        bool ReadUInt64(uint64_t& value) { return ReadNumber(value, 64); }
        bool ReadInt16(int16_t& value);
        bool ReadInt32(int32_t& value);
        bool ReadInt64(int64_t& value);
        bool ReadFloat(float& value);
        bool ReadDouble(double& value);
        bool ReadAddress(SystemAddress& address);
        // Fails, leaving text, when the length is above maxLength or the bytes are not all there.
        bool ReadCompressedString(std::string& text, size_t maxLength);
        bool SkipBits(size_t count);

        size_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
        size_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
        size_t GetReadOffset() const { return m_ReadOffset; }
        void SetReadOffset(size_t bit) { m_ReadOffset = bit < m_BitsUsed ? bit : m_BitsUsed; }
        size_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
        void AlignReadToByte();
        void AlignWriteToByte();
        const uint8_t* GetData() const { return m_Data.data(); }

    private:
        // The buffer is kept zeroed past the bits used and grows by doubling, so that writes only
        // OR bits into place.
        void EnsureBytes(size_t count)
        {
            if (m_Data.size() < count)
                Grow(count);
        }
        void Grow(size_t count);

        template<class T>
        bool ReadNumber(T& value, int count)
        {
            uint64_t bits;
            if (!ReadBits(bits, count))
                return false;
            value = T(bits);
            return true;
        }

        ByteBuffer m_Data;
        size_t m_BitsUsed = 0;
        size_t m_ReadOffset = 0;
    };
}
