#include <gtest/gtest.h>
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"

namespace
{
    using ShaderLab::FastPropertyName;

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
        EXPECT_EQ(shine.index, records[1].nameIndex);
        EXPECT_EQ(0.75f, block.GetValues(records[1])[0]);
        EXPECT_EQ(3.0f, block.GetValues(records[2])[2]);
        EXPECT_EQ(6.0f, block.GetValues(records[3])[13]); // column-major translation
        EXPECT_EQ(77, block.GetTextureID(records[4]));
        EXPECT_EQ(23u, block.GetValues().size());

        MaterialPropertyBlock copy;
        copy.CopyFrom(block);
        EXPECT_EQ(0, std::memcmp(records.data(), copy.GetProperties().data(), records.size() * sizeof(records[0])));
        EXPECT_EQ(0, std::memcmp(block.GetValues().data(), copy.GetValues().data(), 23 * sizeof(float)));

        const uint32_t capacity = block.GetValues().capacity();
        block.Clear();
        EXPECT_TRUE(block.IsEmpty());
        EXPECT_TRUE(block.GetValues().empty());
        EXPECT_EQ(capacity, block.GetValues().capacity());
    }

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
