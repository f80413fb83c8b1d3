// Engine messages delivered to behaviours and the calls behaviour code makes by method name.
#include <climits>
#include <cmath>
#include <cstring>
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Behaviours/CollisionConversionHooks.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"

namespace
{
    // Both converters are null until set, and a collision message then delivers a null argument
    // instead of failing.
    ScriptingCollisionConversion gConvertCollision = nullptr;
    ScriptingCollisionConversion gConvertCollision2D = nullptr;

    // The kinds converted into one another here. Other primitives, such as bool or long, need the
    // exact type or go to the managed binder.
    bool IsNumeric(int typeCode)
    {
        return typeCode == MONO_TYPE_I4 || typeCode == MONO_TYPE_R4 || typeCode == MONO_TYPE_R8;
    }

    // The type code must have passed IsNumeric, because whatever is not int or float is read as
    // eight bytes of double. A double holds every int32 and float exactly, so widening loses
    // nothing.
    double NumericValue(MonoObject* boxed, int typeCode)
    {
        void* value = mono_object_unbox(boxed);
        if (typeCode == MONO_TYPE_I4)
            return *static_cast<int32_t*>(value);
        if (typeCode == MONO_TYPE_R4)
            return *static_cast<float*>(value);
        return *static_cast<double*>(value);
    }

    // Storage for a converted value, which the runtime takes by address. All members start at the
    // same address, so one pointer to the union serves each type. It has to live until the invoke
    // has returned.
    union ConvertedArgument
    {
        int32_t i4;
        float r4;
        double r8;
    };

    // The argument for the declared parameter; false when only the managed binder can convert it.
    bool MatchArgument(MonoType* declared, MonoObject* argument, ConvertedArgument& converted, void*& out)
    {
        const int declaredCode = mono_type_get_type(declared);
        MonoClass* declaredClass = mono_class_from_mono_type(declared);
        MonoClass* argumentClass = mono_object_get_class(argument);
        const int argumentCode = mono_type_get_type(mono_class_get_type(argumentClass));
        // Relies on the order of Mono's type codes: from BOOLEAN to R8 they are the primitives,
        // with STRING right after.
        if (declaredCode >= MONO_TYPE_BOOLEAN && declaredCode <= MONO_TYPE_R8)
        {
            if (argumentClass == declaredClass)
            {
                // Points into the box, so no copy is made and the argument has to stay alive for
                // the call.
                out = mono_object_unbox(argument);
                return true;
            }
            if (!IsNumeric(declaredCode) || !IsNumeric(argumentCode))
                return false;
            // Goes through double whatever the pair: a boxed int 3 for a float parameter becomes
            // 3.0f. For an int parameter a plain cast of a value out of range would be undefined
            // in C++, hence the saturating helper.
            const double value = NumericValue(argument, argumentCode);
            if (declaredCode == MONO_TYPE_I4)
                converted.i4 = SaturateToInt32(value);
            else if (declaredCode == MONO_TYPE_R4)
                converted.r4 = (float)value;
            else
                converted.r8 = value;
            out = &converted;
            return true;
        }
        // `out` is written before the classes are compared, so it means something only when the
        // result is true.
        switch (declaredCode)
        {
            case MONO_TYPE_STRING:
                out = argument;
                return argumentCode == MONO_TYPE_STRING;
            case MONO_TYPE_OBJECT:
                out = argument;
                return true;
            // The class has to be exactly the same. An enum parameter has this code too, so a
            // boxed int for it is left to the binder.
            case MONO_TYPE_VALUETYPE:
                out = mono_object_unbox(argument);
                return argumentClass == declaredClass;
            case MONO_TYPE_CLASS:
                out = argument;
                // The last argument leaves interfaces out of the test, so a parameter of an
                // interface type also goes to the binder.
                return argumentClass == declaredClass || mono_class_is_subclass_of(argumentClass, declaredClass, false);
            // Arrays and generic instances, among others, end up here.
            default:
                return false;
        }
    }

    // Always writes `exception`, with null when nothing was thrown. The result is forced to null
    // after a throw, so callers can't go on with a half-made one.
    MonoObject* RuntimeInvoke(MonoMethod* method, void* target, void** arguments, MonoException** exception)
    {
        MonoObject* raised = nullptr;
        MonoObject* result = mono_runtime_invoke(method, target, arguments, &raised);
        *exception = (MonoException*)raised;
        return raised != nullptr ? nullptr : result;
    }

    // Null for a method without parameters, as the iteration ends at once.
    MonoType* FirstParameterType(MonoMethod* method)
    {
        void* iterator = nullptr;
        return mono_signature_get_params(mono_method_signature(method), &iterator);
    }

