// The shared entry of one script class, held by every script and behaviour of that class and by
// the scripting manager's map, which finds it again by the class's hash. It answers whether the
// class can be used (its script type), its instance methods by name, and the fixed slots of the
// methods that the engine calls without a lookup by name.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Mono/Host/MonoTypes.h"

struct ScriptingMethod;
struct ScriptSerializationCache;
class Object;

enum MonoScriptType
{
    kScriptTypeMonoBehaviourDerived = 0,
    kScriptTypeScriptableObjectDerived = 1,
    kScriptTypeNotInitialized = -1,
    kScriptTypeClassNotDerivedFromMonoBehaviour = -2,
    kScriptTypeClassMissing = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeScriptMissing = -7
};

// Only these get methods and slots; the others stand for a load error.
inline bool IsUsableScriptType(int scriptType)
{
    return scriptType == kScriptTypeMonoBehaviourDerived || scriptType == kScriptTypeScriptableObjectDerived;
}

// The fixed method slots; the slots of engine messages follow at kMethodSlotCount + message ID.
enum MonoScriptMethodSlot
{
    kSlotUpdate = 0,
    kSlotLateUpdate = 1,
    kSlotFixedUpdate = 2,
    kSlotAwake = 3,
    kSlotStart = 4,
    kSlotMain = 5,
    kSlotRenderObject = 6,
    kSlotOnEnable = 7,
    kSlotOnDisable = 8,
    kSlotOnDisableINTERNAL = 9,
    kSlotCoroutineStart = 10,
    kSlotCoroutineMain = 11,
    kSlotRenderImageFilter = 12,
    kSlotDrawGizmos = 13,
    kSlotGUI = 14,
    kSlotValidateProperties = 15,
    kSlotSerializeNetView = 16,
    kSlotNetworkInstantiate = 17,
    kSlotOnDestroy = 18,
    kSlotAudioFilterRead = 19,
    kSlotDidApplyAnimationProperties = 20,
    kMethodSlotCount = 21
};

// The method name looked up for a fixed slot.
const char* GetMonoScriptSlotName(int slot);

using MonoScriptMethodSlots = dynamic_array<ScriptingMethod*>;

class MonoScriptCache
{
public:
    // The names are owned copies; their order is that of strcmp.
    using MethodMap = std::map<core::string, ScriptingMethod*, std::less<>, stl_allocator<std::pair<const core::string, ScriptingMethod*>, kMemScriptManager>>;

    // Starts with the one reference that the map will own. Made with DUROZ_NEW under
    // kMemScriptManager; only the last Release deletes it.
    explicit MonoScriptCache(int32_t hash);
    ~MonoScriptCache();

    int32_t GetHash() const { return m_Hash; }
    int GetReferenceCount() const { return m_ReferenceCount.load(); }

    // One more holder; the entry goes into the manager's map when none is there for its hash.
    void Retain();
    // One holder fewer. While holders remain the manager may let go of the map's reference;
    // the last release destroys the entry.
    void Release();

    MonoClass* klass;
    int scriptType;
    // Empty for a class that cannot be used; else the fixed slots, then one per engine message.
    MonoScriptMethodSlots methods;
    MethodMap methodsByName;
    // The class's command queues, built on first use and published once; read-only after.
    std::atomic<ScriptSerializationCache*> serializationCache;

    // Null when the slot is empty or out of range.
    ScriptingMethod* GetMethod(int slot) const;
    ScriptingMethod* FindMethod(const char* name) const;

private:
    friend class ScriptingManager;

    MonoScriptCache(const MonoScriptCache&) = delete;
    MonoScriptCache& operator=(const MonoScriptCache&) = delete;

    // The raw count changes; the manager makes them under its map's lock.
    void AddReference() { m_ReferenceCount.fetch_add(1); }
    int DropReference() { return m_ReferenceCount.fetch_sub(1) - 1; }

    std::atomic<int> m_ReferenceCount;
    int32_t m_Hash;
};

// The class's key: "image:namespace:name", "ClassNotFound" for null; and its hash.
core::string GetScriptClassKey(MonoClass* klass);
int32_t GetScriptClassHash(MonoClass* klass);

// A new entry for the class holding the reference the map will own, or the one already in the
// manager's map. The script object is only the context of the signature errors logged while
// building. Null without a scripting manager. The caller retains the answer; to take an entry
// that may be released on another thread meanwhile, use AcquireMonoScriptCache.
MonoScriptCache* BuildMonoScriptCache(MonoClass* klass, int isEditorScript, Object* scriptObject);

// The load-error text of a script type; an empty class name reads "Unknown".
core::string FormatScriptLoadError(int scriptType, const char* className);

// The parameters of the method are exactly the expected classes, each accepted when the declared
// class is System.Object or the expected one is, derives from or implements it; a refusal is
// logged with the script object as context.
bool CheckMethodParameters(MonoMethod* method, MonoClass* klass, MonoClass* const* expected, const char* const* expectedNames, int count, Object* scriptObject);

// The networking module's hook: every method carrying the RPC attribute is passed by name while
// an entry is built.
using RPCRegistrationHook = void (*)(const char* methodName);
void SetRPCRegistrationHook(RPCRegistrationHook hook);
