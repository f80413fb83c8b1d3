// What the internal calls of "RivizAdudiv.Application" ask of the player, as hooks the player
// fills when the engine starts; an empty hook answers false, 0 or -1 and does nothing.
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"

class AsyncOperation;
class Object;

struct ApplicationBindingHooks
{
    void (*quit)();
    void (*cancelQuit)();
    int (*getTargetFrameRate)();
    void (*setTargetFrameRate)(int rate);
    bool (*getRunInBackground)();
    void (*setRunInBackground)(bool run);
    int (*getLoadedLevel)();
    // Written into the buffer as UTF-8 with its terminating zero, cut to its size.
    void (*getLoadedLevelName)(char* buffer, int size);
    int (*getLevelCount)();
    bool (*isLoadingLevel)();
    void (*dontDestroyOnLoad)(Object* object);
    // By name when the name is not null, else by index; the queued operation with one
    // reference for the caller, or null when there is no such level (logged).
    AsyncOperation* (*loadLevelAsync)(const char* name, int index, bool additive, bool synchronous);
    bool (*canStreamedLevelBeLoaded)(int index);
    bool (*canStreamedLevelBeLoadedByName)(const char* name);
    // The file name (UTF-8) and the super-size factor of a screenshot at the next present.
    void (*captureScreenshot)(const char* fileName, int superSize);
};
ApplicationBindingHooks& GetApplicationBindingHooks();

// A new "RivizAdudiv.AsyncOperation" that takes over one reference of the operation (its
// finalizer releases it); null for a null operation or without the engine's classes, and then
// the reference is released here.
MonoObject* CreateManagedAsyncOperation(AsyncOperation* operation);
