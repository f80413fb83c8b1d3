// The engine's internal calls: native functions that the runtime binds to managed methods
// declared `extern` with MethodImplOptions.InternalCall, by the managed name
// "Namespace.Class::Method" (nested classes "Namespace.Outer/Inner::Method"). The groups
// themselves are in Runtime/Bindings; Runtime/Bindings/ScriptingBindings.h says how to add one.
//
// The runtime binds by name only and passes arguments as the managed signature says, so a
// native function taking an int where the managed method passes a bool, or a struct by value
// where it passes a reference, reads garbage without any error. Each entry therefore carries a
// description of its C++ function type, derived here at compile time, which the registration
// check (ScriptingInternalCallCheck.h) compares with the managed signature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Mono/Host/MonoTypes.h"

enum ScriptingNativeKind : uint8_t
{
    kScriptingNativeVoid,
    // 1, 2, 4 or 8 bytes, enums included; a managed bool is a one-byte MonoBoolean.
    kScriptingNativeInteger,
    // 4 or 8 bytes.
    kScriptingNativeFloat,
    // A managed object, string, array or type.
    kScriptingNativeReference,
    // An address: pointee and size say what it points at (void and 0 for void*).
    kScriptingNativePointer,
    // A struct passed or returned by value, of size bytes.
    kScriptingNativeValue
};

struct ScriptingNativeType
{
    uint8_t kind;
    uint8_t pointee;
    uint16_t size;
};

// types[0] is the result, then one per parameter.
struct ScriptingNativeSignature
{
    const ScriptingNativeType* types;
    int parameterCount;
};

template<class T>
struct IsScriptingReferenceType : std::false_type
{
};
template<>
struct IsScriptingReferenceType<MonoObject> : std::true_type
{
};
template<>
struct IsScriptingReferenceType<MonoString> : std::true_type
{
};
template<>
struct IsScriptingReferenceType<MonoArray> : std::true_type
{
};
template<>
struct IsScriptingReferenceType<MonoReflectionType> : std::true_type
{
};
template<>
struct IsScriptingReferenceType<MonoException> : std::true_type
{
};

template<class T>
constexpr ScriptingNativeType DescribeScriptingNativeType()
{
    using U = std::remove_cv_t<T>;
    static_assert(!std::is_reference_v<T>, "internal calls take managed references and value types by pointer");
    static_assert(!std::is_same_v<U, bool>, "a managed bool arrives as a one-byte MonoBoolean whose every non-zero value is true: use MonoBoolean");
    if constexpr (std::is_void_v<U>)
        return { kScriptingNativeVoid, kScriptingNativeVoid, 0 };
    else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
        return { kScriptingNativeInteger, kScriptingNativeVoid, sizeof(U) };
    else if constexpr (std::is_floating_point_v<U>)
        return { kScriptingNativeFloat, kScriptingNativeVoid, sizeof(U) };
    else if constexpr (std::is_pointer_v<U>)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (IsScriptingReferenceType<Pointee>::value)
            return { kScriptingNativeReference, kScriptingNativeVoid, sizeof(void*) };
        else if constexpr (std::is_void_v<Pointee>)
            return { kScriptingNativePointer, kScriptingNativeVoid, 0 };
        else
        {
            constexpr ScriptingNativeType pointee = DescribeScriptingNativeType<Pointee>();
            return { kScriptingNativePointer, pointee.kind, pointee.kind == kScriptingNativePointer ? (uint16_t)sizeof(void*) : pointee.size };
        }
    }
    else
    {
        static_assert(std::is_trivially_copyable_v<U>, "a value type crosses as plain bytes");
        return { kScriptingNativeValue, kScriptingNativeVoid, sizeof(U) };
    }
}

template<class R, class... A>
struct ScriptingNativeSignatureOf
{
    static constexpr ScriptingNativeType kTypes[] = { DescribeScriptingNativeType<R>(), DescribeScriptingNativeType<A>()... };
    static constexpr ScriptingNativeSignature kSignature = { kTypes, (int)sizeof...(A) };
};

