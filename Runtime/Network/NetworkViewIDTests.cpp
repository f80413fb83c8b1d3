/*
 * Checks the wire form of view IDs bit by bit, along with their text, equality and serialized
 * fields. Scene builds IDs with a level prefix, while Bits and FromBits turn streams into strings
 * of 0 and 1 and back, so that headers and truncated inputs can be spelled out by hand.
 */
#include <gtest/gtest.h>
#include <string>
#include "Platform/NetKit/NetBitStream.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
    NetworkViewID Scene(uint32_t prefix, uint32_t id)
    {
        NetworkViewID result = NetworkViewID::SceneID(id);
        result.m_LevelPrefix = prefix;
        return result;
    }

    // Reads through a second stream made from the same data, so the read offset of the one passed
    // in does not move. The bit count is passed too, which keeps padding in the last byte out of
    // the result.
    std::string Bits(const netkit::BitStream& stream)
    {
        std::string bits;
        netkit::BitStream copy(stream.GetData(), stream.GetNumberOfBytesUsed(), stream.GetNumberOfBitsUsed());
        bool bit = false;
        while (copy.ReadBit(bit))
            bits += bit ? '1' : '0';
        return bits;
    }

    netkit::BitStream FromBits(const std::string& bits)
    {
        netkit::BitStream stream;
        for (char c : bits)
            stream.WriteBit(c == '1');
        return stream;
    }
}

// The cases sit on both sides of each limit. Scene(3, 7) is 00, 0011, 0000000111, or 0x0C07;
// prefix 16 no longer fits 4 bits, so Scene(16, 1) becomes 100, then 16 in 15 bits and 1 in 14, or
// 0x80040001.
TEST(NetworkViewIDTest, EachIdTakesTheShortestFormItFitsAndNothingBeyondTheLimits)
{
    struct Case
    {
        NetworkViewID id;
        uint64_t wire;
        int bits;
    } cases[] = {
        { Scene(3, 7), 0x0C07, 16 },
        { Scene(15, 1023), 0x3FFF, 16 },
        { Scene(0, 1024), 0x80000400u, 32 },
        { Scene(16, 1), 0x80040001u, 32 },
        { Scene(32767, 16383), 0x9FFFFFFFu, 32 },
        { NetworkViewID::AllocatedID(5), 0x4005, 16 },
        { NetworkViewID::AllocatedID(16383), 0x7FFF, 16 },
        { NetworkViewID::AllocatedID(16384), 0xA0004000u, 32 },
        { NetworkViewID::AllocatedID(536870911), 0xBFFFFFFFu, 32 },
        { Scene(0, 16384), 0, 0 },
        { Scene(32768, 1), 0, 0 },
        { NetworkViewID::AllocatedID(536870912), 0, 0 },
    };
    for (const Case& c : cases)
    {
        netkit::BitStream stream;
        WriteViewID(c.id, stream);
        ASSERT_EQ(size_t(c.bits), stream.GetNumberOfBitsUsed()) << c.id.ToString();
        // An ID beyond the limits leaves an empty stream, so there is nothing to read back.
        if (c.bits == 0)
            continue;
        netkit::BitStream read(stream.GetData(), stream.GetNumberOfBytesUsed(), stream.GetNumberOfBitsUsed());
        uint64_t wire = 0;
        read.ReadBits(wire, c.bits);
        EXPECT_EQ(c.wire, wire) << c.id.ToString();
        // Back to the first bit, since the raw comparison has just consumed the whole ID.
        read.SetReadOffset(0);
        NetworkViewID back;
        ASSERT_TRUE(ReadViewID(read, back)) << c.id.ToString();
        EXPECT_EQ(c.id, back) << c.id.ToString();
    }
}

TEST(NetworkViewIDTest, ShortOrHeaderOnlyInputs)
{
    // Starts as a real ID, so the comparison with Unassigned shows that a failed read resets it.
    NetworkViewID id = NetworkViewID::AllocatedID(9);
    netkit::BitStream fifteen = FromBits(std::string(15, '0'));
    EXPECT_FALSE(ReadViewID(fifteen, id));
    EXPECT_EQ(NetworkViewID::Unassigned(), id);
    // A long form cut short: fewer than 30 bits after the second.
    netkit::BitStream cut = FromBits("10" + std::string(29, '1'));
    EXPECT_FALSE(ReadViewID(cut, id));
    // The header bits were already read when the shortage was found, so offset 0 proves the
    // rewind.
    EXPECT_EQ(0u, cut.GetReadOffset());
    // The 64-bit header is accepted without an ID.
    netkit::BitStream wide = FromBits("11" + std::string(62, '0'));
    EXPECT_TRUE(ReadViewID(wide, id));
    EXPECT_EQ(NetworkViewID::Unassigned(), id);
    // 42 bits pass the first check for 16, but only 40 of the 62 needed follow the header.
    netkit::BitStream wideCut = FromBits("11" + std::string(40, '0'));
    EXPECT_FALSE(ReadViewID(wideCut, id));
    netkit::BitStream written;
    WriteViewID(Scene(3, 7), written);
    EXPECT_EQ("0000110000000111", Bits(written));
}

TEST(NetworkViewIDTest, TextEqualityAndStoredForm)
{
    EXPECT_EQ("SceneID: 7 Level Prefix: 3", Scene(3, 7).ToString());
    EXPECT_EQ("AllocatedID: 7", NetworkViewID::AllocatedID(7).ToString());
    EXPECT_EQ("AllocatedID: 0", NetworkViewID::Unassigned().ToString());
    EXPECT_NE(Scene(3, 7), Scene(4, 7));
    // Same number and prefix: the type alone keeps the two apart.
    EXPECT_NE(Scene(0, 7), NetworkViewID::AllocatedID(7));
    EXPECT_EQ(Scene(2, 9), Scene(2, 9));

    NetworkViewID id = Scene(3, 7);
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, &id, sizeof(id));
    transfer.Transfer(id, "m_ViewID");
    EXPECT_EQ("NetworkViewID", tree.m_Type);
    // Two children, because the level prefix is not serialized. The assert also stops the test
    // before the loop could index past the end of names.
    ASSERT_EQ(2u, tree.m_Children.size());
    const char* names[] = { "m_ID", "m_Type" };
    size_t i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        EXPECT_EQ(names[i++], child.m_Name);
        EXPECT_EQ("unsigned int", child.m_Type);
        EXPECT_EQ(4, child.m_ByteSize);
    }
}
