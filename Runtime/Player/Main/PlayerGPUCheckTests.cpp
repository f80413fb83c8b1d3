/*
 * Exercises the GPU gate from both sides: the verdict on the current device's caps must be empty
 * and print nothing, while a made-up verdict must be refused and appear word for word in one
 * console line.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Tests/Support/LogCapture.h"

TEST(PlayerGPUCheck, AnEmptyVerdictAcceptsAndAnyTextRefusesWithItsReason)
{
    EXPECT_TRUE(CheckGPUSupported(GetGraphicsCaps()).empty()) << "every GPU is accepted";
    {
        // This capture ends with its scope, so the refusal below is compared against a console
        // text of its own.
        ConsoleCapture console;
        EXPECT_TRUE(PlayerAcceptGPU(CheckGPUSupported(GetGraphicsCaps())));
        EXPECT_EQ("", console.Text());
    }
    ConsoleCapture console;
    EXPECT_FALSE(PlayerAcceptGPU("shader level 20 is too low"));
    EXPECT_EQ("PlayerInitEngineGraphics: GPU not supported; shader level 20 is too low\n", console.Text());
}
