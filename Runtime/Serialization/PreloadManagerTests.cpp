/*
 * Drives the shared PreloadManager with operations that log which thread each of their parts ran
 * on, then compares the log with the expected order. The loading thread writes to the log while
 * the main thread reads it, so both go through a mutex. The main thread moves the manager on
 * itself, by single steps or a whole frame's update, and polls the operations in between. The
 * fixture keeps its own reference to what it queues, so a test can still inspect an operation the
 * manager has let go of. The manager is deleted after each test, so its thread, queue and settings
 * don't carry over.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Serialization/LoadingProgress.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Tests/Support/CurrentThreadName.h"

namespace
{
    Mutex gEventsLock;
    // Hands out the log itself, so the caller must hold gEventsLock for as long as it uses the
    // reference.
    std::vector<std::string>& Events()
    {
        static std::vector<std::string> events;
        return events;
    }
    void Record(const std::string& event)
    {
        Mutex::AutoLock lock(gEventsLock);
        Events().push_back(event);
    }
    // Returns a copy made under the lock, so a test can compare it while the loading thread goes
    // on recording.
    std::vector<std::string> RecordedEvents()
    {
        Mutex::AutoLock lock(gEventsLock);
        return Events();
    }

    // Records where its two parts ran; optionally waits for the main thread and holds its
    // activation like a level load.
    class RecordingOperation : public PreloadManagerOperation
    {
    public:
        RecordingOperation(const char* name, int priority, bool integrate, bool synchronous = false)
            : m_Name(name)
            , m_Integrate(integrate)
            , m_Synchronous(synchronous)
            , m_Allow(true)
        {
            SetPriority(priority);
        }

        // Without integration the operation finishes here, on the loading thread. With it,
        // progress stays at 0.9 and the operation is not done until IntegrateMainThread runs.
        void Perform() override
        {
            Record(m_Name + " perform on " + CurrentThreadName());
            SetProgress(0.9f);
            if (!m_Integrate)
            {
                SetProgress(1.0f);
                SetDone();
            }
        }
        void IntegrateMainThread() override
        {
            Record(m_Name + (Thread::CurrentThreadIsMainThread() ? " integrate on main" : " integrate elsewhere"));
            SetProgress(1.0f);
            SetDone();
        }
        bool NeedsMainThreadIntegration() override { return m_Integrate; }
        bool MustCompleteNextFrame() override { return m_Synchronous; }
        bool GetAllowSceneActivation() override { return m_Allow.load(); }
        void SetAllowSceneActivation(bool allow) override { m_Allow.store(allow); }

    private:
        std::string m_Name;
        bool m_Integrate;
        bool m_Synchronous;
        // Atomic because a test changes it on the main thread while the loading thread is running.
        std::atomic<bool> m_Allow;
    };

    // The user data is the operation's name as a C string. A "complete" entry without its
    // "cleanup", or the reverse, shows which of the two callbacks the manager's path led to.
    void PreloadCompletion(Object*, void* userData)
    {
        Record(std::string("complete ") + static_cast<const char*>(userData));
    }
    void PreloadCleanup(void* userData)
    {
        Record(std::string("cleanup ") + static_cast<const char*>(userData));
    }

    class PreloadManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Mutex::AutoLock lock(gEventsLock);
            Events().clear();
        }
        // The order matters: deleting the manager stops its thread first, so no operation is
        // running when the fixture drops its references. The target goes last, since operations
        // may have been given it as the object waiting for them.
        void TearDown() override
        {
            DeletePreloadManager();
            for (RecordingOperation* operation : m_Operations)
                operation->Release();
            DestroySingleObject(FindObjectByInstanceIDLocked(m_TargetID));
        }

        // The new operation starts with one reference, which the fixture keeps until TearDown;
        // AddToQueue adds the manager's. The returned pointer therefore stays valid for the whole
        // test.
        RecordingOperation* Queue(const char* name, int priority, bool integrate, bool synchronous = false)
        {
            RecordingOperation* operation = DUROZ_NEW(RecordingOperation, kMemManager)(name, priority, integrate, synchronous);
            m_Operations.push_back(operation);
            GetPreloadManager().AddToQueue(operation);
            return operation;
        }

        // Main-thread steps until the condition holds; false when it never does.
        template<class Condition>
        static bool StepUntil(Condition condition)
        {
            // The limit turns an operation that never finishes into a failed test instead of an
            // endless loop. The condition is tested before each step, so one that already holds
            // takes no step, and once more after the last.
            for (int i = 0; i < 5000; i++)
            {
                if (condition())
                    return true;
                GetPreloadManager().UpdatePreloadingSingleStep(false);
            }
            return condition();
        }

        // Keeps the ID rather than the pointer, so that TearDown looks the object up afresh. Only
        // one target is tracked: a second call in the same test would overwrite the first ID.
        Object* MakeTarget()
        {
            Object* target = CreateObjectFromClassID(kClassID_Material, 0, kMemBaseObject, kCreateObjectDefault);
            m_TargetID = target->GetInstanceID();
            return target;
        }

        std::vector<RecordingOperation*> m_Operations;
        int m_TargetID = 0;
    };
}

TEST_F(PreloadManagerTest, TheHigherPriorityRunsFirstAndEqualOnesInQueueOrder)
{
    Queue("low", 0, false);
    Queue("high", 5, false);
    Queue("low again", 0, false);
    WaitForPreloadQueue();
    // Queued with priorities 0, 5, 0, they run as 5, 0, 0: the second entry overtakes the first,
    // while the two zeros keep their order.
    EXPECT_EQ((std::vector<std::string>{ "high perform on DurozPreload", "low perform on DurozPreload", "low again perform on DurozPreload" }),
              RecordedEvents());
}

TEST_F(PreloadManagerTest, TheThreadStartsWithTheFirstQueuedOperationAndIntegratesOnTheMainThread)
{
    EXPECT_FALSE(GetPreloadManager().IsThreadRunning());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    RecordingOperation* operation = Queue("level", 0, true);
    EXPECT_EQ(2, operation->GetRetainCount()) << "the manager holds one while it has it";
    EXPECT_TRUE(GetPreloadManager().IsLoadingOrQueued());
    // Both conditions are needed: the operation marks itself done inside its integration, but the
    // count falls from 2 to 1 only when the manager gives up its reference.
    ASSERT_TRUE(StepUntil([&] { return operation->IsDone() && operation->GetRetainCount() == 1; }));
    EXPECT_TRUE(GetPreloadManager().IsThreadRunning());
    EXPECT_EQ((std::vector<std::string>{ "level perform on DurozPreload", "level integrate on main" }), RecordedEvents());
    EXPECT_EQ(1.0f, operation->GetProgress());
}

TEST_F(PreloadManagerTest, AHeldActivationStopsAtNinetyPercentAndHoldsTheQueue)
{
    RecordingOperation* held = Queue("held", 0, true);
    held->SetAllowSceneActivation(false);
    RecordingOperation* next = Queue("next", 0, false);
    // One event means that "held" has performed. From here on only the activation flag keeps it
    // from being integrated.
    ASSERT_TRUE(StepUntil([&] { return RecordedEvents().size() == 1; }));
    // Gives the manager ample chances to integrate "held" or start "next" by mistake; the log must
    // still have its single entry afterwards.
    for (int i = 0; i < 50; i++)
        GetPreloadManager().UpdatePreloadingSingleStep(false);
    EXPECT_FALSE(held->IsDone());
    EXPECT_FLOAT_EQ(0.9f, held->GetProgress());
    EXPECT_EQ((std::vector<std::string>{ "held perform on DurozPreload" }), RecordedEvents()) << "the next one waits behind it";

    held->SetAllowSceneActivation(true);
    ASSERT_TRUE(StepUntil([&] { return next->IsDone(); }));
    EXPECT_TRUE(held->IsDone());
    EXPECT_EQ((std::vector<std::string>{ "held perform on DurozPreload", "held integrate on main", "next perform on DurozPreload" }),
              RecordedEvents());
}

TEST_F(PreloadManagerTest, ASynchronousOperationMakesTheFrameWaitForTheWholeQueue)
{
    RecordingOperation* first = Queue("first", 0, true);
    RecordingOperation* synchronous = Queue("synchronous", 0, true, true);
    // A single call must finish both. The asynchronous "first" is done too because it has the same
    // priority and was queued earlier, so it comes before the synchronous one.
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(synchronous->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

TEST_F(PreloadManagerTest, WithoutSynchronousWorkAFrameIsOneStep)
{
    RecordingOperation* operation = Queue("slow", 0, true);
    // Holding the activation makes the outcome independent of the thread's speed: however fast the
    // reading is, the operation can't be done after this one update.
    operation->SetAllowSceneActivation(false);
    GetPreloadManager().UpdatePreloading();
    EXPECT_FALSE(operation->IsDone());
    operation->SetAllowSceneActivation(true);
}

TEST_F(PreloadManagerTest, OnACaptureClockEachFrameFinishesTheQueueShortOfAHeldActivation)
{
    GetPreloadManager().SetCompleteEachFrame(true);
    RecordingOperation* integrated = Queue("integrated", 0, true);
    RecordingOperation* plain = Queue("plain", 0, false);
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(integrated->IsDone());
    EXPECT_TRUE(plain->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());

    // A level held for activation ends the frame's wait instead of hanging it.
    RecordingOperation* held = Queue("held", 0, true);
    held->SetAllowSceneActivation(false);
    // Needs no integration itself, yet must stay undone after the next update because it waits
    // behind "held". Once activation is allowed, one update finishes both.
    RecordingOperation* next = Queue("next", 0, false);
    GetPreloadManager().UpdatePreloading();
    EXPECT_FALSE(held->IsDone());
    EXPECT_FALSE(next->IsDone());
    held->SetAllowSceneActivation(true);
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(next->IsDone());
}

TEST_F(PreloadManagerTest, TheIntegrationBudgetFollowsTheThreadPriority)
{
    // Pairs of priority and seconds. The budget doesn't simply grow with the priority: 3 gets 4
    // ms, less than the 10 ms of 2, and the out-of-range -1 gets the same 4 ms as 1 and 3.
    const std::pair<int, float> budgets[] = { { 0, 0.002f }, { 1, 0.004f }, { 2, 0.010f }, { 3, 0.004f }, { 4, 0.050f }, { -1, 0.004f } };
    for (const auto& budget : budgets)
        EXPECT_FLOAT_EQ(budget.second, PreloadManager::GetIntegrationBudget(budget.first)) << budget.first;
}

TEST_F(PreloadManagerTest, ThePriorityChangesOnlyWhileTheThreadRuns)
{
    EXPECT_EQ(2, GetPreloadManager().GetThreadPriority());
    // Nothing has been queued, so no thread is running and the call has no effect: the priority is
    // still 2 on the next line.
    GetPreloadManager().SetThreadPriority(4);
    EXPECT_EQ(2, GetPreloadManager().GetThreadPriority());
    RecordingOperation* operation = Queue("start", 0, false);
    // A finished operation proves that the thread has started, which the priority change below
    // depends on.
    ASSERT_TRUE(StepUntil([&] { return operation->IsDone(); }));
    GetPreloadManager().SetThreadPriority(0);
    EXPECT_EQ(0, GetPreloadManager().GetThreadPriority());
}

// Covers both ways an operation can leave on a stop. The one already performed is integrated and
// completed, even though its activation is held; the queued ones never perform, and get their
// cleanup without a completion.
TEST_F(PreloadManagerTest, StoppingCompletesTheRunningOperationAndCancelsQueuedOnes)
{
    Object* waiter = MakeTarget();
    RecordingOperation* held = Queue("held", 0, true);
    held->SetAllowSceneActivation(false);
    // The cast drops the literal's const to fit the void pointer; the two callbacks only read it.
    held->SetCoroutineCallback(&PreloadCompletion, waiter, (void*)"held", &PreloadCleanup);
    // Waits until "held" has left the queue for the thread. Stopping earlier could find it still
    // queued and cancel it like the others.
    ASSERT_TRUE(StepUntil([&] { return RecordedEvents().size() == 1; }));

    RecordingOperation* first = Queue("first", 0, false);
    RecordingOperation* second = Queue("second", 0, false);
    first->SetCoroutineCallback(&PreloadCompletion, waiter, (void*)"first", &PreloadCleanup);
    second->SetCoroutineCallback(&PreloadCompletion, waiter, (void*)"second", &PreloadCleanup);
    StopPreloadManager();

    EXPECT_EQ((std::vector<std::string>{ "held perform on DurozPreload", "held integrate on main", "complete held", "cleanup held",
                                         "cleanup first", "cleanup second" }),
              RecordedEvents());
    EXPECT_FALSE(GetPreloadManager().IsThreadRunning());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    EXPECT_TRUE(held->IsDone());
    // Cancelling doesn't mark an operation as done, so a caller can't take it for a finished load.
    // The counts of 1 below show that the manager dropped its reference in either case.
    EXPECT_FALSE(first->IsDone());
    EXPECT_EQ(1, held->GetRetainCount());
    EXPECT_EQ(1, first->GetRetainCount());
    EXPECT_EQ(1, second->GetRetainCount());
}

// A stop is not final: work queued afterwards is performed by a loading thread again.
TEST_F(PreloadManagerTest, AfterStoppingTheThreadStartsAgainForNewWork)
{
    RecordingOperation* before = Queue("before", 0, false);
    ASSERT_TRUE(StepUntil([&] { return before->IsDone(); }));
    StopPreloadManager();
    RecordingOperation* after = Queue("after", 0, false);
    ASSERT_TRUE(StepUntil([&] { return after->IsDone(); }));
    EXPECT_EQ((std::vector<std::string>{ "before perform on DurozPreload", "after perform on DurozPreload" }), RecordedEvents());
}

TEST_F(PreloadManagerTest, ALockKeepsTheThreadOutOfAnyOperation)
{
    // Taken before anything is queued, so the thread has no moment in which it could begin the
    // operation. The operation stays queued through all 30 steps and runs only after the unlock.
    GetPreloadManager().LockPreloading();
    RecordingOperation* operation = Queue("locked out", 0, false);
    for (int i = 0; i < 30; i++)
        GetPreloadManager().UpdatePreloadingSingleStep(false);
    EXPECT_TRUE(RecordedEvents().empty());
    EXPECT_TRUE(GetPreloadManager().IsLoadingOrQueued());
    GetPreloadManager().UnlockPreloading();
    ASSERT_TRUE(StepUntil([&] { return operation->IsDone(); }));
}

TEST_F(PreloadManagerTest, AResourceRequestWithNothingToLoadIsDoneAtOnce)
{
    PreloadManagerOperation* operation = LoadResourceAsync("textures/none");
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(1.0f, operation->GetProgress());
    // Only the caller's reference exists, as the manager never got the operation. It wasn't made
    // through Queue, so the test has to release it itself.
    EXPECT_EQ(1, operation->GetRetainCount()) << "not queued";
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    operation->Release();

    PreloadLevelOperation* finished = CreateFinishedPreloadOperation();
    EXPECT_TRUE(finished->IsDone());
    // Follows from its empty level path, which is what PreloadLevelOperation bases its answer on.
    EXPECT_FALSE(finished->NeedsMainThreadIntegration());
    finished->Release();
}

namespace
{
    bool gPreloadBatchDone = true;
    // One entry per call of the update hook, 1 when it was told to stop and 0 otherwise. The hooks
    // are plain function pointers, so their state has to live in globals.
    std::vector<int> gPreloadProceduralUpdates;
    bool PreloadTestBatchDone() { return gPreloadBatchDone; }
    void PreloadTestProceduralUpdate(bool stop) { gPreloadProceduralUpdates.push_back(stop ? 1 : 0); }
}

TEST_F(PreloadManagerTest, TheStepUpdatesTheProceduralSystemOnlyWhileItsLoadBatchIsNotDone)
{
    // The hooks are shared by the whole program, so a copy is kept and put back at the end. The
    // checks in between are EXPECTs, which carry on after a failure, so the restore is still
    // reached.
    const SubstanceLoadHooks saved = GetSubstanceLoadHooks();
    GetSubstanceLoadHooks() = SubstanceLoadHooks{ nullptr, &PreloadTestBatchDone, &PreloadTestProceduralUpdate, nullptr };
    gPreloadProceduralUpdates.clear();
    gPreloadBatchDone = true;
    GetPreloadManager().UpdatePreloadingSingleStep(false);
    EXPECT_TRUE(gPreloadProceduralUpdates.empty());
    gPreloadBatchDone = false;
    GetPreloadManager().UpdatePreloadingSingleStep(false);
    GetPreloadManager().UpdatePreloadingSingleStep(true);
    // The first step, with the batch done, added nothing. The two later ones added 0 and 1, so the
    // step's stopping flag is passed on to the hook.
    EXPECT_EQ((std::vector<int>{ 0, 1 }), gPreloadProceduralUpdates);
    GetSubstanceLoadHooks() = saved;
}
