// The component that carries an instance of a behaviour class written in managed code: it binds
// to its class through the script asset and the class's shared cache entry, owns the managed
// instance, and turns the engine's lifecycle into calls of the class's methods.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"

class ControlIDList;
class MonoScriptCache;
struct MessageData;
struct ScriptingMethod;

struct ScriptingMethodMemo;
class MonoBehaviour : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    MonoBehaviour(MemoryLabel label, CreationMode mode);
    ~MonoBehaviour() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Without a game object (script objects) the behaviour's own name.
    const char* GetName() const override;
    void SetName(const char* name) override;
    void SetNameWithLength(const char* name, size_t length) override;
    bool HasPerInstanceLayout() const override { return true; }

    void WillDestroyComponent() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Binding. A null instance makes a new one of the class and runs its constructor.
    void SetScript(const PPtr<MonoScript>& script, MonoObject* instance = nullptr);
    void SetClassAndInstance(MonoClass* klass, MonoObject* instance);
    // For a class bound without a script asset: through the script registered for the class
    // when there is a usable one.
    void SetClass(MonoClass* klass, MonoObject* instance = nullptr);
    void RebuildInstance(MonoClass* klass, MonoObject* instance);
    // The unbind step of a rebuild: the instance no longer names the behaviour, the behaviour
    // holds neither the instance nor its method slots, and the class's entry is released.
    void UnbindScript();
    // After a script object is made by behaviour code: Reset, the script reset, then awake.
    void ResetAndAwake();
    // Before a script object is unloaded: its OnDisable and OnDisableINTERNAL. Answers whether
    // the behaviour is still alive (true without instance or script, and for components).
    bool WillUnloadScriptObject();
    // A clone takes the source's script when it resolves, else its class.
    void CopyScriptFrom(const MonoBehaviour& source);

    PPtr<MonoScript> GetScript() const { return m_Script; }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    MonoClass* GetClass() const;
    int GetScriptType() const;
    core::string GetScriptClassName() const;
    // The managed instance, null while unbound.
    MonoObject* GetInstance() const { return GetCachedScriptingObject(); }
    // A slot of the class's entry; null while there is no instance.
    ScriptingMethod* GetMethod(int slot) const;
    int GetExecutionOrder() const;

    // The component types the class's required-component attributes name, from managed code;
    // null when there are none or the call fails.
    static MonoArray* GetRequiredComponents(MonoClass* klass);

    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    // Its will-destroy step has begun.
    bool IsDestroying() const { return m_IsDestroying; }

    // Calls without arguments through a checked invocation, context this behaviour; false when
    // it threw (the exception is logged).
    bool CallMethod(ScriptingMethod* method);
    // A tick: the pending Start first, then the slot's method while the behaviour is alive
    // and its game object active.
    void CallMethodIfAvailable(int slot);
    // Main and Start, once.
    void CallPendingStart();

    // Rendering and GUI passes (MonoBehaviourRendering.cpp), each after the pending Start. The
    // camera registry calls OnRenderObject of the behaviours it lists (RenderObjectHooks), the
    // GUI manager DoGUI of those in GetGUIBehaviours; a camera's image effects call
    // RenderImageFilter with the managed objects' engine textures.
    void CallOnRenderObject();
    // Whether the GUI event was used.
    bool DoGUI(int layoutMode, int skinMode);
    void RenderImageFilter(Object* source, Object* destination);
    static BehaviourListNode& GetGUIBehaviours();
    // The IDs its GUI controls keep from pass to pass; made on the first request (null while the
    // GUI is not there to make it), freed with the behaviour.
    ControlIDList* GetControlIDList();

    // Coroutines (Coroutine.cpp). A start answers the record while something waits on it, null
    // when the coroutine finished or failed in its first step.
    Coroutine* StartCoroutineFromEnumerator(MonoObject* enumerator, ScriptingMethod* method);
    // Only for a method declared to return IEnumerator.
    Coroutine* StartCoroutineIfEnumerator(ScriptingMethod* method, MonoObject* result);
    Coroutine* StartCoroutineByName(const char* name, MonoObject* argument);
    Coroutine* StartCoroutineManaged(MonoObject* enumerator);
    void StopAllCoroutines();
    void StopCoroutineByName(const char* name);
    void StopCoroutineByEnumerator(MonoObject* enumerator);
    const CoroutineListNode& GetActiveCoroutines() const { return m_ActiveCoroutines; }
    void Deactivate(int operation) override;

    // Engine messages and calls by name (MonoBehaviourMessages.cpp).
    ScriptingMethod* FindMethod(const char* name) const;
    MonoObject* InvokeMethod(ScriptingMethod* method, MonoObject* argument, MonoException** exception);
    Coroutine* InvokeMethodOrCoroutine(ScriptingMethod* method, MonoObject* argument);
    bool CallMethodByName(const char* name);
    // The same with the caller's memo of its last lookup (one thread's only), for a caller that
    // calls one name on many behaviours of a class.
    bool CallMethodByName(const char* name, ScriptingMethodMemo& memo);
    uint32_t GetSupportedMessages() override;
    static void HandleNotificationMessage(Object* receiver, int messageID, MessageData* data);
    static bool CanHandleNotificationMessage(Object* receiver, int messageID, MessageData* data);

    // Invoke and InvokeRepeating (MonoBehaviourInvoke.cpp). A bad repeat rate raises, whatever
    // the name; a null name then does nothing.
    void InvokeDelayed(const char* name, float time, float repeatRate);
    // The same for behaviour code's name, converted (UTF-8) only when it is not the name of the
    // last invoke scheduled.
    void InvokeDelayed(MonoString* name, float time, float repeatRate);
    void CancelInvoke(const char* name);
    void CancelInvokeAll();
    bool IsInvoking(const char* name);
    bool IsInvokingAll();

    // The behaviour's script filter, the audio module's object reached through IAudio: the DSP
    // unit of the filter, made on demand when the class has "OnAudioFilterRead" and the game
    // object is active; null otherwise and without an audio module.
    void* GetAudioCustomFilterDSP();
    void* GetExistingAudioCustomFilterDSP() const;
    void* GetAudioCustomFilter() const { return m_AudioCustomFilter; }
    // The filter's own: it goes with the behaviour.
    void SetAudioCustomFilter(void* filter) { m_AudioCustomFilter = filter; }

    // The catch-all message handler, the animation binding of m_Enabled and the execution order
    // of the awake queue.
    static void InitializeClass();
    static void CleanupClass();

