/*
 * Builds the entry that describes one script class and serves lookups from it afterwards. A build
 * hashes the class's names and asks the manager for an existing entry; failing that, it decides
 * the script type, gathers the instance methods by name, and resolves them into a slot array for
 * the fixed engine callbacks and then the engine messages. A method with an unsuitable signature
 * is logged and its slot stays null, so the rest of the class still works. RPC names go to a hook
 * during the build, so a hook set later does not hear of classes already built. Lifetime is a
 * reference count, changed through the manager while there is one.
 */
#include "Runtime/Mono/Host/MonoScriptCache.h"

#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/MurmurHash.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingMethod.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"
#include "Runtime/Objects/MessageHandler.h"

namespace
{
    // Entries are found by comparing hashes, so every hash that is compared must be made with this
    // same seed.
    const uint32_t kScriptClassHashSeed = 0xD00DD00D;
    // Signature errors: logged as errors, with the scripting manager as the identifier.
    const int kScriptSignatureErrorMode = 0x804;

    // Indexed by MonoScriptMethodSlot, so the order must follow that enum. "Start" stands at 4 and
    // 10 and "Main" at 5 and 11: one method is looked up for both slots, and its return type
    // decides which of them it fills.
    const char* const kSlotNames[kMethodSlotCount] = {
        "Update", "LateUpdate", "FixedUpdate", "Awake", "Start", "Main", "OnRenderObject", "OnEnable", "OnDisable",
        "OnDisableINTERNAL", "Start", "Main", "OnRenderImage", "OnDrawGizmos", "OnGUI", "OnValidate",
        "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead", "OnDidApplyAnimationProperties"
    };

    // Null until a hook is set; RPC registration is then skipped.
    RPCRegistrationHook gRPCRegistrationHook = nullptr;

    // A missing script object or manager is logged as instance ID 0, so errors can be reported
    // without either.
    void LogSignatureError(const core::string& message, Object* scriptObject)
    {
        MonoManager* manager = GetMonoManager();
        LogMessage(message.c_str(), 0, "", __LINE__, kScriptSignatureErrorMode, scriptObject != nullptr ? scriptObject->GetInstanceID() : 0,
                   manager != nullptr ? manager->GetInstanceID() : 0);
    }

    // Compilers name generic definitions "Name`N"; a constructed generic has a generic instance type.
    bool IsGenericClass(MonoClass* klass)
    {
        if (mono_type_get_type(mono_class_get_type(klass)) == MONO_TYPE_GENERICINST)
            return true;
        return strchr(mono_class_get_name(klass), '`') != nullptr;
    }

    // The order of the tests picks the error a class gets: an abstract class derived from
    // MonoBehaviour is reported as abstract, not accepted. Null must be ruled out first because
    // the later tests read the class.
    int DecideScriptType(MonoClass* klass, const CommonScriptingClasses& common)
    {
        if (klass == nullptr)
            return kScriptTypeScriptMissing;
        // Interfaces and C# static classes carry the abstract flag in their metadata too, so they
        // also end here.
        if ((mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) != 0)
            return kScriptTypeClassIsAbstract;
        if (IsGenericClass(klass))
            return kScriptTypeClassIsGeneric;
        if (IsScriptingSubclassOf(klass, common.monoBehaviour))
            return kScriptTypeMonoBehaviourDerived;
        if (IsScriptingSubclassOf(klass, common.scriptableObject))
            return kScriptTypeScriptableObjectDerived;
        return kScriptTypeClassNotDerivedFromMonoBehaviour;
    }

