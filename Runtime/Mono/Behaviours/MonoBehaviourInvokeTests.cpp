/*
 * Schedules, queries and cancels invokes on a scripted behaviour, then steps frames and compares
 * what its managed methods recorded with what was due. Most tests start from MakeInvoker, which
 * uses up the Start message, so that later records come from the invokes alone. Two things are
 * observed: the recorded text, which taking it empties, and the number of pending calls in the
 * shared call manager. A count is therefore read before the step under test wherever the test is
 * about a difference.
 */
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"

namespace
{
    class InvokeTest : public ScriptBehaviourTest
    {
    protected:
        // The frame lets the pending Start call run, and taking its record leaves the text empty.
        // Without both, Start would show up in the first expectation and in the number of pending
        // calls.
        MonoBehaviour* MakeInvoker()
        {
            MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("Invoker"));
            RunFrame();
            EXPECT_EQ("Start", TakeRecorded());
            return behaviour;
        }

        // A call of a managed method of the behaviour that takes one float.
        void CallWithFloat(MonoBehaviour* behaviour, const char* name, float value)
        {
            MonoObject* raised = nullptr;
            // The runtime's invoke takes value-typed arguments by address. Exceptions land in
            // `raised`, so one that leaves the managed method fails here; the refused rates are
            // expected as recorded text instead.
            void* arguments[1] = { &value };
            mono_runtime_invoke(mono_class_get_method_from_name(TestClass("Invoker"), name, 1), behaviour->GetInstance(), arguments, &raised);
            EXPECT_EQ(nullptr, raised);
        }
    };

    struct RateCase
    {
        // Becomes the suffix of the test's name, so it has to be unique among the cases and made
        // of letters, digits or underscores.
        const char* name;
        float rate;
        const char* recorded;
    };

    // GoogleTest finds this by argument-dependent lookup and PrintToStringParamName uses its
    // output. Without it a case would print as raw bytes, which make no valid test name.
    void PrintTo(const RateCase& rateCase, std::ostream* out)
    {
        *out << rateCase.name;
    }

    class InvokeRateTest : public InvokeTest, public testing::WithParamInterface<RateCase>
    {
    };

    const char kRaised[] = "raised:Invoke repeat rate has to be larger than 0.00001F)";
}

TEST_P(InvokeRateTest, RepeatRateMustBeAboveTheLimitOrZero)
{
    MonoBehaviour* behaviour = MakeInvoker();
    const size_t calls = m_Calls->GetCallCount();
    CallWithFloat(behaviour, "Repeat", GetParam().rate);
    EXPECT_EQ(GetParam().recorded, TakeRecorded());
    // Wrapping one side in std::string compares the text; two char pointers would be compared by
    // address. A refused rate must leave the count as it was, an accepted one adds exactly one
    // call.
    EXPECT_EQ(calls + (GetParam().recorded == std::string(kRaised) ? 0 : 1), m_Calls->GetCallCount());
}

// The limit itself is refused, since 0.00001f is not larger than itself, while 0.0000101f passes.
// Zero passes by the equality test alone. NaN fails both comparisons and so is refused like a
// negative rate.
INSTANTIATE_TEST_SUITE_P(Rates, InvokeRateTest,
                         testing::Values(RateCase{ "AtTheLimit", 0.00001f, kRaised }, RateCase{ "AboveTheLimit", 0.0000101f, "scheduled" },
                                         RateCase{ "Zero", 0.0f, "scheduled" }, RateCase{ "Negative", -1.0f, kRaised },
                                         RateCase{ "NaN", std::numeric_limits<float>::quiet_NaN(), kRaised }),
                         testing::PrintToStringParamName());

