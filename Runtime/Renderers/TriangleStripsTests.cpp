/*
 * Checks the strip conversion against lists written out by hand, then sends a mesh through the
 * stripifier and back. The stripifier may reorder triangles and start each at another corner, so
 * the round trip compares them as a multiset, each rotated to begin with its smallest index.
 * Rotation keeps the winding, so a flipped triangle still fails.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <set>
#include <vector>
#include "Runtime/Core/Math/TriangleStripifier.h"
#include "Runtime/Renderers/TriangleStrips.h"

namespace
{
    std::vector<uint32_t> Triangles(const std::vector<uint16_t>& strip)
    {
        dynamic_array<uint32_t> out;
        AppendStripTriangles(strip.data(), (uint32_t)strip.size(), out);
        return std::vector<uint32_t>(out.begin(), out.end());
    }

    // A triangle up to rotation, which keeps its winding.
    std::array<uint32_t, 3> Canonical(uint32_t a, uint32_t b, uint32_t c)
    {
        std::array<uint32_t, 3> t = { a, b, c };
        // (2, 1, 3) becomes (1, 3, 2), while its mirror image (2, 3, 1) becomes (1, 2, 3), so the
        // two stay distinct.
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        return t;
    }

    // A multiset, so that a triangle lost or written twice also shows.
    std::multiset<std::array<uint32_t, 3>> TriangleSet(const uint32_t* indices, size_t count)
    {
        std::multiset<std::array<uint32_t, 3>> set;
        for (size_t i = 0; i + 2 < count; i += 3)
            set.insert(Canonical(indices[i], indices[i + 1], indices[i + 2]));
        return set;
    }
}

TEST(TriangleStrips, WindowsBecomeTrianglesWithTheStripsWinding)
{
    const struct
    {
        std::vector<uint16_t> strip;
        std::vector<uint32_t> triangles;
    } cases[] = {
        { { 0, 1, 2, 3 }, { 0, 1, 2, 2, 1, 3 } },
        { { 0, 1, 2, 2, 3, 4 }, { 0, 1, 2, 3, 2, 4 } },
        { { 0, 1 }, {} },
        { { 5, 5, 5 }, {} },
        { {}, {} },
        { { 0, 1, 2, 3, 4 }, { 0, 1, 2, 2, 1, 3, 2, 3, 4 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.triangles, Triangles(c.strip));
        EXPECT_EQ((int)c.triangles.size() / 3, CountTrianglesInStrip(c.strip.data(), (uint32_t)c.strip.size()));

        std::vector<uint32_t> wide(c.strip.begin(), c.strip.end());
        EXPECT_EQ((int)c.triangles.size() / 3, CountTrianglesInStrip(wide.data(), (uint32_t)wide.size()));
        dynamic_array<uint32_t> fromWide;
        fromWide.push_back(99); // appended after what is there
        AppendStripTriangles32(wide.data(), (uint32_t)wide.size(), fromWide);
        ASSERT_EQ(c.triangles.size() + 1, fromWide.size());
        EXPECT_EQ(99u, fromWide[0]);
        EXPECT_TRUE(std::equal(c.triangles.begin(), c.triangles.end(), fromWide.begin() + 1));

        // One element more than needed. It must keep its value, which shows that nothing is
        // written past the end, and it gives the cases without triangles a real buffer.
        std::vector<uint16_t> narrow(c.triangles.size() + 1, 0xEEEE);
        StripToTriangles(c.strip.data(), (uint32_t)c.strip.size(), narrow.data());
        EXPECT_TRUE(std::equal(c.triangles.begin(), c.triangles.end(), narrow.begin()));
        EXPECT_EQ(0xEEEE, narrow.back());
    }
}

TEST(TriangleStrips, ListToStripAndBackKeepsTrianglesAndWinding)
{
    // A 4 x 3 grid of quads, two triangles each, counter-clockwise.
    std::vector<uint32_t> list;
    // Four quads in a row need five vertices, so this is the step from one row to the next. The
    // first quad has a = 0, b = 1, c = 5, d = 6 and gives 0 1 6 and 0 6 5.
    const uint32_t columns = 5;
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x)
        {
            const uint32_t a = y * columns + x, b = a + 1, c = a + columns, d = c + 1;
            const uint32_t quad[6] = { a, b, d, a, d, c };
            list.insert(list.end(), quad, quad + 6);
        }
    // And one triangle on its own.
    list.insert(list.end(), { 40, 41, 42 });

    // The lone triangle shares no vertex with the grid, whose highest index is 19. A single strip
    // can reach it only through windows with equal indices, which the way back has to drop.
    StripIndices strip;
    ASSERT_TRUE(TrianglesToStrip(list.data(), (uint32_t)list.size(), strip));
    // The strip comes back without spare storage.
    EXPECT_EQ(strip.size(), strip.capacity());
    dynamic_array<uint32_t> back;
    AppendStripTriangles32(strip.data(), (uint32_t)strip.size(), back);
    EXPECT_EQ(TriangleSet(list.data(), list.size()), TriangleSet(back.data(), back.size()));
}

TEST(TriangleStrips, AnEmptyListGivesNoStrip)
{
    // Filled beforehand, so the test sees that a failed call empties the strip instead of leaving
    // the old indices in it.
    StripIndices strip = { 1, 2, 3 };
    EXPECT_FALSE(TrianglesToStrip(nullptr, 0, strip));
    EXPECT_TRUE(strip.empty());
    // A valid pointer with a count of 0 has to behave like the null one.
    const uint32_t none[1] = { 0 };
    EXPECT_FALSE(TrianglesToStrip(none, 0, strip));
    EXPECT_TRUE(strip.empty());
}
