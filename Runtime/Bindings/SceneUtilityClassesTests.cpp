/*
 * Runs static methods of the managed test class SceneUtilityCalls and compares the text or object
 * they return. A test screen manager stands in for the device where resolutions matter: it
 * supplies the current mode and records the requests that scripts make.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/TestScreenManager.h"

namespace
{
    class SceneUtilityClassesTest : public ScriptBehaviourTest
    {
    protected:
        void TearDown() override
        {
            // Released before the base teardown, also for tests that never installed a screen
            // manager.
            ReleaseScreenManager();
            ScriptBehaviourTest::TearDown();
        }
        static std::string Text(const char* method, void** arguments = nullptr, int count = 0)
        {
            return ToText(CallTestStatic("SceneUtilityCalls", method, arguments, count));
        }
    };
}

TEST_F(SceneUtilityClassesTest, ScreenResolutionsReadThroughTheirPropertiesAndTheShortFormAsksAnyRate)
{
    TestScreenManager& screen = InstallTestScreenManager();
    screen.current = Resolution{ 1024, 768, 60 };
    EXPECT_EQ("1024x768@60|7x9@9", Text("Resolutions"));
    EXPECT_EQ("0|0", Text("ResolutionLists")) << "the older name reads the same list";

    int width = 640, height = 480;
    MonoBoolean full = 1;
    // Mono takes value-type arguments as pointers to their data, so these locals must outlive the
    // call.
    void* arguments[3] = { &width, &height, &full };
    CallTestStatic("SceneUtilityCalls", "SetResolution", arguments, 3);
    ASSERT_EQ(1u, screen.requests.size());
    // The recorded request holds width, height, full screen as 1, and 0 for the refresh rate that
    // the three-argument form leaves out.
    EXPECT_EQ((std::vector<int>{ 640, 480, 1, 0 }), screen.requests[0]);
}

TEST_F(SceneUtilityClassesTest, ValueTypesAndAliasesHoldWhatTheirConstructorsAndOtherNamesWrite)
{
    float height = 0.25f;
    void* level[1] = { &height };
    EXPECT_EQ("0.25|True", Text("MadeLevel", level, 1));

    Texture2D* first = Make<Texture2D>();
    Texture2D* second = Make<Texture2D>();
    void* textures[2] = { GetScriptingObject(first), GetScriptingObject(second) };
    MonoObject* agree = CallTestStatic("SceneUtilityCalls", "LightmapNamesAgree", textures, 2);
    ASSERT_NE(nullptr, agree);
    // The boolean comes back boxed and has to be unboxed before it is read.
    EXPECT_TRUE(*(MonoBoolean*)mono_object_unbox(agree));
}

TEST_F(SceneUtilityClassesTest, FrustumPlanesOfANullCameraRaiseANullReference)
{
    EXPECT_EQ("System.NullReferenceException", Text("FrustumOfNullCamera"));
}