// How the runtime enters a call. Either way through a wrapper of its own, which the JIT does
// not inline: a frame record for stack walks, the callee-saved registers, an interruption check
// afterwards (about 40 instructions). A guarded call also leaves the managed state around the
// call, so the collector may run meanwhile; that transition costs more than the wrapper again.
// A raw call skips it, and so may only be a short call that neither blocks, raises, allocates,
// logs nor calls into the runtime (a log entry can run managed callbacks).
enum ScriptingCallEntry : uint8_t
{
    kScriptingCallGuarded,
    kScriptingCallRaw
};

// The runtime enters an internal call through a wrapper that it compiles in its managed
// convention, where a struct result of 9 to 16 bytes comes back through a hidden address and a
// struct argument of up to 16 bytes with a float field arrives in integer registers; the wrapper
// calls the native function as C does. Its invoke (MethodInfo.Invoke, Delegate.DynamicInvoke,
// mono_runtime_invoke) builds the caller of that wrapper from the method's signature, which the
// runtime marks native for an internal call, so it calls the wrapper as C is called: without the
// hidden address, every argument one place off, and such an argument in float registers. That
// caller serves every method of the same shape in the assembly, so a managed method of the shape
// invoked afterwards goes wrong too. Such a result is therefore declared as a last `out`
// parameter, and the native function that returns it registered as ScriptingResultOut<&Function>,
// which writes it there; such an argument goes by ref. The registration check reports both.
template<class T>
constexpr bool ScriptingValueResultNeedsPointer()
{
    if constexpr (std::is_class_v<T>)
        return sizeof(T) > 8 && sizeof(T) <= 16;
    else
        return false;
}

template<auto Native>
struct ScriptingResultThroughPointer;

template<class R, class... A, R (*Native)(A...)>
struct ScriptingResultThroughPointer<Native>
{
    static_assert(ScriptingValueResultNeedsPointer<R>(), "only a struct result of 9 to 16 bytes goes through a pointer");
    static void Call(A... arguments, R* result) { *result = Native(arguments...); }
};

template<auto Native>
constexpr auto ScriptingResultOut = &ScriptingResultThroughPointer<Native>::Call;

// One registration: { "RivizAdudiv.Transform::INTERNAL_get_position", &Transform_INTERNAL_get_position },
// or with kScriptingCallRaw after the function.
struct ScriptingInternalCall
{
    template<class R, class... A>
    ScriptingInternalCall(const char* callName, R (*native)(A...), ScriptingCallEntry callEntry = kScriptingCallGuarded)
        : name(callName)
        , function(reinterpret_cast<const void*>(native))
        , signature(&ScriptingNativeSignatureOf<R, A...>::kSignature)
        , entry(callEntry)
    {
        static_assert(!ScriptingValueResultNeedsPointer<R>(),
                      "a struct result of 9 to 16 bytes goes through a last `out` parameter: register ScriptingResultOut<&Function>");
    }

    const char* name;
    const void* function;
    const ScriptingNativeSignature* signature;
    ScriptingCallEntry entry;
};

using ScriptingInternalCallList = std::vector<ScriptingInternalCall, stl_allocator<ScriptingInternalCall, kMemMono>>;

// Binds each call with the runtime and keeps the entry for the registration check. Names are
// static texts. Every engine group registers this way.
void RegisterScriptingInternalCalls(const ScriptingInternalCall* calls, size_t count);
template<size_t N>
void RegisterScriptingInternalCalls(const ScriptingInternalCall (&calls)[N])
{
    RegisterScriptingInternalCalls(calls, N);
}
// Binds without keeping the entries: for the calls of test assemblies, which the check over the
// player's assemblies must not see.
void BindScriptingInternalCalls(const ScriptingInternalCall* calls, size_t count);
template<size_t N>
void BindScriptingInternalCalls(const ScriptingInternalCall (&calls)[N])
{
    BindScriptingInternalCalls(calls, N);
}
// What has been registered, in order.
const ScriptingInternalCallList& GetRegisteredScriptingInternalCalls();
