#include <gtest/gtest.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"

namespace
{
    // Threads that hold on to what they were given until told to go on.
    class Gate
    {
    public:
        void Open()
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Open = true;
            m_Changed.notify_all();
        }
        void Wait()
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Changed.wait(lock, [this]() { return m_Open; });
        }
        void Arrive()
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Arrived++;
            m_Changed.notify_all();
        }
        void WaitForArrivals(int count)
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Changed.wait(lock, [this, count]() { return m_Arrived >= count; });
        }

    private:
        std::mutex m_Mutex;
        std::condition_variable m_Changed;
        bool m_Open = false;
        int m_Arrived = 0;
    };

    class ScriptingThreadAttachmentTest : public HostedRuntimeTest
    {
    protected:
        // Foreign threads attach to the root domain, where these cases count their calls.
        ScriptingThreadAttachmentTest() { m_FreshDomain = false; }

        static int Touched()
        {
            return *(int32_t*)mono_object_unbox(CallTestStatic("Threads", "Touched"));
        }

        // What a platform callback does: attach, call managed code, release; or skip the call
        // when no slot is free.
        static bool CallbackOnForeignThread(ScriptingMethod* touch)
        {
            if (AcquireScriptingThreadAttachment(GetScriptingRootDomain()) == nullptr)
                return false;
            ScriptingInvocation invocation(touch);
            invocation.Invoke();
            ReleaseScriptingThreadAttachment();
            return true;
        }

        static ScriptingMethod* TouchMethod()
        {
            return GetMonoManager()->GetScriptingMethodCache().GetMethod(TestClass("Threads"), "Touch", kScriptingMethodAny);
        }
    };
}

TEST_F(ScriptingThreadAttachmentTest, FifthForeignThreadGetsNoSlotAndSkipsItsCall)
{
    ScriptingMethod* touch = TouchMethod();
    ASSERT_NE(nullptr, touch);
    int before = Touched();

    Gate holding;
    Gate release;
    std::vector<std::thread> holders;
    std::vector<int> acquired(4, 0);
    for (int i = 0; i < 4; i++)
    {
        holders.emplace_back([&, i]() {
            MonoThread* thread = AcquireScriptingThreadAttachment(GetScriptingRootDomain());
            acquired[i] = thread != nullptr && IsScriptingThreadAttached();
            if (thread != nullptr)
            {
                ScriptingInvocation invocation(touch);
                invocation.Invoke();
            }
            holding.Arrive();
            release.Wait();
            if (thread != nullptr)
                acquired[i] += ReleaseScriptingThreadAttachment() && !IsScriptingThreadAttached() ? 1 : 0;
        });
    }
    holding.WaitForArrivals(4);

    bool fifthGotSlot = true;
    bool fifthAttached = true;
    bool fifthCalled = true;
    std::thread fifth([&]() {
        fifthGotSlot = AcquireScriptingThreadAttachment(GetScriptingRootDomain()) != nullptr;
        fifthAttached = IsScriptingThreadAttached();
        fifthCalled = CallbackOnForeignThread(touch);
        fifthAttached = fifthAttached || IsScriptingThreadAttached();
    });
    fifth.join();
    EXPECT_FALSE(fifthGotSlot);
    EXPECT_FALSE(fifthAttached);
    EXPECT_FALSE(fifthCalled);
    EXPECT_EQ(before + 4, Touched());

    release.Open();
    for (std::thread& holder : holders)
        holder.join();
    EXPECT_EQ((std::vector<int>{ 2, 2, 2, 2 }), acquired);

    // Released slots are taken again.
    bool laterCalled = false;
    std::thread later([&]() { laterCalled = CallbackOnForeignThread(touch) && !IsScriptingThreadAttached(); });
    later.join();
    EXPECT_TRUE(laterCalled);
    EXPECT_EQ(before + 5, Touched());
}

TEST_F(ScriptingThreadAttachmentTest, SameThreadAcquiringTwiceNeedsTwoReleases)
{
    std::vector<bool> steps;
    std::thread foreign([&steps]() {
        steps.push_back(!ReleaseScriptingThreadAttachment());
        MonoThread* first = AcquireScriptingThreadAttachment(GetScriptingRootDomain());
        MonoThread* second = AcquireScriptingThreadAttachment(GetScriptingRootDomain());
        steps.push_back(first != nullptr && first == second);
        steps.push_back(ReleaseScriptingThreadAttachment() && IsScriptingThreadAttached());
        steps.push_back(ReleaseScriptingThreadAttachment() && !IsScriptingThreadAttached());
        steps.push_back(!ReleaseScriptingThreadAttachment());
    });
    foreign.join();
    EXPECT_EQ((std::vector<bool>{ true, true, true, true, true }), steps);
}

// The main thread between managed calls is in the runtime's blocking state already.
TEST_F(ScriptingThreadAttachmentTest, ABlockingWaitNestsAndMayStartOutsideEveryManagedCall)
{
    ScriptingMethod* touch = TouchMethod();
    const int before = Touched();
    {
        ScriptingBlockingWait outer;
        {
            ScriptingBlockingWait inner;
        }
    }
    ScriptingInvocation invocation(touch);
    invocation.Invoke();
    EXPECT_EQ(before + 1, Touched()) << "managed code runs again after the wait";
    std::thread foreign([touch]() {
        ASSERT_NE(nullptr, AcquireScriptingThreadAttachment(GetScriptingRootDomain()));
        {
            ScriptingBlockingWait wait;
            ScriptingBlockingWait nested;
        }
        ScriptingInvocation call(touch);
        call.Invoke();
        ReleaseScriptingThreadAttachment();
    });
    foreign.join();
    EXPECT_EQ(before + 2, Touched());
}

TEST_F(ScriptingThreadAttachmentTest, MainThreadTakesNoSlotAndStaysAttached)
{
    EXPECT_NE(nullptr, AcquireScriptingThreadAttachment(GetScriptingRootDomain()));
    EXPECT_FALSE(ReleaseScriptingThreadAttachment());
    EXPECT_TRUE(IsScriptingThreadAttached());

    ScriptingMethod* touch = TouchMethod();
    int before = Touched();
    Gate holding;
    Gate release;
    std::vector<std::thread> holders;
    std::vector<int> acquired(4, 0);
    for (int i = 0; i < 4; i++)
    {
        holders.emplace_back([&, i]() {
            acquired[i] = AcquireScriptingThreadAttachment(GetScriptingRootDomain()) != nullptr;
            holding.Arrive();
            release.Wait();
            ScriptingInvocation invocation(touch);
            invocation.Invoke();
            ReleaseScriptingThreadAttachment();
        });
    }
    holding.WaitForArrivals(4);
    release.Open();
    for (std::thread& holder : holders)
        holder.join();
    EXPECT_EQ((std::vector<int>{ 1, 1, 1, 1 }), acquired);
    EXPECT_EQ(before + 4, Touched());
}
