// MonoBehaviour, in this order: class set-up and names; the script, its class and instance
// (binding, rebuilding, reset, copy, unbinding); calling script methods and the per-frame
// messages; the behaviour managers; awake from load and destruction.
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include <type_traits>

#include "Runtime/Mono/Behaviours/RenderObjectHooks.h"

#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Behaviours/MonoBehaviourHooks.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/TypeTree.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(MonoBehaviour)

template<class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Read into a copy so that m_Script keeps its old value. SetScript compares the two and would
    // see no change, and build no instance, if the member had been overwritten first.
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    // A pass that rewrites object references has no use for a text field.
    if (!transfer.IsRemapPPtrTransfer())
        transfer.Transfer(m_Name, "m_Name", kHideInEditorMask);
    transfer.Align();
    // Reading binds the script at this point because the script fields that follow in the data
    // need an instance to be read into. A reference remap rebinds just when it writes changed
    // references back; other transfers leave the binding alone.
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
    {
        SetScript(script);
    }
    else if constexpr (std::is_same<TransferFunction, PPtrRemapTransfer>::value)
    {
        if (transfer.NeedsWriteBack())
            SetScript(script);
    }
    // The script fields of the instance, after the fixed part.
    if (MonoObject* instance = GetInstance())
        TransferScriptingObject(transfer, instance, GetClass(), m_ScriptCache);
}

DUROZ_IMPLEMENT_SERIALIZE(MonoBehaviour)

namespace
{
    // The delayed Start call: due at once, run by the first pass of the frame start, the fixed
    // step or the after-Update passes.
    const float kDelayedStartDelay = -10.0f;
    const int kDelayedStartMode = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;
    // Set by animation when it applied properties to the behaviour.
    const int kAwakeDidApplyAnimationProperties = 0x10;

    // The cast holds because AddToManager queues this callback with the behaviour itself as
    // target. A call that comes after Start has already run does nothing.
    void DelayedStartCall(Object* target, void*)
    {
        static_cast<MonoBehaviour*>(target)->CallPendingStart();
    }

    // False without a game object too, so a scriptable object counts as inactive here.
    bool IsGameObjectActive(const MonoBehaviour& behaviour)
    {
        Duroz::GameObject* gameObject = behaviour.GetGameObject();
        return gameObject != nullptr && gameObject->IsActive();
    }

    // Asked for any object of the class ID, which need not be one of ours.
    int ExecutionOrderOf(Object& behaviour)
    {
        MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(&behaviour);
        return script != nullptr ? script->GetExecutionOrder() : 0;
    }

    void CopyScriptToClone(Object& clone, Object& source)
    {
        MonoBehaviour* target = dynamic_cast<MonoBehaviour*>(&clone);
        MonoBehaviour* original = dynamic_cast<MonoBehaviour*>(&source);
        if (target != nullptr && original != nullptr)
            target->CopyScriptFrom(*original);
    }

    // Start and Main run through the delayed Start call, once the first frame pass comes.
    bool HasDelayedStart(const MonoBehaviour& behaviour)
    {
        return behaviour.GetMethod(kSlotCoroutineStart) != nullptr || behaviour.GetMethod(kSlotCoroutineMain) != nullptr;
    }


    // Calls the slot's method if the script has one; answers whether the instance outlived it.
    bool CallSlotWhileAlive(MonoBehaviour& behaviour, int slot, MonoObject* instance)
    {
        if (ScriptingMethod* method = behaviour.GetMethod(slot))
            behaviour.CallMethod(method);
        // The call may have destroyed the behaviour, and then the native reference must not be
        // touched any more. The managed instance outlives it, so the answer comes from there;
        // callers fetch it before the call.
        return IsScriptInstanceAlive(instance);
    }

