/*
 * Exercises the cache of text meshes behind TextMeshGenerator::Get: when requests share an entry,
 * when entries are dropped, how text is placed, and what a draw sends to the device. The fixture
 * supplies a fixed font, whose expected sizes work out at 8 units per character and 10 per line.
 * Draw tests install a null device whose dynamic vertex buffer records its chunk in plain vectors,
 * so vertices and indices can be compared byte by byte. Cache age is driven by AtFrame, so the
 * order of frame changes, requests and collections matters in the ageing tests.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include <string>
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Renderers/Mesh.h"
#include "Tests/Support/FontTestFixture.h"
#include "Tests/Support/HeapAllocationCount.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Keeps what one chunk of the dynamic vertex buffer received.
    class TextMeshGeneratorChunkRecorder : public DynamicVBO
    {
    public:
        bool GetChunk(uint32_t mask, uint32_t maxVertices, uint32_t maxIndices, int mode, void** outVB, void** outIB) override
        {
            channelMask = mask;
            chunkMode = mode;
            // A vertex takes 24 bytes: position at 0 (12 bytes), colour at 12 (4) and texture
            // coordinates at 16 (8). Refilling with zeros keeps one draw's data from passing as
            // the next one's, and assigning the same size again reuses the vector's storage.
            vertexBytes.assign(maxVertices * 24u, 0);
            indices.assign(maxIndices, 0);
            *outVB = vertexBytes.data();
            *outIB = indices.data();
            return true;
        }
        void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override
        {
            // The vectors keep the requested maximum size; only these two counts tell how much was
            // really written.
            releasedVertices = actualVertices;
            releasedIndices = actualIndices;
        }
        void DrawChunk(const VertexChannelBindings&) override { draws++; }

        uint32_t channelMask = 0, releasedVertices = 0, releasedIndices = 0;
        int chunkMode = -1, draws = 0;
        std::vector<uint8_t> vertexBytes;
        std::vector<uint16_t> indices;
    };

    class TextMeshGeneratorChunkDevice : public NullGfxDevice
    {
    public:
        DynamicVBO& GetDynamicVBO() override { return chunks; }
        TextMeshGeneratorChunkRecorder chunks;
    };

    class TextMeshGeneratorTest : public FontTest
    {
    protected:
        void SetUp() override
        {
            FontTest::SetUp();
            m_Font = CreateFixedFont();
        }

        // Varies only text, anchor, colour and size, so two requests differ in nothing else. The
        // converted text is a temporary that ends with this call, while the returned entry stays
        // in the cache.
        TextMeshGenerator& Request(const char* text, int anchor = 0, ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), int size = 0)
        {
            return TextMeshGenerator::Get(UTF16String(text), m_Font, anchor, 3, 0.0f, 16.0f, 1.0f, false, true, color, size, 0);
        }

        Font* m_Font = nullptr;
    };
}

TEST_F(TextMeshGeneratorTest, EqualRequestsShareAnEntryAndAnotherColourMakesASecond)
{
    TextMeshGenerator& first = Request("hello");
    EXPECT_EQ(&first, &Request("hello"));
    EXPECT_EQ(1u, TextMeshGenerator::GetEntryCount());
    TextMeshGenerator& red = Request("hello", 0, ColorRGBA32(255, 0, 0, 255));
    EXPECT_NE(&first, &red);
    // Same length with only the last letter changed, so the lookup has to compare the characters
    // themselves. It makes the third entry, after the white and the red "hello".
    EXPECT_NE(&first, &Request("hellp"));
    EXPECT_EQ(3u, TextMeshGenerator::GetEntryCount());
    // Five characters of 8 units on one line of 10.
    EXPECT_FLOAT_EQ(40.0f, first.GetSize().x);
    EXPECT_FLOAT_EQ(10.0f, first.GetSize().y);
    ASSERT_NE(nullptr, first.GetMesh());
    // Five quads need 20 vertices, and four more are expected. The render test shows the same
    // surplus: "ab" has 12 vertices, but its 12 indices cover just two quads.
    EXPECT_EQ(24u, first.GetMesh()->GetVertexCount());
    EXPECT_EQ(13, first.GetMesh()->GetHideFlags());
}

TEST_F(TextMeshGeneratorTest, AnchorNineMatchesAnyAnchorAndAlignment)
{
    // Anchors count row by row in threes, so 8 is row 2, column 2, and the alignment becomes 2.
    TextMeshGenerator& lowerRight = Request("x", 8);
    EXPECT_EQ(2, lowerRight.GetAlignment()) << "alignment 3 follows the anchor's column";
    EXPECT_EQ(&lowerRight, &Request("x", 9));
    // No "y" entry exists to match, so one is made, and the any-anchor value is stored as anchor
    // 0.
    TextMeshGenerator& fresh = Request("y", 9);
    EXPECT_EQ(0, fresh.GetAnchor());
}

TEST_F(TextMeshGeneratorTest, EntriesUnusedForSixFramesAreCollected)
{
    AtFrame(10);
    TextMeshGenerator& entry = Request("kept");
    EXPECT_EQ(10, entry.GetLastUsedFrame());
    // The loop makes no request, as that would mark the entry used again. At frame 15 its age is 5
    // and it still survives.
    for (int frame = 11; frame <= 15; frame++)
    {
        AtFrame(frame);
        TextMeshGenerator::GarbageCollectUnused();
        EXPECT_EQ(1u, TextMeshGenerator::GetEntryCount()) << frame;
    }
    // 16 - 10 = 6 frames unused, the first age at which the entry goes. The reference taken above
    // is dead from here on.
    AtFrame(16);
    TextMeshGenerator::GarbageCollectUnused();
    EXPECT_EQ(0u, TextMeshGenerator::GetEntryCount());
}

TEST_F(TextMeshGeneratorTest, AnAnyAnchorRequestFindsTheOldestEntryLeftAfterACollection)
{
    AtFrame(10);
    TextMeshGenerator& upperLeft = Request("same", 0);
    TextMeshGenerator& lowerRight = Request("same", 8);
    EXPECT_EQ(&upperLeft, &Request("same", 9)) << "the first entry made";
    // Only the lower-right entry is used again, which gives the two entries different ages.
    AtFrame(14);
    EXPECT_EQ(&lowerRight, &Request("same", 8));
    // The upper-left entry is now 7 frames old and goes, the other is 3 frames old and stays. The
    // any-anchor lookup must then move on to the survivor instead of the entry it found before.
    AtFrame(17);
    TextMeshGenerator::GarbageCollectUnused();
    ASSERT_EQ(1u, TextMeshGenerator::GetEntryCount());
    EXPECT_EQ(&lowerRight, &Request("same", 9));
    // 13 frames after the last use the cache empties, and the any-anchor lookup has to work again
    // from a newly made entry.
    AtFrame(30);
    TextMeshGenerator::GarbageCollectUnused();
    ASSERT_EQ(0u, TextMeshGenerator::GetEntryCount());
    TextMeshGenerator& again = Request("same", 0);
    EXPECT_EQ(&again, &Request("same", 9));
    EXPECT_EQ(1u, TextMeshGenerator::GetEntryCount());
}

TEST_F(TextMeshGeneratorTest, AFixedFontDropsSizeOverridesWithOneWarningPerEntry)
{
    LogEntryCapture log;
    TextMeshGenerator& sized = Request("a", 0, ColorRGBA32(255, 255, 255, 255), 12);
    EXPECT_EQ(&sized, &Request("a", 0, ColorRGBA32(255, 255, 255, 255), 12));
    // With the override dropped, the sized entry equals a plain request, so no second entry
    // appears. The two sized requests before it together log one warning.
    EXPECT_EQ(&sized, &Request("a"));
    EXPECT_EQ(1, log.Count("Font size and style overrides are only supported for dynamic fonts.", kLogModeWarning));
}

// Horizontally the offset is the anchor's point on the rectangle, with no text width taken off;
// vertically the text height of 10 counts. Anchor 4 gives x = 10 + 100 / 2 = 60 and y = 20 + (50 -
// 10) / 2 = 40; anchor 8 gives 110 and 20 + 50 - 10 = 60.
TEST_F(TextMeshGeneratorTest, TextOffsetFollowsTheAnchor)
{
    const Rectf rect(10.0f, 20.0f, 100.0f, 50.0f);
    const struct
    {
        int anchor;
        Vector2f offset;
    } cases[] = {
        { 0, Vector2f(10, 20) }, { 1, Vector2f(60, 20) }, { 2, Vector2f(110, 20) }, { 4, Vector2f(60, 40) }, { 8, Vector2f(110, 60) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.offset, TextMeshGenerator::GetTextOffset(Request("ab", c.anchor), rect)) << c.anchor;
}

TEST_F(TextMeshGeneratorTest, CursorQueries)
{
    // Indices run a 0, b 1, line break 2, c 3, d 4, and 5 is the end of the text.
    TextMeshGenerator& entry = Request("ab\ncd");
    const Rectf rect(0.0f, 0.0f, 100.0f, 100.0f);
    EXPECT_EQ(Vector2f(16.0f, 0.0f), TextMeshGenerator::GetCursorPosition(entry, rect, 2));
    EXPECT_EQ(Vector2f(16.0f, 10.0f), TextMeshGenerator::GetCursorPosition(entry, rect, 99)) << "past the end: after the last character";
    EXPECT_EQ(Vector2f(0.0f, 0.0f), TextMeshGenerator::GetCursorPosition(entry, rect, -4));
    // Right of the first line the cursor stops before the line break, at 2, and does not slip to
    // the start of the next line.
    EXPECT_EQ(2, TextMeshGenerator::GetCursorIndexAtPosition(entry, rect, Vector2f(90.0f, 5.0f)));
    EXPECT_EQ(5, TextMeshGenerator::GetCursorIndexAtPosition(entry, rect, Vector2f(90.0f, 15.0f)));
    // A point above the text counts as the first line, and x = 3 is nearer to 0 than to 8.
    EXPECT_EQ(0, TextMeshGenerator::GetCursorIndexAtPosition(entry, rect, Vector2f(3.0f, -20.0f)));
    // y = 12 lies in the second line and x = 9 is nearest to 8, the edge between c and d.
    EXPECT_EQ(4, TextMeshGenerator::GetCursorIndexAtPosition(entry, rect, Vector2f(9.0f, 12.0f)));
}

TEST_F(TextMeshGeneratorTest, FlushDropsEveryEntry)
{
    Request("a");
    Request("b");
    TextMeshGenerator::Flush();
    EXPECT_EQ(0u, TextMeshGenerator::GetEntryCount());
}

TEST_F(TextMeshGeneratorTest, RenderCopiesTheQuadsIntoOneDynamicChunk)
{
    AtFrame(3);
    TextMeshGenerator& entry = Request("ab", 0, ColorRGBA32(10, 20, 30, 40));
    TextMeshGeneratorChunkDevice device;
    SetGfxDevice(&device);
    // Drawing four frames after the request must itself mark the entry as used, or text that is
    // drawn without a new request would be collected.
    AtFrame(7);
    VertexChannelBindings channels;
    TextMeshGenerator::Render(entry, channels);
    // The device is a local, so it is uninstalled before it goes out of scope; its record can
    // still be read.
    SetGfxDevice(nullptr);
    EXPECT_EQ(7, entry.GetLastUsedFrame());
    const TextMeshGeneratorChunkRecorder& chunk = device.chunks;
    EXPECT_EQ(1, chunk.draws);
    EXPECT_EQ(13u, chunk.channelMask);
    EXPECT_EQ((int)kDrawIndexedTriangles, chunk.chunkMode);
    EXPECT_EQ(12u, chunk.releasedVertices);
    EXPECT_EQ(12u, chunk.releasedIndices);
    float x = 0.0f;
    // Vertex 4 is the first of the second quad, at byte 96.
    memcpy(&x, chunk.vertexBytes.data() + 24 * 4, 4);
    EXPECT_FLOAT_EQ(8.0f, x) << "the second quad starts one advance on";
    EXPECT_EQ(40, chunk.vertexBytes[12 + 3]) << "the colour follows the position";
    // Each quad is two triangles over four vertices, and the second quad repeats the pattern of
    // the first with 4 added.
    EXPECT_EQ((std::vector<uint16_t>{ 1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4 }), chunk.indices);
}

// An unchanged text is drawn from its cached mesh: no copy of it is made on the heap, whatever
// the layout its vertices are kept in.
TEST_F(TextMeshGeneratorTest, RenderCopiesFromTheCachedMeshWithoutHeapCopies)
{
    TextMeshGenerator& entry = Request("unchanged", 0, ColorRGBA32(10, 20, 30, 40));
    Mesh* mesh = entry.GetMesh();
    ASSERT_NE(nullptr, mesh);
    const uint32_t count = mesh->GetVertexCount();
    ASSERT_GT(count, 0u);
    TextMeshGeneratorChunkDevice device;
    SetGfxDevice(&device);
    VertexChannelBindings channels;
    // The recorder's chunk is sized by the first draw.
    TextMeshGenerator::Render(entry, channels);
    for (const char* layout : { "as built", "half-precision texture coordinates" })
    {
        if (std::string(layout) != "as built")
        {
            // The new setting reaches the vertex data through the relayout, so the second pass
            // draws from a differently stored mesh.
            mesh->SetStreamCompression(1);
            mesh->RelayoutStreams();
        }
        // The expected values are allocated and read before counting starts, so they don't add to
        // the draw's count.
        std::vector<Vector3f> positions(count);
        std::vector<ColorRGBA32> colors(count);
        std::vector<Vector2f> uvs(count);
        mesh->GetVertices(positions.data());
        mesh->GetColors32(colors.data());
        mesh->GetUV(0, uvs.data());
        {
            HeapAllocationCountScope allocations;
            TextMeshGenerator::Render(entry, channels);
            // Where allocations can't be counted only this check is skipped; the contents are
            // still compared below.
            if (HeapAllocationCountScope::Available())
            {
                EXPECT_EQ(0u, allocations.Count()) << layout << ": the draw copied the mesh through the heap";
            }
        }
        const TextMeshGeneratorChunkRecorder& chunk = device.chunks;
        ASSERT_EQ(count, chunk.releasedVertices) << layout;
        // Mismatches are summed so that a broken layout reports one number instead of a failure
        // per vertex.
        int wrong = 0;
        for (uint32_t i = 0; i < count; i++)
        {
            const uint8_t* vertex = chunk.vertexBytes.data() + 24 * i;
            // The chunk holds full floats in both passes, however the mesh stores its texture
            // coordinates.
            wrong += memcmp(vertex, &positions[i], 12) != 0 || memcmp(vertex + 12, &colors[i], 4) != 0 || memcmp(vertex + 16, &uvs[i], 8) != 0;
        }
        EXPECT_EQ(0, wrong) << layout;
        EXPECT_EQ(0, memcmp(chunk.indices.data(), mesh->GetIndexBuffer().data(), chunk.indices.size() * 2)) << layout;
    }
    SetGfxDevice(nullptr);
}