    // A null iterator makes Mono start at the first parameter. The answer is null for a method
    // without parameters as well as for one without a signature.
    MonoType* FirstParameterType(MonoMethod* method)
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        if (signature == nullptr)
            return nullptr;
        void* iterator = nullptr;
        return mono_signature_get_params(signature, &iterator);
    }

    // The fixed slots with expected parameters; the others take none.
    bool CheckFixedSlotParameters(int slot, ScriptingMethod* method, MonoClass* klass, const CommonScriptingClasses& common, Object* scriptObject)
    {
        switch (slot)
        {
            case kSlotRenderImageFilter:
            {
                MonoClass* expected[] = { common.renderTexture, common.renderTexture };
                const char* names[] = { "RenderTexture", "RenderTexture" };
                return CheckMethodParameters(method->method, klass, expected, names, 2, scriptObject);
            }
            case kSlotSerializeNetView:
            {
                MonoClass* expected[] = { common.bitStream, common.networkMessageInfo };
                const char* names[] = { "BitStream", "NetworkMessageInfo" };
                // The second parameter is optional. With one parameter only BitStream is checked;
                // any other count is checked against two, so a method with none or three is
                // refused with the two-parameter error.
                return CheckMethodParameters(method->method, klass, expected, names, GetScriptingMethodParameterCount(method) == 1 ? 1 : 2, scriptObject);
            }
            case kSlotNetworkInstantiate:
            {
                MonoClass* expected[] = { common.networkMessageInfo };
                const char* names[] = { "NetworkMessageInfo" };
                return CheckMethodParameters(method->method, klass, expected, names, 1, scriptObject);
            }
            // Reached for the audio filter slot, the only one left that SlotChecksParameters lets
            // through. A slot added there needs its own case here, or it is checked against
            // Single[] and Int32.
            default:
            {
                MonoClass* expected[] = { common.floatSingleArray, common.int32 };
                const char* names[] = { "Single[]", "Int32" };
                return CheckMethodParameters(method->method, klass, expected, names, 2, scriptObject);
            }
        }
    }

    bool SlotChecksParameters(int slot)
    {
        return slot == kSlotRenderImageFilter || slot == kSlotSerializeNetView || slot == kSlotNetworkInstantiate || slot == kSlotAudioFilterRead;
    }

    // The slot array must already be sized and filled with null, since a slot is written only when
    // its method is accepted.
    void FillFixedSlots(MonoScriptCache& entry, const CommonScriptingClasses& common, Object* scriptObject)
    {
        const char* className = mono_class_get_name(entry.klass);
        for (int slot = 0; slot < kMethodSlotCount; slot++)
        {
            ScriptingMethod* method = entry.FindMethod(kSlotNames[slot]);
            if (method == nullptr)
                continue;
            if (SlotChecksParameters(slot))
            {
                if (CheckFixedSlotParameters(slot, method, entry.klass, common, scriptObject))
                    entry.methods[slot] = method;
                // Skips the checks below whether or not the method was accepted: these slots may
                // have parameters, and their return type is not examined.
                continue;
            }
            if (GetScriptingMethodParameterCount(method) != 0)
            {
                LogSignatureError(Format("Script error (%s): %s() can not take parameters.", className, kSlotNames[slot]), scriptObject);
                continue;
            }
            MonoClass* returned = GetScriptingMethodReturnClass(method->method);
            // The null test keeps an unresolved return class from matching an iEnumerator class
            // that is itself null.
            if (returned != nullptr && returned == common.iEnumerator)
            {
                // A Start that returns IEnumerator is stored at slot 10 and passes slot 4
                // silently, leaving it null. An Update that returns IEnumerator is an error and
                // gets no slot.
                if (slot == kSlotCoroutineStart || slot == kSlotCoroutineMain)
                    entry.methods[slot] = method;
                else if (slot != kSlotStart && slot != kSlotMain)
                    LogSignatureError(Format("Script error (%s): %s() can not be a coroutine.", className, kSlotNames[slot]), scriptObject);
                continue;
            }
            // A Start that is not a coroutine arrives here for slot 4 and again for slot 10, so
            // both hold it. Callers can tell a coroutine by slot 4 being null while slot 10 is
            // set.
            entry.methods[slot] = method;
        }
    }

    // The name of the type a one-parameter message wants, for its error.
    core::string ExpectedMessageTypeName(const MessageIdentifier& message)
    {
        if (message.parameterClassID == kMessageParameterCollision2D)
            return "Collision2D";
        if (message.parameterClassID == kMessageParameterCollision)
            return "Collision";
        if (message.parameterClassID >= 0 && message.parameterClassID < GetClassCount())
            return ClassIDToString(message.parameterClassID);
        return message.scriptParameterClassName != nullptr ? message.scriptParameterClassName : "";
    }

    // Each test can only accept, so a parameter is refused when none of them matches. Numeric
    // kinds need the exact primitive type: an int message does not fit a float parameter unless
    // its kind is kMessageParameterIntAsFloat.
    bool AcceptsMessageParameter(const MessageIdentifier& message, MonoType* type, MonoManager& manager)
    {
        const CommonScriptingClasses& common = manager.GetCommonClasses();
        MonoClass* declared = mono_class_from_mono_type(type);
        const int typeCode = mono_type_get_type(type);
        const int kind = message.parameterClassID;
        if (message.scriptParameterClassName != nullptr && manager.GetAssemblyImage(0) != nullptr &&
            declared == mono_class_from_name(manager.GetAssemblyImage(0), kEngineNameSpace, message.scriptParameterClassName))
            return true;
        if (declared == common.systemObject)
            return true;
        // The class may be null in the common classes, hence the test before comparing; the same
        // holds for Collision below.
        if (kind == kMessageParameterCollision2D && common.collision2D != nullptr && declared == common.collision2D)
            return true;
        if (kind == kMessageParameterCollision && common.collision != nullptr && declared == common.collision)
            return true;
        if (kind >= 0 && kind < GetClassCount())
        {
            // The class being sent must derive from the declared one, so a handler may declare a
            // base class of what it receives but not a more derived class. A negative ID means the
            // declared class has no engine class to compare.
            const int declaredID = GetClassIDFromScriptingClass(declared);
            if (declaredID >= 0 && IsDerivedFromClassID(kind, declaredID))
                return true;
        }
        // For this kind the declared type is not restricted at all.
        if (kind == kMessageParameterScriptObject)
            return true;
        if (kind == kMessageParameterBool && typeCode == MONO_TYPE_BOOLEAN)
            return true;
        if (kind == kMessageParameterIntAsFloat && typeCode == MONO_TYPE_R4)
            return true;
        return kind == kMessageParameterInt && typeCode == MONO_TYPE_I4;
    }

    // Expects the slot array to have been sized from the same handler's message count, since it
    // writes at kMethodSlotCount + messageID without a bounds check.
    void FillMessageSlots(MonoScriptCache& entry, MonoManager& manager, Object* scriptObject)
    {
        MessageHandler* handler = GetMessageHandlerPtr();
        // Without a handler the array holds the fixed slots alone, so there is nothing to fill.
        if (handler == nullptr)
            return;
        for (int messageID = 0; messageID < handler->GetMessageCount(); messageID++)
        {
            const MessageIdentifier message = handler->MessageIDToMessageIdentifier(messageID);
            if ((message.options & MessageIdentifier::kSendToScripts) == 0 || message.messageName == nullptr)
                continue;
            ScriptingMethod* method = entry.FindMethod(message.messageName);
            if (method == nullptr)
                continue;
            const core::string prefix = core::string("Script error: ") + message.messageName + "\n";
            const char* const suffix = "The message will be ignored.";
            const int count = GetScriptingMethodParameterCount(method);
            if (count >= 2)
            {
                LogSignatureError(prefix + "The message must have 0 or 1 parameters.\n" + suffix, scriptObject);
                continue;
            }
            if (count == 1 && message.parameterClassID == kMessageParameterNone)
            {
                LogSignatureError(prefix + "The message may not have any parameters.\n" + suffix, scriptObject);
                continue;
            }
            // A method without parameters skips this check and is stored even when the message
            // carries a value, so whoever calls the slot must look at the method's parameter
            // count.
            if (count == 1)
            {
                MonoType* type = FirstParameterType(method->method);
                if (type == nullptr || !AcceptsMessageParameter(message, type, manager))
                {
                    LogSignatureError(prefix + "This message parameter has to be of type: " + ExpectedMessageTypeName(message) + "\n" + suffix, scriptObject);
                    continue;
                }
            }
            // Message 3, for example, lands in slot 21 + 3 = 24.
            entry.methods[kMethodSlotCount + messageID] = method;
        }
    }

    // Walks the name map, so a name is passed once per build even if base classes declare it too,
    // and the attribute is looked for only on the method that the map kept.
    void RegisterRPCMethods(const MonoScriptCache& entry, const CommonScriptingClasses& common)
    {
        if (gRPCRegistrationHook == nullptr || common.rpc == nullptr)
            return;
        for (MonoScriptCache::MethodMap::const_iterator i = entry.methodsByName.begin(); i != entry.methodsByName.end(); ++i)
        {
            if (ScriptingMethodHasAttribute(i->second->method, common.rpc))
                gRPCRegistrationHook(i->first.c_str());
        }
    }
}

