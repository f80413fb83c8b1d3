#include <gtest/gtest.h>
#include "Runtime/Objects/ListLinks.h"

namespace
{
    struct Node : ListLinks<Node>
    {
    };
}

TEST(ListLinksTest, MembersJoinAtTheEndAndUnlinkAllLeavesTheHeadEmpty)
{
    Node head;
    head.MakeEmptyHead();
    EXPECT_TRUE(head.IsEmptyHead());

    Node a;
    Node b;
    a.InsertBefore(head);
    b.InsertBefore(head);
    EXPECT_FALSE(head.IsEmptyHead());
    EXPECT_EQ(&a, head.next);
    EXPECT_EQ(&b, a.next);
    EXPECT_EQ(&head, b.next);
    EXPECT_EQ(&b, head.previous);

    head.UnlinkMembers();
    EXPECT_TRUE(head.IsEmptyHead());
    EXPECT_EQ(&head, head.previous);
    EXPECT_FALSE(a.IsInList());
    EXPECT_FALSE(b.IsInList());
    // Unlinked members no longer reach the head.
    a.RemoveFromList();
    EXPECT_TRUE(head.IsEmptyHead());
}
