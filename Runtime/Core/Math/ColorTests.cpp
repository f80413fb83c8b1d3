/*
 * Checks float-to-byte rounding and clamping, the round trip of all 256 byte values, and the byte
 * order of the packed word.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "Runtime/Core/Math/Color.h"

TEST(Color, FloatToByteClampsAndRoundsHalfUp)
{
    struct Case
    {
        float value;
        uint8_t byte;
    };
    // 0.498 * 255 = 126.99 rounds to 127 and 0.5 * 255 = 127.5 to 128; 0.0019 and 0.002 lie on
    // either side of 0.5 / 255.
    const Case cases[] = {
        { 0.0f, 0 },
        { 1.0f, 255 },
        { 0.5f, 128 },
        { 0.498f, 127 },
        { 1.0f / 255.0f, 1 },
        { 0.0019f, 0 },
        { 0.002f, 1 },
        { -0.5f, 0 },
        { 2.0f, 255 },
        { NAN, 0 },
        { INFINITY, 255 },
        { -INFINITY, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.byte, NormalizedToByte(c.value)) << c.value;
}

TEST(Color, ByteToFloatAndBack)
{
    for (int b = 0; b < 256; ++b)
    {
        EXPECT_FLOAT_EQ(b / 255.0f, ByteToNormalized(uint8_t(b)));
        EXPECT_EQ(b, NormalizedToByte(ByteToNormalized(uint8_t(b))));
    }
    ColorRGBA32 c(ColorRGBAf(1.0f, 0.0f, 0.5f, 0.2f));
    EXPECT_EQ(ColorRGBA32(255, 0, 128, 51), c);
    EXPECT_EQ(ColorRGBAf(1.0f, 0.0f, 128 / 255.0f, 51 / 255.0f), c.ToColorRGBAf());
}

TEST(Color, PackedWordPutsRedInTheFirstByte)
{
    ColorRGBA32 c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(0x44332211u, c.GetPacked());
    uint8_t bytes[4];
    memcpy(bytes, &c, 4);
    EXPECT_EQ(0x11, bytes[0]);
    EXPECT_EQ(0x44, bytes[3]);
    ColorRGBA32 d;
    // The lowest byte, D4, becomes r and the highest, A1, becomes a.
    d.SetPacked(0xA1B2C3D4u);
    EXPECT_EQ(ColorRGBA32(0xD4, 0xC3, 0xB2, 0xA1), d);
}
