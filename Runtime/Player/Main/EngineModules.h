// The optional engine modules (navigation, legacy animation, 3D physics, terrain, 2D physics,
// audio, the immediate-mode GUI and legacy networking): each adds its classes and its internal calls through two
// callbacks, so the core never names them. The table is filled once, by the first run.
#pragma once

struct EngineModule
{
    // Runs at the end of the engine's class registration with its argument.
    void (*registerClasses)(void* argument);
    // Runs right after the engine's own internal calls are registered.
    void (*registerInternalCalls)();
};

enum
{
    kMaximumEngineModules = 10
};

// Appends the module; the new count. A full table refuses it with an error.
int RegisterEngineModule(const EngineModule& module);
// Calls the registrars in their order, when the table is empty.
void RegisterEngineModules();
// Both fill the table on first use, then run every entry's callback in table order.
void RunModuleClassRegistrations(void* argument);
void RunModuleIcallRegistrations();

int GetEngineModuleCount();

// The module registrars, each filled by its own module and calling RegisterEngineModule
// (the audio one also installs the audio module with SetIAudio); empty ones are skipped.
struct EngineModuleRegistrars
{
    void (*navigation)();       // navigation
    void (*animation)();        // legacy animation
    void (*physics)();          // 3D physics
    void (*terrain)();          // terrain
    void (*physics2D)();        // 2D physics
    void (*audio)();            // audio
    void (*immediateModeGUI)(); // immediate-mode GUI
    void (*network)();          // legacy networking
    void (*ui)();               // the canvas classes
};
EngineModuleRegistrars& GetEngineModuleRegistrars();

// The navigation, legacy-animation, 3D physics, terrain, 2D physics, audio and networking
// registrars, installed in the table by default.
void RegisterNavigationModule();
void RegisterLegacyAnimationModule();
void RegisterPhysicsModule();
void RegisterTerrainModule();
void RegisterPhysics2DModule();
void RegisterAudioModule();
void RegisterNetworkModule();
void RegisterUIModule();

// Test support: an empty table, as at process start.
void ClearEngineModulesForTests();
