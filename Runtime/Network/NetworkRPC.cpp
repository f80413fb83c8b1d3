/*
 * Carries RPC calls and view state between network streams and managed scripts. When sending,
 * PackRPCArguments finds the method on a game object's scripts, checks the managed arguments
 * against its declaration and writes them once. When receiving, InvokeRPC reads the same data for
 * one script after another until DecodeAndInvoke succeeds. Both directions take the parameter
 * kinds from the method's signature and write no type tags, so the two ends must declare the same
 * parameters. SendNetworkInstantiateToScripts reuses the decoding path with an empty stream, while
 * SerializeScriptState lends a script the caller's serializer for the length of one call.
 */
#include "Runtime/Network/NetworkRPC.h"
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingMethod.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ValueSerializer.h"
#include "Runtime/Objects/GameObject.h"

// Every message here is a hard error.
namespace
{
    using ManagedViewID = NetworkViewIDNative;
    using ManagedMessageInfo = NetworkMessageInfoNative;

    NetworkViewID ToNative(const ManagedViewID& id)
    {
        return ToNativeViewID(id);
    }

    ManagedViewID ToManaged(const NetworkViewID& id)
    {
        return ToManagedViewID(id);
    }

    // What a parameter of an RPC method may be.
    enum ParameterKind
    {
        kUnsupported,
        kBool,
        kInt,
        kFloat,
        kString,
        kPlayer,
        kViewID,
        kVector3,
        kQuaternion,
        kMessageInfo,
        kArray
    };

    // Classes are compared by identity, with no conversion or base-class test, so an enum comes
    // out as kUnsupported even though its data would fit an int. byte has no kind of its own; it
    // is accepted just as an array element.
    ParameterKind KindOfClass(MonoClass* klass, const CommonScriptingClasses& common)
    {
        if (klass == nullptr)
            return kUnsupported;
        if (klass == mono_get_boolean_class())
            return kBool;
        if (klass == common.int32)
            return kInt;
        if (klass == common.floatSingle)
            return kFloat;
        if (klass == common.string)
            return kString;
        if (klass == common.networkPlayer && common.networkPlayer != nullptr)
            return kPlayer;
        if (klass == common.networkViewID && common.networkViewID != nullptr)
            return kViewID;
        if (klass == common.vector3)
            return kVector3;
        if (klass == common.quaternion)
            return kQuaternion;
        if (klass == common.networkMessageInfo && common.networkMessageInfo != nullptr)
            return kMessageInfo;
        return kUnsupported;
    }

    // Arrays of these element classes go as their raw bytes.
    bool IsArrayElementSupported(MonoClass* element, const CommonScriptingClasses& common)
    {
        if (element == nullptr)
            return false;
        // Tested here since KindOfClass has no kind for byte. Strings are left out below because
        // their array elements are references, whose raw bytes mean nothing on another machine.
        if (element == common.byte)
            return true;
        const ParameterKind kind = KindOfClass(element, common);
        return kind == kBool || kind == kInt || kind == kFloat || kind == kPlayer || kind == kViewID || kind == kVector3 || kind == kQuaternion;
    }

    // One declared parameter of a managed method. element is the element class of a
    // one-dimensional array and null otherwise; kind decides how WriteValue and DecodeAndInvoke
    // treat the value.
    struct Parameter
    {
        MonoClass* klass;
        ParameterKind kind;
        MonoClass* element;
    };

    // Reads the declaration from the method's signature, in order. Sender and receiver both call
    // it, and that shared order is what lines the values up in the stream.
    std::vector<Parameter> ParametersOf(MonoMethod* method, const CommonScriptingClasses& common)
    {
        std::vector<Parameter> parameters;
        MonoMethodSignature* signature = mono_method_signature(method);
        void* iterator = nullptr;
        while (MonoType* type = mono_signature_get_params(signature, &iterator))
        {
            Parameter parameter;
            parameter.klass = mono_class_from_mono_type(type);
            parameter.element = nullptr;
            // SZARRAY is Mono's one-dimensional, zero-based array. An array with more dimensions
            // goes to KindOfClass and comes back unsupported.
            if (mono_type_get_type(type) == MONO_TYPE_SZARRAY)
            {
                parameter.element = mono_class_get_element_class(parameter.klass);
                parameter.kind = IsArrayElementSupported(parameter.element, common) ? kArray : kUnsupported;
            }
            else
                parameter.kind = KindOfClass(parameter.klass, common);
            parameters.push_back(parameter);
        }
        return parameters;
    }