TEST_F(InvokeTest, InvokeWithoutDelayRunsInTheNextPassNotInsideTheCall)
{
    MonoBehaviour* behaviour = MakeInvoker();
    EXPECT_TRUE(behaviour->CallMethodByName("InvokePingNow"));
    EXPECT_EQ("scheduled", TakeRecorded());
    // Neither pass belongs to the invoke mode, so the call has to stay pending through both. The
    // fixed pass after them is one of its modes and runs it.
    m_Calls->Update(kRunStartupFrame);
    m_Calls->Update(kEndOfFrame);
    EXPECT_EQ("", TakeRecorded()) << "never in the frame-start or end-of-frame passes";
    m_Calls->Update(kRunFixedFrameRate);
    EXPECT_EQ("Ping", TakeRecorded());
    EXPECT_FALSE(behaviour->IsInvoking("Ping")) << "a single invoke is gone once it ran";
}

TEST_F(InvokeTest, RepeatingInvokeRunsAtItsRateUntilCancelled)
{
    MonoBehaviour* behaviour = MakeInvoker();
    // The expectations fit frames of 0.02 s: due at 0.03 and then 0.07, the call runs in the
    // second frame, at 0.04, and in the fourth, at 0.08.
    behaviour->InvokeDelayed("Ping", 0.03f, 0.04f);
    RunFrame();
    EXPECT_EQ("", TakeRecorded());
    RunFrame();
    EXPECT_EQ("Ping", TakeRecorded());
    RunFrame();
    EXPECT_EQ("", TakeRecorded());
    RunFrame();
    EXPECT_EQ("Ping", TakeRecorded());
    behaviour->SetEnabled(false);
    // Drops whatever disabling itself recorded, so the next check sees invokes alone.
    TakeRecorded();
    RunFrame();
    RunFrame();
    EXPECT_EQ("Ping", TakeRecorded()) << "a disabled behaviour's invokes go on";
    EXPECT_TRUE(behaviour->IsInvoking("Ping"));
    behaviour->CancelInvoke("Ping");
    EXPECT_FALSE(behaviour->IsInvoking("Ping"));
    // Two frames were enough for a Ping just before, so silence over two more shows that the
    // cancel worked.
    RunFrame();
    RunFrame();
    EXPECT_EQ("", TakeRecorded());
}

TEST_F(InvokeTest, NamesMatchExactlyAndCancelAllKeepsThePendingStart)
{
    // MakeInvoker is avoided on purpose: Start has to be still pending, as a delayed call of the
    // same behaviour that is not an invoke.
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("Invoker"));
    behaviour->InvokeDelayed("Ping", 1.0f, 0.0f);
    behaviour->InvokeDelayed("Pong", 1.0f, 0.0f);
    behaviour->CallMethodByName("ReportInvoking");
    EXPECT_EQ("invoking:True,False,True", TakeRecorded());
    behaviour->CancelInvoke("ping");
    EXPECT_TRUE(behaviour->IsInvoking("Ping")) << "case matters";
    behaviour->CancelInvoke("Ping");
    EXPECT_FALSE(behaviour->IsInvoking("Ping"));
    EXPECT_TRUE(behaviour->IsInvoking("Pong"));
    // Cancelling all passes no name matcher but still gives the invoke callback, which is what
    // spares Start.
    behaviour->CancelInvokeAll();
    EXPECT_FALSE(behaviour->IsInvokingAll());
    EXPECT_EQ(1u, m_Calls->GetCallCount()) << "the delayed Start call stays";
    RunFrame();
    EXPECT_EQ("Start", TakeRecorded());
}

TEST_F(InvokeTest, InvokeOfADestroyedBehaviourNeverCalls)
{
    MonoBehaviour* behaviour = MakeInvoker();
    behaviour->InvokeDelayed("Ping", 0.01f, 0.0f);
    // The scheduled call holds its target as a PPtr, so it can outlive the object. The count is
    // read after a frame and does not say whether destruction or the pass removed the call.
    DestroyObjectImmediate(behaviour->GetGameObject());
    RunFrame();
    EXPECT_EQ("", TakeRecorded());
    EXPECT_EQ(0u, m_Calls->GetCallCount());
}

