#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Bindings/NavMeshBindings.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/NavMeshFixtures.h"

namespace
{
    class NavMeshBindingsTest : public ScriptBehaviourTest
    {
    protected:
        NavMeshObstacle* MakeObstacle()
        {
            return static_cast<NavMeshObstacle*>(AddComponent(*MakeGameObject(), kClassID_NavMeshObstacle, nullptr));
        }
        void TearDown() override
        {
            if (NavMeshManager* manager = GetNavMeshManagerPtr())
                manager->ReleaseCrowd();
            SetManagerPtrInContext(ManagerContext::kNavMeshSettings, nullptr);
            SetManagerPtrInContext(ManagerContext::kNavMeshLayers, nullptr);
            ScriptBehaviourTest::TearDown();
        }

        // The scene's layers, and its settings naming an asset over the fixture set ("" none).
        NavMesh* LoadScene(const char* set)
        {
            NavMeshLayers* layers = Make<NavMeshLayers>();
            layers->Reset();
            SetManagerPtrInContext(ManagerContext::kNavMeshLayers, layers);
            NavMesh* navMesh = nullptr;
            if (set[0] != 0)
            {
                navMesh = Make<NavMesh>();
                const std::vector<uint8_t> bytes = ReadNavigationFixture(set);
                navMesh->SetMeshData(bytes.data(), bytes.size());
            }
            NavMeshSettings* settings = Make<NavMeshSettings>();
            settings->SetNavMesh(navMesh);
            SetManagerPtrInContext(ManagerContext::kNavMeshSettings, settings);
            settings->AwakeFromLoad(kAwakeLoadedOnMainThread);
            return navMesh;
        }

        NavMeshAgent* MakeAgent(const Vector3f& at)
        {
            GameObject* gameObject = MakeGameObject();
            gameObject->QueryComponent<Transform>()->SetPosition(at);
            return static_cast<NavMeshAgent*>(AddComponent(*gameObject, kClassID_NavMeshAgent, nullptr));
        }

        std::string Call(const char* method, Vector3f from, Vector3f to)
        {
            void* arguments[2] = { &from, &to };
            return ToText(CallTestStatic("NavigationCalls", method, arguments, 2));
        }

        static Vector3f VectorOf(MonoObject* boxed)
        {
            EXPECT_NE(nullptr, boxed);
            return boxed != nullptr ? *(Vector3f*)mono_object_unbox(boxed) : Vector3f(-1, -1, -1);
        }
    };
}

TEST_F(NavMeshBindingsTest, ScriptsReadAndSetAnObstacle)
{
    NavMeshObstacle* obstacle = MakeObstacle();
    obstacle->GetGameObject()->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 3, 1));
    void* self[1] = { GetScriptingObject(obstacle) };
    EXPECT_EQ("0.5 2 0 False", ToText(CallTestStatic("NavigationCalls", "ObstacleSettings", self, 1))) << "unscaled";

    // A negative radius takes the floor; a negative threshold is kept as given.
    float radius = -1.0f, height = 4.0f, threshold = -0.5f;
    void* settings[4] = { GetScriptingObject(obstacle), &radius, &height, &threshold };
    EXPECT_EQ("1E-05 4 -0.5 False", ToText(CallTestStatic("NavigationCalls", "ObstacleSettingsAfter", settings, 4)));
    EXPECT_EQ(-0.5f, obstacle->GetMoveThreshold());
    obstacle->CheckConsistency();
    EXPECT_EQ(0.0f, obstacle->GetMoveThreshold());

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
    for (const Case& c : { Case{ 2, true }, Case{ 0, false }, Case{ 1, true }, Case{ 0xFF, true } })
    {
        MonoBoolean value = c.byte;
        void* arguments[2] = { GetScriptingObject(obstacle), &value };
        MonoObject* result = CallTestStatic("NavigationCalls", "CarvingAfter", arguments, 2);
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(c.carving, *(MonoBoolean*)mono_object_unbox(result) != 0) << int(c.byte);
        EXPECT_EQ(c.carving, obstacle->GetCarving()) << int(c.byte);
    }
}

