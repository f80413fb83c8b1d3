/*
 * Draws small coloured quads through the GL ES 3.0 vertex buffers and compares the pixels, the
 * recorded GL calls, the frame counters and the buffer records with what each path should give.
 * The fixture owns the meshes it creates and steps the buffer pool's frames by hand, because
 * whether a buffer is in flight decides if it is reused or replaced. The shared layout binds
 * position and colour, and most image checks rely on clearing to black first so that an earlier
 * draw cannot satisfy them. The dynamic chunk is a single object held by the device, so its cases
 * run through get, release and draw in turn. The context loss case replaces the device itself and
 * has to leave a working one for the fixture's teardown.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Runtime/GfxDevice/GLES30/GLES3VBO.h"
#include "Runtime/GfxDevice/GLES30/VertexLayoutGLES30.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    const uint8_t kBlack[4] = { 0, 0, 0, 255 };
    const uint8_t kRed[4] = { 255, 0, 0, 255 };
    const uint8_t kGreen[4] = { 0, 255, 0, 255 };
    const uint8_t kBlue[4] = { 0, 0, 255, 255 };

    // Axis-aligned quads (position and colour) with their triangle list and quad list.
    struct QuadMesh3
    {
        VertexData data;
        std::vector<uint16_t> triangles;
        std::vector<uint16_t> quads;

        struct Quad
        {
            float x0, y0, x1, y1;
            // Not owned; it points at one of the constant colours above.
            const uint8_t* color;
        };
        // The extra vertices follow the quads and stay zero. They are there for draws whose vertex
        // range goes beyond the quads' own vertices.
        QuadMesh3(std::initializer_list<Quad> list, int extraVertices = 0, const uint32_t* streams = VertexData::kDefaultStreamMasks)
        {
            const int count = (int)list.size() * 4;
            // Mask 0x05 has bits 0 and 2 set, the position and colour channels filled below. With
            // the default stream masks both share stream 0, at 12 + 4 = 16 bytes per vertex.
            data.Allocate(0x05, count + extraVertices, streams, VertexData::kDefaultFormats);
            std::memset(data.GetDataPtr(), 0, data.GetDataSize());
            int v = 0;
            for (const Quad& q : list)
            {
                // The corners run around the quad, so 0 1 2 and 0 2 3 split it along one diagonal,
                // and 0 1 2 3 is the same quad as a quad list.
                const float corners[4][3] = { { q.x0, q.y0, 0 }, { q.x0, q.y1, 0 }, { q.x1, q.y1, 0 }, { q.x1, q.y0, 0 } };
                for (int k = 0; k < 4; ++k, ++v)
                {
                    // Begin pointer and stride are asked for per channel, so the same loop fills
                    // interleaved and separate streams.
                    std::memcpy(data.GetChannelBegin(0) + v * data.GetChannelStride(0), corners[k], 12);
                    std::memcpy(data.GetChannelBegin(2) + v * data.GetChannelStride(2), q.color, 4);
                }
                // v has already moved past this quad, so v - 4 is its first vertex. For the second
                // quad v is 8 and b is 4, which gives the triangles 4 5 6 and 4 6 7.
                const uint16_t b = (uint16_t)(v - 4);
                for (uint16_t i : { 0, 1, 2, 0, 2, 3 })
                    triangles.push_back(b + i);
                for (uint16_t i : { 0, 1, 2, 3 })
                    quads.push_back(b + i);
            }
        }
    };

    // Tests reach the VBOs through raw pointers, but m_VBOs decides who deletes them: what Create
    // made goes away in TearDown, unless a test deletes it and clears the list itself.
    class GLES3VBOTest : public GLES30DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES30DeviceTestFixture::SetUp();
            ResetTransformsAndDrawState();
            layout.Bind(kShaderChannelVertex, kVertexCompVertex);
            layout.Bind(kShaderChannelColor, kVertexCompColor);
            // Fresh buffers count as in flight in the pool's first two frames.
            NextFrames(3);
            Clear();
        }
        void TearDown() override
        {
            // The VBOs and programs go first, while the device that made them and its context
            // still exist; the base class teardown comes last.
            for (GLES3VBO* vbo : m_VBOs)
                device->DeleteVBO(vbo);
            ClearFixedFunctionPrograms(true);
            GLES30DeviceTestFixture::TearDown();
        }
        void Clear()
        {
            // Alpha 1 makes an untouched pixel equal to kBlack, whose fourth byte is 255.
            gGL.glClearColor(0, 0, 0, 1);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
        }
        // Advances only the pool's frame count. Nothing is presented and the device's own frame
        // counters are not reset here, so tests can age buffers without disturbing their
        // statistics.
        static void NextFrames(int frames)
        {
            for (int i = 0; i < frames; ++i)
                OnDataBufferPoolFrameEnd(GetDataBufferPool());
        }
        GLES3VBO* Create()
        {
            // The cast is unchecked and relies on the fixture's device creating GLES3VBO objects.
            GLES3VBO* vbo = static_cast<GLES3VBO*>(device->CreateVBO());
            m_VBOs.push_back(vbo);
            return vbo;
        }
        GLES3VBO* CreateMesh(const QuadMesh3& mesh)
        {
            GLES3VBO* vbo = Create();
            vbo->SetVertexData(mesh.data);
            // The second member is a count of indices, not of bytes; offsets given to the draw
            // calls are in bytes.
            vbo->SetIndexData(IndexBufferData{ mesh.triangles.data(), (uint32_t)mesh.triangles.size() });
            return vbo;
        }
        // Returns a reference to the live counters. A test that wants a difference has to copy
        // them into a FrameCounters value before it draws, otherwise both sides of the subtraction
        // change together.
        const GfxDeviceStats::FrameCounters& Frame() { return device->GetFrameStats().frame; }

        VertexChannelBindings layout;
        std::vector<GLES3VBO*> m_VBOs;
    };

    // The stream mode selects the kind of pooled buffer, and it is set before the data because
    // SetVertexData is where the buffers are taken. Only the dynamic mode leads to dynamic
    // vertices; the other two share the static kind.
    TEST_F(GLES3VBOTest, StreamsTakeTheirBuffersByModeAndDropThemWithTheirChannels)
    {
        const struct
        {
            int mode;
            int kind;
        } cases[] = { { kStreamModeNoAccess, kDataBufferStaticVertices },
                      { kStreamModeWritePersist, kDataBufferStaticVertices },
                      { kStreamModeDynamic, kDataBufferDynamicVertices } };
        // Puts position alone in stream 0 and colour alone in stream 1, so each stream has one
        // channel and its own buffer.
        const uint32_t twoStreams[kMaxVertexStreams] = { 0x01, 0x04, 0, 0 };
        for (const auto& c : cases)
        {
            GLES3VBO* vbo = Create();
            vbo->SetStreamMode(0, c.mode);
            vbo->SetStreamMode(1, c.mode);
            VertexData data;
            data.Allocate(0x05, 10, twoStreams, VertexData::kDefaultFormats);
            std::memset(data.GetDataPtr(), 0x3C, data.GetDataSize());
            vbo->SetVertexData(data);
            for (int s = 0; s < 2; ++s)
            {
                const DataBufferGLES30* buffer = vbo->GetCurrentBuffer(s);
                ASSERT_NE(nullptr, buffer) << c.mode;
                EXPECT_EQ(c.kind, buffer->GetKind()) << c.mode;
                EXPECT_EQ((int)(data.GetStream(s).stride * 10), buffer->GetSize()) << c.mode;
                EXPECT_EQ(0, vbo->GetStreamRecord(s).ringPosition);
                ASSERT_NE(nullptr, vbo->GetStreamRecord(s).clientCopy);
                // All streams lie in one block of the source data, so the comparison starts at the
                // stream's offset in that block.
                EXPECT_EQ(0, std::memcmp(vbo->GetStreamRecord(s).clientCopy, data.GetDataPtr() + data.GetStream(s).offset, buffer->GetSize()));
            }
            EXPECT_EQ(nullptr, vbo->GetCurrentBuffer(2));
            // Ten positions of 12 bytes and ten colours of 4 bytes.
            EXPECT_EQ(120 + 40, vbo->GetGpuMemorySize());

            // Only stream 0 now: stream 1 keeps nothing.
            VertexData one;
            one.Allocate(0x01, 10, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats);
            vbo->SetVertexData(one);
            EXPECT_EQ(0u, vbo->GetStreamRecord(1).channelMask);
            EXPECT_EQ(nullptr, vbo->GetStreamRecord(1).clientCopy);
            // The whole ring has to be empty, not just the current position, or the dropped stream
            // would still hold pooled memory.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(nullptr, vbo->GetStreamRecord(1).buffers[i]);
            EXPECT_EQ(120, vbo->GetGpuMemorySize());
        }

        // The index buffer counts too, and its kind follows the dynamic flag.
        GLES3VBO* vbo = m_VBOs[0];
        const uint16_t indices[6] = { 0, 1, 2, 0, 2, 3 };
        vbo->SetIndexData(IndexBufferData{ indices, 6 });
        EXPECT_EQ(kDataBufferStaticIndices, vbo->GetIndexBuffer()->GetKind());
        EXPECT_EQ(132, vbo->GetGpuMemorySize());
        EXPECT_FALSE(vbo->UsesClientVertices());
        EXPECT_TRUE(vbo->UsesClientIndices());
        vbo->SetIndicesDynamic(true);
        // Marks the static buffer as used before the new list arrives, so the update meets a
        // buffer that may still be in flight as well as a changed kind.
        vbo->GetIndexBuffer()->MarkUsed();
        vbo->SetIndexData(IndexBufferData{ indices, 3 });
        EXPECT_EQ(kDataBufferDynamicIndices, vbo->GetIndexBuffer()->GetKind());
        // The copy is replaced, not appended to: after 6 and then 3 indices its size is 3.
        ASSERT_EQ(3u, vbo->GetIndexCopy().size());
        EXPECT_EQ(2, vbo->GetIndexCopy()[2]);

        // A null list keeps no indices, whatever its count says.
        vbo->SetIndexData(IndexBufferData{ nullptr, 50 });
        EXPECT_EQ(0u, vbo->GetIndexCopy().size());
        EXPECT_EQ(0, vbo->GetIndexBuffer()->GetSize());
    }

    // Follows one dynamic stream through map, draw, map and map again. A draw between two maps
    // forces a new ring position, since writing into a buffer the GPU may still read would change
    // or stall that draw.
    TEST_F(GLES3VBOTest, MappingAfterADrawTakesTheNextRingBufferAndWithoutADrawTheSame)
    {
        QuadMesh3 mesh({ { -1, -1, 1, 1, kRed } });
        GLES3VBO* vbo = Create();
        vbo->SetStreamMode(0, kStreamModeDynamic);
        vbo->SetVertexData(mesh.data);
        vbo->SetIndexData(IndexBufferData{ mesh.triangles.data(), 6 });
        // Four vertices of 16 bytes, so 64.
        const int bytes = (int)(mesh.data.GetStream(0).stride * 4);
        DataBufferGLES30* first = vbo->GetCurrentBuffer(0);

        // Not drawn yet: the buffer is written in place.
        VertexStreamMapping mapping;
        ASSERT_TRUE(vbo->MapVertexStream(mapping, 0));
        EXPECT_EQ(first, vbo->GetCurrentBuffer(0));
        EXPECT_TRUE(vbo->IsStreamMapped(0));
        // Writes the full stream, as the draw below takes its vertices from this buffer.
        std::memcpy(mapping.data, mesh.data.GetDataPtr(), bytes);
        vbo->UnmapVertexStream(0);
        EXPECT_FALSE(vbo->IsStreamMapped(0));

        // This draw puts the buffer in flight; no pool frame passes before the next map, so it
        // still is when that map looks.
        vbo->DrawIndexed(layout, 0, 6, kPrimitiveTriangles, 0, 4);
        EXPECT_TRUE(first->IsInFlight());
        ASSERT_TRUE(vbo->MapVertexStream(mapping, 0));
        EXPECT_EQ(1, vbo->GetStreamRecord(0).ringPosition);
        DataBufferGLES30* second = vbo->GetCurrentBuffer(0);
        ASSERT_NE(nullptr, second);
        EXPECT_NE(first, second);
        EXPECT_EQ(kDataBufferDynamicVertices, second->GetKind());
        EXPECT_EQ(4u, mapping.vertexCount);
        EXPECT_EQ(0x05u, mapping.channelMask);
        std::memcpy(mapping.data, mesh.data.GetDataPtr(), bytes);
        vbo->UnmapVertexStream(0);
        // The first buffer stays allocated in the ring beside the second: 2 * 64 bytes of vertices
        // plus 12 bytes of indices.
        EXPECT_EQ(2 * bytes + 12, vbo->GetGpuMemorySize());

        // The second buffer has been written but not drawn, so this map keeps ring position 1.
        ASSERT_TRUE(vbo->MapVertexStream(mapping, 0));
        EXPECT_EQ(second, vbo->GetCurrentBuffer(0));
        EXPECT_EQ(1, vbo->GetStreamRecord(0).ringPosition);
        vbo->UnmapVertexStream(0);

        // The second buffer draws what was written into it.
        Clear();
        vbo->DrawIndexed(layout, 0, 6, kPrimitiveTriangles, 0, 4);
        EXPECT_TRUE(RegionIs(0, 0, 32, 32, kRed));
    }

    // With the capability off, mapping hands out client memory and the upload waits for the unmap,
    // which sends the complete stream at once.
    TEST_F(GLES3VBOTest, WithoutRangeMappingTheClientCopyIsMappedAndTheStreamRedefined)
    {
        // Set before the mesh exists, so its creation and its mapping both run under the same
        // capability.
        GetGraphicsCaps().gles.hasBufferRangeMapping = false;
        QuadMesh3 mesh({ { -1, -1, 1, 1, kRed } });
        GLES3VBO* vbo = CreateMesh(mesh);
        VertexStreamMapping mapping;
        ASSERT_TRUE(vbo->MapVertexStream(mapping, 0));
        EXPECT_EQ(vbo->GetStreamRecord(0).clientCopy, mapping.data);
        // Recolour through the copy: green.
        const int stride = (int)mapping.stride;
        for (int v = 0; v < 4; ++v)
            std::memcpy(static_cast<uint8_t*>(mapping.data) + v * stride + mesh.data.GetChannel(2).offset, kGreen, 4);
        // Starts after the map, so the counts below belong to the unmap alone. One glBufferData
        // and no glBufferSubData means the store is redefined, which leaves GL free to give it new
        // memory if the old is still in use.
        GLCallRecorder recorder;
        vbo->UnmapVertexStream(0);
        EXPECT_EQ(1, recorder.Count("glBufferData"));
        EXPECT_EQ(0, recorder.Count("glUnmapBuffer"));
        EXPECT_EQ(0, recorder.Count("glBufferSubData"));
        EXPECT_EQ(stride * 4, vbo->GetCurrentBuffer(0)->GetSize());
        vbo->DrawIndexed(layout, 0, 6, kPrimitiveTriangles, 0, 4);
        EXPECT_TRUE(RegionIs(0, 0, 32, 32, kGreen));
    }

    // Fills the cache, hits it, overflows it and clears it. The overflow case matters because a
    // full cache must not throw out an entry: the extra combination draws correctly but pays for
    // its attribute setup each time.
    TEST_F(GLES3VBOTest, EightCombinationsFillTheVertexArrayCacheAndANinthDrawsWithoutOne)
    {
        QuadMesh3 mesh({ { -1, -1, 1, 1, kRed } });
        GLES3VBO* vbo = CreateMesh(mesh);
        // Eight layouts that differ in the texture coordinate the colour also feeds.
        std::vector<VertexChannelBindings> bindings(9, layout);
        for (int k = 0; k < 8; ++k)
            bindings[k].Bind(kShaderChannelColor, kVertexCompTexCoord0 + k);
        {
            // The inner block ends this recorder before the next one starts, so each count covers
            // one step.
            GLCallRecorder recorder;
            for (int k = 0; k < 8; ++k)
                vbo->DrawIndexed(bindings[k], 0, 6, kPrimitiveTriangles, 0, 4);
            EXPECT_EQ(8, recorder.Count("glGenVertexArrays"));
        }
        EXPECT_EQ(8, vbo->GetCachedVertexArrayCount());
        // Eight insertions bring the position from 7 back to 0. It does not mean that slot 0 is
        // free.
        EXPECT_EQ(0, vbo->GetNextVertexArrayPosition());
        EXPECT_TRUE(RegionIs(0, 0, 32, 32, kRed));

        // A cached combination binds its vertex array and sets no attributes.
        {
            GLCallRecorder recorder;
            vbo->DrawIndexed(bindings[3], 0, 6, kPrimitiveTriangles, 0, 4);
            EXPECT_EQ(0, recorder.Count("glGenVertexArrays"));
            EXPECT_EQ(0, recorder.Count("glVertexAttribPointer"));
            // Two binds for one draw. The ninth combination below draws with no bind at all, so a
            // cached draw must not leave its vertex array bound, or the attributes set directly
            // would be written into that cached object.
            EXPECT_EQ(2, recorder.Count("glBindVertexArray"));
        }

        // The ninth: no vertex array, the attributes are set directly, the cache stays.
        Clear();
        {
            GLCallRecorder recorder;
            vbo->DrawIndexed(bindings[8], 0, 6, kPrimitiveTriangles, 0, 4);
            EXPECT_EQ(0, recorder.Count("glGenVertexArrays"));
            EXPECT_EQ(0, recorder.Count("glBindVertexArray"));
            // One call for position and one for colour, the two channels the plain layout binds.
            EXPECT_EQ(2, recorder.Count("glVertexAttribPointer"));
        }
        EXPECT_TRUE(RegionIs(0, 0, 32, 32, kRed));
        EXPECT_EQ(8, vbo->GetCachedVertexArrayCount());
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(vbo->GetVertexArrayCacheEntry(i).bindings != bindings[8]) << i;

        // New vertex data clears the cache: the ninth gets its vertex array.
        vbo->SetVertexData(mesh.data);
        EXPECT_EQ(0, vbo->GetCachedVertexArrayCount());
        GLCallRecorder recorder;
        vbo->DrawIndexed(bindings[8], 0, 6, kPrimitiveTriangles, 0, 4);
        EXPECT_EQ(1, recorder.Count("glGenVertexArrays"));
        EXPECT_EQ(1, vbo->GetCachedVertexArrayCount());
    }

    // Object-space texgen on a unit makes the positions feed a second attribute. The channel
    // bindings are the same with and without it, so a vertex array cached by bindings could be
    // reused with the wrong set of attributes; the draw therefore goes around the cache.
    TEST_F(GLES3VBOTest, TexGenFromPositionsFeedsItsUnitAndBypassesTheVertexArrayCache)
    {
        QuadMesh3 mesh({ { -1, -1, 1, 1, kRed } });
        GLES3VBO* vbo = CreateMesh(mesh);
        GLuint name = 0;
        gGL.glGenTextures(1, &name);
        gGL.glBindTexture(GL_TEXTURE_2D, name);
        const uint8_t white[4] = { 255, 255, 255, 255 };
        gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        gGL.glBindTexture(GL_TEXTURE_2D, 0);
        const TextureID texture = device->CreateTextureID();
        // Ties the device's texture id to the GL name made above, so that SetTexture can find the
        // texture.
        TextureIdMapInsert(texture, name);
        device->SetTexture(kShaderFragment, 1, 1, texture, kTexDim2D, 0.0f);
        device->SetTextureTransform(1, kTexDim2D, kTexGenObject, true, nullptr);
        ASSERT_TRUE(device->IsAnyPositionRequiredForTexGen());

        const VertexLayoutGLES30 built = vbo->BuildVertexLayoutGLES30(layout);
        // 0x13 is binary 10011, attributes 0, 1 and 4. Attribute 0 is the position and 1 the
        // colour; 4 belongs to texture unit 1 and repeats the buffer, offset and stride of
        // attribute 0.
        EXPECT_EQ(0x13u, built.attributeMask);
        EXPECT_EQ(built.buffers[0], built.buffers[4]);
        EXPECT_EQ(built.offsets[0], built.offsets[4]);
        EXPECT_EQ(built.strides[0], built.strides[4]);
        // All three position components are passed on, not the two of an ordinary texture
        // coordinate.
        EXPECT_EQ(3, built.components[4]);
        {
            GLCallRecorder recorder;
            vbo->DrawIndexed(layout, 0, 6, kPrimitiveTriangles, 0, 4);
            EXPECT_EQ(0, recorder.Count("glGenVertexArrays"));
            EXPECT_EQ(0, recorder.Count("glBindVertexArray"));
        }
        EXPECT_EQ(0, vbo->GetCachedVertexArrayCount());
        GLint enabled = 0, buffer = 0;
        // These queries read the vertex array bound at the moment. They see what the draw set only
        // because it bound no vertex array of its own.
        gGL.glGetVertexAttribiv(4, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        gGL.glGetVertexAttribiv(4, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        EXPECT_EQ(1, enabled);
        EXPECT_EQ((GLint)vbo->GetCurrentBuffer(0)->GetBuffer(), buffer);

        // Without texgen the same draw is cached again.
        device->SetTextureTransform(1, kTexDim2D, kTexGenDisabled, true, nullptr);
        vbo->DrawIndexed(layout, 0, 6, kPrimitiveTriangles, 0, 4);
        EXPECT_EQ(1, vbo->GetCachedVertexArrayCount());
        device->DeleteTexture(texture);
    }

    // GL ES 3.0 has no quad primitive, so a quad list is turned into triangles in a temporary
    // index buffer before it is drawn. Custom indices arrive as client memory and take a temporary
    // buffer too.
    TEST_F(GLES3VBOTest, QuadsAndCustomIndicesDrawFromTemporaryIndexBuffers)
    {
        // Red is bottom left, green top right and blue top left; bottom right stays uncovered and
        // must remain black. The 40 extra vertices bring the total to 52, enough for the range 10
        // to 40 used at the end.
        QuadMesh3 mesh({ { -1, -1, 0, 0, kRed }, { 0, 0, 1, 1, kGreen }, { -1, 0, 0, 1, kBlue } }, 40);
        GLES3VBO* vbo = Create();
        vbo->SetVertexData(mesh.data);
        vbo->SetIndexData(IndexBufferData{ mesh.quads.data(), 12 });
        // Taken before the draw, so the one extra free buffer later on can be put down to this
        // draw.
        const size_t freeBefore = GetDataBufferPool().GetFreeCount(kDataBufferDynamicIndices);
        GfxDeviceStats::FrameCounters before = Frame();
        vbo->DrawIndexed(layout, 0, 12, kPrimitiveQuads, 0, 12);
        EXPECT_EQ(1, Frame().drawCalls - before.drawCalls);
        // Three quads make 18 indices, which is 6 triangles. Vertices are counted from the range
        // passed in, here 12.
        EXPECT_EQ(6, Frame().primitives - before.primitives);
        EXPECT_EQ(12, Frame().vertices - before.vertices);
        EXPECT_TRUE(RegionIs(0, 0, 16, 16, kRed));
        EXPECT_TRUE(RegionIs(16, 16, 16, 16, kGreen));
        EXPECT_TRUE(RegionIs(0, 16, 16, 16, kBlue));
        EXPECT_TRUE(RegionIs(16, 0, 16, 16, kBlack));
        // The temporary list of 18 indices went back to the pool once out of flight.
        NextFrames(2);
        const dynamic_array<DataBufferGLES30*> free = GetDataBufferPool().GetFreeBuffers(kDataBufferDynamicIndices);
        ASSERT_EQ(freeBefore + 1, free.size());
        bool found36 = false;
        for (DataBufferGLES30* buffer : free)
            found36 = found36 || buffer->GetSize() == 36;
        EXPECT_TRUE(found36);

        // A quad range past the index copy draws nothing.
        before = Frame();
        // Byte 16 is index 8, and 8 + 12 = 20 goes past the 12 indices kept. The whole draw is
        // dropped instead of being shortened to the part that exists.
        vbo->DrawIndexed(layout, 16, 12, kPrimitiveQuads, 0, 12);
        EXPECT_EQ(before.drawCalls, Frame().drawCalls);

        // Custom indices count end - first vertices.
        before = Frame();
        vbo->DrawCustomIndexed(layout, mesh.triangles.data(), 6, kPrimitiveTriangles, 10, 40, 4);
        // 40 - 10 = 30; the vertexCount of 4 passed as the last argument does not enter the
        // statistic.
        EXPECT_EQ(30, Frame().vertices - before.vertices);
        EXPECT_EQ(2, Frame().primitives - before.primitives);
    }

    // Uses separate draws as the reference image and requires static and dynamic batching, and
    // then a batch of quads, to reproduce it pixel for pixel.
    TEST_F(GLES3VBOTest, SingleStaticAndDynamicDrawsGiveOneImage)
    {
        QuadMesh3 mesh({ { -1, -1, 0, 1, kRed }, { 0, -1, 1, 0, kGreen } });
        GLES3VBO* vbo = CreateMesh(mesh);
        vbo->DrawIndexed(layout, 0, 6, kPrimitiveTriangles, 0, 4);
        // Byte 12 is index 6, where the second quad's six indices begin; its vertices are 4 to 7.
        vbo->DrawIndexed(layout, 12, 6, kPrimitiveTriangles, 4, 4);
        const std::vector<uint8_t> single = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
        EXPECT_TRUE(RegionIs(0, 0, 16, 32, kRed));
        EXPECT_TRUE(RegionIs(16, 0, 16, 16, kGreen));
        EXPECT_TRUE(RegionIs(16, 16, 16, 16, kBlack));

        Clear();
        device->BeginStaticBatching(layout, kPrimitiveTriangles);
        // Each entry names its vertex range, then the index list with a byte offset and an index
        // count. The batch is drawn from the vertex buffer given to EndStaticBatching, so that VBO
        // must hold the same vertices the indices refer to.
        device->StaticBatchMesh(0, 4, IndexBufferData{ mesh.triangles.data(), 12 }, 0, 6);
        device->StaticBatchMesh(4, 4, IndexBufferData{ mesh.triangles.data(), 12 }, 12, 6);
        device->EndStaticBatching(*vbo, Matrix4x4f::identity, 0);
        EXPECT_TRUE(FrameMatches(single));

        Clear();
        const GfxDeviceStats::FrameCounters before = Frame();
        // 8 vertices and 12 indices are the limits of the batch, and the two meshes below use them
        // up exactly.
        device->BeginDynamicBatching(layout, 0x05, 8, 12, kPrimitiveTriangles);
        device->DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 0, 4, IndexBufferData{ mesh.triangles.data(), 12 }, 0, 6);
        device->DynamicBatchMesh(Matrix4x4f::identity, mesh.data, 4, 4, IndexBufferData{ mesh.triangles.data(), 12 }, 12, 6);
        device->EndDynamicBatching(0);
        EXPECT_TRUE(FrameMatches(single));
        EXPECT_EQ(1, Frame().drawCalls - before.drawCalls);
        // Both quads go out in the one draw: 12 indices divided by 3 make 4 triangles.
        EXPECT_EQ(4, Frame().primitives - before.primitives);

        // A static batch of quads is converted like the mesh's own quads.
        Clear();
        GLES3VBO* quads = Create();
        quads->SetVertexData(mesh.data);
        quads->SetIndexData(IndexBufferData{ mesh.quads.data(), 8 });
        device->BeginStaticBatching(layout, kPrimitiveQuads);
        device->StaticBatchMesh(0, 4, IndexBufferData{ mesh.quads.data(), 8 }, 0, 4);
        // The second quad starts at index 4, which is byte 8 because an index takes 2 bytes.
        device->StaticBatchMesh(4, 4, IndexBufferData{ mesh.quads.data(), 8 }, 8, 4);
        device->EndStaticBatching(*quads, Matrix4x4f::identity, 0);
        EXPECT_TRUE(FrameMatches(single));
    }

    // Adds what a draw needs one piece at a time and expects silence until the last one is there:
    // vertices first, then too few indices, then a range that fits.
    TEST_F(GLES3VBOTest, NothingIsDrawnMappedOrCapturedBeforeData)
    {
        GLES3VBO* vbo = Create();
        VertexStreamMapping mapping;
        const uint16_t indices[3] = { 0, 1, 2 };
        // Lives to the end of the test, so its counts add up. Each zero covers all draws made so
        // far, and the final 1 shows that only the last call reached GL.
        GLCallRecorder recorder;
        vbo->DrawIndexed(layout, 0, 3, kPrimitiveTriangles, 0, 3);
        vbo->DrawCustomIndexed(layout, indices, 3, kPrimitiveTriangles, 0, 3, 3);
        EXPECT_FALSE(vbo->MapVertexStream(mapping, 0));
        // A stream number this high has to be refused in the same way as a stream without data.
        EXPECT_FALSE(vbo->MapVertexStream(mapping, 7));
        EXPECT_EQ(0u, vbo->GetTransformFeedbackBuffer());
        EXPECT_EQ(0, recorder.Count("glDrawElements"));
        EXPECT_EQ(0, Frame().drawCalls);

        // Vertices without indices: still nothing from DrawIndexed.
        QuadMesh3 mesh({ { -1, -1, 1, 1, kRed } });
        vbo->SetVertexData(mesh.data);
        vbo->DrawIndexed(layout, 0, 3, kPrimitiveTriangles, 0, 3);
        EXPECT_EQ(0, recorder.Count("glDrawElements"));
        // Indices that end before the range asked for: nothing either.
        vbo->SetIndexData(IndexBufferData{ mesh.triangles.data(), 3 });
        // Asks for 6 indices when 3 are kept. The draw is skipped as a whole; the three valid
        // indices are not drawn on their own.
        vbo->DrawIndexed(layout, 0, 6, kPrimitiveTriangles, 0, 4);
        EXPECT_EQ(0, recorder.Count("glDrawElements"));
        vbo->DrawIndexed(layout, 0, 3, kPrimitiveTriangles, 0, 4);
        EXPECT_EQ(1, recorder.Count("glDrawElements"));
    }

    // The first draw caches a vertex array that refers to the old buffer of stream 0. Asking for
    // the feedback buffer then changes that buffer without new vertex data, so the next cached
    // draw must notice the change or it would show the old red quad.
    TEST_F(GLES3VBOTest, ACachedDrawAfterTheFeedbackBufferReplacedStreamZeroReadsTheNewBuffer)
    {
        QuadMesh3 red({ { -1, -1, 1, 1, kRed } });
        QuadMesh3 green({ { -1, -1, 1, 1, kGreen } });
        GLES3VBO* vbo = CreateMesh(red);
        vbo->DrawIndexed(layout, 0, 6, kPrimitiveTriangles, 0, 4);
        EXPECT_EQ(1, vbo->GetCachedVertexArrayCount());
        DataBufferGLES30* old = vbo->GetCurrentBuffer(0);
        ASSERT_EQ(kDataBufferStaticVertices, old->GetKind());
        const int bytes = old->GetSize();
        // Takes the old buffer out of flight. That is why the feedback buffer replaces it at ring
        // position 0 instead of moving on to position 1.
        NextFrames(2);

        const GLuint feedback = vbo->GetTransformFeedbackBuffer();
        ASSERT_NE(0u, feedback);
        DataBufferGLES30* current = vbo->GetCurrentBuffer(0);
        EXPECT_EQ(kDataBufferTransformFeedback, current->GetKind());
        EXPECT_EQ(bytes, current->GetSize());
        EXPECT_EQ(0, vbo->GetStreamRecord(0).ringPosition);
        EXPECT_EQ(feedback, current->GetBuffer());
        // The captured vertices stand in for what skinning writes.
        gGL.glBindBuffer(GL_COPY_WRITE_BUFFER, feedback);
        gGL.glBufferSubData(GL_COPY_WRITE_BUFFER, 0, bytes, green.data.GetDataPtr());
        gGL.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);

        Clear();
        vbo->DrawIndexed(layout, 0, 6, kPrimitiveTriangles, 0, 4);
        EXPECT_TRUE(RegionIs(0, 0, 32, 32, kGreen));

        // In flight after that draw: the next call takes the next ring position, of kind 2.
        EXPECT_NE(feedback, vbo->GetTransformFeedbackBuffer());
        EXPECT_EQ(1, vbo->GetStreamRecord(0).ringPosition);
        EXPECT_EQ(kDataBufferTransformFeedback, vbo->GetCurrentBuffer(0)->GetKind());
        // The client copy still holds the mesh's own vertices.
        EXPECT_EQ(0, std::memcmp(vbo->GetStreamRecord(0).clientCopy, red.data.GetDataPtr(), bytes));
    }

    // Mirrors the chunk layout for mask 0x0B: 12 + 12 + 8 = 32 bytes. It is written straight
    // through the returned pointer, so its size and order must match the chunk's stride and
    // channels.
    struct ChunkVertex
    {
        float position[3];
        float normal[3];
        float uv[2];
    };

    // The two cases sit on either side of the limit. At stride 32, 31 vertices need 992 bytes and
    // already get a mapped buffer of 1024, while 30 vertices need 960 and stay in client memory.
    TEST_F(GLES3VBOTest, ChunksOfAKilobyteOrMoreAreMappedAndSmallerOnesStayInClientMemory)
    {
        DynamicGLES3VBO& chunk = static_cast<DynamicGLES3VBO&>(device->GetDynamicVBO());
        EXPECT_EQ(&chunk, &device->GetDynamicVBO());
        ASSERT_TRUE(GetGraphicsCaps().gles.hasBufferRangeMapping);
        ASSERT_FALSE(GetGraphicsCaps().gles.keepDynamicBuffersUnmapped);
        const struct
        {
            uint32_t vertices;
            bool mapped;
        } cases[] = { { 31, true }, { 30, false } };
        for (const auto& c : cases)
        {
            void* vb = nullptr;
            void* ib = nullptr;
            // No indices are requested for this strip, so only the vertex pointer is checked.
            ASSERT_TRUE(chunk.GetChunk(0x0B, c.vertices, 0, kDrawTriangleStrip, &vb, &ib));
            EXPECT_EQ(32u, chunk.GetChunkStride());
            ASSERT_NE(nullptr, vb);
            EXPECT_EQ(c.mapped, chunk.GetChunkVertexBuffer() != nullptr) << c.vertices;
            EXPECT_EQ(c.mapped, vb != chunk.GetClientVertexArea().data()) << c.vertices;
            if (c.mapped)
            {
                EXPECT_EQ(1024, chunk.GetChunkVertexBuffer()->GetSize());
            }
            // A full-screen red strip; normals and uvs are not bound.
            ChunkVertex* v = static_cast<ChunkVertex*>(vb);
            // The maximum asked for may be cleared in full; that is the room the chunk promises,
            // even though only 4 vertices are released.
            std::memset(v, 0, c.vertices * sizeof(ChunkVertex));
            // In strip order these corners give two triangles that share the diagonal and cover
            // the whole target.
            const float corners[4][2] = { { -1, -1 }, { -1, 1 }, { 1, -1 }, { 1, 1 } };
            for (int k = 0; k < 4; ++k)
            {
                v[k].position[0] = corners[k][0];
                v[k].position[1] = corners[k][1];
            }
            GLCallRecorder recorder;
            chunk.ReleaseChunk(4, 0);
            // A client chunk has nothing to unmap. A mapped one must be unmapped here, since GL
            // does not draw from a buffer that is still mapped.
            EXPECT_EQ(c.mapped ? 1 : 0, recorder.Count("glUnmapBuffer"));
            Clear();
            const float red[4] = { 1, 0, 0, 1 };
            // Colour is not among the bound channels, so the red comes from the device's current
            // colour.
            device->SetColor(red);
            VertexChannelBindings positions;
            positions.Bind(kShaderChannelVertex, kVertexCompVertex);
            chunk.DrawChunk(positions);
            EXPECT_TRUE(RegionIs(0, 0, 32, 32, kRed)) << c.vertices;
            // Holds in both cases: the mapped chunk gives its buffer up after the draw, and the
            // client chunk did not have one.
            EXPECT_EQ(nullptr, chunk.GetChunkVertexBuffer());
        }
    }

    // With mapping ruled out, even a large chunk is filled in client memory. The buffer appears at
    // release, when the final vertex count is known, so only the used part has to be uploaded.
    TEST_F(GLES3VBOTest, WithoutMappingALargeChunkIsOneUploadIntoAPooledBuffer)
    {
        GetGraphicsCaps().gles.keepDynamicBuffersUnmapped = true;
        DynamicGLES3VBO& chunk = static_cast<DynamicGLES3VBO&>(device->GetDynamicVBO());
        void* vb = nullptr;
        void* ib = nullptr;
        ASSERT_TRUE(chunk.GetChunk(0x0B, 64, 0, kDrawTriangleStrip, &vb, &ib));
        EXPECT_EQ(nullptr, chunk.GetChunkVertexBuffer());
        EXPECT_EQ(chunk.GetClientVertexArea().data(), vb);
        std::memset(vb, 0, 64 * sizeof(ChunkVertex));
        GLCallRecorder recorder;
        chunk.ReleaseChunk(40, 0);
        // Either call is accepted: a new store needs glBufferData, while a pooled buffer that is
        // big enough can take glBufferSubData.
        EXPECT_EQ(1, recorder.Count("glBufferData") + recorder.Count("glBufferSubData"));
        ASSERT_NE(nullptr, chunk.GetChunkVertexBuffer());
        EXPECT_EQ(kDataBufferDynamicVertices, chunk.GetChunkVertexBuffer()->GetKind());
        // 40 released vertices of 32 bytes are 1280, out of the 2048 asked for. The buffer may be
        // larger because it comes from a pool.
        EXPECT_GE(chunk.GetChunkVertexBuffer()->GetSize(), 1280);
        VertexChannelBindings positions;
        positions.Bind(kShaderChannelVertex, kVertexCompVertex);
        chunk.DrawChunk(positions);
        EXPECT_EQ(nullptr, chunk.GetChunkVertexBuffer());
    }

    TEST_F(GLES3VBOTest, ChunksCountPrimitivesByTheirCode)
    {
        DynamicGLES3VBO& chunk = static_cast<DynamicGLES3VBO&>(device->GetDynamicVBO());
        VertexChannelBindings positions;
        positions.Bind(kShaderChannelVertex, kVertexCompVertex);
        // Indexed codes count indices and the others count vertices. Ten line indices make 5
        // lines, ten strip vertices 10 - 2 = 8 triangles, and eight quad vertices 2 quads or 4
        // triangles. A strip of 2 indices gives 0, and so does the code 7, which matches none of
        // the listed modes.
        const struct
        {
            int code;
            uint32_t vertices;
            uint32_t indices;
            int primitives;
        } cases[] = {
            { kDrawIndexedPoints, 10, 10, 10 },
            { kDrawIndexedLines, 10, 10, 5 },
            { kDrawIndexedTriangleStrip, 10, 2, 0 },
            { kDrawIndexedTriangles, 10, 9, 3 },
            { kDrawTriangleStrip, 10, 0, 8 },
            { kDrawQuads, 8, 0, 4 },
            { kDrawIndexedTriangles, 0, 0, 0 },
            { 7, 4, 4, 0 },
        };
        for (const auto& c : cases)
        {
            void* vb = nullptr;
            void* ib = nullptr;
            // Room for 16 of each is asked for in every case, and the release then reports the
            // smaller real counts. Mask 0x01 is position only, 12 bytes per vertex.
            ASSERT_TRUE(chunk.GetChunk(0x01, 16, 16, c.code, &vb, &ib));
            ASSERT_NE(nullptr, ib);
            std::memset(vb, 0, 16 * 12);
            uint16_t* indices = static_cast<uint16_t*>(ib);
            for (uint32_t i = 0; i < 16; ++i)
                indices[i] = (uint16_t)(i % 10);
            chunk.ReleaseChunk(c.vertices, c.indices);
            const GfxDeviceStats::FrameCounters before = Frame();
            chunk.DrawChunk(positions);
            // Counted once even when the chunk is empty or its code is unknown, so the draw call
            // counter follows the DrawChunk calls and not the primitives.
            EXPECT_EQ(1, Frame().drawCalls - before.drawCalls) << c.code;
            EXPECT_EQ(c.primitives, Frame().primitives - before.primitives) << c.code;
            EXPECT_EQ((int)c.vertices, Frame().vertices - before.vertices) << c.code;
            EXPECT_EQ(0u, chunk.GetChunkVertexCount());
        }
    }

    // Loses the context while one VBO is static and the other has a second ring buffer, then
    // expects the same image without any new mesh data. The steps at the end replace the device,
    // so their order matters as much as the checks.
    TEST_F(GLES3VBOTest, AfterAContextLossEveryBufferIsBackAndTheRedrawMatches)
    {
        QuadMesh3 mesh({ { -1, -1, 0, 1, kRed }, { 0, -1, 1, 1, kGreen } });
        GLES3VBO* stat = CreateMesh(mesh);
        GLES3VBO* dynamic = Create();
        dynamic->SetStreamMode(0, kStreamModeDynamic);
        dynamic->SetIndicesDynamic(true);
        dynamic->SetVertexData(mesh.data);
        dynamic->SetIndexData(IndexBufferData{ mesh.triangles.data(), 12 });
        auto draw = [&](GLES3VBO* buffer) {
            Clear();
            buffer->DrawIndexed(layout, 0, 12, kPrimitiveTriangles, 0, 8);
            return ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
        };
        const std::vector<uint8_t> before = draw(stat);
        EXPECT_TRUE(RegionIs(16, 0, 16, 32, kGreen));
        EXPECT_EQ(before, draw(dynamic));
        // A second ring buffer that the loss folds back into position 0.
        VertexStreamMapping mapping;
        // The lambda has just drawn this VBO, so its buffer is in flight and the map moves on to
        // position 1.
        ASSERT_TRUE(dynamic->MapVertexStream(mapping, 0));
        // Writes the same vertices again, so the image taken before the loss remains the right
        // answer after it.
        std::memcpy(mapping.data, mesh.data.GetDataPtr(), mapping.stride * mapping.vertexCount);
        dynamic->UnmapVertexStream(0);
        ASSERT_EQ(1, dynamic->GetStreamRecord(0).ringPosition);

        // Making another context current plays the part of the loss: buffers, programs and vertex
        // arrays of the old one are no longer the names GL sees.
        GLContextEGL fresh;
        ASSERT_TRUE(fresh.Create(3, nullptr, true));
        ASSERT_TRUE(fresh.MakeCurrent());
        // The debug callback and the framebuffer belong to a context, so both have to be set up
        // again before the device rebuilds and draws.
        InstallDebugCallback();
        CreateFramebuffer();
        {
            ConsoleCapture quiet;
            device->HandleContextLoss();
        }
        // The viewport is context state as well and starts out different in the new one.
        device->SetViewport(0, 0, kFramebufferSize, kFramebufferSize);
        for (GLES3VBO* buffer : { stat, dynamic })
        {
            EXPECT_FALSE(buffer->IsVertexBufferLost());
            EXPECT_FALSE(buffer->IsIndexBufferLost());
            EXPECT_EQ(0, buffer->GetStreamRecord(0).ringPosition);
            // Only position 0 is rebuilt. A second buffer would hold nothing that the client copy
            // does not already provide.
            EXPECT_EQ(nullptr, buffer->GetStreamRecord(0).buffers[1]);
            EXPECT_EQ(0, buffer->GetCachedVertexArrayCount());
            // Asked of the new context, which shows that the name was created there and is not
            // left over from the old one.
            EXPECT_TRUE(gGL.glIsBuffer(buffer->GetCurrentBuffer(0)->GetBuffer()));
        }
        draw(stat);
        EXPECT_TRUE(FrameMatches(before));
        draw(dynamic);
        EXPECT_TRUE(FrameMatches(before));

        // Everything made by this device is deleted while the fresh context is still current; the
        // device goes after the objects that depend on it.
        for (GLES3VBO* buffer : m_VBOs)
            device->DeleteVBO(buffer);
        // Without this, TearDown would delete the same VBOs a second time.
        m_VBOs.clear();
        ClearFixedFunctionPrograms(true);
        SetGfxDevice(nullptr);
        DUROZ_DELETE(device, kMemGfxDevice);
        device = nullptr;
        // The pool is still there after the device is gone, and its buffers name objects of the
        // context about to be destroyed. Forgetting them keeps the next device from being handed
        // dead names.
        ForgetAllDataBuffers(GetDataBufferPool());
        gGL.glDebugMessageCallbackKHR(nullptr, nullptr);
        fresh.Destroy();
        // Returns to the fixture's own context before a device is created, because the new device
        // has to belong to the context that TearDown works with.
        ASSERT_TRUE(Context().MakeCurrent());
        ConsoleCapture quiet;
        device = static_cast<GfxDeviceGLES30*>(CreateGfxDeviceGLES30());
        // TearDown uses the global device and the member alike, so both must point at the new one.
        SetGfxDevice(device);
    }
}
