/*
 * Exercises pixel access on small textures whose expected bytes can be worked out by hand. Log
 * captures check both the text and the number of messages, and guard values in oversized buffers
 * show writes past a mip. Textures come from the shared fixture's helpers, and several tests rely
 * on the image bytes keeping their initial fill until something writes them.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/TexturesTestFixture.h"

namespace
{
    class Texture2DPixelAccessTest : public TexturesTest
    {
    protected:
        // A texture whose CPU copy is gone: the second argument of Apply makes it no longer
        // readable, which frees the image after the upload.
        Texture2D* Dropped()
        {
            Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
            texture->Apply(false, true);
            return texture;
        }
    };

    // Exact comparison is fine here, because the refusing calls return literal 1.0f and compute
    // nothing.
    bool Texture2DPixelIsWhite(const ColorRGBAf& c) { return c.r == 1.0f && c.g == 1.0f && c.b == 1.0f && c.a == 1.0f; }
}

TEST_F(Texture2DPixelAccessTest, UnreadableTexturesAnswerWhiteAndSayWhy)
{
    Texture2D* texture = Dropped();
    texture->SetName("wall");
    LogEntryCapture log;
    EXPECT_TRUE(Texture2DPixelIsWhite(texture->GetPixel(0, 1, 1)));
    EXPECT_TRUE(Texture2DPixelIsWhite(texture->GetPixelBilinear(0, 0.5f, 0.5f)));
    // One message from each of the two calls above.
    EXPECT_EQ(2, log.Count("Texture 'wall' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
                           "readable in the Texture Import Settings."))
        << log.Describe();
    ColorRGBAf out[4];
    EXPECT_FALSE(texture->GetPixels(0, 0, 2, 2, 0, out));
    EXPECT_TRUE(texture->GetPixels(0, 0, 0, 2, 0, out)) << "an empty block needs nothing";

    // Readable but without data: the other message.
    Texture2D* empty = Create<Texture2D>();
    empty->SetName("none");
    // The flag is set although the texture never had an image, which is what separates this
    // message from the one above.
    empty->SetIsReadable(true);
    empty->SetPixel(0, 0, 0, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(1, log.Count("Texture 'none' has no data"));
}

// The texture has one image and three mips, so image 1 and mip 3 are the first values out of
// range.
TEST_F(Texture2DPixelAccessTest, ImageIndexAndMipLevelAreChecked)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32, true);
    // Covers the complete chain, so a stray write into any mip would show up in the comparison at
    // the end.
    std::vector<uint8_t> before(texture->GetRawImageData(), texture->GetRawImageData() + texture->GetCompleteImageSize());
    LogEntryCapture log;
    texture->SetPixel(1, 0, 0, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(1, log.Count("SetPixel called on an undefined image (valid values are 0 - 0"));
    EXPECT_TRUE(Texture2DPixelIsWhite(texture->GetPixel(-1, 0, 0)));
    EXPECT_EQ(1, log.Count("GetPixel called on an undefined image (valid values are 0 - 0"));
    texture->GetPixelBilinear(3, 0, 0);
    EXPECT_EQ(1, log.Count("GetPixelBilinear called on an undefined image (valid values are 0 - 0"));
    ColorRGBAf colors[16];
    // Mip 0 is valid here, so the refusal comes from the image index in the last argument.
    texture->SetPixels(0, 0, 1, 1, 1, colors, 0, 1);
    EXPECT_EQ(1, log.Count("SetPixels called on an undefined image (valid values are 0 - 0"));
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 0, colors, 2));
    EXPECT_EQ(1, log.Count("GetPixels called on an undefined image (valid values are 0 - 0"));
    texture->SetPixels(0, 0, 1, 1, 1, colors, 3);
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, -1, colors));
    // One from SetPixels with mip 3 and one from GetPixels with mip -1.
    EXPECT_EQ(2, log.Count("Invalid mip level"));
    EXPECT_EQ(0, std::memcmp(before.data(), texture->GetRawImageData(), before.size())) << "refused calls write nothing";
}

TEST_F(Texture2DPixelAccessTest, TexelsRoundTripThroughMipsAndWrap)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32, true);
    texture->SetPixel(0, 1, 2, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    const ColorRGBAf read = texture->GetPixel(0, 1, 2);
    EXPECT_FLOAT_EQ(1.0f, read.r);
    // 0.5 * 255 is 127.5, which is stored as 128.
    EXPECT_FLOAT_EQ(128 / 255.0f, read.g);
    // Repeat wraps (5, 2) onto (1, 2); clamp does not.
    EXPECT_FLOAT_EQ(1.0f, texture->GetPixel(0, 5, 2).r);
    texture->SetWrapMode(kTexWrapClamp);
    // Clamped, x = 5 reads column 3, which was never written.
    EXPECT_NE(1.0f, texture->GetPixel(0, 5, 2).r);

    // Mip 1 is 2 x 2, addressed on its own.
    const ColorRGBAf block[4] = { { 0, 0, 1, 1 }, { 0, 1, 0, 1 }, { 1, 0, 0, 1 }, { 1, 1, 1, 1 } };
    // Coordinates run 0 to 1 here, because the block is placed in the 2 x 2 mip itself.
    texture->SetPixels(0, 0, 2, 2, 4, block, 1);
    ColorRGBAf back[4];
    ASSERT_TRUE(texture->GetPixels(0, 0, 2, 2, 1, back));
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(block[i].r, back[i].r) << i;
    ColorRGBA32 mip[4];
    ASSERT_TRUE(texture->GetPixels32(1, mip));
    // Entry 2 is x 0 of row 1, the pure red texel of the block, so red is 255 and green 0.
    EXPECT_EQ(255, mip[2].r);
    EXPECT_EQ(0, mip[2].g);
}

// Covers the count check, which refuses without a log entry, and the conversion to a format
// without alpha.
TEST_F(Texture2DPixelAccessTest, SetPixels32NeedsTheWholeMip)
{
    Texture2D* texture = NewTexture(2, 2, kTexFormatRGB24);
    std::vector<ColorRGBA32> colors(4, ColorRGBA32(10, 20, 30, 40));
    LogEntryCapture log;
    texture->SetPixels32(0, colors.data(), 3);
    EXPECT_EQ(0u, log.Size());
    // 0xCD is the fill the new image still holds.
    EXPECT_EQ(0xCD, texture->GetRawImageData()[0]) << "one short writes nothing";
    texture->SetPixels32(0, colors.data(), 4);
    const uint8_t expected[3] = { 10, 20, 30 };
    // Byte 9 is the start of the last texel: index 3 times 3 bytes. It shows that the write
    // reached the end of the mip.
    EXPECT_EQ(0, std::memcmp(expected, texture->GetRawImageData() + 9, 3));
    ColorRGBA32 out[4];
    ASSERT_TRUE(texture->GetPixels32(0, out));
    // The 40 given as alpha has nowhere to be stored.
    EXPECT_EQ(255, out[3].a) << "RGB24 reads opaque";
}

TEST_F(Texture2DPixelAccessTest, CompressedMipsDecodeToExactlyTheirTexels)
{
    // 4 x 4 PVRTC 4-bit: the decoder works on 8 x 8, the output holds 16 colours.
    Texture2D* texture = NewTexture(4, 4, kTexFormatPVRTC_RGBA4);
    std::memset(texture->GetRawImageData(), 0x5A, (size_t)texture->GetCompleteImageSize());
    // Room for the full 8 x 8 decode, so an unclipped write would land in this vector and be
    // caught instead of running off its end.
    std::vector<ColorRGBA32> out(64, ColorRGBA32(1, 2, 3, 4));
    ASSERT_TRUE(texture->GetPixels32(0, out.data()));
    for (size_t i = 16; i < out.size(); ++i)
        ASSERT_EQ(1, out[i].r) << "colour " << i << " written past the mip";
    // Without this, a decode that reported success but wrote nothing would pass the guard check.
    bool changed = false;
    for (size_t i = 0; i < 16; ++i)
        changed = changed || out[i].r != 1 || out[i].g != 2;
    EXPECT_TRUE(changed);

    // 2-bit PVRTC is stored at least 16 x 8 (32 bytes): that is what decodes, not 16 x 16.
    Texture2D* twoBit = NewTexture(16, 8, kTexFormatPVRTC_RGBA2);
    ASSERT_EQ(32, twoBit->GetCompleteImageSize());
    std::memset(twoBit->GetRawImageData(), 0x5A, 32);
    // The one extra entry is a guard directly behind the 128 texels.
    std::vector<ColorRGBA32> wide(16 * 8 + 1, ColorRGBA32(1, 2, 3, 4));
    ASSERT_TRUE(twoBit->GetPixels32(0, wide.data()));
    EXPECT_EQ(1, wide[16 * 8].r) << "written past the mip";
    // The last texel must have changed, so the decode covered all of the mip and did not merely
    // stay inside it.
    EXPECT_NE(1, wide[16 * 8 - 1].r);
    // 12 x 12 4-bit PVRTC holds 72 bytes, not the 128 of the 16 x 16 its minimum rounds to.
    Texture2D* odd = NewTexture(12, 12, kTexFormatPVRTC_RGBA4);
    // 12 * 12 texels at 4 bits each are 72 bytes.
    ASSERT_EQ(72, odd->GetCompleteImageSize());
    std::vector<ColorRGBA32> oddOut(12 * 12);
    EXPECT_FALSE(odd->GetPixels32(0, oddOut.data()));

    // DXT1 8 x 8 decodes straight: a block of colour 0 white (0xFFFF) and indices 0.
    Texture2D* dxt = NewTexture(8, 8, kTexFormatDXT1);
    // 8 x 8 texels make four 4 x 4 blocks of 8 bytes each.
    for (int b = 0; b < 4; ++b)
    {
        uint8_t* block = dxt->GetRawImageData() + b * 8;
        const uint8_t white[8] = { 0xFF, 0xFF, 0, 0, 0, 0, 0, 0 };
        std::memcpy(block, white, 8);
    }
    std::vector<ColorRGBA32> texels(64);
    ASSERT_TRUE(dxt->GetPixels32(0, texels.data()));
    // Texel 63 lies in the last block and texel 0 in the first, so the pair spans the image.
    EXPECT_EQ(255, texels[63].r);
    EXPECT_EQ(255, texels[0].b);
    EXPECT_FALSE(Create<Texture2D>()->GetPixels32(0, texels.data())) << "no data";
}

// Failures must leave out empty, while successes add to whatever it already holds.
TEST_F(Texture2DPixelAccessTest, EncodersRefuseWhatTheyCannotWrite)
{
    LogEntryCapture log;
    dynamic_array<uint8_t> out(kMemTempAlloc);
    EXPECT_FALSE(NewTexture(4, 4, kTexFormatDXT5)->EncodeToPNG(out));
    EXPECT_EQ(1, log.Count("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"));
    Texture2D* dropped = NewTexture(4, 4, kTexFormatRGB24);
    dropped->Apply(false, true);
    EXPECT_FALSE(dropped->EncodeToJPG(out, 75));
    // The encoders do not call CheckReadable, so a dropped image gives this message and not the
    // one about import settings.
    EXPECT_EQ(1, log.Count("Unable to retrieve image reference"));
    EXPECT_TRUE(out.empty());
    // An image file has at least one pixel each way; an empty texture has none to write.
    for (int side : { 0, 1 })
    {
        // The loop makes 0 x 1 and then 1 x 0, so each side is tried as the empty one.
        EXPECT_FALSE(NewTexture(side, 1 - side, kTexFormatARGB32)->EncodeToPNG(out)) << side;
        EXPECT_FALSE(NewTexture(side, 1 - side, kTexFormatRGB24)->EncodeToJPG(out, 75)) << side;
    }
    EXPECT_FALSE(NewTexture(0, 0, kTexFormatARGB32)->EncodeToPNG(out));
    // Two from the loop and one from the 0 x 0 texture; the DXT5 refusal above logs a different
    // message.
    EXPECT_EQ(3, log.Count("Failed to encode to PNG"));
    EXPECT_EQ(2, log.Count("Failed to encode to JPG"));
    EXPECT_TRUE(out.empty());

    Texture2D* texture = NewTexture(2, 2, kTexFormatARGB32);
    ASSERT_TRUE(texture->EncodeToPNG(out));
    ASSERT_GT(out.size(), 8u);
    // First byte of the PNG signature.
    EXPECT_EQ(0x89, out[0]);
    const size_t pngBytes = out.size();
    ASSERT_TRUE(texture->EncodeToJPG(out, 90));
    // FF D8 is the JPEG start marker. It is looked for right after the PNG bytes, since out was
    // not cleared in between.
    EXPECT_EQ(0xFF, out[pngBytes]);
    EXPECT_EQ(0xD8, out[pngBytes + 1]) << "the encoders append";
}

TEST_F(Texture2DPixelAccessTest, ReadPixelsChecksBeforeReading)
{
    // RGBA32 is a format ReadPixels refuses, so a case that got past its own check would log
    // further messages.
    Texture2D* texture = NewTexture(8, 8, kTexFormatRGBA32);
    struct Case
    {
        int destX, destY, width, height;
        const char* message;
    } cases[] = {
        { 8, 0, 4, 4, "Trying to read pixels out of bounds" },
        { 0, -1, 4, 4, "Trying to read pixels out of bounds" },
        { 0, 0, -1, 4, "Negative read pixels rectangle width" },
        { 0, 0, 4, -1, "Negative read pixels rectangle height" },
    };
    for (const Case& c : cases)
    {
        LogEntryCapture log;
        texture->ReadPixels(0, 0, 0, c.width, c.height, c.destX, c.destY, false, false);
        EXPECT_EQ(1, log.Count(c.message)) << c.message << "\n" << log.Describe();
        // Exactly one entry proves that the call returned at that check and did not reach the
        // frame or format test.
        EXPECT_EQ(1u, log.Size()) << c.message;
    }
    {
        LogEntryCapture log;
        texture->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
        EXPECT_EQ(1, log.Count("Unsupported image format - the texture needs to be ARGB32 or RGB24"));
        // Both messages come from one call: being outside a frame is reported without ending it.
        EXPECT_EQ(1, log.Count("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame."));
    }
    {
        LogEntryCapture log;
        // Index 1 is one past the only image. RGB24 is an accepted format, so the index is what
        // stops the call.
        NewTexture(8, 8, kTexFormatRGB24)->ReadPixels(1, 0, 0, 4, 4, 0, 0, false, false);
        EXPECT_EQ(1, log.Count("ReadPixels called on undefined image 1 (valid values are 0 - 0"));
    }
    {
        // Alpha8 passes on the GL ES 2.0 renderer.
        LogEntryCapture log;
        NewTexture(8, 8, kTexFormatAlpha8)->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
        // Only the format message is counted, as the call still reports being outside a frame.
        EXPECT_EQ(0, log.Count("Unsupported image format - the texture needs to be ARGB32 or RGB24"));
    }
}
