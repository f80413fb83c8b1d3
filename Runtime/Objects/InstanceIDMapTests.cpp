/*
 * Exercises the instance-ID map through its public functions, with a fake persistent source
 * standing behind it. The fixture installs a fresh source for each test, so a test can preset
 * which IDs are loadable and then check which reads and unpersist calls reached it. Creation modes
 * decide whether an object is mapped at once, mapped later by an explicit registration, or not at
 * all, and the tests follow the lookups, loads and destruction that result. Instance IDs are
 * picked by hand except where a run-time ID is wanted, which is asked for with ID 0 or through
 * Create.
 */
#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <vector>
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
    // Stands in for the persistent manager: knows objects by ID and records what it is asked.
    class FakePersistentSource : public PersistentObjectSource
    {
    public:
        Object* ReadObject(int instanceID) override
        {
            // Recorded before the lookup, so a request for an ID with no file still shows up in
            // the list.
            reads.push_back(instanceID);
            return Produce(instanceID);
        }
        Object* ReadObjectThreaded(int instanceID) override
        {
            threadedReads.push_back(instanceID);
            return Produce(instanceID);
        }
        bool IsObjectAvailable(int instanceID) override { return files.count(instanceID) != 0; }
        void MakeObjectUnpersistent(int instanceID, int mode) override { unpersisted.push_back(std::make_pair(instanceID, mode)); }
        void InstanceIDToSerializedObjectIdentifier(int instanceID, int32_t& fileID, int32_t& pathID) override
        {
            fileID = 1;
            pathID = instanceID / 2;
        }
        int SerializedObjectIdentifierToInstanceID(int32_t fileID, int32_t pathID) override { return fileID * 1000 + pathID * 2; }

        std::map<int, int> files; // instance ID -> class ID
        std::vector<int> reads;
        std::vector<int> threadedReads;
        std::vector<std::pair<int, int>> unpersisted;

    private:
        // Null for an ID absent from files. A known ID yields a new object on every call, with no
        // check for an earlier one, so the callers' map lookup is what keeps an ID from being
        // loaded twice.
        Object* Produce(int instanceID)
        {
            std::map<int, int>::iterator it = files.find(instanceID);
            if (it == files.end())
                return nullptr;
            // The default mode enters the object into the map during creation, so the next lookup
            // of the ID finds it without another read.
            Object* object = CreateObjectFromClassID(it->second, instanceID, kMemBaseObject, kCreateObjectDefault);
            object->SetIsPersistent(true);
            return object;
        }
    };

    class InstanceIDMapTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            SetPersistentObjectSource(&source);
        }
        FakePersistentSource source;
    };
}

// The process's first run-time IDs: checked when this test has the process to itself, as it
// has under CTest.
TEST_F(InstanceIDMapTest, RunTimeIDsCountDownFromMinus12ThenFromMinus10002)
{
    // The counter is shared by the whole process, so exact values hold only when no other test has
    // drawn from it.
    if (testing::UnitTest::GetInstance()->test_to_run_count() != 1)
        GTEST_SKIP() << "other tests in this process have taken run-time IDs";
    EXPECT_EQ(-12, Create<EditorExtension>()->GetInstanceID());
    EXPECT_EQ(-14, Create<EditorExtension>()->GetInstanceID());
    EXPECT_EQ(-16, Create<EditorExtension>()->GetInstanceID());
    // The counter stands above -10000 after three IDs, so it drops to -10000 and the next object
    // gets one step below that, -10002.
    EnsureInstanceIDCounterBelow(-10000);
    EXPECT_EQ(-10002, Create<EditorExtension>()->GetInstanceID());
    // The counter only ever goes down.
    EnsureInstanceIDCounterBelow(-10000);
    // Had the second call set the counter back to -10000, this object would receive -10002 again
    // and collide with the live one.
    EXPECT_EQ(-10004, Create<EditorExtension>()->GetInstanceID());
}

