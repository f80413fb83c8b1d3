#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Platform/NetKit/NetBitStream.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/ValueSerializer.h"

namespace
{
    template<class T>
    netkit::ByteBuffer StateOf(const T& value)
    {
        netkit::ByteBuffer state(sizeof(T));
        std::memcpy(state.data(), &value, sizeof(T));
        return state;
    }

    netkit::BitStream Readable(const netkit::BitStream& written)
    {
        return netkit::BitStream(written.GetData(), written.GetNumberOfBytesUsed(), written.GetNumberOfBitsUsed());
    }
}

TEST(ValueSerializerTest, AnUnchangedNumberCostsOneBitAndIsRecorded)
{
    int32_t value = 77;
    const netkit::ByteBuffer previous = StateOf(value);
    netkit::BitStream stream;
    netkit::ByteBuffer next;
    ValueSerializer writer(stream, next, previous.data(), previous.size(), false);
    writer.Serialize(value);
    EXPECT_EQ(1u, stream.GetNumberOfBitsUsed());
    EXPECT_EQ(previous, next);
    EXPECT_FALSE(writer.IsChanged());

    int32_t changed = 78;
    netkit::BitStream second;
    netkit::ByteBuffer after;
    ValueSerializer again(second, after, previous.data(), previous.size(), false);
    again.Serialize(changed);
    EXPECT_EQ(33u, second.GetNumberOfBitsUsed());
    EXPECT_EQ(StateOf(changed), after);
    EXPECT_TRUE(again.IsChanged());
}

TEST(ValueSerializerTest, SmallFloatChangesAddUpUntilTheyReachMaxDelta)
{
    netkit::ByteBuffer state = StateOf(0.0f);
    int sentOn = 0;
    for (int frame = 1; frame <= 3; ++frame)
    {
        float value = 0.4f * float(frame);
        netkit::BitStream stream;
        netkit::ByteBuffer next;
        ValueSerializer writer(stream, next, state.data(), state.size(), false);
        writer.Serialize(value, 1.0f);
        if (writer.IsChanged() && sentOn == 0)
            sentOn = frame;
        state = next;
    }
    EXPECT_EQ(3, sentOn);
    for (float maxDelta : { 0.0f, -1.0f })
    {
        float equal = 2.5f;
        const netkit::ByteBuffer previous = StateOf(equal);
        netkit::BitStream stream;
        netkit::ByteBuffer next;
        ValueSerializer writer(stream, next, previous.data(), previous.size(), false);
        writer.Serialize(equal, maxDelta);
        EXPECT_TRUE(writer.IsChanged()) << maxDelta;
        EXPECT_EQ(33u, stream.GetNumberOfBitsUsed()) << maxDelta;
    }
}

TEST(ValueSerializerTest, ABoolIsOneBitAndChangesOnlyWhenItDiffers)
{
    for (bool withDelta : { false, true })
    {
        bool value = true;
        const netkit::ByteBuffer previous(2, 1);
        netkit::BitStream stream;
        netkit::ByteBuffer next;
        ValueSerializer writer = withDelta ? ValueSerializer(stream, next, previous.data(), previous.size(), false) : ValueSerializer(stream, false);
        writer.Serialize(value);
        EXPECT_EQ(1u, stream.GetNumberOfBitsUsed());
        EXPECT_EQ(!withDelta, writer.IsChanged());
        bool other = false;
        writer.Serialize(other);
        EXPECT_EQ(2u, stream.GetNumberOfBitsUsed());
        EXPECT_TRUE(writer.IsChanged());
        netkit::BitStream read = Readable(stream);
        netkit::ByteBuffer readState;
        ValueSerializer reader = withDelta ? ValueSerializer(read, readState, previous.data(), previous.size(), true) : ValueSerializer(read, true);
        bool first = false;
        bool second = true;
        reader.Serialize(first);
        reader.Serialize(second);
        EXPECT_TRUE(first);
        EXPECT_FALSE(second);
        EXPECT_TRUE(reader.IsOk());
    }
}

TEST(ValueSerializerTest, AShortOrEmptyPreviousStateReadsAsZero)
{
    // No previous state: every non-zero value goes out.
    int32_t a = 5;
    int16_t b = 0;
    char c = 'x';
    netkit::BitStream stream;
    netkit::ByteBuffer next;
    ValueSerializer writer(stream, next, nullptr, 0, false);
    writer.Serialize(a);
    writer.Serialize(b);
    writer.Serialize(c);
    EXPECT_EQ(size_t(1 + 32 + 1 + 1 + 8), stream.GetNumberOfBitsUsed());
    EXPECT_EQ(7u, next.size());

    // Two bytes short of an int: it is 0 there, and the next value's previous starts 4 further.
    const uint8_t shortState[] = { 9, 9, 0x2A, 0, 0, 0 };
    int32_t zero = 0;
    int32_t fortyTwoAfter = 0;
    netkit::BitStream out;
    netkit::ByteBuffer recorded;
    ValueSerializer shortWriter(out, recorded, shortState, 2, false);
    shortWriter.Serialize(zero);
    EXPECT_FALSE(shortWriter.IsChanged());
    shortWriter.Serialize(fortyTwoAfter);
    EXPECT_FALSE(shortWriter.IsChanged());
    EXPECT_EQ(8u, recorded.size());
}

