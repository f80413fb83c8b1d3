// The internal calls of "RivizAdudiv.Application", Object.DontDestroyOnLoad, those of the
// "RivizAdudiv.AsyncOperation" objects that level loads hand back, and of the log output's
// helpers "RivizAdudiv.DurozLogWriter" and "RivizAdudiv.WeakListenerBindings".
#include "Runtime/Bindings/ApplicationBindings.h"
#include <csignal>
#include <cstdlib>
#include "Platform/Application/ExternalURL.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Utility/EngineVersion.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/PackVersionString.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingCallbacks.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Serialization/AsyncOperation.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/UserAuthorizationManager.h"

namespace
{
    // The player's platform number; 3 and 5 are the web players'.
    const int kRuntimePlatform = 8;

    // System.Runtime.InteropServices.GCHandle as it crosses by value.
    struct ScriptingGCHandleValue
    {
        // The struct crosses by value, so it must stay the size and layout of the managed one: a
        // single 32-bit integer. Another field here would change how the argument is passed to
        // WeakListenerBindings_InvokeCallbacks and shift what that function reads.
        int32_t handle;
    };

    // Nothing ends here: the call only sets a flag on the input manager and returns to the script,
    // which keeps running. Application_CancelQuit clears the same flag, so of several calls the
    // last one counts. With no input manager the request is dropped without a message.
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

    // Booleans cross as MonoBoolean, an integer type. The getters here hand back exactly 0 or 1,
    // and the setters compare with 0, so a nonzero value such as 2 counts as true.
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
        // If the name comes back as a temporary, it lives until the end of this full expression,
        // so the pointer from c_str() stays valid while the managed string is made. Splitting the
        // line into a stored pointer and a later call could leave that pointer dangling.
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

    // The operation from the authorization manager goes straight to CreateManagedAsyncOperation,
    // which takes over its reference. The script gets null if there is no operation or no managed
    // object can be made for it.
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

    // A null or destroyed object: nothing.
    void Object_DontDestroyOnLoad(MonoObject* target)
    {
        if (Object* object = ScriptingObjectToObject<Object>(target))
            DontDestroyOnLoad(object);
    }

    // The name is not looked at: an unknown or null name also gives 1.0. The variant that takes an
    // index does ask whether the level can be loaded.
    float Application_GetStreamProgressForLevelByName(MonoString*)
    {
        return 1.0f;
    }

    float Application_GetStreamProgressForLevel(int index)
    {
        // The result is one of two values, never a fraction in between: 1.0 for an index that
        // CanStreamedLevelBeLoaded accepts, 0.0 for one it refuses.
        return CanStreamedLevelBeLoaded(index) ? 1.0f : 0.0f;
    }

    int Application_get_streamedBytes()
    {
        return 0;
    }

    MonoBoolean Application_get_isPlaying()
    {
        return IsWorldPlaying() ? 1 : 0;
    }

    MonoBoolean Application_get_isEditor()
    {
        return 0;
    }

    MonoBoolean Application_get_isWebPlayer()
    {
        // The comparisons bind tighter than "||", and that tighter than "?:", so the whole test
        // picks between 1 and 0. With kRuntimePlatform at 8 both comparisons fail and the result
        // is 0. It follows the constant, so changing that changes this answer and
        // Application_get_platform together.
        return kRuntimePlatform == 3 || kRuntimePlatform == 5 ? 1 : 0;
    }

    int Application_get_platform()
    {
        return kRuntimePlatform;
    }

    MonoString* Application_get_dataPath()
    {
        return CreateScriptingString(GetDataFolder());
    }

    MonoString* Application_get_streamingAssetsPath()
    {
        return CreateScriptingString(GetRawDataFolder());
    }

    MonoString* Application_get_persistentDataPath()
    {
        return CreateScriptingString(GetPersistentDataPath());
    }

    MonoString* Application_get_temporaryCachePath()
    {
        return CreateScriptingString(GetTemporaryCachePath());
    }

    MonoString* Application_get_srcValue()
    {
        // The settings object may be absent. The null test then converts an empty string instead
        // of reading a field through a null pointer; Application_get_absoluteURL does the same.
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return CreateScriptingString(settings != nullptr ? settings->srcValue : core::string());
    }

