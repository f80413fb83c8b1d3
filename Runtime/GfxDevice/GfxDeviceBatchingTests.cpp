/*
 * Exercises a device's static batching, dynamic batching, immediate shapes and mesh skinning
 * against recording buffers, so results are checked as plain arrays and counters with no real GPU
 * work. Static batches reach a vertex buffer as one custom indexed draw, while dynamic ones go
 * into a chunk that is lent, released with its used counts and then drawn. Skinning writes through
 * a mapped vertex stream, either at once or by jobs that are complete after EndSkinning. Begin and
 * End calls bracket each batch, and the frame counters add up within a test because its fixture
 * owns one device.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Renderers/VertexData/SkinMeshInfo.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    // A vertex buffer that records the custom draws and maps stream 0 onto its own memory.
    class RecordingVBO : public VBO
    {
    public:
        void SetVertexData(const VertexData&) override {}
        void SetIndexData(const IndexBufferData&) override {}
        void DrawIndexed(const VertexChannelBindings&, uint32_t, uint32_t, int, uint32_t, uint32_t) override {}
        // The indices are copied out during the call, so a test can compare them after the batch
        // has ended, whatever the device then does with its own buffer. They are read as 16-bit
        // values.
        void DrawCustomIndexed(const VertexChannelBindings&, const void* indices, uint32_t indexCount, int topology, uint32_t firstVertex,
                               uint32_t endVertex, uint32_t vertexCount) override
        {
            const uint16_t* p = static_cast<const uint16_t*>(indices);
            drawn.assign(p, p + indexCount);
            drawTopology = topology;
            drawFirst = firstVertex;
            drawEnd = endVertex;
            drawVertices = vertexCount;
            ++draws;
        }
        // The stream is lent straight from memory, so a test sizes that vector first and must not
        // resize it until the unmap. The vertex count follows from the size: 120 bytes at a stride
        // of 24 give 5 vertices. Streams other than 0, or a buffer with mappable cleared, fail
        // without touching the output.
        bool MapVertexStream(VertexStreamMapping& out, int stream) override
        {
            if (!mappable || stream != 0)
                return false;
            out.data = memory.data();
            out.stride = 24;
            out.vertexCount = (uint32_t)(memory.size() / 24);
            out.channelMask = 3;
            // The mapped state lives in the base class, and this override has to set it itself for
            // IsStreamMapped to report it.
            m_StreamMapped[0] = true;
            return true;
        }
        void UnmapVertexStream(int stream) override
        {
            // Calls are counted as well as the flag being cleared, so a test can tell one unmap
            // from two, or from none after a failed map.
            m_StreamMapped[stream] = false;
            ++unmaps;
        }
        bool IsVertexBufferLost() const override { return false; }
        int GetGpuMemorySize() const override { return 0; }

        std::vector<uint16_t> drawn;
        // The topology starts at -1, which no recorded draw in these tests uses, so a missing draw
        // cannot pass for a real one.
        int drawTopology = -1, draws = 0, unmaps = 0;
        uint32_t drawFirst = 0, drawEnd = 0, drawVertices = 0;
        bool mappable = true;
        std::vector<uint8_t> memory;
    };

    // A dynamic buffer lending chunks from its own arrays, remembering what was released and drawn.
    class RecordingDynamicVBO : public DynamicVBO
    {
    public:
        // On refusal the output pointers stay unset, so a caller has to go by the return value. On
        // success both arrays are refilled, which ends the life of pointers from an earlier chunk.
        bool GetChunk(uint32_t mask, uint32_t maxVertices, uint32_t maxIndices, int mode, void** outVB, void** outIB) override
        {
            if (refuse)
                return false;
            chunkMode = mode;
            requestedIndices = maxIndices;
            m_LastChunkShaderChannelMask = mask;
            // 60 bytes per vertex is more than the strides checked here, 12 for positions alone
            // and 24 for sprites, so the mock need not work out a stride from the mask.
            vertices.assign(maxVertices * 60, 0);
            // The 0xFFFF fill makes an index place that was not written stand out from the small
            // indices the tests expect.
            indices.assign(maxIndices, 0xFFFF);
            *outVB = vertices.data();
            *outIB = indices.data();
            return true;
        }
        // The counts go into base class fields, which the tests read back through
        // GetLastChunkVertices and GetLastChunkIndices. They are what was really used, not what
        // GetChunk was asked for.
        void ReleaseChunk(uint32_t v, uint32_t i) override
        {
            m_LastChunkVertices = v;
            m_LastChunkIndices = i;
        }
        void DrawChunk(const VertexChannelBindings&) override { ++draws; }

        bool refuse = false;
        int chunkMode = -1, draws = 0;
        uint32_t requestedIndices = 0;
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
    };

    // Puts the recording chunk buffer in the device's path and logs immediate mode. Vertices go to
    // a list apart from begin and end, so a test checks the bracket and the points separately.
    class BatchingDevice : public TestGfxDevice
    {
    public:
        DynamicVBO& GetDynamicVBO() override { return dynamic; }
        void ImmediateBegin(GfxPrimitiveType type) override { immediate.push_back("begin " + std::to_string((int)type)); }
        void ImmediateEnd() override { immediate.push_back("end"); }
        void ImmediateVertex(float x, float y, float z) override { points.push_back({ x, y, z }); }

        RecordingDynamicVBO dynamic;
        std::vector<std::string> immediate;
        struct Point
        {
            float x, y, z;
        };
        std::vector<Point> points;
    };

    // GoogleTest builds a new fixture for each test, so the device's counters and recordings start
    // afresh and expectations can be exact totals.
    class BatchingTest : public ::testing::Test
    {
    protected:
        BatchingDevice device;
        VertexChannelBindings channels;
        const GfxDeviceStats::FrameCounters& Frame() { return device.GetFrameStats().frame; }
    };

    TEST_F(BatchingTest, StaticStripsAreStitchedAndTheDrawCoversEveryMesh)
    {
        const uint16_t first[3] = { 0, 1, 2 };
        const uint16_t second[6] = { 9, 9, 4, 5, 6, 7 }; // drawn from byte 4 on
        RecordingVBO vbo;
        device.BeginStaticBatching(channels, kPrimitiveTriangleStripDeprecated);
        EXPECT_EQ(1, device.StaticBatchMesh(10, 3, IndexBufferData{ first, 3 }, 0, 3));
        // The offset 4 is in bytes, which is two 16-bit indices, so the two 9s are skipped and the
        // mesh draws 4, 5, 6, 7.
        EXPECT_EQ(2, device.StaticBatchMesh(4, 4, IndexBufferData{ second, 6 }, 4, 4));
        device.EndStaticBatching(vbo, Matrix4x4f::identity, 0);

        // The join repeats the last index 2 and the first index 4. Three indices came before, an
        // odd number, so one more 2 is added; the second strip then starts at place 6, an even
        // one, and keeps its winding. That makes 3 + 3 + 4 = 10 indices.
        const std::vector<uint16_t> expected = { 0, 1, 2, 2, 2, 4, 4, 5, 6, 7 };
        EXPECT_EQ(expected, vbo.drawn);
        EXPECT_EQ(kPrimitiveTriangleStripDeprecated, vbo.drawTopology);
        // The range spans both meshes: it starts at the lower first vertex, 4, and ends one past
        // the highest, 10 + 3 = 13. The vertex count is the sum 3 + 4 = 7, not the width of that
        // range.
        EXPECT_EQ(4u, vbo.drawFirst);
        EXPECT_EQ(13u, vbo.drawEnd);
        EXPECT_EQ(7u, vbo.drawVertices);
        EXPECT_EQ(1, Frame().batches);
        EXPECT_EQ(2, Frame().batchedMeshes);
        // Ten strip indices make 10 - 2 = 8 triangles, with the degenerate ones of the join
        // counted in.
        EXPECT_EQ(8, Frame().batchedPrimitives);
        EXPECT_EQ(7, Frame().batchedVertices);
    }

    // The tick source is a plain function with no state of its own, so the time it reports is kept
    // here for the test to move by hand.
    uint64_t g_Ticks = 0;
    uint64_t FakeTicks() { return g_Ticks; }

    TEST_F(BatchingTest, BatchesWithoutMeshesCountOneBatchAndDrawNothing)
    {
        RecordingVBO vbo;
        g_Ticks = 1000;
        SetHostTickSource(FakeTicks);
        device.BeginStaticBatching(channels, kPrimitiveTriangles);
        g_Ticks = 1250;
        device.EndStaticBatching(vbo, Matrix4x4f::identity, 0);
        SetHostTickSource(nullptr);
        // Time stands still except where the test sets it, so the batch lasts exactly 1250 - 1000
        // ticks.
        EXPECT_EQ(250, Frame().batchTicks);
        EXPECT_EQ(0, vbo.draws);
        device.BeginDynamicBatching(channels, 1, 16, 16, kPrimitiveTriangles);
        device.EndDynamicBatching(0);
        EXPECT_EQ(2, Frame().batches);
        EXPECT_EQ(0, Frame().batchedPrimitives);
        EXPECT_EQ(0, Frame().batchedMeshes);
        // The arguments are primitives, vertices and meshes, in that order, and the call itself
        // counts as one more batch.
        device.AddBatchingStats(5, 6, 7);
        EXPECT_EQ(3, Frame().batches);
        EXPECT_EQ(5, Frame().batchedPrimitives);
        EXPECT_EQ(6, Frame().batchedVertices);
        EXPECT_EQ(7, Frame().batchedMeshes);
    }

    TEST_F(BatchingTest, AStripMeshThatWouldOverflowTheStaticBufferIsLeftOut)
    {
        // Filling all but four places takes 49152 - 4 = 49148 indices, which leaves too little
        // room for even a three-index strip once its join is added.
        std::vector<uint16_t> big(GetMaxStaticBatchIndices() - 4, 1);
        const uint16_t small[3] = { 0, 1, 2 };
        RecordingVBO vbo;
        device.BeginStaticBatching(channels, kPrimitiveTriangleStripDeprecated);
        ASSERT_EQ(1, device.StaticBatchMesh(0, 2, IndexBufferData{ big.data(), (uint32_t)big.size() }, 0, (uint32_t)big.size()));
        {
            // 3 indices plus 2 to join plus 1 to pad need 6 places; 4 are left.
            LogEntryCapture log;
            EXPECT_EQ(1, device.StaticBatchMesh(2, 3, IndexBufferData{ small, 3 }, 0, 3));
            EXPECT_EQ(1, log.Count("Static batch is full; the mesh is drawn on its own")) << log.Describe();
        }
        device.EndStaticBatching(vbo, Matrix4x4f::identity, 0);
        // The refused mesh leaves no trace: neither its indices, nor part of a join, nor its three
        // vertices reach the draw.
        EXPECT_EQ(big.size(), vbo.drawn.size());
        EXPECT_EQ(2u, vbo.drawVertices);
        EXPECT_EQ(49152, GetMaxStaticBatchIndices());
    }

    // Positions only, one float triple per vertex.
    struct PositionMesh
    {
        VertexData data;
        explicit PositionMesh(int vertices)
        {
            const uint32_t masks[4] = { 0x3F, 0, 0, 0 };
            data.Allocate(1, vertices, masks, VertexData::kDefaultFormats);
            float* p = reinterpret_cast<float*>(data.GetDataPtr());
            // Each float equals its own place in the array, so vertex v has x = 3v, and an
            // expected position can be worked out from the vertex number.
            for (int i = 0; i < vertices * 3; ++i)
                p[i] = (float)i;
        }
    };

    TEST_F(BatchingTest, DynamicQuadsBecomeTrianglesOffsetByTheVerticesBefore)
    {
        PositionMesh mesh(4);
        const uint16_t quad[4] = { 0, 1, 2, 3 };
        device.BeginDynamicBatching(channels, 1, 8, 8, kPrimitiveQuads);
        EXPECT_EQ(kDrawIndexedQuads, device.dynamic.chunkMode);
        // Room is asked for after expansion: 8 quad indices are two quads, and each becomes two
        // triangles with 6 indices, which gives 12.
        EXPECT_EQ(12u, device.dynamic.requestedIndices);
        Matrix4x4f move = Matrix4x4f::identity;
        move.Get(0, 3) = 100.0f;
        EXPECT_EQ(1, device.DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 0, 4, IndexBufferData{ quad, 4 }, 0, 4));
        EXPECT_EQ(2, device.DynamicBatchMesh(move, mesh.data, 0, 4, IndexBufferData{ quad, 4 }, 0, 4));
        device.EndDynamicBatching(0);

        const std::vector<uint16_t> written(device.dynamic.indices.begin(), device.dynamic.indices.begin() + 12);
        // A quad 0, 1, 2, 3 splits along its 0-2 diagonal into 0, 1, 2 and 0, 2, 3. The second
        // mesh uses the same indices raised by the 4 vertices already in the chunk.
        const std::vector<uint16_t> expected = { 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7 };
        EXPECT_EQ(expected, written);
        EXPECT_EQ(8u, device.dynamic.GetLastChunkVertices());
        EXPECT_EQ(12u, device.dynamic.GetLastChunkIndices());
        EXPECT_EQ(1, device.dynamic.draws);
        const float* positions = reinterpret_cast<const float*>(device.dynamic.vertices.data());
        EXPECT_FLOAT_EQ(3.0f, positions[3]);
        // With three floats per vertex, place 15 is the x of vertex 5. Its source x is 3, and the
        // move adds 100.
        EXPECT_FLOAT_EQ(103.0f, positions[15]);  // the second mesh's vertex 1, moved
        EXPECT_EQ(4, Frame().batchedPrimitives); // four triangles
        EXPECT_EQ(8, Frame().batchedVertices);
    }

    TEST_F(BatchingTest, DynamicLineStripsAreDrawnAsLinePairs)
    {
        PositionMesh mesh(3);
        const uint16_t strip[3] = { 0, 1, 2 };
        device.BeginDynamicBatching(channels, 1, 6, 6, kPrimitiveLineStrip);
        EXPECT_EQ(kDrawIndexedLines, device.dynamic.chunkMode);
        // A strip of n indices has n - 1 segments of two indices each, so twice the strip's
        // indices is sure to be enough: 6 becomes 12.
        EXPECT_EQ(12u, device.dynamic.requestedIndices);
        device.DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 0, 3, IndexBufferData{ strip, 3 }, 0, 3);
        device.DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 0, 3, IndexBufferData{ strip, 3 }, 0, 3);
        device.EndDynamicBatching(0);
        const std::vector<uint16_t> written(device.dynamic.indices.begin(), device.dynamic.indices.begin() + 8);
        // Each strip of 3 gives two pairs. No pair 2, 3 appears, so the two strips stay apart
        // without any degenerate indices.
        const std::vector<uint16_t> expected = { 0, 1, 1, 2, 3, 4, 4, 5 };
        EXPECT_EQ(expected, written);
        EXPECT_EQ(8u, device.dynamic.GetLastChunkIndices());
        EXPECT_EQ(4, Frame().batchedPrimitives);
    }

    TEST_F(BatchingTest, DynamicStripsJoinWithDegenerates)
    {
        PositionMesh mesh(3);
        const uint16_t strip[3] = { 0, 1, 2 };
        device.BeginDynamicBatching(channels, 1, 6, 12, kPrimitiveTriangleStripDeprecated);
        EXPECT_EQ(kDrawIndexedTriangleStrip, device.dynamic.chunkMode);
        device.DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 0, 3, IndexBufferData{ strip, 3 }, 0, 3);
        device.DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 0, 3, IndexBufferData{ strip, 3 }, 0, 3);
        device.EndDynamicBatching(0);
        const std::vector<uint16_t> written(device.dynamic.indices.begin(), device.dynamic.indices.begin() + 10);
        // The first strip is padded to an even length, 0, 1, 2, 2. The join then adds the last
        // index 2 and the next first index 3, so the second strip starts at place 6 with its
        // winding kept; it too is padded, giving 10 indices.
        const std::vector<uint16_t> expected = { 0, 1, 2, 2, 2, 3, 3, 4, 5, 5 };
        EXPECT_EQ(expected, written);
    }

    TEST_F(BatchingTest, WithoutAChunkNothingIsWrittenOrDrawn)
    {
        PositionMesh mesh(3);
        const uint16_t tri[3] = { 0, 1, 2 };
        device.dynamic.refuse = true;
        device.BeginDynamicBatching(channels, 1, 3, 3, kPrimitiveTriangles);
        // A refused chunk shows up as a mesh count of 0 from both the mesh and the sprite call.
        // Ending the batch is still allowed and draws nothing.
        EXPECT_EQ(0, device.DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 0, 3, IndexBufferData{ tri, 3 }, 0, 3));
        const float sprite[5] = { 0, 0, 0, 0, 0 };
        EXPECT_EQ(0, device.DynamicBatchSprite(Matrix4x4f::identity, sprite, 1, tri, 1, 0xFFFFFFFFu));
        device.EndDynamicBatching(0);
        EXPECT_EQ(0, device.dynamic.draws);
    }

    TEST_F(BatchingTest, AMeshBeyondTheChunkAskedForIsLeftOut)
    {
        PositionMesh mesh(4);
        const uint16_t tri[3] = { 0, 1, 2 };
        device.BeginDynamicBatching(channels, 1, 4, 3, kPrimitiveTriangles);
        EXPECT_EQ(1, device.DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 0, 3, IndexBufferData{ tri, 3 }, 0, 3));
        LogEntryCapture log;
        // A second mesh would need 6 vertices and 6 indices where 4 and 3 were asked for. The
        // count returned stays at 1, which tells the caller that this mesh was not taken.
        EXPECT_EQ(1, device.DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 0, 3, IndexBufferData{ tri, 3 }, 0, 3));
        EXPECT_EQ(1, log.Count("Dynamic batch is full; the mesh is drawn on its own")) << log.Describe();
        device.EndDynamicBatching(0);
        EXPECT_EQ(3u, device.dynamic.GetLastChunkVertices());
    }

    TEST_F(BatchingTest, SpritesAreTransformedWithTheirColourAndOffsetIndices)
    {
        // Position and uv per vertex, 20 bytes.
        const float sprite[3][5] = { { 0, 0, 0, 0, 0 }, { 1, 0, 0, 1, 0 }, { 0, 1, 0, 0, 1 } };
        const uint16_t tri[3] = { 0, 1, 2 };
        const uint32_t mask = 1u | 4u | 8u;
        device.BeginDynamicBatching(channels, mask, 6, 6, kPrimitiveTriangles);
        Matrix4x4f move = Matrix4x4f::identity;
        move.Get(1, 3) = 5.0f;
        const uint8_t rgba[4] = { 10, 20, 30, 40 };
        uint32_t packed;
        // Copying the bytes keeps red first in memory on any byte order, which is what the
        // comparison with rgba below relies on.
        std::memcpy(&packed, rgba, 4);
        EXPECT_EQ(1, device.DynamicBatchSprite(move, sprite, 3, tri, 3, packed));
        EXPECT_EQ(2, device.DynamicBatchSprite(move, sprite, 3, tri, 3, packed));
        device.EndDynamicBatching(0);
        const std::vector<uint16_t> written(device.dynamic.indices.begin(), device.dynamic.indices.begin() + 6);
        // The second sprite's indices are raised by the 3 vertices of the first.
        const std::vector<uint16_t> expected = { 0, 1, 2, 3, 4, 5 };
        EXPECT_EQ(expected, written);
        // Vertex 2 of the first sprite: position (0, 6, 0), colour, uv (0, 1); 24-byte stride.
        const uint8_t* v = device.dynamic.vertices.data() + 2 * 24;
        float position[3], uv[2];
        std::memcpy(position, v, 12);
        std::memcpy(uv, v + 16, 8);
        EXPECT_FLOAT_EQ(6.0f, position[1]);
        EXPECT_EQ(0, std::memcmp(v + 12, rgba, 4));
        EXPECT_FLOAT_EQ(1.0f, uv[1]);
    }

    TEST_F(BatchingTest, ImmediateShapesAndUnknownKinds)
    {
        {
            LogEntryCapture log;
            // Kind 2 is not a known shape, so it is logged and dropped before any begin is issued.
            device.DrawShapeImmediate(0, 0, 0, 1, 2);
            EXPECT_EQ(1, log.Count("Unknown ImmediateShape")) << log.Describe();
            EXPECT_TRUE(device.immediate.empty());
        }
        device.DrawShapeImmediate(1, 2, 3, 0.5f, 0);
        // The cube has 6 faces of 4 vertices. The size is half an edge, so each coordinate lies
        // exactly 0.5 from the centre (1, 2, 3).
        ASSERT_EQ(24u, device.points.size());
        EXPECT_EQ((std::vector<std::string>{ "begin 2", "end" }), device.immediate);
        for (const auto& p : device.points)
        {
            EXPECT_FLOAT_EQ(0.5f, std::fabs(p.x - 1));
            EXPECT_FLOAT_EQ(0.5f, std::fabs(p.y - 2));
            EXPECT_FLOAT_EQ(0.5f, std::fabs(p.z - 3));
        }
        // The first face is the -z one.
        EXPECT_FLOAT_EQ(2.5f, device.points[0].z);

        device.points.clear();
        device.immediate.clear();
        const float size = 2.0f;
        device.DrawShapeImmediate(1, 2, 3, size, 1);
        // These are 36 separate triangles, three points each, which is why the loop below steps by
        // 3.
        ASSERT_EQ(108u, device.points.size());
        EXPECT_EQ((std::vector<std::string>{ "begin 0", "end" }), device.immediate);
        for (size_t t = 0; t < 108; t += 3)
        {
            float v[3][3];
            for (int k = 0; k < 3; ++k)
            {
                v[k][0] = device.points[t + k].x - 1;
                v[k][1] = device.points[t + k].y - 2;
                v[k][2] = device.points[t + k].z - 3;
                // The corners lie outside the sphere the faces touch: at size 2 they are about
                // 2.5168 from the centre.
                EXPECT_NEAR(size * 1.258408f, std::sqrt(v[k][0] * v[k][0] + v[k][1] * v[k][1] + v[k][2] * v[k][2]), 1e-4f);
            }
            // Each face touches the sphere of the given radius, and faces outwards.
            const float a[3] = { v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2] };
            const float b[3] = { v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2] };
            // The cross product of two edges follows the winding. Its dot product with a corner,
            // divided by its length, is the signed distance of the face's plane from the centre,
            // so a triangle wound the wrong way would give about -2 instead of 2.
            float n[3] = { a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0] };
            const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            EXPECT_NEAR(size, (n[0] * v[0][0] + n[1] * v[0][1] + n[2] * v[0][2]) / l, 1e-3f) << t;
        }
    }

    TEST(GLBeginModes, MapOntoImmediateTopologies)
    {
        const struct
        {
            int mode;
            bool valid;
            GfxPrimitiveType topology;
        } cases[] = { { 1, true, kPrimitiveLines }, { 4, true, kPrimitiveTriangles }, { 5, true, kPrimitiveTriangleStripDeprecated }, { 7, true, kPrimitiveQuads }, { 0, false, kPrimitiveTriangles }, { 2, false, kPrimitiveTriangles }, { 3, false, kPrimitiveTriangles }, { 6, false, kPrimitiveTriangles }, { -1, false, kPrimitiveTriangles } };
        for (const auto& c : cases)
        {
            // The start value is none of the expected topologies, so a call that reports success
            // without writing its result is caught. For invalid modes the topology column is not
            // compared.
            GfxPrimitiveType topology = kPrimitivePoints;
            EXPECT_EQ(c.valid, GLBeginModeToTopology(c.mode, topology)) << c.mode;
            if (c.valid)
            {
                EXPECT_EQ(c.topology, topology) << c.mode;
            }
        }
        EXPECT_STREQ("Invalid mode for GL.Begin", kInvalidGLBeginModeMessage);
    }

    // Meshes of position and normal (24 bytes), two bones per vertex.
    struct SkinSource
    {
        std::vector<float> vertices;
        std::vector<BoneInfluence2> influences;
        Matrix4x4f bones[2];

        SkinSource(int count, int seed)
        {
            // Six floats per vertex are a position and a normal. The remainder by 13 keeps them
            // whole numbers from -6 to 6, and the seed shifts the pattern so that meshes differ.
            for (int i = 0; i < count * 6; ++i)
                vertices.push_back((float)((i * 7 + seed) % 13) - 6.0f);
            // Even vertices name bones 0 and 1, odd ones 1 and 0, with weights 0.25 and 0.75.
            // Since the two bones transform differently, mixing up weights or bones changes the
            // result.
            for (int i = 0; i < count; ++i)
                influences.push_back(BoneInfluence2{ { 0.25f, 0.75f }, { i % 2, 1 - i % 2 } });
            bones[0] = Matrix4x4f::identity;
            bones[0].Get(0, 3) = (float)seed;
            bones[1] = Matrix4x4f::identity;
            bones[1].Get(0, 0) = 2.0f;
            bones[1].Get(1, 1) = 0.5f;
        }
        // The info points into this object's vectors, so the source must stay alive and in place
        // until skinning is done. The matrices are different: they are copied into the info's own
        // block, which has to be allocated first.
        void Fill(SkinMeshInfo& info, void* destination)
        {
            InitSkinMeshInfo(info);
            info.bonesPerVertex = 2;
            info.influences = influences.data();
            info.boneCount = 2;
            info.source = vertices.data();
            info.destination = destination;
            info.sourceStride = info.destinationStride = 24;
            info.normalOffset = 12;
            info.hasNormals = true;
            info.vertexCount = (int)influences.size();
            AllocateSkinMeshInfoBlock(info);
            std::memcpy(info.boneMatrices, bones, sizeof(bones));
        }
    };

    // Runs the batching fixture with a job scheduler installed for skinning. It is taken out again
    // in TearDown, before the member is destroyed, so the global setting does not outlive it.
    class SkinningTest : public BatchingTest
    {
    protected:
        void SetUp() override { SetSkinningJobScheduler(&scheduler); }
        void TearDown() override { SetSkinningJobScheduler(nullptr); }
        JobScheduler scheduler{ 4, 16 };
    };

    TEST_F(SkinningTest, JobsIntoMappedBuffersEqualSkinningOnTheMainThread)
    {
        const int kMeshes = 8, kVertices = 257;
        std::vector<SkinSource> sources;
        RecordingVBO vbos[kMeshes];
        for (int m = 0; m < kMeshes; ++m)
        {
            // Every source is added before the first Fill, because a growing vector moves its
            // elements and would shift what the infos refer to.
            sources.emplace_back(kVertices, m);
            vbos[m].memory.assign(kVertices * 24, 0);
        }
        device.BeginSkinning(kMeshes);
        for (int m = 0; m < kMeshes; ++m)
        {
            SkinMeshInfo info;
            // The destination is left null here, since the device takes it from the buffer's
            // mapped stream.
            sources[m].Fill(info, nullptr);
            EXPECT_TRUE(device.SkinMesh(info, &vbos[m]));
        }
        // Job results may be read only after this call; until then the streams can still be mapped
        // and being written.
        device.EndSkinning();
        for (int m = 0; m < kMeshes; ++m)
        {
            std::vector<uint8_t> expected(kVertices * 24, 0);
            SkinMeshInfo info;
            sources[m].Fill(info, expected.data());
            // The reference is skinned directly into ordinary memory, and its block is freed by
            // hand. The comparison is byte for byte, so jobs must give the very same floats, not
            // just close ones.
            DeformSkinnedMesh(info);
            FreeSkinMeshInfoBlock(info);
            EXPECT_EQ(expected, vbos[m].memory) << m;
            EXPECT_EQ(1, vbos[m].unmaps) << m;
            EXPECT_FALSE(vbos[m].IsStreamMapped(0));
        }
    }

    TEST_F(SkinningTest, MeshesBeyondTheAnnouncedCountSkinAtOnceAndFailedMapsReportFalse)
    {
        SkinSource source(5, 3);
        RecordingVBO vbos[3];
        for (RecordingVBO& vbo : vbos)
            vbo.memory.assign(5 * 24, 0);
        // Two meshes are announced and three are given. The third has no place among the jobs, so
        // it is skinned and unmapped inside its own SkinMesh call, while the first two stay mapped
        // until the end.
        device.BeginSkinning(2);
        for (RecordingVBO& vbo : vbos)
        {
            SkinMeshInfo info;
            source.Fill(info, nullptr);
            EXPECT_TRUE(device.SkinMesh(info, &vbo));
        }
        // The third did not wait for the end.
        EXPECT_EQ(1, vbos[2].unmaps);
        EXPECT_EQ(0, vbos[0].unmaps);

        RecordingVBO unmappable;
        unmappable.mappable = false;
        SkinMeshInfo failing;
        source.Fill(failing, nullptr);
        EXPECT_FALSE(device.SkinMesh(failing, &unmappable));
        device.EndSkinning();
        // All three buffers come from one source, so they must match whichever path filled them.
        // The check against zeros rules out a match between buffers that were not written.
        EXPECT_EQ(vbos[0].memory, vbos[2].memory);
        EXPECT_EQ(vbos[1].memory, vbos[2].memory);
        EXPECT_NE(std::vector<uint8_t>(5 * 24, 0), vbos[0].memory);
        // A map that failed must not be paired with an unmap.
        EXPECT_EQ(0, unmappable.unmaps);
    }
}

namespace
{
    TEST_F(BatchingTest, StaticLineStripsBatchAsLineListsWithoutAJoiningSegment)
    {
        const uint16_t first[3] = { 0, 1, 2 };
        const uint16_t second[2] = { 5, 6 };
        RecordingVBO vbo;
        device.BeginStaticBatching(channels, kPrimitiveLineStrip);
        EXPECT_EQ(1, device.StaticBatchMesh(0, 3, IndexBufferData{ first, 3 }, 0, 3));
        EXPECT_EQ(2, device.StaticBatchMesh(5, 2, IndexBufferData{ second, 2 }, 0, 2));
        device.EndStaticBatching(vbo, Matrix4x4f::identity, 0);
        // Strips are turned into pairs: 0, 1, 2 gives two segments and 5, 6 gives one. A pair 2, 5
        // would draw a line between the meshes.
        const std::vector<uint16_t> expected = { 0, 1, 1, 2, 5, 6 };
        EXPECT_EQ(expected, vbo.drawn);
        EXPECT_EQ(kPrimitiveLines, vbo.drawTopology);
        EXPECT_EQ(3, Frame().batchedPrimitives);
    }

    TEST_F(BatchingTest, AStripAfterAMeshWithoutIndicesStartsItsOwnChunk)
    {
        PositionMesh mesh(3);
        const uint16_t strip[3] = { 0, 1, 2 };
        device.BeginDynamicBatching(channels, 1, 6, 12, kPrimitiveTriangleStripDeprecated);
        // Nothing of it can be drawn, so it adds no vertices for the strip to join onto.
        EXPECT_EQ(0, device.DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 0, 3, IndexBufferData{ strip, 0 }, 0, 0));
        // The strip is written as the first of its chunk, with no join in front and indices from
        // 0. Three indices are padded to four, and the vertex count is 3, not 6.
        EXPECT_EQ(1, device.DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 0, 3, IndexBufferData{ strip, 3 }, 0, 3));
        device.EndDynamicBatching(0);
        const std::vector<uint16_t> written(device.dynamic.indices.begin(), device.dynamic.indices.begin() + 4);
        const std::vector<uint16_t> expected = { 0, 1, 2, 2 };
        EXPECT_EQ(expected, written);
        EXPECT_EQ(3u, device.dynamic.GetLastChunkVertices());
        EXPECT_EQ(4u, device.dynamic.GetLastChunkIndices());
    }

    TEST_F(SkinningTest, AStreamShorterThanTheSkinIsRefused)
    {
        SkinSource source(5, 1);
        // Both paths are tried: skinning at once with no BeginSkinning, and the announced path
        // that would use a job.
        for (bool announced : { false, true })
        {
            RecordingVBO shortStream;
            // The stream holds 4 vertices and the skin has 5, which shows only once the stream is
            // mapped. So the refusal has to undo the map, and it must come before the first byte
            // is written.
            shortStream.memory.assign(4 * 24, 0);
            if (announced)
                device.BeginSkinning(1);
            SkinMeshInfo info;
            source.Fill(info, nullptr);
            EXPECT_FALSE(device.SkinMesh(info, &shortStream)) << announced;
            EXPECT_EQ(1, shortStream.unmaps) << announced;
            EXPECT_FALSE(shortStream.IsStreamMapped(0)) << announced;
            EXPECT_EQ(std::vector<uint8_t>(4 * 24, 0), shortStream.memory) << announced;
            if (announced)
                device.EndSkinning();
        }
    }
}