TEST_F(InvokeTest, EnumeratorMethodIsCalledNotStarted)
{
    MonoBehaviour* behaviour = MakeInvoker();
    const int live = GetLiveCoroutineCount();
    // Calling an iterator method just creates its enumerator. InvokeMethodOrCoroutine would go on
    // to start a coroutine from that result; an invoke must not, hence the unchanged live count.
    behaviour->InvokeDelayed("Enumerates", 0.0f, 0.0f);
    RunFrame();
    RunFrame();
    EXPECT_EQ("", TakeRecorded()) << "calling an iterator method runs none of its body";
    EXPECT_EQ(live, GetLiveCoroutineCount());
}

TEST_F(InvokeTest, ThrowingRepeatingInvokeIsLoggedAndGoesOn)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = MakeInvoker();
    behaviour->InvokeDelayed("Throws", 0.0f, 0.02f);
    RunFrame();
    RunFrame();
    // A second entry shows that the call came again after its first exception.
    EXPECT_GE(log.Texts(kLogModeScriptingException).size(), 2u) << log.Describe();
    EXPECT_TRUE(behaviour->IsInvoking("Throws"));
}

TEST_F(InvokeTest, AThrowingInvokeIsLoggedWithItsBehaviourAlsoWhenItDestroyedIt)
{
    MonoBehaviour* behaviour = MakeInvoker();
    // Kept because the second half destroys the behaviour, after which the pointer can't be asked
    // for its ID.
    const int instanceID = behaviour->GetInstanceID();
    behaviour->InvokeDelayed("Throws", 0.0f, 0.0f);
    {
        FullLogRecorder log;
        RunFrame();
        ASSERT_EQ(1u, log.entries.size()) << log.Describe();
        EXPECT_EQ(kLogModeScriptingException, log.entries[0].mode);
        EXPECT_NE(std::string::npos, log.entries[0].text.find("thrown by an invoke")) << log.entries[0].text;
        EXPECT_EQ(std::string::npos, log.entries[0].text.find("wrapper")) << "no frame of the engine's way in: " << log.entries[0].text;
        EXPECT_EQ(instanceID, log.entries[0].context);
    }
    behaviour->InvokeDelayed("DestroysItselfAndThrows", 0.0f, 0.0f);
    FullLogRecorder log;
    RunFrame();
    // Shows that the method really destroyed its behaviour before throwing; otherwise the context
    // check below would prove nothing new.
    EXPECT_EQ(nullptr, FindObjectByInstanceID(instanceID));
    ASSERT_EQ(1u, log.Texts(kLogModeScriptingException).size()) << log.Describe();
    for (const FullLogEntry& entry : log.entries)
    {
        if (entry.mode == kLogModeScriptingException)
        {
            EXPECT_EQ(instanceID, entry.context) << "the stale ID names the behaviour";
        }
    }
}

// Compiled code belongs to a domain: an invoke in a new domain runs that domain's code.
TEST_F(InvokeTest, AnInvokeRunsInTheDomainItIsMadeIn)
{
    MonoBehaviour* behaviour = MakeInvoker();
    behaviour->InvokeDelayed("Count", 0.0f, 0.0f);
    RunFrame();
    behaviour->InvokeDelayed("Count", 0.0f, 0.0f);
    RunFrame();
    EXPECT_EQ("count:1;count:2", TakeRecorded());
    DestroyObjectImmediate(behaviour->GetGameObject());

    m_Domain.Leave();
    ASSERT_TRUE(m_Domain.Enter());
    // Same class name and method name as before, so a method remembered from the old domain would
    // be a tempting match. A count going on from two would mean that the old code ran.
    behaviour = MakeInvoker();
    behaviour->InvokeDelayed("Count", 0.0f, 0.0f);
    RunFrame();
    EXPECT_EQ("count:1", TakeRecorded());
}

TEST_F(InvokeTest, MissingMethodIsSkippedSilently)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = MakeInvoker();
    // The by-name call returns false for an unknown method and the invoke callback ignores that
    // result, so nothing is logged and the repeat goes on.
    behaviour->InvokeDelayed("Missing", 0.0f, 0.02f);
    RunFrame();
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
    EXPECT_TRUE(behaviour->IsInvoking("Missing")) << "a repeating one stays pending";
}

