// The routine host and the prefab spawner of Game.dll in the hosted runtime.
#include <gtest/gtest.h>
#include <algorithm>
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Player/LevelLoading.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"

namespace
{
    // Reads the native level load state directly, so the answer is what the engine recorded for
    // the ID and does not depend on a script's report.
    bool KeptOverLevelLoads(int instanceID)
    {
        const dynamic_array<int>& kept = GetLevelLoadState().dontDestroyOnLoadIDs;
        return std::find(kept.begin(), kept.end(), instanceID) != kept.end();
    }

    // Narrows a search over the GameObject class to exact name matches. The cast relies on that
    // class filter, and the returned pointers are not owned, so they last only as long as their
    // objects.
    std::vector<Duroz::GameObject*> GameObjectsNamed(const std::string& name)
    {
        dynamic_array<Object*> all(kMemTempAlloc);
        FindObjectsOfType(kClassID_GameObject, &all, false);
        std::vector<Duroz::GameObject*> named;
        for (Object* object : all)
        {
            if (name == object->GetName())
                named.push_back(static_cast<Duroz::GameObject*>(object));
        }
        return named;
    }

    class CoroutineHostTest : public PluginBehaviourTest
    {
    protected:
        // What the routines made goes before the case's objects.
        void TearDown() override
        {
            for (int instanceID : m_Destroy)
                DestroyObjectImmediate(FindObjectByInstanceID(instanceID));
            PluginBehaviourTest::TearDown();
        }
        // IDs, not pointers, so each object is looked up afresh at teardown.
        std::vector<int> m_Destroy;
    };
}

TEST_F(CoroutineHostTest, TwoRoutinesOfOneFrameShareTheHostObjectAndEachComponentGoesWithItsRoutine)
{
    Probe("HostProbe", "RunTwo");
    const std::string hosts = ProbeText("HostProbe", "Hosts");
    ASSERT_EQ(0u, hosts.find("CoroutineHost:2:")) << hosts;
    // The text is name, component count and instance ID. Taking what follows the last colon turns
    // "CoroutineHost:2:-14" into -14.
    const int hostID = std::stoi(hosts.substr(hosts.rfind(':') + 1));
    Object* host = FindObjectByInstanceID(hostID);
    ASSERT_NE(nullptr, host);
    m_Destroy.push_back(hostID);
    EXPECT_TRUE(KeptOverLevelLoads(hostID));
    // Taken before any further frame, as the expected end times count from here: with a start of
    // 10, a ends at 11 and b at 12.
    const int start = m_Time->GetFrameCount();
    Frame();
    EXPECT_EQ("CoroutineHost (running):1:" + std::to_string(hostID), ProbeText("HostProbe", "Hosts")) << "a's component went";
    Frame();
    EXPECT_EQ("CoroutineHost (running):0:" + std::to_string(hostID), ProbeText("HostProbe", "Hosts"));
    MonoClass* probe = mono_class_from_name(ProbeImage(), "DurozTests", "HostProbe");
    MonoString* events = nullptr;
    // A static field lives in the class's per-domain vtable, so no probe instance is needed. The
    // call writes the string reference into events.
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), probe), mono_class_get_field_from_name(probe, "Events"), &events);
    EXPECT_EQ("a ended at " + std::to_string(start + 1) + ";b ended at " + std::to_string(start + 2) + ";", ToText(reinterpret_cast<MonoObject*>(events)));

    // A destroyed host object is made again.
    DestroyObjectImmediate(host);
    // Nothing runs between the destruction and this call, so asking for the host is enough to get
    // a new one. It starts with no components and the plain name.
    const std::string again = ProbeText("HostProbe", "Hosts");
    ASSERT_EQ(0u, again.find("CoroutineHost:0:")) << again;
    const int againID = std::stoi(again.substr(again.rfind(':') + 1));
    EXPECT_NE(hostID, againID);
    m_Destroy.push_back(againID);
}

TEST_F(CoroutineHostTest, TheSpawnerMakesOneCloneNamedWithoutTheSuffixAndRemovesItself)
{
    GameObject* prefab = MakeGameObject(false);
    prefab->SetName("Spawned");
    std::vector<int> spawners;
    // The first round has to make the clone; the second has to find it and make no other. The
    // count is therefore two in both rounds, where a second clone would give three.
    for (int round = 0; round < 2; round++)
    {
        MonoBehaviour* spawner = AddGameBehaviour("Spawner", "PersistentPrefabSpawner");
        MonoObject* instance = spawner->GetInstance();
        ASSERT_NE(nullptr, instance);
        MonoClass* klass = mono_object_get_class(instance);
        // Both fields are set before the first frame, since the spawner acts on them and is gone
        // by the time that frame ends.
        mono_field_set_value(instance, mono_class_get_field_from_name(klass, "ObjectName"), String("Spawned"));
        mono_field_set_value(instance, mono_class_get_field_from_name(klass, "Prefab"), GetScriptingObject(prefab));
        spawners.push_back(spawner->GetGameObject()->GetInstanceID());
        Frame();
        EXPECT_EQ(nullptr, FindObjectByInstanceID(spawners.back())) << "the spawner's own object went";
        const std::vector<Duroz::GameObject*> named = GameObjectsNamed("Spawned");
        ASSERT_EQ(2u, named.size()) << "the prefab and one clone";
        // The search promises no order, so the clone is whichever of the two is not the prefab.
        Duroz::GameObject* clone = named[0] == prefab ? named[1] : named[0];
        // The second round meets the same clone, so its ID is recorded once.
        if (round == 0)
            m_Destroy.push_back(clone->GetInstanceID());
        EXPECT_TRUE(KeptOverLevelLoads(clone->GetInstanceID()));
        // Found from now on, as a clone of an active prefab is.
        clone->Activate();
    }
}
