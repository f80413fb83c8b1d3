/*
 * Drives the occlusion internal calls from managed test methods and compares the results with the
 * native components. A test adds a component to a new game object, hands its wrapper to a method
 * of the managed class OcclusionCalls and unboxes what comes back. The gate test also installs a
 * SceneSettings in the manager context and rebuilds the shared renderer scene, so the fixture has
 * to undo both before the base class tears down.
 */
#include <gtest/gtest.h>
#include <string>
#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/Camera/Components/SceneSettings.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/GameManager.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    class OcclusionBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void TearDown() override
        {
            // The settings go first and the static scene is invalidated next, so that the rebuild
            // runs with no SceneSettings in place and the next test does not start from this one's
            // occlusion data.
            SetManagerPtrInContext(ManagerContext::kSceneSettings, nullptr);
            GetRendererScene().InvalidateStatic();
            GetRendererScene().RebuildIfNeeded();
            ScriptBehaviourTest::TearDown();
        }

        template<class T>
        T* AddTo(GameObject* gameObject, int classID)
        {
            return static_cast<T*>(AddComponent(*gameObject, classID, nullptr));
        }
        static Vector3f VectorOf(MonoObject* boxed)
        {
            EXPECT_NE(nullptr, boxed);
            // EXPECT_NE does not stop the test, so null is checked again before unboxing. The
            // fallback differs from each vector expected here and fails the comparison too.
            return boxed != nullptr ? *(Vector3f*)mono_object_unbox(boxed) : Vector3f(-1, -1, -1);
        }
        static bool OpenAfter(OcclusionPortal* portal, bool open)
        {
            MonoBoolean value = open ? 1 : 0;
            // Objects are passed as the pointer itself, values by their address.
            void* arguments[2] = { GetScriptingObject(portal), &value };
            MonoObject* result = CallTestStatic("OcclusionCalls", "OpenAfter", arguments, 2);
            EXPECT_NE(nullptr, result);
            return result != nullptr && *(MonoBoolean*)mono_object_unbox(result) != 0;
        }
        // A tome of the kit with no objects and one gate per user index.
        static dynamic_array<uint8_t> TomeOfGates(const std::vector<int>& gates)
        {
            // For gates { 0 } the bytes are "OTOM" followed by the integers 1, 0, 0, 1 and 0: the
            // fourth is the gate count, the last the gate's user index.
            StoredBytes tome;
            tome.Raw("OTOM", 4).Int(1).Int(0).Int(0).Int((int32_t)gates.size());
            for (int user : gates)
                tome.Int(user);
            return tome.Array();
        }
    };
}

TEST_F(OcclusionBindingsTest, AnAreasCentreAndSizeTravelBothWays)
{
    OcclusionArea* area = AddTo<OcclusionArea>(MakeGameObject(), kClassID_OcclusionArea);
    float x = 1.5f, y = -2.0f, z = 3.25f;
    void* arguments[4] = { GetScriptingObject(area), &x, &y, &z };
    EXPECT_EQ(Vector3f(1.5f, -2.0f, 3.25f), VectorOf(CallTestStatic("OcclusionCalls", "CenterAfter", arguments, 4)));
    EXPECT_EQ(Vector3f(1.5f, -2.0f, 3.25f), area->GetCenter());
    EXPECT_EQ(Vector3f(1, 1, 1), area->GetSize()) << "the size is its own field";
    // The argument array holds the address of x, so the second call sees 4 without the array being
    // filled again.
    x = 4.0f;
    EXPECT_EQ(Vector3f(4.0f, -2.0f, 3.25f), VectorOf(CallTestStatic("OcclusionCalls", "SizeAfter", arguments, 4)));
    EXPECT_EQ(Vector3f(4.0f, -2.0f, 3.25f), area->GetSize());
    EXPECT_EQ(Vector3f(1.5f, -2.0f, 3.25f), area->GetCenter());
}

