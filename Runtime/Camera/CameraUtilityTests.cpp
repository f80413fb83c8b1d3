/*
 * Checks the camera helper functions against hand-worked rectangles, planes and matrices. The
 * device-dependent tests use a TestGfxDevice or a small local subclass of it, so the result can be
 * read back as numbers. Some helpers reach process-wide state, such as the current graphics device
 * or screen manager; those tests install their own object, call the helper, and put the global
 * back before they assert.
 */
#include <gtest/gtest.h>
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Tests/Support/TestGfxDevice.h"
#include "Tests/Support/TestScreenManager.h"

// The rounding applies to corners, and the size is the difference between the rounded corners. In
// the first case x 10.4 becomes 10 and the right edge 30.6 becomes 31, so the width is 21 although
// 20.2 alone would round to 20. In the third case the right edge is -3, which counts as 0, so the
// width is 0 - (-5) = 5.
TEST(CameraUtility, RoundRectToPixelsRoundsTheCornersAndCountsANegativeFarEdgeAsZero)
{
    const struct
    {
        Rectf rect;
        RectInt expected;
    } cases[] = {
        { Rectf(10.4f, 10.6f, 20.2f, 20.2f), RectInt{ 10, 11, 21, 20 } },
        { Rectf(-0.6f, 0.0f, 1.0f, 1.0f), RectInt{ -1, 0, 1, 1 } },
        { Rectf(-5.0f, 0.0f, 2.0f, 1.0f), RectInt{ -5, 0, 5, 1 } },
        { Rectf(0.4f, 0.6f, 319.2f, 480.0f), RectInt{ 0, 1, 320, 480 } },
        { Rectf(0.0f, -3.0f, 4.0f, 1.0f), RectInt{ 0, -3, 4, 3 } },
    };
    for (const auto& c : cases)
    {
        const RectInt r = RoundRectToPixels(c.rect);
        EXPECT_EQ(c.expected, r) << c.rect.x << ", " << c.rect.y << ", " << c.rect.width << ", " << c.rect.height
                                 << " gave " << r.x << ", " << r.y << ", " << r.width << ", " << r.height;
    }
}

TEST(CameraUtility, FlipRectForDeviceKeepsTheRectangleOnGLESAndFlipsOnATopLeftDevice)
{
    TestGfxDevice gles;
    const RectInt rect{ 10, 20, 30, 40 };
    EXPECT_EQ(rect, FlipRectForDevice(gles, rect));

    struct TopLeftDevice : TestGfxDevice
    {
        // Clearing this flag is what selects the flipping path; the plain TestGfxDevice above
        // returns the rectangle unchanged.
        TopLeftDevice() { m_UsesOpenGLConventions = false; }
    } topLeft;
    // The flip needs a screen height, here 320, taken from the installed screen manager. Both
    // flipped rectangles must therefore be computed before the previous manager goes back in.
    TestScreenManager* screen = DUROZ_NEW(TestScreenManager, kMemDefault)();
    screen->height = 320;
    ScreenManager* previous = GetScreenManagerPtr();
    InstallScreenManager(screen);
    const RectInt flipped = FlipRectForDevice(topLeft, rect);
    const RectInt clipped = FlipRectForDevice(topLeft, RectInt{ 0, 300, 10, 40 });
    ReleaseScreenManager();
    InstallScreenManager(previous);
    // The new y is 320 - (20 + 40) = 260. For the second rectangle it is 320 - (300 + 40) = -20,
    // so y is raised to 0 and the height shrinks from 40 to 20.
    EXPECT_EQ((RectInt{ 10, 260, 30, 40 }), flipped);
    EXPECT_EQ((RectInt{ 0, 0, 10, 20 }), clipped) << "what lies above the screen is cut off";
}

TEST(CameraUtility, ExtractProjectionPlanesOfTheIdentityAreTheUnitCubeInOrder)
{
    Plane planes[6];
    ExtractProjectionPlanes(Matrix4x4f::identity, planes);
    // The normals point inwards and a point is inside where dot(normal, point) + distance is
    // positive. The pairs run along x, y and z, and plane 0 reads x + 1 > 0. Callers that index
    // the planes rely on this order.
    const Vector3f normals[6] = { Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1) };
    for (int i = 0; i < 6; i++)
    {
        EXPECT_FLOAT_EQ(normals[i].x, planes[i].normal.x) << i;
        EXPECT_FLOAT_EQ(normals[i].y, planes[i].normal.y) << i;
        EXPECT_FLOAT_EQ(normals[i].z, planes[i].normal.z) << i;
        EXPECT_FLOAT_EQ(1.0f, planes[i].distance) << i;
    }
}

