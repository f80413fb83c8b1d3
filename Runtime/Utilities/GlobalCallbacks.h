// Fixed arrays of hook functions through which modules ask to be called at a few engine events
// without the core knowing them.
#pragma once

class CallbackArray
{
public:
    typedef void (*Function)();
    enum
    {
        kSlotCount = 6
    };

    // Into the first empty slot; nothing when all are taken.
    void Register(Function function);
    // Clears every slot holding the function.
    void Unregister(Function function);
    // The non-empty slots in slot order.
    void Invoke() const;
    void Clear();

    Function slots[kSlotCount];
};

struct GlobalCallbacks
{
    enum
    {
        kAfterLevelLoad = 0,       // a level has finished loading
        kScriptClassesWillChange = 1, // script assemblies reload or a script domain unloads
        kAfterUnusedAssetsGone = 2, // the assets that nothing references were unloaded
        kAfterGraphicsStart = 5,   // graphics initialisation
        kArrayCount = 8
    };

    CallbackArray& operator[](int index) { return arrays[index]; }

    CallbackArray arrays[kArrayCount];
};

GlobalCallbacks& GetGlobalCallbacks();

// Has level loading, script class changes and graphics start-up invoke arrays 0, 1, 2 and 5 at
// their events.
void InstallGlobalCallbackHooks();
