#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Objects/DelayedCallManager.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
    // A call's user data: a name, the action its callback runs and how often it was cleaned up.
    struct Probe
    {
        explicit Probe(const char* name_)
            : name(name_) {}
        std::string name;
        std::function<void()> action;
        int cleanups = 0;
        int runs = 0;
    };

    std::vector<std::string>& Ran()
    {
        static std::vector<std::string> ran;
        return ran;
    }

    void RecordCall(Object*, void* userData)
    {
        Probe* probe = static_cast<Probe*>(userData);
        probe->runs++;
        Ran().push_back(probe->name);
        if (probe->action)
            probe->action();
    }

    void OtherCall(Object* target, void* userData)
    {
        RecordCall(target, userData);
    }

    void CountCleanup(void* userData)
    {
        static_cast<Probe*>(userData)->cleanups++;
    }

    int SameName(void* callUserData, void* userData)
    {
        return static_cast<Probe*>(callUserData)->name == *static_cast<std::string*>(userData) ? 1 : 0;
    }

    using Names = std::vector<std::string>;

    class DelayedCallTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            Ran().clear();
            m_Time = Create<TimeManager>();
            m_Calls = Create<DelayedCallManager>();
            SetTimeManager(m_Time);
            SetDelayedCallManager(m_Calls);
            m_Target = Create<Duroz::GameObject>();
            At(100.0, 1);
        }

        void At(double time, int frame)
        {
            m_Time->SetCurTime(time);
            m_Time->SetFrameCount(frame);
        }

        bool Call(Probe& probe, float delay, int mode, float repeatRate = 0.0f, DelayedCallCallback* callback = &RecordCall)
        {
            return CallDelayed(callback, PPtr<Object>(m_Target), delay, &probe, repeatRate, &CountCleanup, mode);
        }

        static Names Pass(int mask)
        {
            Ran().clear();
            GetDelayedCallManager().Update(mask);
            return Ran();
        }

        // Calls still queued at the end of a test are cleaned up after the test body.
        Probe& MakeProbe(const char* name)
        {
            m_Probes.emplace_back(name);
            return m_Probes.back();
        }

        std::deque<Probe> m_Probes;
        TimeManager* m_Time = nullptr;
        DelayedCallManager* m_Calls = nullptr;
        Object* m_Target = nullptr;
    };
}

TEST_F(DelayedCallTest, DelayZeroCallsRunInInsertionOrderAheadOfAnEarlierHalfSecondCall)
{
    Probe& half = MakeProbe("half");
    Probe& first = MakeProbe("first");
    Probe& second = MakeProbe("second");
    Call(half, 0.5f, 3);
    Call(first, 0.0f, 3);
    Call(second, 0.0f, 3);
    At(100.0, 2);
    EXPECT_EQ((Names{ "first", "second" }), Pass(2));
    At(100.5, 3);
    EXPECT_EQ((Names{ "half" }), Pass(2));
    EXPECT_EQ(1, half.cleanups);
    EXPECT_EQ(0u, m_Calls->GetCallCount());
}

TEST_F(DelayedCallTest, EachModeRunsOnlyInThePassesItNames)
{
    const int modes[] = { 1, 2, 3, 4, 7, 10, 16, 32 };
    const int masks[] = { 1, 2, 4, 16, 32 };
    for (int mode : modes)
    {
        for (int mask : masks)
        {
            Probe& probe = MakeProbe("probe");
            At(100.0, 1);
            Call(probe, 0.0f, mode);
            At(100.0, 2);
            const bool expected = (mode & mask) != 0;
            EXPECT_EQ(expected ? 1u : 0u, Pass(mask).size()) << "mode " << mode << " mask " << mask;
            m_Calls->ClearAll();
        }
    }
}

TEST_F(DelayedCallTest, NextFrameFlagHoldsACallUntilTheNextFrame)
{
    Probe& probe = MakeProbe("coroutine");
    Call(probe, 0.0f, 10);
    EXPECT_TRUE(Pass(2).empty());
    At(100.02, 2);
    EXPECT_EQ((Names{ "coroutine" }), Pass(2));
}

