/*
 * Drives the queue with searches along a corridor of 250 quads, where the iterations a search
 * needs are known in advance. Exact budgets can therefore show which slot runs in which update,
 * how long a result is kept, and what invalidate does to the stamp. The fixture builds a new mesh
 * and queue for each test.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Navigation/Runtime/SearchQueue.h"
#include "Tests/Support/NavMeshFixtures.h"

namespace
{
    class SearchQueueTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            mesh = MakeNavMesh(2);
            ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_1x250", &corridor));
            ASSERT_TRUE(queue.initialize(256, 512, mesh.get()));
        }

        // A search along the corridor from its first quad to quad last: last + 1 iterations.
        uint32_t SubmitAlong(int last)
        {
            const float start[3] = { 0.05f, 0.0f, 0.05f };
            // Quads are 0.1 long and both points lie at quad centres: for last = 249 the end is at
            // z = 24.95.
            const float end[3] = { 0.05f, 0.0f, 0.1f * last + 0.05f };
            return queue.submit(corridor | 0, corridor | dtPolyRef(last), start, end, filter);
        }

        NavMeshPtr mesh;
        dtPolyRef corridor = 0;
        dtQueryFilter filter;
        dtSearchQueue queue;
    };
}

TEST_F(SearchQueueTest, ABudgetSpansUpdatesAndHoldsTheOtherSlots)
{
    // This search takes 250 iterations, so it uses 100, 100 and 50 of the three budgets; the
    // second one needs 4 and fits into the rest.
    const uint32_t first = SubmitAlong(249);
    const uint32_t second = SubmitAlong(3);
    ASSERT_NE(0u, first);
    EXPECT_EQ(first + 1, second);
    queue.advance(100);
    EXPECT_EQ(kNavInProgress, queue.statusOf(first));
    EXPECT_EQ(0u, queue.statusOf(second));
    queue.advance(100);
    EXPECT_EQ(kNavInProgress, queue.statusOf(first));
    EXPECT_EQ(0u, queue.statusOf(second));
    queue.advance(100);
    EXPECT_EQ(kNavSuccess, queue.statusOf(first));
    // The 50 iterations left in the third update serve the next slot.
    EXPECT_EQ(kNavSuccess, queue.statusOf(second));
    std::vector<dtPolyRef> path(300);
    int count = 0;
    uint32_t stamp = 0;
    EXPECT_EQ(kNavSuccess, queue.collect(first, path.data(), &count, &stamp, 300));
    EXPECT_EQ(250, count);
    EXPECT_EQ(corridor | 249, path[249]);
    EXPECT_EQ(mesh->revision, stamp);
    EXPECT_EQ(kNavFailure, queue.statusOf(first));
    EXPECT_EQ(kNavFailure, queue.collect(first, path.data(), &count, &stamp, 300));
    // The path has four quads, but maxPath 2 cuts it to the first two.
    EXPECT_EQ(kNavSuccess, queue.collect(second, path.data(), &count, &stamp, 2));
    EXPECT_EQ(2, count);
}

TEST_F(SearchQueueTest, EightSlotsHandlesAndUncollectedResults)
{
    std::vector<uint32_t> handles;
    for (int i = 0; i < 8; i++)
        handles.push_back(SubmitAlong(2));
    EXPECT_EQ(0u, SubmitAlong(2));
    for (size_t i = 0; i < handles.size(); i++)
    {
        EXPECT_NE(0u, handles[i]);
        if (i > 0)
        {
            EXPECT_EQ(handles[i - 1] + 1, handles[i]);
        }
    }
    queue.advance(1000);
    for (uint32_t h : handles)
        EXPECT_EQ(kNavSuccess, queue.statusOf(h));
    // Freed in the third update after the one that finished them.
    queue.advance(1000);
    queue.advance(1000);
    for (uint32_t h : handles)
        EXPECT_EQ(kNavSuccess, queue.statusOf(h));
    // The earlier two updates raised the slots' counters to 1 and 2; this one makes them 3, which
    // is over the limit.
    queue.advance(1000);
    for (uint32_t h : handles)
        EXPECT_EQ(kNavFailure, queue.statusOf(h));
    // Handles go on counting; they are not reused.
    const uint32_t next = SubmitAlong(2);
    // The ninth submit, refused above, used up no handle, so the next one follows directly on the
    // eighth.
    EXPECT_EQ(handles.back() + 1, next);
    EXPECT_EQ(kNavFailure, queue.statusOf(0));
}

TEST_F(SearchQueueTest, InvalidatingMarksOnlyRunningSearchesStale)
{
    const uint32_t running = SubmitAlong(249);
    const uint32_t done = SubmitAlong(1);
    const float origin[3] = { 0.0f, 0.0f, 0.0f };
    // The corridor has only 250 quads, so index 400 names no polygon and the search fails as it
    // begins.
    const uint32_t failing = queue.submit(corridor | 0, corridor | 400, origin, origin, filter);
    // The first two searches take 250 and 2 iterations, which leaves enough of the 300 to reach
    // the failing one.
    queue.advance(300);
    ASSERT_EQ(kNavSuccess, queue.statusOf(running));
    ASSERT_EQ(kNavSuccess, queue.statusOf(done));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, queue.statusOf(failing));
    queue.invalidate(done);
    std::vector<dtPolyRef> path(256);
    int count = 0;
    uint32_t stamp = 7;
    ASSERT_EQ(kNavSuccess, queue.collect(done, path.data(), &count, &stamp, 256));
    EXPECT_EQ(mesh->revision, stamp);
    const uint32_t slow = SubmitAlong(249);
    // Ten iterations begin the search without ending it. Its stamp is set only at the beginning,
    // so the zero written by invalidate survives the update that finishes it.
    queue.advance(10);
    ASSERT_EQ(kNavInProgress, queue.statusOf(slow));
    queue.invalidate(slow);
    queue.advance(1000);
    ASSERT_EQ(kNavSuccess, queue.collect(slow, path.data(), &count, &stamp, 256));
    EXPECT_EQ(0u, stamp);
}