    MonoString* Application_get_absoluteURL()
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return CreateScriptingString(settings != nullptr ? settings->absoluteURL : core::string());
    }

    // There is no hosting page to call: the text is only logged.
    void Application_Internal_ExternalCall(MonoString* script)
    {
        // The script's text is passed as an argument to "%s", not as the format itself, so a
        // percent sign in it is logged as it stands and is not taken for a conversion.
        LogString(Format("External Call: %s", ScriptingStringToUTF8(script).c_str()));
    }

    MonoString* Application_get_durozVersion()
    {
        return CreateScriptingStringFromCString(kEngineVersion);
    }

    int Application_GetBuildDurozVersion()
    {
        BuildSettings* build = GetBuildSettingsPtr();
        // Without build settings the version is 0, so a caller cannot take every result for a real
        // version number.
        return build != nullptr ? (int)build->GetVersionNumber() : 0;
    }

    int Application_GetNumericDurozVersion(MonoString* version)
    {
        // Script code sees the packed number as a signed int, the same type that
        // Application_GetBuildDurozVersion returns. The converted text is a temporary that lasts
        // until the end of the statement, long enough for the packing to read it.
        return (int)PackVersionString(ScriptingStringToUTF8(version).c_str());
    }

    MonoBoolean Application_get_webSecurityEnabled()
    {
        return 0;
    }

    MonoString* Application_get_webSecurityHostUrl()
    {
        return CreateScriptingStringFromCString("");
    }

    // Text that is no URL is ignored, as the platform ignores it.
    void Application_OpenURL(MonoString* url)
    {
        OpenExternalURL(ScriptingStringToUTF8(url).c_str());
    }

    // A crash on request, for trying out crash reports.
    void Application_CommitSuicide(int mode)
    {
        // Modes 0 and 2 end the process by a signal, mode 1 goes through the log's out-of-memory
        // mode, and any other number does nothing and returns to the script.
        switch (mode)
        {
            case 0:
                // The message has to come first, as nothing after the signal can be counted on to
                // run.
                PrintToConsole("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
                // The fault's own end, whatever handlers the runtime installed.
                signal(SIGSEGV, SIG_DFL);
                // The signal is raised directly. A real write or read through null would be
                // undefined behaviour, which a compiler may drop or reorder, while this delivers
                // SIGSEGV whatever the optimisation level.
                raise(SIGSEGV);
                // Reached only if raise came back, for example because the thread has SIGSEGV
                // blocked. The abort makes sure that this case does not fall through into mode 1.
                signal(SIGABRT, SIG_DFL);
                abort();
            case 1:
                // If the log call returns, the break gives control back to the script and the
                // process goes on.
                LogMessage("Intentionally caused fatal error", 0, "", __LINE__, kLogModeOutOfMemory, 0, 0);
                break;
            case 2:
                // With the default action restored, a SIGABRT handler installed earlier does not
                // run before the process ends.
                signal(SIGABRT, SIG_DFL);
                abort();
            default:
                break;
        }
    }

    int Application_get_systemLanguage()
    {
        return GetSystemLanguage();
    }

    void Application_SetLogCallbackDefined(MonoBoolean defined, MonoBoolean threaded)
    {
        SetScriptingLogCallbackDefined(defined != 0, threaded != 0);
    }

    int Application_get_backgroundLoadingPriority()
    {
        return GetPreloadManager().GetThreadPriority();
    }

    void Application_set_backgroundLoadingPriority(int priority)
    {
        GetPreloadManager().SetThreadPriority(priority);
    }

    int Application_get_internetReachability()
    {
        return GetInternetReachability();
    }

    void DurozLogWriter_WriteStringToDurozLog(MonoString* text)
    {
        // A null string writes nothing, not even an empty line.
        if (text == nullptr)
            return;
        // The text is an argument and not the format: script text such as "50%d" would otherwise
        // make the print read an argument that was never passed. No line break is added here, so
        // the caller's text has to bring its own.
        PrintToConsole("%s", ScriptingStringToUTF8(text).c_str());
    }

    void WeakListenerBindings_InvokeCallbacks(MonoObject* target, ScriptingGCHandleValue callbacks, MonoArray* parameters)
    {
        // The handle is held as a signed integer but Mono's handles are unsigned. The cast keeps
        // the bits, so a handle with the top bit set still names the same object.
        InvokeScriptingMethodList(target, (uint32_t)callbacks.handle, parameters, "Error Invoking DurozEvent: ");
    }

    // Starts a load by name or by index and returns the managed operation to wait on, or null. A
    // load that must complete on the next frame gives back null even when it was started, so null
    // alone does not tell a script that the load failed.
    MonoObject* Application_LoadLevelAsync(MonoString* name, int index, MonoBoolean additive, MonoBoolean mustCompleteNextFrame)
    {
        // The local string owns the bytes that the next line points into, so it must outlive that
        // call. A null name is passed on as a null pointer and an empty one as a pointer to empty
        // text, which keeps "no name given" apart from "an empty name".
        const core::string levelName = name != nullptr ? ScriptingStringToUTF8(name) : core::string();
        AsyncOperation* operation = LoadLevelAsync(name != nullptr ? levelName.c_str() : nullptr, index, additive != 0, mustCompleteNextFrame != 0);
        // LoadLevel and LoadLevelAdditive drop what they get: a managed object would keep the
        // operation, with its level's preload list, until a collection finalized it.
        if (operation != nullptr && mustCompleteNextFrame != 0)
        {
            // This gives up the reference that LoadLevelAsync handed over, which a managed object
            // would otherwise have held. The operation may be gone afterwards, so nothing may
            // touch the pointer after this line.
            operation->Release();
            return nullptr;
        }
        // A null operation comes here too, whatever mustCompleteNextFrame says, and comes back as
        // null.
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
        // Callers have to test the result even though the exception was raised: after the raise
        // this function still returns null, and the accessors below then give 0 or do nothing
        // instead of using the pointer.
        AsyncOperation* operation = static_cast<AsyncOperation*>(GetScriptingPtrField(self));
        if (operation == nullptr)
            RaiseNullException("GetRef");
        return operation;
    }

    // Has the plain void pointer signature that QueueScriptingRelease takes. The cast is right
    // only because AsyncOperation_InternalDestroy queues an AsyncOperation pointer with it; a
    // pointer to another type must not be queued with this function.
    void ReleaseOperation(void* operation)
    {
        static_cast<AsyncOperation*>(operation)->Release();
    }

    // The finalizer's: the field stays as it is. An operation made by behaviour code has no
    // engine operation, and an exception on the finalizer thread would end the process. On that
    // thread only a reference that is not the last is dropped; the last one's release deletes
    // the operation and goes to the main thread.
    void AsyncOperation_InternalDestroy(MonoObject* self)
    {
        // With two references held, ReleaseUnlessLast drops one, returns true and nothing is
        // queued. With one held it returns false and leaves the count at one, so the operation
        // stays alive until ReleaseOperation drops that reference later. Releasing here as well as
        // queueing would drop it twice.
        AsyncOperation* operation = static_cast<AsyncOperation*>(GetScriptingPtrField(self));
        if (operation != nullptr && !operation->ReleaseUnlessLast())
            QueueScriptingRelease(ReleaseOperation, operation);
    }

    MonoBoolean AsyncOperation_get_isDone(MonoObject* self)
    {
        AsyncOperation* operation = GetOperationOrRaise(self);
        // The null test comes first and cuts the rest short, so an object without an operation
        // reads as not done. A script that polls such an object gets the exception each time, not
        // a result of true.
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
        // A negative value is reported and then replaced, not refused: -5 logs the error and sets
        // 0. The check runs before the object is looked up, so a negative value on an object
        // without an operation both logs the error and raises the exception.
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
        // An object without an operation reads as 0 after the exception was raised, as with the
        // other getters.
        return operation != nullptr && operation->GetAllowSceneActivation() ? 1 : 0;
    }

    void AsyncOperation_set_allowSceneActivation(MonoObject* self, MonoBoolean allow)
    {
        if (AsyncOperation* operation = GetOperationOrRaise(self))
            operation->SetAllowSceneActivation(allow != 0);
    }

    // Each entry pairs the managed name, as "Namespace.Class::Method", with the function that
    // serves it. Mono finds the function by that text and does not check the C++ signature, so a
    // misspelt name fails only when a script calls it, and parameters that differ from the managed
    // declaration corrupt the call. A new function needs an entry here to be reachable from
    // scripts. Object_DontDestroyOnLoad is listed twice, under Object and under Application.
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
        { "RivizAdudiv.Application::DontDestroyOnLoad", &Object_DontDestroyOnLoad },
        { "RivizAdudiv.Application::GetStreamProgressForLevelByName", &Application_GetStreamProgressForLevelByName },
        { "RivizAdudiv.Application::GetStreamProgressForLevel", &Application_GetStreamProgressForLevel },
        { "RivizAdudiv.Application::get_streamedBytes", &Application_get_streamedBytes },
        { "RivizAdudiv.Application::get_isPlaying", &Application_get_isPlaying },
        { "RivizAdudiv.Application::get_isEditor", &Application_get_isEditor },
        { "RivizAdudiv.Application::get_isWebPlayer", &Application_get_isWebPlayer },
        { "RivizAdudiv.Application::get_platform", &Application_get_platform },
        { "RivizAdudiv.Application::get_dataPath", &Application_get_dataPath },
        { "RivizAdudiv.Application::get_streamingAssetsPath", &Application_get_streamingAssetsPath },
        { "RivizAdudiv.Application::get_persistentDataPath", &Application_get_persistentDataPath },
        { "RivizAdudiv.Application::get_temporaryCachePath", &Application_get_temporaryCachePath },
        { "RivizAdudiv.Application::get_srcValue", &Application_get_srcValue },
        { "RivizAdudiv.Application::get_absoluteURL", &Application_get_absoluteURL },
        { "RivizAdudiv.Application::Internal_ExternalCall", &Application_Internal_ExternalCall },
        { "RivizAdudiv.Application::get_durozVersion", &Application_get_durozVersion },
        { "RivizAdudiv.Application::GetBuildDurozVersion", &Application_GetBuildDurozVersion },
        { "RivizAdudiv.Application::GetNumericDurozVersion", &Application_GetNumericDurozVersion },
        { "RivizAdudiv.Application::get_webSecurityEnabled", &Application_get_webSecurityEnabled },
        { "RivizAdudiv.Application::get_webSecurityHostUrl", &Application_get_webSecurityHostUrl },
        { "RivizAdudiv.Application::OpenURL", &Application_OpenURL },
        { "RivizAdudiv.Application::CommitSuicide", &Application_CommitSuicide },
        { "RivizAdudiv.Application::get_systemLanguage", &Application_get_systemLanguage },
        { "RivizAdudiv.Application::SetLogCallbackDefined", &Application_SetLogCallbackDefined },
        { "RivizAdudiv.Application::get_backgroundLoadingPriority", &Application_get_backgroundLoadingPriority },
        { "RivizAdudiv.Application::set_backgroundLoadingPriority", &Application_set_backgroundLoadingPriority },
        { "RivizAdudiv.Application::get_internetReachability", &Application_get_internetReachability },
        { "RivizAdudiv.DurozLogWriter::WriteStringToDurozLog", &DurozLogWriter_WriteStringToDurozLog },
        { "RivizAdudiv.WeakListenerBindings::InvokeCallbacks", &WeakListenerBindings_InvokeCallbacks },
        { "RivizAdudiv.AsyncOperation::InternalDestroy", &AsyncOperation_InternalDestroy },
        { "RivizAdudiv.AsyncOperation::get_isDone", &AsyncOperation_get_isDone },
        { "RivizAdudiv.AsyncOperation::get_progress", &AsyncOperation_get_progress },
        { "RivizAdudiv.AsyncOperation::get_priority", &AsyncOperation_get_priority },
        { "RivizAdudiv.AsyncOperation::set_priority", &AsyncOperation_set_priority },
        { "RivizAdudiv.AsyncOperation::get_allowSceneActivation", &AsyncOperation_get_allowSceneActivation },
        { "RivizAdudiv.AsyncOperation::set_allowSceneActivation", &AsyncOperation_set_allowSceneActivation },
    };
}

