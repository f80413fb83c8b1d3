// "RivizAdudiv.MonoBehaviour" from behaviour code: the order of the checks on `this` and on the
// routine, coroutine starts and stops, invokes by name, and the GUI-layout flag.
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    // Raised exceptions are compared as "type|message". Both null cases have the same type, so the
    // message tells which check fired: empty for `this`, "(null)" for the routine or name.
    const char kNullThis[] = "System.NullReferenceException|";
    const char kNullArgument[] = "System.NullReferenceException|(null)";
    const char kStartRefused[] = "System.ArgumentException|Coroutines can only be started from a MonoBehaviour";
    const char kStopRefused[] = "System.ArgumentException|Coroutines can only be stopped on a MonoBehaviour";
    const char kRateRefused[] = "RivizAdudiv.DevorIdezodera|Invoke repeat rate has to be larger than 0.00001F)";

    // The tests go through the script class BehaviourCalls, whose methods make the calls and
    // record what came of them. TakeRecorded returns that record and empties it, so each
    // expectation covers what happened since the last one.
    class MonoBehaviourBindingsTest : public ScriptBehaviourTest
    {
    protected:
        // The name "G" turns up in the expected log texts for inactive game objects, so the two
        // must change together.
        MonoBehaviour* MakeCalls(bool active = true)
        {
            GameObject* gameObject = MakeGameObject(active);
            gameObject->SetName("G");
            MonoBehaviour* behaviour = AddBehaviour(gameObject, MakeScript("BehaviourCalls"));
            EXPECT_NE(nullptr, behaviour->GetInstance());
            return behaviour;
        }

        // What the call raised when behaviour code made it on the target, or "none".
        static std::string Attempt(MonoObject* target, const char* call)
        {
            // In parameter order: the behaviour to call on, then the text that selects the call to
            // make.
            void* arguments[2] = { target, CreateScriptingStringFromCString(call) };
            return ToText(CallTestStatic("BehaviourCalls", "Attempt", arguments, 2));
        }

        // A method of the behaviour that takes one float, as behaviour code calls it.
        void CallWithFloat(MonoBehaviour* behaviour, const char* name, float value)
        {
            // Receives an exception that escapes the script method. The rate refusals are caught
            // and recorded in script, so anything found here is a failure.
            MonoObject* raised = nullptr;
            void* arguments[1] = { &value };
            // Mono takes value-type arguments by address, hence &value in the array; the 1 is the
            // parameter count used to find the method.
            mono_runtime_invoke(mono_class_get_method_from_name(TestClass("BehaviourCalls"), name, 1), behaviour->GetInstance(), arguments, &raised);
            EXPECT_EQ(nullptr, raised) << name;
        }

        void Call(MonoBehaviour* behaviour, const char* name)
        {
            EXPECT_TRUE(behaviour->CallMethodByName(name)) << name;
        }

        // Walks a circular list whose head is a marker and not a coroutine: the walk ends on
        // coming back to it, and an empty list, where head.next is the head itself, counts 0.
        static size_t ActiveCoroutines(const MonoBehaviour* behaviour)
        {
            size_t count = 0;
            const CoroutineListNode& head = behaviour->GetActiveCoroutines();
            for (const CoroutineListNode* node = head.next; node != &head; node = node->next)
                count++;
            return count;
        }
    };

    // The two kinds of `this` with no engine object behind them: the first keeps its old non-zero
    // ID, the second has ID 0, and the coroutine calls answer them differently.
    enum CallTarget
    {
        kDestroyedBehaviour,
        kBehaviourMadeWithNew
    };

    struct CheckCase
    {
        const char* call;
        CallTarget target;
        const char* raised;
    };
}

