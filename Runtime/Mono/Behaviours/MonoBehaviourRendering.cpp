// The behaviour's rendering and GUI passes: OnRenderObject for the camera registry, OnGUI for the
// GUI manager and OnRenderImage for a camera's image effects, each after the pending Start.
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoBehaviourHooks.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
    BehaviourListNode& MakeHead(BehaviourListNode& head)
    {
        head.MakeEmptyHead();
        return head;
    }

    // Unlinks whoever is still listed when the process ends, so no member points at the head.
    struct ListHead
    {
        BehaviourListNode node;
        ListHead() { MakeHead(node); }
        ~ListHead() { node.UnlinkMembers(); }
    };

    // Runs the pending Start; false when it destroyed the behaviour.
    bool PendingStartKeptAlive(MonoBehaviour& behaviour, MonoObject* instance)
    {
        if (behaviour.DidStart())
            return true;
        // Start may destroy the behaviour, so the reference must not be used after this call. The
        // question goes to the managed instance, which outlives it.
        behaviour.CallPendingStart();
        return IsScriptInstanceAlive(instance);
    }

    // Without the hook no event counts as used, so DoGUI then answers false.
    bool IsGUIEventUsed()
    {
        const MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
        return hooks.isCurrentEventUsed != nullptr && hooks.isCurrentEventUsed();
    }

    void EndOnGUI(bool afterException)
    {
        if (GetMonoBehaviourHooks().endOnGUI != nullptr)
            GetMonoBehaviourHooks().endOnGUI(afterException);
    }
}

MonoBehaviourHooks& GetMonoBehaviourHooks()
{
    // The empty braces set every hook to null, and the passes below test a hook before they call
    // it.
    static MonoBehaviourHooks hooks = {};
    return hooks;
}

BehaviourListNode& MonoBehaviour::GetGUIBehaviours()
{
    static ListHead head;
    return head.node;
}

// Makes the list on first use and keeps it for later calls. While the hooks are missing it answers
// null and stores nothing, so a later call can still succeed.
ControlIDList* MonoBehaviour::GetControlIDList()
{
    if (m_ControlIDList == nullptr)
    {
        const MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
        if (hooks.createControlIDList == nullptr || hooks.destroyControlIDList == nullptr)
            return nullptr;
        m_ControlIDList = hooks.createControlIDList();
        // The matching destroy function is kept with the list, so the list can still be released
        // after the hook table has changed.
        m_DestroyControlIDList = hooks.destroyControlIDList;
    }
    return m_ControlIDList;
}

// Null means that there is no image effect to join: no game object, no OnRenderImage in the class
// or no camera beside it. The method is tested first, which spares other behaviours the component
// search.
Duroz::Component* MonoBehaviour::ImageFilterCamera() const
{
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || GetMethod(kSlotRenderImageFilter) == nullptr)
        return nullptr;
    return gameObject->QueryComponentImplementation(kClassID_Camera);
}

// The pending Start runs even if the class has no OnRenderObject, because the method is looked up
// after it. DidStart isn't asked here, so CallPendingStart itself has to do nothing once Start has
// run.
void MonoBehaviour::CallOnRenderObject()
{
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    // Unlike the ticks, the call goes ahead whatever Start did.
    CallPendingStart();
    if (ScriptingMethod* method = GetMethod(kSlotRenderObject))
        InvokePlain(method);
}

void MonoBehaviour::RenderImageFilter(Object* source, Object* destination)
{
    MonoObject* instance = GetInstance();
    if (instance == nullptr || !PendingStartKeptAlive(*this, instance))
        return;
    ScriptingMethod* method = GetMethod(kSlotRenderImageFilter);
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.logContext = GetInstanceID();
    // Either end may be null and then reaches the script as null. The order, source before
    // destination, must match the parameters of the managed method.
    invocation.arguments.AddObject(GetScriptingObject(source));
    invocation.arguments.AddObject(GetScriptingObject(destination));
    invocation.Invoke();
}

// Runs one GUI pass: the begin hook, the managed begin, OnGUI, then the managed end and the end
// hook. It answers true only if OnGUI returned without an exception and the current event was
// used.
bool MonoBehaviour::DoGUI(int layoutMode, int skinMode)
{
    MonoObject* instance = GetInstance();
    ScriptingMethod* onGUI = GetMethod(kSlotGUI);
    // The order of these tests matters: a behaviour without OnGUI leaves here before its Start is
    // run.
    if (instance == nullptr || onGUI == nullptr || !PendingStartKeptAlive(*this, instance))
        return false;
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return false;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    // Copied to a local because the calls after OnGUI still need the ID when the behaviour itself
    // may be gone.
    const int instanceID = GetInstanceID();

    if (GetMonoBehaviourHooks().beginOnGUI != nullptr)
        GetMonoBehaviourHooks().beginOnGUI(*this);
    if (common.beginGUI != nullptr)
    {
        ScriptingInvocation begin(common.beginGUI);
        begin.logContext = instanceID;
        begin.arguments.AddInt(skinMode);
        begin.arguments.AddInt(instanceID);
        begin.arguments.AddInt(layoutMode);
        begin.Invoke();
    }

    ScriptingInvocation call(onGUI);
    call.object = instance;
    call.logContext = instanceID;
    // Some exceptions are a regular way out of OnGUI, so the invocation must not log by itself.
    // The exception is taken over below and logged only if the managed GUI doesn't claim it.
    call.logException = false;
    MonoException* exception = nullptr;
    call.Invoke(&exception);
    // OnGUI may have destroyed the behaviour: only what was read before is used from here on.
    if (exception == nullptr)
    {
        if (common.endGUI != nullptr)
        {
            ScriptingInvocation end(common.endGUI);
            end.logContext = instanceID;
            end.arguments.AddInt(layoutMode);
            end.Invoke();
        }
        EndOnGUI(false);
        return IsGUIEventUsed();
    }

    // "ExitGUI" and the like are answered by the managed GUI itself; anything else is logged.
    const bool handled = EndGUIFromException(exception, instanceID);
    // The end hook runs on this path as well, so a begin is matched by an end however OnGUI
    // finished.
    EndOnGUI(true);
    // The event counts as not used, however the pass ended.
    if (!handled)
        LogManagedException((MonoObject*)exception, instanceID, "");
    return false;
}

// Asks the managed GUI whether the exception belongs to it. Without a manager or a begin method
// the answer is false, which makes DoGUI log the exception.
bool EndGUIFromException(MonoException* exception, int context)
{
    MonoManager* manager = GetMonoManager();
    ScriptingMethod* beginGUI = manager != nullptr ? manager->GetCommonClasses().beginGUI : nullptr;
    if (beginGUI == nullptr)
        return false;
    // The class is reached through the begin method, so the handler must be a method of that same
    // class.
    ScriptingInvocation fromException(mono_method_get_class(beginGUI->method), "EndGUIFromException");
    fromException.logContext = context;
    fromException.arguments.AddObject((MonoObject*)exception);
    // The tests run left to right: without the method nothing is checked or invoked, and the
    // answer is false.
    return fromException.method != nullptr && fromException.Check() && IsBoxedTrue(fromException.Invoke());
}
