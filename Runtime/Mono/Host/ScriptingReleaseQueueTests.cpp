/*
 * Exercises the release queue with functions that append the number behind their object pointer to
 * a shared vector, so that its contents show which releases ran and in what order. The queue and
 * the vector both outlive a test, and the fixture resets them before each one.
 */
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"

namespace
{
    std::vector<int>& Released()
    {
        static std::vector<int> released;
        return released;
    }

    void Record(void* object)
    {
        Released().push_back(*static_cast<int*>(object));
    }

    // The queue stores only the address, so the number must still exist when the drain reads it.
    int gFollowUp = 99;

    // A release that asks for one more, as an object whose release frees another may.
    void RecordAndQueueAnother(void* object)
    {
        Record(object);
        QueueScriptingRelease(&Record, &gFollowUp);
    }

    class ScriptingReleaseQueueTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Leftovers run first and the record is cleared second; the other way round, their
            // numbers would show up in the test.
            DrainScriptingReleaseQueue();
            Released().clear();
        }
    };
}

TEST_F(ScriptingReleaseQueueTest, ReleasesFromOtherThreadsRunOnlyWhenDrainedInTheirOrder)
{
    // The hundreds digit names the thread and the rest its position: 204 is the fifth release of
    // thread 2.
    static int values[400];
    std::vector<std::thread> finalizers;
    for (int thread = 0; thread < 4; thread++)
    {
        finalizers.emplace_back([thread]() {
            for (int i = 0; i < 100; i++)
            {
                values[thread * 100 + i] = thread * 100 + i;
                QueueScriptingRelease(&Record, &values[thread * 100 + i]);
            }
        });
    }
    // After the joins all 400 entries are queued and the writes to values are visible to this
    // thread.
    for (std::thread& finalizer : finalizers)
        finalizer.join();
    EXPECT_TRUE(Released().empty()) << "a release ran on the thread that queued it";
    EXPECT_EQ(400u, GetQueuedScriptingReleaseCount());

    DrainScriptingReleaseQueue();
    ASSERT_EQ(400u, Released().size());
    EXPECT_EQ(0u, GetQueuedScriptingReleaseCount());
    // Each thread's own releases keep their order.
    for (int thread = 0; thread < 4; thread++)
    {
        // Threads may interleave freely, so only values of the same thread are compared; -1 lets
        // thread 0 begin with 0.
        int last = -1;
        for (int value : Released())
        {
            if (value / 100 != thread)
                continue;
            EXPECT_LT(last, value);
            last = value;
        }
    }
}

TEST_F(ScriptingReleaseQueueTest, ADrainRunsWhatItsReleasesQueueAndIgnoresNull)
{
    int first = 1;
    QueueScriptingRelease(&RecordAndQueueAnother, &first);
    QueueScriptingRelease(&Record, nullptr);
    QueueScriptingRelease(nullptr, &first);
    // Of the three calls, the one with a null object and the one with a null function left no
    // entry.
    EXPECT_EQ(1u, GetQueuedScriptingReleaseCount());
    DrainScriptingReleaseQueue();
    // 99 is queued while the first batch runs, and a second pass of the same drain picks it up.
    EXPECT_EQ((std::vector<int>{ 1, 99 }), Released());
    EXPECT_EQ(0u, GetQueuedScriptingReleaseCount());
    DrainScriptingReleaseQueue();
    EXPECT_EQ(2u, Released().size());
}

// After a drain the queue keeps growing from a finaliser thread past what the main thread put in.
TEST_F(ScriptingReleaseQueueTest, TheQueueGrowsFromAnotherThreadAfterADrain)
{
    static int values[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
    QueueScriptingRelease(&Record, &values[0]);
    DrainScriptingReleaseQueue();
    QueueScriptingRelease(&Record, &values[1]);
    std::thread finalizer([]() {
        for (int i = 2; i < 8; i++)
            QueueScriptingRelease(&Record, &values[i]);
    });
    finalizer.join();
    // One entry from this thread and six from the other.
    EXPECT_EQ(7u, GetQueuedScriptingReleaseCount());
    DrainScriptingReleaseQueue();
    EXPECT_EQ((std::vector<int>{ 0, 1, 2, 3, 4, 5, 6, 7 }), Released());
}