TEST_F(MonoBehaviourBindingsTest, TheRoutineIsCheckedBeforeThisAndAnUnboundThisIsRefusedByName)
{
    const CheckCase cases[] = {
        // A missing routine or name comes first, whatever `this` is.
        { "StartCoroutine_Auto(null)", kDestroyedBehaviour, kNullArgument },
        { "StartCoroutine(null, v)", kDestroyedBehaviour, kNullArgument },
        { "StopCoroutine_Auto(null)", kDestroyedBehaviour, kNullArgument },
        { "StartCoroutine_Auto(null)", kBehaviourMadeWithNew, kNullArgument },
        { "StartCoroutine(null, v)", kBehaviourMadeWithNew, kNullArgument },
        // A destroyed behaviour is a null `this`.
        { "StartCoroutine_Auto", kDestroyedBehaviour, kNullThis },
        { "StartCoroutine(name)", kDestroyedBehaviour, kNullThis },
        { "StopCoroutine_Auto", kDestroyedBehaviour, kNullThis },
        // One made with new (instance ID 0) is refused with the coroutine texts.
        { "StartCoroutine_Auto", kBehaviourMadeWithNew, kStartRefused },
        { "StartCoroutine(name)", kBehaviourMadeWithNew, kStartRefused },
        { "StopCoroutine_Auto", kBehaviourMadeWithNew, kStopRefused },
        // The other calls convert `this` first.
        { "StopCoroutine(name)", kDestroyedBehaviour, kNullThis },
        { "StopAllCoroutines", kDestroyedBehaviour, kNullThis },
        { "Invoke", kDestroyedBehaviour, kNullThis },
        { "InvokeRepeating", kDestroyedBehaviour, kNullThis },
        { "CancelInvoke(name)", kDestroyedBehaviour, kNullThis },
        { "CancelInvoke()", kDestroyedBehaviour, kNullThis },
        { "IsInvoking(name)", kDestroyedBehaviour, kNullThis },
        { "IsInvoking()", kDestroyedBehaviour, kNullThis },
        { "useGUILayout", kDestroyedBehaviour, kNullThis },
        { "StopCoroutine(name)", kBehaviourMadeWithNew, kNullThis },
        { "StopAllCoroutines", kBehaviourMadeWithNew, kNullThis },
        { "Invoke", kBehaviourMadeWithNew, kNullThis },
        { "IsInvoking()", kBehaviourMadeWithNew, kNullThis },
        { "useGUILayout", kBehaviourMadeWithNew, kNullThis },
    };

    // Everything needed from the behaviour is taken before it is destroyed, because the native
    // pointer is invalid after that.
    MonoBehaviour* behaviour = MakeCalls();
    MonoObject* destroyed = behaviour->GetInstance();
    // The handle keeps the managed wrapper from being collected while the test uses it without its
    // engine object.
    const uint32_t destroyedHandle = CreateScriptingGCHandle(destroyed);
    const int destroyedID = behaviour->GetInstanceID();
    DestroyObjectImmediate(behaviour);
    // The table depends on this: with an ID of 0 the destroyed wrapper would be taken for one made
    // with new, and would get the refusal texts instead of a null `this`.
    ASSERT_EQ(destroyedID, GetInstanceIDFromScriptingWrapper(destroyed)) << "a destroyed wrapper keeps its stale ID";
    MonoObject* unbound = CallTestStatic("BehaviourCalls", "MakeUnbound");
    ASSERT_NE(nullptr, unbound);
    const uint32_t unboundHandle = CreateScriptingGCHandle(unbound);
    // The other half of the setup: ID 0 is what leads the coroutine starts and the routine stop to
    // the refusal.
    ASSERT_EQ(0, GetInstanceIDFromScriptingWrapper(unbound));

    FullLogRecorder log;
    // Counts taken before the loop. As each case raises, neither a coroutine nor a scheduled call
    // may be left behind, and both counts are compared once at the end.
    const int live = GetLiveCoroutineCount();
    const size_t calls = m_Calls->GetCallCount();
    for (const CheckCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + (c.target == kDestroyedBehaviour ? " on a destroyed behaviour" : " on one made with new"));
        // The same two wrappers serve all cases; a raised call leaves them as they were, so the
        // order of the table has no effect.
        EXPECT_EQ(c.raised, Attempt(c.target == kDestroyedBehaviour ? destroyed : unbound, c.call));
    }
    EXPECT_EQ("", TakeRecorded()) << "no routine ran";
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
    EXPECT_EQ(live, GetLiveCoroutineCount());
    EXPECT_EQ(calls, m_Calls->GetCallCount());
    FreeScriptingGCHandle(destroyedHandle);
    FreeScriptingGCHandle(unboundHandle);
}

