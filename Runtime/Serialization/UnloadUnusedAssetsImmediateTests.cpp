/*
 * Runs the collector on small object graphs and checks which objects survive, what the console
 * summary says and how the scripting hooks are used. The fixture installs fake hooks that share
 * their data through function-local statics: a test lists the IDs the managed walk shall report,
 * and the hooks record what they were asked to do. Objects are tracked by pointer and instance ID,
 * because an object may be gone when its fate is checked. TearDown removes hooks, managers and
 * objects, so that no test finds another's leftovers in the global instance-ID map.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PreloadData.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Serialization/SerializationTestObjects.h"
#include "Runtime/Serialization/UnloadUnusedAssetsImmediate.h"
#include "Runtime/Shaders/Material.h"

namespace
{
    // The hooks are plain function pointers and cannot carry a test's data, so they reach it
    // through statics like this one. SetUp has to empty them, as they outlive each test.
    std::vector<int>& ReportedByManagedWalk()
    {
        static std::vector<int> ids;
        return ids;
    }
    std::vector<int>& Disabled()
    {
        static std::vector<int> ids;
        return ids;
    }

    // Reports the listed IDs from the statics; records the behaviours it is asked to walk from.
    class ListedManagedWalk : public ManagedReferenceWalk
    {
    public:
        explicit ListedManagedWalk(ManagedLivenessVisitor& visitor)
            : m_Visitor(visitor) {}
        void WalkFromStatics() override
        {
            for (int instanceID : ReportedByManagedWalk())
                m_Visitor.MarkInstanceID(instanceID);
        }
        // Records the visit and marks nothing, so a script's managed fields keep no object alive
        // in these tests.
        void WalkFromBehaviour(Object& behaviour) override { walkedBehaviours.push_back(behaviour.GetInstanceID()); }

        std::vector<int> walkedBehaviours;

    private:
        ManagedLivenessVisitor& m_Visitor;
    };

    struct ManagedWalkRecord
    {
        int begun = 0;
        int ended = 0;
        // Stays -1 when no walk was begun, which tells that case from a walk with no candidates.
        int capacity = -1;
        std::vector<int> walkedBehaviours;
    };
    ManagedWalkRecord& TheManagedWalkRecord()
    {
        static ManagedWalkRecord record;
        return record;
    }

    ManagedReferenceWalk* BeginListedWalk(ManagedLivenessVisitor& visitor, int capacity)
    {
        TheManagedWalkRecord().begun++;
        TheManagedWalkRecord().capacity = capacity;
        return DUROZ_NEW(ListedManagedWalk, kMemTempAlloc)(visitor);
    }

    void EndListedWalk(ManagedReferenceWalk* walk)
    {
        // The record takes its copy before the walk is deleted, since the test reads it after the
        // run. The cast holds because BeginListedWalk is the hook installed beside this one and
        // creates just this type.
        TheManagedWalkRecord().ended++;
        ListedManagedWalk* listed = static_cast<ListedManagedWalk*>(walk);
        TheManagedWalkRecord().walkedBehaviours = listed->walkedBehaviours;
        DUROZ_DELETE(listed, kMemTempAlloc);
    }

    void RecordDisable(Object& behaviour)
    {
        // Reads the ID from the object itself, which works because the collector calls this hook
        // before it deletes anything.
        Disabled().push_back(behaviour.GetInstanceID());
    }

    class UnloadUnusedAssetsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ReportedByManagedWalk().clear();
            Disabled().clear();
            TheManagedWalkRecord() = ManagedWalkRecord();
            SetUnusedAssetScriptingHooks(UnusedAssetScriptingHooks{ &BeginListedWalk, &EndListedWalk, &RecordDisable });
        }
        void TearDown() override
        {
            SetUnusedAssetScriptingHooks(UnusedAssetScriptingHooks{ nullptr, nullptr, nullptr });
            // The slots are cleared first so that none is left pointing at a manager deleted
            // below.
            for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
                SetManagerPtrInContext(slot, nullptr);
            // The objects are listed before the first deletion, so the map is not walked while it
            // shrinks. The loop relies on each deletion destroying that one object and no other in
            // the list.
            dynamic_array<Object*> live(kMemTempAlloc);
            FindObjectsOfType(kClassID_Object, &live, false);
            for (Object* object : live)
                DeleteObjectInternal(object);
        }

        template<class T>
        static T* Make(int instanceID = 0)
        {
            // With the default of 0 the creation call picks the ID, which lets many objects be
            // made side by side. The cast is unchecked and relies on T::kClassID naming T itself.
            return static_cast<T*>(CreateObjectFromClassID(T::kClassID, instanceID, kMemBaseObject, kCreateObjectDefault));
        }

        static TestNode* MakeNode(bool protectedByHideFlag)
        {
            TestNode* node = CreateTestObject<TestNode>();
            // The value has to share a bit with the mask the collector tests in IsProtected;
            // otherwise the node would be no root.
            if (protectedByHideFlag)
                node->SetHideFlags(4);
            return node;
        }

        // A game object in the scene with a Transform and the component.
        static Duroz::GameObject* MakeSceneObject(Duroz::Component* component)
        {
            Duroz::GameObject* gameObject = Make<Duroz::GameObject>();
            gameObject->AddComponentNoNotify(*Make<Transform>());
            if (component != nullptr)
                gameObject->AddComponentNoNotify(*component);
            return gameObject;
        }

        // Compares the pointer without reading through it, so it may be asked about a destroyed
        // object. It also gives false when the ID has passed to a different object.
        static bool Alive(const Object* object, int instanceID) { return FindObjectByInstanceIDLocked(instanceID) == object; }
        static int Count() { return FindObjectsOfType(kClassID_Object, nullptr, false); }

        // Runs the collector; the summary's first line.
        static std::string Unload(bool managed)
        {
            ScopedLogCapture log;
            UnloadUnusedAssetsImmediate(managed);
            const std::string& text = log.Text();
            // The summary opens with a newline, so the search starts at position 1 and finds the
            // one that ends the first line. The returned text includes both.
            size_t end = text.find('\n', 1);
            return text.substr(0, end == std::string::npos ? text.size() : end + 1);
        }
    };

    // The ID is read while the object still exists; afterwards it can no longer be asked for.
    struct Tracked
    {
        Object* object;
        int instanceID;
    };
    Tracked Track(Object* object) { return Tracked{ object, object->GetInstanceID() }; }
}

TEST_F(UnloadUnusedAssetsTest, UnreferencedRuntimeAssetsGoUnlessProtected)
{
    Tracked loose = Track(Make<Duroz::Material>());
    Tracked kept = Track(Make<Duroz::Material>());
    kept.object->SetHideFlags(4);
    // Neither protected nor referenced: its class alone makes it a root. That leaves the loose
    // material as the one object to unload.
    Tracked bundle = Track(Make<AssetBundle>());
    const int before = Count();

    ScopedLogCapture log;
    UnloadUnusedAssetsImmediate(false);
    const std::string text = log.Text();
    EXPECT_FALSE(Alive(loose.object, loose.instanceID));
    EXPECT_TRUE(Alive(kept.object, kept.instanceID));
    EXPECT_TRUE(Alive(bundle.object, bundle.instanceID));

    const std::string first = "\nUnloading 1 unused Assets to reduce memory usage. Loaded Objects now: " + std::to_string(before - 1) + ".\n";
    ASSERT_EQ(first, text.substr(0, first.size())) << text;
    // The timings line, read back and printed again, is the same text.
    const char* const timings = "Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n";
    const std::string rest = text.substr(first.size());
    float total = -1, find = -1, mapping = -1, mark = -1, deletion = -1;
    // Whitespace in a scanf format matches any amount of whitespace, so this checks the words and
    // the five numbers but not the spacing. Printing the values again and comparing the text
    // covers the spacing and the line ends.
    ASSERT_EQ(5, sscanf(rest.c_str(), timings, &total, &find, &mapping, &mark, &deletion)) << rest;
    char again[512];
    snprintf(again, sizeof(again), timings, total, find, mapping, mark, deletion);
    EXPECT_EQ(std::string(again), rest.substr(0, strlen(again)));
    // The total also spans steps that are not timed singly, so it is at least the sum of these
    // three.
    EXPECT_GE(total, find + mapping + mark);
}

TEST_F(UnloadUnusedAssetsTest, SceneObjectsStayAndKeepWhatTheyReferAlive)
{
    Tracked filter = Track(Make<MeshFilter>());
    Duroz::GameObject* scene = MakeSceneObject(static_cast<Duroz::Component*>(filter.object));
    Tracked sceneObject = Track(scene);
    // Its game object and transform are referenced by nothing, and stay because they are dropped
    // from the candidates before the sweep.
    Tracked lonelyScene = Track(MakeSceneObject(nullptr));
    Tracked loose = Track(Make<Texture2D>());
    Tracked parked = Track(MakeNode(true));
    Tracked used = Track(Make<Texture2D>());
    Tracked usedLater = Track(Make<Texture2D>());
    Tracked usedByUnused = Track(Make<Texture2D>());
    static_cast<TestNode*>(parked.object)->m_Next = PPtr<Object>(used.object);
    TestNode* chained = MakeNode(false);
    static_cast<TestNode*>(parked.object)->m_Others.push_back(PPtr<Object>(chained));
    // The chain runs from parked through chained to usedLater, two steps from the root, so the
    // last texture survives only if marked objects are visited in turn. The reference in m_Weak
    // counts like the others.
    chained->m_Weak = PPtr<Object>(usedLater.object);
    TestNode* unused = MakeNode(false);
    unused->m_Next = PPtr<Object>(usedByUnused.object);
    const int before = Count();

    // The three are loose, unused and usedByUnused. The last is referenced, but by an object that
    // is itself not reached.
    EXPECT_EQ("\nUnloading 3 unused Assets to reduce memory usage. Loaded Objects now: " + std::to_string(before - 3) + ".\n", Unload(false));
    EXPECT_TRUE(Alive(sceneObject.object, sceneObject.instanceID));
    EXPECT_TRUE(Alive(lonelyScene.object, lonelyScene.instanceID));
    EXPECT_TRUE(Alive(filter.object, filter.instanceID));
    EXPECT_TRUE(Alive(used.object, used.instanceID));
    EXPECT_TRUE(Alive(usedLater.object, usedLater.instanceID)) << "references of a kept object are followed";
    EXPECT_FALSE(Alive(loose.object, loose.instanceID));
    EXPECT_FALSE(Alive(usedByUnused.object, usedByUnused.instanceID));
}

TEST_F(UnloadUnusedAssetsTest, AssetsOnlyALeafRefersToGo)
{
    ResourceManager* resources = Make<ResourceManager>();
    // The slot makes the manager a root. As a leaf class it is marked without being visited, so
    // its entry for the texture does not count.
    SetManagerPtrInContext(ManagerContext::kResourceManager, resources);
    Tracked indexed = Track(Make<Texture2D>());
    resources->AddResource("textures/indexed", PPtr<Object>(indexed.object));
    PreloadData* preload = Make<PreloadData>();
    // The same check for an object that is a root through its hide flags: protection keeps the
    // preload data but not the assets it lists.
    preload->SetHideFlags(4);
    Tracked preloaded = Track(Make<Texture2D>());
    preload->m_Assets.push_back(PPtr<Object>(preloaded.object));

    Unload(false);
    EXPECT_TRUE(Alive(resources, resources->GetInstanceID())) << "managers are roots";
    EXPECT_TRUE(Alive(preload, preload->GetInstanceID()));
    EXPECT_FALSE(Alive(indexed.object, indexed.instanceID));
    EXPECT_FALSE(Alive(preloaded.object, preloaded.instanceID));
}

TEST_F(UnloadUnusedAssetsTest, AScriptWithoutGameObjectIsNotifiedAndDeleted)
{
    Tracked script = Track(Make<MonoBehaviour>());
    Tracked attached = Track(Make<MonoBehaviour>());
    // The game object makes this script a root, which is the one difference between the two.
    MakeSceneObject(static_cast<Duroz::Component*>(attached.object));

    Unload(true);
    EXPECT_FALSE(Alive(script.object, script.instanceID));
    EXPECT_TRUE(Alive(attached.object, attached.instanceID));
    // The exact list shows that the surviving script received no disable call.
    EXPECT_EQ((std::vector<int>{ script.instanceID }), Disabled());
}

TEST_F(UnloadUnusedAssetsTest, ManagedReferencesKeepAssetsOnlyWhenIncluded)
{
    for (bool managed : { true, false })
    {
        TheManagedWalkRecord() = ManagedWalkRecord();
        Tracked texture = Track(Make<Texture2D>());
        // The ID is reported in both rounds. In the second the walk must not even begin, so the
        // list has no effect and the texture goes.
        ReportedByManagedWalk() = { texture.instanceID };
        Unload(managed);
        EXPECT_EQ(managed, Alive(texture.object, texture.instanceID)) << managed;
        EXPECT_EQ(managed ? 1 : 0, TheManagedWalkRecord().begun) << managed;
        EXPECT_EQ(TheManagedWalkRecord().begun, TheManagedWalkRecord().ended) << managed;
    }
}

TEST_F(UnloadUnusedAssetsTest, OneManagedWalkServesTheStaticsAndEveryMarkedBehaviour)
{
    Tracked attached = Track(Make<MonoBehaviour>());
    MakeSceneObject(static_cast<Duroz::Component*>(attached.object));
    Tracked loose = Track(Make<MonoBehaviour>());
    Tracked kept = Track(Make<MonoBehaviour>());
    // This script has no game object, so the report from the statics is all that keeps it alive.
    ReportedByManagedWalk() = { kept.instanceID };
    const int candidates = Count();

    Unload(true);
    EXPECT_EQ(1, TheManagedWalkRecord().begun);
    EXPECT_EQ(1, TheManagedWalkRecord().ended);
    // Count was taken before the run and includes the two objects that FindLiveObjects then
    // removes.
    EXPECT_EQ(candidates - 2, TheManagedWalkRecord().capacity) << "the scene game object and its transform are no candidates";
    std::vector<int> walked = TheManagedWalkRecord().walkedBehaviours;
    // The order of the visits depends on the stack and the instance-ID map, so both lists are
    // sorted before they are compared.
    std::sort(walked.begin(), walked.end());
    std::vector<int> expected = { attached.instanceID, kept.instanceID };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, walked) << "a behaviour the walk reached is walked from in turn; an unused one is not";
    EXPECT_FALSE(Alive(loose.object, loose.instanceID));
    EXPECT_EQ((std::vector<int>{ loose.instanceID }), Disabled());
}

TEST_F(UnloadUnusedAssetsTest, CandidatesAreFoundOnBothSidesOfTheDirectTableLimit)
{
    struct Case
    {
        int largest;
        bool direct;
    };
    // The cases sit just below the limit, on it and just above it. The referenced texture carries
    // the largest positive ID and is no root, so it takes part in choosing the lookup.
    for (const Case& c : { Case{ 63999, true }, Case{ 64000, false }, Case{ 64002, false } })
    {
        const int largest = c.largest;
        TestNode* root = MakeNode(true);
        Tracked referenced = Track(Make<Texture2D>(largest));
        // Two below the largest, so it goes through the same lookup as the referenced texture but
        // must come out unmarked.
        Tracked unreferenced = Track(Make<Texture2D>(largest - 2));
        Tracked runtime = Track(Make<Texture2D>());
        root->m_Others.push_back(PPtr<Object>(referenced.object));
        root->m_Others.push_back(PPtr<Object>(runtime.object));
        Unload(false);
        EXPECT_TRUE(Alive(referenced.object, referenced.instanceID)) << largest;
        EXPECT_TRUE(Alive(runtime.object, runtime.instanceID)) << largest;
        EXPECT_FALSE(Alive(unreferenced.object, unreferenced.instanceID)) << largest;
        EXPECT_EQ(c.direct, DidLastUnloadUseDirectTableForTesting()) << largest;
        // The survivors have to go before the next round, where their IDs are needed again: 64000
        // is the referenced texture of the second case and the unreferenced one of the third. The
        // protected root would otherwise also keep its references alive.
        DestroySingleObject(referenced.object);
        DestroySingleObject(runtime.object);
        DestroySingleObject(root);
    }
}