TEST(ValueSerializerTest, StringsGoOnlyWhenChangedAndRecordTheirLength)
{
    std::string previousText = "old";
    netkit::ByteBuffer previous = StateOf(int32_t(3));
    previous.insert(previous.end(), previousText.begin(), previousText.end());
    std::string same = "old";
    netkit::BitStream stream;
    netkit::ByteBuffer next;
    ValueSerializer writer(stream, next, previous.data(), previous.size(), false);
    writer.Serialize(same);
    EXPECT_EQ(1u, stream.GetNumberOfBitsUsed());
    EXPECT_FALSE(writer.IsChanged());
    EXPECT_EQ(previous, next);

    std::string fresh = "newer";
    netkit::BitStream changed;
    netkit::ByteBuffer after;
    ValueSerializer again(changed, after, previous.data(), previous.size(), false);
    again.Serialize(fresh);
    EXPECT_TRUE(again.IsChanged());
    EXPECT_EQ(4u + 5u, after.size());
    netkit::BitStream read = Readable(changed);
    netkit::ByteBuffer readState;
    ValueSerializer reader(read, readState, previous.data(), previous.size(), true);
    std::string got;
    reader.Serialize(got);
    EXPECT_EQ("newer", got);

    // A stored length beyond what is left is the short-state case: empty, at the end.
    netkit::ByteBuffer lying = StateOf(int32_t(1000));
    lying.push_back('a');
    std::string text = "value";
    int32_t number = 3;
    netkit::BitStream lyingStream;
    netkit::ByteBuffer lyingNext;
    ValueSerializer careful(lyingStream, lyingNext, lying.data(), lying.size(), false);
    careful.Serialize(text);
    careful.Serialize(number);
    EXPECT_TRUE(careful.IsChanged());
    EXPECT_EQ(4u + 5u + 4u, lyingNext.size());
}

TEST(ValueSerializerTest, AStreamEndingEarlyFillsTheRestFromThePreviousState)
{
    struct Values
    {
        int32_t a, b, c, d;
    };
    const Values before = { 1, 2, 3, 4 };
    const netkit::ByteBuffer previous = StateOf(before);
    Values sent = { 10, 20, 30, 40 };
    netkit::BitStream stream;
    netkit::ByteBuffer next;
    ValueSerializer writer(stream, next, previous.data(), previous.size(), false);
    writer.Serialize(sent.a);
    writer.Serialize(sent.b);
    // Only the first two values arrive.
    netkit::BitStream cut(stream.GetData(), stream.GetNumberOfBytesUsed(), 66);
    netkit::ByteBuffer readState;
    ValueSerializer reader(cut, readState, previous.data(), previous.size(), true);
    Values got = { 0, 0, 0, 0 };
    reader.Serialize(got.a);
    reader.Serialize(got.b);
    EXPECT_TRUE(reader.IsOk());
    reader.Serialize(got.c);
    reader.Serialize(got.d);
    EXPECT_FALSE(reader.IsOk());
    EXPECT_EQ(10, got.a);
    EXPECT_EQ(20, got.b);
    EXPECT_EQ(3, got.c);
    EXPECT_EQ(4, got.d);
    EXPECT_EQ(16u, readState.size());
}

TEST(ValueSerializerTest, VectorsAndRotationsCarryAChangeBitPerComponentAndViewIdsCompareEveryWord)
{
    Vector3f before(1.0f, 2.0f, 3.0f);
    const netkit::ByteBuffer previous = StateOf(before);
    Vector3f moved(1.0f, 5.0f, 3.0f);
    netkit::BitStream stream;
    netkit::ByteBuffer next;
    ValueSerializer writer(stream, next, previous.data(), previous.size(), false);
    writer.Serialize(moved, 0.01f);
    EXPECT_EQ(size_t(1 + 33 + 1), stream.GetNumberOfBitsUsed());
    EXPECT_EQ(12u, next.size());
    netkit::BitStream read = Readable(stream);
    netkit::ByteBuffer readState;
    ValueSerializer reader(read, readState, previous.data(), previous.size(), true);
    Vector3f got;
    reader.Serialize(got, 0.01f);
    EXPECT_EQ(moved.x, got.x);
    EXPECT_EQ(moved.y, got.y);
    EXPECT_EQ(moved.z, got.z);

    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    netkit::BitStream plain;
    ValueSerializer whole(plain, false);
    whole.Serialize(rotation, 0.0f);
    EXPECT_EQ(128u, plain.GetNumberOfBitsUsed());

    NetworkViewID id = NetworkViewID::SceneID(7);
    id.m_LevelPrefix = 3;
    NetworkViewID otherPrefix = id;
    otherPrefix.m_LevelPrefix = 4;
    const netkit::ByteBuffer idState = StateOf(id);
    netkit::BitStream idStream;
    netkit::ByteBuffer idNext;
    ValueSerializer idWriter(idStream, idNext, idState.data(), idState.size(), false);
    idWriter.Serialize(id);
    EXPECT_FALSE(idWriter.IsChanged());
    idWriter.Serialize(otherPrefix);
    EXPECT_TRUE(idWriter.IsChanged());
    EXPECT_EQ(size_t(1 + 1 + 16), idStream.GetNumberOfBitsUsed());
}

TEST(ValueSerializerTest, ByteArraysGoAsTheyAre)
{
    uint8_t bytes[3] = { 1, 2, 3 };
    netkit::BitStream stream;
    ValueSerializer writer(stream, false);
    writer.Serialize(bytes, 3);
    EXPECT_EQ(24u, stream.GetNumberOfBitsUsed());
    netkit::BitStream read = Readable(stream);
    ValueSerializer reader(read, true);
    uint8_t back[4] = {};
    reader.Serialize(back, 4);
    EXPECT_FALSE(reader.IsOk());
    read.SetReadOffset(0);
    ValueSerializer again(read, true);
    again.Serialize(back, 3);
    EXPECT_TRUE(again.IsOk());
    EXPECT_EQ(3, back[2]);
}
