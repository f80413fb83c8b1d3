// Test helper: immediate-mode quads draw and count whole quads only, whatever the device.
#pragma once

#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Support/GLCallRecorder.h"

// Three vertices make no quad and no draw call; 11 make two quads, counted as four triangles in
// one draw, with three vertices left over.
inline void ExpectImmediateQuadsDrawAndCountOnlyWholeQuads(GfxDevice& device)
{
    struct Case
    {
        int vertices, primitives, drawElements;
    } cases[] = { { 3, 0, 0 }, { 4, 2, 1 }, { 6, 2, 1 }, { 11, 4, 1 } };
    for (const Case& c : cases)
    {
        // The counter runs on between cases, so each is judged by the difference.
        const int before = device.GetFrameStats().frame.primitives;
        device.ImmediateBegin(kPrimitiveQuads);
        // Repeats the corners (-1,-1), (-1,1), (1,1), (1,-1) every four vertices.
        for (int i = 0; i < c.vertices; ++i)
            device.ImmediateVertex((i & 2) ? 1.0f : -1.0f, ((i + 1) & 2) ? 1.0f : -1.0f, 0);
        GLCallRecorder recorder;
        device.ImmediateEnd();
        EXPECT_EQ(c.primitives, device.GetFrameStats().frame.primitives - before) << c.vertices;
        EXPECT_EQ(c.drawElements, recorder.Count("glDrawElements")) << c.vertices;
    }
}
