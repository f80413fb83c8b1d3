/*
 * Exercises the reference counting, default accessors and coroutine callbacks of AsyncOperation.
 * Deletion is seen through a flag that PlainOperation's destructor sets, while the callbacks
 * append text to one shared list, so a test can compare both which of them ran and in what order.
 * The fixture empties that list and creates a named waiter before each test. An operation starts
 * with its creator's reference, which the test must release itself.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Serialization/AsyncOperation.h"

namespace
{
    // Shared by all tests in the process, which is why SetUp clears it. The callbacks are plain
    // function pointers and have no way to reach the fixture.
    std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

    // userData must be a C string and target non-null; InvokeCoroutine calls this only with an
    // object it has found.
    void Completion(Object* target, void* userData)
    {
        Calls().push_back(std::string("complete ") + static_cast<const char*>(userData) + " " + target->GetName());
    }

    void Cleanup(void* userData)
    {
        Calls().push_back(std::string("cleanup ") + static_cast<const char*>(userData));
    }

    // The flag must outlive the operation, whose destructor writes to it.
    class PlainOperation : public AsyncOperation
    {
    public:
        explicit PlainOperation(bool* deleted)
            : m_Deleted(deleted) {}
        ~PlainOperation() override { *m_Deleted = true; }
        bool IsDone() override { return false; }
        float GetProgress() override { return 0.25f; }

    private:
        bool* m_Deleted;
    };

    class NothingToDo : public PreloadManagerOperation
    {
    public:
        void Perform() override {}
        void IntegrateMainThread() override {}
        bool NeedsMainThreadIntegration() override { return false; }
    };

    class AsyncOperationTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Calls().clear();
            m_Target = CreateObjectFromClassID(kClassID_Material, 0, kMemBaseObject, kCreateObjectDefault);
            m_Target->SetName("waiter");
            // Kept apart from the pointer, which cannot be used once a test has destroyed the
            // waiter.
            m_TargetInstanceID = m_Target->GetInstanceID();
        }
        // Looked up afresh by ID, because a test may already have destroyed the waiter and set
        // m_Target to null.
        void TearDown() override { DestroySingleObject(FindObjectByInstanceIDLocked(m_TargetInstanceID)); }

        Object* m_Target = nullptr;
        int m_TargetInstanceID = 0;
    };
}

TEST_F(AsyncOperationTest, TheLastReleaseDeletesTheOperation)
{
    bool deleted = false;
    PlainOperation* operation = DUROZ_NEW(PlainOperation, kMemManager)(&deleted);
    EXPECT_EQ(1, operation->GetRetainCount());
    operation->Retain();
    // The count goes from 2 to 1; the value before the drop was 2, so nothing is deleted.
    operation->Release();
    EXPECT_FALSE(deleted) << "another holder still has it";
    EXPECT_EQ(1, operation->GetRetainCount());
    operation->Release();
    EXPECT_TRUE(deleted);
}

TEST_F(AsyncOperationTest, ReleasingUnlessLastDropsOnlyReferencesThatAreNotTheLast)
{
    bool deleted = false;
    PlainOperation* operation = DUROZ_NEW(PlainOperation, kMemManager)(&deleted);
    operation->Retain();
    // Now 1 + 2 = 3 references: two drops succeed (3 to 2, 2 to 1) and the third is refused.
    operation->Retain();
    EXPECT_TRUE(operation->ReleaseUnlessLast());
    EXPECT_TRUE(operation->ReleaseUnlessLast());
    EXPECT_EQ(1, operation->GetRetainCount());
    EXPECT_FALSE(operation->ReleaseUnlessLast()) << "the last reference is left to a real release";
    EXPECT_FALSE(deleted);
    EXPECT_EQ(1, operation->GetRetainCount());
    operation->Release();
    EXPECT_TRUE(deleted);
}

TEST_F(AsyncOperationTest, ReleasesUnlessLastFromManyThreadsLeaveExactlyTheLastReference)
{
    bool deleted = false;
    PlainOperation* operation = DUROZ_NEW(PlainOperation, kMemManager)(&deleted);
    const int kThreads = 4;
    const int kPerThread = 2000;
    // Taken before any thread starts: 1 + 4 x 2000 = 8001 references, so even the last of the 8000
    // drops still sees a count of 2.
    for (int i = 0; i < kThreads * kPerThread; i++)
        operation->Retain();
    std::vector<std::thread> threads;
    std::atomic<int> refused(0);
    for (int t = 0; t < kThreads; t++)
    {
        threads.emplace_back([&]() {
            // Together the threads drop every reference but the creator's: none is refused.
            for (int i = 0; i < kPerThread; i++)
                refused += operation->ReleaseUnlessLast() ? 0 : 1;
        });
    }
    // The threads hold operation and refused by reference, so they must be joined before the
    // totals are read and the operation is released.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, refused.load());
    EXPECT_EQ(1, operation->GetRetainCount());
    EXPECT_FALSE(operation->ReleaseUnlessLast());
    EXPECT_FALSE(deleted);
    operation->Release();
    EXPECT_TRUE(deleted);
}

TEST_F(AsyncOperationTest, TheBaseAllowsActivationAndIgnoresPriority)
{
    bool deleted = false;
    PlainOperation* operation = DUROZ_NEW(PlainOperation, kMemManager)(&deleted);
    // PlainOperation keeps the base's empty setters, so the 7 here and the false below are
    // discarded.
    operation->SetPriority(7);
    EXPECT_EQ(0, operation->GetPriority());
    operation->SetAllowSceneActivation(false);
    EXPECT_TRUE(operation->GetAllowSceneActivation());
    operation->Release();

    NothingToDo* loading = DUROZ_NEW(NothingToDo, kMemManager)();
    loading->SetPriority(7);
    EXPECT_EQ(7, loading->GetPriority());
    EXPECT_FALSE(loading->IsDone());
    EXPECT_EQ(0.0f, loading->GetProgress());
    loading->SetProgress(0.5f);
    // SetDone only raises the flag: progress stays at the 0.5 set before it and does not jump to
    // 1.
    loading->SetDone();
    EXPECT_TRUE(loading->IsDone());
    EXPECT_EQ(0.5f, loading->GetProgress());
    loading->Release();
}

TEST_F(AsyncOperationTest, CompletionRunsOnceWithItsTargetThenTheCleanup)
{
    NothingToDo* operation = DUROZ_NEW(NothingToDo, kMemManager)();
    operation->SetCoroutineCallback(&Completion, m_Target, (void*)"load", &Cleanup);
    operation->InvokeCoroutine();
    // The first call cleared the callback, so this one and CleanCoroutine return early; otherwise
    // the list would hold a second cleanup.
    operation->InvokeCoroutine();
    operation->CleanCoroutine();
    EXPECT_EQ((std::vector<std::string>{ "complete load waiter", "cleanup load" }), Calls());
    EXPECT_FALSE(operation->HasCoroutineCallback());
    operation->Release();
}

TEST_F(AsyncOperationTest, ADestroyedWaiterMissesTheCompletionButNotTheCleanup)
{
    NothingToDo* operation = DUROZ_NEW(NothingToDo, kMemManager)();
    operation->SetCoroutineCallback(&Completion, m_Target, (void*)"load", &Cleanup);
    // Destroyed after registration: the operation still holds the ID, but its lookup now finds no
    // object.
    DestroySingleObject(m_Target);
    m_Target = nullptr;
    operation->InvokeCoroutine();
    EXPECT_EQ((std::vector<std::string>{ "cleanup load" }), Calls());
    operation->Release();
}

TEST_F(AsyncOperationTest, CleaningWithoutCompletingRunsTheCleanupOnly)
{
    NothingToDo* operation = DUROZ_NEW(NothingToDo, kMemManager)();
    // With no callback set, this returns before it looks at the cleanup.
    operation->CleanCoroutine();
    EXPECT_TRUE(Calls().empty()) << "nothing set, nothing run";
    operation->SetCoroutineCallback(&Completion, m_Target, (void*)"cancelled", &Cleanup);
    operation->CleanCoroutine();
    // Cleaning removed the callback, so a late completion runs neither function.
    operation->InvokeCoroutine();
    EXPECT_EQ((std::vector<std::string>{ "cleanup cancelled" }), Calls());
    operation->Release();
}