    bool IsValueTypeParameter(MonoType* type)
    {
        return !mono_type_is_reference(type) && !mono_type_is_byref(type);
    }

    // Message methods are stored behind the fixed slots, so ID 0 is slot kMethodSlotCount. A
    // negative ID gives -1, since adding it would land on one of the fixed slots and find an
    // unrelated method.
    int MessageSlot(const MessageIdentifier& message)
    {
        return message.messageID >= 0 ? kMethodSlotCount + message.messageID : -1;
    }
}

// Sets both converters together; passing null for one switches its conversion off.
void SetScriptingCollisionConversions(ScriptingCollisionConversion collision, ScriptingCollisionConversion collision2D)
{
    gConvertCollision = collision;
    gConvertCollision2D = collision2D;
}

ScriptingCollisionConversion GetScriptingCollisionConversion()
{
    return gConvertCollision;
}

ScriptingCollisionConversion GetScriptingCollisionConversion2D()
{
    return gConvertCollision2D;
}

ScriptingMethod* MonoBehaviour::FindMethod(const char* name) const
{
    if (name == nullptr || GetInstance() == nullptr || m_ScriptCache == nullptr)
        return nullptr;
    return m_ScriptCache->FindMethod(name);
}

// A null result has several meanings: a void method, one that returned null, a refused call or an
// exception. Callers tell a throw from the rest by `exception` alone. Tries a direct call first,
// then the managed binder, and logs an error when the number of arguments can't fit.
MonoObject* MonoBehaviour::InvokeMethod(ScriptingMethod* method, MonoObject* argument, MonoException** exception)
{
    *exception = nullptr;
    MonoObject* instance = GetInstance();
    if (method == nullptr || instance == nullptr)
        return nullptr;
    // Has to come before any managed call or allocation, which Mono allows only on threads
    // attached to the runtime.
    if (!IsScriptingThreadAttached())
    {
        LogScriptingThreadNotAttached();
        return nullptr;
    }
    const int parameterCount = GetScriptingMethodParameterCount(method);
    // A static method is invoked without a target.
    void* target = method->isInstance ? instance : nullptr;
    // A method without parameters is called even when an argument was given; the argument is
    // dropped.
    if (parameterCount == 0)
        return RuntimeInvoke(method->method, target, nullptr, exception);

    const char* methodName = GetScriptingMethodName(method->method);
    // A null argument counts as none given, so a method with one parameter then ends in the error
    // below instead of receiving null.
    if (parameterCount == 1 && argument != nullptr)
    {
        void* iterator = nullptr;
        MonoType* declared = mono_signature_get_params(mono_method_signature(method->method), &iterator);
        // Declared beside the argument array because arguments[0] may point into it during the
        // invoke.
        ConvertedArgument converted;
        void* arguments[1] = { nullptr };
        if (declared != nullptr && MatchArgument(declared, argument, converted, arguments[0]))
            return RuntimeInvoke(method->method, target, arguments, exception);
        // The direct match failed, so a managed helper gets the instance, the method's name and
        // the argument, and does the conversion. Without the helper the call is dropped with no
        // log.
        MonoManager* manager = GetMonoManager();
        ScriptingMethod* invokeMember = manager != nullptr ? manager->GetCommonClasses().invokeMember : nullptr;
        if (invokeMember == nullptr)
            return nullptr;
        void* memberArguments[3] = { instance, CreateScriptingStringFromCString(methodName), argument };
        return RuntimeInvoke(invokeMember->method, nullptr, memberArguments, exception);
    }

    // The script's own class name is preferred, then that of the runtime class; with neither, the
    // message shows an empty name.
    core::string className;
    if (MonoScript* script = m_Script.Resolve())
        className = script->GetScriptClassName();
    else if (MonoClass* klass = GetClass())
        className = GetScriptingClassName(klass);
    core::string text = Format("Failed to call function %s of class %s\n", methodName, className.c_str());
    // One argument for a method of three parameters reads "with 1 parameter but the function
    // requires 3". The other branch also covers a null argument.
    if (parameterCount >= 2 && argument != nullptr)
        text += Format("Calling function %s with 1 parameter but the function requires %d.", methodName, parameterCount);
    else
        text += Format("Calling function %s with no parameters but the function requires %d.", methodName, parameterCount);
    ErrorStringObject(text, GetInstanceID());
    return nullptr;
}

Coroutine* MonoBehaviour::InvokeMethodOrCoroutine(ScriptingMethod* method, MonoObject* argument)
{
    // Instance and ID are read up front, as the method may destroy this behaviour and both are
    // needed after it returns.
    MonoObject* instance = GetInstance();
    const int instanceID = GetInstanceID();
    MonoException* exception = nullptr;
    MonoObject* result = InvokeMethod(method, argument, &exception);
    if (exception != nullptr)
    {
        LogManagedException((MonoObject*)exception, instanceID, "");
        return nullptr;
    }
    // The call may have destroyed this behaviour.
    if (result == nullptr || !IsScriptInstanceAlive(instance))
        return nullptr;
    return StartCoroutineIfEnumerator(method, result);
}

