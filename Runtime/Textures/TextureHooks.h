// What the player loop asks of the texture subsystem's procedural-material system and screen
// manager, as hooks they fill; an empty hook is skipped (a query answers 0 or false).
#pragma once

struct SubstanceSystemHooks
{
    // SubstanceSystem::Update (system, 0): empty while no procedural-material system exists.
    void (*update)();
};

struct ScreenManagerHooks
{
    int (*getWidth)();  // ScreenManager::GetWidth
    int (*getHeight)(); // ScreenManager::GetHeight
    // ScreenManager::SetCursorInsideWindow.
    void (*setCursorInsideWindow)(bool inside);
    // ScreenManager::ApplyPendingResolution: true when a change was applied.
    bool (*applyPendingResolution)();
};

// Filled by the textures subsystem and the screen manager it creates.
SubstanceSystemHooks& GetSubstanceSystemHooks();
ScreenManagerHooks& GetScreenManagerHooks();
