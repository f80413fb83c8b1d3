/*
 * Fills LoadAwakeQueue objects with fake engine objects and checks which of them awake, in what
 * order and with which mode. A fake takes whatever class ID a test gives it, and its AwakeFromLoad
 * appends to gAwakes, so the tests compare recorded sequences with expected ones. The fixture's
 * Make creates the objects and notes the IDs of those in the map, which TearDown destroys. The
 * record list, the execution orders and the installed callback are process-wide, so the fixture
 * resets them around its tests.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <vector>
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"

namespace
{
    // Holds copies of the values, so a record can still be read after its object has been
    // destroyed.
    struct AwakeRecord
    {
        int instanceID;
        int classID;
        int mode;
    };
    std::vector<AwakeRecord> gAwakes;

    // Any class ID: the queue reads it from the flags word, as it does for engine classes.
    class AwakeRecorder : public Object
    {
    public:
        AwakeRecorder(MemoryLabel label, CreationMode mode)
            : Object(label, mode) {}
        int GetClassIDVirtual() const override { return m_ClassID; }
        void AwakeFromLoad(AwakeFromLoadMode mode) override
        {
            gAwakes.push_back(AwakeRecord{ GetInstanceID(), GetClassID(), (int)mode });
            // Zero means nothing to destroy; otherwise the target dies in the middle of the
            // queue's pass.
            if (m_DestroyOnAwake != 0)
                DestroySingleObject(FindObjectByInstanceIDLocked(m_DestroyOnAwake));
        }

        int m_ClassID = kClassID_Object;
        int m_DestroyOnAwake = 0;
    };

    // At file scope because the callback is a plain function pointer and can carry no state of its
    // own.
    std::map<int, int> gExecutionOrders;
    int ExecutionOrderOf(Object& behaviour)
    {
        std::map<int, int>::const_iterator found = gExecutionOrders.find(behaviour.GetInstanceID());
        return found != gExecutionOrders.end() ? found->second : 0;
    }

    class LoadAwakeQueueTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gAwakes.clear();
            gExecutionOrders.clear();
        }
        void TearDown() override
        {
            // The callback outlives the test, so leaving it installed would give later behaviours
            // orders from this file's map.
            SetScriptExecutionOrderCallback(nullptr);
            // IDs are kept instead of pointers because an awake may already have destroyed one of
            // the objects.
            for (int id : m_IDs)
                DestroySingleObject(FindObjectByInstanceIDLocked(id));
        }

        // In the map under a run-time ID, or under the given ID.
        AwakeRecorder* Make(int classID, int instanceID = 0, bool registered = true)
        {
            AwakeRecorder* object = static_cast<AwakeRecorder*>(ProduceObject<AwakeRecorder>(kMemBaseObject, kCreateObjectDefault));
            // Must precede WriteClassIDToFlags, or the flags word would hold the default
            // kClassID_Object for the queue to read.
            object->m_ClassID = classID;
            if (instanceID == 0)
                AllocateNextLowestInstanceID(object);
            else
            {
                object->SetInstanceID(instanceID);
                object->WriteClassIDToFlags();
                if (registered)
                    InsertObjectIntoIDMapLocked(object);
            }
            // An object left out of the map is not noted; the test that asks for one adds the ID
            // once it has been registered.
            if (registered)
                m_IDs.push_back(object->GetInstanceID());
            return object;
        }

        static std::vector<int> AwokenClasses()
        {
            std::vector<int> classes;
            for (const AwakeRecord& record : gAwakes)
                classes.push_back(record.classID);
            return classes;
        }
        static std::vector<int> AwokenIDs()
        {
            std::vector<int> ids;
            for (const AwakeRecord& record : gAwakes)
                ids.push_back(record.instanceID);
            return ids;
        }

        std::vector<int> m_IDs;
    };
}

TEST(LoadAwakeQueue, ClassesGoToTheQueueOfTheFirstMatchingTest)
{
    struct Case
    {
        int classID;
        int queue;
    };
    const Case cases[] = {
        { kClassID_TimeManager, 0 },
        { kClassID_InputManager, 0 },
        { kClassID_Texture2D, 1 },
        { kClassID_Object, 1 },
        { 1001, 1 },
        { kClassID_Rigidbody, 2 },
        { kClassID_Rigidbody2D, 2 },
        { kClassID_Canvas, 3 },
        { kClassID_GameObject, 4 },
        { kClassID_Transform, 4 },
        { kClassID_MeshRenderer, 4 },
        { kClassID_Camera, 4 },
        { kClassID_Animator, 5 },
        { kClassID_TerrainData, 6 },
        { kClassID_MonoBehaviour, 7 },
    };
    // The table covers queues 0 to 7; kClassID_Object and 1001 are expected in queue 1 beside the
    // texture.
    for (const Case& c : cases)
        EXPECT_EQ(c.queue, LoadAwakeQueue::QueueIndexForClassID(c.classID)) << ClassIDToString(c.classID) << " " << c.classID;
}

TEST_F(LoadAwakeQueueTest, ManagersBeforeAssetsBeforeBodiesBeforeGameObjectsAndRenderers)
{
    AwakeRecorder* renderer = Make(kClassID_MeshRenderer);
    AwakeRecorder* texture = Make(kClassID_Texture2D);
    AwakeRecorder* gameObject = Make(kClassID_GameObject);
    AwakeRecorder* body = Make(kClassID_Rigidbody);
    AwakeRecorder* timeManager = Make(kClassID_TimeManager);

    LoadAwakeQueue queue(kMemTempAlloc);
    // The renderer is added first but expected last, so the order of adding cannot produce the
    // result.
    for (Object* object : std::vector<Object*>{ renderer, texture, gameObject, body, timeManager })
        queue.Add(*object);
    EXPECT_EQ(1u, queue.GetQueue(0).size());
    EXPECT_EQ(2u, queue.GetQueue(4).size());
    queue.AwakeFromLoadSortedByInstanceID(kAwakeFromLoadQueue);

    // Stops here on a wrong count, because the lines below index up to gAwakes[4].
    ASSERT_EQ(5u, gAwakes.size());
    const std::vector<int> classes = AwokenClasses();
    EXPECT_EQ((std::vector<int>{ kClassID_TimeManager, kClassID_Texture2D, kClassID_Rigidbody }), std::vector<int>(classes.begin(), classes.begin() + 3));
    // Run-time IDs count down: within the queue the later-made game object comes first.
    EXPECT_EQ(gameObject->GetInstanceID(), gAwakes[3].instanceID);
    EXPECT_EQ(renderer->GetInstanceID(), gAwakes[4].instanceID);
    for (const AwakeRecord& record : gAwakes)
        EXPECT_EQ(kAwakeFromLoadQueue, record.mode);
}

TEST_F(LoadAwakeQueueTest, CanvasesBeforeGameObjectsAndAnimatorsAfterThem)
{
    // One object for each of queues 2 to 7, added in the queue order 5, 4, 3, 2, 6, 7, must awake
    // in ascending queue order.
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Add(*Make(kClassID_Animator));
    queue.Add(*Make(kClassID_GameObject));
    queue.Add(*Make(kClassID_Canvas));
    queue.Add(*Make(kClassID_Rigidbody2D));
    queue.Add(*Make(kClassID_TerrainData));
    queue.Add(*Make(kClassID_MonoBehaviour));
    queue.AwakeFromLoadInScriptOrder(kAwakeActivated);
    EXPECT_EQ((std::vector<int>{ kClassID_Rigidbody2D, kClassID_Canvas, kClassID_GameObject, kClassID_Animator, kClassID_TerrainData,
                                 kClassID_MonoBehaviour }),
              AwokenClasses());
    EXPECT_EQ(kAwakeActivated, gAwakes[0].mode);
}

TEST_F(LoadAwakeQueueTest, BehavioursAwakeByExecutionOrderWithTiesByDescendingID)
{
    AwakeRecorder* a = Make(kClassID_MonoBehaviour, 20);
    AwakeRecorder* b = Make(kClassID_MonoBehaviour, 30);
    AwakeRecorder* c = Make(kClassID_MonoBehaviour, 40);
    // 30 comes first with -5; 20 and 40 tie at 10, and the larger ID goes first although 20 was
    // added before it.
    gExecutionOrders = { { 20, 10 }, { 30, -5 }, { 40, 10 } };
    SetScriptExecutionOrderCallback(ExecutionOrderOf);

    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Add(*a);
    queue.Add(*b);
    queue.Add(*c);
    queue.AwakeFromLoadInScriptOrder(kAwakeCreatedByCode);
    EXPECT_EQ((std::vector<int>{ 30, 40, 20 }), AwokenIDs());

    // A plain list of IDs breaks ties the other way.
    std::vector<int> ids = { 40, 20, 30 };
    // The same tie now puts 20 before 40.
    std::sort(ids.begin(), ids.end(), CompareInstanceIDsByScriptExecutionOrder);
    EXPECT_EQ((std::vector<int>{ 30, 20, 40 }), ids);
}

TEST_F(LoadAwakeQueueTest, ExecutionOrderIsZeroWithoutTheBridgeOrForOtherClasses)
{
    AwakeRecorder* behaviour = Make(kClassID_MonoBehaviour, 50);
    AwakeRecorder* texture = Make(kClassID_Texture2D, 52);
    // Both IDs have an order here, so a zero for either comes from the missing callback or from
    // the class, not from a missing entry.
    gExecutionOrders = { { 50, 7 }, { 52, 9 } };
    EXPECT_EQ(0, GetScriptExecutionOrder(behaviour->GetInstanceID()));
    SetScriptExecutionOrderCallback(ExecutionOrderOf);
    EXPECT_EQ(7, GetScriptExecutionOrder(behaviour->GetInstanceID()));
    EXPECT_EQ(0, GetScriptExecutionOrder(texture->GetInstanceID()));
    // Neither this ID nor the next belongs to an object, so there is no behaviour to ask the
    // callback about.
    EXPECT_EQ(0, GetScriptExecutionOrder(0));
    EXPECT_EQ(0, GetScriptExecutionOrder(123456));
}

TEST_F(LoadAwakeQueueTest, AnObjectDestroyedByAnEarlierAwakeIsSkipped)
{
    for (int byScriptOrder = 0; byScriptOrder < 2; byScriptOrder++)
    {
        gAwakes.clear();
        AwakeRecorder* victim = Make(kClassID_GameObject);
        AwakeRecorder* destroyer = Make(kClassID_Texture2D);
        AwakeRecorder* survivor = Make(kClassID_MonoBehaviour);
        // The destroyer sits in queue 1 and the victim in queue 4, so the victim dies while still
        // waiting. Its pointer was queued beforehand, and waking it by that pointer alone would
        // touch a deleted object.
        destroyer->m_DestroyOnAwake = victim->GetInstanceID();
        LoadAwakeQueue queue(kMemTempAlloc);
        queue.Add(*victim);
        queue.Add(*destroyer);
        queue.Add(*survivor);
        if (byScriptOrder)
            queue.AwakeFromLoadInScriptOrder(kAwakeActivated);
        else
            queue.AwakeFromLoadSortedByInstanceID(kAwakeFromLoadQueue);
        // The survivor in queue 7 shows that the pass goes on after the skipped entry.
        EXPECT_EQ((std::vector<int>{ destroyer->GetInstanceID(), survivor->GetInstanceID() }), AwokenIDs()) << byScriptOrder;
    }
}

TEST_F(LoadAwakeQueueTest, SortedAwakeIsAscendingByIDWhateverTheOrderOfAdding)
{
    const int ids[] = { 88, 12, 64, 30 };
    LoadAwakeQueue sorted(kMemTempAlloc);
    LoadAwakeQueue inOrder(kMemTempAlloc);
    // Both queues hold the same four objects, so only the way of waking differs between the two
    // results.
    for (int id : ids)
    {
        AwakeRecorder* object = Make(kClassID_Texture2D, id);
        sorted.Add(*object);
        inOrder.Add(*object);
    }
    sorted.AwakeFromLoadQueue(1, kAwakeFromLoadQueue);
    EXPECT_EQ((std::vector<int>{ 12, 30, 64, 88 }), AwokenIDs());

    gAwakes.clear();
    inOrder.AwakeFromLoadInScriptOrder(kAwakeCreatedByCode);
    EXPECT_EQ((std::vector<int>{ 88, 12, 64, 30 }), AwokenIDs());

    // Only the one queue asked for.
    gAwakes.clear();
    sorted.AwakeFromLoadQueue(0, kAwakeFromLoadQueue);
    // Index 8 equals kQueueCount, one past the last queue, and must awake nothing, like the empty
    // queue 0.
    sorted.AwakeFromLoadQueue(8, kAwakeFromLoadQueue);
    EXPECT_TRUE(gAwakes.empty());
}

TEST_F(LoadAwakeQueueTest, RegisteringEntersObjectsMadeOutsideTheMap)
{
    AwakeRecorder* outside = Make(kClassID_Texture2D, 7002, false);
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(7002));
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Add(*outside);
    queue.RegisterObjectsWithInstanceID();
    // Now in the map, so TearDown has to destroy it.
    m_IDs.push_back(7002);
    EXPECT_EQ(outside, FindObjectByInstanceIDLocked(7002));
    queue.AwakeFromLoadSortedByInstanceID(kAwakeFromLoadQueue);
    EXPECT_EQ((std::vector<int>{ 7002 }), AwokenIDs());
}

TEST_F(LoadAwakeQueueTest, QueuesGrowAndClearOneByOneOrAll)
{
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Reserve(16);
    // Queue 0 starts without storage, so the capacity checked further down comes from adding
    // alone.
    EXPECT_EQ(0u, queue.GetQueue(0).capacity());
    for (int i = 1; i < LoadAwakeQueue::kQueueCount; i++)
        EXPECT_GE(queue.GetQueue(i).capacity(), 16u);

    AwakeRecorder* manager = Make(kClassID_TimeManager);
    // The same object added five times gives five entries: duplicates are not merged. They end at
    // capacity 8, as doubling through 4 gives.
    for (int i = 0; i < 5; i++)
        queue.Add(*manager);
    EXPECT_EQ(5u, queue.GetQueue(0).size());
    EXPECT_EQ(8u, queue.GetQueue(0).capacity());
    // The reference points into the queue's storage, so it may be read only before ClearQueue(0),
    // which gives that storage up.
    const LoadAwakeQueue::Entry& entry = queue.GetQueue(0)[0];
    EXPECT_EQ(manager, entry.object);
    EXPECT_EQ(manager->GetInstanceID(), entry.instanceID);
    EXPECT_EQ(kClassID_TimeManager, entry.classID);

    queue.Add(*Make(kClassID_Texture2D));
    queue.ClearQueue(0);
    EXPECT_EQ(0u, queue.GetQueue(0).size());
    EXPECT_EQ(0u, queue.GetQueue(0).capacity());
    EXPECT_EQ(1u, queue.GetQueue(1).size());
    queue.Clear();
    EXPECT_EQ(0u, queue.GetQueue(1).size());
    queue.AwakeFromLoadSortedByInstanceID(kAwakeFromLoadQueue);
    EXPECT_TRUE(gAwakes.empty());
}