    // OnDisable, then the engine's own disable hook unless the first destroyed the instance.
    bool CallDisableSlotsWhileAlive(MonoBehaviour& behaviour, MonoObject* instance)
    {
        return CallSlotWhileAlive(behaviour, kSlotOnDisable, instance) &&
            CallSlotWhileAlive(behaviour, kSlotOnDisableINTERNAL, instance);
    }
}

// UnbindInstance clears the native pointer inside the managed object, and that is what tells a
// destroyed behaviour from a living one.
bool IsScriptInstanceAlive(MonoObject* instance)
{
    return instance != nullptr && GetCachedPtrFromScriptingWrapper(instance) != nullptr;
}

MonoBehaviour::MonoBehaviour(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_ScriptCache(nullptr)
    , m_Methods(nullptr)
    , m_UpdateNode(this)
    , m_FixedUpdateNode(this)
    , m_LateUpdateNode(this)
    , m_GUINode(this)
    , m_ActiveCoroutines(nullptr)
    , m_DidAwake(false)
    , m_DidStart(false)
    , m_UseGUILayout(true)
    , m_IsDestroying(false)
    , m_AudioCustomFilter(nullptr)
    , m_ControlIDList(nullptr)
    , m_DestroyControlIDList(nullptr)
{
    // This node is the head of the list and stands for no coroutine, hence the null owner above.
    // It must be set up as an empty list before the first coroutine is linked in.
    m_ActiveCoroutines.MakeEmptyHead();
}

MonoBehaviour::~MonoBehaviour()
{
    {
        // The loading thread may be binding other objects' instances meanwhile.
        AutoLockObjectCreation lock;
        // Clears the native pointer first, so script code that still holds the managed object sees
        // it as destroyed during the rest of the clean-up.
        UnbindInstance(kKeepInstanceID);
        ReleaseScriptCache();
        StopAllCoroutines();
    }
    // The nodes are part of this object, so they leave the managers' lists while it still exists.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    if (m_ControlIDList != nullptr && m_DestroyControlIDList != nullptr)
        m_DestroyControlIDList(m_ControlIDList);
}

void MonoBehaviour::InitializeClass()
{
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterAllMessagesCallback(kClassID_MonoBehaviour, &HandleScriptBehaviourMessage, &CanHandleScriptBehaviourMessage);
    SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ &HandleNotificationMessage, &CanHandleNotificationMessage });
    // Finalizers run on their own thread and can just queue a release. Draining the queue with the
    // delayed-call passes moves the actual release to the main thread.
    SetDelayedCallPassHook(&DrainScriptingReleaseQueue);
    SetScriptExecutionOrderCallback(&ExecutionOrderOf);
    SetCopyScriptToCloneFunction(&CopyScriptToClone);
    RegisterFieldRename("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    // Skins stored before the custom styles took their field name.
    RegisterFieldRename("GUISkin", "customStyles", "m_CustomStyles");
}

void MonoBehaviour::CleanupClass()
{
    SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ nullptr, nullptr });
    SetDelayedCallPassHook(nullptr);
    SetScriptExecutionOrderCallback(nullptr);
    SetCopyScriptToCloneFunction(nullptr);
}

