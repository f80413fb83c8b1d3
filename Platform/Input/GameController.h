// The platform's game-controller framework as a deterministic layer of our own. The framework
// is absent (no controller class) unless a test installs it; tests then connect controllers,
// set their elements and press pause, whose handler runs on the main run loop.
#pragma once

#include <deque>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"

class GameController;
using ControllerPausedHandler = void (*)(GameController* controller);

// Element values of one controller. Axes run -1 to 1 (up is positive); buttons 0 to 1.
struct GamepadState
{
    float leftThumbstickX = 0.0f, leftThumbstickY = 0.0f;
    float rightThumbstickX = 0.0f, rightThumbstickY = 0.0f;
    float dpadX = 0.0f, dpadY = 0.0f;
    bool dpadUp = false, dpadRight = false, dpadDown = false, dpadLeft = false;
    bool buttonA = false, buttonB = false, buttonX = false, buttonY = false;
    bool leftShoulder = false, rightShoulder = false;
    bool leftTrigger = false, rightTrigger = false;
};

class GameController
{
public:
    bool HasExtendedGamepad() const { return extendedGamepad; }
    bool IsAttachedToDevice() const { return attachedToDevice; }
    const core::string& GetVendorName() const { return vendorName; }
    ControllerPausedHandler GetPausedHandler() const { return pausedHandler; }
    void SetPausedHandler(ControllerPausedHandler handler) { pausedHandler = handler; }

    bool extendedGamepad = true;
    bool attachedToDevice = false;
    core::string vendorName;
    GamepadState state;

private:
    ControllerPausedHandler pausedHandler = nullptr;
};

// The controller class of the framework.
class GameControllerClass
{
public:
    // Null when the class does not answer the controllers query.
    virtual const std::vector<GameController*, stl_allocator<GameController*, kMemInput>>* Controllers() const = 0;
    virtual bool RespondsToControllers() const = 0;

protected:
    ~GameControllerClass() {}
};

// Opens and loads the framework bundle at that path and looks the class up; null when any of
// that fails.
GameControllerClass* LoadGameControllerClass(const char* bundlePath, const char* className);

// Test control.
namespace GameControllerTesting
{
    // Installs the framework at "/System/Library/Frameworks/GameController.framework".
    void InstallFramework();
    void UninstallFramework();
    // Connected controllers are listed in connection order and live until disconnected.
    GameController* Connect(bool extended, bool attached, const char* vendorName);
    void Disconnect(GameController* controller);
    void DisconnectAll();
    // The press's handler call runs on the main run loop.
    void PressPause(GameController* controller);
}