// An index out of range gives an empty string, not null. Slots 4 and 10 both answer "Start", so a
// name does not identify a slot.
const char* GetMonoScriptSlotName(int slot)
{
    return slot >= 0 && slot < kMethodSlotCount ? kSlotNames[slot] : "";
}

MonoScriptCache::MonoScriptCache(int32_t hash)
    : klass(nullptr)
    , scriptType(kScriptTypeNotInitialized)
    , methods(kMemDynamicArray)
    , serializationCache(nullptr)
    , m_ReferenceCount(1)
    , m_Hash(hash)
{
}

MonoScriptCache::~MonoScriptCache()
{
    // The exchange leaves null behind and hands over whatever was published, which is null if the
    // queues were never built.
    ReleaseScriptSerializationCache(serializationCache.exchange(nullptr));
    // Only the pointers are dropped; the entry does not own the ScriptingMethod objects.
    methodsByName.clear();
    methods.clear();
}

void MonoScriptCache::Retain()
{
    // The new holder is counted before the manager sees the entry, so the count already covers the
    // caller when the entry is registered.
    m_ReferenceCount.fetch_add(1);
    if (MonoManager* manager = GetMonoManager())
        manager->RegisterScriptCache(this);
}

void MonoScriptCache::Release()
{
    MonoManager* manager = GetMonoManager();
    // With a manager the drop goes through it, so that it is made under the map's lock. Without
    // one the raw count decides: DropReference returns the count after the drop, so going from 1
    // to 0 is the last release.
    const bool last = manager != nullptr ? manager->DropScriptCacheReference(this) : DropReference() == 0;
    // The memory label must be the one the entry was created with. Nothing may touch the entry
    // after this line.
    if (last)
        DUROZ_DELETE(this, kMemScriptManager);
}