private:
    // Sets the awake flag and calls Awake; an exception disables the behaviour.
    void CallAwake();
    // The class's (or nearest base's) parameterless "Reset", only while the world is not playing.
    void CallScriptReset();
    // A rebuilt behaviour's old instance must not name it any more; a destroyed one's keeps the
    // stale ID, as every destroyed object's wrapper does, so that it reads as destroyed rather
    // than as never bound (made with new).
    enum InstanceIDOnUnbind
    {
        kClearInstanceID,
        kKeepInstanceID
    };
    void UnbindInstance(InstanceIDOnUnbind id = kClearInstanceID);
    void ReleaseScriptCache();
    void ReportMissingScript();
    void InvokePlain(ScriptingMethod* method);
    // The camera of the game object when the class has OnRenderImage; null otherwise.
    Duroz::Component* ImageFilterCamera() const;

    PPtr<MonoScript> m_Script;
    core::string m_Name;
    MonoScriptCache* m_ScriptCache;
    // Borrowed from the entry; null while there is no instance.
    ScriptingMethod* const* m_Methods;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_GUINode;
    CoroutineListNode m_ActiveCoroutines;
    bool m_DidAwake;
    bool m_DidStart;
    bool m_UseGUILayout;
    bool m_IsDestroying;
    void* m_AudioCustomFilter;
    ControlIDList* m_ControlIDList;
    void (*m_DestroyControlIDList)(ControlIDList* list);
};

// Whether the managed instance still names its behaviour: destroying the behaviour clears it,
// so a sequence of calls checks it after each call without touching the behaviour itself.
bool IsScriptInstanceAlive(MonoObject* instance);

// After an OnGUI or a window function threw: GUIUtility.EndGUIFromException. True when the
// exception only ended the pass early and is not to be reported.
bool EndGUIFromException(MonoException* exception, int context);
