/*
 * Drives the OpenGL ES 2 vertex buffers through a real device and context, and judges them by
 * their own state queries, by recorded GL calls and frame counters, and by pixels read back. A
 * mesh helper turns rectangles into vertex data with matching triangle and quad index lists. The
 * fixture makes its device the global one, hands out buffers and keeps them in a list so that
 * teardown deletes them while the device still exists. Cases that replace the device midway delete
 * their buffers and empty that list themselves. Counters run on within a case, so most checks
 * compare a value taken before a draw with one taken after.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/ExternalAllocations.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/GfxDevice/GLES20/GLES2VBO.h"
#include "Runtime/Renderers/VertexData/SkinMeshInfo.h"
#include "Tests/Support/GLCallRecorder.h"

namespace
{
    // Bytes in red, green, blue, alpha order. kBlack equals what the fixture's Clear leaves
    // behind, so comparing a region with it shows that nothing was drawn there.
    const uint8_t kBlack[4] = { 0, 0, 0, 255 };
    const uint8_t kRed[4] = { 255, 0, 0, 255 };
    const uint8_t kGreen[4] = { 0, 255, 0, 255 };

    // Axis-aligned quads as vertices (position and colour) with a triangle list or a quad list.
    struct QuadMesh
    {
        VertexData data;
        // Each quad adds six entries here and four to the quad list. Both lists number the same
        // vertices, so either one can draw the mesh.
        std::vector<uint16_t> triangles;
        std::vector<uint16_t> quads;

        struct Quad
        {
            // Two opposite corners. In these cases -1 to 1 spans the framebuffer, so x from -1 to
            // 0 covers pixel columns 0 to 15 of 32.
            float x0, y0, x1, y1;
            // Borrowed pointer to four bytes, read only while the constructor runs.
            const uint8_t* color;
        };
        // extraVertices pad the buffer without being drawn.
        QuadMesh(std::initializer_list<Quad> list, int extraVertices = 0, const uint32_t* streams = VertexData::kDefaultStreamMasks)
        {
            const int count = (int)list.size() * 4;
            // The mask has one bit per channel: 0x05 is bit 0 for positions plus bit 2 for
            // colours, the two channels fetched below.
            data.Allocate(0x05, count + extraVertices, streams, VertexData::kDefaultFormats);
            // Gives the padding vertices, which the loop never reaches, defined contents.
            std::memset(data.GetDataPtr(), 0, data.GetDataSize());
            uint8_t* p = data.GetChannelBegin(0);
            uint8_t* c = data.GetChannelBegin(2);
            // Runs on across all quads, so it is the index of the next vertex in the whole buffer.
            int v = 0;
            for (const Quad& q : list)
            {
                // Lower left, upper left, upper right, lower right: clockwise on screen, which
                // matches the GL_CW front face the device sets when it invalidates its state.
                const float corners[4][3] = { { q.x0, q.y0, 0 }, { q.x0, q.y1, 0 }, { q.x1, q.y1, 0 }, { q.x1, q.y0, 0 } };
                for (int k = 0; k < 4; ++k, ++v)
                {
                    // Stepping by each channel's own stride makes the same loop work for
                    // interleaved data and for channels in separate streams.
                    std::memcpy(p + v * data.GetChannelStride(0), corners[k], 12);
                    std::memcpy(c + v * data.GetChannelStride(2), q.color, 4);
                }
                // The inner loop has already moved v past this quad, so its first vertex is v - 4.
                // For the second quad v is 8 and b is 4, giving triangles 4, 5, 6 and 4, 6, 7.
                const uint16_t b = (uint16_t)(v - 4);
                for (uint16_t i : { 0, 1, 2, 0, 2, 3 })
                    triangles.push_back(b + i);
                for (uint16_t i : { 0, 1, 2, 3 })
                    quads.push_back(b + i);
            }
        }
    };

    // Holds a device, a position and colour layout, and the buffers to be deleted at the end.
    // Cases may swap the inherited device, provided a valid one is left for the base teardown.
    class GLES2VBOTest : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            // Must come first: the lines below already use the inherited device.
            GLES20DeviceTestFixture::SetUp();
            SetGfxDevice(device);
            ResetTransformsAndDrawState();
            // Each case has a fresh context: nothing is enabled in it yet.
            device->DisableVertexAttributes();
            // Without the colour binding the mesh colours would not reach the draw, and the region
            // checks depend on them.
            layout.Bind(kShaderChannelVertex, kVertexCompVertex);
            layout.Bind(kShaderChannelColor, kVertexCompColor);
            Clear();
        }
        void TearDown() override
        {
            // Goes through the device so that each buffer is also unlinked from its list. This has
            // to happen before the base class teardown; the loop does nothing when a case has
            // emptied the list.
            for (GLES2VBO* vbo : m_VBOs)
                device->DeleteVBO(vbo);
            ClearFixedFunctionPrograms(true);
            SetGfxDevice(nullptr);
            GLES20DeviceTestFixture::TearDown();
        }
        void Clear()
        {
            // Talks to GL directly and so leaves the device's cached state as it was. Like every
            // GL clear it obeys the scissor and colour mask in force.
            gGL.glClearColor(0, 0, 0, 1);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
        }
        GLES2VBO* Create()
        {
            // The cast holds because no buffer factory is installed here, so CreateVBO falls
            // through to CreateGLES2VBO.
            GLES2VBO* vbo = static_cast<GLES2VBO*>(device->CreateVBO());
            m_VBOs.push_back(vbo);
            return vbo;
        }
        // A colour-only layout of exactly bytes (4 per vertex).
        static void ColorBytes(VertexData& data, int bytes)
        {
            // The division truncates, so the size is exact for multiples of four only: 1000 bytes
            // give 250 vertices and 1028 give 257.
            data.Allocate(0x04, bytes / 4, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats);
            std::memset(data.GetDataPtr(), 0x40, data.GetDataSize());
        }
        // The counters also hold the work of earlier steps, which is why callers save a copy or a
        // single field before acting and subtract it afterwards.
        const GfxDeviceStats::FrameCounters& Frame() { return device->GetFrameStats().frame; }

        VertexChannelBindings layout;
        std::vector<GLES2VBO*> m_VBOs;
    };

    // Follows one buffer object across the size limit in both directions. Vertex data of 1000
    // bytes stays in client memory and 1028 bytes go to GL; for indices the edge is pinned
    // exactly, at 512 against 513.
    TEST_F(GLES2VBOTest, SmallDynamicDataStaysInClientMemory)
    {
        GLES2VBO* vbo = Create();
        vbo->SetStreamMode(0, kStreamModeDynamic);
        VertexData small;
        ColorBytes(small, 1000);
        {
            // The inner scope ends the recording, so that later calls are not counted with this
            // one.
            GLCallRecorder recorder;
            vbo->SetVertexData(small);
            EXPECT_EQ(0, recorder.Count("glBufferData"));
        }
        EXPECT_TRUE(vbo->UsesClientVertices());
        // Data held in client memory counts as present, although no GL buffer exists.
        EXPECT_FALSE(vbo->IsVertexBufferLost());

        VertexData large;
        ColorBytes(large, 1028);
        const int uploads = Frame().vertexBufferUploads;
        {
            GLCallRecorder recorder;
            vbo->SetVertexData(large);
            // A dynamic stream gets a ring of three buffers, and all three are created and filled
            // at once.
            EXPECT_EQ(3, recorder.Count("glBufferData"));
            EXPECT_EQ(3, recorder.Count("glGenBuffers"));
        }
        EXPECT_EQ(3, Frame().vertexBufferUploads - uploads);
        EXPECT_FALSE(vbo->UsesClientVertices());
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(0u, vbo->GetVertexBuffer(i)) << i;
        EXPECT_EQ((GLenum)GL_STREAM_DRAW, vbo->GetVertexUsage());

        // Back to a static stream: the ring shrinks to the first buffer.
        const GLuint first = vbo->GetVertexBuffer(0);
        // Changing the mode is not checked by itself; the effect is looked for in the next
        // SetVertexData.
        vbo->SetStreamMode(0, kStreamModeNoAccess);
        {
            GLCallRecorder recorder;
            vbo->SetVertexData(large);
            // The two extra buffers go. The first one already has the right size, so its contents
            // are replaced with glBufferSubData and its storage is not allocated again.
            EXPECT_EQ(2, recorder.Count("glDeleteBuffers"));
            EXPECT_EQ(0, recorder.Count("glBufferData"));
            EXPECT_EQ(1, recorder.Count("glBufferSubData"));
        }
        EXPECT_EQ(first, vbo->GetVertexBuffer(0));
        EXPECT_EQ(0u, vbo->GetVertexBuffer(1));
        EXPECT_EQ(0u, vbo->GetVertexBuffer(2));
        EXPECT_EQ((GLenum)GL_STATIC_DRAW, vbo->GetVertexUsage());
        EXPECT_EQ(0, vbo->GetCopyCapacity()); // all static: the data lives only in GL

        std::vector<uint16_t> indices(513, 0);
        vbo->SetIndicesDynamic(true);
        // 512 indices of two bytes are 1024 bytes, the largest index data this case expects to
        // stay in client memory.
        vbo->SetIndexData(IndexBufferData{ indices.data(), 512 });
        EXPECT_TRUE(vbo->UsesClientIndices());
        const int indexUploads = Frame().indexBufferUploads;
        vbo->SetIndexData(IndexBufferData{ indices.data(), 513 });
        EXPECT_FALSE(vbo->UsesClientIndices());
        EXPECT_EQ((GLenum)GL_STREAM_DRAW, vbo->GetIndexUsage());
        EXPECT_EQ(1, Frame().indexBufferUploads - indexUploads);
        // 513 times two bytes. The total can be compared without a starting value because the
        // earlier index data was never uploaded.
        EXPECT_EQ(1026, Frame().indexBufferUploadBytes);
        // Shrinking below the limit moves the indices back to client memory.
        vbo->SetIndexData(IndexBufferData{ indices.data(), 100 });
        EXPECT_TRUE(vbo->UsesClientIndices());

        GLCallRecorder recorder;
        vbo->DeleteBuffers();
        // One call is enough: the ring is down to a single buffer and the indices no longer live
        // in GL.
        EXPECT_EQ(1, recorder.Count("glDeleteBuffers"));
        EXPECT_TRUE(vbo->UsesClientVertices());
    }

    // Every map moves on to the next buffer of the ring, so the new data goes into a different
    // buffer from the one drawn before.
    TEST_F(GLES2VBOTest, MappingADynamicBufferTurnsTheRing)
    {
        GLES2VBO* vbo = Create();
        vbo->SetStreamMode(0, kStreamModeDynamic);
        VertexData data;
        ColorBytes(data, 1028);
        vbo->SetVertexData(data);
        EXPECT_EQ(0, vbo->GetCurrentVertexBuffer());
        // SetVertexData leaves buffer 0 current. The index then goes up by one per map and wraps
        // after 2, hence 1, 2, 0, 1.
        for (int expected : { 1, 2, 0, 1 })
        {
            VertexStreamMapping mapping;
            ASSERT_TRUE(vbo->MapVertexStream(mapping, 0));
            EXPECT_EQ(expected, vbo->GetCurrentVertexBuffer());
            // 1028 bytes at 4 bytes per vertex, with the colour channel, bit 2, as the only one in
            // the stream.
            EXPECT_EQ(257u, mapping.vertexCount);
            EXPECT_EQ(4u, mapping.stride);
            EXPECT_EQ(0x04u, mapping.channelMask);
            EXPECT_TRUE(vbo->IsStreamMapped(0));
            // The pointer may be written only until the stream is unmapped, and the write fills
            // the whole range.
            std::memset(mapping.data, 0x11, 1028);
            vbo->UnmapVertexStream(0);
            EXPECT_FALSE(vbo->IsStreamMapped(0));
        }
    }

    TEST_F(GLES2VBOTest, WithoutGLMappingTheClientCopyIsMappedAndUploaded)
    {
        // Turning off both capabilities leaves the buffer's own copy as the only memory that can
        // be handed out.
        GetGraphicsCaps().gles.hasMapbuffer = false;
        GetGraphicsCaps().gles.hasMapbufferRange = false;
        GLES2VBO* dynamic = Create();
        dynamic->SetStreamMode(0, kStreamModeDynamic);
        VertexData data;
        ColorBytes(data, 1028);
        dynamic->SetVertexData(data);
        VertexStreamMapping mapping;
        ASSERT_TRUE(dynamic->MapVertexStream(mapping, 0));
        // The same address shows that the caller writes straight into the client copy.
        EXPECT_EQ(dynamic->GetCopy(), mapping.data);
        {
            GLCallRecorder recorder;
            dynamic->UnmapVertexStream(0);
            // The upload takes place at unmap, and into one buffer of the ring instead of all
            // three.
            EXPECT_EQ(1, recorder.Count("glBufferSubData"));
        }

        // A static stream keeps no copy, so nothing can be mapped.
        GLES2VBO* fixed = Create();
        fixed->SetVertexData(data);
        // A refused map must also leave the stream marked as unmapped, otherwise a later map or
        // draw would see a lock that nobody holds.
        EXPECT_FALSE(fixed->MapVertexStream(mapping, 0));
        EXPECT_FALSE(fixed->IsStreamMapped(0));
    }

    // Draws one mesh by three routes, and demands the same pixels and the same primitive and
    // vertex totals from each.
    TEST_F(GLES2VBOTest, SingleStaticAndDynamicDrawsGiveOneImageAndOneCount)
    {
        // Red fills the left half and green only the lower right quarter. The lopsided picture
        // makes a swapped, missing or misplaced quad visible.
        QuadMesh mesh({ { -1, -1, 0, 1, kRed }, { 0, -1, 1, 0, kGreen } });
        GLES2VBO* vbo = Create();
        vbo->SetVertexData(mesh.data);
        vbo->SetIndexData(IndexBufferData{ mesh.triangles.data(), (uint32_t)mesh.triangles.size() });
        EXPECT_FALSE(vbo->UsesClientVertices());
        EXPECT_FALSE(vbo->UsesClientIndices());

        GfxDeviceStats::FrameCounters before = Frame();
        vbo->DrawIndexed(layout, 0, 6, kPrimitiveTriangles, 0, 4);
        // The index position is in bytes: 12 skips the six 16-bit indices of the first quad. The
        // last two arguments cover its vertices 4 to 7.
        vbo->DrawIndexed(layout, 12, 6, kPrimitiveTriangles, 4, 4);
        const int singlePrimitives = Frame().primitives - before.primitives;
        const int singleVertices = Frame().vertices - before.vertices;
        // Two draws of six indices make four triangles over eight vertices.
        EXPECT_EQ(4, singlePrimitives);
        EXPECT_EQ(8, singleVertices);
        const std::vector<uint8_t> single = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
        EXPECT_TRUE(RegionIs(0, 0, 16, 32, kRed));
        EXPECT_TRUE(RegionIs(16, 0, 16, 16, kGreen));
        EXPECT_TRUE(RegionIs(16, 16, 16, 16, kBlack));

        Clear();
        before = Frame();
        device->BeginStaticBatching(layout, kPrimitiveTriangles);
        // Returns how many meshes the batch holds so far. A static batch names ranges of vertices
        // that already sit in the buffer passed to EndStaticBatching.
        EXPECT_EQ(1, device->StaticBatchMesh(0, 4, IndexBufferData{ mesh.triangles.data(), 12 }, 0, 6));
        EXPECT_EQ(2, device->StaticBatchMesh(4, 4, IndexBufferData{ mesh.triangles.data(), 12 }, 12, 6));
        device->EndStaticBatching(*vbo, Matrix4x4f::identity, 0);
        EXPECT_TRUE(FrameMatches(single));
        // Both meshes are merged into one draw call, while the batched totals still count every
        // triangle and vertex.
        EXPECT_EQ(1, Frame().drawCalls - before.drawCalls);
        EXPECT_EQ(singlePrimitives, Frame().batchedPrimitives - before.batchedPrimitives);
        EXPECT_EQ(singleVertices, Frame().batchedVertices - before.batchedVertices);

        Clear();
        before = Frame();
        // Announces the channels and the upper totals of the batch: 8 vertices and 12 indices for
        // the two quads together.
        device->BeginDynamicBatching(layout, 0x05, 8, 12, kPrimitiveTriangles);
        // Unlike the static batch, this one takes the vertex data itself and a matrix for each
        // mesh.
        EXPECT_EQ(1, device->DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 0, 4, IndexBufferData{ mesh.triangles.data(), 12 }, 0, 6));
        EXPECT_EQ(2, device->DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 4, 4, IndexBufferData{ mesh.triangles.data(), 12 }, 12, 6));
        device->EndDynamicBatching(0);
        EXPECT_TRUE(FrameMatches(single));
        EXPECT_EQ(1, Frame().drawCalls - before.drawCalls);
        EXPECT_EQ(singlePrimitives, Frame().batchedPrimitives - before.batchedPrimitives);
        EXPECT_EQ(singleVertices, Frame().batchedVertices - before.batchedVertices);
        // Batched triangles are counted among the ordinary primitives as well.
        EXPECT_EQ(singlePrimitives, Frame().primitives - before.primitives);
        // The total for the whole frame: the static batch and the dynamic one.
        EXPECT_EQ(2, Frame().batches);
    }

    TEST_F(GLES2VBOTest, QuadsDrawAsTrianglesFromATemporaryArray)
    {
        // Three quads in three corners. The lower right one stays empty so that a badly converted
        // triangle would show up there.
        QuadMesh mesh({ { -1, -1, 0, 0, kRed }, { 0, 0, 1, 1, kGreen }, { -1, 0, 0, 1, kGreen } });
        GLES2VBO* vbo = Create();
        vbo->SetVertexData(mesh.data);
        // The quad list sits in an element buffer, which the converted draw must not use.
        vbo->SetIndexData(IndexBufferData{ mesh.quads.data(), 12 });
        ASSERT_FALSE(vbo->UsesClientIndices());
        const GfxDeviceStats::FrameCounters before = Frame();
        vbo->DrawIndexed(layout, 0, 12, kPrimitiveQuads, 0, 12);
        EXPECT_EQ(1, Frame().drawCalls - before.drawCalls);
        // Each quad becomes two triangles, so 12 quad indices give 6 primitives.
        EXPECT_EQ(6, Frame().primitives - before.primitives);
        EXPECT_TRUE(RegionIs(0, 0, 16, 16, kRed));
        EXPECT_TRUE(RegionIs(16, 16, 16, 16, kGreen));
        EXPECT_TRUE(RegionIs(0, 16, 16, 16, kGreen));
        EXPECT_TRUE(RegionIs(16, 0, 16, 16, kBlack));

        // A static batch of the quads draws them the same way.
        const std::vector<uint8_t> single = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
        Clear();
        device->BeginStaticBatching(layout, kPrimitiveQuads);
        device->StaticBatchMesh(0, 4, IndexBufferData{ mesh.quads.data(), 12 }, 0, 4);
        // Byte 8 skips the four 16-bit indices of the first quad. The eight that follow are two
        // quads over vertices 4 to 11.
        device->StaticBatchMesh(4, 8, IndexBufferData{ mesh.quads.data(), 12 }, 8, 8);
        device->EndStaticBatching(*vbo, Matrix4x4f::identity, 0);
        EXPECT_TRUE(FrameMatches(single));
        EXPECT_EQ(6, Frame().batchedPrimitives);
    }

    TEST_F(GLES2VBOTest, DynamicChunksDrawByTheirCode)
    {
        // The cast relies on no dynamic buffer factory being set. The object belongs to the device
        // and must not be deleted here.
        DynamicGLES2VBO& chunk = static_cast<DynamicGLES2VBO&>(device->GetDynamicVBO());
        // Has to match channel mask 0x05 byte for byte: 12 bytes of position followed by 4 of
        // colour.
        struct Vertex
        {
            float p[3];
            uint8_t c[4];
        };
        void* vb = nullptr;
        void* ib = nullptr;
        // Asks for eight vertices and no indices. In quad mode no index memory is handed out,
        // since the draw brings its own index buffer.
        ASSERT_TRUE(chunk.GetChunk(0x05, 8, 0, kDrawQuads, &vb, &ib));
        EXPECT_EQ(nullptr, ib);
        EXPECT_TRUE(chunk.IsChunkLocked());
        Vertex* v = static_cast<Vertex*>(vb);
        const float quads[2][4] = { { -1, -1, 0, 1 }, { 0, -1, 1, 1 } };
        for (int q = 0; q < 2; ++q)
        {
            const float* r = quads[q];
            const float corners[4][2] = { { r[0], r[1] }, { r[0], r[3] }, { r[2], r[3] }, { r[2], r[1] } };
            for (int k = 0; k < 4; ++k)
            {
                Vertex& out = v[q * 4 + k];
                out = Vertex{ { corners[k][0], corners[k][1], 0 }, { 0, 0, 0, 255 } };
                std::memcpy(out.c, q == 0 ? kRed : kGreen, 4);
            }
        }
        // Says how much was really written. The chunk is unlocked by this, and the draw uses these
        // counts.
        chunk.ReleaseChunk(8, 0);
        EXPECT_FALSE(chunk.IsChunkLocked());
        GfxDeviceStats::FrameCounters before = Frame();
        chunk.DrawChunk(layout);
        // The quad index buffer exists once quads have been drawn, and its indices turn two quads
        // into four triangles.
        EXPECT_NE(0u, chunk.GetQuadIndexBuffer());
        EXPECT_EQ(1, Frame().drawCalls - before.drawCalls);
        EXPECT_EQ(4, Frame().primitives - before.primitives);
        EXPECT_EQ(8, Frame().vertices - before.vertices);
        EXPECT_TRUE(RegionIs(0, 0, 16, 32, kRed));
        EXPECT_TRUE(RegionIs(16, 0, 16, 32, kGreen));

        // Released empty: nothing is drawn.
        ASSERT_TRUE(chunk.GetChunk(0x05, 0, 6, kDrawIndexedTriangles, &vb, &ib));
        // The indexed mode does provide index memory, in contrast to the quad chunk above.
        EXPECT_NE(nullptr, ib);
        chunk.ReleaseChunk(0, 0);
        before = Frame();
        GLCallRecorder recorder;
        chunk.DrawChunk(layout);
        // An empty chunk must not even touch GL state, so calls of every kind are counted.
        EXPECT_EQ(0, recorder.Total());
        EXPECT_EQ(before.drawCalls, Frame().drawCalls);

        // Staging memory is given for vertex and index buffer targets; a texture target gets null.
        EXPECT_EQ(nullptr, chunk.GetDynamicStagingMemory(GL_TEXTURE_2D, 16));
        EXPECT_NE(nullptr, chunk.GetDynamicStagingMemory(GL_ARRAY_BUFFER, 20000));
        // Capacity is rounded up: 20000 bytes become 20480, and the 5000 index bytes below become
        // 5120, in both cases the next multiple of 1024.
        EXPECT_EQ(20480u, chunk.GetVertexCapacity());
        EXPECT_NE(nullptr, chunk.GetDynamicStagingMemory(GL_ELEMENT_ARRAY_BUFFER, 5000));
        EXPECT_EQ(5120u, chunk.GetIndexCapacity());
        EXPECT_EQ(0u, chunk.FinishDynamicStaging());
        chunk.OnContextLost();
        // After the loss the old name must be forgotten, because it means nothing in a new
        // context.
        EXPECT_EQ(0u, chunk.GetQuadIndexBuffer());
    }

    // Takes one buffer stored in GL and one in client memory through a change of context, and
    // expects the picture from before the loss again from both.
    TEST_F(GLES2VBOTest, ContextLossThenARedrawGivesTheSameImage)
    {
        QuadMesh mesh({ { -1, -1, 0, 1, kRed }, { 0, -1, 1, 1, kGreen } });
        GLES2VBO* vbo = Create();
        vbo->SetVertexData(mesh.data);
        vbo->SetIndexData(IndexBufferData{ mesh.triangles.data(), 12 });
        GLES2VBO* client = Create();
        client->SetStreamMode(0, kStreamModeDynamic);
        client->SetIndicesDynamic(true);
        client->SetVertexData(mesh.data);
        client->SetIndexData(IndexBufferData{ mesh.triangles.data(), 12 });
        ASSERT_TRUE(client->UsesClientVertices());
        ASSERT_TRUE(client->UsesClientIndices());
        EXPECT_FALSE(client->IsVertexBufferLost());
        EXPECT_FALSE(client->IsIndexBufferLost());

        auto draw = [&](GLES2VBO* buffer) {
            Clear();
            buffer->DrawIndexed(layout, 0, 12, kPrimitiveTriangles, 0, 8);
            return ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
        };
        const std::vector<uint8_t> before = draw(vbo);
        EXPECT_TRUE(RegionIs(16, 0, 16, 32, kGreen));
        EXPECT_EQ(before, draw(client));

        // A fresh context stands in for the lost one.
        GLContextEGL fresh;
        ASSERT_TRUE(fresh.Create(2, nullptr, true));
        // The new context must be current before the device reacts, because HandleContextLoss
        // issues GL calls and reads GL state.
        ASSERT_TRUE(fresh.MakeCurrent());
        InstallDebugCallback();
        // Framebuffer objects belong to one context, so the drawing target has to be built again.
        CreateFramebuffer();
        device->HandleContextLoss();
        // HandleContextLoss ends by taking over the viewport of the new context, which need not be
        // the size used for drawing here.
        device->SetViewport(0, 0, kFramebufferSize, kFramebufferSize);
        for (GLES2VBO* buffer : { vbo, client })
        {
            // The buffer in client memory reports a loss too, so its owner has to resend the data
            // in the same way.
            EXPECT_TRUE(buffer->IsVertexBufferLost());
            EXPECT_TRUE(buffer->IsIndexBufferLost());
            // The mesh sends its data again.
            buffer->SetVertexData(mesh.data);
            buffer->SetIndexData(IndexBufferData{ mesh.triangles.data(), 12 });
            EXPECT_FALSE(buffer->IsVertexBufferLost());
            EXPECT_FALSE(buffer->IsIndexBufferLost());
        }
        draw(vbo);
        EXPECT_TRUE(FrameMatches(before));
        draw(client);
        EXPECT_TRUE(FrameMatches(before));

        // These objects belong to the fresh context and must go while it is current. Emptying the
        // list afterwards keeps the fixture from deleting them twice.
        for (GLES2VBO* buffer : m_VBOs)
            device->DeleteVBO(buffer);
        m_VBOs.clear();
        ClearFixedFunctionPrograms(true);
        SetGfxDevice(nullptr);
        DUROZ_DELETE(device, kMemGfxDevice);
        device = nullptr;
        // The callback is taken off before its context is destroyed.
        gGL.glDebugMessageCallbackKHR(nullptr, nullptr);
        fresh.Destroy();
        // The fixture's own context and a new device are put back, because the base teardown still
        // expects both.
        ASSERT_TRUE(Context().MakeCurrent());
        // Catches the message that the device constructor prints to the console.
        ConsoleCapture quiet;
        device = static_cast<GfxDeviceGLES20*>(CreateGfxDeviceGLES20());
    }

    TEST_F(GLES2VBOTest, SkinningJobsWriteIntoTheMappedRing)
    {
        JobScheduler scheduler(4, 16);
        // Only the address of a local object is handed over, so it is set back to null at the end
        // of the case.
        SetSkinningJobScheduler(&scheduler);
        // Positions in a dynamic stream of their own, colours beside them; padded past the
        // client-memory limit so the positions are mapped from GL.
        const uint32_t streams[4] = { 0x01, 0x04, 0, 0 };
        // Four vertices plus 96 of padding are 100, and their positions take 1200 bytes.
        QuadMesh mesh({ { -1, -1, 0, 1, kRed } }, 96, streams);
        GLES2VBO* vbo = Create();
        vbo->SetStreamMode(0, kStreamModeDynamic);
        vbo->SetVertexData(mesh.data);
        vbo->SetIndexData(IndexBufferData{ mesh.triangles.data(), 6 });
        ASSERT_FALSE(vbo->UsesClientVertices());

        std::vector<float> source(mesh.data.GetVertexCount() * 3);
        // A plain copy works because the positions have a stream to themselves and lie 12 bytes
        // apart without gaps.
        std::memcpy(source.data(), mesh.data.GetChannelBegin(0), source.size() * 4);
        // With one bone per vertex the influence is just a bone index, and every vertex follows
        // bone 0.
        std::vector<int32_t> bonesOfVertices(mesh.data.GetVertexCount(), 0);
        SkinMeshInfo info;
        InitSkinMeshInfo(info);
        info.bonesPerVertex = 1;
        info.influences = bonesOfVertices.data();
        info.boneCount = 1;
        info.source = source.data();
        info.sourceStride = info.destinationStride = 12;
        info.vertexCount = (int)mesh.data.GetVertexCount();
        // Must run before boneMatrices is written through in the next lines.
        AllocateSkinMeshInfoBlock(info);
        *info.boneMatrices = Matrix4x4f::identity;
        info.boneMatrices->Get(0, 3) = 1.0f; // the quad moves to the right half

        device->BeginSkinning(1);
        EXPECT_TRUE(device->SkinMesh(info, vbo));
        // The jobs write to mapped memory, so the stream stays mapped until EndSkinning has
        // finished with them.
        EXPECT_TRUE(vbo->IsStreamMapped(0));
        device->EndSkinning();
        EXPECT_FALSE(vbo->IsStreamMapped(0));
        // Mapping moved the ring from buffer 0 to buffer 1, and the draw has to read its positions
        // from there.
        EXPECT_EQ(1, vbo->GetCurrentVertexBuffer());
        vbo->DrawIndexed(layout, 0, 6, kPrimitiveTriangles, 0, 4);
        // Adding 1 moves x from -1..0 to 0..1, which is pixel columns 16 to 31. A black left half
        // shows that the unskinned positions were not used.
        EXPECT_TRUE(RegionIs(16, 0, 16, 32, kRed));
        EXPECT_TRUE(RegionIs(0, 0, 16, 32, kBlack));
        SetSkinningJobScheduler(nullptr);
    }
}

namespace
{
    // Foreign GL work (a plugin event, a destroyed surface, another device's start) must not leave
    // the device's records out of step with GL: the next mesh still draws.
    TEST_F(GLES2VBOTest, MeshesDrawAfterEveryStateInvalidation)
    {
        QuadMesh mesh({ { -1, -1, 1, 1, kRed } });
        GLES2VBO* vbo = Create();
        vbo->SetVertexData(mesh.data);
        vbo->SetIndexData(IndexBufferData{ mesh.triangles.data(), 6 });
        // Captures vbo by reference, so after the device is replaced the same lambda draws with
        // the new buffer.
        auto drawIsRed = [&](const char* step) {
            Clear();
            vbo->DrawIndexed(layout, 0, 6, kPrimitiveTriangles, 0, 4);
            EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, kRed)) << step;
            GLint enabled = 0;
            // Asks GL itself whether attribute 0 is enabled, independently of what the device has
            // recorded.
            gGL.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            EXPECT_EQ(GL_TRUE, enabled) << step;
        };
        drawIsRed("first draw");

        device->AfterPluginEvent();
        int viewport[4];
        device->GetViewport(viewport);
        // Invalidation reads the viewport back from GL, so the size must survive it and not turn
        // into zeros.
        EXPECT_EQ(kFramebufferSize, viewport[2]);
        EXPECT_EQ(kFramebufferSize, viewport[3]);
        drawIsRed("after a plugin event");

        RenderSurfaceHandle surface = device->CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, 0, 0);
        device->DestroyRenderSurface(surface);
        drawIsRed("after a destroyed surface");

        // Foreign code enables the scissor test behind the device's back.
        gGL.glEnable(GL_SCISSOR_TEST);
        // Invalidation turns the test off in GL and in the record alike. The following pair of
        // calls must then really enable it and disable it again.
        device->AfterPluginEvent();
        device->SetScissorRect(0, 0, 4, 4);
        device->DisableScissor();
        EXPECT_EQ(GL_FALSE, gGL.glIsEnabled(GL_SCISSOR_TEST));
        drawIsRed("after the scissor was left on");

        for (GLES2VBO* buffer : m_VBOs)
            device->DeleteVBO(buffer);
        m_VBOs.clear();
        SetGfxDevice(nullptr);
        // The second device starts in a context that the first has already used, and must not
        // assume that GL still holds its initial state.
        DUROZ_DELETE(device, kMemGfxDevice);
        {
            ConsoleCapture quiet;
            device = static_cast<GfxDeviceGLES20*>(CreateGfxDeviceGLES20());
        }
        SetGfxDevice(device);
        ResetTransformsAndDrawState();
        vbo = Create();
        vbo->SetVertexData(mesh.data);
        vbo->SetIndexData(IndexBufferData{ mesh.triangles.data(), 6 });
        drawIsRed("first draw of a second device");
    }
}

namespace
{
    TEST_F(GLES2VBOTest, DeletedRingBuffersLeaveNoMemoryRecord)
    {
        GLES2VBO* vbo = Create();
        vbo->SetStreamMode(0, kStreamModeDynamic);
        VertexData data;
        ColorBytes(data, 1028);
        vbo->SetVertexData(data);
        // Buffers are accounted under their GL name with the top two bits set.
        std::vector<const void*> keys;
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_NE(0u, vbo->GetVertexBuffer(i));
            // The keys are collected now because the names are gone after DeleteBuffers. Name 5,
            // for instance, is recorded under 0xC0000005.
            keys.push_back(reinterpret_cast<const void*>((uintptr_t)(vbo->GetVertexBuffer(i) | 0xC0000000u)));
            size_t size = 0;
            EXPECT_TRUE(QueryExternalAllocation(keys.back(), &size)) << i;
            // Every buffer of the ring is recorded with the full data size, not with a third of
            // it.
            EXPECT_EQ((size_t)vbo->GetDataSize(), size) << i;
        }
        vbo->DeleteBuffers();
        for (const void* key : keys)
            EXPECT_FALSE(QueryExternalAllocation(key, nullptr));
    }
}

namespace
{
    TEST_F(GLES2VBOTest, RecreatedBuffersUploadOnlyDataTheyStillHold)
    {
        QuadMesh mesh({ { -1, -1, 1, 1, kRed } });
        GLES2VBO* fixed = Create();
        fixed->SetVertexData(mesh.data);
        GLES2VBO* dynamic = Create();
        dynamic->SetStreamMode(0, kStreamModeDynamic);
        VertexData ring;
        ColorBytes(ring, 1028);
        dynamic->SetVertexData(ring);
        {
            // The caller's indices are gone by the time the buffers are recreated.
            std::vector<uint16_t> indices(mesh.triangles);
            fixed->SetIndexData(IndexBufferData{ indices.data(), 6 });
            dynamic->SetIndexData(IndexBufferData{ indices.data(), 6 });
        }
        // Static data exists only in GL, whereas the dynamic buffer above the limit also keeps a
        // copy of its vertices.
        ASSERT_EQ(nullptr, fixed->GetCopy());
        ASSERT_NE(nullptr, dynamic->GetCopy());

        GLCallRecorder recorder;
        fixed->RecreateBuffers();
        // With no copy to send, nothing is uploaded and both parts report themselves lost.
        EXPECT_EQ(0, recorder.Count("glBufferData"));
        EXPECT_TRUE(fixed->IsVertexBufferLost());
        EXPECT_TRUE(fixed->IsIndexBufferLost());

        recorder.Reset();
        dynamic->RecreateBuffers();
        // The copy refills all three ring buffers. The indices were static and kept no copy, so
        // they stay lost even here.
        EXPECT_EQ(3, recorder.Count("glBufferData"));
        EXPECT_FALSE(dynamic->IsVertexBufferLost());
        EXPECT_TRUE(dynamic->IsIndexBufferLost());

        // The mesh sends its data again and draws.
        fixed->SetVertexData(mesh.data);
        fixed->SetIndexData(IndexBufferData{ mesh.triangles.data(), 6 });
        fixed->DrawIndexed(layout, 0, 6, kPrimitiveTriangles, 0, 4);
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, kRed));
    }
}