TEST_F(MonoBehaviourBindingsTest, AStartRunsTheFirstStepInsideTheCallAndTheNextInTheNextFrame)
{
    MonoBehaviour* behaviour = MakeCalls();
    // One frame runs and its record is dropped, so that start-up messages of the behaviour cannot
    // mix with the steps checked below.
    RunFrame();
    TakeRecorded();
    const int live = GetLiveCoroutineCount();

    // The routine's own text comes before the answer, which shows that the first step ran before
    // the start call returned. Having ended there, it gives script null.
    Call(behaviour, "StartOnce");
    EXPECT_EQ("once:1;answer:null", TakeRecorded()) << "ended without yielding: inside the call, and no coroutine";
    EXPECT_EQ(live, GetLiveCoroutineCount());
    EXPECT_EQ(0u, ActiveCoroutines(behaviour));

    Call(behaviour, "StartRunRoutine");
    EXPECT_EQ("run:1;answer:coroutine", TakeRecorded());
    // A further update pass within the same frame must not resume the routine; the second step
    // waits for RunFrame.
    m_Calls->Update(kRunDynamicFrameRate);
    EXPECT_EQ("", TakeRecorded()) << "not in this frame's passes";
    RunFrame();
    EXPECT_EQ("run:2", TakeRecorded());

    Call(behaviour, "StartRunWithValue");
    EXPECT_EQ("value:1;answer:coroutine", TakeRecorded()) << "by name, with the value";
    RunFrame();
    // The older coroutine is at its third step when the newer one reaches its second, and they
    // resume in the order they were started.
    EXPECT_EQ("run:3;value:2", TakeRecorded());
}

TEST_F(MonoBehaviourBindingsTest, AnInactiveGameObjectOrAMissingMethodLogsAndLeavesNoCoroutine)
{
    FullLogRecorder log;
    MonoBehaviour* inactive = MakeCalls(false);
    const int live = GetLiveCoroutineCount();
    // The same failure by both ways of starting: from an enumerator the error has no name to show,
    // by name it quotes 'Run'.
    Call(inactive, "StartRunRoutine");
    Call(inactive, "StartRun");
    EXPECT_EQ("answer:null;answer:null", TakeRecorded()) << "the routine never ran";
    EXPECT_EQ((std::vector<std::string>{ "Coroutine couldn't be started because the the game object 'G' is inactive!",
                                         "Coroutine 'Run' couldn't be started because the the game object 'G' is inactive!" }),
              log.Texts(kLogModeError))
        << log.Describe();
    // The log context is the behaviour, not the game object the text names.
    for (const FullLogEntry& entry : log.entries)
        EXPECT_EQ(inactive->GetInstanceID(), entry.context) << entry.text;
    // A frame later there is still no step, so the refused starts were not merely put off.
    RunFrame();
    EXPECT_EQ("", TakeRecorded());

    // Emptied so that the count of one entry below covers the missing method alone.
    log.entries.clear();
    MonoBehaviour* active = MakeCalls();
    Call(active, "StartNope");
    EXPECT_EQ("answer:null", TakeRecorded());
    EXPECT_EQ(std::vector<std::string>{ "Coroutine 'Nope' couldn't be started!" }, log.Texts(kLogModeError)) << log.Describe();
    ASSERT_EQ(1u, log.entries.size());
    EXPECT_EQ(active->GetInstanceID(), log.entries[0].context);
    // `live` dates from before the first refused start, so this covers all three failed starts.
    EXPECT_EQ(live, GetLiveCoroutineCount());
    EXPECT_EQ(0u, ActiveCoroutines(active));
}