TEST_F(InstanceIDMapTest, CreationModesDecideWhetherTheObjectEntersTheMap)
{
    Object* entered = CreateObjectFromClassID(kClassID_EditorExtension, 100, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(100, entered->GetInstanceID());
    EXPECT_EQ(entered, FindObjectByInstanceIDLocked(100));

    // This mode gives the object its ID and class but leaves it out of the map until
    // RegisterWithInstanceID, so a loading thread can finish an object before others can find it.
    Object* loaded = CreateObjectFromClassID(kClassID_EditorExtension, 102, kMemBaseObject, kCreateObjectFromNonMainThread);
    EXPECT_EQ(102, loaded->GetInstanceID());
    EXPECT_EQ(kClassID_EditorExtension, loaded->GetClassID());
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(102));
    {
        AutoLockObjectCreation lock;
        loaded->RegisterWithInstanceID();
    }
    EXPECT_EQ(loaded, FindObjectByInstanceIDLocked(102));

    {
        AutoLockObjectCreation lock;
        // This mode leaves locking to the caller, hence the enclosing scope. The plain lookup is
        // used inside it, the Locked one outside.
        Object* noLock = CreateObjectFromClassID(kClassID_EditorExtension, 104, kMemBaseObject, kCreateObjectDefaultNoLock);
        EXPECT_EQ(noLock, FindObjectByInstanceID(104));
        // ID 0 requests a run-time ID. Its value depends on what ran before, so only the sign is
        // checked.
        Object* runTime = CreateObjectFromClassID(kClassID_EditorExtension, 0, kMemBaseObject, kCreateObjectDefaultNoLock);
        EXPECT_LT(runTime->GetInstanceID(), 0);
        EXPECT_EQ(runTime, FindObjectByInstanceID(runTime->GetInstanceID()));
    }

    // 100 and 102 are mapped by now and become 0; 106 was never created and must survive.
    int ids[] = { 100, 106, 102, 0 };
    {
        AutoLockObjectCreation lock;
        ClearLoadedInstanceIDs(ids, 4);
    }
    EXPECT_EQ(0, ids[0]);
    EXPECT_EQ(106, ids[1]);
    EXPECT_EQ(0, ids[2]);
}

TEST_F(InstanceIDMapTest, AnObjectRefusedATakenIDLeavesTheHoldersEntryAlone)
{
    Object* first = CreateObjectFromClassID(kClassID_EditorExtension, 200, kMemBaseObject, kCreateObjectDefault);
    // Creation still returns an object when the ID is taken; only the map entry is refused.
    Object* second = CreateObjectFromClassID(kClassID_EditorExtension, 200, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(first, FindObjectByInstanceIDLocked(200));
    // Removal has to check that the entry is this very object. Erasing by ID alone would drop the
    // first object from the map while it is still alive.
    DestroySingleObject(second);
    EXPECT_EQ(first, FindObjectByInstanceIDLocked(200));
}

TEST_F(InstanceIDMapTest, DestroyingLeavesTheMapAndTellsThePersistentManager)
{
    Object* runTime = Create<EditorExtension>();
    int id = runTime->GetInstanceID();
    DestroySingleObject(runTime);
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(id));
    // The object was never marked persistent, so its destruction is not reported to the source.
    EXPECT_TRUE(source.unpersisted.empty());
    DestroySingleObject(nullptr);

    Object* persistent = CreateObjectFromClassID(kClassID_EditorExtension, 300, kMemBaseObject, kCreateObjectDefault);
    persistent->SetIsPersistent(true);
    DestroySingleObject(persistent);
    ASSERT_EQ(1u, source.unpersisted.size());
    // Destroying a persistent object reports mode 1, while UnloadObject below reports mode 0.
    EXPECT_EQ(std::make_pair(300, 1), source.unpersisted[0]);

    CreateObjectFromClassID(kClassID_EditorExtension, 302, kMemBaseObject, kCreateObjectDefault);
    UnloadObject(302);
    EXPECT_EQ(std::make_pair(302, 0), source.unpersisted[1]);
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(302));
    // No object has ID 304, yet the source is still told.
    UnloadObject(304);
    EXPECT_EQ(std::make_pair(304, 0), source.unpersisted[2]);
}

TEST_F(InstanceIDMapTest, ObjectsThatNeverEnteredTheMapAreDeletedWithoutIt)
{
    Object* held = CreateObjectFromClassID(kClassID_EditorExtension, 400, kMemBaseObject, kCreateObjectDefault);
    Object* loose = CreateObjectFromClassID(kClassID_EditorExtension, 400, kMemBaseObject, kCreateObjectFromNonMainThread);
    // Both objects carry ID 400, so this deletion must leave the map untouched or the held object
    // would become unfindable.
    DeleteObjectNoUnregister(loose);
    EXPECT_EQ(held, FindObjectByInstanceIDLocked(400));
}

