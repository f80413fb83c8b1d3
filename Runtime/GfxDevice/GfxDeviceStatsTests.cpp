/*
 * Checks the arithmetic of GfxDeviceStats directly, and its save, restore, reset and timing
 * through a TestGfxDevice. The device tests hold a reference to the device's own stats, so what
 * the device changes is visible through it at once. Together they fix which figures belong to a
 * frame and which outlive it.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    TEST(GfxDeviceStats, ScreenBytesFollowTheScreenParameters)
    {
        GfxDeviceStats stats;
        // The constructor's defaults give 64 * 64 * (4 + 1 * (4 + 4)) = 49152.
        EXPECT_EQ(49152, stats.screenBytes);
        // Each -1 keeps the earlier value, so a pixel still costs 12 bytes and the resize alone
        // changes the total.
        stats.SetScreenParams(1024, 768, -1, -1, -1, -1);
        EXPECT_EQ(1024 * 768 * 12, stats.screenBytes);
        EXPECT_EQ(9437184, stats.screenBytes);
        EXPECT_EQ(4, stats.backBytesPerPixel);
        EXPECT_EQ(0, stats.antiAliasingSamples);
        stats.SetScreenParams(100, 100, 4, 4, 3, 4);
        EXPECT_EQ(320000, stats.screenBytes);
        EXPECT_EQ(0, stats.renderTextureBytes);
    }

    TEST(GfxDeviceStats, PrimitiveCountsByTopology)
    {
        // Quads appear with 12 and 6 vertices because the two modes agree on whole quads and
        // differ on a remainder. The strip of 1 vertex checks that the count stops at 0 instead of
        // going negative, and 99 checks an unknown topology.
        const struct
        {
            int topology, n, primitives;
            bool immediate;
        } cases[] = {
            { kPrimitiveTriangles, 12, 4, false }, { kPrimitiveTriangleStripDeprecated, 12, 10, false }, { kPrimitiveQuads, 12, 6, false }, { kPrimitiveQuads, 12, 6, true }, { kPrimitiveQuads, 6, 2, false }, { kPrimitiveQuads, 6, 3, true }, { kPrimitiveLines, 12, 6, false }, { kPrimitiveLineStrip, 12, 11, false }, { kPrimitivePoints, 12, 12, false }, { 99, 12, 0, false }, { kPrimitiveTriangleStripDeprecated, 1, 0, false }
        };
        for (const auto& c : cases)
            EXPECT_EQ(c.primitives, GfxDeviceStats::PrimitiveCount(c.topology, c.n, c.immediate)) << c.topology << " " << c.n;
    }

    TEST(GfxDeviceStats, RestoreBringsBackFrameCountersButNotScreenFigures)
    {
        TestGfxDevice device;
        GfxDeviceStats& stats = device.GetFrameStats();
        stats.AddDrawCall(kPrimitiveTriangles, 30, 20);
        stats.frame.clearTicks = 77;
        stats.frame.further[2] = 5;
        stats.frameWord = 9;
        device.SaveFrameStats();
        // Everything from here to the restore alters the live stats, so each value below shows
        // whether it was saved.
        stats.AddDrawCall(kPrimitiveTriangles, 30, 20);
        stats.frame.clearTicks = 1;
        stats.frameWord = 2;
        stats.SetScreenParams(10, 10, 1, 1, 1, 0);
        stats.renderTextureBytes = 1234;
        device.RestoreFrameStats();
        EXPECT_EQ(1, stats.frame.drawCalls);
        EXPECT_EQ(10, stats.frame.primitives);
        EXPECT_EQ(10, stats.frame.primitivesSecondTally);
        EXPECT_EQ(20, stats.frame.vertices);
        EXPECT_EQ(77, stats.frame.clearTicks);
        EXPECT_EQ(5, stats.frame.further[2]);
        EXPECT_EQ(9, stats.frameWord);
        // The new screen size survives: 10 * 10 * (1 + 1 * (1 + 1)) = 300.
        EXPECT_EQ(300, stats.screenBytes);
        EXPECT_EQ(1234, stats.renderTextureBytes);
    }

    TEST(GfxDeviceStats, ResetClearsThe24FrameWords)
    {
        TestGfxDevice device;
        GfxDeviceStats& stats = device.GetFrameStats();
        stats.AddDrawCall(kPrimitivePoints, 3, 3);
        stats.frame.batchTicks = 5;
        stats.frameWord = 4;
        device.ResetFrameStats();
        EXPECT_EQ(0, stats.frame.drawCalls);
        EXPECT_EQ(0, stats.frame.batchTicks);
        // frameWord lies outside the frame counters, so the reset leaves it.
        EXPECT_EQ(4, stats.frameWord);
    }

    TEST(GfxDeviceStats, FrameTimeAccumulatesBetweenBeginAndEnd)
    {
        TestGfxDevice device;
        GfxDeviceStats& stats = device.GetFrameStats();
        device.BeginFrameStats();
        EXPECT_TRUE(stats.timing);
        device.EndFrameStats();
        EXPECT_FALSE(stats.timing);
        const float first = stats.frameTime;
        EXPECT_GE(first, 0.0f);
        device.BeginFrameStats();
        device.EndFrameStats();
        // Two clock readings may be equal, so the total is required not to shrink rather than to
        // grow.
        EXPECT_GE(stats.frameTime, first);
    }
}
