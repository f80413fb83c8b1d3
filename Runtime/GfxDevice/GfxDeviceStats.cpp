/*
 * Tallies draw work for a frame, accumulates measured frame time and derives the screen's memory
 * use. Draw calls funnel through AddDrawnPrimitives into the frame counters, which ResetFrame
 * zeroes without touching time or screen figures. BeginFrameStats must come before EndFrameStats,
 * which measures from the stored start.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
    double NowSeconds()
    {
        // A steady clock never runs backwards, so a measured interval cannot be negative.
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
}

GfxDeviceStats::GfxDeviceStats()
    : screenWidth(0)
    , screenHeight(0)
    , frontBytesPerPixel(0)
    , backBytesPerPixel(0)
    , depthBytesPerPixel(0)
    , antiAliasingSamples(0)
    , screenBytes(0)
    , renderTextureBytes(0)
    , timerStart(0.0)
    , frameTime(0.0f)
    , frameWord(0)
    , timing(false)
{
    ResetFrame();
    SetScreenParams(64, 64, 4, 4, 4, 0);
    renderTextureBytes = 0;
}

void GfxDeviceStats::SetScreenParams(int width, int height, int backBytes, int frontBytes, int depthBytes, int antiAliasing)
{
    screenWidth = width;
    screenHeight = height;
    if (backBytes >= 0)
        backBytesPerPixel = backBytes;
    if (frontBytes >= 0)
        frontBytesPerPixel = frontBytes;
    if (depthBytes >= 0)
        depthBytesPerPixel = depthBytes;
    if (antiAliasing >= 0)
        antiAliasingSamples = antiAliasing;
    // The front buffer counts once, back and depth once per sample, with 0 samples treated as 1.
    // For 100 x 100 with 4, 4 and 3 bytes and 4 samples: 10000 * (4 + 4 * 7) = 320000.
    screenBytes = width * height * (frontBytesPerPixel + std::max(1, antiAliasingSamples) * (backBytesPerPixel + depthBytesPerPixel));
}

void GfxDeviceStats::ResetFrame()
{
    // FrameCounters must stay plain data for this to be valid.
    std::memset(&frame, 0, sizeof(frame));
}

void GfxDeviceStats::BeginFrameStats()
{
    timing = true;
    timerStart = NowSeconds();
}

void GfxDeviceStats::EndFrameStats()
{
    timing = false;
    // Adds to the earlier total; ResetFrame does not clear it.
    frameTime += (float)(NowSeconds() - timerStart);
}

void GfxDeviceStats::CopyFrameStats(const GfxDeviceStats& from)
{
    frame = from.frame;
    frameTime = from.frameTime;
    frameWord = from.frameWord;
}

int GfxDeviceStats::PrimitiveCount(int topology, int n, bool immediateMode)
{
    switch (topology)
    {
        case kPrimitiveTriangles: return n / 3;
        case kPrimitiveTriangleStripDeprecated: return std::max(0, n - 2);
        // Six vertices make one whole quad, so 6 / 4 * 2 = 2 triangles, but 3 in immediate mode.
        case kPrimitiveQuads: return immediateMode ? n / 2 : n / 4 * 2;
        case kPrimitiveLines: return n / 2;
        case kPrimitiveLineStrip: return std::max(0, n - 1);
        case kPrimitivePoints: return n;
        default: return 0;
    }
}

void GfxDeviceStats::AddDrawCall(int topology, int indexOrVertexCount, int vertexCount)
{
    AddDrawnPrimitives(PrimitiveCount(topology, indexOrVertexCount), vertexCount);
}

void GfxDeviceStats::AddDrawnPrimitives(int primitives, int vertexCount)
{
    frame.drawCalls++;
    frame.primitives += primitives;
    frame.primitivesSecondTally += primitives;
    frame.vertices += vertexCount;
}

void GfxDeviceStats::AddDeviceSkinnedMesh(int vertexCount)
{
    frame.further[0]++;
    frame.further[1] += vertexCount;
    frame.further[3] += vertexCount;
    frame.further[4] += vertexCount;
}