TEST_F(InstanceIDMapTest, AvailabilityAndLoadingGoThroughThePersistentManager)
{
    source.files[500] = kClassID_GameObject;
    // Nothing is loaded yet, so the answer comes from the source's files.
    EXPECT_TRUE(IsObjectAvailable(500));
    EXPECT_FALSE(IsObjectAvailable(502));

    Object* loaded = ResolveInstanceID(500);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(kClassID_GameObject, loaded->GetClassID());
    EXPECT_EQ(std::vector<int>{ 500 }, source.reads);
    EXPECT_TRUE(IsObjectAvailable(500));
    // The second resolution is served by the map, which the unchanged read count confirms.
    EXPECT_EQ(loaded, ResolveInstanceID(500));
    EXPECT_EQ(1u, source.reads.size());

    // Run-time objects are never loaded.
    EXPECT_EQ(nullptr, ResolveInstanceID(-600));
    EXPECT_EQ(nullptr, LoadObjectFromPersistentManager(0));
    EXPECT_EQ(nullptr, ResolveInstanceID(0));
    EXPECT_EQ(1u, source.reads.size());
}

TEST_F(InstanceIDMapTest, OtherThreadsLookUpUnderTheLockAndLoadThreaded)
{
    source.files[700] = kClassID_EditorExtension;
    Object* runTime = Create<EditorExtension>();
    Object* foundRunTime = nullptr;
    Object* loaded = nullptr;
    // Starts as a non-null dummy, so the null seen later can only have come from the call on the
    // worker.
    Object* missing = reinterpret_cast<Object*>(1);
    std::thread worker([&]() {
        foundRunTime = InstanceIDToObjectThreadSafe(runTime->GetInstanceID());
        loaded = InstanceIDToObjectThreadSafe(700);
        missing = InstanceIDToObjectThreadSafe(-702);
    });
    // The results and the source's lists are plain data written by the worker; joining first makes
    // them readable here without a lock.
    worker.join();
    EXPECT_EQ(runTime, foundRunTime);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(700, loaded->GetInstanceID());
    EXPECT_EQ(nullptr, missing);
    // Only 700 was read: the run-time object came from the map, and the negative ID -702 was not
    // passed on to the source.
    EXPECT_EQ(std::vector<int>{ 700 }, source.threadedReads);
    EXPECT_TRUE(source.reads.empty());

    // On the main thread the same call resolves like a reference.
    EXPECT_EQ(loaded, InstanceIDToObjectThreadSafe(700));
}

TEST_F(InstanceIDMapTest, FindObjectsOfTypeWalksTheMap)
{
    // Created in the order 810, 804, 802, 806, so the ascending results below show that sorting
    // goes by instance ID and not by creation.
    Object* transform = CreateObjectFromClassID(kClassID_Transform, 810, kMemBaseObject, kCreateObjectDefault);
    Object* gameObject = CreateObjectFromClassID(kClassID_GameObject, 804, kMemBaseObject, kCreateObjectDefault);
    Object* collider = CreateObjectFromClassID(kClassID_BoxCollider, 802, kMemBaseObject, kCreateObjectDefault);
    Object* renderer = CreateObjectFromClassID(kClassID_MeshRenderer, 806, kMemBaseObject, kCreateObjectDefault);

    dynamic_array<int> ids;
    // The game object is not a component, which leaves three of the four.
    EXPECT_EQ(3, Object::FindAllDerivedObjects(kClassID_Component, &ids, true));
    ASSERT_EQ(3u, ids.size());
    EXPECT_EQ(802, ids[0]);
    EXPECT_EQ(806, ids[1]);
    EXPECT_EQ(810, ids[2]);
    // A null array asks for the count alone. The box collider is counted through its base class.
    EXPECT_EQ(1, FindObjectIDsOfType(kClassID_Collider, nullptr, false));
    // Expects exactly the four objects above, so the map must hold nothing else when this test
    // runs.
    EXPECT_EQ(4, Object::FindAllDerivedObjects(kClassID_Object, nullptr, false));

    dynamic_array<Object*> objects;
    EXPECT_EQ(4, FindObjectsOfType(kClassID_EditorExtension, &objects, true));
    ASSERT_EQ(4u, objects.size());
    EXPECT_EQ(collider, objects[0]);
    EXPECT_EQ(gameObject, objects[1]);
    EXPECT_EQ(renderer, objects[2]);
    EXPECT_EQ(transform, objects[3]);
}

