#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "Runtime/GfxDevice/VBO.h"

TEST(VBOQuadIndices, EachQuadBecomesTwoTrianglesAsFarAsTheDestinationReaches)
{
    struct Case
    {
        std::vector<uint16_t> quads;
        size_t destinationBytes;
        std::vector<uint16_t> expected;
    } cases[] = {
        { { 0, 1, 2, 3 }, 12, { 0, 1, 2, 0, 2, 3 } },
        { { 4, 5, 6, 7, 8, 9, 10, 11 }, 24, { 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11 } },
        // 30 bytes hold 15 indices: two whole quads of five, the rest stays untouched.
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 }, 30, { 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7 } },
        { { 0, 1, 2, 3 }, 11, {} },
        { {}, 64, {} },
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> destination(32, 0xBEEF);
        FillQuadIndicesAsTriangles(destination.data(), c.destinationBytes, c.quads.data(), c.quads.size() / 4);
        for (size_t i = 0; i < c.expected.size(); i++)
            EXPECT_EQ(c.expected[i], destination[i]) << "index " << i << " of " << c.destinationBytes << " bytes";
        for (size_t i = c.expected.size(); i < destination.size(); i++)
            EXPECT_EQ(0xBEEF, destination[i]) << "index " << i << " of " << c.destinationBytes << " bytes is beyond the quads that fit";
    }
}
