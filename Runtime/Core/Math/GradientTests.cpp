/*
 * Exercises Gradient from key setting through evaluation to the merged table and the stored
 * record. Expected values are worked out by hand in the same integer steps, so a change of
 * rounding by one unit fails a test. Two small transfer classes run Gradient::Transfer without the
 * engine's serialization, and StoredGradient builds the 68 bytes they are compared with. Later
 * tests send the same record through the engine's writer, reader and type tree builder, so the two
 * paths check each other.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/BinaryWriteTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
    const ColorRGBAf kBlack(0.0f, 0.0f, 0.0f, 1.0f);
    const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);
    const ColorRGBAf kRed(1.0f, 0.0f, 0.0f, 1.0f);
    const ColorRGBAf kBlue(0.0f, 0.0f, 1.0f, 1.0f);

    // Alpha keys are left as the constructor set them, so results have alpha 255 until a test
    // calls SetAlphaKeys.
    Gradient MakeColorGradient(std::vector<GradientColorKey> keys)
    {
        Gradient g;
        g.SetColorKeys(keys.data(), int(keys.size()));
        return g;
    }

    // Little-endian binary form with field names, written and read without the engine's
    // serialization so that a change of layout shows here.
    struct RecordingWriter
    {
        std::vector<uint8_t> bytes;
        // Holds the names of nested fields too, in call order: a key adds its own name and then
        // the "rgba" inside it.
        std::vector<std::string> names;
        bool IsReading() const { return false; }
        void Align()
        {
            // Pads with zeros to the next multiple of four: the 66 bytes of a gradient's fields
            // grow to 68.
            while (bytes.size() % 4)
                bytes.push_back(0);
        }
        template<class T>
        void Transfer(T& value, const char* name)
        {
            names.push_back(name);
            // Numbers are the leaves and become bytes; a value of another type is asked to
            // transfer its own fields, which come back through this method.
            if constexpr (std::is_arithmetic<T>::value)
            {
                // Shifting takes the low byte first whatever the byte order of the host: 32768 in
                // 16 bits becomes 00 80.
                for (size_t i = 0; i < sizeof(T); ++i)
                    bytes.push_back(uint8_t(uint64_t(value) >> (8 * i)));
            }
            else
            {
                value.Transfer(*this);
            }
        }
    };

    // Reads back what RecordingWriter wrote. Names are ignored, so only the order and width of the
    // fields decide which bytes a field gets.
    struct RecordingReader
    {
        std::vector<uint8_t> bytes;
        size_t position = 0;
        bool IsReading() const { return true; }
        // Rounds the position up to a multiple of four, 66 to 68, and so skips the padding the
        // writer added.
        void Align() { position = (position + 3) & ~size_t(3); }
        template<class T>
        void Transfer(T& value, const char*)
        {
            if constexpr (std::is_arithmetic<T>::value)
            {
                uint64_t v = 0;
                // at() throws when the record is too short, so a field added to Transfer shows up
                // as a failing test and not as a read past the end.
                for (size_t i = 0; i < sizeof(T); ++i)
                    v |= uint64_t(bytes.at(position++)) << (8 * i);
                value = T(v);
            }
            else
            {
                value.Transfer(*this);
            }
        }
    };

    // 68 bytes: eight rgba words, eight colour times, eight alpha times, two counts, padding.
    std::vector<uint8_t> StoredGradient(const uint32_t rgba[8], const uint16_t ctime[8], const uint16_t atime[8],
                                        uint8_t colorCount, uint8_t alphaCount)
    {
        std::vector<uint8_t> out;
        // Red is the lowest byte of a word, so 0xFF0000FF is stored as FF 00 00 FF, opaque red.
        // The parts add up to 32 + 16 + 16 + 2 + 2 bytes.
        for (int i = 0; i < 8; ++i)
            for (int b = 0; b < 4; ++b)
                out.push_back(uint8_t(rgba[i] >> (8 * b)));
        for (int i = 0; i < 8; ++i)
            out.insert(out.end(), { uint8_t(ctime[i]), uint8_t(ctime[i] >> 8) });
        for (int i = 0; i < 8; ++i)
            out.insert(out.end(), { uint8_t(atime[i]), uint8_t(atime[i] >> 8) });
        out.insert(out.end(), { colorCount, alphaCount, 0, 0 });
        return out;
    }
}

TEST(Gradient, NewGradientIsOpaqueWhiteEverywhere)
{
    Gradient g;
    EXPECT_EQ(2, g.GetNumColorKeys());
    EXPECT_EQ(2, g.GetNumAlphaKeys());
    EXPECT_EQ(0, g.GetColorTime(0));
    EXPECT_EQ(65535, g.GetColorTime(1));
    EXPECT_EQ(0, g.GetAlphaTime(0));
    EXPECT_EQ(65535, g.GetAlphaTime(1));
    // Slots beyond the two default keys must be zero, because all eight are stored whatever the
    // counts say.
    for (int slot = 2; slot < 8; ++slot)
    {
        EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), g.GetKey(slot));
        EXPECT_EQ(0, g.GetColorTime(slot));
    }
    // The first and last of these lie outside 0..1 and must behave like the ends.
    for (float t : { -1.0f, 0.0f, 0.3f, 1.0f, 2.0f })
        EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), g.Evaluate(t)) << t;
}

TEST(Gradient, BlackToWhiteInIntegerSteps)
{
    // t16 = time * 65535 + 0.5; f8 = ((t16 * 65536) / 65535) / 256; channel = 255 * f8 / 256, floored.
    struct Case
    {
        float time;
        uint8_t value;
    };
    // Traced for 0.75: t16 is 49151, scaling by 65536 / 65535 leaves 49151, a 256th of that is
    // 191, and 255 * 191 / 256 floors to 190. At 1.0 the fraction reaches the full 256, which is
    // what lets the last key come out as exactly 255.
    const Case cases[] = {
        { 0.5f, 127 },
        { 0.25f, 63 },
        { 0.75f, 190 },
        { 0.0f, 0 },
        { 1.0f, 255 },
        { -3.0f, 0 },
        { 4.0f, 255 },
    };
    Gradient g = MakeColorGradient({ GradientColorKey(kBlack, 0.0f), GradientColorKey(kWhite, 1.0f) });
    for (const Case& c : cases)
        EXPECT_EQ(ColorRGBA32(c.value, c.value, c.value, 255), g.Evaluate(c.time)) << c.time;
}

TEST(Gradient, ChannelsInterpolateIndependently)
{
    Gradient g = MakeColorGradient({ GradientColorKey(kRed, 0.0f), GradientColorKey(kBlue, 1.0f) });
    // Falling red: 255 + floor(-255 * 128 / 256) = 127.
    EXPECT_EQ(ColorRGBA32(127, 0, 127, 255), g.Evaluate(0.5f));

    // New alpha keys must leave the colour result as it was. Alpha rises from 0 to 255, so halfway
    // it is 255 * 128 / 256, floored to 127.
    GradientAlphaKey alpha[] = { GradientAlphaKey(0.0f, 0.0f), GradientAlphaKey(1.0f, 1.0f) };
    g.SetAlphaKeys(alpha, 2);
    EXPECT_EQ(ColorRGBA32(127, 0, 127, 127), g.Evaluate(0.5f));
}

// Nothing is extrapolated: before the first key and after the last one the colour stays constant,
// and at a key's own time it is exactly that key's colour.
TEST(Gradient, OutsideTheKeysTakesTheEndColours)
{
    Gradient g = MakeColorGradient({ GradientColorKey(kRed, 0.2f), GradientColorKey(kBlue, 0.8f) });
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), g.Evaluate(0.0f));
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), g.Evaluate(0.2f));
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 255), g.Evaluate(0.8f));
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 255), g.Evaluate(1.0f));
}

TEST(Gradient, KeysAreSortedAndEqualTimesKeepTheirOrder)
{
    // Keys go in by falling time. Red and blue share 0.5, which rounds half up to 32768, and red
    // is given first, so a stable sort has to leave it in the lower slot.
    Gradient g = MakeColorGradient({ GradientColorKey(kWhite, 1.0f), GradientColorKey(kRed, 0.5f),
                                     GradientColorKey(kBlue, 0.5f), GradientColorKey(kBlack, 0.0f) });
    ASSERT_EQ(4, g.GetNumColorKeys());
    EXPECT_EQ(0, g.GetColorTime(0));
    EXPECT_EQ(32768, g.GetColorTime(1));
    EXPECT_EQ(32768, g.GetColorTime(2));
    EXPECT_EQ(65535, g.GetColorTime(3));
    // The times of slots 1 and 2 are equal, so only their colours can show which key came first.
    EXPECT_EQ(255, g.GetKey(1).r);
    EXPECT_EQ(255, g.GetKey(2).b);

    // At the shared time the earlier key wins; just after it the blend starts from the later.
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), g.Evaluate(0.5f));
    // t16 = 33423: f8 = ((655 * 65536) / 32767) / 256 = 5, so 255 * 5 / 256 floors to 4.
    EXPECT_EQ(ColorRGBA32(4, 4, 255, 255), g.Evaluate(0.51f));
}

TEST(Gradient, FewerThanTwoKeysBecomeTwoOfSlotZero)
{
    // The single key's own time of 0.3 is dropped: its colour is placed at 0 and at 65535, which
    // makes the gradient constant.
    Gradient g = MakeColorGradient({ GradientColorKey(kRed, 0.3f) });
    EXPECT_EQ(2, g.GetNumColorKeys());
    EXPECT_EQ(0, g.GetColorTime(0));
    EXPECT_EQ(65535, g.GetColorTime(1));
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), g.GetKey(1));
    for (float t : { 0.0f, 0.3f, 0.9f })
        EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), g.Evaluate(t));

    // No key keeps what slot 0 held.
    g.SetColorKeys(nullptr, 0);
    // With a count of 0 the key pointer is not needed, and the red from the previous call is
    // spread over both slots again.
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), g.Evaluate(0.6f));

    // The same rule for alpha: 0.5 * 255 is 127.5 and is stored as 128, and the key's time of 0.7
    // gives way to 0 and 1.
    GradientAlphaKey half(0.5f, 0.7f);
    g.SetAlphaKeys(&half, 1);
    EXPECT_EQ(2, g.GetNumAlphaKeys());
    EXPECT_EQ(65535, g.GetAlphaTime(1));
    EXPECT_EQ(128, g.Evaluate(0.1f).a);
    EXPECT_EQ(128, g.Evaluate(1.0f).a);
}

// Colour key i and alpha key i share the word in slot i although their times are unrelated.
// Setting or sorting one kind must therefore move only its own channels.
TEST(Gradient, ColourAndAlphaKeysDoNotTouchEachOther)
{
    Gradient g;
    GradientAlphaKey alpha[] = { GradientAlphaKey(0.2f, 0.0f), GradientAlphaKey(0.6f, 0.4f), GradientAlphaKey(1.0f, 1.0f) };
    g.SetAlphaKeys(alpha, 3);
    // Given out of order: the sort moves colours and times, not the alpha bytes.
    GradientColorKey colors[] = { GradientColorKey(ColorRGBAf(0.0f, 0.0f, 1.0f, 0.0f), 1.0f),
                                  GradientColorKey(ColorRGBAf(1.0f, 0.0f, 0.0f, 0.0f), 0.0f) };
    g.SetColorKeys(colors, 2);
    EXPECT_EQ(3, g.GetNumAlphaKeys());
    // The alphas are still in the order given, 0.2 * 255 = 51 and 0.6 * 255 = 153, although the
    // two colours have changed places. The zero alpha inside the colour keys is ignored.
    EXPECT_EQ(51, g.GetKey(0).a);
    EXPECT_EQ(153, g.GetKey(1).a);
    EXPECT_EQ(255, g.GetKey(2).a);
    EXPECT_EQ(26214, g.GetAlphaTime(1));
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 51), g.Evaluate(0.0f));

    // The reverse direction: setting alpha keys again leaves the sorted red and blue in their
    // slots.
    g.SetAlphaKeys(alpha, 2);
    EXPECT_EQ(2, g.GetNumColorKeys());
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 51), g.GetKey(0));
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 153), g.GetKey(1));
}

TEST(Gradient, OnlyEightKeysAreTaken)
{
    std::vector<GradientColorKey> keys;
    // Keys 8 and 9 are blue and lie at 8/9 and 1. If either were taken, the end of the gradient
    // would turn blue; with eight keys the last one is red at 7/9 and holds from there on.
    for (int i = 0; i < 10; ++i)
        keys.push_back(GradientColorKey(i < 8 ? kRed : kBlue, i / 9.0f));
    Gradient g = MakeColorGradient(keys);
    EXPECT_EQ(8, g.GetNumColorKeys());
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), g.Evaluate(1.0f));
}

TEST(Gradient, OptimizedFormMergesAndSortsTheTimes)
{
    Gradient g = MakeColorGradient({ GradientColorKey(kBlack, 0.0f), GradientColorKey(kWhite, 1.0f) });
    // The middle alpha key has no colour key at its time, so the table needs an entry there with a
    // colour evaluated between black and white.
    GradientAlphaKey alpha[] = { GradientAlphaKey(1.0f, 0.0f), GradientAlphaKey(0.0f, 0.5f), GradientAlphaKey(1.0f, 1.0f) };
    g.SetAlphaKeys(alpha, 3);
    OptimizedGradient o;
    g.InitializeOptimized(o);
    ASSERT_EQ(3u, o.count);
    EXPECT_EQ(0u, o.times[0]);
    EXPECT_EQ(32768u, o.times[1]);
    EXPECT_EQ(65535u, o.times[2]);
    // floor(16777216 / 32768) + 1 and floor(16777216 / 32767) + 1
    EXPECT_EQ(513u, o.reciprocals[1]);
    // The added one makes up for the floored division: 32767 * 512 / 65536 would floor to 255 and
    // miss the end colour, while 32767 * 513 / 65536 gives 256.
    EXPECT_EQ(513u, o.reciprocals[2]);
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 255), o.colors[0]);
    EXPECT_EQ(ColorRGBA32(127, 127, 127, 0), o.colors[1]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), o.colors[2]);
    // The fraction reaches 256 at the end of every span.
    for (uint32_t i = 1; i < o.count; ++i)
        EXPECT_EQ(256u, ((o.times[i] - o.times[i - 1]) * o.reciprocals[i]) / 65536) << i;
}

TEST(Gradient, OptimizedFormDropsEveryDuplicate)
{
    // Colour times 0, 10000, 65535 and alpha times 0, 10000, 20000, 65535.
    Gradient g = MakeColorGradient({ GradientColorKey(kBlack, 0.0f), GradientColorKey(kRed, 10000 / 65535.0f),
                                     GradientColorKey(kWhite, 1.0f) });
    GradientAlphaKey alpha[] = { GradientAlphaKey(1.0f, 0.0f), GradientAlphaKey(1.0f, 10000 / 65535.0f),
                                 GradientAlphaKey(1.0f, 20000 / 65535.0f), GradientAlphaKey(1.0f, 1.0f) };
    g.SetAlphaKeys(alpha, 4);
    OptimizedGradient o;
    g.InitializeOptimized(o);
    // Seven key times go in; 0, 10000 and 65535 occur in both kinds and must be merged, which
    // leaves four.
    ASSERT_EQ(4u, o.count);
    const uint32_t expected[] = { 0, 10000, 20000, 65535 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], o.times[i]);
    // These come to 1678 for the span of 10000 and 369 for the span of 45535 between 20000 and
    // 65535.
    EXPECT_EQ(16777216u / 10000 + 1, o.reciprocals[1]);
    EXPECT_EQ(16777216u / 45535 + 1, o.reciprocals[3]);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), o.colors[1]);

    // Every time the same: one entry.
    Gradient flat = MakeColorGradient({ GradientColorKey(kRed, 0.0f), GradientColorKey(kRed, 0.0f) });
    // All four times are 0, so duplicates within a kind and across the kinds collapse together.
    // One entry has no span before it, hence no reciprocal to check.
    GradientAlphaKey zero[] = { GradientAlphaKey(1.0f, 0.0f), GradientAlphaKey(1.0f, 0.0f) };
    flat.SetAlphaKeys(zero, 2);
    flat.InitializeOptimized(o);
    EXPECT_EQ(1u, o.count);
    EXPECT_EQ(0u, o.times[0]);
}

TEST(Gradient, BinaryFormIsSixtyEightBytesInFieldOrder)
{
    Gradient g = MakeColorGradient({ GradientColorKey(kRed, 0.0f), GradientColorKey(kBlue, 0.5f), GradientColorKey(kWhite, 1.0f) });
    RecordingWriter writer;
    g.Transfer(writer);
    ASSERT_EQ(68u, writer.bytes.size());
    ASSERT_EQ(34u, writer.names.size()); // 8 keys (each with its "rgba"), 16 times, 2 counts
    EXPECT_EQ("key0", writer.names[0]);
    EXPECT_EQ("rgba", writer.names[1]);
    EXPECT_EQ("key7", writer.names[14]);
    EXPECT_EQ("ctime0", writer.names[16]);
    EXPECT_EQ("atime7", writer.names[31]);
    EXPECT_EQ("m_NumColorKeys", writer.names[32]);
    EXPECT_EQ("m_NumAlphaKeys", writer.names[33]);

    // White in slot 2 has alpha 0 because only two alpha keys exist and setting a colour key does
    // not write the alpha byte.
    const uint32_t rgba[8] = { 0xFF0000FFu, 0xFFFF0000u, 0x00FFFFFFu, 0, 0, 0, 0, 0 };
    const uint16_t ctime[8] = { 0, 32768, 65535, 0, 0, 0, 0, 0 };
    const uint16_t atime[8] = { 0, 65535, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(StoredGradient(rgba, ctime, atime, 3, 2), writer.bytes);

    RecordingReader reader;
    reader.bytes = writer.bytes;
    Gradient read;
    read.Transfer(reader);
    // Reaching 68 and not 66 shows that reading consumed the padding as well.
    EXPECT_EQ(68u, reader.position);
    for (float t : { 0.0f, 0.25f, 0.5f, 0.8f, 1.0f })
        EXPECT_EQ(g.Evaluate(t), read.Evaluate(t)) << t;
}

TEST(Gradient, StoredKeyCountsAreRepairedOnRead)
{
    // Slot 0 is red with alpha 0x80. Slot 1 has a different value in each byte, 0x44, 0x33, 0x22
    // and 0x11 from red to alpha, so a channel copied by mistake would show.
    const uint32_t rgba[8] = { 0x800000FFu, 0x11223344u, 0, 0, 0, 0, 0, 0 };
    const uint16_t ctime[8] = { 500, 600, 0, 0, 0, 0, 0, 0 };
    const uint16_t atime[8] = { 700, 800, 0, 0, 0, 0, 0, 0 };
    struct Case
    {
        uint8_t colorCount, alphaCount;
        uint8_t colorExpected, alphaExpected;
    };
    // The first three cases repair colour, alpha and both. In the last, 200 and 9 are cut to 8
    // while the stored keys and times stay as they are.
    const Case cases[] = { { 0, 2, 2, 2 }, { 2, 1, 2, 2 }, { 1, 0, 2, 2 }, { 200, 9, 8, 8 } };
    for (const Case& c : cases)
    {
        RecordingReader reader;
        reader.bytes = StoredGradient(rgba, ctime, atime, c.colorCount, c.alphaCount);
        Gradient g;
        g.Transfer(reader);
        EXPECT_EQ(c.colorExpected, g.GetNumColorKeys());
        EXPECT_EQ(c.alphaExpected, g.GetNumAlphaKeys());
        // Slot 1 takes slot 0's colour or alpha only for the kind that is repaired.
        const bool colorRepaired = c.colorCount < 2, alphaRepaired = c.alphaCount < 2;
        EXPECT_EQ(ColorRGBA32(colorRepaired ? 0xFF : 0x44, colorRepaired ? 0 : 0x33, colorRepaired ? 0 : 0x22,
                              alphaRepaired ? 0x80 : 0x11),
                  g.GetKey(1));
        EXPECT_EQ(colorRepaired ? 0 : 500, g.GetColorTime(0));
        EXPECT_EQ(colorRepaired ? 65535 : 600, g.GetColorTime(1));
        EXPECT_EQ(alphaRepaired ? 0 : 700, g.GetAlphaTime(0));
        EXPECT_EQ(alphaRepaired ? 65535 : 800, g.GetAlphaTime(1));
        if (colorRepaired)
        {
            EXPECT_EQ(0xFF, g.Evaluate(0.9f).r);
        }
        if (alphaRepaired)
        {
            EXPECT_EQ(0x80, g.Evaluate(0.9f).a);
        }
        // Stored counts above eight stay inside the slots.
        g.Evaluate(1.0f);
        // Eight colour times and eight alpha times are the most that can be merged, which just
        // fills the sixteen entries of the table.
        OptimizedGradient o;
        g.InitializeOptimized(o);
        EXPECT_LE(o.count, 16u);
    }
}

TEST(Gradient, EngineTransfersWriteTheSameRecordAndReadItBack)
{
    Gradient g = MakeColorGradient({ GradientColorKey(kRed, 0.0f), GradientColorKey(kBlue, 0.5f), GradientColorKey(kWhite, 1.0f) });
    // The writer lives in an inner scope, so it has finished and is gone before the bytes are
    // compared.
    dynamic_array<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.SetCachedWriter(sink);
        g.Transfer(transfer);
        ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    }
    const uint32_t rgba[8] = { 0xFF0000FFu, 0xFFFF0000u, 0x00FFFFFFu, 0, 0, 0, 0, 0 };
    const uint16_t ctime[8] = { 0, 32768, 65535, 0, 0, 0, 0, 0 };
    const uint16_t atime[8] = { 0, 65535, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(StoredGradient(rgba, ctime, atime, 3, 2), std::vector<uint8_t>(bytes.begin(), bytes.end()));

    // A stored single alpha key is repaired by the read.
    std::vector<uint8_t> stored = StoredGradient(rgba, ctime, atime, 3, 1);
    dynamic_array<uint8_t> in;
    in.assign(stored.begin(), stored.end());
    MemoryCacheReader source(in);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(source, 0, in.size());
    Gradient read;
    read.Transfer(transfer);
    // The engine's reader must stop at the same position as RecordingReader, after the padding.
    EXPECT_EQ(68u, size_t(transfer.GetCachedReader().End()));
    EXPECT_EQ(3, read.GetNumColorKeys());
    EXPECT_EQ(2, read.GetNumAlphaKeys());
    EXPECT_EQ(65535, read.GetAlphaTime(1));
    // Halfway from red at 0 to blue at 32768, t16 is 16384 and the fraction 128, so both channels
    // are 127. Alpha is constant at 255, since the repair gives slot 1 the alpha of slot 0.
    EXPECT_EQ(ColorRGBA32(127, 0, 127, 255), read.Evaluate(0.25f));
}

TEST(Gradient, TypeTreeNamesEveryField)
{
    Gradient g;
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, &g, sizeof(g));
    // Opens the root node that the fields are added under, so it has to come before Transfer and
    // be closed by EndTransfer.
    transfer.BeginTransfer("m_Gradient", Gradient::GetTypeString(), &g, 0);
    g.Transfer(transfer);
    transfer.EndTransfer();

    const TypeTree& root = tree;
    EXPECT_EQ("m_Gradient", root.m_Name);
    EXPECT_EQ("GradientNEW", root.m_Type);
    // Eight keys, eight colour times, eight alpha times and two counts. The "rgba" fields are not
    // counted here because each is a child of its key.
    ASSERT_EQ(26u, root.m_Children.size());
    // Pointers into the tree allow access by index; they hold only as long as the tree is not
    // changed.
    std::vector<const TypeTree*> fields;
    for (const TypeTree& child : root.m_Children)
        fields.push_back(&child);
    EXPECT_EQ("key0", fields[0]->m_Name);
    EXPECT_EQ("ColorRGBA", fields[0]->m_Type);
    ASSERT_EQ(1u, fields[0]->m_Children.size());
    EXPECT_EQ("rgba", fields[0]->m_Children.front().m_Name);
    EXPECT_EQ("unsigned int", fields[0]->m_Children.front().m_Type);
    EXPECT_EQ(4, fields[0]->m_Children.front().m_ByteSize);
    EXPECT_EQ("ctime0", fields[8]->m_Name);
    EXPECT_EQ("UInt16", fields[8]->m_Type);
    EXPECT_EQ(2, fields[8]->m_ByteSize);
    EXPECT_EQ("atime7", fields[23]->m_Name);
    EXPECT_EQ("m_NumColorKeys", fields[24]->m_Name);
    EXPECT_EQ("UInt8", fields[24]->m_Type);
    EXPECT_EQ(1, fields[24]->m_ByteSize);
    EXPECT_EQ("m_NumAlphaKeys", fields[25]->m_Name);
}
