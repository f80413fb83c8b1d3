// The internal calls of "RivizAdudiv.Application", Object.DontDestroyOnLoad, and those of the
// "RivizAdudiv.AsyncOperation" objects that level loads hand back.
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Serialization/AsyncOperation.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/UserAuthorizationManager.h"

namespace
{
    void Application_Quit()
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetQuitRequested(true);
    }

    void Application_CancelQuit()
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetQuitRequested(false);
    }

    int Application_get_targetFrameRate()
    {
        return GetTargetFrameRate();
    }

    void Application_set_targetFrameRate(int rate)
    {
        SetTargetFrameRate(rate);
    }

    MonoBoolean Application_get_runInBackground()
    {
        return GetRunInBackground() ? 1 : 0;
    }

    void Application_set_runInBackground(MonoBoolean run)
    {
        SetRunInBackground(run != 0);
    }

    int Application_get_loadedLevel()
    {
        return GetLoadedLevelIndex();
    }

    MonoString* Application_get_loadedLevelName()
    {
        return CreateScriptingStringFromCString(GetLoadedLevelName().c_str());
    }

    int Application_get_levelCount()
    {
        return GetLevelCount();
    }

    MonoBoolean Application_get_isLoadingLevel()
    {
        return IsLoadingLevel() ? 1 : 0;
    }

    void Application_CaptureScreenshot(MonoString* fileName, int superSize)
    {
        QueueScreenshot(ScriptingStringToUTF8(fileName), superSize);
    }

    MonoObject* Application_RequestUserAuthorization(int mode)
    {
        return CreateManagedAsyncOperation(GetUserAuthorizationManager().RequestUserAuthorization(mode));
    }

    MonoBoolean Application_HasUserAuthorization(int mode)
    {
        return GetUserAuthorizationManager().HasUserAuthorization(mode) ? 1 : 0;
    }

    void Application_ReplyToUserAuthorizationRequest(MonoBoolean reply, MonoBoolean remember)
    {
        GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(reply != 0, remember != 0);
    }

    int Application_GetUserAuthorizationRequestMode_Internal()
    {
        return GetUserAuthorizationManager().GetUserAuthorizationRequestMode();
    }

    // A null or destroyed object registers as 0, as a null object does.
    void Object_DontDestroyOnLoad(MonoObject* target)
    {
        DontDestroyOnLoad(ScriptingObjectToObject<Object>(target));
    }

    MonoObject* Application_LoadLevelAsync(MonoString* name, int index, MonoBoolean additive, MonoBoolean mustCompleteNextFrame)
    {
        const core::string levelName = name != nullptr ? ScriptingStringToUTF8(name) : core::string();
        AsyncOperation* operation = LoadLevelAsync(name != nullptr ? levelName.c_str() : nullptr, index, additive != 0, mustCompleteNextFrame != 0);
        return CreateManagedAsyncOperation(operation);
    }

    MonoBoolean Application_CanStreamedLevelBeLoaded(int index)
    {
        return CanStreamedLevelBeLoaded(index) ? 1 : 0;
    }

    MonoBoolean Application_CanStreamedLevelBeLoadedByName(MonoString* name)
    {
        const core::string levelName = ScriptingStringToUTF8(name);
        return CanStreamedLevelBeLoadedByName(levelName.c_str()) ? 1 : 0;
    }

    // The engine operation of "m_Ptr"; a null object or pointer raises "GetRef".
    AsyncOperation* GetOperationOrRaise(MonoObject* self)
    {
        AsyncOperation* operation = static_cast<AsyncOperation*>(GetScriptingPtrField(self));
        if (operation == nullptr)
            RaiseNullException("GetRef");
        return operation;
    }

    // The finalizer's: the field stays as it is. An operation made by behaviour code has no
    // engine operation, and an exception on the finalizer thread would end the process.
    void AsyncOperation_InternalDestroy(MonoObject* self)
    {
        AsyncOperation* operation = static_cast<AsyncOperation*>(GetScriptingPtrField(self));
        if (operation != nullptr)
            operation->Release();
    }

    MonoBoolean AsyncOperation_get_isDone(MonoObject* self)
    {
        AsyncOperation* operation = GetOperationOrRaise(self);
        return operation != nullptr && operation->IsDone() ? 1 : 0;
    }

    float AsyncOperation_get_progress(MonoObject* self)
    {
        AsyncOperation* operation = GetOperationOrRaise(self);
        return operation != nullptr ? operation->GetProgress() : 0.0f;
    }

    int AsyncOperation_get_priority(MonoObject* self)
    {
        AsyncOperation* operation = GetOperationOrRaise(self);
        return operation != nullptr ? operation->GetPriority() : 0;
    }

    void AsyncOperation_set_priority(MonoObject* self, int priority)
    {
        if (priority < 0)
        {
            ErrorString("Priority can't be set to negative value");
            priority = 0;
        }
        if (AsyncOperation* operation = GetOperationOrRaise(self))
            operation->SetPriority(priority);
    }

    MonoBoolean AsyncOperation_get_allowSceneActivation(MonoObject* self)
    {
        AsyncOperation* operation = GetOperationOrRaise(self);
        return operation != nullptr && operation->GetAllowSceneActivation() ? 1 : 0;
    }

    void AsyncOperation_set_allowSceneActivation(MonoObject* self, MonoBoolean allow)
    {
        if (AsyncOperation* operation = GetOperationOrRaise(self))
            operation->SetAllowSceneActivation(allow != 0);
    }

    const ScriptingInternalCall kApplicationBindings[] = {
        { "RivizAdudiv.Application::Quit", &Application_Quit },
        { "RivizAdudiv.Application::CancelQuit", &Application_CancelQuit },
        { "RivizAdudiv.Application::get_targetFrameRate", &Application_get_targetFrameRate },
        { "RivizAdudiv.Application::set_targetFrameRate", &Application_set_targetFrameRate },
        { "RivizAdudiv.Application::get_runInBackground", &Application_get_runInBackground },
        { "RivizAdudiv.Application::set_runInBackground", &Application_set_runInBackground },
        { "RivizAdudiv.Application::get_loadedLevel", &Application_get_loadedLevel },
        { "RivizAdudiv.Application::get_loadedLevelName", &Application_get_loadedLevelName },
        { "RivizAdudiv.Application::get_levelCount", &Application_get_levelCount },
        { "RivizAdudiv.Application::get_isLoadingLevel", &Application_get_isLoadingLevel },
        { "RivizAdudiv.Application::CaptureScreenshot", &Application_CaptureScreenshot },
        { "RivizAdudiv.Application::RequestUserAuthorization", &Application_RequestUserAuthorization },
        { "RivizAdudiv.Application::HasUserAuthorization", &Application_HasUserAuthorization },
        { "RivizAdudiv.Application::ReplyToUserAuthorizationRequest", &Application_ReplyToUserAuthorizationRequest },
        { "RivizAdudiv.Application::GetUserAuthorizationRequestMode_Internal", &Application_GetUserAuthorizationRequestMode_Internal },
        { "RivizAdudiv.Object::DontDestroyOnLoad", &Object_DontDestroyOnLoad },
        { "RivizAdudiv.Application::LoadLevelAsync", &Application_LoadLevelAsync },
        { "RivizAdudiv.Application::CanStreamedLevelBeLoaded", &Application_CanStreamedLevelBeLoaded },
        { "RivizAdudiv.Application::CanStreamedLevelBeLoadedByName", &Application_CanStreamedLevelBeLoadedByName },
        { "RivizAdudiv.AsyncOperation::InternalDestroy", &AsyncOperation_InternalDestroy },
        { "RivizAdudiv.AsyncOperation::get_isDone", &AsyncOperation_get_isDone },
        { "RivizAdudiv.AsyncOperation::get_progress", &AsyncOperation_get_progress },
        { "RivizAdudiv.AsyncOperation::get_priority", &AsyncOperation_get_priority },
        { "RivizAdudiv.AsyncOperation::set_priority", &AsyncOperation_set_priority },
        { "RivizAdudiv.AsyncOperation::get_allowSceneActivation", &AsyncOperation_get_allowSceneActivation },
        { "RivizAdudiv.AsyncOperation::set_allowSceneActivation", &AsyncOperation_set_allowSceneActivation },
    };
}

MonoObject* CreateManagedAsyncOperation(AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    MonoManager* manager = GetMonoManager();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().asyncOperation : nullptr;
    MonoObject* object = HasScriptingPtrField(klass) ? InstantiateScriptingObject(klass) : nullptr;
    if (object == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    SetScriptingPtrField(object, operation);
    return object;
}

void RegisterApplicationBindings()
{
    RegisterScriptingInternalCalls(kApplicationBindings);
}
