// What the internal calls of "RivizAdudiv.Application" ask of the player, as hooks the player
// fills when the engine starts; an empty hook answers false, 0 or -1 and does nothing.
#pragma once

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
};
ApplicationBindingHooks& GetApplicationBindingHooks();
