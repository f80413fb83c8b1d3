// Queued platform events: each fires once per frame however often it was queued, in a fixed
// order, and the frame hooks reach them and the plugin messages.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Classes/PlatformEvents.h"
#include "Runtime/Player/Main/ShellFrameCalls.h"

namespace
{
    // Handler names in the order they fired, written by Record as "Class.Method".
    std::vector<std::string> gFired;

    void Record(const char* className, const char* methodName)
    {
        gFired.push_back(std::string(className) + "." + methodName);
    }

    class PlatformEventsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            SetPlatformEventInvokerForTesting(&Record);
            // Flags are global and may be left set by an earlier test. Firing them with Record
            // already installed empties them without a managed call, and the clear then drops what
            // that recorded.
            FireQueuedPlatformEvents();
            gFired.clear();
        }
        void TearDown() override
        {
            SetPlatformEventInvokerForTesting(nullptr);
            gFired.clear();
        }
    };
}

TEST_F(PlatformEventsTest, AnEventQueuedTwiceInAFrameFiresOnce)
{
    QueueBannerLoadedEvent();
    QueueBannerLoadedEvent();
    FireQueuedPlatformEvents();
    ASSERT_EQ(1u, gFired.size());
    EXPECT_EQ("ADBannerView.FireBannerWasLoaded", gFired[0]);
    // A second frame with nothing queued adds no entry, which shows that firing cleared the flag.
    FireQueuedPlatformEvents();
    EXPECT_EQ(1u, gFired.size());
}

TEST_F(PlatformEventsTest, TheFourFireInTableOrder)
{
    // Queued in the reverse of the table's order, so a pass cannot come from firing in queue
    // order.
    QueueInterstitialLoadedEvent();
    QueueBannerLoadedEvent();
    QueueBannerClickedEvent();
    QueueDisplaysUpdatedEvent();
    FireQueuedPlatformEvents();
    const std::vector<std::string> expected = {
        "Display.FireDisplaysUpdated",
        "ADBannerView.FireBannerWasClicked",
        "ADBannerView.FireBannerWasLoaded",
        "ADInterstitialAd.FireInterstitialWasLoaded",
    };
    EXPECT_EQ(expected, gFired);
}

TEST_F(PlatformEventsTest, WithoutTheRuntimeTheEventsAreDroppedQuietly)
{
    // With no invoker, InvokeHandler takes the managed path and finds no method to call.
    SetPlatformEventInvokerForTesting(nullptr);
    QueueDisplaysUpdatedEvent();
    FireQueuedPlatformEvents();
    // Recording again shows that the dropped event left no flag behind to fire later.
    SetPlatformEventInvokerForTesting(&Record);
    FireQueuedPlatformEvents();
    EXPECT_TRUE(gFired.empty());
}

TEST_F(PlatformEventsTest, TheFrameHooksReachTheEventsAndThePluginMessages)
{
    // A copy, not a reference: the table is shared by the process and is put back at the end.
    const ShellFrameCalls saved = GetShellFrameCalls();
    InstallDeviceServicesFrameHooks();
    const ShellFrameCalls& hooks = GetShellFrameCalls();
    ASSERT_NE(nullptr, hooks.fireQueuedPlatformEvents);
    ASSERT_NE(nullptr, hooks.flushSendMessageQueue);
    QueueDisplaysUpdatedEvent();
    hooks.fireQueuedPlatformEvents();
    EXPECT_EQ(1u, gFired.size());
    GetShellFrameCalls() = saved;
}
