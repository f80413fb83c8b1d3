// The internal calls of "RivizAdudiv.Screen": straight to the process-wide screen manager's
// virtual operations, which answer for the device.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingDeviceValues.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
    // Copies field by field into the struct that managed code shares, so the native Resolution may
    // change its layout without breaking scripts.
    ScriptingResolution ToScriptingResolution(const Resolution& resolution)
    {
        return ScriptingResolution{ resolution.width, resolution.height, resolution.refreshRate };
    }

    // Builds a new managed array on each call. Without a Mono manager or a known resolution class
    // there is no element type to create it with, and the result is null.
    MonoArray* Screen_get_resolutions()
    {
        MonoManager* manager = GetMonoManager();
        MonoClass* resolutionClass = manager != nullptr ? manager->GetCommonClasses().resolution : nullptr;
        if (resolutionClass == nullptr)
            return nullptr;
        // Held in a local, so that the array length and the elements copied below come from the
        // same list.
        const ScreenManager::Resolutions resolutions = GetScreenManager().GetResolutions();
        MonoArray* result = CreateScriptingArray(resolutionClass, resolutions.size());
        // Elements of a value type lie inside the array itself, so each one is written in place
        // without boxing. The address is worked out from sizeof(ScriptingResolution), which must
        // therefore equal the managed element size.
        for (size_t i = 0; i < resolutions.size(); i++)
            *reinterpret_cast<ScriptingResolution*>(ScriptingArrayElementAddressSized(result, sizeof(ScriptingResolution), i)) = ToScriptingResolution(resolutions[i]);
        return result;
    }

    // Returns a struct by value, so the table registers it through ScriptingResultOut and not by
    // its plain address.
    ScriptingResolution Screen_get_currentResolution()
    {
        return ToScriptingResolution(GetScreenManager().GetCurrentResolution());
    }

    // Width, height and rate go on unchecked. A script call that leaves out the rate arrives with
    // 0, meaning any rate.
    void Screen_SetResolution(int width, int height, MonoBoolean fullScreen, int preferredRefreshRate)
    {
        GetScreenManager().RequestResolution(width, height, fullScreen != 0, preferredRefreshRate);
    }

    MonoBoolean Screen_get_showCursor()
    {
        return GetScreenManager().GetShowCursor();
    }

    // A managed boolean is a byte; comparing with 0 turns any non-zero value into true.
    void Screen_set_showCursor(MonoBoolean show)
    {
        GetScreenManager().SetShowCursor(show != 0);
    }

    MonoBoolean Screen_get_lockCursor()
    {
        return GetScreenManager().GetLockCursor();
    }

    void Screen_set_lockCursor(MonoBoolean lock)
    {
        GetScreenManager().SetLockCursor(lock != 0);
    }

    int Screen_get_width()
    {
        return GetScreenManager().GetWidth();
    }

    int Screen_get_height()
    {
        return GetScreenManager().GetHeight();
    }

    float Screen_get_dpi()
    {
        return GetScreenManager().GetDPI();
    }

    MonoBoolean Screen_get_fullScreen()
    {
        return GetScreenManager().IsFullScreen();
    }

    // Asks for a switch only when the state would change, so setting true while already in full
    // screen makes no request.
    void Screen_set_fullScreen(MonoBoolean fullScreen)
    {
        ScreenManager& screen = GetScreenManager();
        // Both sides are brought to bool first; comparing with the raw byte would see 1 and 2 as
        // different states.
        if (screen.IsFullScreen() != (fullScreen != 0))
            screen.RequestSetFullscreen(fullScreen != 0);
    }

    // The managed getters take no argument, so the orientation is fixed at compile time and each
    // one gets its own instance. The table uses the bits 1, 2, 4 and 8 for portrait, upside-down
    // portrait, landscape left and landscape right.
    template<int Bit>
    MonoBoolean AutorotationEnabled()
    {
        return GetScreenManager().IsOrientationEnabled(Bit);
    }

    // Passes one bit with its new state. A getter and setter pair must be registered with the same
    // bit, or a script would read back another orientation than it set.
    template<int Bit>
    void SetAutorotationEnabled(MonoBoolean enabled)
    {
        GetScreenManager().SetIsOrientationEnabled(Bit, enabled != 0);
    }

    int Screen_get_orientation()
    {
        return GetScreenManager().GetScreenOrientation();
    }

    // The number goes to the manager as it comes from the script, with no check that it names an
    // orientation.
    void Screen_set_orientation(int orientation)
    {
        GetScreenManager().RequestOrientation(orientation);
    }

    int Screen_get_sleepTimeout()
    {
        return GetScreenManager().GetSleepTimeout();
    }

    void Screen_set_sleepTimeout(int timeout)
    {
        GetScreenManager().SetSleepTimeout(timeout);
    }

    // Pairs each managed name with its function. The signature is not checked against the managed
    // declaration, so parameters and return type have to be kept in step by hand.
    const ScriptingInternalCall kScreenBindings[] = {
        { "RivizAdudiv.Screen::get_resolutions", &Screen_get_resolutions },
        { "RivizAdudiv.Screen::INTERNAL_get_currentResolution", ScriptingResultOut<&Screen_get_currentResolution> },
        { "RivizAdudiv.Screen::SetResolution", &Screen_SetResolution },
        { "RivizAdudiv.Screen::get_showCursor", &Screen_get_showCursor },
        { "RivizAdudiv.Screen::set_showCursor", &Screen_set_showCursor },
        { "RivizAdudiv.Screen::get_lockCursor", &Screen_get_lockCursor },
        { "RivizAdudiv.Screen::set_lockCursor", &Screen_set_lockCursor },
        { "RivizAdudiv.Screen::get_width", &Screen_get_width },
        { "RivizAdudiv.Screen::get_height", &Screen_get_height },
        { "RivizAdudiv.Screen::get_dpi", &Screen_get_dpi },
        { "RivizAdudiv.Screen::get_fullScreen", &Screen_get_fullScreen },
        { "RivizAdudiv.Screen::set_fullScreen", &Screen_set_fullScreen },
        { "RivizAdudiv.Screen::get_autorotateToPortrait", &AutorotationEnabled<1> },
        { "RivizAdudiv.Screen::set_autorotateToPortrait", &SetAutorotationEnabled<1> },
        { "RivizAdudiv.Screen::get_autorotateToPortraitUpsideDown", &AutorotationEnabled<2> },
        { "RivizAdudiv.Screen::set_autorotateToPortraitUpsideDown", &SetAutorotationEnabled<2> },
        { "RivizAdudiv.Screen::get_autorotateToLandscapeLeft", &AutorotationEnabled<4> },
        { "RivizAdudiv.Screen::set_autorotateToLandscapeLeft", &SetAutorotationEnabled<4> },
        { "RivizAdudiv.Screen::get_autorotateToLandscapeRight", &AutorotationEnabled<8> },
        { "RivizAdudiv.Screen::set_autorotateToLandscapeRight", &SetAutorotationEnabled<8> },
        { "RivizAdudiv.Screen::get_orientation", &Screen_get_orientation },
        { "RivizAdudiv.Screen::set_orientation", &Screen_set_orientation },
        { "RivizAdudiv.Screen::get_sleepTimeout", &Screen_get_sleepTimeout },
        { "RivizAdudiv.Screen::set_sleepTimeout", &Screen_set_sleepTimeout },
    };
}

// Has to run before scripts use Screen, since Mono resolves these names when the calls are bound.
void RegisterScreenBindings()
{
    RegisterScriptingInternalCalls(kScreenBindings);
}
