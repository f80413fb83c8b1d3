#include <gtest/gtest.h>
#include <cmath>
#include "Classes/UI/OrientationSupport.h"
#include "Tests/Support/ViewsTestFixture.h"
#include "Platform/Input/PlatformTouch.h"

namespace
{
    float Angle(const AffineTransform& t)
    {
        return std::atan2(t.b, t.a);
    }

    using OrientViewTest = ViewsTest;
}

TEST(OrientationFunctions, EngineAndInterfaceOrientationsAndBits)
{
    const struct
    {
        int in, engine, bit;
    } cases[] = { { -1, 1, 1 }, { 0, 1, 1 }, { 1, 1, 1 }, { 2, 2, 2 }, { 3, 3, 4 }, { 4, 4, 8 }, { 5, 1, 1 }, { 6, 1, 1 } };
    for (const auto& c : cases)
    {
        int bit = -7;
        EXPECT_EQ(c.engine, EngineOrientationFromInterface(c.in, &bit)) << c.in;
        EXPECT_EQ(c.bit, bit) << c.in;
        EXPECT_EQ(c.engine, EngineOrientationFromInterface(c.in)) << "the bit is optional";
        EXPECT_EQ(c.engine, InterfaceOrientationFromEngine(c.in)) << c.in;
    }
}

TEST(OrientationFunctions, RotationsForOrientationsAndBetweenThem)
{
    EXPECT_FLOAT_EQ(3.1415927f, std::fabs(Angle(RotationTransformForOrientation(2))));
    EXPECT_FLOAT_EQ(1.5707964f, Angle(RotationTransformForOrientation(3)));
    EXPECT_FLOAT_EQ(-1.5707964f, Angle(RotationTransformForOrientation(4)));
    for (int orientation : { -1, 0, 1, 5 })
        EXPECT_TRUE(RotationTransformForOrientation(orientation).IsIdentity()) << orientation;

    EXPECT_TRUE(RelativeRotationTransform(3, 3).IsIdentity());
    EXPECT_EQ(RotationTransformForOrientation(3), RelativeRotationTransform(1, 3));
    EXPECT_FLOAT_EQ(3.1415927f, std::fabs(Angle(RelativeRotationTransform(3, 4)))) << "landscape to landscape is a half turn";
    EXPECT_FLOAT_EQ(-1.5707964f, Angle(RelativeRotationTransform(2, 3)));
    EXPECT_EQ(RotationTransformForOrientation(4), RelativeRotationTransform(2, 3)) << "a quarter turn back from upside down";
}

TEST_F(OrientViewTest, BeforeEightTheTurnIsAbsoluteAndAQuarterTurnSwapsTheBounds)
{
    UseDevice("iPhone3,1", "7.1", 1.0f, 320, 480);
    ViewController controller;
    View view(320.0f, 480.0f);
    OrientView(&controller, &view, 3);
    EXPECT_EQ(480.0f, view.GetBounds().width);
    EXPECT_EQ(320.0f, view.GetBounds().height);
    EXPECT_FLOAT_EQ(1.5707964f, Angle(view.GetTransform()));

    OrientView(&controller, &view, 2);
    EXPECT_EQ(320.0f, view.GetBounds().width) << "from landscape to upside down";
    EXPECT_FLOAT_EQ(3.1415927f, std::fabs(Angle(view.GetTransform())));
    OrientView(&controller, &view, 1);
    EXPECT_TRUE(view.GetTransform().IsIdentity());
    EXPECT_EQ(480.0f, view.GetBounds().height);
    OrientView(nullptr, &view, 3);
    OrientView(&controller, nullptr, 3);
    EXPECT_TRUE(view.GetTransform().IsIdentity()) << "without a controller nothing turns";
}

TEST_F(OrientViewTest, FromEightTheTurnIsRelativeToTheController)
{
    UseDevice("iPhone3,1", "8.0", 1.0f, 320, 480);
    ViewController controller;
    View rootView(320.0f, 480.0f);
    controller.SetView(&rootView);
    ASSERT_TRUE(controller.RotateToInterfaceOrientation(3));

    View view(480.0f, 320.0f);
    OrientView(&controller, &view, 3);
    EXPECT_TRUE(view.GetTransform().IsIdentity()) << "the controller shows the orientation already";
    EXPECT_EQ(480.0f, view.GetBounds().width);

    OrientView(&controller, &view, 1);
    EXPECT_FLOAT_EQ(-1.5707964f, Angle(view.GetTransform()));
    EXPECT_EQ(320.0f, view.GetBounds().width);
    EXPECT_EQ(480.0f, view.GetBounds().height);
}

TEST_F(OrientViewTest, AnAttemptToRotateNeedsFiveAndTurnsTheRootController)
{
    ViewController controller;
    ViewController::SetRootViewController(&controller);
    BeginGeneratingDeviceOrientationNotifications();
    SetPlatformDeviceOrientation(2);
    UseDevice("iPhone1,2", "4.3", 1.0f, 320, 480);
    const int before = ViewController::GetAttemptRotationCountForTesting();
    AttemptRotationToDeviceOrientation();
    EXPECT_EQ(before, ViewController::GetAttemptRotationCountForTesting()) << "the class cannot do it before 5.0";
    UseDevice("iPhone3,1", "6.0", 1.0f, 320, 480);
    AttemptRotationToDeviceOrientation();
    EXPECT_EQ(before + 1, ViewController::GetAttemptRotationCountForTesting());
    EXPECT_EQ(2, controller.GetInterfaceOrientation());
    EndGeneratingDeviceOrientationNotifications();
}
