// Test main: sets the engine process up the way the player does, unless a test binary
// supplies its own DurozTestProcessInitialize (for tests of the set-up itself).
#include <gtest/gtest.h>
#include "Runtime/Player/PlayerProcess.h"

void DurozTestSetEnvironment();

__attribute__((weak)) void DurozTestProcessInitialize()
{
    PlayerProcessInitialize();
}

int main(int argc, char** argv)
{
    DurozTestSetEnvironment();
    testing::InitGoogleTest(&argc, argv);
    DurozTestProcessInitialize();
    return RUN_ALL_TESTS();
}
