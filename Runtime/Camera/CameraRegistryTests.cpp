#include <gtest/gtest.h>
#include "Runtime/Camera/CameraRegistry.h"

TEST(CameraRegistry, TheWindowRectAndItsPixelRoundedViewport)
{
    CameraRegistry registry;
    EXPECT_EQ(128, registry.GetCurrentPixelViewport().width);
    registry.SetWindowRect(Rectf(0.4f, 0.6f, 319.2f, 480.0f));
    EXPECT_EQ(Rectf(0.4f, 0.6f, 319.2f, 480.0f), registry.GetWindowRect());
    const PixelViewport viewport = registry.GetCurrentPixelViewport();
    EXPECT_EQ(0, viewport.x);
    EXPECT_EQ(1, viewport.y);
    EXPECT_EQ(320, viewport.width) << "the corners round, not the size";
    EXPECT_EQ(480, viewport.height);
}
