/*
 * Collects platform events as one flag per event and, when the player loop asks, calls the
 * matching managed handler for each set flag. The Queue functions only set a byte;
 * FireQueuedPlatformEvents walks the flags and the handler table with one shared index and leaves
 * the call itself to InvokeHandler. A static registration object hands the runtime's start-up and
 * clean-up the two functions that fill and clear the player loop's hooks. The same hooks carry the
 * flush of the plugin message queue.
 */
#include "Classes/PlatformEvents.h"
#include "Runtime/Player/Main/ShellFrameCalls.h"
#include "Classes/SendMessageQueue.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"

namespace
{
    // Each value indexes both kHandlers and gPlatformEventFlags, and their order is the firing
    // order; a new event needs its row at the same position in the table.
    enum PlatformEvent
    {
        kDisplaysUpdated,
        kBannerClicked,
        kBannerLoaded,
        kInterstitialLoaded,
        kPlatformEventCount
    };

    struct Handler
    {
        const char* className;
        const char* methodName;
        ScriptingMethod* CommonScriptingClasses::*method;
    };

    const Handler kHandlers[kPlatformEventCount] = {
        { "Display", "FireDisplaysUpdated", &CommonScriptingClasses::fireDisplaysUpdated },
        { "ADBannerView", "FireBannerWasClicked", &CommonScriptingClasses::fireBannerWasClicked },
        { "ADBannerView", "FireBannerWasLoaded", &CommonScriptingClasses::fireBannerWasLoaded },
        { "ADInterstitialAd", "FireInterstitialWasLoaded", &CommonScriptingClasses::fireInterstitialWasLoaded },
    };

    unsigned char gPlatformEventFlags[kPlatformEventCount] = {};
    PlatformEventInvoker gInvoker = nullptr;

    void InvokeHandler(const Handler& handler)
    {
        if (gInvoker != nullptr)
        {
            gInvoker(handler.className, handler.methodName);
            return;
        }
        // The methods were looked up when the domain loaded; a missing class disables its event.
        MonoManager* mono = GetMonoManager();
        // Without a MonoManager the method stays null too, and the event is dropped without an
        // error.
        ScriptingMethod* method = mono != nullptr ? mono->GetCommonClasses().*handler.method : nullptr;
        if (method == nullptr)
            return;
        ScriptingInvocation invocation(method);
        invocation.Invoke();
    }

    void FlushSendMessageQueue()
    {
        SendMessage(GetSendMessageQueue());
    }

    void RemoveDeviceServicesFrameHooks()
    {
        ShellFrameCalls& hooks = GetShellFrameCalls();
        // Clears just the two hooks that InstallDeviceServicesFrameHooks sets; other fields of the
        // shared table keep their values.
        hooks.fireQueuedPlatformEvents = nullptr;
        hooks.flushSendMessageQueue = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup gDeviceServicesRegistration(InstallDeviceServicesFrameHooks, RemoveDeviceServicesFrameHooks, 0);
}

void QueueDisplaysUpdatedEvent()
{
    gPlatformEventFlags[kDisplaysUpdated] = 1;
}

void QueueBannerClickedEvent()
{
    gPlatformEventFlags[kBannerClicked] = 1;
}

void QueueBannerLoadedEvent()
{
    gPlatformEventFlags[kBannerLoaded] = 1;
}

void QueueInterstitialLoadedEvent()
{
    gPlatformEventFlags[kInterstitialLoaded] = 1;
}

void FireQueuedPlatformEvents()
{
    for (int i = 0; i < kPlatformEventCount; ++i)
    {
        if (gPlatformEventFlags[i] != 0)
            InvokeHandler(kHandlers[i]);
        gPlatformEventFlags[i] = 0;
    }
}

void InstallDeviceServicesFrameHooks()
{
    ShellFrameCalls& hooks = GetShellFrameCalls();
    hooks.fireQueuedPlatformEvents = &FireQueuedPlatformEvents;
    hooks.flushSendMessageQueue = &FlushSendMessageQueue;
}

void SetPlatformEventInvokerForTesting(PlatformEventInvoker invoker)
{
    gInvoker = invoker;
}
