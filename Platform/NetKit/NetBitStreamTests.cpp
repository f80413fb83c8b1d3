/*
 * Checks BitStream against exact bytes and by reading back what was written. The layout tests turn
 * a stream into hex text with HexOf and compare that and the bit count with known values. The
 * other tests read from a second stream built over the first one's bytes, or over a fixed array,
 * because writing and reading keep separate positions. Refused reads are followed by a look at the
 * variable and often at the read offset, since callers rely on both staying put.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/NetKit/NetKit.h"

namespace
{
    // Bytes in hex with single spaces between them; the unused low bits of the last byte show up
    // as zeros.
    std::string HexOf(const netkit::BitStream& stream)
    {
        std::string hex;
        // Room for a space, two digits and the terminator.
        char byte[4];
        for (size_t i = 0; i < stream.GetNumberOfBytesUsed(); ++i)
        {
            snprintf(byte, sizeof(byte), "%s%02X", i == 0 ? "" : " ", stream.GetData()[i]);
            hex += byte;
        }
        return hex;
    }
}

TEST(NetBitStreamTest, WritesMostSignificantBitFirstAndNumbersBigEndian)
{
    // The second case shows a number off the byte grid: the 1 bit, 31 zeros and a 1 make 33 bits,
    // so the last 1 lands at the top of a fifth byte, 80.
    struct Case
    {
        const char* what;
        void (*write)(netkit::BitStream&);
        const char* hex;
        size_t bits;
    } cases[] = {
        { "int32", [](netkit::BitStream& s) { s.WriteInt32(0x01020304); }, "01 02 03 04", 32 },
        { "a bit then int32 1", [](netkit::BitStream& s) { s.WriteBit(true); s.WriteInt32(1); }, "80 00 00 00 80", 33 },
        { "float 1.0", [](netkit::BitStream& s) { s.WriteFloat(1.0f); }, "3F 80 00 00", 32 },
        { "address", [](netkit::BitStream& s) {
              // The address 7F000001 is inverted to 80FFFFFE, and the port 10746 is 29FA in hex
              // and is not inverted.
              netkit::SystemAddress address;
              address.ip = 0x7F000001u;
              address.port = 10746;
              s.WriteAddress(address);
          }, "80 FF FF FE 29 FA", 48 },
        { "u16 and a byte", [](netkit::BitStream& s) { s.WriteUInt16(0xBEEF); s.WriteUInt8(0x7F); }, "BE EF 7F", 24 },
        { "three bits", [](netkit::BitStream& s) { s.WriteBits(5, 3); }, "A0", 3 },
        { "double", [](netkit::BitStream& s) { s.WriteDouble(-2.0); }, "C0 00 00 00 00 00 00 00", 64 },
    };
    for (const Case& c : cases)
    {
        netkit::BitStream stream;
        c.write(stream);
        EXPECT_EQ(c.hex, HexOf(stream)) << c.what;
        EXPECT_EQ(c.bits, stream.GetNumberOfBitsUsed()) << c.what;
    }
}

TEST(NetBitStreamTest, ReadsBackWhatWasWrittenAtAnyBitOffset)
{
    netkit::BitStream stream;
    // One bit first, so that the number after it starts in the middle of a byte.
    stream.WriteBit(true);
    stream.WriteInt32(-5);
    stream.WriteFloat(0.25f);
    stream.WriteCompressedString("town square", 64);
    const uint8_t bytes[] = { 1, 2, 3 };
    stream.WriteBytes(bytes, 3);
    stream.WriteInt64(-1234567890123LL);
    // The exact bit count goes along, so that padding in the last byte does not count as unread.
    netkit::BitStream read(stream.GetData(), stream.GetNumberOfBytesUsed(), stream.GetNumberOfBitsUsed());
    bool bit = false;
    int32_t number = 0;
    float real = 0;
    std::string text;
    uint8_t back[3] = {};
    int64_t wide = 0;
    ASSERT_TRUE(read.ReadBit(bit));
    ASSERT_TRUE(read.ReadInt32(number));
    ASSERT_TRUE(read.ReadFloat(real));
    ASSERT_TRUE(read.ReadCompressedString(text, 64));
    ASSERT_TRUE(read.ReadBytes(back, 3));
    ASSERT_TRUE(read.ReadInt64(wide));
    EXPECT_TRUE(bit);
    EXPECT_EQ(-5, number);
    EXPECT_EQ(0.25f, real);
    EXPECT_EQ("town square", text);
    EXPECT_EQ(3, back[2]);
    EXPECT_EQ(-1234567890123LL, wide);
    EXPECT_EQ(0u, read.GetNumberOfUnreadBits());
}

TEST(NetBitStreamTest, AReadPastTheEndFailsAndLeavesTheVariable)
{
    const uint8_t bytes[] = { 0xAB, 0xCD, 0xEF };
    netkit::BitStream stream(bytes, 3);
    // 32 bits are asked of the 24 there are.
    int32_t number = 42;
    EXPECT_FALSE(stream.ReadInt32(number));
    EXPECT_EQ(42, number);
    EXPECT_EQ(0u, stream.GetReadOffset());
    netkit::SystemAddress address;
    EXPECT_FALSE(stream.ReadAddress(address));
    EXPECT_TRUE(address.IsUnassigned());
    uint16_t half = 0;
    EXPECT_TRUE(stream.ReadUInt16(half));
    EXPECT_EQ(0xABCD, half);
    bool bit = false;
    // Past the 16 bits read, seven more leave the lowest bit of EF, which is 1.
    EXPECT_TRUE(stream.SkipBits(7));
    EXPECT_TRUE(stream.ReadBit(bit));
    EXPECT_TRUE(bit);
    EXPECT_FALSE(stream.ReadBit(bit));
    EXPECT_FALSE(stream.SkipBits(1));
}

TEST(NetBitStreamTest, AStringLongerThanAllowedOrCutShortIsRefused)
{
    netkit::BitStream stream;
    stream.WriteCompressedString("abcdefgh", 64);
    // The stored length is 8, above the limit of 4; the offset of 0 checked below shows that the
    // length was not consumed either.
    netkit::BitStream tooLong(stream.GetData(), stream.GetNumberOfBytesUsed());
    std::string text = "kept";
    EXPECT_FALSE(tooLong.ReadCompressedString(text, 4));
    EXPECT_EQ("kept", text);
    EXPECT_EQ(0u, tooLong.GetReadOffset());
    // One byte short: the length still says 8 while seven characters remain.
    netkit::BitStream cut(stream.GetData(), stream.GetNumberOfBytesUsed() - 1);
    EXPECT_FALSE(cut.ReadCompressedString(text, 64));
    EXPECT_EQ("kept", text);
    // A longer text is cut to the limit when written.
    netkit::BitStream limited;
    limited.WriteCompressedString("abcdefgh", 3);
    netkit::BitStream back(limited.GetData(), limited.GetNumberOfBytesUsed());
    EXPECT_TRUE(back.ReadCompressedString(text, 3));
    EXPECT_EQ("abc", text);
}

TEST(NetBitStreamTest, AResetStreamIsWrittenFromCleanBytes)
{
    // Fills the buffer with ones first: writes OR bits into place, so a byte that Reset left set
    // would show in the next text.
    netkit::BitStream stream;
    for (int i = 0; i < 100; ++i)
        stream.WriteUInt32(0xFFFFFFFFu);
    stream.Reset();
    EXPECT_EQ(0u, stream.GetNumberOfBitsUsed());
    stream.WriteBit(false);
    stream.WriteBits(0x0F, 8);
    // A 0 and then 00001111 give 00000111 1, which is 07 80.
    EXPECT_EQ("07 80", HexOf(stream));
    // A stream made from bytes and written on keeps only the bits it was given.
    const uint8_t bytes[] = { 0xFF };
    // Three of the eight ones count; with 0 and 1 appended the byte is 11101000, E8.
    netkit::BitStream partial(bytes, 1, 3);
    partial.WriteBit(false);
    partial.WriteBit(true);
    EXPECT_EQ("E8", HexOf(partial));
    // Streams that never held a byte: a fresh one and one made from no bytes.
    for (netkit::BitStream empty : { netkit::BitStream(), netkit::BitStream(nullptr, 0, 0) })
    {
        empty.Reset();
        EXPECT_EQ(0u, empty.GetNumberOfBitsUsed());
        uint8_t value = 7;
        EXPECT_FALSE(empty.ReadUInt8(value));
        EXPECT_EQ(7, value);
    }
}
