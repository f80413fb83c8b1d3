/*
 * Runs coroutines of a scripted test behaviour by hand, pass by pass, and compares the text its
 * methods recorded with the steps expected in each pass. A test starts a coroutine, drains the
 * record of the first step, then lets RunPasses advance the clock and the frame and run the
 * delayed-call passes in order. Many tests also compare the number of live records with the count
 * SetUp took, which shows whether stopped or finished coroutines were let go. Downloads and
 * asynchronous operations are stand-alone fakes that finish when the test sets their flag.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Core/Web/WWW.h"
#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Serialization/AsyncOperation.h"

namespace
{
    class CoroutineTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // A skip or fatal failure in the base set-up ends just that function, so it has to be
            // asked for here before anything uses the runtime.
            if (IsSkipped() || HasFatalFailure())
                return;
            // The count covers the whole process, so tests compare against this baseline and not
            // against zero.
            m_LiveAtStart = GetLiveCoroutineCount();
        }

        // With active false the behaviour sits on an inactive game object, which must refuse to
        // start coroutines.
        MonoBehaviour* MakeKinds(bool active = true) { return AddBehaviour(MakeGameObject(active), MakeScript("CoroutineKinds")); }

        // Boxing copies the value into a new managed object, so passing the address of the
        // parameter is fine.
        static MonoObject* Boxed(int value) { return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value); }

        // The passes of the next frame in the player loop's order, each with what it recorded.
        std::string RunPasses(double seconds = 0.02)
        {
            // Time and frame number move before the first pass, because delayed calls are judged
            // by both: a wait in seconds needs the time, a plain yield the next frame.
            m_Time->SetCurTime(m_Time->GetCurTime() + seconds);
            m_Time->SetFrameCount(m_Time->GetFrameCount() + 1);
            std::string passes;
            // Draining the record after each pass ties a step to its pass. A pass that recorded
            // nothing is left out, so one resumed null yield gives "update=null:2" and an idle
            // frame gives an empty string.
            auto pass = [&](const char* name, int mask) {
                m_Calls->Update(mask);
                std::string recorded = TakeRecorded();
                if (!recorded.empty())
                    passes += std::string(passes.empty() ? "" : " ") + name + "=" + recorded;
            };
            pass("start", kRunStartupFrame);
            pass("fixed", kRunFixedFrameRate);
            pass("update", kRunDynamicFrameRate);
            // The same mask as the pass before: a step that ran in "update" and yielded again must
            // not run a second time here, or the result would gain a "late=" part.
            pass("late", kRunDynamicFrameRate);
            pass("end", kEndOfFrame);
            return passes;
        }

        // Static fields exist once per domain, hence the vtable of the current one. While the
        // field holds the object, the collector keeps it alive; null lets it go.
        void SetYielded(MonoObject* value, const char* field = "yielded")
        {
            MonoClass* klass = TestClass("CoroutineKinds");
            MonoVTable* vtable = mono_class_vtable(mono_domain_get(), klass);
            // For a field of reference type the runtime takes the object pointer itself, not the
            // address of a variable holding it.
            mono_field_static_set_value(vtable, mono_class_get_field_from_name(klass, field), value);
        }

        // What the finalizer of the Coroutine object in the static field does, then the next
        // delayed-call pass, which releases what finalizers queued.
        void FinalizeManagedCoroutine(const char* field)
        {
            MonoClass* klass = TestClass("CoroutineKinds");
            MonoObject* coroutine = nullptr;
            mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, field), &coroutine);
            // A failing ASSERT leaves this helper but not the test that called it.
            ASSERT_NE(nullptr, coroutine) << field;
            MonoObject* raised = nullptr;
            // Calling the managed method directly makes the release independent of when the
            // collector would run the finalizer.
            mono_runtime_invoke(mono_class_get_method_from_name(EngineClass("Coroutine"), "ReleaseCoroutine", 0), coroutine, nullptr, &raised);
            ASSERT_EQ(nullptr, raised);
            m_Calls->Update(kRunStartupFrame);
        }

        int m_LiveAtStart = 0;
    };

    struct YieldCase
    {
        // Also names the parameterized test, through PrintTo, so it must be unique among the cases
        // and made of letters, digits or underscores.
        const char* method;
        // What the rest of the yielding frame runs, and the passes of the next frame.
        const char* sameFrame;
        const char* passes;
    };

    void PrintTo(const YieldCase& yieldCase, std::ostream* out)
    {
        *out << yieldCase.method;
    }

    class CoroutineYieldTest : public CoroutineTest, public testing::WithParamInterface<YieldCase>
    {
    };

    // Finished when the test says so; a waiting coroutine polls it.
    class PolledDownload : public WWW
    {
    public:
        PolledDownload()
            : WWW(false, 0, 0) {}
        // Drives both the done answer and the progress, so the two cannot contradict each other.
        bool finished = false;
        const uint8_t* GetData() override { return nullptr; }
        const uint8_t* GetPartialData() const override { return nullptr; }
        size_t GetSize() override { return 0; }
        size_t GetPartialSize() const override { return 0; }
        double GetETA() const override { return 0.0; }
        void LockPartialData() override {}
        void UnlockPartialData() override {}
        void Cancel() override {}
        float GetProgress() const override { return finished ? 1.0f : 0.0f; }
        float GetUploadProgress() const override { return 1.0f; }
        const char* GetUrl() const override { return "http://127.0.0.1/"; }
        bool CanAccessData() const override { return true; }
        void BlockUntilDone() override {}
        int GetKind() const override { return kPlainDownload; }
        bool IsDoneImpl() override { return finished; }
    };

    // Setting the flag calls nobody; the tests follow it with InvokeCoroutine to play the
    // completion.
    class ScriptedOperation : public AsyncOperation
    {
    public:
        bool done = false;
        bool IsDone() override { return done; }
        float GetProgress() override { return done ? 1.0f : 0.0f; }
    };

    // Builds the managed face of a native operation by hand: the object is allocated without
    // running a constructor and its pointer field is filled in directly. It takes no reference of
    // its own, so the caller must keep the operation alive while the object can still be yielded.
    MonoObject* ManagedAsyncOperation(AsyncOperation* operation)
    {
        MonoClass* klass = mono_class_from_name(TheHostedRuntime().engine, "RivizAdudiv", "AsyncOperation");
        MonoObject* object = mono_object_new(mono_domain_get(), klass);
        void* pointer = operation;
        // The field holds a plain pointer value, so the runtime is given the address of the
        // variable to copy from.
        mono_field_set_value(object, mono_class_get_field_from_name(klass, "m_Ptr"), &pointer);
        // The test keeps the only reference: the object's finalizer must not release it.
        MonoMethod* suppress = mono_class_get_method_from_name(mono_class_from_name(mono_get_corlib(), "System", "GC"), "SuppressFinalize", 1);
        void* arguments[] = { object };
        mono_runtime_invoke(suppress, nullptr, arguments, nullptr);
        return object;
    }

    // Shared by the download tests, so each clears it before it starts waiting.
    std::string gPollRecord;
    void RecordResume(Object*, void* userData) { gPollRecord += std::string("resume:") + static_cast<const char*>(userData) + ";"; }
    void RecordCleanup(void* userData) { gPollRecord += std::string("cleanup:") + static_cast<const char*>(userData) + ";"; }
}

TEST_P(CoroutineYieldTest, EachYieldKindResumesInItsPass)
{
    MonoBehaviour* behaviour = MakeKinds();
    EXPECT_NE(nullptr, behaviour->StartCoroutineByName(GetParam().method, nullptr)) << "a waiting coroutine answers its record";
    TakeRecorded();
    // The rest of the yielding frame: two after-Update passes and the end of frame, without
    // touching time or frame number. A coroutine that waits for the next frame must stay silent
    // here, while an end-of-frame wait already resumes.
    m_Calls->Update(kRunDynamicFrameRate);
    m_Calls->Update(kRunDynamicFrameRate);
    m_Calls->Update(kEndOfFrame);
    EXPECT_EQ(GetParam().sameFrame, TakeRecorded());
    EXPECT_EQ(GetParam().passes, RunPasses());
    // A further frame with nothing recorded shows that the second step was the last.
    EXPECT_EQ("", RunPasses());
    // The coroutine was started from native code, so no managed object holds the record and it
    // goes with its last step.
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount());
}

// YieldEndOfFrame expects its second step in the yielding frame and nothing in the next.
// YieldFixed resumes in the fixed pass; the other three, the text value among them, resume in the
// first after-Update pass of the next frame.
INSTANTIATE_TEST_SUITE_P(Kinds, CoroutineYieldTest,
                         testing::Values(YieldCase{ "YieldNull", "", "update=null:2" }, YieldCase{ "YieldFixed", "", "fixed=fixed:2" },
                                         YieldCase{ "YieldEndOfFrame", "end:2", "" }, YieldCase{ "YieldText", "", "update=text:2" },
                                         YieldCase{ "YieldAsync", "", "update=async:2" }),
                         testing::PrintToStringParamName());

TEST_F(CoroutineTest, WaitForSecondsResumesOnceTheTimeHasPassed)
{
    MonoBehaviour* behaviour = MakeKinds();
    behaviour->StartCoroutineByName("YieldSeconds", nullptr);
    EXPECT_EQ("seconds:1", TakeRecorded());
    // The clock adds up over the frames: after 0.5 seconds the wait still holds, after 0.5 + 0.6 =
    // 1.1 it is over.
    EXPECT_EQ("", RunPasses(0.5));
    EXPECT_EQ("update=seconds:2", RunPasses(0.6));
}

TEST_F(CoroutineTest, CoroutineThatNeverYieldsRunsInsideTheStartAndAnswersNull)
{
    MonoBehaviour* behaviour = MakeKinds();
    EXPECT_TRUE(behaviour->CallMethodByName("StartNeverYielding"));
    // A coroutine that ends inside the start has nothing left to wait for or to stop, so the
    // script gets null and not a Coroutine object.
    EXPECT_EQ("never:1;answer:null", TakeRecorded());
    EXPECT_TRUE(behaviour->CallMethodByName("StartYieldingNull"));
    EXPECT_EQ("null:1;answer:coroutine", TakeRecorded());
    EXPECT_EQ(nullptr, behaviour->StartCoroutineByName("NeverYields", nullptr));
    EXPECT_EQ(m_LiveAtStart + 1, GetLiveCoroutineCount()) << "only the waiting one has a record";
}

TEST_F(CoroutineTest, YieldingStartResumesInTheNextFrame)
{
    AddBehaviour(MakeGameObject(), MakeScript("YieldingStart"));
    // Start itself runs in the startup pass. The after-Update passes of that same frame do not
    // resume it, although they come later.
    EXPECT_EQ("start=start:1", RunPasses());
    EXPECT_EQ("update=start:2", RunPasses());
}

TEST_F(CoroutineTest, WaiterResumesInTheStepInWhichItsCoroutineFinishes)
{
    MonoBehaviour* behaviour = MakeKinds();
    behaviour->StartCoroutineByName("Outer", nullptr);
    EXPECT_EQ("outer:1;inner:1", TakeRecorded());
    // Both steps appear in one pass: the end of the inner coroutine runs the waiting one at once
    // instead of queueing it for another frame.
    EXPECT_EQ("update=inner:2;outer:2", RunPasses());
    EXPECT_EQ(m_LiveAtStart + 1, GetLiveCoroutineCount()) << "the finished inner record stays for its managed object";
    FinalizeManagedCoroutine("shared");
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount());
    FinalizeManagedCoroutine("shared");
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount()) << "a second finalization finds nothing to release";
}

TEST_F(CoroutineTest, SecondWaiterIsRefusedAndNeverResumes)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = MakeKinds();
    behaviour->StartCoroutineByName("FirstWaiter", nullptr);
    behaviour->StartCoroutineByName("SecondWaiter", nullptr);
    // Neither waiter records anything before its yield, so the single entry shows that the two
    // share one inner coroutine.
    EXPECT_EQ("inner:1", TakeRecorded());
    ASSERT_EQ(1, log.Count("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!")) << log.Describe();
    // The refusal is a plain log entry, not an error, and points at the behaviour so it can be
    // found from the log.
    for (const FullLogEntry& entry : log.entries)
    {
        EXPECT_EQ(kLogModeLog, entry.mode);
        EXPECT_EQ(behaviour->GetInstanceID(), entry.context);
    }
    // The first waiter is unaffected by the refusal, and the frame after it shows that the refused
    // one is not resumed late either.
    EXPECT_EQ("update=inner:2;first:2", RunPasses());
    EXPECT_EQ("", RunPasses());
}

TEST_F(CoroutineTest, YieldingAFinishedCoroutineResumesInTheSameStep)
{
    MonoBehaviour* behaviour = MakeKinds();
    behaviour->CallMethodByName("StartFinishing");
    EXPECT_EQ("inner:1", TakeRecorded());
    EXPECT_EQ("update=inner:2", RunPasses());
    TakeRecorded();
    // Null although the method yields: waiting for a finished coroutine makes the next step run at
    // once, so the coroutine is over before the start returns.
    EXPECT_EQ(nullptr, behaviour->StartCoroutineByName("WaitsForFinished", nullptr));
    EXPECT_EQ("before;after", TakeRecorded());
    // Without a loop these would nest one step inside the other until the stack ran out.
    behaviour->StartCoroutineByName("WaitsForFinishedOften", nullptr);
    EXPECT_EQ("often:done", TakeRecorded());
}

TEST_F(CoroutineTest, LongChainOfWaitersEndsInOneStep)
{
    MonoBehaviour* behaviour = MakeKinds();
    behaviour->CallMethodByName("StartChain");
    EXPECT_EQ("", TakeRecorded());
    // When the innermost coroutine ends, the waiters behind it finish one after the other within
    // the same pass, not one per frame.
    EXPECT_EQ("update=chain:done", RunPasses());
}

TEST_F(CoroutineTest, StopCoroutineByNameStopsEveryDelayedOneOfThatName)
{
    MonoBehaviour* behaviour = MakeKinds();
    behaviour->StartCoroutineByName("Counting", Boxed(3));
    behaviour->StartCoroutineByName("Counting", Boxed(3));
    behaviour->StartCoroutineByName("YieldNull", nullptr);
    EXPECT_EQ("count:1;count:1;null:1", TakeRecorded());
    // One call stops both coroutines of that name and leaves the third, which was started under
    // another.
    behaviour->StopCoroutineByName("Counting");
    EXPECT_EQ("update=null:2", RunPasses());
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount());
}

TEST_F(CoroutineTest, StopByNameLeavesCoroutinesStartedFromAnEnumerator)
{
    MonoBehaviour* behaviour = MakeKinds();
    behaviour->CallMethodByName("StartByEnumerator");
    EXPECT_EQ("forever", TakeRecorded());
    // This coroutine was started from an enumerator, not by name, so the call must not reach it;
    // StopAllCoroutines below does.
    behaviour->StopCoroutineByName("Forever");
    EXPECT_EQ("update=forever", RunPasses());
    behaviour->StopAllCoroutines();
    EXPECT_EQ("", RunPasses());
    // The stopped record is still held by its managed object in the static field, so the count
    // falls back after that object's release.
    FinalizeManagedCoroutine("byEnumerator");
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount());
}

// The record is in use by the running step while it is stopped. The step still completes, but what
// it yields must not queue another one, and the record must be freed afterwards.
TEST_F(CoroutineTest, StopAllCoroutinesInsideAStepEndsItWithoutItsYield)
{
    MonoBehaviour* behaviour = MakeKinds();
    EXPECT_EQ(nullptr, behaviour->StartCoroutineByName("StopsItself", nullptr));
    EXPECT_EQ("stops:1", TakeRecorded());
    EXPECT_EQ("", RunPasses());
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount());
}

TEST_F(CoroutineTest, ExceptionInAStepEndsTheCoroutine)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = MakeKinds();
    behaviour->StartCoroutineByName("Throws", nullptr);
    EXPECT_EQ("throws:1", TakeRecorded());
    RunPasses();
    EXPECT_EQ(1u, log.Texts(kLogModeScriptingException).size()) << log.Describe();
    // An exception counts as the end of the coroutine: it is reported once, no later frame tries
    // to go on, and the record is let go.
    EXPECT_EQ("", RunPasses());
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount());
}

// Coroutines depend on the game object being active, not on the behaviour being enabled.
TEST_F(CoroutineTest, DisablingKeepsCoroutinesRunningDeactivatingStopsThem)
{
    MonoBehaviour* behaviour = MakeKinds();
    behaviour->CallMethodByName("StartByEnumerator");
    TakeRecorded();
    behaviour->SetEnabled(false);
    EXPECT_EQ("update=forever", RunPasses());
    behaviour->GetGameObject()->Deactivate(0);
    EXPECT_EQ("", RunPasses());
    FinalizeManagedCoroutine("byEnumerator");
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount());
}

TEST_F(CoroutineTest, DestroyingTheBehaviourStopsItsCoroutines)
{
    MonoBehaviour* behaviour = MakeKinds();
    behaviour->CallMethodByName("StartByEnumerator");
    behaviour->StartCoroutineByName("FirstWaiter", nullptr);
    TakeRecorded();
    // Three records: the enumerator one, the waiter, and the inner coroutine the waiter started.
    EXPECT_EQ(m_LiveAtStart + 3, GetLiveCoroutineCount());
    DestroyObjectImmediate(behaviour);
    EXPECT_EQ("", RunPasses());
    // The waiter was started from native code and is freed with the stop. The other two have
    // managed objects, so they stay until those are finalized.
    EXPECT_EQ(m_LiveAtStart + 2, GetLiveCoroutineCount()) << "stopped records with managed objects wait for their finalizers";
    FinalizeManagedCoroutine("byEnumerator");
    FinalizeManagedCoroutine("shared");
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount());
}

TEST_F(CoroutineTest, InactiveGameObjectCannotStartCoroutines)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = MakeKinds(false);
    EXPECT_EQ(nullptr, behaviour->StartCoroutineByName("YieldNull", nullptr));
    EXPECT_EQ(1, log.Count("Coroutine 'YieldNull' couldn't be started because the the game object 'Holder' is inactive!")) << log.Describe();
    // The inactive game object is noticed before the argument is looked at, so even null gives
    // this message and no exception.
    EXPECT_EQ(nullptr, behaviour->StartCoroutineManaged(nullptr));
    EXPECT_EQ(1, log.Count("Coroutine couldn't be started because the the game object 'Holder' is inactive!")) << log.Describe();
    EXPECT_EQ("", TakeRecorded());
}

TEST_F(CoroutineTest, StartCoroutineOnADestroyedBehaviourRaisesAsANullThis)
{
    MonoBehaviour* behaviour = MakeKinds();
    MonoObject* instance = behaviour->GetInstance();
    // Destroying the behaviour lets go of the managed instance; the handle keeps it alive for the
    // call below.
    const uint32_t handle = CreateScriptingGCHandle(instance);
    DestroyObjectImmediate(behaviour);
    MonoObject* raised = nullptr;
    MonoObject* answer = mono_runtime_invoke(mono_class_get_method_from_name(TestClass("CoroutineKinds"), "StartAfterDestroy", 0), instance, nullptr, &raised);
    FreeScriptingGCHandle(handle);
    // The script method catches the exception itself and returns it as text, so nothing reaches
    // the native caller.
    EXPECT_EQ(nullptr, raised);
    EXPECT_EQ("System.NullReferenceException|", ToText(answer));
    EXPECT_EQ("", TakeRecorded());
}

TEST_F(CoroutineTest, StartingSomethingThatIsNoEnumeratorIsLogged)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = MakeKinds();
    EXPECT_EQ(nullptr, behaviour->StartCoroutineByName("NoSuchMethod", nullptr));
    EXPECT_EQ(1, log.Count("Coroutine 'NoSuchMethod' couldn't be started!"));
    // A managed object that is not an enumerator is refused too. There is no method here, so the
    // message carries no name.
    EXPECT_EQ(nullptr, behaviour->StartCoroutineFromEnumerator((MonoObject*)CreateScriptingStringFromCString("text"), nullptr));
    EXPECT_EQ(1, log.Count("Coroutine couldn't be started!")) << log.Describe();
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount());
    TakeRecorded();
    ASSERT_TRUE(behaviour->CallMethodByName("StartNullRoutine"));
    EXPECT_EQ("System.NullReferenceException|(null)", TakeRecorded()) << "StartCoroutine of null raises before anything starts";
    // The count is still one from the earlier refusal, which shows that the null start logged
    // nothing new.
    EXPECT_EQ(1, log.Count("Coroutine couldn't be started!")) << log.Describe();
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount());
}

TEST_F(CoroutineTest, AsynchronousOperationResumesTheCoroutineWhenItCompletes)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = MakeKinds();
    ScriptedOperation* operation = DUROZ_NEW(ScriptedOperation, kMemManager)();
    SetYielded(ManagedAsyncOperation(operation));
    behaviour->StartCoroutineByName("YieldStatic", nullptr);
    EXPECT_EQ("static:1", TakeRecorded());
    EXPECT_TRUE(operation->HasCoroutineCallback());
    // One reference belongs to the test and one to the waiting coroutine.
    EXPECT_EQ(2, operation->GetRetainCount()) << "the waiting coroutine holds the operation";

    // A second coroutine yielding it is refused the callback and resumes next frame instead.
    behaviour->StartCoroutineByName("YieldStatic", nullptr);
    EXPECT_EQ(1, log.Count("This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once.")) << log.Describe();
    EXPECT_EQ("static:1", TakeRecorded());
    // Exactly one second step: the refused coroutine goes on as after a plain yield, while the
    // first still waits for the operation.
    EXPECT_EQ("update=static:2", RunPasses());
    EXPECT_EQ("", RunPasses());

    operation->done = true;
    operation->InvokeCoroutine();
    EXPECT_EQ("static:2", TakeRecorded()) << "the completion runs the next step";
    EXPECT_EQ(1, operation->GetRetainCount());
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount());

    // Already done: next frame.
    behaviour->StartCoroutineByName("YieldStatic", nullptr);
    EXPECT_EQ("static:1", TakeRecorded());
    // A finished operation would not call back again, so none is registered and the coroutine
    // continues like a plain yield.
    EXPECT_FALSE(operation->HasCoroutineCallback());
    EXPECT_EQ("update=static:2", RunPasses());
    // The managed object holds a bare pointer to the operation, so the field is cleared before the
    // last reference goes.
    SetYielded(nullptr);
    operation->Release();
}

TEST_F(CoroutineTest, StoppedCoroutineLetsGoOfItsAsynchronousOperation)
{
    MonoBehaviour* behaviour = MakeKinds();
    ScriptedOperation* operation = DUROZ_NEW(ScriptedOperation, kMemManager)();
    SetYielded(ManagedAsyncOperation(operation));
    behaviour->StartCoroutineByName("YieldStatic", nullptr);
    TakeRecorded();
    behaviour->StopAllCoroutines();
    EXPECT_FALSE(operation->HasCoroutineCallback());
    EXPECT_EQ(1, operation->GetRetainCount());
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount());
    // Completing after the stop must find no callback: the coroutine it would have run is already
    // freed.
    operation->done = true;
    operation->InvokeCoroutine();
    EXPECT_EQ("", TakeRecorded());
    SetYielded(nullptr);
    operation->Release();
}

// The step run by the first completion yields the second operation before the completion has
// returned. Clearing up after the first must then release that one and leave the new wait alone.
TEST_F(CoroutineTest, OperationCompletionThatYieldsTheNextOperationHoldsOnlyThatOne)
{
    MonoBehaviour* behaviour = MakeKinds();
    ScriptedOperation* first = DUROZ_NEW(ScriptedOperation, kMemManager)();
    ScriptedOperation* second = DUROZ_NEW(ScriptedOperation, kMemManager)();
    SetYielded(ManagedAsyncOperation(first));
    SetYielded(ManagedAsyncOperation(second), "yieldedNext");
    behaviour->StartCoroutineByName("YieldStaticTwice", nullptr);
    first->done = true;
    first->InvokeCoroutine();
    EXPECT_EQ("twice:1", TakeRecorded());
    EXPECT_EQ(1, first->GetRetainCount()) << "the first operation is let go";
    EXPECT_EQ(2, second->GetRetainCount());
    second->done = true;
    second->InvokeCoroutine();
    EXPECT_EQ("twice:2", TakeRecorded());
    EXPECT_EQ(1, second->GetRetainCount());
    EXPECT_EQ(m_LiveAtStart, GetLiveCoroutineCount());
    SetYielded(nullptr);
    SetYielded(nullptr, "yieldedNext");
    first->Release();
    second->Release();
}

TEST_F(CoroutineTest, DownloadWaitResumesOnceTheDownloadIsDone)
{
    MonoBehaviour* behaviour = MakeKinds();
    PolledDownload* download = new PolledDownload();
    gPollRecord.clear();
    // The wait keeps the bare pointer until its clean-up, so the tag has static storage.
    static char tag[] = "w";
    WaitForWWWInCoroutine(download, &RecordResume, behaviour, tag, &RecordCleanup);
    RunPasses();
    RunPasses();
    // Two frames of polling an unfinished download neither resume nor clean up.
    EXPECT_EQ("", gPollRecord);
    download->finished = true;
    RunPasses();
    EXPECT_EQ("resume:w;cleanup:w;", gPollRecord) << "resumed once, then the poll cancelled itself";
    RunPasses();
    EXPECT_EQ("resume:w;cleanup:w;", gPollRecord);
    EXPECT_EQ(0u, m_Calls->GetCallCount());
    download->Release();
}

TEST_F(CoroutineTest, DownloadWaitOfADestroyedBehaviourOnlyCleansUp)
{
    MonoBehaviour* behaviour = MakeKinds();
    PolledDownload* download = new PolledDownload();
    gPollRecord.clear();
    static char tag[] = "w";
    WaitForWWWInCoroutine(download, &RecordResume, behaviour, tag, &RecordCleanup);
    download->finished = true;
    // The download is already finished, but the behaviour goes before a pass could notice.
    // Resuming is then skipped, while the clean-up still has to run to let go of the user data.
    DestroyObjectImmediate(behaviour);
    RunPasses();
    EXPECT_EQ("cleanup:w;", gPollRecord);
    EXPECT_EQ(0u, m_Calls->GetCallCount());
    download->Release();
}