TEST_F(OcclusionBindingsTest, AnUnboundPortalOnlyStoresItsFlag)
{
    OcclusionPortal* portal = AddTo<OcclusionPortal>(MakeGameObject(), kClassID_OcclusionPortal);
    // An index of -1 marks a portal bound to no gate, which leaves the flag as the only thing the
    // setter can change.
    ASSERT_EQ(-1, portal->GetPortalIndex());
    EXPECT_FALSE(OpenAfter(portal, false));
    EXPECT_FALSE(portal->GetOpen());
    EXPECT_TRUE(OpenAfter(portal, true));
    EXPECT_TRUE(portal->GetOpen());
}

TEST_F(OcclusionBindingsTest, ABoundPortalOpensAndClosesItsGate)
{
    OcclusionPortal* portal = AddTo<OcclusionPortal>(MakeGameObject(), kClassID_OcclusionPortal);
    SceneSettings* settings = Make<SceneSettings>();
    SetManagerPtrInContext(ManagerContext::kSceneSettings, settings);
    SceneSettings::Portals portals(kMemTempAlloc);
    // The portal takes place 0 in the list, matching the user index 0 of the one gate in the tome;
    // after the rebuild its portal index must be 0.
    portals.push_back(PPtr<OcclusionPortal>::FromInstanceID(portal->GetInstanceID()));
    const dynamic_array<uint8_t> tome = TomeOfGates({ 0 });
    ASSERT_TRUE(settings->SetOcclusionData(tome.data(), tome.size(), SceneSettings::Renderers(kMemTempAlloc), portals));
    RendererScene& scene = GetRendererScene();
    scene.RebuildIfNeeded();
    OcclusionKit::Query* query = scene.GetOcclusionQuery();
    ASSERT_NE(nullptr, query);
    ASSERT_EQ(0, portal->GetPortalIndex());
    // The gate starts open, so finding it closed after the first call proves that the call reached
    // it.
    ASSERT_TRUE(OcclusionKit::IsGateOpen(query, 0));

    EXPECT_FALSE(OpenAfter(portal, false));
    EXPECT_FALSE(OcclusionKit::IsGateOpen(query, 0));
    EXPECT_TRUE(OpenAfter(portal, true));
    EXPECT_TRUE(OcclusionKit::IsGateOpen(query, 0));

    // Closed from script, then its game object deactivated: the gate opens.
    OpenAfter(portal, false);
    portal->GetGameObject()->SetActive(false);
    EXPECT_TRUE(OcclusionKit::IsGateOpen(query, 0));
    // The false returned here comes from the stored flag, not from the gate, which stays open
    // while the game object is inactive.
    EXPECT_FALSE(OpenAfter(portal, false)) << "the flag is kept";
    EXPECT_TRUE(OcclusionKit::IsGateOpen(query, 0)) << "an inactive portal stays open";
}

TEST_F(OcclusionBindingsTest, CallsOnADestroyedComponentRaiseANullReferenceWithoutMessage)
{
    struct Case
    {
        int classID;
        const char* call;
    };
    // A trailing "=" selects the setter. The six rows cover the whole table of occlusion calls.
    const Case cases[] = {
        { kClassID_OcclusionArea, "center" }, { kClassID_OcclusionArea, "center=" }, { kClassID_OcclusionArea, "size" },
        { kClassID_OcclusionArea, "size=" },  { kClassID_OcclusionPortal, "open" },  { kClassID_OcclusionPortal, "open=" },
    };
    for (const Case& c : cases)
    {
        GameObject* gameObject = MakeGameObject();
        Object* component = AddComponent(*gameObject, c.classID, nullptr);
        // The wrapper is fetched while the component lives and is used again after its
        // destruction, so the second call gets a managed object whose native side is gone.
        void* arguments[2] = { GetScriptingObject(component), CreateScriptingStringFromCString(c.call) };
        EXPECT_EQ("none", ToText(CallTestStatic("OcclusionCalls", "Failure", arguments, 2))) << c.call;
        DestroyObjectImmediate(gameObject);
        // Nothing follows the colon because the exception carries no message.
        EXPECT_EQ("NullReferenceException: ", ToText(CallTestStatic("OcclusionCalls", "Failure", arguments, 2))) << c.call;
    }
}
