/*
 * Drives the GL ES 3.0 device through immediate-mode batches, a state reset, a frame's begin and
 * end and a context loss, and checks the GL calls it makes as well as the pixels it leaves. A
 * recorder counts the calls made while it lives, so draws that only create programs or index
 * buffers come before it. One two-colour picture serves several tests, with few quads to stay in
 * client memory or many to reach a pooled buffer. The buffer pool outlives a device, so its counts
 * are compared before and after a step.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ImmediateQuadChecks.h"

namespace
{
    class GLES30FrameTest : public GLES30DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES30DeviceTestFixture::SetUp();
            ResetTransformsAndDrawState();
            gGL.glClearColor(0, 0, 0, 1);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
        }
        // Quads in two colours, red left of x = 0 and blue right of it, as generated programs
        // draw vertex colours. Only the last quad of each half has area.
        void DrawHalves(int quads)
        {
            device->ImmediateBegin(kPrimitiveQuads);
            for (int q = 0; q < quads; ++q)
            {
                // The division rounds down: 511 quads give 255 red ones (0 to 254) and 256 blue
                // ones (255 to 510). Below 2 quads there is no red half.
                const int half = q < quads / 2 ? 0 : 1;
                // The other quads put all four corners on one point and cover no pixel. With 511
                // quads, 254 and 510 have area, so a right picture proves that the indices reach
                // the last quad.
                const bool real = q == quads / 2 - 1 || q == quads - 1;
                device->ImmediateColor(half == 0 ? 1.0f : 0.0f, 0.0f, half == 0 ? 0.0f : 1.0f, 1.0f);
                const float x0 = half == 0 ? -1.0f : 0.0f, x1 = half == 0 ? 0.0f : 1.0f;
                const float qx[4] = { x0, x0, x1, x1 }, qy[4] = { -1, 1, 1, -1 };
                for (int i = 0; i < 4; ++i)
                    device->ImmediateVertex(real ? qx[i] : x0, real ? qy[i] : -1.0f, 0);
            }
            device->ImmediateEnd();
        }
        std::vector<uint8_t> HalvesReference() const
        {
            std::vector<uint8_t> expected(kFramebufferSize * kFramebufferSize * 4, 0);
            for (int y = 0; y < kFramebufferSize; ++y)
                for (int x = 0; x < kFramebufferSize; ++x)
                {
                    uint8_t* p = &expected[(y * kFramebufferSize + x) * 4];
                    // Clip-space x = 0 falls on the boundary before column kFramebufferSize / 2,
                    // so no pixel centre lies on the seam. Green keeps the 0 of the fill.
                    p[0] = x < kFramebufferSize / 2 ? 255 : 0;
                    p[2] = x < kFramebufferSize / 2 ? 0 : 255;
                    p[3] = 255;
                }
            return expected;
        }
        int KindOneBuffersInPool()
        {
            // The sum stays the same when a returned buffer moves from released to free. The
            // released count is not split by kind: a returned index buffer raises it too.
            DataBufferPoolGLES30& pool = GetDataBufferPool();
            return (int)(pool.GetReleasedCount() + pool.GetFreeCount(kDataBufferDynamicVertices));
        }
    };

    TEST_F(GLES30FrameTest, LargeImmediateBatchesDrawFromAPooledBuffer)
    {
        // 2044 vertices (511 quads) of 220 bytes: the largest piece before immediate mode splits.
        DrawHalves(2);
        // A copy, so that the numbers from before the draw stay put. The two-quad draw above has
        // made the program and the quad indices; its 8 vertices are 1760 bytes, too few for a
        // pooled vertex buffer.
        const GfxDeviceStats::FrameCounters before = device->GetFrameStats().frame;
        const int pooledBefore = KindOneBuffersInPool();
        {
            GLCallRecorder recorder;
            DrawHalves(511);
            EXPECT_EQ(1, recorder.Count("glDrawElements"));
            EXPECT_EQ(0, recorder.Count("glDrawArrays"));
            EXPECT_EQ(1, recorder.Count("glBufferData")) << "one upload of the vertices; the quad indices are kept";
            EXPECT_EQ(0, recorder.Count("glDeleteBuffers"));
        }
        const GfxDeviceStats::FrameCounters& after = device->GetFrameStats().frame;
        EXPECT_EQ(1, after.drawCalls - before.drawCalls);
        EXPECT_EQ(2044, after.vertices - before.vertices);
        // Each quad is drawn as two triangles: 511 * 2 = 1022 primitives and 511 * 6 = 3066
        // indices.
        EXPECT_EQ(1022, after.primitives - before.primitives);
        EXPECT_EQ(pooledBefore + 1, KindOneBuffersInPool()) << "the vertex buffer went back to the pool";
        ASSERT_NE(nullptr, device->GetGLStateGLES30().quadIndexBuffer);
        // Enough for 3066 indices of two bytes, which are 6132 bytes, but not for indices of four.
        EXPECT_EQ(6144, device->GetGLStateGLES30().quadIndexBuffer->GetSize());
        EXPECT_EQ(0u, device->GetImmediateVertexCount());
        // The last quad of each half is drawn: all 3066 indices were used.
        EXPECT_TRUE(FrameMatches(HalvesReference()));
    }

    TEST_F(GLES30FrameTest, SmallImmediateBatchesDrawFromClientMemory)
    {
        DrawHalves(2); // the generated program and its block exist before the count
        // 9 vertices are 1980 bytes, below the 2048 of a pooled upload: three triangles, green
        // over the lower right, blue over the upper left.
        const float tx[9] = { -1, 1, 1, -1, 1, 1, -1, -1, 1 }, ty[9] = { -1, -1, 1, -1, -1, 1, -1, 1, 1 };
        const int pooledBefore = KindOneBuffersInPool();
        const GfxDeviceStats::FrameCounters before = device->GetFrameStats().frame;
        GLCallRecorder recorder;
        device->ImmediateBegin(kPrimitiveTriangles);
        for (int i = 0; i < 9; ++i)
        {
            // The colour changes at the first vertex of a triangle and holds for its three.
            // Vertices 0 to 5 are the lower-right triangle twice, which brings the count to 9
            // without changing the picture.
            if (i % 3 == 0)
                device->ImmediateColor(0, i < 6 ? 1.0f : 0.0f, i < 6 ? 0.0f : 1.0f, 1);
            device->ImmediateVertex(tx[i], ty[i], 0);
        }
        device->ImmediateEnd();
        EXPECT_EQ(1, recorder.Count("glDrawArrays"));
        EXPECT_EQ(0, recorder.Count("glBufferData"));
        EXPECT_EQ(0, recorder.Count("glBufferSubData"));
        EXPECT_EQ(pooledBefore, KindOneBuffersInPool());
        GLint arrayBuffer = -1;
        // An attribute keeps the buffer that was bound when its pointer was set, so this shows
        // where the draw read from, whatever is bound now.
        gGL.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &arrayBuffer);
        EXPECT_EQ(0, arrayBuffer) << "positions come from client memory";
        GLint stride = 0;
        gGL.glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        EXPECT_EQ(220, stride);
        EXPECT_EQ(3, device->GetFrameStats().frame.primitives - before.primitives);
        EXPECT_EQ(9, device->GetFrameStats().frame.vertices - before.vertices);
        // Pixel centres strictly above the diagonal are blue, those below green.
        const uint8_t green[4] = { 0, 255, 0, 255 }, blue[4] = { 0, 0, 255, 255 };
        // Both regions keep off the diagonal, so that no tested pixel lies on the edge the two
        // colours share.
        EXPECT_TRUE(RegionIs(20, 2, 10, 8, green));
        EXPECT_TRUE(RegionIs(2, 20, 8, 10, blue));
    }

    TEST_F(GLES30FrameTest, QuadsDrawAndCountOnlyWholeQuads)
    {
        ExpectImmediateQuadsDrawAndCountOnlyWholeQuads(*device);
    }

    TEST_F(GLES30FrameTest, InvalidateStateReturnsTheQuadIndicesToThePool)
    {
        DrawHalves(2);
        DataBufferGLES30* indices = device->GetGLStateGLES30().quadIndexBuffer;
        ASSERT_NE(nullptr, indices);
        const size_t released = GetDataBufferPool().GetReleasedCount();
        // The batch is left open with one vertex and no ImmediateEnd: the reset also has to drop
        // vertices that were never drawn.
        device->ImmediateBegin(kPrimitiveTriangles);
        device->ImmediateVertex(0, 0, 0);
        device->InvalidateState();
        EXPECT_EQ(nullptr, device->GetGLStateGLES30().quadIndexBuffer);
        EXPECT_EQ(released + 1, GetDataBufferPool().GetReleasedCount()) << "drawn from this frame: still in flight";
        EXPECT_EQ(0u, device->GetImmediateVertexCount());
        EXPECT_EQ(0u, GfxDeviceGLES20::GetEnabledVertexAttributes());
    }

    TEST_F(GLES30FrameTest, BeginFrameClearsTheWholeTargetAndRestoresViewportAndScissor)
    {
        const uint8_t white[4] = { 255, 255, 255, 255 };
        // White is left as GL's clear colour too, so BeginFrame has to set its own to get black.
        gGL.glClearColor(1, 1, 1, 1);
        gGL.glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, white));
        device->SetViewport(4, 4, 8, 8);
        // glClear obeys the scissor: a BeginFrame that left it on would blacken 8 by 8 pixels and
        // leave the rest white.
        device->SetScissorRect(4, 4, 8, 8);
        {
            GLCallRecorder recorder;
            device->BeginFrame();
            EXPECT_EQ(1, recorder.Count("glClear"));
            // One call for the whole target and one back to the 8 by 8 viewport.
            EXPECT_EQ(2, recorder.Count("glViewport"));
        }
        EXPECT_TRUE(device->IsInsideFrame());
        const uint8_t black[4] = { 0, 0, 0, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, black));
        GLfloat color[4] = { -1, -1, -1, -1 }, depth = -1;
        gGL.glGetFloatv(GL_COLOR_CLEAR_VALUE, color);
        gGL.glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
        EXPECT_EQ(0.0f, color[0]);
        EXPECT_EQ(1.0f, color[3]);
        EXPECT_EQ(1.0f, depth);
        EXPECT_EQ(0, Integer(GL_STENCIL_CLEAR_VALUE));
        GLint viewport[4] = {};
        gGL.glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(4, viewport[0]);
        EXPECT_EQ(8, viewport[3]);
        EXPECT_TRUE(gGL.glIsEnabled(GL_SCISSOR_TEST));

        // Read before EndFrame, which moves the pool's frame number on by one.
        const uint32_t frame = GetDataBufferPool().GetFrame();
        GLCallRecorder recorder;
        device->EndFrame();
        EXPECT_EQ(1, recorder.Count("glInvalidateFramebuffer"));
        EXPECT_EQ(frame + 1, GetDataBufferPool().GetFrame());
        EXPECT_FALSE(device->IsInsideFrame());
        // A scissor test left on would clip later clears of this context.
        device->DisableScissor();
    }

    TEST_F(GLES30FrameTest, ContextLossForgetsTheOldNamesAndRecoversTheSameImage)
    {
        // Run before and after the loss, so that the same calls must give the same picture on both
        // contexts. The 40 vertices are 8800 bytes, well past the 2048 of a pooled upload.
        auto drawFrame = [this]() {
            device->BeginFrame();
            device->SetViewport(0, 0, kFramebufferSize, kFramebufferSize);
            DrawHalves(10); // 40 vertices: a pooled vertex buffer
            device->EndFrame();
        };
        // With a buffer registered here and a pooled one from the frame, the zero counts after the
        // loss show that something was dropped.
        device->SetConstantBufferInfo(7, 64);
        drawFrame();
        ASSERT_TRUE(FrameMatches(HalvesReference()));
        ASSERT_GT(KindOneBuffersInPool(), 0);

        // A fresh context stands in for the lost one; the shell makes its framebuffer again.
        GLContextEGL fresh;
        ASSERT_TRUE(fresh.Create(3, nullptr, true));
        ASSERT_TRUE(fresh.MakeCurrent());
        // The debug callback and framebuffer objects belong to one context, so the fresh one needs
        // its own.
        InstallDebugCallback();
        CreateFramebuffer();
        {
            GLCallRecorder recorder;
            device->HandleContextLoss();
            // The old names mean nothing here. A delete with an old number could hit an object of
            // the fresh context that has the same number.
            for (const std::string& name : recorder.Names())
                EXPECT_EQ(std::string::npos, name.find("glDelete")) << name;
        }
        EXPECT_EQ(0, KindOneBuffersInPool());
        EXPECT_EQ(nullptr, device->GetGLStateGLES30().quadIndexBuffer);
        EXPECT_EQ(0u, device->GetUniformBuffers().GetBufferCount());
        EXPECT_EQ(0u, GetFixedFunctionCacheSizes().programs);

        // White again, so that no pixel of the second picture can be left over from the first.
        gGL.glClearColor(1, 1, 1, 1);
        gGL.glClear(GL_COLOR_BUFFER_BIT);
        drawFrame();
        EXPECT_TRUE(FrameMatches(HalvesReference()));

        // The device goes with the fresh context current; the fixture's own is made current again.
        SetGfxDevice(nullptr);
        DUROZ_DELETE(device, kMemGfxDevice);
        // The pool still holds buffer names of the fresh context, which is destroyed below. They
        // have to be forgotten before buffers are taken for the fixture's context.
        ForgetAllDataBuffers(GetDataBufferPool());
        gGL.glDebugMessageCallbackKHR(nullptr, nullptr);
        fresh.Destroy();
        ASSERT_TRUE(Context().MakeCurrent());
        ConsoleCapture quiet;
        // The test ends as it began, with a living device on the fixture's context, both in the
        // member and as the global device.
        device = static_cast<GfxDeviceGLES30*>(CreateGfxDeviceGLES30());
        SetGfxDevice(device);
    }
}