TEST_F(MonoBehaviourBindingsTest, StopByNameCancelsEveryStepOfThatNameAndStopByRoutineExactlyOne)
{
    MonoBehaviour* behaviour = MakeCalls();
    RunFrame();
    TakeRecorded();
    // Two coroutines under one name, plus one of another method that script keeps hold of to stop
    // later; three are active.
    Call(behaviour, "StartRun");
    Call(behaviour, "StartRun");
    Call(behaviour, "StartOtherKept");
    EXPECT_EQ("run:1;answer:coroutine;run:1;answer:coroutine;other:1;answer:coroutine", TakeRecorded());
    EXPECT_EQ(3u, ActiveCoroutines(behaviour));

    Call(behaviour, "StopRun");
    EXPECT_EQ(1u, ActiveCoroutines(behaviour)) << "both of that name are gone, the other one stays";
    // The kept coroutine alone takes its second step. Had a pending step of the stopped two
    // survived, a "run:2" would show up beside "other:2".
    RunFrame();
    EXPECT_EQ("other:2", TakeRecorded()) << "the pending steps of both are gone";
    RunFrame();
    EXPECT_EQ("", TakeRecorded());

    // A coroutine started from an enumerator is not one started by name.
    Call(behaviour, "StartRunRoutine");
    Call(behaviour, "StartOtherKept");
    TakeRecorded();
    // Run is active here but was started from an enumerator, so the stop by name finds no match.
    // StopKept then takes the other coroutine, and "run:2" is all that the next frame records.
    Call(behaviour, "StopRun");
    Call(behaviour, "StopKept");
    RunFrame();
    EXPECT_EQ("run:2", TakeRecorded()) << "the named stop left it and the routine stop took only its own";

    // Run would record its third step in the next frame; the empty record shows that its pending
    // step went with it.
    Call(behaviour, "StopAll");
    RunFrame();
    EXPECT_EQ("", TakeRecorded());
    EXPECT_EQ(0u, ActiveCoroutines(behaviour));

    // With none running, nothing else goes.
    FullLogRecorder log;
    // Invokes wait in the same call queue as coroutine steps. Stopping all coroutines must leave
    // the two queued here, so the count stays the same.
    Call(behaviour, "InvokeBoth");
    const size_t calls = m_Calls->GetCallCount();
    Call(behaviour, "StopAll");
    EXPECT_EQ(calls, m_Calls->GetCallCount());
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
}

TEST_F(MonoBehaviourBindingsTest, RepeatRatesAtOrBelowTheLimitRaiseAndScheduleNothing)
{
    // The limit itself is refused and 0.0000101, just above it, is accepted. 0 lies below the
    // limit but is accepted, as it asks for a single call. NaN is refused too, which a plain "rate
    // <= limit" test would miss, since comparisons with NaN are false.
    const struct
    {
        float rate;
        const char* recorded;
    } cases[] = {
        { 0.00001f, kRateRefused },
        { -1.0f, kRateRefused },
        { std::numeric_limits<float>::quiet_NaN(), kRateRefused },
        { 0.0000101f, "scheduled" },
        { 0.0f, "scheduled" },
    };
    MonoBehaviour* behaviour = MakeCalls();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        // Read again for each case, because accepted calls stay queued and raise the count for the
        // next one.
        const size_t calls = m_Calls->GetCallCount();
        CallWithFloat(behaviour, "Repeat", c.rate);
        EXPECT_EQ(c.recorded, TakeRecorded());
        // A refused rate adds 0 calls and an accepted one adds 1. The std::string makes this a
        // comparison of text; two char pointers would be compared by address.
        EXPECT_EQ(calls + (c.recorded == std::string(kRateRefused) ? 0 : 1), m_Calls->GetCallCount());
    }
    const size_t calls = m_Calls->GetCallCount();
    // Both arguments are bad here. A null name alone is silent, so the recorded refusal shows that
    // the rate was looked at first.
    Call(behaviour, "NullNameWithABadRate");
    EXPECT_EQ(kRateRefused, TakeRecorded()) << "the rate is checked before the name";
    EXPECT_EQ(calls, m_Calls->GetCallCount());
}

