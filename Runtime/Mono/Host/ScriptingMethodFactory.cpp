/*
 * Turns Mono methods into the engine's ScriptingMethod records. FindMethod walks the methods of
 * one class and hands the first match to Produce, which reads the signature once and stores what
 * callers need later. A record belongs to whoever asked for it and goes back through Release.
 */
#include "Runtime/Mono/Host/ScriptingMethodFactory.h"

#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"

ScriptingMethod* ScriptingMethodFactory_Mono::FindMethod(MonoClass* klass, const char* name, int flags)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (strcmp(mono_method_get_name(method), name) != 0)
            continue;
        MonoMethodSignature* signature = mono_method_signature(method);
        // A candidate whose signature does not load is passed over without a log entry, so a later
        // overload can still match; Produce is the one that logs.
        if (signature == nullptr)
            continue;
        bool isInstance = mono_signature_is_instance(signature) != 0;
        if (ScriptingMethodMatchesFlags(isInstance, (int)mono_signature_get_param_count(signature), flags))
            return Produce(method);
    }
    return nullptr;
}

ScriptingMethod* ScriptingMethodFactory_Mono::Produce(MonoMethod* method)
{
    if (method == nullptr)
        return nullptr;
    MonoMethodSignature* signature = mono_method_signature(method);
    if (signature == nullptr)
    {
        // The runtime keeps no loader error to hand on; the log gets one of the same kind.
        MonoClass* klass = mono_method_get_class(method);
        core::string message = Format("Could not load the signature of %s.%s:%s", mono_class_get_namespace(klass),
                                      mono_class_get_name(klass), mono_method_get_name(method));
        MonoException* error = CreateScriptingException(mono_class_from_name(mono_get_corlib(), "System", "TypeLoadException"), message.c_str());
        // The exception is created for the log alone and is not raised, so callers learn of the
        // failure only by the null result.
        LogManagedException((MonoObject*)error, 0, "");
        return nullptr;
    }
    ScriptingMethod* record = DUROZ_NEW(ScriptingMethod, kMemScriptManager);
    record->method = method;
    record->isInstance = mono_signature_is_instance(signature) != 0;
    record->parameterCount = (int)mono_signature_get_param_count(signature);
    MonoType* returned = mono_signature_get_return_type(signature);
    // A missing return type counts as not void.
    record->returnsVoid = returned != nullptr && mono_type_get_type(returned) == MONO_TYPE_VOID;
    record->plainEntryPoint = nullptr;
    record->plainEntryPointEpoch = 0;
    return record;
}

void ScriptingMethodFactory_Mono::Release(ScriptingMethod* method)
{
    // The memory label has to be the one Produce allocated with.
    DUROZ_DELETE(method, kMemScriptManager);
}
