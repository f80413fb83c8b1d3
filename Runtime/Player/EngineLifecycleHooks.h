// What engine start-up and shutdown ask of subsystems that sit above the player or are built
// later (temporary render textures, the immediate-mode GUI, fonts, the shell's hardware
// statistics report), as hooks those subsystems fill; an empty hook is skipped.
#pragma once

struct EngineLifecycleHooks
{
    // InitializeEngine, after the manager class IDs, in this order.
    void (*createRenderTexturePool)();
    void (*createGUIManager)();
    // InitializeEngineGraphics, last: the after-graphics callbacks of the global callback table.
    void (*afterGraphicsInitialized)();
    // PlayerInitEngineGraphics: the one-time hardware statistics report before the global
    // managers load (only when PlayerSettings enables it), the default font after them.
    void (*startHardwareStatsReport)();
    void (*initializeDefaultFont)();
    // CleanupEngine: every pooled texture released under the object-creation lock; later the
    // pool and the GUI manager go (after the shader state).
    void (*releasePooledRenderTextures)();
    void (*destroyRenderTexturePool)();
    void (*destroyGUIManager)();
};

EngineLifecycleHooks& GetEngineLifecycleHooks();