const char* MonoBehaviour::GetName() const
{
    // On a game object the behaviour has no name of its own: reading and setting both go to the
    // game object. m_Name serves behaviours without one.
    if (Duroz::GameObject* gameObject = GetGameObject())
        return gameObject->GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (Duroz::GameObject* gameObject = GetGameObject())
        gameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

void MonoBehaviour::SetNameWithLength(const char* name, size_t length)
{
    if (Duroz::GameObject* gameObject = GetGameObject())
        gameObject->SetNameWithLength(name, length);
    else
        SetName(name);
}

MonoClass* MonoBehaviour::GetClass() const
{
    return GetScriptCacheClass(m_ScriptCache);
}

int MonoBehaviour::GetScriptType() const
{
    return GetScriptCacheType(m_ScriptCache);
}

core::string MonoBehaviour::GetScriptClassName() const
{
    if (MonoScript* script = m_Script.Resolve())
        return script->GetFullClassName();
    MonoClass* klass = GetClass();
    if (klass == nullptr)
        return core::string();
    // A class Door in namespace Game gives "Game.Door"; without a namespace it is plain "Door",
    // with no leading dot.
    core::string nameSpace = GetScriptingClassNamespace(klass);
    if (nameSpace.empty())
        return GetScriptingClassName(klass);
    return nameSpace + "." + GetScriptingClassName(klass);
}

ScriptingMethod* MonoBehaviour::GetMethod(int slot) const
{
    // The method table belongs to the script cache, so its size is the valid range: with 10
    // entries slots 0 to 9 answer and slot 10 gives null. The negative test must come before the
    // unsigned cast. A null answer also covers an unbound behaviour, so callers need not check for
    // that separately.
    if (m_Methods == nullptr || m_ScriptCache == nullptr || slot < 0 || (size_t)slot >= m_ScriptCache->methods.size())
        return nullptr;
    return m_Methods[slot];
}

int MonoBehaviour::GetExecutionOrder() const
{
    MonoScript* script = m_Script.Resolve();
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, MonoObject* instance)
{
    // Setting the same script again must not rebuild, since that would throw away the instance and
    // the state in its fields. A null script on a fresh behaviour also ends here and is reported
    // as missing.
    if (script.GetInstanceID() == m_Script.GetInstanceID())
    {
        ReportMissingScript();
        return;
    }
    m_Script = script;
    MonoScript* resolved = m_Script.Resolve();
    SetClassAndInstance(resolved != nullptr ? resolved->GetClass() : nullptr, instance);
}

void MonoBehaviour::SetClassAndInstance(MonoClass* klass, MonoObject* instance)
{
    if (IsAddedToManager())
    {
        MonoObject* old = GetInstance();
        // The old instance leaves the managers before it is unbound, because its OnDisable still
        // needs the instance and the method table.
        RemoveFromManager();
        // OnDisable of the old instance may have destroyed the behaviour.
        if (old != nullptr && !IsScriptInstanceAlive(old))
            return;
    }
    RebuildInstance(klass, instance);
    // The direct RemoveFromManager above did not change whether the behaviour counts as added, so
    // the new instance is registered again in its place.
    if (IsAddedToManager())
        AddToManager();
}

void MonoBehaviour::SetClass(MonoClass* klass, MonoObject* instance)
{
    if (klass == nullptr)
    {
        ReportMissingScript();
        return;
    }
    // A class with a usable script asset is bound through that asset, so the behaviour refers to
    // the script as if it had been set there. A class without one is bound directly.
    MonoScript* script = FindRuntimeScript(klass);
    if (script != nullptr && IsUsableScriptType(script->GetScriptType()))
    {
        SetScript(PPtr<MonoScript>(script), instance);
        return;
    }
    if (script != nullptr)
        ErrorString(Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", GetScriptingClassName(klass)));
    SetClassAndInstance(klass, instance);
}

void MonoBehaviour::UnbindScript()
{
    // The instance goes first because m_Methods points into the cache that is released next.
    UnbindInstance();
    ReleaseScriptCache();
}

void MonoBehaviour::RebuildInstance(MonoClass* klass, MonoObject* instance)
{
    UnbindScript();

    // A script asset decides the class when there is one; the class passed in counts just for
    // behaviours without an asset.
    if (MonoScript* script = m_Script.Resolve())
        m_ScriptCache = AcquireMonoScriptCache(script->GetClass(), script->IsEditorScript() ? 1 : 0, this);
    else
        m_ScriptCache = AcquireMonoScriptCache(klass, 2, this);

    const int scriptType = GetScriptType();
    if (m_ScriptCache != nullptr && IsWorldPlaying() && !IsUsableScriptType(scriptType))
        WarningStringObject(FormatScriptLoadError(scriptType, GetScriptClassName().c_str()), GetInstanceID());
    // A script of an unusable type keeps its cache but gets neither methods nor an instance, so
    // later calls find nothing to run.
    if (m_ScriptCache == nullptr || !IsUsableScriptType(scriptType))
        return;

    // Points straight into the cache's table without copying it, which is valid as long as the
    // cache is held and the reason UnbindInstance clears it.
    m_Methods = m_ScriptCache->methods.data();
    if (instance != nullptr)
    {
        // An instance handed in already exists on the managed side, so it is bound as it is and no
        // constructor runs.
        BindScriptingObject(instance, this);
        return;
    }
    MonoObject* created = InstantiateScriptingObject(m_ScriptCache->klass);
    if (created == nullptr)
    {
        if (IsWorldPlaying())
            WarningStringObject(Format("The script behaviour '%s' could not be instantiated!", GetScriptClassName().c_str()), GetInstanceID());
        return;
    }
    // Bound before the constructor runs, so constructor and field initializers can already reach
    // the native object behind the instance.
    BindScriptingObject(created, this);
    MonoException* exception = nullptr;
    InvokeDefaultConstructor(created, &exception);
    // A throwing constructor is logged, but the instance stays bound with whatever had been set up
    // by then.
    if (exception != nullptr)
        LogManagedException((MonoObject*)exception, GetInstanceID(), "");
}

void MonoBehaviour::ResetAndAwake()
{
    Reset();
    CallScriptReset();
    AwakeFromLoad(kAwakeCreatedByCode);
}

void MonoBehaviour::CallScriptReset()
{
    // The player always plays, so there this never calls anything.
    if (IsWorldPlaying() || GetInstance() == nullptr || GetClass() == nullptr)
        return;
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return;
    // Found by name and not through a slot. A static Reset or one with parameters does not count.
    ScriptingMethod* reset = manager->GetScriptingMethodCache().GetMethod(GetClass(), "Reset", kScriptingMethodInstanceOnly | kScriptingMethodNoParameters);
    if (reset != nullptr)
        CallMethod(reset);
}

// Answers whether the object is still there to unload. A scriptable object gets its OnDisable
// here, and script code in it may destroy the object; then the answer is false. With no instance
// or script there is nothing to call and the answer is true.
bool MonoBehaviour::WillUnloadScriptObject()
{
    MonoObject* instance = GetInstance();
    if (instance == nullptr || m_Script.Resolve() == nullptr)
        return true;
    if (GetScriptType() != kScriptTypeScriptableObjectDerived)
        return IsScriptInstanceAlive(instance);
    return CallDisableSlotsWhileAlive(*this, instance);
}

void MonoBehaviour::CopyScriptFrom(const MonoBehaviour& source)
{
    // A source bound to a bare class, without a script asset, has no reference worth copying, so
    // its class is taken over instead.
    if (source.m_Script.Resolve() != nullptr)
        SetScript(source.m_Script);
    else
        SetClass(source.GetClass());
}

MonoArray* MonoBehaviour::GetRequiredComponents(MonoClass* klass)
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(manager->GetCommonClasses().getRequiredComponents);
    if (invocation.method == nullptr)
        return nullptr;
    invocation.arguments.AddObject((MonoObject*)GetScriptingTypeObject(klass));
    return (MonoArray*)invocation.Invoke();
}

void MonoBehaviour::UnbindInstance(InstanceIDOnUnbind id)
{
    // Cleared even when there is no instance, so that GetMethod cannot reach a table whose cache
    // is about to go.
    m_Methods = nullptr;
    MonoObject* instance = GetCachedScriptingObject();
    if (instance == nullptr)
        return;
    if (id == kClearInstanceID)
        SetInstanceIDOnScriptingWrapper(instance, 0);
    // Both directions of the link are cut. The managed object may live on for as long as scripts
    // refer to it, and from here IsScriptInstanceAlive answers false for it.
    SetCachedPtrOnScriptingWrapper(instance, nullptr);
    SetCachedScriptingObject(nullptr);
}

void MonoBehaviour::ReleaseScriptCache()
{
    ReleaseMonoScriptCache(m_ScriptCache);
}

void MonoBehaviour::ReportMissingScript()
{
    // Without a scripting manager no behaviour can be bound, and none is reported.
    if (!MonoManagerExists())
        return;
    if ((m_ScriptCache == nullptr || m_ScriptCache->klass == nullptr) && IsWorldPlaying())
        WarningStringObject("The referenced script on this Behaviour is missing!", GetInstanceID());
}

bool MonoBehaviour::CallMethod(ScriptingMethod* method)
{
    ScriptingInvocation invocation(method);
    invocation.object = GetInstance();
    invocation.logContext = GetInstanceID();
    invocation.AdjustArgumentsToMatchMethod();
    invocation.InvokeChecked();
    // Tells whether the method ran without an exception; CallAwake relies on it to disable a
    // behaviour whose Awake failed.
    return invocation.exception == nullptr;
}

// Gives no answer about the outcome, unlike CallMethod; used for the frequent messages and
// OnEnable, whose callers do not act on an exception.
void MonoBehaviour::InvokePlain(ScriptingMethod* method)
{
    ScriptingInvokeWithoutArguments(method, GetInstance(), GetInstanceID());
}

void MonoBehaviour::CallPendingStart()
{
    if (m_DidStart)
        return;
    // Set before the calls: a script that gets back here from inside its Start, or the delayed
    // call arriving after an early Start, must not run it twice.
    m_DidStart = true;
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    // Either may be a coroutine, started with the enumerator the call hands back.
    if (ScriptingMethod* main = GetMethod(kSlotCoroutineMain))
    {
        // Main runs before Start. It may destroy the behaviour, so the instance fetched above is
        // checked before this object is used again.
        InvokeMethodOrCoroutine(main, nullptr);
        if (!IsScriptInstanceAlive(instance))
            return;
    }
    if (ScriptingMethod* start = GetMethod(kSlotCoroutineStart))
        InvokeMethodOrCoroutine(start, nullptr);
}

void MonoBehaviour::CallMethodIfAvailable(int slot)
{
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    // Only a Start run now can have destroyed the behaviour.
    if (!m_DidStart)
    {
        // Guarantees that Start comes before the first per-frame message, even when the
        // behaviour's turn in a manager comes before the delayed Start call.
        CallPendingStart();
        if (!IsScriptInstanceAlive(instance))
            return;
    }
    // Looked up after Start, which may have changed the script or deactivated the game object.
    ScriptingMethod* method = GetMethod(slot);
    if (method == nullptr || !IsGameObjectActive(*this))
        return;
    InvokePlain(method);
}

void MonoBehaviour::Update()
{
    CallMethodIfAvailable(kSlotUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    CallMethodIfAvailable(kSlotFixedUpdate);
}

void MonoBehaviour::LateUpdate()
{
    CallMethodIfAvailable(kSlotLateUpdate);
}

void MonoBehaviour::CallAwake()
{
    // Set before the call, so that script code which activates or enables the behaviour again
    // during Awake does not get a second Awake.
    m_DidAwake = true;
    ScriptingMethod* awake = GetMethod(kSlotAwake);
    if (awake == nullptr)
        return;
    MonoObject* instance = GetInstance();
    // An exception in Awake leaves the behaviour half set up, so it is disabled. The call is
    // evaluated first, since the liveness test must see what Awake did.
    if (!CallMethod(awake) && IsScriptInstanceAlive(instance))
        SetEnabled(false);
}

void* MonoBehaviour::GetAudioCustomFilterDSP()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    // The filter is made on first demand, and just for an active behaviour that has the audio
    // method. Once it exists, later calls skip these conditions and go straight to its DSP.
    if (m_AudioCustomFilter == nullptr)
    {
        Duroz::GameObject* gameObject = GetGameObject();
        if (GetMethod(kSlotAudioFilterRead) == nullptr || gameObject == nullptr || !gameObject->IsActive())
            return nullptr;
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(*this);
        if (m_AudioCustomFilter == nullptr)
            return nullptr;
    }
    return audio->GetOrCreateDSPFromCustomFilter(m_AudioCustomFilter);
}

// Creates nothing, so enabling and disabling can switch the bypass without bringing a filter into
// being.
void* MonoBehaviour::GetExistingAudioCustomFilterDSP() const
{
    IAudio* audio = GetIAudio();
    return audio != nullptr && m_AudioCustomFilter != nullptr ? audio->GetDSPFromAudioCustomFilter(m_AudioCustomFilter) : nullptr;
}

void MonoBehaviour::AddToManager()
{
    if (void* dsp = GetExistingAudioCustomFilterDSP())
        GetIAudio()->SetBypassOnDSP(dsp, false);
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    // Queued before Awake runs below but called in a later pass, so Awake still comes first. If
    // Awake or OnEnable disables the behaviour, RemoveFromManager cancels the call.
    if (HasDelayedStart(*this))
        CallDelayed(&DelayedStartCall, PPtr<Object>(this), kDelayedStartDelay, nullptr, 0.0f, nullptr, kDelayedStartMode);

    const int executionOrder = GetExecutionOrder();
    // A behaviour is listed with a manager just for the messages its script implements, so the
    // others cost nothing per frame.
    if (GetMethod(kSlotUpdate) != nullptr)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, executionOrder);
    if (GetMethod(kSlotFixedUpdate) != nullptr)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, executionOrder);
    if (GetMethod(kSlotLateUpdate) != nullptr)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, executionOrder);
    const RenderObjectHooks& renderObjects = GetRenderObjectHooks();
    if (GetMethod(kSlotRenderObject) != nullptr && renderObjects.add != nullptr)
        renderObjects.add(*this);
    if (GetMethod(kSlotGUI) != nullptr)
        m_GUINode.InsertBefore(GetGUIBehaviours());

    // Awake comes after the registrations above: if it disables the behaviour, RemoveFromManager
    // runs inside the call and has to find them to undo them.
    if (!m_DidAwake)
    {
        CallAwake();
        // Covers an Awake that destroyed or disabled the behaviour, including one that threw. Such
        // a behaviour gets no OnEnable and no image filter.
        if (!IsScriptInstanceAlive(instance) || !GetEnabled())
            return;
    }
    if (ScriptingMethod* onEnable = GetMethod(kSlotOnEnable))
    {
        // Awake may have deactivated the game object while the behaviour itself stayed enabled.
        if (IsGameObjectActive(*this))
            InvokePlain(onEnable);
        // OnEnable may have destroyed or disabled the behaviour.
        if (!IsScriptInstanceAlive(instance) || !GetEnabled())
            return;
    }
    if (Duroz::Component* camera = ImageFilterCamera())
    {
        const MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
        if (hooks.addImageFilter != nullptr)
        {
            // Without a scripting manager the attribute classes are unknown, and both flags stay
            // false.
            const CommonScriptingClasses* common = MonoManagerExists() ? &GetMonoManager()->GetCommonClasses() : nullptr;
            MonoMethod* method = GetMethod(kSlotRenderImageFilter)->method;
            const bool toLDR = common != nullptr && common->imageEffectTransformsToLDR != nullptr &&
                ScriptingMethodHasAttribute(method, common->imageEffectTransformsToLDR);
            const bool opaque = common != nullptr && common->imageEffectOpaque != nullptr && ScriptingMethodHasAttribute(method, common->imageEffectOpaque);
            hooks.addImageFilter(*camera, *this, toLDR, opaque);
        }
    }
}