    const char* ClassName(MonoClass* klass)
    {
        return klass != nullptr ? mono_class_get_name(klass) : "null";
    }

    // -1 error, 0 not in this script, 1 found.
    int FindRPCMethod(Duroz::Component* component, const char* name, NetworkView& view, ScriptingMethod*& found)
    {
        found = nullptr;
        if (component == nullptr || !component->IsDerivedFrom(kClassID_MonoBehaviour))
        {
            NET_HARD_ERROR_OBJ(&view, "RPC call failed because the observed object is not a script.");
            return -1;
        }
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(component);
        ScriptingMethod* method = behaviour.GetScriptCache() != nullptr ? behaviour.GetScriptCache()->FindMethod(name) : nullptr;
        if (method == nullptr)
        {
            // With an instance the script did load and just has no such method, so the callers go
            // on to the next script. Without one the method can't be ruled out, and the search
            // ends as an error.
            if (behaviour.GetInstance() != nullptr)
                return 0;
            NET_HARD_ERROR("RPC call failed because the script couldn't be loaded. The function was '%s'.", name);
            return -1;
        }
        // A method can be called by name over the network only if it carries the RPC attribute;
        // without the attribute's class, calls are refused. Getting past this also proves that the
        // MonoManager exists, which the callers then use without a test.
        MonoClass* rpc = MonoManagerExists() ? GetMonoManager()->GetCommonClasses().rpc : nullptr;
        if (rpc == nullptr || !ScriptingMethodHasAttribute(method->method, rpc))
        {
            NET_HARD_ERROR("RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You need to add the RPC attribute in front of the function declaration",
                           name, ClassName(behaviour.GetClass()));
            return -1;
        }
        found = method;
        return 1;
    }

    size_t ElementSize(MonoClass* element)
    {
        int alignment = 0;
        return size_t(mono_class_value_size(element, reinterpret_cast<uint32_t*>(&alignment)));
    }

    // A string that is too long logs an error, but the call isn't refused: the text goes out with
    // at most kMaxStringLength bytes.
    void WriteString(ValueSerializer& serializer, MonoString* text)
    {
        std::string utf8 = ScriptingStringToUTF8(text).c_str();
        if (utf8.size() > ValueSerializer::kMaxStringLength - 1)
        {
            NET_HARD_ERROR("Strings sent via RPC calls may not be larger than 4096 UTF8 characters");
            // Cut on a character boundary.
            size_t cut = ValueSerializer::kMaxStringLength;
            // UTF-8 continuation bytes have 10 as their top two bits. If cut falls on the third
            // byte of a character it moves back two, to the lead byte, and the whole character is
            // dropped. With size equal to cut, the index reads the string's terminating null,
            // which ends the loop.
            while (cut > 0 && (uint8_t(utf8[cut]) & 0xC0u) == 0x80u)
                cut--;
            utf8.resize(cut);
        }
        serializer.Serialize(utf8);
    }

