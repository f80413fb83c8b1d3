// The internal calls of "RivizAdudiv.Resources": the Resources index by path and managed type,
// and the built-in resources by managed type and name.
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptMessages.h"
#include "Runtime/Mono/Host/ScriptingComponentQueries.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Runtime/Serialization/ResourceManager.h"

namespace
{
    // Compares managed classes, reached through the object's wrapper, so a script type derived
    // from an engine type can be told apart, which a native class ID alone would not do. An object
    // without a wrapper never matches.
    bool IsManagedInstanceOf(Object* object, MonoClass* klass)
    {
        MonoObject* wrapper = GetScriptingObject(object);
        return wrapper != nullptr && IsScriptingSubclassOf(GetScriptingObjectClass(wrapper), klass);
    }

    // The object when its managed object is of the type; else, for a game object, its first
    // component whose managed object is.
    Object* MatchManagedType(Object& object, void* userData)
    {
        // The untyped argument is the class that Load and LoadAll pass along with this function.
        // Both must keep passing a MonoClass*, since the cast cannot check it.
        MonoClass* klass = static_cast<MonoClass*>(userData);
        if (IsManagedInstanceOf(&object, klass))
            return &object;
        // Only a game object has components to search, and this test is also what makes the cast
        // to GameObject below valid.
        if (!object.IsDerivedFrom(kClassID_GameObject))
            return nullptr;
        // As GetComponent matches: engine classes by class ID, script classes by the behaviour's.
        dynamic_array<Duroz::Component*> found(kMemTempAlloc);
        // For a prefab loaded as one of its component types, the game object itself fails the
        // first test and the component found here is returned in its place. Of several matches
        // only the first counts.
        FindComponentsOfScriptingClass(static_cast<Duroz::GameObject&>(object), klass, true, true, found);
        return found.empty() ? nullptr : found[0];
    }

    // Null (with a NullReferenceException pending) for a null type.
    MonoClass* ClassOfTypeOrRaise(MonoReflectionType* type)
    {
        if (type == nullptr)
        {
            RaiseNullException("(null)");
            return nullptr;
        }
        return GetScriptingClassFromType(type);
    }

    // The type is checked before the path is read. The matcher chooses the result, so it may be a
    // component of the stored game object and not the stored object itself.
    MonoObject* Resources_Load(MonoString* path, MonoReflectionType* type)
    {
        MonoClass* klass = ClassOfTypeOrRaise(type);
        if (klass == nullptr)
            return nullptr;
        return GetScriptingObject(LoadResource(ScriptingStringToUTF8(path), &MatchManagedType, klass));
    }

    MonoArray* Resources_LoadAll(MonoString* path, MonoReflectionType* type)
    {
        MonoClass* klass = ClassOfTypeOrRaise(type);
        if (klass == nullptr)
            return nullptr;
        dynamic_array<Object*> found(kMemTempAlloc);
        LoadAllResources(ScriptingStringToUTF8(path), &MatchManagedType, klass, found);
        MonoManager* manager = GetMonoManager();
        // The array is typed by the engine's base object class and not by the requested one, so
        // the managed caller receives base-typed elements.
        MonoClass* objectClass = manager != nullptr ? manager->GetCommonClasses().engineObject : nullptr;
        if (objectClass == nullptr)
            return nullptr;
        // No match gives an array of length 0; null is kept for a missing type or class.
        MonoArray* result = CreateScriptingArray(objectClass, found.size());
        for (uint32_t i = 0; i < found.size(); i++)
            ScriptingArraySetObject(result, i, GetScriptingObject(found[i]));
        return result;
    }

    MonoObject* Resources_GetBuiltinResource(MonoReflectionType* type, MonoString* path)
    {
        // The path is checked before the type.
        core::string name = ScriptingStringToUTF8(path);
        if (name.empty())
        {
            RaiseArgumentException("Invalid path");
            return nullptr;
        }
        MonoClass* klass = ClassOfTypeOrRaise(type);
        if (klass == nullptr)
            return nullptr;
        // Built-in resources are looked up by native class ID and name. A managed class with no
        // native ID gives a negative number and ends in null, without an exception.
        const int classID = GetClassIDFromScriptingClass(klass);
        if (classID < 0)
            return nullptr;
        Object* resource = GetBuiltinResourceTable().GetResource(classID, name.c_str());
        // The lookup only matched the native class, so the managed type is tested once more before
        // the resource is handed out.
        return IsManagedInstanceOf(resource, klass) ? GetScriptingObject(resource) : nullptr;
    }

    MonoArray* Resources_FindObjectsOfTypeAll(MonoReflectionType* type)
    {
        return FindAllObjectsOfType(type, kFindAllObjects);
    }

    // The type is kept for the request's asset; the load itself takes every entry of the path.
    MonoObject* Resources_LoadAsync(MonoString* path, MonoReflectionType* type)
    {
        // Checked before the load is started, so that no load is left running without a request
        // object to follow it.
        MonoManager* manager = GetMonoManager();
        if (manager == nullptr)
            return nullptr;
        MonoObject* request = CreateManagedAsyncOperationOfClass(LoadResourceAsync(ScriptingStringToUTF8(path)), manager->GetCommonClasses().resourceRequest);
        if (request != nullptr)
        {
            // The fields are found by name, so these strings must match the managed request class.
            // They are written only when the request exists.
            SetScriptingObjectFieldByName(request, "m_Path", (MonoObject*)path);
            SetScriptingObjectFieldByName(request, "m_Type", (MonoObject*)type);
        }
        return request;
    }

    // Assets by project path exist only in the editor.
    MonoObject* Resources_LoadAssetAtPath(MonoString*, MonoReflectionType*)
    {
        return nullptr;
    }

    MonoObject* Resources_UnloadUnusedAssets()
    {
        // Returns at once with an operation the script can wait on; the unloading itself is only
        // queued here.
        return CreateManagedAsyncOperation(QueueUnloadUnusedAssetsOperation());
    }

    // Each name must match its managed declaration exactly, since the text is the only link
    // between the two sides.
    const ScriptingInternalCall kResourcesBindings[] = {
        { "RivizAdudiv.Resources::Load", &Resources_Load },
        { "RivizAdudiv.Resources::LoadAll", &Resources_LoadAll },
        { "RivizAdudiv.Resources::GetBuiltinResource", &Resources_GetBuiltinResource },
        { "RivizAdudiv.Resources::FindObjectsOfTypeAll", &Resources_FindObjectsOfTypeAll },
        { "RivizAdudiv.Resources::LoadAsync", &Resources_LoadAsync },
        { "RivizAdudiv.Resources::LoadAssetAtPath", &Resources_LoadAssetAtPath },
        { "RivizAdudiv.Resources::UnloadUnusedAssets", &Resources_UnloadUnusedAssets },
    };
}

// Until this has run, the managed side cannot reach the functions in the table.
void RegisterResourcesBindings()
{
    RegisterScriptingInternalCalls(kResourcesBindings);
}
