// Test main: sets the engine process up the way the player does, unless a test binary
// supplies its own DurozTestProcessInitialize (for tests of the set-up itself).
#include <gtest/gtest.h>
#include <cstdlib>
#include "Runtime/Player/PlayerProcess.h"

__attribute__((weak)) void DurozTestProcessInitialize()
{
    PlayerProcessInitialize();
}

int main(int argc, char** argv)
{
    // Fixture folders: the build tree that made this binary, unless the caller says otherwise.
    setenv("DUROZ_SOURCE_DIR", DUROZ_SOURCE_DIR, 0);
    setenv("DUROZ_BINARY_DIR", DUROZ_TEST_BINARY_DIR, 0);
    testing::InitGoogleTest(&argc, argv);
    DurozTestProcessInitialize();
    return RUN_ALL_TESTS();
}
