/*
 * Links engine objects with their managed wrappers in both directions: the wrapper stores an
 * instance ID and a native pointer, the object caches the wrapper. GetScriptingObject makes a
 * wrapper on demand and BindScriptingObject ties the two under the object creation lock. Liveness
 * and equality start from the wrapper and fall back on the instance ID when the pointer is null.
 */
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"

#include <cstring>
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/InstanceIDMap.h"

namespace
{
    // Alive, and the instance ID it names (0 for a null reference).
    struct ComparedObject
    {
        bool isNull;
        int instanceID;
    };

    ComparedObject Examine(MonoObject* wrapper)
    {
        ComparedObject examined;
        examined.isNull = wrapper == nullptr || !IsNativeObjectAlive(wrapper);
        examined.instanceID = GetInstanceIDFromScriptingWrapper(wrapper);
        return examined;
    }

    uint32_t ReadRecordHandle(const void* record)
    {
        uint32_t handle;
        // Copied bytewise because the record is an untyped pointer; this asks nothing of its type
        // or alignment.
        memcpy(&handle, record, sizeof(handle));
        return handle;
    }

    void WriteRecordHandle(void* record, uint32_t handle)
    {
        memcpy(record, &handle, sizeof(handle));
    }
}

MonoObject* GetScriptingObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // The cache is asked before the class, so a behaviour whose script instance is already bound
    // gets that instance and only an unbound one gets null.
    if (MonoObject* cached = object->GetCachedScriptingObject())
        return cached;
    if (object->GetClassID() == kClassID_MonoBehaviour)
        return nullptr;
    MonoObject* wrapper = CreateScriptingObjectForClassID(object->GetClassID());
    if (wrapper == nullptr)
        return nullptr;
    return BindScriptingObject(wrapper, object);
}

MonoObject* GetScriptingObjectForComponent(Duroz::Component* component)
{
    return GetScriptingObject(component);
}

MonoObject* BindScriptingObject(MonoObject* wrapper, Object* object)
{
    AutoLockObjectCreation lock;
    // Checked again under the lock, since another thread may have bound a wrapper after the caller
    // saw none. The losing wrapper is left untouched for the collector.
    if (MonoObject* bound = object->GetCachedScriptingObject())
        return bound;
    SetInstanceIDOnScriptingWrapper(wrapper, object->GetInstanceID());
    SetCachedPtrOnScriptingWrapper(wrapper, object);
    // Stored last, so the object does not hand out a wrapper that still lacks its ID and pointer.
    object->SetCachedScriptingObject(wrapper);
    return wrapper;
}

bool IsNativeObjectAlive(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return false;
    if (GetCachedPtrFromScriptingWrapper(wrapper) != nullptr)
        return true;
    // Resolving can load the object from its persistent source, so a liveness test, and with it a
    // comparison, may bring an object back into memory.
    Object* object = ResolveInstanceID(GetInstanceIDFromScriptingWrapper(wrapper));
    if (object == nullptr)
        return false;
    // A behaviour's instance is never attached again once the behaviour let it go.
    return object->GetClassID() != kClassID_MonoBehaviour;
}

bool CompareBaseObjects(MonoObject* a, MonoObject* b)
{
    ComparedObject left = Examine(a);
    ComparedObject right = Examine(b);
    if (b == nullptr)
        return left.isNull;
    // Two dead objects are equal whatever their IDs, while a dead and a live one differ; IDs count
    // only when both are alive.
    if (left.isNull || right.isNull)
        return left.isNull && right.isNull;
    return left.instanceID == right.instanceID;
}

MonoObject* InstanceIDToScriptingObject(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetScriptingObject(ResolveInstanceID(instanceID));
}

MonoObject* GetOrCreateRecordWrapper(void* record, MonoClass* klass)
{
    if (record == nullptr)
        return nullptr;
    uint32_t handle = ReadRecordHandle(record);
    if (handle != 0)
    {
        if (MonoObject* target = GetScriptingGCHandleTarget(handle))
            return target;
        FreeScriptingGCHandle(handle);
        // Zeroed at once, because the steps below can still fail and the record must not keep a
        // freed handle.
        WriteRecordHandle(record, 0);
    }
    MonoClassField* field = GetScriptingFirstInstanceField(klass);
    if (field == nullptr)
        return nullptr;
    MonoObject* wrapper = InstantiateScriptingObject(klass);
    if (wrapper == nullptr)
        return nullptr;
    WriteRecordHandle(record, CreateScriptingGCHandle(wrapper));
    // The field holds a pointer-sized value, so the setter gets the address of the variable and
    // copies the record's address out of it.
    mono_field_set_value(wrapper, field, &record);
    return wrapper;
}

void ScriptingStringToStdString(core::string& out, MonoString* string)
{
    ConvertScriptingStringToUTF8(out, string);
}

int GetScriptingStringLength(MonoString* string)
{
    return string != nullptr ? (int)mono_string_length(string) : 0;
}

int GetClassIDFromScriptingClass(MonoClass* klass)
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return -1;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    for (MonoClass* current = klass; current != nullptr; current = GetScriptingParentClass(current))
    {
        // Ends the walk once it leaves the engine's object hierarchy; a class such as Vector3
        // stops here on the first step.
        if (!IsScriptingSubclassOf(current, common.engineObject))
            return -1;
        const char* name = GetScriptingClassName(current);
        // Script objects are script behaviours natively.
        if (strcmp(name, "ScriptableObject") == 0 && strcmp(GetScriptingClassNamespace(current), kEngineNameSpace) == 0)
            name = "MonoBehaviour";
        int classID = StringToClassID(name);
        if (classID >= 0 && classID < GetClassCount())
        {
            // A script class named Camera finds the ID of the engine's Camera first. As it is a
            // behaviour and that ID does not derive from the script behaviour, the walk goes on to
            // its base.
            bool behaviourClass = IsScriptingSubclassOf(current, common.monoBehaviour);
            if (!behaviourClass || IsDerivedFromClassID(classID, kClassID_MonoBehaviour))
                return classID;
        }
    }
    return -1;
}

MonoClass* ClassIDToScriptingClass(int classID)
{
    MonoManager* manager = GetMonoManager();
    return manager != nullptr ? manager->ClassIDToScriptingClass(classID) : nullptr;
}