    void WriteValue(ValueSerializer& serializer, const Parameter& parameter, MonoObject* value)
    {
        // Strings and arrays are reference types and are used as objects; the rest arrive boxed,
        // and unboxing gives a pointer to the value inside.
        void* data = parameter.kind == kString || parameter.kind == kArray ? nullptr : mono_object_unbox(value);
        switch (parameter.kind)
        {
            case kBool:
            {
                bool flag = *static_cast<MonoBoolean*>(data) != 0;
                serializer.Serialize(flag);
                break;
            }
            case kInt:
            case kPlayer:
                serializer.Serialize(*static_cast<int32_t*>(data));
                break;
            case kFloat:
                serializer.Serialize(*static_cast<float*>(data), -1.0f);
                break;
            case kString:
                WriteString(serializer, reinterpret_cast<MonoString*>(value));
                break;
            case kViewID:
            {
                NetworkViewID id = ToNative(*static_cast<ManagedViewID*>(data));
                serializer.Serialize(id);
                break;
            }
            case kVector3:
                serializer.Serialize(*static_cast<Vector3f*>(data), -1.0f);
                break;
            case kQuaternion:
                serializer.Serialize(*static_cast<Quaternionf*>(data), -1.0f);
                break;
            case kArray:
            {
                // The count goes first so that the receiver can size its array, then the elements
                // as they lie in memory. For ten ints that is the count and 40 bytes; an empty
                // array is the count alone.
                MonoArray* array = reinterpret_cast<MonoArray*>(value);
                int32_t count = int32_t(mono_array_length(array));
                const size_t size = ElementSize(parameter.element);
                serializer.Serialize(count);
                if (count > 0)
                    serializer.Serialize(reinterpret_cast<uint8_t*>(mono_array_addr_with_size(array, int(size), 0)), size * size_t(count));
                break;
            }
            default:
                break;
        }
    }

    // Checks the supplied values against the declaration one by one and, if write is set, writes
    // each as soon as it passes. A failure at a later parameter therefore leaves earlier values in
    // the stream, so on false its contents aren't a complete call.
    bool CheckAndPackArguments(const char* name, ScriptingMethod& method, netkit::BitStream& stream, MonoArray* arguments, bool write, NetworkView& view)
    {
        const CommonScriptingClasses& common = GetMonoManager()->GetCommonClasses();
        const std::vector<Parameter> parameters = ParametersOf(method.method, common);
        const int supplied = arguments != nullptr ? int(mono_array_length(arguments)) : 0;
        const int declared = int(parameters.size());
        // One argument fewer is allowed, for a last NetworkMessageInfo parameter that the receiver
        // fills in: a declaration of (int, NetworkMessageInfo) is called with just the int.
        if (supplied != declared && supplied + 1 != declared)
        {
            NET_HARD_ERROR_OBJ(&view, "Sending RPC '%s' failed because the number of supplied parameters doesn't match the rpc declaration. Expected %d but got %d parameters.", name,
                               declared, supplied);
            return false;
        }
        ValueSerializer serializer(stream, false);
        for (int i = 0; i < declared; i++)
        {
            const Parameter& parameter = parameters[size_t(i)];
            // Reached only with one argument missing, at the last parameter, and tested before the
            // array is read beyond its end. Nothing is written for the message info.
            if (i == supplied)
            {
                if (parameter.kind == kMessageInfo)
                    return true;
                NET_HARD_ERROR_OBJ(&view, "Sending RPC '%s' failed because the number of supplied parameters doesn't match the RPC declaration. Expected %d but got %d parameters.", name,
                                   declared, supplied);
                return false;
            }
            MonoObject* value = mono_array_get(arguments, MonoObject*, i);
            if (value == nullptr)
            {
                NET_HARD_ERROR_OBJ(&view, "Sending RPC failed because '%s' parameter %d was null", name, i);
                return false;
            }
            MonoClass* given = mono_object_get_class(value);
            // The class has to be exactly the declared one, since the receiver decodes by its
            // declaration: an int given for a float is refused, not converted.
            if (given != parameter.klass)
            {
                NET_HARD_ERROR_OBJ(&view, "Sending RPC failed because '%s' parameter %d didn't match the RPC declaration. Expected '%s' but got '%s'", name, i, ClassName(parameter.klass),
                                   ClassName(given));
                return false;
            }
            if (parameter.kind == kUnsupported || parameter.kind == kMessageInfo)
            {
                NET_HARD_ERROR_OBJ(&view, "Sending RPC failed because '%s' parameter %d (%s) is not supported.", name, i, ClassName(parameter.klass));
                return false;
            }
            if (write)
                WriteValue(serializer, parameter, value);
        }
        return true;
    }

