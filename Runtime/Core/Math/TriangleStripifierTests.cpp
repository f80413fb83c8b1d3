/*
 * Checks strips mainly by reducing both the input list and the resulting strip to a count per
 * triangle, winding included, and comparing the two. This leaves the choice of strips free while
 * catching lost, repeated or flipped triangles. Tiny meshes are compared vertex by vertex, and a
 * row of quads by its length. Other tests cover rejected input, 16-bit indices and the adjacency
 * queries on their own. Grid supplies most of the larger meshes, with random diagonals drawn from
 * a generator with a fixed seed.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <random>
#include <vector>
#include "Runtime/Core/Math/TriangleStripifier.h"

namespace
{
    using Indices = std::vector<uint32_t>;
    using Tri = std::vector<uint32_t>;

    // Same winding, smallest vertex first.
    Tri Canonical(uint32_t a, uint32_t b, uint32_t c)
    {
        // Rotation keeps the winding, while a swap would change it: 2, 0, 1 becomes 0, 1, 2, but
        // 1, 0, 2 becomes 0, 2, 1.
        Tri t = { a, b, c };
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        return t;
    }

    // Counts rather than a plain set, so a triangle drawn twice is noticed.
    std::map<Tri, int> TrianglesOfList(const Indices& list)
    {
        std::map<Tri, int> result;
        for (size_t i = 0; i + 2 < list.size(); i += 3)
            result[Canonical(list[i], list[i + 1], list[i + 2])]++;
        return result;
    }

    // Odd triangles of a strip run the other way; degenerate ones draw nothing.
    std::map<Tri, int> TrianglesOfStrip(const StripIndices& strip)
    {
        std::map<Tri, int> result;
        // Adding to i instead of subtracting from the size keeps strips of fewer than three
        // vertices from wrapping around.
        for (size_t i = 0; i + 2 < strip.size(); ++i)
        {
            uint32_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
            if (a == b || b == c || a == c)
                continue;
            // In the strip 3, 2, 1, 0 the triangle at position 1 is 2, 1, 0; swapped it is 1, 2,
            // 0, which counts as 0, 1, 2.
            if (i & 1)
                std::swap(a, b);
            result[Canonical(a, b, c)]++;
        }
        return result;
    }

    Indices Grid(uint32_t columns, uint32_t rows, std::mt19937* random)
    {
        Indices list;
        for (uint32_t y = 0; y < rows; ++y)
        {
            for (uint32_t x = 0; x < columns; ++x)
            {
                // A row has columns + 1 vertices. With 8 columns the first quad is 0, 1, 9, 10.
                uint32_t i0 = y * (columns + 1) + x, i1 = i0 + 1, i2 = i0 + columns + 1, i3 = i2 + 1;
                // Both splits wind their triangles the same way, so neighbours can share a strip
                // whichever diagonal is drawn.
                if (random != nullptr && ((*random)() & 1))
                    list.insert(list.end(), { i0, i1, i3, i0, i3, i2 });
                else
                    list.insert(list.end(), { i0, i1, i2, i2, i1, i3 });
            }
        }
        return list;
    }

    StripIndices Strip(const Indices& list)
    {
        StripIndices strip;
        EXPECT_TRUE(TrianglesToStrip(list.data(), uint32_t(list.size()), strip));
        return strip;
    }
}

TEST(TriangleStripifier, SmallMeshesGiveTheirStrips)
{
    struct Case
    {
        Indices triangles;
        Indices strip;
    };
    // The lone triangle comes out rotated with its winding kept. The last case has no shared edge,
    // so its two strips of three are joined with two seam vertices and one more for winding: 9 in
    // all.
    const Case cases[] = {
        { { 0, 1, 2 }, { 2, 0, 1 } },
        { { 0, 1, 2, 2, 1, 3 }, { 3, 2, 1, 0 } },
        { { 0, 1, 2, 3, 4, 5 }, { 2, 0, 1, 1, 5, 5, 5, 3, 4 } },
    };
    for (const Case& c : cases)
    {
        StripIndices strip = Strip(c.triangles);
        EXPECT_EQ(c.strip, Indices(strip.begin(), strip.end()));
        // Holds because TrianglesToStrip hands over a vector reserved to the exact length.
        EXPECT_EQ(strip.size(), strip.capacity());
    }
}

TEST(TriangleStripifier, SixteenBitIndicesAreUsedWhenGiven)
{
    const uint16_t indices16[] = { 0, 1, 2, 2, 1, 3 };
    // Using these by mistake would put 9 in the strip, so the expected vertices show which array
    // was read.
    const uint32_t unused32[] = { 9, 9, 9, 9, 9, 9 };
    TriangleStripifier stripifier;
    StripifierInput input = { 2, unused32, indices16 };
    ASSERT_TRUE(stripifier.Init(input));
    StripifierOutput output;
    ASSERT_TRUE(stripifier.Compute(output));
    ASSERT_EQ(1u, output.stripCount);
    ASSERT_EQ(4u, output.stripLengths[0]);
    EXPECT_EQ((Indices{ 3, 2, 1, 0 }), Indices(output.stripVertices, output.stripVertices + 4));
}

TEST(TriangleStripifier, RejectedInputGivesFalseAndAnEmptyStrip)
{
    // Edge 0-1 occurs three times in both lists, in different directions. Edges are compared
    // without direction, so both lists must fail.
    const Indices sharedEdge = { 0, 1, 2, 1, 0, 3, 0, 1, 4 };
    const Indices fanOfThree = { 0, 1, 2, 0, 1, 3, 1, 0, 4 };
    for (const Indices* list : { &sharedEdge, &fanOfThree })
    {
        // Filled beforehand, so the test shows that a failed call clears old content.
        StripIndices strip = { 7, 7 };
        EXPECT_FALSE(TrianglesToStrip(list->data(), uint32_t(list->size()), strip));
        EXPECT_TRUE(strip.empty());
    }
    StripIndices strip = { 7 };
    const uint32_t one[] = { 0, 1, 2 };
    EXPECT_FALSE(TrianglesToStrip(one, 0, strip));
    EXPECT_TRUE(strip.empty());
}

TEST(TriangleStripifier, ComputeWithoutAdjacencyFails)
{
    TriangleStripifier stripifier;
    StripifierOutput output;
    EXPECT_FALSE(stripifier.Compute(output));

    const uint32_t nonManifold[] = { 0, 1, 2, 1, 0, 3, 0, 1, 4 };
    StripifierInput input = { 3, nonManifold, nullptr };
    // The failed Init must leave no half-built adjacency behind, or the Compute after it would
    // run.
    EXPECT_FALSE(stripifier.Init(input));
    EXPECT_FALSE(stripifier.Compute(output));
}

TEST(TriangleStripifier, StripDrawsExactlyTheInputTrianglesWithTheirWinding)
{
    std::mt19937 random(77);
    std::vector<Indices> meshes;
    meshes.push_back(Grid(1, 1, nullptr));
    meshes.push_back(Grid(7, 5, nullptr));
    meshes.push_back(Grid(9, 9, &random));
    // 1200 quads give 2400 triangles and more vertices than the 1024 values of the first block.
    meshes.push_back(Grid(40, 30, &random)); // enough strips to span several blocks
    // A closed box: every edge has two triangles.
    meshes.push_back({ 0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                       1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7 });
    // Neighbours wound against each other cannot share a strip.
    meshes.push_back({ 0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5 });
    // Shuffled triangle order of a grid.
    Indices shuffled = Grid(6, 6, &random);
    std::vector<size_t> order(shuffled.size() / 3);
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    Indices reordered;
    // Whole triangles move, three indices at a time, so each winding survives the shuffle.
    for (size_t i : order)
        reordered.insert(reordered.end(), shuffled.begin() + i * 3, shuffled.begin() + i * 3 + 3);
    meshes.push_back(reordered);

    for (size_t m = 0; m < meshes.size(); ++m)
    {
        StripIndices strip = Strip(meshes[m]);
        EXPECT_EQ(TrianglesOfList(meshes[m]), TrianglesOfStrip(strip)) << "mesh " << m;
    }
}

TEST(TriangleStripifier, RowOfQuadsBecomesOneStrip)
{
    // Quads 0-1-10-9, 1-2-11-10, ...: the strip 0, 9, 1, 10, ... draws them all.
    Indices alongStrip;
    for (uint32_t x = 0; x < 8; ++x)
        alongStrip.insert(alongStrip.end(), { x, x + 9, x + 1, x + 9, x + 10, x + 1 });
    // 8 quads are 16 triangles, and one unbroken strip needs two vertices more.
    EXPECT_EQ(18u, Strip(alongStrip).size());

    // Wound the other way, the first triangle needs one repeated vertex in front.
    EXPECT_EQ(19u, Strip(Grid(8, 1, nullptr)).size());
}

TEST(TriangleStripifierQueries, EdgesAndVerticesOfATriangle)
{
    // Three different vertices, so a pair can match at most one edge.
    AdjacencyTriangle t = { { 4, 7, 9 }, { AdjacencyTriangle::kNoNeighbour, AdjacencyTriangle::kNoNeighbour, AdjacencyTriangle::kNoNeighbour } };
    EXPECT_EQ(0, t.EdgeIndexOf(4, 7));
    EXPECT_EQ(0, t.EdgeIndexOf(7, 4));
    EXPECT_EQ(1, t.EdgeIndexOf(9, 4));
    EXPECT_EQ(2, t.EdgeIndexOf(7, 9));
    EXPECT_EQ(255, t.EdgeIndexOf(4, 5));

    EXPECT_EQ(9u, t.ThirdVertex(7, 4));
    EXPECT_EQ(7u, t.ThirdVertex(4, 9));
    EXPECT_EQ(4u, t.ThirdVertex(9, 7));
    // No vertex repeats, so 4-4 is not an edge.
    EXPECT_EQ(0xFFFFFFFFu, t.ThirdVertex(4, 4));

    EXPECT_EQ(0, t.DirectedEdgeIndexOf(4, 7, false));
    EXPECT_EQ(255, t.DirectedEdgeIndexOf(7, 4, false));
    EXPECT_EQ(0, t.DirectedEdgeIndexOf(7, 4, true));
    EXPECT_EQ(1, t.DirectedEdgeIndexOf(9, 4, false));
    EXPECT_EQ(2, t.DirectedEdgeIndexOf(7, 9, false));
    EXPECT_EQ(2, t.DirectedEdgeIndexOf(9, 7, true));
    // The winding runs from 9 to 4, so 4 to 9 is found only when reversed.
    EXPECT_EQ(255, t.DirectedEdgeIndexOf(4, 9, false));
}

TEST(TriangleStripifierQueries, AdjacencyLinksNameNeighbourAndItsEdge)
{
    const uint32_t indices[] = { 0, 1, 2, 2, 1, 3 };
    TriangleAdjacency adjacency;
    ASSERT_TRUE(adjacency.Init(nullptr, indices, 2));
    // Edge 1-2 is edge 2 of the first triangle and edge 0 of the second.
    EXPECT_EQ(1u | (0u << 30), adjacency.GetTriangle(0).links[2]);
    // The low bits name face 0 and the top two bits its edge 2.
    EXPECT_EQ(0u | (2u << 30), adjacency.GetTriangle(1).links[0]);
    EXPECT_EQ(uint32_t(AdjacencyTriangle::kNoNeighbour), adjacency.GetTriangle(0).links[0]);
    EXPECT_EQ(uint32_t(AdjacencyTriangle::kNoNeighbour), adjacency.GetTriangle(1).links[2]);
}
