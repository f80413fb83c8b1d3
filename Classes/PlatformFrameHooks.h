// What the player loop asks of the application shell each frame, as hooks the shell fills at
// start-up; an empty hook is skipped.
#pragma once

struct PlatformFrameHooks
{
    // FireQueuedPlatformEvents: the managed calls of the platform event flags that are set.
    void (*fireQueuedPlatformEvents)();
    // FlushSendMessageQueue: delivers the plugins' queued messages.
    void (*flushSendMessageQueue)();
    // RunGameCenterCallbackQueue: at most one queued result per frame.
    void (*runGameCenterCallbackQueue)();
};

// Filled by the application shell.
PlatformFrameHooks& GetPlatformFrameHooks();