    // Decodes the arguments into the call and runs it; false when they did not match or the
    // method threw.
    bool DecodeAndInvoke(MonoBehaviour& behaviour, ScriptingMethod& method, const char* name, netkit::BitStream& stream, const NetworkMessageInfo& info, Object* context)
    {
        const CommonScriptingClasses& common = GetMonoManager()->GetCommonClasses();
        const std::vector<Parameter> parameters = ParametersOf(method.method, common);
        // Value arguments live here for the call; at least a 1024-byte block, never moved.
        std::vector<uint8_t> storage(std::max<size_t>(1024, parameters.size() * sizeof(ManagedMessageInfo)));
        std::vector<void*> arguments(parameters.size(), nullptr);
        ValueSerializer serializer(stream, true);
        bool matches = true;
        size_t used = 0;
        for (size_t i = 0; i < parameters.size() && matches; i++)
        {
            const Parameter& parameter = parameters[i];
            // Each parameter gets a slot the size of ManagedMessageInfo, so the third starts at
            // twice that size. That struct holds a double, a player and a view ID, more than the
            // other value kinds need. Strings and arrays leave their slot unused.
            uint8_t* slot = storage.data() + used;
            used += sizeof(ManagedMessageInfo);
            switch (parameter.kind)
            {
                case kBool:
                {
                    bool flag = false;
                    serializer.Serialize(flag);
                    *reinterpret_cast<MonoBoolean*>(slot) = flag ? 1 : 0;
                    arguments[i] = slot;
                    break;
                }
                case kInt:
                case kPlayer:
                    serializer.Serialize(*reinterpret_cast<int32_t*>(slot));
                    arguments[i] = slot;
                    break;
                case kFloat:
                    serializer.Serialize(*reinterpret_cast<float*>(slot), -1.0f);
                    arguments[i] = slot;
                    break;
                case kViewID:
                {
                    NetworkViewID id;
                    serializer.Serialize(id);
                    *reinterpret_cast<ManagedViewID*>(slot) = ToManaged(id);
                    arguments[i] = slot;
                    break;
                }
                case kVector3:
                    serializer.Serialize(*reinterpret_cast<Vector3f*>(slot), -1.0f);
                    arguments[i] = slot;
                    break;
                case kQuaternion:
                    serializer.Serialize(*reinterpret_cast<Quaternionf*>(slot), -1.0f);
                    arguments[i] = slot;
                    break;
                // Filled from info and not from the stream, matching the sender, which writes
                // nothing for it.
                case kMessageInfo:
                    *reinterpret_cast<ManagedMessageInfo*>(slot) = ManagedMessageInfo{ info.timeStamp, info.sender, ToManaged(info.viewID) };
                    arguments[i] = slot;
                    break;
                case kString:
                {
                    std::string text;
                    serializer.Serialize(text);
                    // A reference type is passed as the object itself, where value types are
                    // passed as a pointer to their slot. After a failed read the null doesn't
                    // reach the method, because the IsOk test below stops the call.
                    arguments[i] = serializer.IsOk() ? CreateScriptingStringWithLength(text.data(), int(text.size())) : nullptr;
                    break;
                }
                case kArray:
                {
                    int32_t count = -1;
                    serializer.Serialize(count);
                    const size_t size = ElementSize(parameter.element);
                    // Tested before the array is created, so a count the message can't hold
                    // doesn't cause an allocation. With 100 unread bytes and 12-byte vectors, 100
                    // / 12 allows at most 8. An element size of 0 is replaced by 1 to avoid
                    // dividing by zero.
                    if (!serializer.IsOk() || count < 0 || size_t(count) > stream.GetNumberOfUnreadBits() / 8 / (size > 0 ? size : 1))
                    {
                        matches = false;
                        break;
                    }
                    MonoArray* array = mono_array_new(mono_domain_get(), parameter.element, uintptr_t(count));
                    if (count > 0)
                        serializer.Serialize(reinterpret_cast<uint8_t*>(mono_array_addr_with_size(array, int(size), 0)), size * size_t(count));
                    arguments[i] = array;
                    break;
                }
                default:
                    matches = false;
                    break;
            }
        }
        if (!matches || !serializer.IsOk())
        {
            NET_HARD_ERROR_OBJ(context, "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '%s' of '%s'.", name,
                               ClassName(behaviour.GetClass()));
            return false;
        }
        if (!IsScriptingThreadAttached())
        {
            NET_HARD_ERROR("Thread is not attached to scripting runtime");
            return false;
        }
        // Mono hands an exception back through raised instead of throwing it into native code. It
        // is logged, and false lets InvokeRPC try the next script with this method.
        MonoObject* raised = nullptr;
        MonoObject* result = mono_runtime_invoke(method.method, behaviour.GetInstance(), arguments.data(), &raised);
        if (raised != nullptr)
        {
            LogManagedException(raised, behaviour.GetInstanceID(), "");
            return false;
        }
        // Calling a C# iterator method runs none of its body; it just returns the enumerator,
        // which the behaviour has to start as a coroutine for the RPC to do its work.
        MonoClass* returned = GetScriptingMethodReturnClass(method.method);
        if (result != nullptr && returned == common.iEnumerator)
            behaviour.StartCoroutineIfEnumerator(&method, result);
        return true;
    }
}

