// Native objects that managed code holds by address (an IntPtr field of the wrapper, as the
// terrain's runtime). Managed code can pass any address there (reflection reaches the private
// calls), so the frame never casts one blindly: an instance is registered from its making to its
// release, and a call entered through ScriptingInstanceCall answers an address that names no live
// instance of its class (zero, released, another object's) as a bad `this` is answered, with the
// frame's NullReferenceException, before the native runs.
//
// A native whose instance comes first, or second after the managed `this` of an INTERNAL_CALL
// form, takes it by reference and is registered through the adaptor:
//     float Terrain_Internal_GetTreeDistance(TerrainRuntime& terrain);
//     { "RivizAdudiv.Terrain::Internal_GetTreeDistance", &ScriptingInstanceCall<&Terrain_Internal_GetTreeDistance>::Call },
// the entry then takes a void* there, as the managed IntPtr passes it.
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"

namespace ScriptingNativeInstanceDetail
{
    template<class T>
    struct Kind
    {
        static const char tag;
    };
    template<class T>
    const char Kind<T>::tag = 0;

    void Add(const void* instance, const void* kind);
    void Remove(const void* instance);
    bool Has(const void* instance, const void* kind);
}

// From the making of the instance to its release.
template<class T>
void AddScriptingNativeInstance(T* instance)
{
    ScriptingNativeInstanceDetail::Add(instance, &ScriptingNativeInstanceDetail::Kind<T>::tag);
}
inline void RemoveScriptingNativeInstance(const void* instance)
{
    ScriptingNativeInstanceDetail::Remove(instance);
}

// The live instance of T at the address, or null (never read through).
template<class T>
T* FindScriptingNativeInstance(void* address)
{
    return address != nullptr && ScriptingNativeInstanceDetail::Has(address, &ScriptingNativeInstanceDetail::Kind<T>::tag) ? static_cast<T*>(address)
                                                                                                                       : nullptr;
}

// The same, with the frame's NullReferenceException set pending for none.
template<class T>
T* ScriptingNativeInstanceOrRaise(void* address)
{
    T* native = FindScriptingNativeInstance<T>(address);
    if (native == nullptr)
        RaiseNullExceptionNoMessage();
    return native;
}

template<auto Native>
struct ScriptingInstanceCall;

template<class T, class R, class... A, R (*Native)(T&, A...)>
struct ScriptingInstanceCall<Native>
{
    static R Call(void* instance, A... arguments)
    {
        T* native = ScriptingNativeInstanceOrRaise<T>(instance);
        if (native == nullptr)
            return R();
        return Native(*native, arguments...);
    }
};

template<class T, class R, class... A, R (*Native)(MonoObject*, T&, A...)>
struct ScriptingInstanceCall<Native>
{
    static R Call(MonoObject* self, void* instance, A... arguments)
    {
        T* native = ScriptingNativeInstanceOrRaise<T>(instance);
        if (native == nullptr)
            return R();
        return Native(self, *native, arguments...);
    }
};