TEST_F(InvokeTest, NaNDelayIsDueAtOnceAndKeepsTheOrder)
{
    MonoBehaviour* behaviour = MakeInvoker();
    behaviour->InvokeDelayed("Pong", 0.01f, 0.0f);
    // Scheduled second yet expected first: NaN counts as no delay, which puts it ahead of 0.01.
    // Both run in one frame, and the zero count shows that neither is left behind.
    behaviour->InvokeDelayed("Ping", std::numeric_limits<float>::quiet_NaN(), 0.0f);
    RunFrame();
    EXPECT_EQ("Ping;Pong", TakeRecorded());
    EXPECT_EQ(0u, m_Calls->GetCallCount());
}

TEST_F(InvokeTest, NullNameDoesNothing)
{
    MonoBehaviour* behaviour = MakeInvoker();
    const size_t calls = m_Calls->GetCallCount();
    // The casts choose the overload; a bare nullptr would fit both the C string and the managed
    // string.
    behaviour->InvokeDelayed(static_cast<const char*>(nullptr), 0.0f, 0.0f);
    behaviour->InvokeDelayed(static_cast<MonoString*>(nullptr), 0.0f, 0.0f);
    EXPECT_EQ(calls, m_Calls->GetCallCount());
    EXPECT_FALSE(behaviour->IsInvoking(nullptr));
    behaviour->CancelInvoke(nullptr);
}

// Behaviour code's names are compared with the name stored last before it is converted; only
// the very same characters may share that copy.
TEST_F(InvokeTest, AManagedNameSharesTheLastCopyOnlyWhenItIsTheSameName)
{
    MonoBehaviour* behaviour = MakeInvoker();
    auto schedule = [behaviour](const std::u16string& name) {
        // The length is passed explicitly, so a name with a zero unit inside reaches the managed
        // string whole.
        behaviour->InvokeDelayed(mono_string_new_utf16(mono_domain_get(), reinterpret_cast<const mono_unichar2*>(name.data()), (int32_t)name.size()), 5.0f, 0.0f);
    };
    struct Step
    {
        std::u16string scheduled;
        const char* stored;
    };
    // The order matters, as each name is compared with the copy left by the step before. "Pin"
    // matches three units of "Ping" and is refused because the copy goes on with 'g'; "PingX" is
    // refused at its fifth unit, against the terminator. The zero unit never matches, and the
    // converted name ends there, as "Pi".
    const Step steps[] = {
        { u"Ping", "Ping" },
        { u"Ping", "Ping" },
        { u"Pin", "Pin" },
        { u"Ping", "Ping" },
        { u"PingX", "PingX" },
        { std::u16string(u"Pi\0ng", 5), "Pi" },
        { u"\u00e9", "\xc3\xa9" },
        // The units of the last copy's UTF-8 bytes: another name.
        { u"\u00c3\u00a9", "\xc3\x83\xc2\xa9" },
        { u"\u00e9", "\xc3\xa9" },
    };
    for (const Step& step : steps)
    {
        const size_t before = m_Calls->GetCallCount();
        schedule(step.scheduled);
        EXPECT_EQ(before + 1, m_Calls->GetCallCount());
        EXPECT_TRUE(behaviour->IsInvoking(step.stored)) << step.stored;
        // Cancelling leaves the last copy in place, since it has a reference of its own. The next
        // step is thus still compared with this name.
        behaviour->CancelInvoke(step.stored);
        EXPECT_FALSE(behaviour->IsInvoking(step.stored)) << step.stored;
        EXPECT_EQ(before, m_Calls->GetCallCount()) << "only the one just scheduled had the name " << step.stored;
    }
    // The loop ended on another name, so the first call makes a new copy with two references, its
    // own and that of the last name. The second call shares it and raises the count to three.
    schedule(u"Ping");
    schedule(u"Ping");
    behaviour->CancelInvoke("Ping");
    EXPECT_EQ(0u, m_Calls->GetCallCount()) << "both calls of the shared copy are cancelled";
}