// The fields pair up as a with the level prefix, b with the ID and c with the type;
// ToManagedViewID has to keep the same pairs for an ID to survive the round trip.
NetworkViewID ToNativeViewID(const NetworkViewIDNative& id)
{
    NetworkViewID result;
    result.m_LevelPrefix = uint32_t(id.a);
    result.m_ID = uint32_t(id.b);
    result.m_Type = uint32_t(id.c);
    return result;
}

NetworkViewIDNative ToManagedViewID(const NetworkViewID& id)
{
    return NetworkViewIDNative{ int32_t(id.m_LevelPrefix), int32_t(id.m_ID), int32_t(id.m_Type) };
}

// Lets a script read or write its view state through a managed stream object that borrows the
// caller's serializer. component must be a MonoBehaviour, as the cast isn't checked. False means
// the script couldn't be called or the serializer reports no change.
bool SerializeScriptState(Duroz::Component& component, ValueSerializer& serializer, const NetworkMessageInfo& info)
{
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
    Duroz::GameObject* gameObject = behaviour.GetGameObject();
    MonoObject* instance = behaviour.GetInstance();
    ScriptingMethod* method = behaviour.GetScriptCache() != nullptr ? behaviour.GetScriptCache()->GetMethod(kSlotSerializeNetView) : nullptr;
    if (gameObject == nullptr || !gameObject->IsActive() || instance == nullptr || method == nullptr || !MonoManagerExists())
        return false;
    MonoClass* streamClass = GetMonoManager()->GetCommonClasses().bitStream;
    if (streamClass == nullptr)
        return false;
    if (!IsScriptingThreadAttached())
    {
        NET_HARD_ERROR("Thread is not attached to scripting runtime");
        return false;
    }
    MonoObject* stream = mono_object_new(mono_domain_get(), streamClass);
    MonoClassField* pointer = mono_class_get_field_from_name(streamClass, "m_Ptr");
    ValueSerializer* attached = &serializer;
    mono_field_set_value(stream, pointer, &attached);
    ManagedMessageInfo managedInfo = { info.timeStamp, info.sender, ToManaged(info.viewID) };
    void* arguments[] = { stream, &managedInfo };
    MonoObject* raised = nullptr;
    mono_runtime_invoke(method->method, instance, arguments, &raised);
    // The script may keep the stream object after the call, while the serializer belongs to the
    // caller. Clearing the pointer stops a later use from reaching a serializer that is gone, and
    // it is done before the exception is looked at, so a throwing script is covered too.
    ValueSerializer* detached = nullptr;
    mono_field_set_value(stream, pointer, &detached);
    if (raised != nullptr)
        LogManagedException(raised, behaviour.GetInstanceID(), "");
    return serializer.IsChanged();
}

