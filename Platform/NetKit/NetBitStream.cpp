/*
 * Packs values into a byte buffer bit by bit, highest bit of each byte first, and reads them back
 * in the same order. Writing appends at m_BitsUsed and reading moves m_ReadOffset, so the two
 * positions are independent. Nothing records types or field boundaries: a reader must make the
 * matching calls in the order of the writes. Reads report running out of data by returning false.
 */
#include "Platform/NetKit/NetBitStream.h"
#include <cstring>
#include "Platform/NetKit/NetKit.h"

namespace netkit
{
    BitStream::BitStream(const uint8_t* data, size_t byteCount)
        : BitStream(data, byteCount, byteCount * 8)
    {
    }

    // Bits past the count are cleared, so that writing on goes on from a clean byte.
    BitStream::BitStream(const uint8_t* data, size_t byteCount, size_t bitCount)
        : m_BitsUsed(bitCount < byteCount * 8 ? bitCount : byteCount * 8)
    {
        m_Data.assign(data, data + GetNumberOfBytesUsed());
        // With 10 bits, two bytes are kept and the mask is 0xFF << 6, cut to 0xC0: the top two
        // bits of the second byte stay.
        if (m_BitsUsed % 8 != 0)
            m_Data.back() &= uint8_t(0xFFu << (8 - m_BitsUsed % 8));
    }

    // Keeps the buffer's size, so a reused stream need not allocate again.
    void BitStream::Reset()
    {
        // A stream that never held a byte has no buffer to clear.
        if (!m_Data.empty())
            std::memset(m_Data.data(), 0, GetNumberOfBytesUsed());
        m_BitsUsed = 0;
        m_ReadOffset = 0;
    }

    // Count is the total of bytes needed, not the extra ones. Doubling keeps repeated small writes
    // cheap: an empty buffer asked for 10 gets 64, and one of 64 asked for 200 gets 200, as 128 is
    // too small.
    void BitStream::Grow(size_t count)
    {
        size_t size = m_Data.size() * 2;
        if (size < 64)
            size = 64;
        if (size < count)
            size = count;
        m_Data.resize(size, 0);
    }

