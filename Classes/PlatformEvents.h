// Platform events (the display list changed, an ad banner was clicked or loaded, an
// interstitial loaded) are queued as flags from wherever they happen and delivered to their
// static managed handlers once per frame, each at most once however often it was queued.
#pragma once

void QueueDisplaysUpdatedEvent();
void QueueBannerClickedEvent();
void QueueBannerLoadedEvent();
void QueueInterstitialLoadedEvent();
// Called by the player loop each frame; fires the set flags in the order above and clears all.
void FireQueuedPlatformEvents();

// The player loop's per-frame calls into this shell, the events above and the plugin messages;
// installed at start-up.
void InstallDeviceServicesFrameHooks();

// Test control: called with the handler's class and method name in place of the managed call.
using PlatformEventInvoker = void (*)(const char* className, const char* methodName);
void SetPlatformEventInvokerForTesting(PlatformEventInvoker invoker);
