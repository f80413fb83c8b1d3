/*
 * Keeps one process-wide list of controllers behind a class object that is looked up by bundle
 * path and class name, and lets tests fill it. The lookup gives null until the framework is
 * installed. Connect allocates a controller and the list owns it until Disconnect frees it; a
 * pause press goes through the main run loop before it reaches the controller's handler.
 */
#include "Platform/Input/GameController.h"
#include <algorithm>
#include <cstring>
#include "Platform/Application/RunLoop.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    const char* const kFrameworkPath = "/System/Library/Frameworks/GameController.framework";

    using ControllerList = std::vector<GameController*, stl_allocator<GameController*, kMemInput>>;

    class InstalledControllerClass : public GameControllerClass
    {
    public:
        const ControllerList* Controllers() const override { return &m_Controllers; }
        bool RespondsToControllers() const override { return true; }
        ControllerList m_Controllers;
    };

    bool gInstalled = false;

    InstalledControllerClass& TheClass()
    {
        // Built on first use and kept through uninstalling, so the pointer handed out stays the
        // same.
        static InstalledControllerClass controllerClass;
        return controllerClass;
    }

    ControllerList& List()
    {
        return TheClass().m_Controllers;
    }

    // Compares addresses without reading through the pointer, so a controller already deleted can
    // be asked about.
    bool IsConnected(const GameController* controller)
    {
        return std::find(List().begin(), List().end(), controller) != List().end();
    }

    void RunPauseHandler(void* userData)
    {
        GameController* controller = static_cast<GameController*>(userData);
        // A controller gone before the run loop turned presses nothing.
        if (!IsConnected(controller) || controller->GetPausedHandler() == nullptr)
            return;
        controller->GetPausedHandler()(controller);
    }
}

GameControllerClass* LoadGameControllerClass(const char* bundlePath, const char* className)
{
    // The null checks come first because strcmp must not be given null.
    if (!gInstalled || bundlePath == nullptr || className == nullptr)
        return nullptr;
    if (std::strcmp(bundlePath, kFrameworkPath) != 0 || std::strcmp(className, "GCController") != 0)
        return nullptr;
    return &TheClass();
}

namespace GameControllerTesting
{
    void InstallFramework()
    {
        gInstalled = true;
    }

    void UninstallFramework()
    {
        // Also frees the controllers, so pointers from Connect end here.
        gInstalled = false;
        DisconnectAll();
    }

    GameController* Connect(bool extended, bool attached, const char* vendorName)
    {
        GameController* controller = DUROZ_NEW(GameController, kMemInput)();
        controller->extendedGamepad = extended;
        controller->attachedToDevice = attached;
        controller->vendorName = vendorName != nullptr ? vendorName : "";
        List().push_back(controller);
        return controller;
    }

    void Disconnect(GameController* controller)
    {
        // Makes a null or repeated disconnect do nothing instead of deleting twice.
        if (!IsConnected(controller))
            return;
        List().erase(std::remove(List().begin(), List().end(), controller), List().end());
        DUROZ_DELETE(controller, kMemInput);
    }

    void DisconnectAll()
    {
        // Each turn removes the last entry, so the loop ends.
        while (!List().empty())
            Disconnect(List().back());
    }

    void PressPause(GameController* controller)
    {
        // The handler runs from the run loop, not inside this call.
        RunLoop::Main().AddTimer(0.0, &RunPauseHandler, controller);
    }
}