    void BitStream::WriteBytes(const void* data, size_t byteCount)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // On a byte boundary the block is copied whole; otherwise each byte straddles two and goes
        // through WriteBits.
        if (m_BitsUsed % 8 == 0)
        {
            EnsureBytes(m_BitsUsed / 8 + byteCount);
            if (byteCount > 0)
                std::memcpy(m_Data.data() + m_BitsUsed / 8, bytes, byteCount);
            m_BitsUsed += byteCount * 8;
            return;
        }
        for (size_t i = 0; i < byteCount; ++i)
            WriteBits(bytes[i], 8);
    }

    void BitStream::WriteStream(const BitStream& other)
    {
        // Copies from the other stream's first bit, whatever has been read from it. Bit 10, for
        // example, is byte 1 under mask 0x20.
        for (size_t i = 0; i < other.m_BitsUsed; ++i)
            WriteBit((other.m_Data[i / 8] & (0x80u >> (i % 8))) != 0);
    }

    void BitStream::WriteDouble(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        WriteUInt64(bits);
    }

    // The address is sent complemented, so 0x7F000001 travels as 0x80FFFFFE; ReadAddress inverts
    // it again. The port is sent as it is.
    void BitStream::WriteAddress(const SystemAddress& address)
    {
        WriteUInt32(~address.ip);
        WriteUInt16(address.port);
    }

    // A 16-bit byte count followed by the plain bytes. Longer text is cut without notice: "Hello"
    // with a limit of 3 sends 3 and "Hel". The cut counts bytes and may split a multi-byte
    // character.
    void BitStream::WriteCompressedString(const std::string& text, size_t maxLength)
    {
        size_t length = text.size() < maxLength ? text.size() : maxLength;
        if (length > 0xFFFF)
            length = 0xFFFF;
        WriteUInt16(uint16_t(length));
        WriteBytes(text.data(), length);
    }

    bool BitStream::ReadBit(bool& bit)
    {
        if (m_ReadOffset >= m_BitsUsed)
            return false;
        bit = (m_Data[m_ReadOffset / 8] & (0x80u >> (m_ReadOffset % 8))) != 0;
        m_ReadOffset++;
        return true;
    }

    bool BitStream::ReadBits(uint64_t& value, int count)
    {
        // Checked up front, so a failed read leaves both the value and the read position alone.
        if (count < 0 || count > 64 || GetNumberOfUnreadBits() < size_t(count))
            return false;
        uint64_t bits = 0;
        for (int i = 0; i < count; ++i)
        {
            bool bit = false;
            ReadBit(bit);
            // The first bit read ends up highest: 1, 0, 1 gives 5.
            bits = (bits << 1) | (bit ? 1u : 0u);
        }
        value = bits;
        return true;
    }

    bool BitStream::ReadBytes(void* data, size_t byteCount)
    {
        // Dividing the unread bits avoids the overflow that byteCount * 8 could have with a huge
        // count.
        if (GetNumberOfUnreadBits() / 8 < byteCount)
            return false;
        uint8_t* bytes = static_cast<uint8_t*>(data);
        if (m_ReadOffset % 8 == 0)
        {
            if (byteCount > 0)
                std::memcpy(bytes, m_Data.data() + m_ReadOffset / 8, byteCount);
            m_ReadOffset += byteCount * 8;
            return true;
        }
        for (size_t i = 0; i < byteCount; ++i)
        {
            uint64_t bits = 0;
            ReadBits(bits, 8);
            bytes[i] = uint8_t(bits);
        }
        return true;
    }

    bool BitStream::ReadInt16(int16_t& value)
    {
        uint16_t bits;
        if (!ReadUInt16(bits))
            return false;
        // Reinterprets the same 16 bits as signed: 0xFFFF becomes -1.
        value = int16_t(bits);
        return true;
    }

    bool BitStream::ReadInt32(int32_t& value)
    {
        uint32_t bits;
        if (!ReadUInt32(bits))
            return false;
        value = int32_t(bits);
        return true;
    }

    bool BitStream::ReadInt64(int64_t& value)
    {
        uint64_t bits;
        if (!ReadUInt64(bits))
            return false;
        value = int64_t(bits);
        return true;
    }

    bool BitStream::ReadFloat(float& value)
    {
        uint32_t bits;
        if (!ReadUInt32(bits))
            return false;
        // Copies the bit pattern; a cast would convert the integer's numeric value instead.
        std::memcpy(&value, &bits, sizeof(value));
        return true;
    }

    bool BitStream::ReadDouble(double& value)
    {
        uint64_t bits;
        if (!ReadUInt64(bits))
            return false;
        std::memcpy(&value, &bits, sizeof(value));
        return true;
    }

    bool BitStream::ReadAddress(SystemAddress& address)
    {
        // 32 address bits and 16 port bits, checked together so that the two reads below cannot
        // stop half-way.
        if (GetNumberOfUnreadBits() < 48)
            return false;
        uint32_t ip = 0;
        uint16_t port = 0;
        ReadUInt32(ip);
        ReadUInt16(port);
        address.ip = ~ip;
        address.port = port;
        return true;
    }

    bool BitStream::ReadCompressedString(std::string& text, size_t maxLength)
    {
        const size_t start = m_ReadOffset;
        uint16_t length = 0;
        // The length comes from the stream, so it is held against the limit and the remaining data
        // before any memory is allocated. Text over the limit is refused, not cut as in writing.
        if (!ReadUInt16(length) || length > maxLength || GetNumberOfUnreadBits() / 8 < length)
        {
            // Steps back over the length, so a failed read consumes nothing; text is untouched
            // too.
            m_ReadOffset = start;
            return false;
        }
        std::string read(length, '\0');
        ReadBytes(&read[0], length);
        text.swap(read);
        return true;
    }

    bool BitStream::SkipBits(size_t count)
    {
        if (GetNumberOfUnreadBits() < count)
            return false;
        m_ReadOffset += count;
        return true;
    }

    void BitStream::AlignReadToByte()
    {
        // Rounds up: 13 becomes 16, and 16 stays. In a stream of 10 bits, position 9 would give
        // 16, so it stops at 10 to keep the offset within the used bits.
        const size_t aligned = (m_ReadOffset + 7) / 8 * 8;
        m_ReadOffset = aligned < m_BitsUsed ? aligned : m_BitsUsed;
    }

    void BitStream::AlignWriteToByte()
    {
        // Needs no new byte, because the padding lies in the last one already begun: 10 bits
        // become 16, still two bytes.
        m_BitsUsed = (m_BitsUsed + 7) / 8 * 8;
    }
}