TEST_F(MonoBehaviourBindingsTest, InvokesRunOnTheirScheduleAndAreCancelledAndFoundByName)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = MakeCalls();
    RunFrame();
    TakeRecorded();

    Call(behaviour, "InvokeNow");
    EXPECT_EQ("scheduled", TakeRecorded()) << "not within the call";
    RunFrame();
    EXPECT_EQ("A", TakeRecorded());

    Call(behaviour, "InvokeOnceRepeatingZero");
    // The clock moves on 1.5 seconds and five frames follow, room for a repeating call to run more
    // than once; one "A" shows that it did not.
    m_Time->SetCurTime(m_Time->GetCurTime() + 1.5);
    for (int i = 0; i < 5; i++)
        RunFrame();
    EXPECT_EQ("A", TakeRecorded()) << "a repeat rate of 0 calls once";

    // Unlike a coroutine start by name, which logs an error for a missing method, an invoke of one
    // leaves the log empty.
    Call(behaviour, "InvokeMissing");
    RunFrame();
    EXPECT_EQ("", TakeRecorded());
    EXPECT_TRUE(log.entries.empty()) << "a missing method is silent: " << log.Describe();

    // Three snapshots: A and B both pending; B alone after CancelA, with "any" still true; nothing
    // after CancelAll.
    Call(behaviour, "InvokeBoth");
    Call(behaviour, "Invoking");
    Call(behaviour, "CancelA");
    Call(behaviour, "Invoking");
    Call(behaviour, "CancelAll");
    Call(behaviour, "Invoking");
    EXPECT_EQ("A=True B=True any=True;A=False B=True any=True;A=False B=False any=False", TakeRecorded());

    // Nothing is pending at this point, so "any" would turn true if the null name had been
    // scheduled.
    const size_t calls = m_Calls->GetCallCount();
    Call(behaviour, "NullNames");
    EXPECT_EQ("null=False any=False;after cancel any=False", TakeRecorded());
    EXPECT_EQ(calls, m_Calls->GetCallCount()) << "a null name schedules nothing";
    // Now A and B are pending: "any" stays true after the cancel with a null name, and asking for
    // the null name itself still answers false.
    Call(behaviour, "InvokeBoth");
    Call(behaviour, "NullNames");
    EXPECT_EQ("null=False any=True;after cancel any=True", TakeRecorded()) << "and cancels nothing";
}

TEST_F(MonoBehaviourBindingsTest, TheGUILayoutFlagIsStoredAndABehaviourMadeWithNewEqualsNull)
{
    MonoBehaviour* behaviour = MakeCalls();
    // Script reads the flag, turns it off, reads it and turns it on again, so a single run covers
    // both values of the setter.
    Call(behaviour, "GUILayoutOff");
    EXPECT_EQ("before=True after=False;again=True", TakeRecorded());
    // The engine side agrees with the last value script read.
    EXPECT_TRUE(behaviour->GetUseGUILayout());

    // Script compares a behaviour made with new to null and returns the result as a boxed bool.
    MonoObject* equalsNull = CallTestStatic("BehaviourCalls", "UnboundEqualsNull");
    ASSERT_NE(nullptr, equalsNull);
    // The unboxed pointer leads to the bool inside the box; the assertion above keeps a null from
    // being unboxed.
    EXPECT_NE(0, *static_cast<MonoBoolean*>(mono_object_unbox(equalsNull)));
}
