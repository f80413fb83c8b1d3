/*
 * Drives the obstacle's internal calls from managed test code and compares what scripts see with
 * what the native component holds. The fixture makes obstacles and unboxes vectors, and each test
 * calls static methods of the managed class NavigationCalls through CallTestStatic. One test
 * covers values passing in both directions, the other covers calls on an obstacle whose game
 * object has been destroyed.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Objects/Transform.h"

namespace
{
    class NavMeshBindingsTest : public ScriptBehaviourTest
    {
    protected:
        NavMeshObstacle* MakeObstacle()
        {
            // AddComponent is asked for the obstacle's class ID, which is what makes the downcast
            // valid.
            return static_cast<NavMeshObstacle*>(AddComponent(*MakeGameObject(), kClassID_NavMeshObstacle, nullptr));
        }
        static Vector3f VectorOf(MonoObject* boxed)
        {
            EXPECT_NE(nullptr, boxed);
            // Unboxing gives a pointer into the managed box, so the vector is copied out. A null
            // result has already failed the expectation; the fallback just avoids unboxing null.
            return boxed != nullptr ? *(Vector3f*)mono_object_unbox(boxed) : Vector3f(-1, -1, -1);
        }
    };
}

TEST_F(NavMeshBindingsTest, ScriptsReadAndSetAnObstacle)
{
    NavMeshObstacle* obstacle = MakeObstacle();
    // An uneven scale of 2, 3, 1 would show up in the radius or height if the getters applied it.
    obstacle->GetGameObject()->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 3, 1));
    void* self[1] = { GetScriptingObject(obstacle) };
    EXPECT_EQ("0.5 2 0 False", ToText(CallTestStatic("NavigationCalls", "ObstacleSettings", self, 1))) << "unscaled";

    // A negative radius takes the floor; a negative threshold is kept as given.
    float radius = -1.0f, height = 4.0f, threshold = -0.5f;
    // Object references go into the argument array as they are, value types by address, as Mono's
    // invoke convention asks.
    void* settings[4] = { GetScriptingObject(obstacle), &radius, &height, &threshold };
    EXPECT_EQ("1E-05 4 -0.5 False", ToText(CallTestStatic("NavigationCalls", "ObstacleSettingsAfter", settings, 4)));
    EXPECT_EQ(-0.5f, obstacle->GetMoveThreshold());
    obstacle->CheckConsistency();
    // The same stored -0.5 now reads 0, which places the correction in CheckConsistency and not in
    // the setter.
    EXPECT_EQ(0.0f, obstacle->GetMoveThreshold());

    // These three values have exact binary forms, so comparing floats for equality is sound.
    float x = 1.5f, y = -2.0f, z = 0.25f;
    void* velocity[4] = { GetScriptingObject(obstacle), &x, &y, &z };
    EXPECT_EQ(Vector3f(1.5f, -2.0f, 0.25f), VectorOf(CallTestStatic("NavigationCalls", "VelocityAfter", velocity, 4)));
    EXPECT_EQ(Vector3f(1.5f, -2.0f, 0.25f), obstacle->GetVelocity());

    // The runtime passes the flag's byte as it is: 2 is true as well.
    struct Case
    {
        MonoBoolean byte;
        bool carving;
    };
    // The 0 after the 2 clears the flag, so the following 1 has to set it again instead of finding
    // it already set.
    for (const Case& c : { Case{ 2, true }, Case{ 0, false }, Case{ 1, true }, Case{ 0xFF, true } })
    {
        MonoBoolean value = c.byte;
        void* arguments[2] = { GetScriptingObject(obstacle), &value };
        MonoObject* result = CallTestStatic("NavigationCalls", "CarvingAfter", arguments, 2);
        // Stops the test here, since the next line unboxes the result.
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(c.carving, *(MonoBoolean*)mono_object_unbox(result) != 0) << int(c.byte);
        EXPECT_EQ(c.carving, obstacle->GetCarving()) << int(c.byte);
    }
}

TEST_F(NavMeshBindingsTest, CallsOnADestroyedObstacleRaiseANullReferenceWithoutMessage)
{
    // A trailing "=" picks the setter, the bare name the getter, so the list covers all ten bound
    // calls.
    const char* const calls[] = { "height", "height=", "radius", "radius=", "velocity", "velocity=", "carving", "carving=", "carvingMoveThreshold", "carvingMoveThreshold=" };
    for (const char* call : calls)
    {
        // Each round destroys its game object, so each call needs a new one.
        GameObject* gameObject = MakeGameObject();
        NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(AddComponent(*gameObject, kClassID_NavMeshObstacle, nullptr));
        void* arguments[2] = { GetScriptingObject(obstacle), CreateScriptingStringFromCString(call) };
        // The live obstacle is the control: "none" shows the call itself works, so the later
        // exception comes from the destruction.
        EXPECT_EQ("none", ToText(CallTestStatic("NavigationCalls", "Failure", arguments, 2))) << call;
        DestroyObjectImmediate(gameObject);
        // The same managed wrapper is used again after its native object is gone. Nothing follows
        // the colon because the exception carries no message.
        EXPECT_EQ("NullReferenceException: ", ToText(CallTestStatic("NavigationCalls", "Failure", arguments, 2))) << call;
    }
}