TEST_F(NavMeshBindingsTest, CallsOnADestroyedObstacleRaiseANullReferenceWithoutMessage)
{
    const char* const calls[] = { "height", "height=", "radius", "radius=", "velocity", "velocity=", "carving", "carving=", "carvingMoveThreshold", "carvingMoveThreshold=" };
    for (const char* call : calls)
    {
        GameObject* gameObject = MakeGameObject();
        NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(AddComponent(*gameObject, kClassID_NavMeshObstacle, nullptr));
        void* arguments[2] = { GetScriptingObject(obstacle), CreateScriptingStringFromCString(call) };
        EXPECT_EQ("none", ToText(CallTestStatic("NavigationCalls", "Failure", arguments, 2))) << call;
        DestroyObjectImmediate(gameObject);
        EXPECT_EQ("NullReferenceException: ", ToText(CallTestStatic("NavigationCalls", "Failure", arguments, 2))) << call;
    }
}

TEST_F(NavMeshBindingsTest, SceneQueriesWithoutAMeshAnswerNothing)
{
    LoadScene("");
    EXPECT_EQ("False True False True False True | False Invalid 0 | 0 0 0 - -", Call("SceneQueries", Vector3f(1, 0, 1), Vector3f(3, 0, 3)));
}

TEST_F(NavMeshBindingsTest, PathsCornersAndTheirCache)
{
    LoadScene("set_16x16");
    const std::string answers = Call("SceneQueries", Vector3f(2.5f, 0, 2.5f), Vector3f(12.5f, 0, 12.5f));
    EXPECT_EQ(0u, answers.find("False False True False True False | True Complete 2 | 1024 1536 512 1024 1536")) << answers;
    // Two reads share one array; the next computation gives a fresh one.
    EXPECT_EQ("True True False 2 12.5 12.5", Call("CornerCache", Vector3f(2.5f, 0, 2.5f), Vector3f(12.5f, 0, 12.5f)));
    EXPECT_EQ("True 1", ToText(CallTestStatic("NavigationCalls", "HitFlag", nullptr, 0)));
}

TEST_F(NavMeshBindingsTest, LongPathsFindTheirCornersOffTheStack)
{
    // A corridor of 0.1-unit quads: 163 and 164 polygons take the stack and the heap.
    NavMesh* navMesh = Make<NavMesh>();
    std::vector<uint8_t> set = ReadNavigationFixture("set_corridor_250");
    navMesh->SetMeshData(set.data(), set.size());
    NavMeshSettings* settings = Make<NavMeshSettings>();
    NavMeshLayers* layers = Make<NavMeshLayers>();
    layers->Reset();
    SetManagerPtrInContext(ManagerContext::kNavMeshLayers, layers);
    settings->SetNavMesh(navMesh);
    SetManagerPtrInContext(ManagerContext::kNavMeshSettings, settings);
    settings->AwakeFromLoad(kAwakeLoadedOnMainThread);
    for (float end : { 16.25f, 16.35f })
    {
        Vector3f from(0.05f, 0, 0.05f), to(0.05f, 0, end);
        void* arguments[2] = { &from, &to };
        MonoObject* count = CallTestStatic("NavigationCalls", "CornerCount", arguments, 2);
        ASSERT_NE(nullptr, count);
        EXPECT_EQ(2, *(int*)mono_object_unbox(count)) << end;
    }
}