// Packs one copy of the arguments however many scripts declare the method. The first match writes;
// later ones run the same checks with write off, so a script whose declaration doesn't fit stops
// the call. On false the stream may already hold values.
bool PackRPCArguments(Duroz::GameObject& gameObject, const char* name, netkit::BitStream& stream, MonoArray* arguments, NetworkView& view)
{
    bool packed = false;
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kClassID_MonoBehaviour)
            continue;
        ScriptingMethod* method = nullptr;
        const int found = FindRPCMethod(gameObject.GetComponentPtrAtIndex(i), name, view, method);
        if (found < 0)
            return false;
        if (found == 0)
            continue;
        if (!CheckAndPackArguments(name, *method, stream, arguments, !packed, view))
            return false;
        packed = true;
    }
    if (!packed)
        NET_HARD_ERROR("RPC call failed because the function '%s' does not exist in the any script attached to'%s'", name, gameObject.GetName());
    return packed;
}

// Calls the kSlotNetworkInstantiate method of the object's scripts. The loop goes on whatever a
// call returns, where InvokeRPC stops at the first success.
void SendNetworkInstantiateToScripts(Duroz::GameObject& gameObject, const NetworkMessageInfo& info)
{
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kClassID_MonoBehaviour)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i));
        if (behaviour == nullptr)
            continue;
        MonoScript* script = behaviour->GetScript();  // resolves the reference
        if (script == nullptr)
        {
            NET_HARD_ERROR_OBJ(&gameObject, "Network instantiated object, %s, has a missing script component attached", gameObject.GetName());
            continue;
        }
        ScriptingMethod* method = behaviour->GetScriptCache() != nullptr ? behaviour->GetScriptCache()->GetMethod(kSlotNetworkInstantiate) : nullptr;
        if (method == nullptr || behaviour->GetInstance() == nullptr || !MonoManagerExists())
            continue;
        // There is nothing to decode, so the method can take no parameters or a message info,
        // which doesn't read the stream; a parameter that needs data is reported as a mismatch.
        netkit::BitStream empty;
        DecodeAndInvoke(*behaviour, *method, GetScriptingMethodName(method->method), empty, info, &gameObject);
    }
}

void InvokeRPC(Duroz::GameObject& gameObject, const char* name, netkit::BitStream& stream, const netkit::SystemAddress& sender, const NetworkViewID& viewID,
               uint64_t timeStamp, NetworkView& view)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    NetworkMessageInfo info;
    // Milliseconds to seconds: 2500 becomes 2.5.
    info.timeStamp = double(timeStamp) / 1000.0;
    // -1 marks a sender that has no entry in the player table.
    info.sender = manager != nullptr ? manager->FindPlayerIndex(sender) : -1;
    info.viewID = viewID;
    const size_t start = stream.GetReadOffset();
    bool found = false;
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kClassID_MonoBehaviour)
            continue;
        ScriptingMethod* method = nullptr;
        Duroz::Component* component = gameObject.GetComponentPtrAtIndex(i);
        const int result = FindRPCMethod(component, name, view, method);
        if (result < 0)
            return;
        if (result == 0)
            continue;
        found = true;
        // A script tried earlier has moved the read position, so the arguments are read again from
        // their start.
        stream.SetReadOffset(start);
        // The first script that decodes the arguments and runs without an exception takes the
        // call. On a mismatch or an exception the next script with the method is tried.
        if (DecodeAndInvoke(*static_cast<MonoBehaviour*>(component), *method, name, stream, info, &view))
            return;
    }
    // found is set even when the attempts failed, because DecodeAndInvoke has already logged the
    // reason.
    if (!found)
        NET_HARD_ERROR("RPC call failed because the function '%s' does not exist in any script attached to'%s'", name, gameObject.GetName());
}

