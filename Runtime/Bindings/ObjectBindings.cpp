// The internal calls of "RivizAdudiv.Object": equality, clones, destruction, searches by type,
// names, hide flags and the text form. DontDestroyOnLoad is with the level loads'.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptMessages.h"
#include "Runtime/Bindings/ScriptObjectBindings.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Player/GameObjectUtility.h"

namespace
{
    MonoBoolean Object_CompareBaseObjectsInternal(MonoObject* lhs, MonoObject* rhs)
    {
        return CompareBaseObjects(lhs, rhs) ? 1 : 0;
    }

    MonoObject* Object_Internal_CloneSingle(MonoObject* data)
    {
        Object* source = ScriptingObjectToObjectOrRaise<Object>(data);
        if (source == nullptr)
            return nullptr;
        return GetScriptingObject(CloneObject(*source));
    }

    MonoObject* Object_INTERNAL_CALL_Internal_InstantiateSingle(MonoObject* data, Vector3f* position, Quaternionf* rotation)
    {
        Object* source = ScriptingObjectToObjectOrRaise<Object>(data);
        if (source == nullptr)
            return nullptr;
        return GetScriptingObject(InstantiateObject(*source, *position, *rotation));
    }

    void Object_Destroy(MonoObject* object, float delay)
    {
        DestroyObjectFromScripting(ScriptingObjectToObject<Object>(object), delay);
    }

    void Object_DestroyImmediate(MonoObject* object, MonoBoolean allowDestroyingAssets)
    {
        DestroyObjectImmediateFromScripting(ScriptingObjectToObject<Object>(object), allowDestroyingAssets != 0);
    }

    template<int Mode>
    MonoArray* Object_FindObjects(MonoReflectionType* type)
    {
        return FindAllObjectsOfType(type, Mode);
    }

    MonoString* Object_get_name(MonoObject* self)
    {
        Object* object = ScriptingObjectToObjectOrRaise<Object>(self);
        return object != nullptr ? CreateScriptingStringWithLength(object->GetName(), (int)object->GetNameLength()) : nullptr;
    }

    void Object_set_name(MonoObject* self, MonoString* name)
    {
        Object* object = ScriptingObjectToObjectOrRaise<Object>(self);
        if (object == nullptr)
            return;
        core::string text;
        ScriptingStringToStdString(text, name);
        object->SetNameWithLength(text.data(), text.size());
    }

    int Object_get_hideFlags(MonoObject* self)
    {
        Object* object = ScriptingObjectToObjectOrRaise<Object>(self);
        return object != nullptr ? object->GetHideFlags() : 0;
    }

    void Object_set_hideFlags(MonoObject* self, int flags)
    {
        if (Object* object = ScriptingObjectToObjectOrRaise<Object>(self))
            object->SetHideFlags(flags);
    }

    // A dead object reads "null" rather than raising.
    MonoString* Object_ToString(MonoObject* self)
    {
        return CreateScriptingString(ObjectToString(ScriptingObjectToObject<Object>(self)));
    }

    const ScriptingInternalCall kObjectBindings[] = {
        { "RivizAdudiv.Object::CompareBaseObjectsInternal", &Object_CompareBaseObjectsInternal },
        { "RivizAdudiv.Object::Internal_CloneSingle", &Object_Internal_CloneSingle },
        { "RivizAdudiv.Object::INTERNAL_CALL_Internal_InstantiateSingle", &Object_INTERNAL_CALL_Internal_InstantiateSingle },
        { "RivizAdudiv.Object::Destroy", &Object_Destroy },
        { "RivizAdudiv.Object::DestroyObject", &Object_Destroy },
        { "RivizAdudiv.Object::DestroyImmediate", &Object_DestroyImmediate },
        { "RivizAdudiv.Object::FindObjectsOfType", &Object_FindObjects<kFindSceneObjects> },
        { "RivizAdudiv.Object::FindSceneObjectsOfType", &Object_FindObjects<kFindSceneObjects> },
        { "RivizAdudiv.Object::FindObjectsOfTypeIncludingAssets", &Object_FindObjects<kFindObjectsIncludingAssets> },
        { "RivizAdudiv.Object::get_name", &Object_get_name },
        { "RivizAdudiv.Object::set_name", &Object_set_name },
        { "RivizAdudiv.Object::get_hideFlags", &Object_get_hideFlags },
        { "RivizAdudiv.Object::set_hideFlags", &Object_set_hideFlags },
        { "RivizAdudiv.Object::ToString", &Object_ToString },
    };
}

void RegisterObjectBindings()
{
    RegisterScriptingInternalCalls(kObjectBindings);
}