ScriptingMethod* MonoScriptCache::GetMethod(int slot) const
{
    // The sign is tested first because a negative slot would turn into a huge size_t. An entry of
    // an unusable class has no slots, so it answers null for every index.
    if (slot < 0 || (size_t)slot >= methods.size())
        return nullptr;
    return methods[slot];
}

ScriptingMethod* MonoScriptCache::FindMethod(const char* name) const
{
    MethodMap::const_iterator found = methodsByName.find(name);
    return found != methodsByName.end() ? found->second : nullptr;
}

// An empty namespace still leaves both colons, as in "Assembly-CSharp::Player". All null classes
// share one key and therefore one hash.
core::string GetScriptClassKey(MonoClass* klass)
{
    if (klass == nullptr)
        return "ClassNotFound";
    return Format("%s:%s:%s", GetScriptingClassImageName(klass), GetScriptingClassNamespace(klass), GetScriptingClassName(klass));
}

// Made from names, not from the class pointer, so two MonoClass pointers with the same image,
// namespace and name give the same hash.
int32_t GetScriptClassHash(MonoClass* klass)
{
    core::string key = GetScriptClassKey(klass);
    return (int32_t)MurmurHash2A(key.data(), key.size(), kScriptClassHashSeed);
}

// The new entry is not put into the map here; that happens when the caller retains it. The
// editor-script argument is ignored.
MonoScriptCache* BuildMonoScriptCache(MonoClass* klass, int, Object* scriptObject)
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return nullptr;
    const int32_t hash = GetScriptClassHash(klass);
    // A found entry is returned as it stands, so signature errors are logged when a class is built
    // and not again for each script that shares it.
    if (MonoScriptCache* found = manager->FindScriptCache(hash))
        return found;

    MonoScriptCache* entry = DUROZ_NEW(MonoScriptCache, kMemScriptManager)(hash);
    entry->klass = klass;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    entry->scriptType = DecideScriptType(klass, common);
    // A null, abstract, generic or unrelated class still gets an entry, which carries the reason
    // in its script type and has no methods or slots.
    if (!IsUsableScriptType(entry->scriptType))
        return entry;

    // Derived classes come first, so a method hides a base class's method of the same name.
    ScriptingMethodVector all;
    manager->GetScriptingMethodCache().GetMethods(klass, all, kScriptingMethodInstanceOnly);
    // Insert leaves an existing key alone, which is what lets the first method win; assigning by
    // key would let base methods replace derived ones. Overloads share a name too, so only the
    // first one listed is kept.
    for (ScriptingMethod* method : all)
        entry->methodsByName.insert(MonoScriptCache::MethodMap::value_type(core::string(GetScriptingMethodName(method->method)), method));

    MessageHandler* handler = GetMessageHandlerPtr();
    // Must come before the two fill steps, which write by index and rely on null meaning empty.
    // With 40 messages the array has 21 + 40 = 61 slots.
    entry->methods.resize_initialized(kMethodSlotCount + (handler != nullptr ? handler->GetMessageCount() : 0), nullptr);
    FillFixedSlots(*entry, common, scriptObject);
    FillMessageSlots(*entry, *manager, scriptObject);
    RegisterRPCMethods(*entry, common);
    return entry;
}

