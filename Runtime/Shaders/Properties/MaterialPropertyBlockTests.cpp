/*
 * Pins down the block's record layout, its lookup and overwrite rules, and the colour conversion
 * it relies on. The tests build a block through the public calls and then read the records and
 * words back, mostly comparing exact values, with a tolerance where a conversion is involved.
 * Tests that need linear space install it through a scoped helper that changes global queries, so
 * they depend on its destructor to leave the other tests in the default space.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Shaders/Properties/ColorSpaceConversion.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    using ShaderLab::FastPropertyName;

    // Offsets are running sums of the word counts before each record: two floats take words 0 and
    // 1, the vector 2 to 5, the matrix 6 to 21 and the texture word 22, which gives 23 words in
    // all.
    TEST(MaterialPropertyBlock, RecordsIndexTheirWordsInInsertionOrder)
    {
        MaterialPropertyBlock block;
        const FastPropertyName shine("_BlockShine");
        block.AddFloat(shine, 0.5f);
        block.AddFloat(shine, 0.75f); // a second record of one name is kept
        const float tint[4] = { 1, 2, 3, 4 };
        block.AddVector(FastPropertyName("_BlockTint"), tint);
        Matrix4x4f m;
        m.SetTranslate(Vector3f(5, 6, 7));
        block.AddMatrix(FastPropertyName("_BlockMatrix"), m);
        block.AddTexture(FastPropertyName("_BlockTex"), kTexDimCUBE, 77);

        // One row for each record in the order of the calls above; reordering those calls changes
        // the offsets.
        struct Expected
        {
            int rows, cols, texDim, offset;
        } expected[] = { { 1, 1, 0, 0 }, { 1, 1, 0, 1 }, { 1, 4, 0, 2 }, { 4, 4, 0, 6 }, { 1, 1, kTexDimCUBE, 22 } };
        const dynamic_array<MaterialPropertyBlock::Property>& records = block.GetProperties();
        ASSERT_EQ(5u, records.size());
        for (size_t i = 0; i < records.size(); ++i)
        {
            EXPECT_EQ(expected[i].rows, records[i].rows) << i;
            EXPECT_EQ(expected[i].cols, records[i].cols) << i;
            EXPECT_EQ(expected[i].texDim, records[i].texDim) << i;
            EXPECT_EQ(expected[i].offset, records[i].offset) << i;
            EXPECT_EQ(1, records[i].arraySize) << i;
        }
        // The second record carries the same name index as the first, and its own value.
        EXPECT_EQ(shine.index, records[1].nameIndex);
        EXPECT_EQ(0.75f, block.GetValues(records[1])[0]);
        EXPECT_EQ(3.0f, block.GetValues(records[2])[2]);
        EXPECT_EQ(6.0f, block.GetValues(records[3])[13]); // column-major translation
        EXPECT_EQ(77, block.GetTextureID(records[4]));
        EXPECT_EQ(23u, block.GetValues().size());

        // Comparing raw bytes shows that offsets survive the copy unchanged, since they are
        // relative to the block's own value array.
        MaterialPropertyBlock copy;
        copy.CopyFrom(block);
        EXPECT_EQ(0, std::memcmp(records.data(), copy.GetProperties().data(), records.size() * sizeof(records[0])));
        EXPECT_EQ(0, std::memcmp(block.GetValues().data(), copy.GetValues().data(), 23 * sizeof(float)));

        // Clearing must keep the allocation, so a block reused for each draw does not allocate
        // again.
        const uint32_t capacity = block.GetValues().capacity();
        block.Clear();
        EXPECT_TRUE(block.IsEmpty());
        EXPECT_TRUE(block.GetValues().empty());
        EXPECT_EQ(capacity, block.GetValues().capacity());
    }

    // A row count of 0 and an array size of 0 must each leave no record and no words behind.
    TEST(MaterialPropertyBlock, ShapesWithoutWordsAreRefused)
    {
        MaterialPropertyBlock block;
        const float word = 1.0f;
        block.AppendProperty(FastPropertyName("_BlockEmpty"), &word, 0, 1, 1);
        block.AppendProperty(FastPropertyName("_BlockEmpty"), &word, 1, 1, 0);
        EXPECT_TRUE(block.IsEmpty());
        EXPECT_TRUE(block.GetValues().empty());
    }
}

namespace
{
    using ShaderLab::FastPropertyName;

    // Switches the player to linear space for the enclosing scope. Both queries are global, so two
    // of these must not overlap: the first to end would clear the setting for the other.
    class LinearColorSpace
    {
    public:
        LinearColorSpace()
        {
            SetPlayerColorSpaceQuery([] { return (int)kLinearColorSpace; });
            SetSRGBReadWriteQuery([] { return true; });
        }
        ~LinearColorSpace()
        {
            // Null removes the installed query, and GammaColoursAreStoredAsGiven then expects
            // colours to pass through unconverted.
            SetPlayerColorSpaceQuery(nullptr);
            SetSRGBReadWriteQuery(nullptr);
        }
    };

    TEST(MaterialPropertyBlock, AppendsKeepEveryRecordAndLookupsTakeTheFirst)
    {
        MaterialPropertyBlock block;
        const FastPropertyName name("_BlockTwice");
        block.AddFloat(name, 1.0f);
        block.AddFloat(name, 2.0f);
        EXPECT_EQ(2u, block.GetProperties().size());
        ASSERT_NE(nullptr, block.GetFloat(name));
        EXPECT_EQ(1.0f, *block.GetFloat(name));
        // The name exists but only with a 1x1 shape, so lookups by vector or matrix shape find
        // nothing.
        EXPECT_EQ(nullptr, block.GetVector(name));
        EXPECT_EQ(nullptr, block.GetMatrix(name));
        EXPECT_EQ(nullptr, block.GetFloat(FastPropertyName("_BlockAbsent")));
    }

    // A 1x4 record refuses both a float and a texture, which are 1x1, and then accepts a vector
    // and a single component of the same shape.
    TEST(MaterialPropertyBlock, SetOrAddRefusesAnotherShape)
    {
        MaterialPropertyBlock block;
        const FastPropertyName name("_BlockShape");
        const float v[4] = { 1, 2, 3, 4 };
        block.AddVector(name, v);
        LogEntryCapture log;
        block.SetOrAddFloat(name, 9.0f);
        block.SetOrAddTexture(name, kTexDim2D, 3);
        // One message for each of the two refused calls; the checks that follow show that the
        // record and its words did not change.
        EXPECT_EQ(2, log.Count("The material property is different from already stored property.")) << log.Describe();
        EXPECT_EQ(1u, block.GetProperties().size());
        EXPECT_EQ(nullptr, block.GetFloat(name));
        EXPECT_EQ(4.0f, block.GetVector(name)[3]);

        const float w[4] = { 5, 6, 7, 8 };
        block.SetOrAddVector(name, w);
        EXPECT_EQ(1u, block.GetProperties().size());
        EXPECT_EQ(8.0f, block.GetVector(name)[3]);
        // Only component 1 of the stored 5, 6, 7, 8 is replaced.
        block.SetOrAddComponent(name, 0.5f, 4, 1);
        EXPECT_EQ(0.5f, block.GetVector(name)[1]);
    }

    TEST(MaterialPropertyBlock, SetOrAddComponentOnAnEmptyBlockFillsTheRestWithZero)
    {
        MaterialPropertyBlock block;
        const FastPropertyName name("_BlockComponent");
        block.SetOrAddComponent(name, 0.5f, 4, 2);
        const float* v = block.GetVector(name);
        ASSERT_NE(nullptr, v);
        EXPECT_EQ(0.0f, v[0]);
        EXPECT_EQ(0.0f, v[1]);
        EXPECT_EQ(0.5f, v[2]);
        EXPECT_EQ(0.0f, v[3]);
        block.SetOrAddComponent(name, 1.0f, 4, 4); // past the record: ignored
        EXPECT_EQ(1u, block.GetProperties().size());

        // The second call overwrites the first record, changing both the ID and the dimension, so
        // no further record appears.
        block.SetOrAddTexture(FastPropertyName("_BlockSetTex"), kTexDim2D, 5);
        block.SetOrAddTexture(FastPropertyName("_BlockSetTex"), kTexDimCUBE, 6);
        EXPECT_EQ(6, block.GetTexture(FastPropertyName("_BlockSetTex")));
        EXPECT_EQ(kTexDimCUBE, block.GetProperties().back().texDim);
    }

    // Covers both colour routes into the block: the whole colour, whose alpha stays 0.5, and the
    // single component, where even index 3 is converted.
    TEST(MaterialPropertyBlock, LinearColoursAreStoredConvertedAndReadBack)
    {
        LinearColorSpace linear;
        MaterialPropertyBlock block;
        const FastPropertyName name("_BlockColor");
        block.AddColor(name, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
        const float* stored = block.GetVector(name);
        ASSERT_NE(nullptr, stored);
        // 0.5 lies on the power part of the curve: ((0.5 + 0.055) / 1.055) ^ 2.4 is about
        // 0.214041.
        EXPECT_NEAR(0.214041f, stored[0], 1e-6f);
        EXPECT_NEAR(0.214041f, stored[2], 1e-6f);
        EXPECT_EQ(0.5f, stored[3]);
        ColorRGBAf back;
        ASSERT_TRUE(block.GetColor(name, back));
        // The round trip is not exact, hence the wider tolerance; alpha is never converted and is
        // compared exactly.
        EXPECT_NEAR(0.5f, back.r, 1e-5f);
        EXPECT_NEAR(0.5f, back.b, 1e-5f);
        EXPECT_EQ(0.5f, back.a);
        EXPECT_FALSE(block.GetColor(FastPropertyName("_BlockNoColor"), back));

        const FastPropertyName component("_BlockColorComponent");
        block.SetOrAddColorComponent(component, 0.5f, 4, 3);
        EXPECT_NEAR(0.214041f, block.GetVector(component)[3], 1e-6f);
    }

    TEST(MaterialPropertyBlock, GammaColoursAreStoredAsGiven)
    {
        MaterialPropertyBlock block;
        const FastPropertyName name("_BlockGammaColor");
        block.AddColor(name, ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
        EXPECT_EQ(0.25f, block.GetVector(name)[1]);
        ColorRGBAf back;
        ASSERT_TRUE(block.GetColor(name, back));
        EXPECT_EQ(0.25f, back.g);
    }

    // A float and a texture share one name here, and the texture lookup must pass over the float
    // that comes first.
    TEST(MaterialPropertyBlock, TextureLookupsSkipValuesAndClearStartsOver)
    {
        MaterialPropertyBlock block;
        const FastPropertyName name("_BlockSkip");
        block.AddFloat(name, 3.0f);
        block.AddTexture(name, kTexDim2D, 44);
        EXPECT_EQ(44, block.GetTexture(name));
        EXPECT_EQ(0, block.GetTexture(FastPropertyName("_BlockNoTexture")));

        block.Clear();
        EXPECT_EQ(nullptr, block.GetFloat(name));
        EXPECT_EQ(0, block.GetTexture(name));
        // The first record after a clear must start at word 0 again, not behind the discarded
        // words.
        block.AddFloat(FastPropertyName("_BlockAfterClear"), 1.0f);
        ASSERT_EQ(1u, block.GetProperties().size());
        EXPECT_EQ(0, block.GetProperties()[0].offset);
    }

    TEST(ColorSpaceConversion, FollowsTheSRGBCurve)
    {
        // 0.04 is still on the straight segment near black, where the curve is a division by
        // 12.92.
        EXPECT_FLOAT_EQ(0.04f / 12.92f, GammaToLinearSpace(0.04f));
        EXPECT_NEAR(0.214041f, GammaToLinearSpace(0.5f), 1e-6f);
        // Above 1 the expected value is a plain power, without the 0.055 offset used below 1.
        EXPECT_FLOAT_EQ(std::pow(1.5f, 2.4f), GammaToLinearSpace(1.5f));
        // Negative input is clamped to 0, as a fractional power of it would not be a number.
        EXPECT_EQ(0.0f, LinearToGammaSpace(-1.0f));
        EXPECT_FLOAT_EQ(0.002f * 12.92f, LinearToGammaSpace(0.002f));
        // The way back uses the rounded exponent 0.41666 instead of 1 / 2.4, so 0.5 returns as
        // about 0.500006.
        EXPECT_NEAR(0.500006f, LinearToGammaSpace(GammaToLinearSpace(0.5f)), 1e-6f);
        EXPECT_FLOAT_EQ(std::pow(2.0f, 0.41666f), LinearToGammaSpace(2.0f));
    }
}