void MonoBehaviour::RemoveFromManager()
{
    if (void* dsp = GetExistingAudioCustomFilterDSP())
        GetIAudio()->SetBypassOnDSP(dsp, true);
    // Taken out of the lists before OnDisable is called, so no manager can reach the behaviour
    // while or after its script shuts down.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    if (GetRenderObjectHooks().remove != nullptr)
        GetRenderObjectHooks().remove(*this);
    m_GUINode.RemoveFromList();
    MonoObject* instance = GetInstance();
    // A behaviour being destroyed no longer has a live instance: it gets no OnDisable.
    if (instance == nullptr || !IsScriptInstanceAlive(instance))
        return;
    if (Duroz::Component* camera = ImageFilterCamera())
    {
        if (GetMonoBehaviourHooks().removeImageFilter != nullptr)
            GetMonoBehaviourHooks().removeImageFilter(*camera, *this);
    }
    // OnDisable is owed just to a script that had its Awake. When it destroys the behaviour this
    // object is gone, so nothing after the return may run.
    if (m_DidAwake && !CallDisableSlotsWhileAlive(*this, instance))
        return;
    // A behaviour disabled before its first pass must not start while disabled. Enabled, disabled
    // and enabled again within one frame, it has its first call cancelled here and a new one
    // queued by AddToManager, so Start runs once.
    if (HasDelayedStart(*this))
    {
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            CancelCallDelayed(*calls, GetInstanceID(), &DelayedStartCall, nullptr, nullptr);
    }
}

void MonoBehaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr)
        gameObject->UpdateSupportedMessages();
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
    {
        Behaviour::AwakeFromLoad(mode);
        return;
    }
    const bool active = IsGameObjectActive(*this);
    // The mode is a set of flags, so the animation bit is tested on its own and may come together
    // with others.
    if ((mode & kAwakeDidApplyAnimationProperties) != 0 && active)
    {
        if (ScriptingMethod* didApply = GetMethod(kSlotDidApplyAnimationProperties))
        {
            CallMethod(didApply);
            if (!IsScriptInstanceAlive(instance))
                return;
        }
    }
    // An enabled behaviour on an active game object gets its Awake from AddToManager, so it is not
    // called here.
    if (GetEnabled() && active)
    {
        Behaviour::AwakeFromLoad(mode);
        return;
    }
    const bool scriptObject = GetScriptType() == kScriptTypeScriptableObjectDerived;
    // What remains is a disabled behaviour on an active game object, which gets Awake but no
    // OnEnable, and a scriptable object, which has no manager to do it and gets both here. On an
    // inactive game object Awake waits until activation.
    if (!m_DidAwake && (active || scriptObject))
    {
        CallAwake();
        if (!IsScriptInstanceAlive(instance))
            return;
        if (scriptObject && !CallSlotWhileAlive(*this, kSlotOnEnable, instance))
            return;
    }
    Behaviour::AwakeFromLoad(mode);
}

void MonoBehaviour::WillDestroyComponent()
{
    // Script code called below may ask for immediate destruction of the same object; the flag
    // turns that second entry into an error message instead of calling OnDestroy again.
    if (m_IsDestroying)
    {
        ErrorString("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour");
        return;
    }
    m_IsDestroying = true;
    MonoObject* instance = GetInstance();
    // A behaviour whose Awake was not called gets no OnDestroy either.
    if (instance == nullptr || !m_DidAwake)
        return;
    // A scriptable object gets its OnDisable here, since it is not enabled and disabled through
    // the managers. For other behaviours RemoveFromManager makes that call, so here it is enough
    // to ask whether the instance is still alive.
    const bool alive = GetScriptType() == kScriptTypeScriptableObjectDerived ? CallDisableSlotsWhileAlive(*this, instance)
                                                                             : IsScriptInstanceAlive(instance);
    if (!alive)
        return;
    if (ScriptingMethod* onDestroy = GetMethod(kSlotOnDestroy))
        CallMethod(onDestroy);
}
