// What each frame of the player loop asks of the application shell, as calls the shell fills at
// start-up; an empty slot is skipped.
#pragma once

struct ShellFrameCalls
{
    // FireQueuedPlatformEvents: the managed calls of the platform event flags that are set.
    void (*fireQueuedPlatformEvents)();
    // FlushSendMessageQueue: delivers the plugins' queued messages.
    void (*flushSendMessageQueue)();
    // After the device's PresentFrame: the shell shows the frame on its displays.
    void (*presentFrame)();
    // RunGameCenterCallbackQueue: at most one queued result per frame.
    void (*runGameCenterCallbackQueue)();
};

// Filled by the application shell.
ShellFrameCalls& GetShellFrameCalls();
