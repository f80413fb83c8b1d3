/*
 * Packs a view ID into 16 or 32 bits and unpacks it again, and formats it as text for messages.
 * The leading bits choose the form: 00 short scene, 01 short allocated, 100 long scene, 101 long
 * allocated. Writer and reader hold this layout separately, so a field width changed in one has to
 * change in the other and in the limits below.
 */
#include "Runtime/Network/NetworkViewID.h"
#include <cstdio>
#include "Platform/NetKit/NetBitStream.h"

namespace
{
    // Exclusive, unlike the other limits: 1023 is the largest ID that fits the short form's 10
    // bits.
    const uint32_t kShortSceneIDLimit = 1024;
    const uint32_t kShortPrefixLimit = 15;
    const uint32_t kSceneIDLimit = 16383;
    const uint32_t kPrefixLimit = 32767;
    const uint32_t kShortAllocatedLimit = 16383;
    const uint32_t kAllocatedLimit = 536870911;
}

std::string NetworkViewID::ToString() const
{
    char text[64];
    if (IsSceneID())
        snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        snprintf(text, sizeof(text), "AllocatedID: %u", m_ID);
    return text;
}

void WriteViewID(const NetworkViewID& id, netkit::BitStream& stream)
{
    if (id.IsSceneID())
    {
        if (id.m_ID < kShortSceneIDLimit && id.m_LevelPrefix <= kShortPrefixLimit)
        {
            stream.WriteBits(0, 2);
            stream.WriteBits(id.m_LevelPrefix, 4);
            stream.WriteBits(id.m_ID, 10);
        }
        else if (id.m_ID <= kSceneIDLimit && id.m_LevelPrefix <= kPrefixLimit)
        {
            stream.WriteBits(4, 3);
            stream.WriteBits(id.m_LevelPrefix, 15);
            stream.WriteBits(id.m_ID, 14);
        }
    }
    else if (id.m_ID <= kShortAllocatedLimit)
    {
        // The level prefix of an allocated ID is not sent; the reader leaves it 0.
        stream.WriteBits(1, 2);
        stream.WriteBits(id.m_ID, 14);
    }
    else if (id.m_ID <= kAllocatedLimit)
    {
        stream.WriteBits(5, 3);
        stream.WriteBits(id.m_ID, 29);
    }
}

bool ReadViewID(netkit::BitStream& stream, NetworkViewID& id)
{
    // Cleared before any check, so a failed read never leaves the caller's old ID in place.
    id = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    const size_t start = stream.GetReadOffset();
    bool first = false;
    stream.ReadBit(first);
    bool longForm = false;
    if (first)
    {
        bool second = false;
        stream.ReadBit(second);
        // Counted after the two header bits: 2 + 30 makes the 32-bit form, 2 + 62 the 64-bit one.
        const size_t needed = second ? 62 : 30;
        if (stream.GetNumberOfUnreadBits() < needed)
        {
            stream.SetReadOffset(start);
            return false;
        }
        // Only the two header bits are consumed here; the other 62 stay unread in the stream.
        if (second)
            return true;
        longForm = true;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    uint64_t prefix = 0;
    uint64_t number = 0;
    if (allocated)
        stream.ReadBits(number, longForm ? 29 : 14);
    else
    {
        stream.ReadBits(prefix, longForm ? 15 : 4);
        stream.ReadBits(number, longForm ? 14 : 10);
    }
    id.m_LevelPrefix = uint32_t(prefix);
    id.m_ID = uint32_t(number);
    id.m_Type = allocated ? 0 : 1;
    return true;
}