bool MonoBehaviour::CallMethodByName(const char* name)
{
    // An empty memo remembers nothing from earlier calls, so this overload asks the manager's
    // method cache each time. Callers that repeat a name do better to keep a memo.
    ScriptingMethodMemo memo;
    return CallMethodByName(name, memo);
}

// Resolves the name through the memo, then the method cache, and calls the method without
// arguments. False covers a missing name, class, instance or method, and on the fast path an
// exception, which is logged here and not passed on.
bool MonoBehaviour::CallMethodByName(const char* name, ScriptingMethodMemo& memo)
{
    MonoClass* klass = GetClass();
    if (name == nullptr || klass == nullptr || GetInstance() == nullptr)
        return false;
    ScriptingMethod* method = memo.Find(klass, name, kScriptingMethodNoParameters);
    if (method == nullptr)
    {
        MonoManager* manager = GetMonoManager();
        if (manager == nullptr)
            return false;
        // Read before the lookup: should the cache be released meanwhile, the memo is stamped with
        // the older generation and not with one that makes a stale method look current.
        const unsigned generation = ScriptingMethodCache::GetReleaseGeneration();
        method = manager->GetScriptingMethodCache().GetMethod(klass, name, kScriptingMethodNoParameters);
        if (method == nullptr)
            return false;
        memo.Keep(klass, name, kScriptingMethodNoParameters, method, generation);
    }
    // One that takes `this` and returns nothing goes through its native entry point, at a
    // fraction of the runtime's invoke.
    ScriptingPlainEntryPoint entryPoint = GetScriptingPlainEntryPoint(method);
    // Methods without a plain entry point, and threads not attached, take the general path.
    if (entryPoint == nullptr || !IsScriptingThreadAttached())
        return CallMethod(method);
    // The method may destroy the behaviour.
    const int context = GetInstanceID();
    // Has to start as null, because the check after the call takes null as success.
    MonoException* exception = nullptr;
    entryPoint(GetInstance(), &exception);
    if (exception == nullptr)
        return true;
    LogManagedExceptionOfEntryPoint(reinterpret_cast<MonoObject*>(exception), context);
    return false;
}

// Folds the methods the script defines into a bit mask. Enter and exit share 0x2 while stay has
// 0x1, but in 2D all three share 0x100. A script with OnCollisionEnter2D and OnAnimatorMove gives
// 0x100 | 0x40 = 0x140. Without an instance the mask is empty.
uint32_t MonoBehaviour::GetSupportedMessages()
{
    if (GetInstance() == nullptr)
        return 0;
    auto has = [this](const MessageIdentifier& message) { return GetMethod(MessageSlot(message)) != nullptr; };
    uint32_t mask = 0;
    if (has(kOnCollisionStay))
        mask |= 0x1;
    if (has(kOnCollisionEnter) || has(kOnCollisionExit))
        mask |= 0x2;
    if (has(kOnWillRenderObject))
        mask |= 0x10;
    if (has(kOnAnimatorMove))
        mask |= 0x40;
    if (has(kOnAnimatorIK))
        mask |= 0x80;
    if (has(kOnCollisionEnter2D) || has(kOnCollisionExit2D) || has(kOnCollisionStay2D))
        mask |= 0x100;
    return mask;
}

// Answers just whether a method exists. A true result is no promise of a call: the handler can
// still turn the message down for a disabled behaviour, a thread not attached or a parameter of
// the wrong class.
bool MonoBehaviour::CanHandleNotificationMessage(Object* receiver, int messageID, MessageData*)
{
    MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(receiver);
    return behaviour != nullptr && behaviour->GetInstance() != nullptr && behaviour->GetMethod(kMethodSlotCount + messageID) != nullptr;
}