TEST_F(DelayedCallTest, ACallAddedDuringAPassWaitsForALaterPass)
{
    Probe& added = MakeProbe("added");
    Probe& adder = MakeProbe("adder");
    adder.action = [&]() { Call(added, 0.0f, 3); };
    Call(adder, 0.0f, 3);
    EXPECT_EQ((Names{ "adder" }), Pass(2));
    EXPECT_EQ((Names{ "added" }), Pass(2));
}

TEST_F(DelayedCallTest, CoroutineWaitAddedInTheUpdatePassRunsInTheNextFramesFirstUpdatePass)
{
    Probe& resumed = MakeProbe("resumed");
    Probe& yielder = MakeProbe("yielder");
    yielder.action = [&]() { Call(resumed, 0.0f, 10); };
    Call(yielder, 0.0f, 3);
    EXPECT_EQ((Names{ "yielder" }), Pass(2));
    EXPECT_TRUE(Pass(2).empty());
    At(100.02, 2);
    EXPECT_TRUE(Pass(4).empty());
    EXPECT_TRUE(Pass(1).empty());
    EXPECT_EQ((Names{ "resumed" }), Pass(2));
}

TEST_F(DelayedCallTest, StartCallAddedFromUpdateRunsInTheFollowingPassAheadOfRecentCalls)
{
    Probe& recent = MakeProbe("recent");
    Probe& start = MakeProbe("start");
    Call(recent, -5.0f, 3);
    // As a behaviour's Update would, between the passes.
    Call(start, -10.0f, 7);
    EXPECT_EQ((Names{ "start", "recent" }), Pass(2));
}

TEST_F(DelayedCallTest, CancellingTheNextCallFromACallbackIsSafe)
{
    Probe& canceller = MakeProbe("canceller");
    Probe& victim = MakeProbe("victim");
    Probe& after = MakeProbe("after");
    std::string victimName = "victim";
    canceller.action = [&]() { CancelCallDelayed(GetDelayedCallManager(), m_Target->GetInstanceID(), &RecordCall, &SameName, &victimName); };
    Call(canceller, 0.0f, 3);
    Call(victim, 0.0f, 3);
    Call(after, 0.0f, 3);
    EXPECT_EQ((Names{ "canceller", "after" }), Pass(2));
    EXPECT_EQ(0, victim.runs);
    EXPECT_EQ(1, victim.cleanups);
}

// With the game time held still every call of delay 0 shares one time: the calls run and
// cancelled around one that waits for another pass must not disturb its place or the order.
TEST_F(DelayedCallTest, HeldTimeKeepsOrderOverManyPassesAroundAWaitingCall)
{
    Probe& waiting = MakeProbe("waiting");
    Probe& later = MakeProbe("later");
    Call(waiting, 0.0f, kAfterLoadingCompleted);
    Call(later, 0.5f, 3);
    std::string cancelledName = "cancelled";
    for (int frame = 2; frame < 300; frame++)
    {
        Probe* made[3] = {};
        const char* names[3] = { "a", "cancelled", "b" };
        for (int k = 0; k < 3; k++)
        {
            made[k] = &MakeProbe(names[k]);
            Call(*made[k], 0.0f, 3);
        }
        CancelCallDelayed(*m_Calls, m_Target->GetInstanceID(), &RecordCall, &SameName, &cancelledName);
        ASSERT_EQ(1, made[1]->cleanups);
        At(100.0, frame);
        ASSERT_EQ((Names{ "a", "b" }), Pass(2)) << "frame " << frame;
        ASSERT_EQ(2u, m_Calls->GetCallCount());
    }
    Probe& last = MakeProbe("last");
    Call(last, 0.0f, kAfterLoadingCompleted);
    EXPECT_EQ((Names{ "waiting", "last" }), Pass(kAfterLoadingCompleted));
    At(100.5, 300);
    EXPECT_EQ((Names{ "later" }), Pass(2));
    EXPECT_EQ(0u, m_Calls->GetCallCount());
}

