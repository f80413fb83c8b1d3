// The internal calls of "RivizAdudiv.Application" and Object.DontDestroyOnLoad.
#include "Runtime/Mono/ApplicationBindings.h"
#include "Runtime/Mono/ScriptingBindings.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Objects/InstanceIDMap.h"

namespace
{
    // Static storage starts zeroed, so the hooks are null until the player fills them and each
    // call below tests its hook first.
    ApplicationBindingHooks gHooks;

    void Application_Quit()
    {
        if (gHooks.quit != nullptr)
            gHooks.quit();
    }

    void Application_CancelQuit()
    {
        if (gHooks.cancelQuit != nullptr)
            gHooks.cancelQuit();
    }

    int Application_get_targetFrameRate()
    {
        // -1 stands for no answer, as it does for the loaded level; the level count falls back to
        // 0 instead.
        return gHooks.getTargetFrameRate != nullptr ? gHooks.getTargetFrameRate() : -1;
    }

    void Application_set_targetFrameRate(int rate)
    {
        if (gHooks.setTargetFrameRate != nullptr)
            gHooks.setTargetFrameRate(rate);
    }

    MonoBoolean Application_get_runInBackground()
    {
        // A missing hook reads as false, and a bool answer is turned into exactly 1 or 0 for the
        // managed side.
        return gHooks.getRunInBackground != nullptr && gHooks.getRunInBackground() ? 1 : 0;
    }

    void Application_set_runInBackground(MonoBoolean run)
    {
        if (gHooks.setRunInBackground != nullptr)
            gHooks.setRunInBackground(run != 0);
    }

    int Application_get_loadedLevel()
    {
        return gHooks.getLoadedLevel != nullptr ? gHooks.getLoadedLevel() : -1;
    }

    MonoString* Application_get_loadedLevelName()
    {
        // Zeroed first, so the name is an empty string when no hook writes to it. The hook gets
        // the full size of 1024, which leaves 1023 bytes of UTF-8 before the terminating zero.
        char name[1024] = { 0 };
        if (gHooks.getLoadedLevelName != nullptr)
            gHooks.getLoadedLevelName(name, (int)sizeof(name));
        return CreateScriptingStringFromCString(name);
    }

    int Application_get_levelCount()
    {
        return gHooks.getLevelCount != nullptr ? gHooks.getLevelCount() : 0;
    }

    MonoBoolean Application_get_isLoadingLevel()
    {
        return gHooks.isLoadingLevel != nullptr && gHooks.isLoadingLevel() ? 1 : 0;
    }

    void Application_CaptureScreenshot(MonoString* fileName, int superSize)
    {
        if (gHooks.captureScreenshot == nullptr)
            return;
        const core::string name = ScriptingStringToUTF8(fileName);
        // The pointer belongs to the local string and dies when this function returns, so a hook
        // that takes the screenshot later has to copy the name.
        gHooks.captureScreenshot(name.c_str(), superSize);
    }

    // A null or destroyed object registers as 0, as a null object does.
    void Object_DontDestroyOnLoad(MonoObject* target)
    {
        if (gHooks.dontDestroyOnLoad == nullptr)
            return;
        // The lookup goes through the instance ID, so a wrapper that outlived its native object
        // does not yield a stale pointer. The hook is called even when nothing is found and must
        // accept null.
        Object* object = target != nullptr ? FindObjectByInstanceID(GetInstanceIDFromScriptingWrapper(target)) : nullptr;
        gHooks.dontDestroyOnLoad(object);
    }

    // Each row ties a managed method name to a function whose type is erased by the cast. The
    // compiler can't check that the signature fits the managed declaration, so both must be
    // changed together.
    const ScriptingInternalCall kApplicationBindings[] = {
        { "RivizAdudiv.Application::Quit", (const void*)&Application_Quit },
        { "RivizAdudiv.Application::CancelQuit", (const void*)&Application_CancelQuit },
        { "RivizAdudiv.Application::get_targetFrameRate", (const void*)&Application_get_targetFrameRate },
        { "RivizAdudiv.Application::set_targetFrameRate", (const void*)&Application_set_targetFrameRate },
        { "RivizAdudiv.Application::get_runInBackground", (const void*)&Application_get_runInBackground },
        { "RivizAdudiv.Application::set_runInBackground", (const void*)&Application_set_runInBackground },
        { "RivizAdudiv.Application::get_loadedLevel", (const void*)&Application_get_loadedLevel },
        { "RivizAdudiv.Application::get_loadedLevelName", (const void*)&Application_get_loadedLevelName },
        { "RivizAdudiv.Application::get_levelCount", (const void*)&Application_get_levelCount },
        { "RivizAdudiv.Application::get_isLoadingLevel", (const void*)&Application_get_isLoadingLevel },
        { "RivizAdudiv.Application::CaptureScreenshot", (const void*)&Application_CaptureScreenshot },
        { "RivizAdudiv.Object::DontDestroyOnLoad", (const void*)&Object_DontDestroyOnLoad },
    };
}

ApplicationBindingHooks& GetApplicationBindingHooks()
{
    // Hands out the live structure: a hook set or cleared through it takes effect at the next
    // internal call, whether the bindings were registered before or after.
    return gHooks;
}

void RegisterApplicationBindings()
{
    // The count comes from the table itself, so a new row needs no change here.
    RegisterScriptingInternalCalls(kApplicationBindings, sizeof(kApplicationBindings) / sizeof(kApplicationBindings[0]));
}