TEST_F(NavMeshBindingsTest, AgentCallsClampRaiseAndCopy)
{
    LoadScene("set_16x16");
    NavMeshAgent* agent = MakeAgent(Vector3f(2.5f, 0, 2.5f));
    ASSERT_TRUE(agent->IsInCrowd());
    void* self[1] = { GetScriptingObject(agent) };
    LogEntryCapture log;
    EXPECT_EQ("0 1E+15 1E-05 1E-05 99 0", ToText(CallTestStatic("NavigationCalls", "AgentLimits", self, 1)));
    EXPECT_EQ(1, log.Count("Index out of bounds"));
    MonoObject* fresh = CallTestStatic("NavigationCalls", "PathsAreFresh", self, 1);
    ASSERT_NE(nullptr, fresh);
    EXPECT_TRUE(*(MonoBoolean*)mono_object_unbox(fresh) != 0);
    EXPECT_EQ("False False Manual 0 0 True", ToText(CallTestStatic("NavigationCalls", "LinkData", self, 1))) << "off a link: all zero";

    struct Case
    {
        const char* call;
        const char* live;
        const char* destroyed;
    };
    const Case cases[] = {
        { "speed", "none", "NullReferenceException: " },
        { "destination", "none", "NullReferenceException: " },
        { "SetPath(null)", "NullReferenceException: (null)", "NullReferenceException: (null)" },
        { "CopyPathTo(null)", "NullReferenceException: (null)", "NullReferenceException: (null)" },
    };
    for (const Case& c : cases)
    {
        NavMeshAgent* target = MakeAgent(Vector3f(4.5f, 0, 4.5f));
        void* arguments[2] = { GetScriptingObject(target), CreateScriptingStringFromCString(c.call) };
        EXPECT_EQ(c.live, ToText(CallTestStatic("NavigationCalls", "AgentFailure", arguments, 2))) << c.call;
        DestroyObjectImmediate(target->GetGameObject());
        EXPECT_EQ(c.destroyed, ToText(CallTestStatic("NavigationCalls", "AgentFailure", arguments, 2))) << c.call;
    }
    void* setNull[2] = { GetScriptingObject(agent), CreateScriptingStringFromCString("path=null") };
    const std::string raised = ToText(CallTestStatic("NavigationCalls", "AgentFailure", setNull, 2));
    EXPECT_EQ(0u, raised.find("NullReferenceException: ")) << raised;
    EXPECT_EQ(std::string::npos, raised.find("(null)")) << "raised by the managed setter";
}

TEST_F(NavMeshBindingsTest, LinkRecordsNameLiveLinksOnly)
{
    LoadScene("set_16x16");
    GameObject* gameObject = MakeGameObject();
    OffMeshLink* link = static_cast<OffMeshLink*>(AddComponent(*gameObject, kClassID_OffMeshLink, nullptr));
    int id = link->GetInstanceID();
    void* arguments[1] = { &id };
    EXPECT_EQ(GetScriptingObject(link), CallTestStatic("NavigationCalls", "LinkOfRecord", arguments, 1));
    int transform = gameObject->QueryComponent<Transform>()->GetInstanceID();
    void* other[1] = { &transform };
    EXPECT_EQ(nullptr, CallTestStatic("NavigationCalls", "LinkOfRecord", other, 1)) << "a Transform is no link";
    DestroyObjectImmediate(link);
    EXPECT_EQ(nullptr, CallTestStatic("NavigationCalls", "LinkOfRecord", arguments, 1)) << "destroyed";
}

TEST_F(NavMeshBindingsTest, ACollectedPathFreesItsNativeRecord)
{
    CallTestStatic("NavigationCalls", "Collect", nullptr, 0);
    DrainScriptingReleaseQueue();
    const int before = GetLiveScriptingNavMeshPathCount();
    int count = 20;
    void* arguments[1] = { &count };
    CallTestStatic("NavigationCalls", "AbandonPaths", arguments, 1);
    EXPECT_GE(GetLiveScriptingNavMeshPathCount(), before + 1);
    for (int i = 0; i < 3 && GetLiveScriptingNavMeshPathCount() > before; i++)
    {
        CallTestStatic("NavigationCalls", "Collect", nullptr, 0);
        DrainScriptingReleaseQueue();
    }
    EXPECT_EQ(before, GetLiveScriptingNavMeshPathCount());
}

TEST_F(NavMeshBindingsTest, AnAgentOnALinkReadsItsRecordByValue)
{
    LoadScene("set_strip_link");
    NavMeshAgent* agent = MakeAgent(Vector3f(0.5f, 0, 0.5f));
    ASSERT_TRUE(agent->IsInCrowd());
    ASSERT_TRUE(agent->SetDestination(Vector3f(12.5f, 0, 0.5f)));
    double clock = 100.0;
    for (int i = 0; i < 100 && !agent->IsOnOffMeshLink(); i++)
    {
        clock += 0.05;
        m_Time->SetTime(clock);
        GetNavMeshManagerPtr()->Update();
    }
    ASSERT_TRUE(agent->IsOnOffMeshLink());
    void* self[1] = { GetScriptingObject(agent) };
    // The stored connection from x = 1.5 to 11.5, owned by no component.
    EXPECT_EQ("True True Manual 1.5 11.5 True", ToText(CallTestStatic("NavigationCalls", "LinkData", self, 1)));
}
