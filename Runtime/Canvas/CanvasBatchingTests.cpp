/*
 * Exercises the batching on small hand-made entries and reads the result back from the mesh, the
 * batch lists or the log. The helpers at the top build quads and entries, tag entries so that
 * their order can be recognised, and fetch a sub-mesh's indices. The tests go from ordering and
 * merging through mesh lifetime, bounds, colours, transforms and textures to the vertex limit, and
 * end with the slots and rects that feed the batching. Entries hold bare pointers to vertices, so
 * each test keeps its vertex vectors alive until the mesh is built.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Canvas/CanvasBatching.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/VertexData/VertexData.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"

using namespace UI;

namespace
{
    // Quads of one colour, each the unit square moved right by its index.
    std::vector<UIVertex> Quads(int count, const ColorRGBA32& color = ColorRGBA32(255, 255, 255, 255))
    {
        std::vector<UIVertex> vertices;
        for (int q = 0; q < count; q++)
        {
            const float x = (float)q;
            // The order is lower left, upper left, upper right, lower right, which the index
            // pattern 0, 1, 2, 2, 3, 0 splits into two triangles. The UV equals the position, so a
            // vertex can be told by either.
            const Vector3f corners[4] = { Vector3f(x, 0.0f, 0.0f), Vector3f(x, 1.0f, 0.0f), Vector3f(x + 1.0f, 1.0f, 0.0f), Vector3f(x + 1.0f, 0.0f, 0.0f) };
            for (const Vector3f& corner : corners)
                vertices.push_back(UIVertex{ corner, color, Vector2f(corner.x, corner.y) });
        }
        return vertices;
    }

    // An entry over the rect, tagged through its selector so that orders can be read back.
    UIRenderEntry Entry(int tag, int material, float x, float y, float width, float height, const std::vector<UIVertex>* vertices = nullptr)
    {
        // The rect is given outright and need not match the vertices: overlap is judged by the
        // rect alone, which lets a test choose depths without shaping geometry.
        UIRenderEntry entry;
        entry.material = material;
        entry.materialSelector = tag;
        entry.rectX = x;
        entry.rectY = y;
        entry.rectWidth = width;
        entry.rectHeight = height;
        if (vertices != nullptr)
        {
            // Only the address and the count are stored, so the vector must outlive the entry and
            // must not grow afterwards.
            entry.vertices = vertices->data();
            entry.vertexCount = (int)vertices->size();
        }
        return entry;
    }

    std::vector<int> Tags(const dynamic_array<UIRenderEntry>& entries)
    {
        std::vector<int> tags;
        for (const UIRenderEntry& entry : entries)
            tags.push_back(entry.materialSelector);
        return tags;
    }

    // The values count from the start of the whole mesh, not of the sub-mesh, so a second batch
    // after one quad starts at 4.
    std::vector<uint32_t> Indices(const Mesh& mesh, uint32_t subMesh)
    {
        MeshIndices32 indices(kMemTempAlloc);
        mesh.GetIndices(indices, subMesh);
        return std::vector<uint32_t>(indices.begin(), indices.end());
    }
}

class CanvasBatchingTest : public ObjectModelTest
{
};

TEST_F(CanvasBatchingTest, EntriesGoByOverlapDepthThenMaterial)
{
    struct Case
    {
        const char* what;
        std::vector<UIRenderEntry> entries;
        std::vector<int> order;
    };
    // In the last case entries 1 and 2 both lie over 0 but not over each other, so both have depth
    // 1, and 3 is apart with depth 0. Depth 0 then gives 3 (material 0) before 0 (material 1), and
    // depth 1 gives 2 before 1 for the same reason. In the touching case the lower material 4
    // still comes second, since depth is compared first.
    const Case cases[] = {
        { "apart, materials 7, 3, 7", { Entry(0, 7, 0, 0, 1, 1), Entry(1, 3, 5, 0, 1, 1), Entry(2, 7, 10, 0, 1, 1) }, { 1, 0, 2 } },
        { "B over A only, A and B on 1", { Entry(0, 1, 0, 0, 2, 2), Entry(1, 2, 10, 0, 1, 1), Entry(2, 1, 1, 1, 2, 2) }, { 0, 1, 2 } },
        { "B over A only, C on 1", { Entry(0, 2, 0, 0, 2, 2), Entry(1, 1, 10, 0, 1, 1), Entry(2, 2, 1, 1, 2, 2) }, { 1, 0, 2 } },
        { "touching edges overlap", { Entry(0, 5, 0, 0, 1, 1), Entry(1, 4, 1, 0, 1, 1) }, { 0, 1 } },
        { "one unit apart does not", { Entry(0, 5, 0, 0, 1, 1), Entry(1, 4, 2.5f, 0, 1, 1) }, { 1, 0 } },
        { "depth is one above the deepest overlapped", { Entry(0, 1, 0, 0, 4, 1), Entry(1, 1, 0, 0, 1, 1), Entry(2, 0, 3, 0, 1, 1), Entry(3, 0, 5, 0, 1, 1) },
          { 3, 0, 2, 1 } },
    };
    for (const Case& c : cases)
    {
        dynamic_array<UIRenderEntry> sorted(kMemTempAlloc);
        SortRenderEntries(c.entries.data(), c.entries.size(), sorted);
        EXPECT_EQ(c.order, Tags(sorted)) << c.what;
    }
}

// Ten entries, so that the earlier ones are compared four at a time and the rest one by one:
// the deepest overlapped entry sits in the first and the last place of a group of four and in
// the remainder.
TEST_F(CanvasBatchingTest, OverlapDepthsOverManyEarlierEntries)
{
    // Entry 7 has one group of four (0 to 3) and finds its deepest, 5, in the remainder; entry 8
    // has two groups and finds 7 in the last lane of the second; entry 9 finds 3 in the last lane
    // of the first.
    const std::vector<UIRenderEntry> entries = {
        Entry(0, 4, 0, 0, 1, 1), Entry(1, 3, 10, 0, 1, 1), Entry(2, 2, 20, 0, 1, 1), Entry(3, 1, 30, 0, 1, 1),
        Entry(4, 5, 20.5f, 0.5f, 1, 1),         // over 2: depth 1
        Entry(5, 0, 21.25f, 1.25f, 1, 1),       // over 4 alone: depth 2
        Entry(6, 9, 50, 50, 1, 1),              // apart: depth 0
        Entry(7, 0, 10.5f, 0.9f, 11, 0.4f),     // over 1, 2, 4 and 5: depth 3
        Entry(8, 0, 0.5f, 0.95f, 10.1f, 0.05f), // over 0, 1 and 7: depth 4
        Entry(9, 2, 30.5f, 0.5f, 1, 1),         // over 3 alone: depth 1
    };
    dynamic_array<UIRenderEntry> sorted(kMemTempAlloc);
    SortRenderEntries(entries.data(), entries.size(), sorted);
    // Depth 0 holds 3, 2, 1, 0 and 6 by materials 1, 2, 3, 4 and 9. Depth 1 holds 9 (material 2)
    // before 4 (material 5), and 5, 7 and 8 follow with a depth each.
    EXPECT_EQ((std::vector<int>{ 3, 2, 1, 0, 6, 9, 4, 5, 7, 8 }), Tags(sorted));
}

TEST_F(CanvasBatchingTest, AdjacentEntriesOfOneMaterialAndTextureShareASubMesh)
{
    const std::vector<UIVertex> quad = Quads(1);
    const std::vector<UIVertex> none;
    // Materials 7, 3, 7 apart: 3 first, then both 7s together.
    std::vector<UIRenderEntry> entries = { Entry(0, 7, 0, 0, 1, 1, &quad), Entry(1, 3, 5, 0, 1, 1, &quad), Entry(2, 7, 10, 0, 1, 1, &quad) };
    CanvasBatchData batches;
    BuildBatchedMesh(entries.data(), entries.size(), 1.0f, false, false, batches, "Canvas");
    ASSERT_EQ(2u, batches.GetBatchCount());
    EXPECT_EQ(3, batches.materials[0]);
    EXPECT_EQ(7, batches.materials[1]);
    ASSERT_NE(nullptr, batches.mesh);
    EXPECT_EQ(12u, batches.mesh->GetVertexCount());
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2, 2, 3, 0 }), Indices(*batches.mesh, 0));
    // Eight vertices in one sub-mesh: the two entries of material 7 became neighbours once 3 was
    // sorted before them.
    EXPECT_EQ((std::vector<uint32_t>{ 4, 5, 6, 6, 7, 4, 8, 9, 10, 10, 11, 8 }), Indices(*batches.mesh, 1));

    // A, C, B with B over A: three batches; an empty entry keeps its place and adds nothing.
    entries = { Entry(0, 1, 0, 0, 2, 2, &quad), Entry(1, 2, 10, 0, 1, 1, &none), Entry(2, 1, 1, 1, 2, 2, &quad) };
    // The same batches object is built into again, so the lists must come out with three elements
    // and not five.
    BuildBatchedMesh(entries.data(), entries.size(), 1.0f, false, false, batches, "Canvas");
    ASSERT_EQ(3u, batches.GetBatchCount());
    // The empty entry of material 2 stays between the two of material 1 and keeps them from
    // merging.
    EXPECT_EQ((std::vector<int>{ 1, 2, 1 }), std::vector<int>(batches.materials.begin(), batches.materials.end()));
    EXPECT_EQ(8u, batches.mesh->GetVertexCount());
    EXPECT_TRUE(Indices(*batches.mesh, 1).empty());
    // The empty batch used no vertices, so the third one carries on at vertex 4.
    EXPECT_EQ((std::vector<uint32_t>{ 4, 5, 6, 6, 7, 4 }), Indices(*batches.mesh, 2));
}

TEST_F(CanvasBatchingTest, EveryBatchingMakesANewHiddenMesh)
{
    const std::vector<UIVertex> quad = Quads(1);
    const UIRenderEntry entry = Entry(0, 1, 0, 0, 1, 1, &quad);
    CanvasBatchData batches;
    BuildBatchedMesh(&entry, 1, 1.0f, false, false, batches, "Canvas");
    ASSERT_NE(nullptr, batches.mesh);
    // The ID is kept as a number because the next build destroys this mesh, after which its
    // pointer may not be followed.
    const int first = batches.mesh->GetInstanceID();
    EXPECT_STREQ("BatchedMesh", batches.mesh->GetName());
    EXPECT_EQ(13, batches.mesh->GetHideFlags());
    const uint32_t plain = (1 << kChannelVertex) | (1 << kChannelColor) | (1 << kChannelTexCoord0);
    EXPECT_EQ(plain, batches.mesh->GetAvailableChannels());

    // Both flags are turned on here, so that the optional channels show up on top of the plain
    // three.
    BuildBatchedMesh(&entry, 1, 1.0f, true, true, batches, "Canvas");
    EXPECT_NE(first, batches.mesh->GetInstanceID());
    EXPECT_EQ(nullptr, InstanceIDToObjectThreadSafe(first)) << "the previous mesh is destroyed";
    EXPECT_EQ(plain | (1 << kChannelNormal) | (1 << kChannelTangent) | (1 << kChannelTexCoord1), batches.mesh->GetAvailableChannels());

    batches.Clear();
    EXPECT_EQ(nullptr, batches.mesh);
    EXPECT_EQ(0u, batches.GetBatchCount());
}

// The batch takes its bounds on the way; they are what the mesh would work out itself, for the
// whole and for each sub-mesh, the empty one included.
TEST_F(CanvasBatchingTest, TheBoundsAreThoseTheMeshWouldRecalculate)
{
    std::vector<UIVertex> quads = Quads(3);
    // Moves the second quad's upper left corner from (1, 1, 0) far out, so the box is not simply
    // that of the unit squares.
    quads[5].position = Vector3f(1.0f, 7.0f, -2.0f);
    const std::vector<UIVertex> none;
    std::vector<UIRenderEntry> entries = { Entry(0, 1, 0, 0, 3, 1, &quads), Entry(1, 2, 10, 0, 1, 1, &none), Entry(2, 1, 1, 1, 2, 2, &quads) };
    // A turn and an uneven scale make the bounds depend on the transformed positions rather than
    // on the input ones.
    entries[2].matrix.SetTRS(Vector3f(4.0f, -3.0f, 1.0f), EulerToQuaternion(Vector3f(0.0f, 0.0f, 0.5f)), Vector3f(2.0f, 1.0f, 1.0f));
    CanvasBatchData batches;
    BuildBatchedMesh(entries.data(), entries.size(), 1.0f, false, false, batches, "Canvas");
    ASSERT_EQ(3u, batches.mesh->GetSubMeshCount());
    std::vector<AABB> built;
    // The boxes are copied first, because RecalculateBounds overwrites them in the mesh. The whole
    // mesh goes to index 0, so sub-mesh s is found at s + 1.
    built.push_back(batches.mesh->GetLocalAABB());
    for (uint32_t s = 0; s < 3; s++)
        built.push_back(batches.mesh->GetSubMeshFast(s).localAABB);
    batches.mesh->RecalculateBounds();
    EXPECT_EQ(built[0].m_Center, batches.mesh->GetLocalAABB().m_Center);
    EXPECT_EQ(built[0].m_Extent, batches.mesh->GetLocalAABB().m_Extent);
    // The corner raised in the untransformed entry sets the top; in the turned entry the same
    // corner only reaches a y of about 4.1.
    EXPECT_NEAR(7.0f, built[0].m_Center.y + built[0].m_Extent.y, 1e-5f) << "the raised corner is inside";
    for (uint32_t s = 0; s < 3; s++)
    {
        EXPECT_EQ(built[s + 1].m_Center, batches.mesh->GetSubMeshFast(s).localAABB.m_Center) << s;
        EXPECT_EQ(built[s + 1].m_Extent, batches.mesh->GetSubMeshFast(s).localAABB.m_Extent) << s;
    }
}

// To the bit, too: zeros of both signs (a matrix moving by -0 leaves some corners at z = -0)
// and a NaN corner, which every box leaves out.
TEST_F(CanvasBatchingTest, TheBoundsAreThoseTheMeshWouldRecalculateToTheBit)
{
    // Compares the six floats as raw words, since == takes 0 and -0 as equal and would hide a
    // wrong sign.
    auto bitsOf = [](const AABB& box) {
        std::vector<uint32_t> words(6);
        std::memcpy(words.data(), &box.m_Center, sizeof(Vector3f));
        std::memcpy(words.data() + 3, &box.m_Extent, sizeof(Vector3f));
        return words;
    };
    std::vector<UIVertex> signs = Quads(2);
    // x and y are negative on purpose: multiplied by the matrix's zeros they give -0, and a sum of
    // zeros stays -0 only if every term is -0. A corner with positive x would end at +0.
    signs[0].position = Vector3f(-1.0f, -1.0f, -0.0f);
    signs[6].position = Vector3f(-2.0f, -0.5f, -0.0f);
    std::vector<UIVertex> withNaN = Quads(1);
    // NaN times any matrix element is NaN, so the transformed corner is NaN on every axis and not
    // just in x.
    withNaN[2].position.x = std::nanf("");
    // The first corner alone at -0: taken again last by the quad's indices, it decides their box.
    std::vector<UIVertex> firstAtNegativeZero = Quads(1);
    firstAtNegativeZero[0].position = Vector3f(-1.0f, -1.0f, -0.0f);
    std::vector<UIRenderEntry> entries = { Entry(0, 1, 0, 0, 2, 1, &signs), Entry(1, 1, 5, 0, 1, 1, &withNaN),
                                           Entry(2, 3, 5, 5, 1, 1, &firstAtNegativeZero) };
    for (UIRenderEntry& entry : entries)
        entry.matrix.Get(2, 3) = -0.0f;
    CanvasBatchData batches;
    BuildBatchedMesh(entries.data(), entries.size(), 1.0f, false, false, batches, "Canvas");
    // The first two entries share material 1 and lie apart, so one sub-mesh mixes zeros of both
    // signs with the NaN corner. The third, of material 3, has a sub-mesh to itself and tests the
    // order of the indices without a NaN.
    ASSERT_EQ(2u, batches.mesh->GetSubMeshCount());
    std::vector<std::vector<uint32_t>> built;
    built.push_back(bitsOf(batches.mesh->GetLocalAABB()));
    for (uint32_t s = 0; s < 2; s++)
        built.push_back(bitsOf(batches.mesh->GetSubMeshFast(s).localAABB));
    batches.mesh->RecalculateBounds();
    EXPECT_EQ(built[0], bitsOf(batches.mesh->GetLocalAABB()));
    for (uint32_t s = 0; s < 2; s++)
        EXPECT_EQ(built[s + 1], bitsOf(batches.mesh->GetSubMeshFast(s).localAABB)) << s;
    // The smallest x comes from the corner put at -2 in the first entry.
    EXPECT_EQ(-2.0f, batches.mesh->GetLocalAABB().GetMin().x) << "the NaN corner is left out";
}

TEST_F(CanvasBatchingTest, ColoursTakeTheTintAndTheCanvasAlpha)
{
    const std::vector<UIVertex> quad = Quads(1, ColorRGBA32(200, 100, 255, 255));
    UIRenderEntry entry = Entry(0, 1, 0, 0, 1, 1, &quad);
    // The channels cover the two ends of the tint and a middle value: 255 keeps, 0 clears and 128
    // takes about half.
    entry.color = ColorRGBA32(255, 0, 128, 255);
    CanvasBatchData batches;
    BuildBatchedMesh(&entry, 1, 0.5f, false, false, batches, "Canvas");
    std::vector<ColorRGBA32> colors(4);
    batches.mesh->GetColors32(colors.data());
    EXPECT_EQ(200, colors[0].r) << "a tint of 255 keeps the channel";
    EXPECT_EQ(0, colors[0].g) << "a tint of 0 clears it";
    // 255 × 129 is 32895, and shifted down by eight bits that is 128.
    EXPECT_EQ((255 * 129) >> 8, colors[0].b);
    EXPECT_EQ(128, colors[0].a) << "alpha 0.5 is 128: the entry's 255 becomes 128, and so the vertex's";
    // The batch data remembers the alpha as it was given, not as the rounded byte.
    EXPECT_EQ(0.5f, batches.alpha);
}

TEST_F(CanvasBatchingTest, PositionsGoThroughTheEntryMatrixButPositionUVsDoNot)
{
    std::vector<UIVertex> quad = Quads(1);
    quad[0].position = Vector3f(10.0f, 20.0f, 5.0f);
    UIRenderEntry entry = Entry(0, 1, 0, 0, 1, 1, &quad);
    // A quarter turn about z takes (x, y) to (-y, x), and then x moves by 100.
    entry.matrix.SetTRS(Vector3f(100.0f, 0.0f, 0.0f), EulerToQuaternion(Vector3f(0.0f, 0.0f, 1.5707964f)), Vector3f(1.0f, 1.0f, 1.0f));
    CanvasBatchData batches;
    BuildBatchedMesh(&entry, 1, 1.0f, true, true, batches, "Canvas");
    std::vector<Vector3f> positions(4), normals(4);
    std::vector<Vector4f> tangents(4);
    std::vector<Vector2f> second(4);
    batches.mesh->GetVertices(positions.data());
    batches.mesh->GetNormals(normals.data());
    batches.mesh->GetTangents(tangents.data());
    batches.mesh->GetUV(1, second.data());
    // (10, 20, 5) turns to (-20, 10, 5) and moves to about (80, 10, 5).
    const Vector3f moved = entry.matrix.MultiplyPoint3(quad[0].position);
    EXPECT_NEAR(moved.x, positions[0].x, 1e-4f);
    EXPECT_NEAR(moved.y, positions[0].y, 1e-4f);
    EXPECT_NEAR(5.0f, positions[0].z, 1e-4f);
    // The second UV set still has the untransformed x and y.
    EXPECT_EQ(Vector2f(10.0f, 20.0f), second[0]);
    // The move by 100 must not show here: a normal is a direction, and a turn about z leaves (0,
    // 0, -1) as it is.
    EXPECT_NEAR(0.0f, normals[0].x, 1e-5f);
    EXPECT_NEAR(0.0f, normals[0].y, 1e-5f);
    EXPECT_NEAR(-1.0f, normals[0].z, 1e-5f);
    EXPECT_NEAR(0.0f, tangents[0].x, 1e-5f) << "(1, 0, 0) turned a quarter";
    EXPECT_NEAR(1.0f, tangents[0].y, 1e-5f);
    EXPECT_EQ(-1.0f, tangents[0].w);
}

TEST_F(CanvasBatchingTest, TexturedBatchesCarryTheirTextureAndChildCanvasesTheirOwnBatch)
{
    Texture2D* texture = Create<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 0));
    const std::vector<UIVertex> quad = Quads(1);
    UIRenderEntry textured = Entry(0, 1, 0, 0, 1, 1, &quad);
    textured.texture = texture->GetInstanceID();
    UIRenderEntry child = Entry(1, 0, 10, 0, 1, 1);
    // Its material is 0 and all three rects are apart, so it sorts before the others although it
    // was given second.
    child.childCanvas = true;
    UIRenderEntry missing = Entry(2, 2, 20, 0, 1, 1, &quad);
    // An ID that no object here has, so the lookup finds nothing.
    missing.texture = 123456789;
    const UIRenderEntry entries[] = { textured, child, missing };
    CanvasBatchData batches;
    BuildBatchedMesh(entries, 3, 1.0f, false, false, batches, "Canvas");
    ASSERT_EQ(3u, batches.GetBatchCount());
    // Child canvas (material 0) first, then 1, then 2.
    EXPECT_TRUE(batches.childCanvas[0]);
    EXPECT_EQ(nullptr, batches.propertyBlocks[0]);
    EXPECT_FALSE(batches.childCanvas[1]);
    ASSERT_NE(nullptr, batches.propertyBlocks[1]);
    ASSERT_EQ(1u, batches.propertyBlocks[1]->GetProperties().size());
    EXPECT_NE(0, batches.propertyBlocks[1]->GetProperties()[0].texDim) << "a texture record";
    // The block stores the texture's graphics ID under the shader property, not the instance ID
    // that the entry carries.
    EXPECT_EQ(texture->GetTextureID(), batches.propertyBlocks[1]->GetTexture(ShaderLab::FastPropertyName("_MainTex")));
    EXPECT_EQ(nullptr, batches.propertyBlocks[2]) << "a texture that does not resolve";
    // Two quads only: the child canvas takes a batch but adds no vertices to this mesh.
    EXPECT_EQ(8u, batches.mesh->GetVertexCount());
}

// A mesh holds at most 65535 vertices, so a batch holds whole quads up to 65532; what is left
// out is said once, and every vertex kept is the one given.
TEST_F(CanvasBatchingTest, OnlyTheQuadsAMeshHoldsAreBatchedAndEachKeepsItsPlace)
{
    // 16383 quads are 65532 vertices, and one more makes 65536. In the last case 16000 quads take
    // 64000 vertices and leave room for 383 of the second entry's 1000.
    const struct
    {
        const char* what;
        std::vector<int> quads;
        uint32_t kept;
        bool cut;
    } cases[] = {
        { "exactly what fits", { 16383 }, 65532, false },
        { "one quad more", { 16384 }, 65532, true },
        { "over 16-bit indices", { 16384 + 3 }, 65532, true },
        { "two entries, the second cut", { 16000, 1000 }, 65532, true },
    };
    for (const auto& c : cases)
    {
        std::vector<std::vector<UIVertex>> vertices;
        std::vector<UIRenderEntry> entries;
        for (size_t e = 0; e < c.quads.size(); e++)
            vertices.push_back(Quads(c.quads[e], ColorRGBA32(10, 20, 30, 255)));
        for (size_t e = 0; e < c.quads.size(); e++)
        {
            // Same rect and material for all: the second entry lies over the first, so it is
            // sorted after it, and both still merge into sub-mesh 0.
            entries.push_back(Entry((int)e, 1, 0, 0, 1, 1, &vertices[e]));
            // Two units up per entry, so that a vertex written with the wrong entry's matrix is
            // noticed.
            entries.back().matrix.SetTranslate(Vector3f(0.0f, 2.0f * (float)e, 0.0f));
        }
        // Created before the build, so that it sees what the build logs.
        LogEntryCapture log;
        CanvasBatchData batches;
        BuildBatchedMesh(entries.data(), entries.size(), 1.0f, false, false, batches, "Big");
        ASSERT_EQ(c.kept, batches.mesh->GetVertexCount()) << c.what;
        std::vector<Vector3f> positions(c.kept);
        std::vector<ColorRGBA32> colors(c.kept);
        batches.mesh->GetVertices(positions.data());
        batches.mesh->GetColors32(colors.data());
        // v runs on across the entries, as the mesh lays them end to end. Mismatches are counted
        // rather than expected one by one, which gives one failure instead of up to 65532.
        uint32_t v = 0, wrong = 0;
        for (size_t e = 0; e < vertices.size() && v < c.kept; e++)
        {
            for (size_t i = 0; i < vertices[e].size() && v < c.kept; i++, v++)
            {
                const Vector3f expected = vertices[e][i].position + Vector3f(0.0f, 2.0f * (float)e, 0.0f);
                wrong += !(positions[v] == expected) || colors[v].r != 10 || colors[v].a != 255;
            }
        }
        EXPECT_EQ(0u, wrong) << c.what << ": vertices not where their entry put them";
        const std::vector<uint32_t> indices = Indices(*batches.mesh, 0);
        ASSERT_EQ(c.kept / 4 * 6, indices.size()) << c.what;
        // The last quad ends with its corners 3 and 0, so the last index but one is the highest
        // vertex, 65531.
        EXPECT_EQ(c.kept - 1, indices[indices.size() - 2]) << c.what;
        EXPECT_EQ(c.cut ? 1 : 0, log.Count("Canvas 'Big' has more UI vertices than one batched mesh holds: only the first 65532 are drawn."))
            << c.what << "\n" << log.Describe();
        // The total size is checked too, so that no other message may go unnoticed.
        EXPECT_EQ(c.cut ? 1u : 0u, log.Size()) << c.what << "\n" << log.Describe();
    }
}

// Follows two slots through attaching, detaching one, and clearing the rest. No mesh is built; the
// flags are what is watched.
TEST_F(CanvasBatchingTest, SlotsAttachToTheDataAndClearingDetachesThem)
{
    CanvasRenderData data;
    CanvasSlot first, second;
    CanvasSlot::Attach(first, data);
    CanvasSlot::Attach(second, data);
    EXPECT_EQ(1, second.index);
    EXPECT_EQ(2u, data.entries.size());
    EXPECT_TRUE(data.rebatch && data.listDirty);
    // Both flags are lowered by hand, so that finding them raised again below can only be the work
    // of Detach.
    data.rebatch = data.listDirty = false;
    CanvasSlot::Detach(first, data);
    EXPECT_FALSE(first.IsAttached());
    EXPECT_EQ(-1, first.index);
    // The place is emptied, not removed, so the second slot's index 1 still points at its own
    // place.
    EXPECT_EQ(nullptr, data.slots[0]);
    EXPECT_TRUE(data.rebatch && data.listDirty);
    // The second slot is still attached here, so this shows that clearing also tells the slots
    // themselves.
    data.ClearSlots();
    EXPECT_FALSE(second.IsAttached());
    EXPECT_TRUE(data.entries.empty());
}

TEST_F(CanvasBatchingTest, AnEntryRectIsItsBoxThroughItsMatrix)
{
    UIRenderEntry entry;
    entry.boxMinimum = Vector3f(0.0f, 0.0f, 0.0f);
    entry.boxMaximum = Vector3f(2.0f, 1.0f, 0.0f);
    // The quarter turn takes the 2 by 1 box to x from -1 to 0 and y from 0 to 2; moved by (10, 5)
    // it spans 9 to 10 and 5 to 7. Width and height trade places, so a rect that ignored the
    // rotation would fail.
    entry.matrix.SetTRS(Vector3f(10.0f, 5.0f, 0.0f), EulerToQuaternion(Vector3f(0.0f, 0.0f, 1.5707964f)), Vector3f(1.0f, 1.0f, 1.0f));
    UpdateRenderEntryRect(entry);
    EXPECT_NEAR(9.0f, entry.rectX, 1e-4f);
    EXPECT_NEAR(5.0f, entry.rectY, 1e-4f);
    EXPECT_NEAR(1.0f, entry.rectWidth, 1e-4f);
    EXPECT_NEAR(2.0f, entry.rectHeight, 1e-4f);
}