// Finds the method, builds its one argument from the message data, invokes it, and starts a
// coroutine if it returned an enumerator. It repeats the checks for receiver and method, so it
// does not depend on having been asked first.
void MonoBehaviour::HandleNotificationMessage(Object* receiver, int messageID, MessageData* data)
{
    MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(receiver);
    if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
        return;
    ScriptingMethod* method = behaviour->GetMethod(kMethodSlotCount + messageID);
    if (method == nullptr)
        return;
    MessageHandler* handler = GetMessageHandlerPtr();
    // The option is looked up per message. Without a message handler it can't be read, and the
    // message is delivered to a disabled behaviour as well.
    if (!behaviour->GetEnabled() && handler != nullptr &&
        (handler->MessageIDToMessageIdentifier(messageID).options & MessageIdentifier::kDontSendToDisabled) != 0)
        return;

    // Boxing and wrapping allocate managed objects.
    if (!IsScriptingThreadAttached())
    {
        LogScriptingThreadNotAttached();
        return;
    }

    // Value kinds are boxed: a value-typed parameter gets the box's contents, an object parameter
    // the box itself (never the address of a native local). Objects (null too) pass as references;
    // a parameterless method gets nothing.
    MonoObject* object = nullptr;
    // Kept apart from `object` because a box may have to be opened for the parameter, whereas an
    // object is passed as it is.
    MonoObject* boxed = nullptr;
    // A message without data is treated like one without a parameter.
    const int kind = data != nullptr ? data->parameterClassID : kMessageParameterNone;
    switch (kind)
    {
        case kMessageParameterNone:
            break;
        case kMessageParameterInt:
        {
            int32_t value = (int32_t)data->value;
            boxed = mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
            break;
        }
        case kMessageParameterBool:
        {
            // Any nonzero word becomes exactly 1, the form of a managed true.
            MonoBoolean value = data->value != 0 ? 1 : 0;
            boxed = mono_value_box(mono_domain_get(), mono_get_boolean_class(), &value);
            break;
        }
        case kMessageParameterIntAsFloat:
        {
            // The value word carries the float's bits.
            const uint32_t bits = (uint32_t)data->value;
            float value = 0.0f;
            // Copies the bits instead of converting the number: 0x3F800000 becomes 1.0f, where a
            // cast would give 1065353216.0f.
            memcpy(&value, &bits, sizeof(value));
            boxed = mono_value_box(mono_domain_get(), mono_get_single_class(), &value);
            break;
        }
        case kMessageParameterScriptObject:
        {
            // A parameterless method takes nothing, so there is no class to check.
            if (GetScriptingMethodParameterCount(method) == 0)
                break;
            object = data->scriptParameter;
            MonoManager* manager = GetMonoManager();
            MonoClass* expected = manager != nullptr ? GetScriptingMethodFirstParameterClass(method->method, manager->GetScriptingClassCache()) : nullptr;
            // The runtime's invoke does not check reference arguments, so an object of another
            // class would be used as if it were the declared one. Null fits any class and skips
            // the check.
            if (object != nullptr && expected != nullptr)
            {
                MonoClass* actual = mono_object_get_class(object);
                if (actual != expected && !mono_class_is_subclass_of(actual, expected, false))
                {
                    ErrorStringObject(Format("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                             GetScriptingMethodName(method->method), GetScriptingClassName(expected), GetScriptingClassName(actual)),
                                      behaviour->GetInstanceID());
                    // The message is dropped after the error, without calling the method.
                    return;
                }
            }
            break;
        }
        // The word is a pointer to native collision data, turned into a managed object here, once
        // a method is known to exist.
        case kMessageParameterCollision:
            object = gConvertCollision != nullptr ? gConvertCollision(reinterpret_cast<void*>(data->value)) : nullptr;
            break;
        case kMessageParameterCollision2D:
            object = gConvertCollision2D != nullptr ? gConvertCollision2D(reinterpret_cast<void*>(data->value)) : nullptr;
            break;
        // Every remaining kind is taken as a class ID whose word points to an engine object, so a
        // new value kind needs its own case above.
        default:
            object = GetScriptingObject(reinterpret_cast<Object*>(data->value));
            break;
    }

    // Taken before the invoke, since the method may destroy the behaviour while the log and the
    // liveness check still need them.
    MonoObject* instance = behaviour->GetInstance();
    const int instanceID = behaviour->GetInstanceID();
    const bool takesArgument = GetScriptingMethodParameterCount(method) == 1;
    void* argument = object;
    if (boxed != nullptr)
    {
        MonoType* declared = takesArgument ? FirstParameterType(method->method) : nullptr;
        // With an int message of 5, an int parameter gets the address of the 5 inside the box, an
        // object parameter the box itself.
        argument = declared != nullptr && IsValueTypeParameter(declared) ? mono_object_unbox(boxed) : boxed;
    }
    void* arguments[1] = { argument };
    MonoException* exception = nullptr;
    MonoObject* result = RuntimeInvoke(method->method, method->isInstance ? instance : nullptr, takesArgument ? arguments : nullptr, &exception);
    if (exception != nullptr)
    {
        LogManagedException((MonoObject*)exception, instanceID, "");
        return;
    }
    // The liveness check comes first, so a method that destroyed its behaviour starts no coroutine
    // on it.
    if (result != nullptr && IsScriptInstanceAlive(instance))
        behaviour->StartCoroutineIfEnumerator(method, result);
}