// Wraps an operation in the standard managed class. Without a Mono manager the class is null, but
// the operation is still passed on, because the function below is the one that deals with its
// reference.
MonoObject* CreateManagedAsyncOperation(AsyncOperation* operation)
{
    MonoManager* manager = GetMonoManager();
    return CreateManagedAsyncOperationOfClass(operation, manager != nullptr ? manager->GetCommonClasses().asyncOperation : nullptr);
}

// Takes over one reference of the operation, whatever the outcome. On success it belongs to the
// managed object, whose finalizer drops it through AsyncOperation_InternalDestroy; on failure it
// is released here. The caller must not release it again, and may use the operation afterwards
// only if it holds a reference of its own.
MonoObject* CreateManagedAsyncOperationOfClass(AsyncOperation* operation, MonoClass* klass)
{
    if (operation == nullptr)
        return nullptr;
    // The class is checked before an object is made, since an object without the pointer field
    // would have nowhere to keep the operation and no way to release it later.
    MonoObject* object = HasScriptingPtrField(klass) ? InstantiateScriptingObject(klass) : nullptr;
    if (object == nullptr)
    {
        // No managed object exists whose finalizer could drop the reference, so without this
        // release the operation would never be freed.
        operation->Release();
        return nullptr;
    }
    // The pointer is stored without adding a reference, as the caller's own moves into the field.
    // It has to be set before the object reaches a script, because the accessors raise an
    // exception while the field is null.
    SetScriptingPtrField(object, operation);
    return object;
}

// Has to run before managed code makes any of these calls, as Mono can resolve them only once they
// are registered.
void RegisterApplicationBindings()
{
    RegisterScriptingInternalCalls(kApplicationBindings);
}