TEST(CameraUtility, ExtractProjectionPlanesOfAPerspectiveHoldTheFrustumInside)
{
    Matrix4x4f projection;
    // The camera looks down negative z, so the near plane lies at z = -1 and the far plane at z =
    // -10.
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    Plane planes[6];
    ExtractProjectionPlanes(projection, planes);
    // A point on the view axis between near and far is inside all six; one behind the camera is not.
    for (int i = 0; i < 6; i++)
    {
        EXPECT_GT(planes[i].GetDistanceToPoint(Vector3f(0.0f, 0.0f, -5.0f)), 0.0f) << i;
        // Without unit normals GetDistanceToPoint would give a scaled value, not a length.
        EXPECT_NEAR(1.0f, Magnitude(planes[i].normal), 1e-5f) << i;
    }
    EXPECT_LT(planes[4].GetDistanceToPoint(Vector3f(0.0f, 0.0f, -0.5f)), 0.0f) << "before the near plane";
    EXPECT_LT(planes[5].GetDistanceToPoint(Vector3f(0.0f, 0.0f, -11.0f)), 0.0f) << "past the far plane";
    // At 90 degrees the side planes lean 45 degrees from the axis, so a point 5 units ahead is 5 *
    // 0.7071, about 3.54, from plane 0.
    EXPECT_NEAR(5.0f * std::sqrt(0.5f), planes[0].GetDistanceToPoint(Vector3f(0.0f, 0.0f, -5.0f)), 1e-4f);
}

TEST(CameraUtility, SetGLViewportRoundsTheRectangleOntoTheDevice)
{
    struct ViewportDevice : TestGfxDevice
    {
        int viewport[4] = { 0, 0, 0, 0 };
        void SetViewport(int x, int y, int w, int h) override
        {
            viewport[0] = x;
            viewport[1] = y;
            viewport[2] = w;
            viewport[3] = h;
        }
    } device;
    SetGfxDevice(&device);
    // Here the size is rounded by itself: 99.6 becomes 100. Rounding the corners as
    // RoundRectToPixels does would give 110 - 11 = 99.
    SetGLViewport(Rectf(10.5f, 20.4f, 99.6f, -3.0f));
    // The device is a local variable, so the global pointer is cleared before it goes out of
    // scope.
    SetGfxDevice(nullptr);
    EXPECT_EQ(11, device.viewport[0]);
    EXPECT_EQ(20, device.viewport[1]);
    EXPECT_EQ(100, device.viewport[2]);
    EXPECT_EQ(0, device.viewport[3]) << "a negative size counts as 0";
}

TEST(CameraUtility, MatrixScopesPutTheDeviceMatricesBackAndUpdateTheClipPlanes)
{
    TestGfxDevice device;
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    view.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    {
        // The scope restores the matrices when the block ends. All three are changed inside it, so
        // a matrix that was not put back would show in the checks below.
        DeviceMatricesScope scope(device);
        LoadPixelMatrix(Rectf(0.0f, 0.0f, 480.0f, 320.0f), device, true, false);
        device.SetWorldMatrix(Matrix4x4f::identity);
        EXPECT_TRUE(CompareApproximately(OrthoFromRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f)), device.GetProjectionMatrix()));
        EXPECT_TRUE(device.GetViewMatrix().IsIdentity());
    }
    EXPECT_TRUE(CompareApproximately(world, device.GetWorldMatrix()));
    EXPECT_TRUE(CompareApproximately(view, device.GetViewMatrix()));
    EXPECT_TRUE(CompareApproximately(projection, device.GetProjectionMatrix()));
    Plane planes[6];
    // The restore must also refresh the clip planes, which derive from projection * view; the
    // world matrix takes no part in them. Plane i sits in vector parameter 79 + i, with the normal
    // in xyz and the distance in w. The name check ties those numbers to the parameter table.
    ExtractProjectionPlanes(projection * view, planes);
    for (int i = 0; i < 6; i++)
    {
        EXPECT_STREQ(("duroz_CameraWorldClipPlanes" + std::to_string(i)).c_str(), GetBuiltinVectorParamName(79 + i));
        const Vector4f stored = device.GetBuiltinParamValues().GetVectorParam(79 + i);
        EXPECT_FLOAT_EQ(planes[i].normal.x, stored.x) << i;
        EXPECT_FLOAT_EQ(planes[i].distance, stored.w) << i;
    }

    {
        ViewProjectionScope scope(device);
        LoadOrtho(-1.0f, 100.0f, false, device);
        Matrix4x4f unit;
        unit.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        EXPECT_TRUE(CompareApproximately(unit, device.GetProjectionMatrix())) << "no half-texel offset on GL ES";
    }
    EXPECT_TRUE(CompareApproximately(projection, device.GetProjectionMatrix()));
}
