/*
 * Pins the platform answers to literal numbers, so changing the constants fails here.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Utility/PlatformIdentity.h"

TEST(PlatformIdentityTests, ThisPlayerIsAHandheldNonWebPlatform)
{
    EXPECT_EQ(8, GetRuntimePlatform());
    EXPECT_EQ(1, GetDeviceType());
    EXPECT_TRUE(SupportsAccelerometer());
    EXPECT_TRUE(SupportsLocationService());
}
