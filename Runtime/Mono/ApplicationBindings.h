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
    // The file name (UTF-8) and the super-size factor of a screenshot at the next present.
    void (*captureScreenshot)(const char* fileName, int superSize);
};
ApplicationBindingHooks& GetApplicationBindingHooks();