TEST_F(DelayedCallTest, DestroyedTargetDropsTheCallWithOneCleanup)
{
    Probe& probe = MakeProbe("probe");
    Call(probe, 1.0f, 3);
    DestroySingleObject(m_Target);
    At(102.0, 5);
    EXPECT_TRUE(Pass(2).empty());
    EXPECT_EQ(1, probe.cleanups);
    EXPECT_EQ(0u, m_Calls->GetCallCount());
    Pass(2);
    EXPECT_EQ(1, probe.cleanups);
}

TEST_F(DelayedCallTest, RepeatingCallCatchesUpOverALongFrameUnlessHeldToOnePerFrame)
{
    struct Case
    {
        int mode;
        int runsAfterGap;
    } cases[] = { { 3, 3 }, { 10, 1 } };
    for (const Case& c : cases)
    {
        Probe& probe = MakeProbe("repeat");
        At(0.0, 1);
        Call(probe, 0.1f, c.mode, 0.1f);
        At(0.1, 2);
        EXPECT_EQ(1u, Pass(2).size()) << c.mode;
        At(0.45, 3);
        EXPECT_EQ((size_t)c.runsAfterGap, Pass(2).size()) << c.mode;
        EXPECT_EQ(0, probe.cleanups);
        EXPECT_EQ(1u, m_Calls->GetCallCount());
        m_Calls->ClearAll();
        EXPECT_EQ(1, probe.cleanups);
    }
}

TEST_F(DelayedCallTest, RepeatThatDoesNotMoveForwardRunsOncePerPass)
{
    Probe& probe = MakeProbe("polling");
    Call(probe, 0.0f, 3, -1.0f);
    EXPECT_EQ(1u, Pass(2).size());
    EXPECT_EQ(1u, Pass(2).size());
    EXPECT_EQ(1u, m_Calls->GetCallCount());
}

// A pass skips what its own calls added to a time's calls, but not a repeat that lands among
// them: it still catches up in the same pass.
TEST_F(DelayedCallTest, ARepeatLandingAmongCallsAddedInThePassStillCatchesUp)
{
    Probe& first = MakeProbe("first");
    Probe& repeat = MakeProbe("repeat");
    Probe& added = MakeProbe("added");
    At(0.0, 1);
    first.action = [&]() { Call(added, -0.5f, 3); };
    Call(first, 0.25f, 3);
    Call(repeat, 0.25f, 3, 0.25f);
    At(1.0, 2);
    EXPECT_EQ(Names({ "first", "repeat", "repeat", "repeat", "repeat" }), Pass(2));
    At(1.0, 3);
    EXPECT_EQ(Names({ "added" }), Pass(2));
    EXPECT_EQ(1u, m_Calls->GetCallCount());
}

TEST_F(DelayedCallTest, CancelMatchesObjectCallbackAndUserData)
{
    Probe& a = MakeProbe("a");
    Probe& b = MakeProbe("b");
    Probe& other = MakeProbe("other");
    Object* elsewhere = Create<Duroz::GameObject>();
    Call(a, 1.0f, 3);
    Call(b, 1.0f, 3);
    Call(other, 1.0f, 3, 0.0f, &OtherCall);
    CallDelayed(&RecordCall, PPtr<Object>(elsewhere), 1.0f, &a, 0.0f, nullptr, 3);

    DelayedCallManager& manager = GetDelayedCallManager();
    const int target = m_Target->GetInstanceID();
    std::string nameA = "a", nameZ = "z";
    EXPECT_TRUE(HasDelayedCall(manager, target, &RecordCall, &SameName, &nameA));
    EXPECT_FALSE(HasDelayedCall(manager, target, &RecordCall, &SameName, &nameZ));
    EXPECT_TRUE(HasDelayedCall(manager, target, &OtherCall, nullptr, nullptr));

    CancelCallDelayed(manager, target, &RecordCall, &SameName, &nameA);
    EXPECT_EQ(1, a.cleanups);
    EXPECT_EQ(0, b.cleanups);
    EXPECT_TRUE(HasDelayedCall(manager, elsewhere->GetInstanceID(), &RecordCall, nullptr, nullptr));

    CancelCallDelayed(manager, target, &RecordCall, nullptr, nullptr);
    EXPECT_EQ(1, b.cleanups);
    EXPECT_EQ(0, other.cleanups);
    EXPECT_EQ(2u, m_Calls->GetCallCount());

    Call(b, 1.0f, 3);
    CancelCallDelayed2(manager, target, &OtherCall, &RecordCall);
    EXPECT_EQ(1, other.cleanups);
    EXPECT_EQ(2, b.cleanups);
    EXPECT_EQ(1u, m_Calls->GetCallCount());
}

