/*
 * Checks how manager slots are filled and emptied: the class ID each slot takes, what destruction
 * does to a slot, and how validation and level collection treat missing and doubled managers.
 * Every test starts from null slots and makes its managers by class ID through the slot table.
 * Slots below kGlobalManagerCount are global, and those from there up to kManagerCount belong to
 * the level. Validation reports on the global ones, while collection also creates the level
 * managers that are missing.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "Runtime/Objects/GameManager.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class GameManagerTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            // CreateManager looks its class up by slot, so the class IDs must be in the context
            // before a test body runs.
            SetupManagerClassIDsForContext();
            for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
                SetManagerPtrInContext(slot, nullptr);
        }

        static Object* CreateManager(int slot)
        {
            return CreateObjectFromClassID(GetManagerContext().m_ManagerClassIDs[slot], 0, kMemBaseObject, kCreateObjectDefault);
        }

        // One manager of every global slot, made without awakes; by slot.
        static std::vector<Object*> CreateGlobalManagers()
        {
            std::vector<Object*> managers;
            // Pushed in slot order, so managers[slot] is that slot's manager; the validation test
            // indexes the result this way.
            for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; slot++)
                managers.push_back(CreateManager(slot));
            return managers;
        }
    };
}

TEST_F(GameManagerTest, SlotsTakeTheClassIDsOfTheirManagers)
{
    // Slot first, class ID second. Slots left out, such as 3, 4 and 6, are not covered.
    const std::pair<int, int> expected[] = { { 0, 129 }, { 1, 13 }, { 2, 78 }, { 5, 116 }, { 7, 5 }, { 8, 98 }, { 10, 141 }, { 11, 47 }, { 12, 147 }, { 16, 19 }, { 17, 29 }, { 18, 104 }, { 20, 157 }, { 21, 196 } };
    for (const auto& slot : expected)
        EXPECT_EQ(slot.second, GetManagerContext().m_ManagerClassIDs[slot.first]) << slot.first;
}

TEST_F(GameManagerTest, AManagerLeavesItsSlotWhenDestroyed)
{
    Object* render = CreateManager(ManagerContext::kRenderSettings);
    // Registered by hand, so that the destruction below is the one thing that can empty the slot.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, render);
    EXPECT_EQ(render, GetManagerFromContext(ManagerContext::kRenderSettings));
    EXPECT_EQ(render, GetManagerPtrFromContext(ManagerContext::kRenderSettings));
    DestroySingleObject(render);
    EXPECT_EQ(nullptr, GetManagerFromContext(ManagerContext::kRenderSettings));
}

TEST_F(GameManagerTest, ValidationNamesMissingAndDoubledGlobalManagersOnly)
{
    std::vector<Object*> managers = CreateGlobalManagers();
    // A second TagManager beside the one in the vector makes a doubled global manager; the next
    // line makes a missing one.
    CreateManager(ManagerContext::kTagManager);
    DestroySingleObject(managers[ManagerContext::kInputManager]);
    Object* render = CreateManager(ManagerContext::kRenderSettings);
    CreateManager(ManagerContext::kHaloManager);
    CreateManager(ManagerContext::kHaloManager);

    core::string text;
    ValidateGlobalManagers(text);
    // The doubled halo managers and the absent scene settings must not appear here, because both
    // are level managers.
    EXPECT_EQ(" Missing InputManager Too many instances of TagManager", text);
    EXPECT_EQ(managers[ManagerContext::kPlayerSettings], GetManagerFromContext(ManagerContext::kPlayerSettings));
    EXPECT_EQ(nullptr, GetManagerFromContext(ManagerContext::kInputManager));
    // A doubled manager leaves its slot null: validation picks no winner.
    EXPECT_EQ(nullptr, GetManagerFromContext(ManagerContext::kTagManager));
    // A single level manager is still put in its slot, although level slots are never named in the
    // text.
    EXPECT_EQ(render, GetManagerFromContext(ManagerContext::kRenderSettings));
    EXPECT_EQ(nullptr, GetManagerFromContext(ManagerContext::kHaloManager));
    EXPECT_EQ(nullptr, GetManagerFromContext(ManagerContext::kSceneSettings));
}

TEST_F(GameManagerTest, CollectingAfterALoadKeepsOneOfDoubledManagersAndCreatesMissingOnes)
{
    CreateGlobalManagers();
    Object* first = CreateManager(ManagerContext::kRenderSettings);
    Object* second = CreateManager(ManagerContext::kRenderSettings);
    LoadAwakeQueue queue(kMemTempAlloc);

    ScopedLogCapture log;
    CollectLevelGameManagers(queue);
    EXPECT_TRUE(log.Contains("Multiple managers are loaded of type: RenderSettings"));
    // The lower address wins, not the one created first, so the expected object can differ from
    // run to run.
    EXPECT_EQ(std::min(first, second), GetManagerFromContext(ManagerContext::kRenderSettings));
    for (int slot = ManagerContext::kGlobalManagerCount; slot < ManagerContext::kManagerCount; slot++)
    {
        Object* manager = GetManagerFromContext(slot);
        // An assert, since the lines after it dereference the manager.
        ASSERT_NE(nullptr, manager) << slot;
        EXPECT_EQ(GetManagerContext().m_ManagerClassIDs[slot], manager->GetClassID());
        EXPECT_STREQ(ClassIDToString(manager->GetClassID()), manager->GetName());
    }
    EXPECT_FALSE(log.Contains("Loading manager failed"));
}

TEST_F(GameManagerTest, DestroyingTheLevelManagersEmptiesOnlyTheLevelSlots)
{
    CreateGlobalManagers();
    LoadAwakeQueue queue(kMemTempAlloc);
    CollectLevelGameManagers(queue);
    dynamic_array<int> ids(kMemTempAlloc);
    CollectLevelGameManagerIDs(ids);
    EXPECT_EQ(5u, ids.size());
    // Scene settings come first in the collected IDs.
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kSceneSettings)->GetInstanceID(), ids[0]);

    DestroyLevelGameManagers();
    // Checks both directions: a global slot such as kTagManager must still hold its manager, and a
    // level slot must be null.
    for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
        EXPECT_EQ(slot >= ManagerContext::kGlobalManagerCount, GetManagerFromContext(slot) == nullptr) << slot;
    // The IDs were taken before the destruction, because the slots no longer lead to the objects.
    for (uint32_t i = 0; i < ids.size(); i++)
        EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(ids[i]));
}

TEST_F(GameManagerTest, FindGameManagerOfClassSearchesTheSortedList)
{
    Object* tags = CreateManager(ManagerContext::kTagManager);
    Object* time = CreateManager(ManagerContext::kTimeManager);
    GameManagerList list(kMemTempAlloc);
    // Entries must be pushed in the order the search expects, as push_back does not sort.
    list.push_back(GameManagerEntry{ kClassID_TimeManager, time->GetInstanceID() });
    list.push_back(GameManagerEntry{ kClassID_TagManager, tags->GetInstanceID() });
    EXPECT_EQ(time, FindGameManagerOfClass(list, kClassID_TimeManager));
    EXPECT_EQ(tags, FindGameManagerOfClass(list, kClassID_TagManager));
    EXPECT_EQ(nullptr, FindGameManagerOfClass(list, kClassID_InputManager));
    EXPECT_EQ(nullptr, FindGameManagerOfClass(GameManagerList(kMemTempAlloc), kClassID_TagManager));
}
