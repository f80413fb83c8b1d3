// What behaviour code may do with platform objects it holds as opaque pointers (retain,
// release, read an error and a notification), as native plugin entry points; and the
// application's life-cycle notifications for any object that answers their handlers.
#pragma once

#include <cstdint>

class PlatformObject;

extern "C"
{
    // Null is answered with null, 0 or nothing.
    void* DurozNSObject_RetainObject(void* object);
    void DurozNSObject_ReleaseObject(void* object);
    int64_t DurozNSError_Code(void* error);
    // UTF-8 texts owned by the object; null when absent or for an object of another kind.
    const char* DurozNSError_Description(void* error);
    const char* DurozNSError_Reason(void* error);
    const char* DurozNSNotification_Name(void* notification);
}

// For each of "didFinishLaunching:", "didBecomeActive:", "willResignActive:",
// "didEnterBackground:", "willEnterForeground:", "willTerminate:" the object answers, it
// observes the matching application notification from any sender; the handler receives a
// PlatformNotification. Not retained.
void RegisterAppLifecycleListener(PlatformObject* object);
// The object stops observing them.
void RemoveAppLifecycleListener(PlatformObject* object);

struct NativePluginEntry
{
    const char* name;
    void* function;
};
// The six entry points, for the native plugin table.
int GetPlatformObjectEntryPoints(const NativePluginEntry** entries);
