/*
 * Checks the immediate-mode and matrix calls of behaviour code by running methods of the managed
 * GLCalls class against a recording device that stands in for the real one. Drawing, clearing and
 * invalidating are compared as text taken from the device's record, matrices by reading them back
 * from the device. The matrix stacks are shared state outside the fixture, so the tests that push
 * also pop, and two of them check that the depth is back at 1. Where a test sets several matrices,
 * the view goes first, because setting it resets the world.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Tests/Support/ImmediateRecordingDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingVBODevice.h"

namespace
{
    class GLBindingsTest : public ScriptBehaviourTest
    {
    protected:

        static Matrix4x4f Translation(float x, float y, float z)
        {
            Matrix4x4f m;
            m.SetTranslate(Vector3f(x, y, z));
            return m;
        }
        // Compares the bytes, so there is no tolerance, and 0 and -0 would differ. That suits
        // these tests, whose translations are small whole numbers that floats hold exactly.
        static bool Same(const Matrix4x4f& a, const Matrix4x4f& b) { return std::memcmp(a.GetPtr(), b.GetPtr(), sizeof(float) * 16) == 0; }

        static std::string Text(MonoObject* result) { return ToText(result); }
        // The matrix is taken by value so that the runtime can be given the address of a writable
        // local copy.
        static void CallWith(const char* method, Matrix4x4f matrix)
        {
            void* arguments[1] = { &matrix };
            CallTestStatic("GLCalls", method, arguments, 1);
        }
        static void CallCount(const char* method, int count)
        {
            void* arguments[1] = { &count };
            CallTestStatic("GLCalls", method, arguments, 1);
        }

        ImmediateRecordingDevice device;
        // Declared after the device it refers to: members are destroyed in reverse order, so the
        // scope ends while the device still exists.
        ScopedGfxDevice scope{ device };
    };
}

TEST_F(GLBindingsTest, BeginMapsTheFourModesAndRefusesTheRest)
{
    struct Case
    {
        int mode;
        const char* raised;
        const char* recorded;
    };
    // The recorded number is the device's own primitive type, not the managed mode: mode 1 is
    // recorded as 3 and mode 7 as 2. A refused mode leaves the record empty, which shows that the
    // device was never reached.
    const Case cases[] = {
        { 1, "none", "begin 3" },
        { 4, "none", "begin 0" },
        { 5, "none", "begin 1" },
        { 7, "none", "begin 2" },
        { 2, "RivizAdudiv.DevorIdezodera|Invalid mode for GL.Begin", "" },
        { 6, "RivizAdudiv.DevorIdezodera|Invalid mode for GL.Begin", "" },
        { 0, "RivizAdudiv.DevorIdezodera|Invalid mode for GL.Begin", "" },
    };
    for (const Case& c : cases)
    {
        int mode = c.mode;
        void* arguments[1] = { &mode };
        EXPECT_EQ(c.raised, Text(CallTestStatic("GLCalls", "Begin", arguments, 1))) << "mode " << c.mode;
        EXPECT_EQ(c.recorded, device.Take()) << "mode " << c.mode;
    }
}

TEST_F(GLBindingsTest, LinesAndQuadsReachTheDeviceWithEveryCoordinateForm)
{
    CallTestStatic("GLCalls", "DrawLinesAndQuads");
    // The two-component forms show up with a third coordinate of 0, and the calls that name a unit
    // are recorded apart from those that set all units.
    EXPECT_EQ("begin 3|color 1 0.5 0.25 1|vertex 1 2 3|vertex 4 5 6|end|"
              "begin 2|texcoord all 0.5 0.25 0|texcoord all 1 2 3|texcoord all 7 8 9|"
              "texcoord 1 0.5 0.75 0|texcoord 2 1 2 3|texcoord 3 4 5 6|vertex 0 0 0|end",
              device.Take());
    EXPECT_EQ(1, GetDeviceMatrixStacks().view.GetDepth()) << "the push inside was popped";
}

TEST_F(GLBindingsTest, FifteenPushesAreKeptTheSixteenthIsRefusedAndPopsRestoreNewestFirst)
{
    device.SetViewMatrix(Translation(0, 0, -10));
    device.SetProjectionMatrix(Translation(0, 9, 0));
    // The stacks start at depth 1, so fifteen pushes bring them to sixteen. Only the world matrix
    // differs from push to push, its x being the push number, which lets the pops below tell the
    // levels apart.
    for (int i = 0; i < 15; i++)
    {
        device.SetWorldMatrix(Translation((float)i, 0, 0));
        CallCount("PushTimes", 1);
    }
    LogEntryCapture log;
    device.SetWorldMatrix(Translation(99, 0, 0));
    CallCount("PushTimes", 1);
    // One refused push is reported three times, once by each of the view, world and projection
    // stacks.
    EXPECT_EQ(3, log.Count("Matrix stack full depth reached")) << log.Describe();
    for (int i = 14; i >= 0; i--)
    {
        // World and projection are overwritten before each pop, so a pop that restored nothing
        // could not pass.
        device.SetWorldMatrix(Translation(50, 50, 50));
        device.SetProjectionMatrix(Translation(1, 1, 1));
        CallCount("PopTimes", 1);
        EXPECT_TRUE(Same(Translation((float)i, 0, 0), device.GetWorldMatrix())) << "pop restoring push " << i;
        EXPECT_TRUE(Same(Translation(0, 9, 0), device.GetProjectionMatrix()));
        EXPECT_TRUE(Same(Translation(0, 0, -10), device.GetViewMatrix()));
    }
    EXPECT_EQ(3, log.Count("Matrix stack full depth reached")) << "the pops themselves are quiet";
    // One pop more than there were pushes: each of the three stacks reports that it is empty, and
    // the device still gets a valid matrix.
    CallCount("PopTimes", 1);
    EXPECT_EQ(3, log.Count("Matrix stack empty"));
    EXPECT_TRUE(Same(Matrix4x4f::identity, device.GetWorldMatrix())) << "the bottom slot";
}

TEST_F(GLBindingsTest, MultMatrixReplacesTheWorldAndModelViewIsViewTimesIt)
{
    const Matrix4x4f view = Translation(0, 0, -10);
    const Matrix4x4f m = Translation(1, 2, 3);
    device.SetViewMatrix(view);
    // This world matrix must vanish. If MultMatrix multiplied, the x translation would be 101; as
    // it replaces, view times m is a translation of (1, 2, -7).
    device.SetWorldMatrix(Translation(100, 0, 0));
    CallWith("MultMatrix", m);
    MonoObject* boxed = CallTestStatic("GLCalls", "ModelView");
    ASSERT_NE(nullptr, boxed);
    EXPECT_TRUE(Same(view * m, *static_cast<Matrix4x4f*>(mono_object_unbox(boxed))));

    CallWith("SetModelView", m);
    EXPECT_TRUE(Same(m, device.GetViewMatrix()));
    CallWith("LoadProjection", view);
    EXPECT_TRUE(Same(view, device.GetProjectionMatrix()));
    CallTestStatic("GLCalls", "LoadIdentity");
    EXPECT_TRUE(Same(Matrix4x4f::identity, device.GetViewMatrix()));
}

TEST_F(GLBindingsTest, InvalidateStateKeepsTheThreeMatrices)
{
    device.SetViewMatrix(Translation(0, 0, -10));
    device.SetWorldMatrix(Translation(1, 0, 0));
    device.SetProjectionMatrix(Translation(0, 2, 0));
    CallTestStatic("GLCalls", "InvalidateState");
    // Saving and restoring the matrices leaves no entry in the record, so the invalidation is the
    // only one.
    EXPECT_EQ("invalidate", device.Take());
    EXPECT_TRUE(Same(Translation(0, 0, -10), device.GetViewMatrix()));
    EXPECT_TRUE(Same(Translation(1, 0, 0), device.GetWorldMatrix()));
    EXPECT_TRUE(Same(Translation(0, 2, 0), device.GetProjectionMatrix()));
    EXPECT_EQ(1, GetDeviceMatrixStacks().world.GetDepth());
}

TEST_F(GLBindingsTest, ClearSendsItsFlagsColourAndDepth)
{
    struct Case
    {
        const char* method;
        bool depth, color;
        const char* recorded;
    };
    // The first number holds the flags: 1 for colour plus 6 for depth and stencil. After the four
    // colour values come the depth and the stencil. ClearThree is given no depth and sends 1,
    // while ClearFour passes on the 0.5 set below.
    const Case cases[] = {
        { "ClearThree", true, true, "clear 7 0.25 0.5 0.75 1 1 0" },
        { "ClearThree", false, true, "clear 1 0.25 0.5 0.75 1 1 0" },
        { "ClearThree", true, false, "clear 6 0.25 0.5 0.75 1 1 0" },
        { "ClearFour", true, true, "clear 7 0.25 0.5 0.75 1 0.5 0" },
    };
    for (const Case& c : cases)
    {
        MonoBoolean depth = c.depth, color = c.color;
        float z = 0.5f;
        void* arguments[3] = { &depth, &color, &z };
        // The third argument goes only to ClearFour; the count has to match the parameters of the
        // managed method.
        CallTestStatic("GLCalls", c.method, arguments, std::string(c.method) == "ClearFour" ? 3 : 2);
        EXPECT_EQ(c.recorded, device.Take()) << c.method << " " << c.depth << c.color;
    }
}

TEST_F(GLBindingsTest, DeviceSwitchesThisDeviceFamilyLacksReadFalse)
{
    EXPECT_EQ("False|False", Text(CallTestStatic("GLCalls", "Switches")));
    MonoBoolean revert = 1;
    void* arguments[1] = { &revert };
    CallTestStatic("GLCalls", "RevertBackfacing", arguments, 1);
    EXPECT_EQ("backface 1", device.Take());
    const Matrix4x4f projection = Translation(1, 2, 3);
    void* matrix[1] = { const_cast<Matrix4x4f*>(&projection) };
    // The translation stands in the last four numbers because the matrix is written column by
    // column. The result equals the input, so this device leaves the projection as it was.
    EXPECT_EQ("1,0,0,0,0,1,0,0,0,0,1,0,1,2,3,1", Text(CallTestStatic("GLCalls", "GPUProjection", matrix, 1))) << "GL conventions need no change";
}
