/*
 * These tests drive the GL ES 2.0 device's immediate mode and check the result through frame
 * counters, recorded GL calls, stored vertex state and pixels read back. The fixture installs the
 * device as the current one, binds a pass-through program and sets plain GL state, so the colour
 * given to ImmediateColor is what should land in the target. A test then goes through
 * ImmediateBegin, a run of ImmediateVertex calls and ImmediateEnd. Counters accumulate within a
 * frame, so the draw tests compare against a value taken beforehand.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Tests/Support/ImmediateQuadChecks.h"

namespace
{
    // Positions are clip-space; the colour attribute is the output.
    const char* const kPassThrough =
        "#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\nvarying lowp vec4 c;\n"
        "void main ()\n{\n  c = _glesColor;\n  gl_Position = vec4(_glesVertex.xyz, 1.0);\n}\n#endif\n"
        "#ifdef FRAGMENT\nvarying lowp vec4 c;\nvoid main ()\n{\n  gl_FragColor = c;\n}\n#endif\n";

    // Holds the program for the length of one test. The program is created after the base
    // fixture's SetUp and deleted before its TearDown, so it lives strictly inside the device's
    // lifetime.
    class GLES20ImmediateTest : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            SetGfxDevice(device);
            program = DUROZ_NEW(GlslGpuProgramGLES, kMemGfxDevice)(core::string(kPassThrough), output);
            // A fatal failure here ends SetUp and skips the test body, but gtest still runs
            // TearDown, which therefore has to cope with a half-finished setup.
            ASSERT_TRUE(program->IsSupported());
            // All slots start null and only the vertex slot is filled: the single GLSL source
            // carries both the VERTEX and the FRAGMENT section.
            GpuProgram* programs[kShaderTypeCount] = {};
            const GpuProgramParameters* params[kShaderTypeCount] = {};
            const uint8_t* buffers[kShaderTypeCount] = {};
            programs[kShaderVertex] = program;
            params[kShaderVertex] = output.GetParameterList();
            device->SetShadersThreadable(programs, params, buffers);
            // Depth, stencil, blending and culling could each hide or alter pixels. With them off
            // and the target cleared to opaque black, a white pixel can only come from the draw
            // under test.
            gGL.glViewport(0, 0, kFramebufferSize, kFramebufferSize);
            gGL.glDisable(GL_DEPTH_TEST);
            gGL.glDisable(GL_STENCIL_TEST);
            gGL.glDisable(GL_BLEND);
            gGL.glDisable(GL_CULL_FACE);
            gGL.glClearColor(0, 0, 0, 1);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
        }
        void TearDown() override
        {
            // Still null when SetUp failed before creating the program.
            if (program != nullptr)
                DUROZ_DELETE(program, kMemGfxDevice);
            SetGfxDevice(nullptr);
            GLES20DeviceTestFixture::TearDown();
        }
        int DrawCalls() const { return device->GetFrameStats().frame.drawCalls; }

        GlslGpuProgramGLES* program = nullptr;
        CreateGpuProgramOutput output;
    };

    // A full piece is not drawn when it fills up but when the next vertex arrives. For triangles
    // the first multiple of 3 from 2044 on is 2046, so 2046 vertices give no early draw and 2047
    // give one. For quads 2044 is itself a multiple of 4, so vertex 2045 triggers the draw; lines
    // behave alike because 2044 is even.
    TEST_F(GLES20ImmediateTest, PiecesAreFlushedAtTheFirstWholePrimitiveFrom2044On)
    {
        struct Case
        {
            GfxPrimitiveType mode;
            int vertices;
            int drawsBeforeEnd;
        } cases[] = {
            { kPrimitiveTriangles, 2043, 0 },
            { kPrimitiveTriangles, 2046, 0 },
            { kPrimitiveTriangles, 2047, 1 },
            { kPrimitiveQuads, 2044, 0 },
            { kPrimitiveQuads, 2045, 1 },
            { kPrimitiveLines, 2045, 1 },
        };
        for (const Case& c : cases)
        {
            const int before = DrawCalls();
            device->ImmediateBegin(c.mode);
            for (int i = 0; i < c.vertices; ++i)
                device->ImmediateVertex(0, 0, 0);
            EXPECT_EQ(c.drawsBeforeEnd, DrawCalls() - before) << c.mode << " " << c.vertices;
            device->ImmediateEnd();
            // ImmediateEnd is expected to add exactly one draw for what is left, even when that is
            // a single vertex, as with 2047 = 2046 + 1.
            EXPECT_EQ(c.drawsBeforeEnd + 1, DrawCalls() - before) << c.mode << " " << c.vertices;
        }
    }

    TEST_F(GLES20ImmediateTest, ModesDrawAndCountTheirPrimitives)
    {
        const uint8_t white[4] = { 255, 255, 255, 255 };
        // Set once, before the loop: the current colour has to survive each ImmediateBegin and
        // ImmediateEnd for the later modes to come out white.
        device->ImmediateColor(1, 1, 1, 1);
        struct Case
        {
            GfxPrimitiveType mode;
            // Quads count as two triangles each. Six vertices give 6 / 3 = 2 triangles, 6 - 2 = 4
            // strip triangles or 6 / 2 = 3 lines; the quad case gets eight vertices, so 2 quads
            // count as 4.
            int primitives;
        } cases[] = { { kPrimitiveTriangles, 2 }, { kPrimitiveTriangleStripDeprecated, 4 }, { kPrimitiveQuads, 4 }, { kPrimitiveLines, 3 } };
        for (const Case& c : cases)
        {
            // Without this clear, white left by the previous mode would satisfy the coverage
            // check.
            gGL.glClear(GL_COLOR_BUFFER_BIT);
            // A copy, so that the draw below cannot change it.
            GfxDeviceStats::FrameCounters before = device->GetFrameStats().frame;
            device->ImmediateBegin(c.mode);
            for (int i = 0; i < 6; ++i)
            {
                // For i = 0 to 3 this gives (-1,-1), (-1,1), (1,-1), (1,1), a strip that already
                // covers the target. Vertices 4 and 5 return to the left edge and only add
                // triangles to the count.
                const float x = (i / 2) % 2 == 0 ? -1.0f : 1.0f;
                const float y = i % 2 == 0 ? -1.0f : 1.0f;
                if (c.mode == kPrimitiveQuads)
                {
                    // Two quads, corners in the order the index pattern expects.
                    const float qx[4] = { -1, -1, 1, 1 }, qy[4] = { -1, 1, 1, -1 };
                    device->ImmediateVertex(qx[i % 4], qy[i % 4], 0);
                }
                else if (c.mode == kPrimitiveTriangles)
                {
                    const float tx[6] = { -1, -1, 1, 1, -1, 1 }, ty[6] = { -1, 1, 1, 1, -1, -1 };
                    device->ImmediateVertex(tx[i], ty[i], 0);
                }
                else
                    device->ImmediateVertex(x, y, 0);
            }
            if (c.mode == kPrimitiveQuads)
            {
                // The loop supplied six vertices, a quad and a half; these two complete the second
                // quad. The first quad alone fills the target.
                device->ImmediateVertex(-1, 1, 0);
                device->ImmediateVertex(1, 1, 0);
            }
            device->ImmediateEnd();
            const GfxDeviceStats::FrameCounters& after = device->GetFrameStats().frame;
            EXPECT_EQ(1, after.drawCalls - before.drawCalls);
            EXPECT_EQ(c.primitives, after.primitives - before.primitives) << c.mode;
            EXPECT_EQ(c.primitives, after.primitivesSecondTally - before.primitivesSecondTally) << c.mode;
            if (c.mode != kPrimitiveLines)
            {
                EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, white)) << c.mode;
            }
            else
            {
                // The line vertices form vertical segments along the left and right edges, so the
                // middle stays black.
                EXPECT_FALSE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, white));
            }
        }
        // Starts at 1 so that a query which writes nothing fails the check. Drawing must leave
        // attribute array 0 disabled.
        GLint enabled = 1;
        gGL.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(0, enabled);
    }

    TEST_F(GLES20ImmediateTest, QuadIndicesAreUploadedOnce)
    {
        GLCallRecorder recorder;
        for (int round = 0; round < 2; ++round)
        {
            device->ImmediateBegin(kPrimitiveQuads);
            for (int i = 0; i < 4; ++i)
                device->ImmediateVertex(0, 0, 0);
            device->ImmediateEnd();
        }
        // Two rounds of quads may create only one buffer for the indices. When dynamic data does
        // not use client memory, one further glGenBuffers call is expected and subtracted.
        EXPECT_EQ(1, recorder.Count("glGenBuffers") - (GetGraphicsCaps().gles.useClientMemoryForDynamic ? 0 : 1));
        EXPECT_EQ(2, recorder.Count("glDrawElements"));
    }

    TEST_F(GLES20ImmediateTest, ALongStripHasNoGapAtThePieceBoundary)
    {
        // Only the two triangles across the boundary (vertices 2042 to 2045) have area: they
        // cover the target when the strip goes on from its last two vertices.
        const uint8_t white[4] = { 255, 255, 255, 255 };
        device->ImmediateColor(1, 1, 1, 1);
        device->ImmediateBegin(kPrimitiveTriangleStripDeprecated);
        const GfxDeviceStats::FrameCounters before = device->GetFrameStats().frame;
        for (int i = 0; i < 3000; ++i)
        {
            switch (i)
            {
                case 2043: device->ImmediateVertex(-1, 1, 0); break;
                case 2044: device->ImmediateVertex(1, -1, 0); break;
                case 2045: device->ImmediateVertex(1, 1, 0); break;
                default: device->ImmediateVertex(-1, -1, 0); break;
            }
        }
        device->ImmediateEnd();
        const GfxDeviceStats::FrameCounters& after = device->GetFrameStats().frame;
        EXPECT_EQ(2, after.drawCalls - before.drawCalls);
        // A strip of n vertices has n - 2 triangles, and the split must not change that. The first
        // piece ends at vertex 2043 with 2042 triangles; the second repeats 2042 and 2043, so its
        // 958 vertices add 956, giving 2998.
        EXPECT_EQ(2998, after.primitives - before.primitives);
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, white));
    }

    TEST_F(GLES20ImmediateTest, ColorsClampAndTexCoordUnitsAreChecked)
    {
        device->ImmediateColor(1.5f, -0.2f, 0.5f, 1.0f);
        // Values clamp to 0..1 and are then truncated, not rounded: 0.5 * 255 = 127.5 is stored as
        // 127.
        const uint8_t expected[4] = { 255, 0, 127, 255 };
        EXPECT_EQ(0, std::memcmp(expected, device->GetImmediateCurrent().color, 4));

        device->ImmediateTexCoord(7, 1, 2, 3);
        EXPECT_EQ(3.0f, device->GetImmediateCurrent().texCoords[7][2]);
        LogEntryCapture log;
        // Unit 7 is the last one accepted. Unit 8 must log once and leave its slot untouched,
        // although the array has room for it.
        device->ImmediateTexCoord(8, 4, 5, 6);
        EXPECT_EQ(1, log.Count("Invalid unit for texcoord")) << log.Describe();
        EXPECT_EQ(0.0f, device->GetImmediateCurrent().texCoords[8][0]);

        device->ImmediateTexCoordAll(9, 9, 9);
        // ImmediateTexCoordAll reaches every set the hardware reports, up to 16, so it is not
        // bound by the limit of 8 units above.
        const int sets = GetGraphicsCaps().maxTexCoords < 16 ? GetGraphicsCaps().maxTexCoords : 16;
        for (int i = 0; i < sets; ++i)
            EXPECT_EQ(9.0f, device->GetImmediateCurrent().texCoords[i][1]) << i;
        device->ImmediateNormal(0, 0, 1);
        device->ImmediateBegin(kPrimitiveTriangles);
        device->ImmediateVertex(1, 2, 3);
        EXPECT_EQ(1u, device->GetImmediateVertexCount());
        // A second begin without an end drops the vertex collected so far. The end that follows
        // then has nothing to draw and must not make a single GL call.
        device->ImmediateBegin(kPrimitiveTriangles);
        EXPECT_EQ(0u, device->GetImmediateVertexCount());
        GLCallRecorder recorder;
        device->ImmediateEnd();
        EXPECT_EQ(0, recorder.Total());
    }
}

namespace
{
    TEST_F(GLES20ImmediateTest, QuadsDrawAndCountOnlyWholeQuads)
    {
        ExpectImmediateQuadsDrawAndCountOnlyWholeQuads(*device);
    }

    TEST_F(GLES20ImmediateTest, ANaNColourStoresZero)
    {
        // Converting a NaN to an integer is undefined in C++, so the clamp itself has to turn it
        // into 0. The green channel shows that a valid neighbour is still stored normally.
        const float nan = std::nanf("");
        device->ImmediateColor(nan, 1.0f, nan, nan);
        const uint8_t expected[4] = { 0, 255, 0, 0 };
        EXPECT_EQ(0, std::memcmp(expected, device->GetImmediateCurrent().color, 4));
    }
}
