#include <gtest/gtest.h>
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ViewIDAllocator.h"
#include "Runtime/Objects/WorldPlayState.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Tests/Support/NetworkTestFixture.h"

TEST(ViewIDAllocatorTest, TheStockCountsRequestedBatchesAndIsTakenFrontFirst)
{
    struct Case
    {
        int size, minimum, ownBatches, requested, expected;
    };
    const Case kCases[] = {
        { 50, 100, 0, 0, 2 },  // nothing in stock
        { 50, 100, 1, 0, 2 },  // batch 0 holds 49
        { 50, 100, 2, 0, 1 },  // 99
        { 50, 100, 3, 0, 0 },  // 149
        { 50, 100, 2, 1, 0 },  // 99 and one on its way
        { 50, 0, 0, 0, 0 },    // no minimum
        { 50, -5, 0, 0, 0 },
        { 7, 30, 0, 0, 5 },    // rounded up
    };
    for (const Case& c : kCases)
    {
        ViewIDAllocator allocator;
        allocator.Initialize(c.size, c.minimum, 0, -1);
        for (int i = 0; i < c.ownBatches; i++)
            allocator.AddOwnBatch(allocator.AllocateBatch(0));
        allocator.AddRequested(c.requested);
        EXPECT_EQ(c.expected, allocator.RequiredBatches()) << c.size << " " << c.minimum << " " << c.ownBatches << " " << c.requested;
    }

    ViewIDAllocator allocator;
    allocator.Initialize(2, 0, 0, -1);
    allocator.AddOwnBatch(allocator.AllocateBatch(0));
    allocator.AddOwnBatch(allocator.AllocateBatch(0));
    std::vector<uint32_t> ids;
    for (int i = 0; i < 4; i++)
        ids.push_back(allocator.AllocateViewID().m_ID);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 3, 0 }), ids) << "batch 0 starts at 1; an empty stock gives the unassigned ID";
}

TEST(ViewIDAllocatorTest, OwnersAreTheBatchOwnersOnAServerAndThisClientOrTheServerOnAClient)
{
    ViewIDAllocator server;
    server.Initialize(50, 100, 0, -1);
    server.AllocateBatch(0);
    server.AllocateBatch(4);
    ViewIDAllocator client;
    client.Initialize(50, 100, 0, 4);
    client.AddReceivedBatch(1);
    struct Case
    {
        NetworkViewID id;
        int onServer, onClient;
    };
    const Case kCases[] = {
        { NetworkViewID::AllocatedID(0), 0, 0 },        { NetworkViewID::AllocatedID(49), 0, 0 },
        { NetworkViewID::AllocatedID(50), 4, 4 },       { NetworkViewID::AllocatedID(99), 4, 4 },
        { NetworkViewID::AllocatedID(100), -1, 0 },     { NetworkViewID::AllocatedID(0xFFFFFFFFu), -1, 0 },
        { NetworkViewID::SceneID(75), 0, 0 },
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(c.onServer, server.FindOwner(c.id)) << c.id.ToString();
        EXPECT_EQ(c.onClient, client.FindOwner(c.id)) << c.id.ToString();
    }
}

namespace
{
    class SceneViewIDTest : public NetworkTesting::NetworkTest
    {
    protected:
        void TearDown() override
        {
            SetWorldPlaying(true);
            NetworkTest::TearDown();
        }
        NetworkView* AddView(const char* name)
        {
            GameObject* gameObject = MakeGameObject(name);
            return static_cast<NetworkView*>(AddComponent(*gameObject, kClassID_NetworkView, nullptr));
        }
    };
}

TEST_F(SceneViewIDTest, LoadedViewsGetUniqueSceneIDsOutsidePlayAndKeepTheirsWhilePlaying)
{
    SetWorldPlaying(false);
    NetworkView* first = AddView("first");
    NetworkView* second = AddView("second");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(NetworkViewID::SceneID(1), first->GetViewID());
    EXPECT_EQ(NetworkViewID::SceneID(2), second->GetViewID());
    EXPECT_EQ(second, m_Manager->FindView(NetworkViewID::SceneID(2)));

    struct Case
    {
        NetworkViewID stored;
        NetworkViewID expected;
        const char* logged;
    };
    const Case kCases[] = {
        { NetworkViewID::SceneID(1), NetworkViewID::SceneID(3), "Fixing invalid scene view ID SceneID: 1 Level Prefix: 0" },
        { NetworkViewID::SceneID(0), NetworkViewID::SceneID(3), "Fixing invalid scene view ID SceneID: 0 Level Prefix: 0" },
        { NetworkViewID::AllocatedID(9), NetworkViewID::SceneID(3), "Fixing invalid scene view ID AllocatedID: 9" },
        { NetworkViewID::SceneID(40), NetworkViewID::SceneID(40), nullptr },
    };
    NetworkView* third = AddView("third");
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.stored.ToString());
        LogEntryCapture log;
        third->SetViewIDField(c.stored);
        third->SetupSceneViewID();
        EXPECT_EQ(c.expected, third->GetViewID());
        EXPECT_EQ(c.logged != nullptr ? 1u : 0u, log.Size()) << log.Describe();
        if (c.logged != nullptr)
        {
            EXPECT_EQ(1, log.Count(c.logged, kLogModeLog));
        }
    }
    EXPECT_EQ(NetworkViewID::SceneID(41), m_Manager->AllocateSceneViewID());

    SetWorldPlaying(true);
    third->SetViewIDField(NetworkViewID::SceneID(1));
    third->SetupSceneViewID();
    EXPECT_EQ(NetworkViewID::SceneID(1), third->GetViewID()) << "while playing the stored ID stays";

    LogEntryCapture log;
    EXPECT_EQ(nullptr, m_Manager->FindView(NetworkViewID::SceneID(77)));
    EXPECT_EQ(1, log.Count("View ID SceneID: 77 Level Prefix: 0 not found during lookup. Strange behaviour may occur"));
}

TEST_F(SceneViewIDTest, ANewPlayersSlotIsInScopeOfEveryViewAndItsInitialStateUnsent)
{
    NetworkView* view = AddView("view");
    view->SetInitialStateSent(0, true);
    view->SetScopeBit(0, false);
    EXPECT_EQ(0, m_Manager->AllocatePlayerSlot());
    EXPECT_EQ(1, m_Manager->AllocatePlayerSlot());
    EXPECT_TRUE(view->GetScopeBit(0));
    EXPECT_TRUE(view->GetScopeBit(1));
    EXPECT_TRUE(view->GetInitialStateSent(0)) << "a new last slot only comes into scope";
    m_Manager->Disconnect(0, true);
    EXPECT_FALSE(view->GetInitialStateSent(0)) << "a session's end forgets the initial states";
    view->SetInitialStateSent(0, true);
    EXPECT_EQ(0, m_Manager->AllocatePlayerSlot()) << "the slots were freed";
}