// Usable script types fall to the default and give an empty string, so an empty answer means there
// is no load error. The missing-script text does not use the name.
core::string FormatScriptLoadError(int scriptType, const char* className)
{
    const char* name = className != nullptr && className[0] != '\0' ? className : "Unknown";
    switch (scriptType)
    {
        case kScriptTypeNotInitialized:
            return Format("The class named '%s' is not yet initialized!", name);
        case kScriptTypeClassNotDerivedFromMonoBehaviour:
            return Format("The class named '%s' is not derived from MonoBehaviour or ScriptableObject!", name);
        case kScriptTypeClassMissing:
            return Format("The class named '%s' does not exist!", name);
        case kScriptTypeClassIsAbstract:
            return Format("The class named '%s' is abstract. The script class can't be abstract!", name);
        case kScriptTypeClassIsInterface:
            return Format("The class named '%s' is an interface. The script can't be an interface!", name);
        case kScriptTypeClassIsGeneric:
            return Format("The class named '%s' is generic. Generic MonoBehaviours are not supported!", name);
        case kScriptTypeScriptMissing:
            return "The referenced script on this Behaviour is missing!";
        default:
            return core::string();
    }
}

bool CheckMethodParameters(MonoMethod* method, MonoClass* klass, MonoClass* const* expected, const char* const* expectedNames, int count, Object* scriptObject)
{
    const char* className = klass != nullptr ? mono_class_get_name(klass) : "";
    const char* methodName = mono_method_get_name(method);
    MonoMethodSignature* signature = mono_method_signature(method);
    // The count is settled first so that the loop below can take exactly that many types from the
    // iterator without meeting its null end.
    if (signature == nullptr || (int)mono_signature_get_param_count(signature) != count)
    {
        LogSignatureError(Format("Script error (%s): %s.\nThe function must have exactly %i parameters.\nThe function will be ignored.", className, methodName, count),
                          scriptObject);
        return false;
    }
    MonoManager* manager = GetMonoManager();
    MonoClass* systemObject = manager != nullptr ? manager->GetCommonClasses().systemObject : nullptr;
    void* iterator = nullptr;
    for (int i = 0; i < count; i++)
    {
        MonoClass* declared = mono_class_from_mono_type(mono_signature_get_params(signature, &iterator));
        // The test runs from expected to declared: a parameter may be declared as a base class of
        // RenderTexture, since the engine's argument still fits it, but not as a class derived
        // from RenderTexture.
        if (declared == systemObject || IsScriptingSubclassOf(expected[i], declared))
            continue;
        core::string message = Format("Script error(%s): %s.\nThe function parameters have to be of type: ", className, methodName);
        for (int j = 0; j < count; j++)
        {
            if (j > 0)
                message += " and ";
            // An expected class that could not be resolved is null, and the fallback name keeps
            // the message complete.
            message += expected[j] != nullptr ? mono_class_get_name(expected[j]) : expectedNames[j];
        }
        message += ".\nThe function will be ignored.";
        LogSignatureError(message, scriptObject);
        // The first mismatch ends the check, so a method logs one error, which lists all the
        // expected types.
        return false;
    }
    return true;
}

// Holds a single hook: a new one replaces the last, and null turns registration off. Entries that
// already exist are not visited again.
void SetRPCRegistrationHook(RPCRegistrationHook hook)
{
    gRPCRegistrationHook = hook;
}
