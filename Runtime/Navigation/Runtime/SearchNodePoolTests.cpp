/*
 * Exercises the node pool, the heap and pushSearchNode, which joins the two. The pool hands out
 * nodes by ref until its array is full, and the heap orders pointers to such nodes by their total.
 * pushSearchNode takes a node from the pool, fills in cost, parent and tag, and puts it on the
 * heap. Both containers must be initialized before use.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Navigation/Runtime/SearchNodePool.h"

TEST(SearchNodePool, NodesAreFoundByRefUntilThePoolIsFullOrCleared)
{
    dtSearchNodePool pool;
    // Four refs over two buckets put at least two of them in one bucket, so the lookups below also
    // have to tell apart refs that collide.
    ASSERT_TRUE(pool.initialize(4, 2));
    std::vector<dtSearchNode*> nodes;
    for (dtPolyRef ref : { 10u, 20u, 30u, 40u })
    {
        dtSearchNode* node = pool.getNode(ref);
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(ref, node->ref);
        EXPECT_EQ(0u, node->parentAndState);
        EXPECT_EQ(0.0f, node->total);
        EXPECT_EQ(uint32_t(nodes.size()), pool.indexOf(node));
        nodes.push_back(node);
    }
    // A full pool refuses a ref it doesn't know, yet getNode still returns the nodes it already
    // holds, as the loop below shows.
    EXPECT_EQ(nullptr, pool.getNode(50));
    EXPECT_EQ(nullptr, pool.findNode(50));
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(nodes[i], pool.getNode(nodes[i]->ref));
        EXPECT_EQ(nodes[i], pool.findNode(nodes[i]->ref));
    }
    EXPECT_EQ(4, pool.count());
    nodes[2]->total = 9.0f;
    pool.clear();
    EXPECT_EQ(0, pool.count());
    for (dtPolyRef ref : { 10u, 20u, 30u, 40u })
        EXPECT_EQ(nullptr, pool.findNode(ref));
    // The array still holds the old data; a new node starts from zero.
    EXPECT_EQ(9.0f, nodes[2]->total);
    // Ref 30 had the third node before the clear; now it gets the first, because handing out
    // starts again at index 0.
    dtSearchNode* again = pool.getNode(30);
    EXPECT_EQ(nodes[0], again);
    EXPECT_EQ(0.0f, again->total);
}

TEST(SearchNodePool, SizesOutOfRangeAreRefused)
{
    // Each refused row has one size out of range: node counts 0 and 65536, hash sizes 3 and 0,
    // neither of which is a power of two.
    const struct
    {
        int nodes, hash;
        bool ok;
    } cases[] = { { 64, 32, true }, { 65535, 1, true }, { 0, 1, false }, { 65536, 16, false }, { 8, 3, false }, { 8, 0, false } };
    for (const auto& c : cases)
    {
        dtSearchNodePool pool;
        EXPECT_EQ(c.ok, pool.initialize(c.nodes, c.hash)) << c.nodes << " nodes, " << c.hash << " buckets";
        if (c.ok)
        {
            EXPECT_FALSE(pool.initialize(4, 4)) << "sized twice";
        }
    }
    dtSearchHeap heap;
    EXPECT_FALSE(heap.initialize(0));
    EXPECT_TRUE(heap.initialize(2));
}

TEST(SearchHeap, PopsByTotalAndEqualTotalsKeepTheirOrder)
{
    dtSearchNode n[6] = {};
    const float totals[6] = { 5.0f, 3.0f, 8.0f, 2.0f, 2.0f, 1.0f };
    dtSearchHeap heap;
    ASSERT_TRUE(heap.initialize(6));
    for (int i = 0; i < 6; i++)
    {
        n[i].total = totals[i];
        EXPECT_TRUE(heap.push(&n[i]));
    }
    dtSearchNode extra = {};
    EXPECT_FALSE(heap.push(&extra));
    EXPECT_EQ(6, heap.size());
    std::vector<float> order;
    while (!heap.empty())
        order.push_back(heap.pop()->total);
    EXPECT_EQ((std::vector<float>{ 1.0f, 2.0f, 2.0f, 3.0f, 5.0f, 8.0f }), order);
    EXPECT_EQ(nullptr, heap.pop());

    // A child pushed with its parent's total stays below it.
    dtSearchNode parent = {}, child = {};
    parent.total = child.total = 4.0f;
    heap.push(&parent);
    heap.push(&child);
    EXPECT_EQ(&parent, heap.pop());
    EXPECT_EQ(&child, heap.pop());

    // A lowered total moves up; a node the heap does not hold changes nothing.
    dtSearchNode a = {}, b = {}, c = {}, outside = {};
    a.total = 5.0f;
    b.total = 6.0f;
    c.total = 7.0f;
    heap.push(&a);
    heap.push(&b);
    heap.push(&c);
    // Writing the total alone doesn't reorder the heap; modify has to be called afterwards.
    c.total = 1.0f;
    heap.modify(&c);
    // The total of this node is 0, so it would be popped first if modify had taken it in.
    heap.modify(&outside);
    EXPECT_EQ(&c, heap.pop());
    EXPECT_EQ(&a, heap.pop());
    heap.clear();
    EXPECT_TRUE(heap.empty());
}

TEST(SearchHeap, PushSearchNodeOpensAndReopensOnlyAtALowerCost)
{
    dtSearchNodePool pool;
    dtSearchHeap heap;
    ASSERT_TRUE(pool.initialize(2, 2));
    ASSERT_TRUE(heap.initialize(2));
    pushSearchNode(pool, heap, 100, 3.0f, nullptr, 4);
    dtSearchNode* first = pool.findNode(100);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(3.0f, first->total);
    EXPECT_EQ(4.0f, first->position[0]);
    EXPECT_TRUE(first->isOpen());
    EXPECT_EQ(0u, first->parent());
    pushSearchNode(pool, heap, 200, 5.0f, first, 2);
    dtSearchNode* second = pool.findNode(200);
    ASSERT_NE(nullptr, second);
    // Parents are stored as pool index plus one, so 1 means the node at index 0 and 0 means no
    // parent.
    EXPECT_EQ(1u, second->parent());
    EXPECT_EQ(first, pool.parentOf(second));
    EXPECT_EQ(nullptr, pool.parentOf(first));
    // Not cheaper: nothing; cheaper: the new cost, parent and tag.
    pushSearchNode(pool, heap, 200, 5.0f, nullptr, 9);
    EXPECT_EQ(2.0f, second->position[0]);
    EXPECT_EQ(1u, second->parent());
    pushSearchNode(pool, heap, 200, 1.0f, nullptr, 9);
    EXPECT_EQ(1.0f, second->total);
    EXPECT_EQ(0u, second->parent());
    EXPECT_EQ(9.0f, second->position[0]);
    // With totals 3 and 1 in the heap, popping the second node proves that the lowered cost also
    // moved it up.
    EXPECT_EQ(second, heap.pop());
    // A closed node is not reopened; a full pool takes no new ref.
    second->parentAndState = kSearchNodeClosed;
    pushSearchNode(pool, heap, 200, 0.5f, nullptr, 1);
    EXPECT_EQ(1.0f, second->total);
    pushSearchNode(pool, heap, 300, 0.5f, nullptr, 1);
    EXPECT_EQ(nullptr, pool.findNode(300));
    // Only the first node is left: neither the closed ref 200 nor the refused ref 300 was pushed.
    EXPECT_EQ(1, heap.size());
}