// The live game managers, kept beside the map, are the map's own: the same objects as a walk
// over every object finds, through creation, refused IDs and destruction.
TEST_F(InstanceIDMapTest, TheLiveGameManagersAreThoseOfTheMap)
{
    auto walked = []() {
        dynamic_array<Object*> objects;
        FindObjectsOfType(kClassID_GameManager, &objects, false);
        // Neither source promises an order, so both lists are sorted by address to make them
        // comparable.
        std::sort(objects.begin(), objects.end());
        return std::vector<Object*>(objects.begin(), objects.end());
    };
    auto kept = []() {
        dynamic_array<Object*> objects;
        FindGameManagers(&objects);
        std::sort(objects.begin(), objects.end());
        return std::vector<Object*>(objects.begin(), objects.end());
    };
    // Managers may exist before the test starts, so later counts are taken relative to this list.
    const std::vector<Object*> before = walked();
    EXPECT_EQ(before, kept());

    Object* time = CreateObjectFromClassID(kClassID_TimeManager, 0, kMemBaseObject, kCreateObjectDefault);
    Object* render = CreateObjectFromClassID(kClassID_RenderSettings, 900, kMemBaseObject, kCreateObjectDefault);
    Object* refused = CreateObjectFromClassID(kClassID_RenderSettings, 900, kMemBaseObject, kCreateObjectDefault);
    Object* unmapped = CreateObjectFromClassID(kClassID_TagManager, 904, kMemBaseObject, kCreateObjectFromNonMainThread);
    CreateObjectFromClassID(kClassID_Transform, 902, kMemBaseObject, kCreateObjectDefault);
    // Two of the five new objects count: the refused one lost ID 900 to render, the unmapped one
    // was never entered, and the transform is no manager.
    EXPECT_EQ(before.size() + 2, walked().size());
    EXPECT_EQ(walked(), kept());

    // Destroying the refused object must not take render out of the map or out of the kept
    // managers.
    DestroySingleObject(refused);
    EXPECT_EQ(render, FindObjectByInstanceIDLocked(900));
    EXPECT_EQ(walked(), kept());
    DestroySingleObject(render);
    DestroySingleObject(time);
    DeleteObjectNoUnregister(unmapped);
    EXPECT_EQ(before, walked());
    EXPECT_EQ(before, kept());
}

TEST_F(InstanceIDMapTest, ImmediateDestructionFlag)
{
    EXPECT_FALSE(GetDisableImmediateDestruction());
    SetDisableImmediateDestruction(true);
    EXPECT_TRUE(GetDisableImmediateDestruction());
    // The flag outlives the test, so it is put back for whatever runs next in the process.
    SetDisableImmediateDestruction(false);
    EXPECT_FALSE(GetDisableImmediateDestruction());
}

// The loading thread enters objects while the main thread resolves references: every lookup
// sees either nothing or the finished object, also while the map is rebuilt to grow.
TEST_F(InstanceIDMapTest, ResolvingWhileAnotherThreadInsertsIsSafe)
{
    // With no source, an ID that is not mapped yet resolves to null instead of being sent to the
    // fake, whose lists have no locking.
    SetPersistentObjectSource(nullptr);
    const int count = 70000;
    std::atomic<int> inserted(0);
    std::thread loader([&]() {
        for (int i = 1; i <= count; i++)
        {
            // Built outside the lock and the map, then registered under the lock, so that other
            // threads can reach it only when it is complete.
            Object* object = CreateObjectFromClassID(kClassID_EditorExtension, i * 2, kMemBaseObject, kCreateObjectFromNonMainThread);
            AutoLockObjectCreation lock;
            object->RegisterWithInstanceID();
            // Stored after registration: a value of i means that IDs 2 to 2 * i have been entered.
            inserted.store(i);
        }
    });
    int checked = 0;
    while (inserted.load() < count)
    {
        int known = inserted.load();
        // The step grows with the count to keep each pass to about sixteen lookups. With 80 known,
        // it is 11 and visits 2, 13, 24 and so on up to 156.
        for (int id = 2; id <= known * 2; id += 1 + known / 8)
        {
            // Steps can land on odd numbers, which are no IDs; 13 becomes 12.
            int even = id & ~1;
            Object* object = ResolveInstanceID(even);
            if (object != nullptr)
            {
                ASSERT_EQ(even, object->GetInstanceID());
                checked++;
            }
            // References take a lookup of their own.
            Object* referenced = PPtr<Object>::FromInstanceID(even).Resolve();
            if (referenced != nullptr)
            {
                ASSERT_EQ(even, referenced->GetInstanceID());
            }
        }
    }
    loader.join();
    // Without this, the test could pass with every lookup in the loop having returned null.
    EXPECT_GT(checked, 0);
    // Once the loader is done, all IDs from 2 to 140000 must be found, so no entry was lost while
    // the map grew.
    for (int i = 1; i <= count; i++)
        ASSERT_NE(nullptr, ResolveInstanceID(i * 2)) << i;
}