TEST_F(DelayedCallTest, ClearAllAndDestructionRunEveryCleanupOnce)
{
    Probe& late = MakeProbe("late");
    Probe& early = MakeProbe("early");
    Call(late, 5.0f, 3);
    Call(early, 1.0f, 3);
    m_Calls->ClearAll();
    EXPECT_EQ(1, late.cleanups);
    EXPECT_EQ(1, early.cleanups);
    EXPECT_EQ(0u, m_Calls->GetCallCount());

    Call(late, 5.0f, 3);
    DestroySingleObject(m_Calls);
    EXPECT_EQ(2, late.cleanups);
    EXPECT_EQ(nullptr, GetDelayedCallManagerPtr());
}

TEST_F(DelayedCallTest, WithoutAManagerTheCallIsNotKeptAndItsDataIsReleased)
{
    Probe& probe = MakeProbe("probe");
    SetDelayedCallManager(nullptr);
    EXPECT_FALSE(Call(probe, 1.0f, 3));
    EXPECT_EQ(1, probe.cleanups);
    SetDelayedCallManager(m_Calls);
    DestroySingleObject(m_Time);
    EXPECT_EQ(nullptr, GetTimeManagerPtr());
    EXPECT_FALSE(Call(probe, 1.0f, 3));
    EXPECT_EQ(2, probe.cleanups);
    EXPECT_TRUE(Pass(2).empty());
}

TEST_F(DelayedCallTest, DelayedDestroyRunsInTheUpdateAndFixedPassesOnceDue)
{
    Duroz::GameObject* doomed = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    const int id = doomed->GetInstanceID();
    DestroyObjectDelayed(doomed, 2.0f);
    At(101.0, 2);
    Pass(2);
    EXPECT_NE(nullptr, FindObjectByInstanceID(id));
    At(102.0, 3);
    Pass(4);
    Pass(32);
    EXPECT_NE(nullptr, FindObjectByInstanceID(id));
    Pass(1);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(id));
    EXPECT_EQ(0u, m_Calls->GetCallCount());
}

TEST_F(DelayedCallTest, NaNDelayIsTakenAsNoDelay)
{
    Probe& later = MakeProbe("later");
    Probe& unknown = MakeProbe("unknown");
    Probe& last = MakeProbe("last");
    Call(later, 0.5f, 3);
    Call(unknown, std::numeric_limits<float>::quiet_NaN(), 3);
    Call(last, 1.0f, 3);
    At(100.0, 2);
    EXPECT_EQ((Names{ "unknown" }), Pass(2));
    At(101.0, 3);
    EXPECT_EQ((Names{ "later", "last" }), Pass(2)) << "the calls around it keep their order";
}

namespace
{
    int gPassHookRuns = 0;
    void CountPassHook() { gPassHookRuns++; }
}

TEST_F(DelayedCallTest, PassHookRunsAtTheStartOfEveryPass)
{
    gPassHookRuns = 0;
    SetDelayedCallPassHook(&CountPassHook);
    Pass(kRunStartupFrame);
    Pass(kEndOfFrame);
    SetDelayedCallPassHook(nullptr);
    Pass(kRunDynamicFrameRate);
    EXPECT_EQ(2, gPassHookRuns);
}
