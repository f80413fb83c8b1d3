#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Player/UserList.h"

namespace
{
    // Every entry's peer points back at it.
    void ExpectConsistent(const UserList& list)
    {
        for (int i = 0; i < (int)list.GetSize(); i++)
        {
            const UserList::Entry& entry = list.GetEntry(i);
            if (entry.indexInOther == -1)
            {
                const UserListNode* node = static_cast<const UserListNode*>(entry.other);
                EXPECT_EQ(&list, node->GetList()) << i;
                EXPECT_EQ(i, node->GetIndex()) << i;
                continue;
            }
            const UserList* peer = static_cast<const UserList*>(entry.other);
            ASSERT_LT(entry.indexInOther, (int)peer->GetSize()) << i;
            EXPECT_EQ(&list, peer->GetEntry(entry.indexInOther).other) << i;
            EXPECT_EQ(i, peer->GetEntry(entry.indexInOther).indexInOther) << i;
        }
    }

    class UserListTest : public ObjectModelTest
    {
    protected:
        void TearDown() override
        {
            LightAction() = nullptr;
            ObjectModelTest::TearDown();
        }
    };
}

TEST_F(UserListTest, ClearUnlinksFromEveryPeerAndKeepsTheirBackIndices)
{
    UserList a(nullptr), b(nullptr), c(nullptr);
    UserListNode node(nullptr);
    b.AddUser(c);
    a.AddUser(b);
    b.AddUser(c);
    node.SetTarget(&b);
    a.AddUser(c);
    ASSERT_EQ(4u, b.GetSize());

    a.Clear();
    EXPECT_EQ(0u, a.GetSize());
    EXPECT_EQ(3u, b.GetSize());
    EXPECT_EQ(2u, c.GetSize());
    for (const UserList* list : { &a, &b, &c })
        ExpectConsistent(*list);

    b.Clear();
    EXPECT_FALSE(node.IsConnected());
    EXPECT_EQ(-1, node.GetIndex());
    EXPECT_EQ(0u, c.GetSize());
}

TEST_F(UserListTest, RemoveIndexMovesTheLastEntryAndUpdatesItsPeer)
{
    UserList list(nullptr), peer(nullptr);
    UserListNode first(nullptr), middle(nullptr), last(nullptr);
    first.SetTarget(&list);
    middle.SetTarget(&list);
    list.AddUser(peer);
    last.SetTarget(&list);

    // The last entry only shortens the list.
    last.Clear();
    ASSERT_EQ(3u, list.GetSize());
    EXPECT_EQ(&first, list.GetEntry(0).other);
    EXPECT_EQ(&middle, list.GetEntry(1).other);
    EXPECT_EQ(&peer, list.GetEntry(2).other);

    // The first takes the last entry, whose peer list learns its new index.
    first.Clear();
    ASSERT_EQ(2u, list.GetSize());
    EXPECT_EQ(&peer, list.GetEntry(0).other);
    EXPECT_EQ(0, peer.GetEntry(0).indexInOther);
    EXPECT_EQ(1, middle.GetIndex());
    ExpectConsistent(list);
    ExpectConsistent(peer);

    // And a node moved by a removal knows its new index.
    list.AddUser(peer);
    peer.Clear();
    ASSERT_EQ(1u, list.GetSize());
    EXPECT_EQ(0, middle.GetIndex());
    ExpectConsistent(list);
}

TEST_F(UserListTest, ANodeLinkedElsewhereLeavesItsFirstList)
{
    UserList one(nullptr), two(nullptr);
    UserListNode node(nullptr), other(nullptr);
    node.SetTarget(&one);
    other.SetTarget(&one);
    node.SetTarget(&two);
    EXPECT_EQ(1u, one.GetSize());
    EXPECT_EQ(1u, two.GetSize());
    EXPECT_EQ(&two, node.GetList());
    ExpectConsistent(one);
    ExpectConsistent(two);
}

namespace
{
    // The receiving light's node and its neighbour's unlink while being notified.
    struct Unlinking
    {
        std::vector<Object*> targets;
        std::vector<std::unique_ptr<UserListNode>> nodes;
    };
    Unlinking* gUnlinking = nullptr;

    void UnlinkSelfAndNeighbour(Object* receiver)
    {
        for (size_t i = 0; i < gUnlinking->targets.size(); i++)
        {
            if (gUnlinking->targets[i] != receiver)
                continue;
            gUnlinking->nodes[i]->Clear();
            if (i > 0)
                gUnlinking->nodes[i - 1]->Clear();
        }
    }
}

TEST_F(UserListTest, SendMessageVisitsEachEntryOnceWhileReceiversUnlink)
{
    Unlinking unlinking;
    gUnlinking = &unlinking;
    UserList list(nullptr);
    for (int i = 0; i < 5; i++)
    {
        Object* light = CreateObjectFromClassID(kClassID_Light, 0, kMemBaseObject, kCreateObjectDefault);
        unlinking.targets.push_back(light);
        unlinking.nodes.emplace_back(new UserListNode(light));
        unlinking.nodes.back()->SetTarget(&list);
    }
    LightAction() = &UnlinkSelfAndNeighbour;
    RecordedMessages().clear();

    list.SendMessage(kOnTransformChanged);
    // The last unlinks itself and the one before; the next notified is the one before those.
    std::vector<Object*> received;
    for (const RecordedMessage& message : RecordedMessages())
        received.push_back(message.receiver);
    EXPECT_EQ((std::vector<Object*>{ unlinking.targets[4], unlinking.targets[2], unlinking.targets[0] }), received);
    EXPECT_EQ(0u, list.GetSize());
    gUnlinking = nullptr;
}
