#include "Runtime/Objects/InstanceIDMap.h"
#include <algorithm>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/BaseObject.h"

namespace
{
    enum
    {
        kInstanceIDMapExpectedSize = 0x20000,
        kEmptyInstanceID = -1,
        kDeletedInstanceID = -2
    };

    // Created by a static initialiser and destroyed at exit, after the registered clean-ups.
    Mutex gObjectCreationLock;
    InstanceIDToObjectMap* gInstanceIDMap = nullptr;
    int gLowestInstanceID = -10;
    PersistentObjectSource* gPersistentSource = nullptr;
    bool gDisableImmediateDestruction = false;

    void InsertIntoMap(Object* object)
    {
        if (gInstanceIDMap != nullptr)
            gInstanceIDMap->insert(std::make_pair((int32_t)object->GetInstanceID(), object));
    }

    Object* FindInMap(int instanceID)
    {
        if (gInstanceIDMap == nullptr)
            return nullptr;
        InstanceIDToObjectMap::iterator it = gInstanceIDMap->find(instanceID);
        return it != gInstanceIDMap->end() ? it->second : nullptr;
    }

    // Class 0 stands for every object, also those of classes outside the derivation table.
    bool IsOfType(const Object* object, int classID)
    {
        return object != nullptr && (classID == kClassID_Object || object->IsDerivedFrom(classID));
    }

    bool LessByInstanceID(const Object* a, const Object* b)
    {
        return a->GetInstanceID() < b->GetInstanceID();
    }
}

void SetPersistentObjectSource(PersistentObjectSource* source)
{
    gPersistentSource = source;
}

void CreateInstanceIDMap()
{
    AutoLockObjectCreation lock;
    if (gInstanceIDMap != nullptr)
        return;
    gInstanceIDMap = DUROZ_NEW(InstanceIDToObjectMap, kMemBaseObject)(kInstanceIDMapExpectedSize, kMemSTL);
    gInstanceIDMap->SetEmptyKey(kEmptyInstanceID, nullptr);
    gInstanceIDMap->SetDeletedKey(kDeletedInstanceID, nullptr);
}

void DestroyInstanceIDMap()
{
    AutoLockObjectCreation lock;
    DUROZ_DELETE(gInstanceIDMap, kMemBaseObject);
    gInstanceIDMap = nullptr;
}

InstanceIDToObjectMap* GetInstanceIDMap()
{
    return gInstanceIDMap;
}

void LockObjectCreation()
{
    gObjectCreationLock.Lock();
}

void UnlockObjectCreation()
{
    gObjectCreationLock.Unlock();
}

Object* AllocateNextLowestInstanceIDNoLock(Object* object)
{
    gLowestInstanceID -= 2;
    object->SetInstanceID(gLowestInstanceID);
    object->WriteClassIDToFlags();
    InsertIntoMap(object);
    return object;
}

Object* AllocateNextLowestInstanceID(Object* object)
{
    AutoLockObjectCreation lock;
    return AllocateNextLowestInstanceIDNoLock(object);
}

void EnsureInstanceIDCounterBelow(int value)
{
    AutoLockObjectCreation lock;
    if (gLowestInstanceID > value)
        gLowestInstanceID = value;
}

void InsertObjectIntoIDMap(Object* object)
{
    if (object != nullptr)
        InsertIntoMap(object);
}

void InsertObjectIntoIDMapLocked(Object* object)
{
    AutoLockObjectCreation lock;
    InsertObjectIntoIDMap(object);
}

void Object::RegisterWithInstanceID()
{
    WriteClassIDToFlags();
    InsertIntoMap(this);
}

void Object::UnregisterFromIDMap()
{
    if (m_EventIndex != nullptr)
    {
        InvokeEvent(kObjectEventWillDestroy);
        ReleaseEventEntries();
    }
    {
        // Only its own entry: an object that was refused a taken ID must not remove the
        // entry of the object that holds it.
        AutoLockObjectCreation lock;
        if (gInstanceIDMap != nullptr)
        {
            InstanceIDToObjectMap::iterator it = gInstanceIDMap->find(m_InstanceID);
            if (it != gInstanceIDMap->end() && it->second == this)
                gInstanceIDMap->erase(m_InstanceID);
        }
    }
    m_InstanceID = 0;
}

Object* FindObjectByInstanceID(int instanceID)
{
    return FindInMap(instanceID);
}

Object* FindObjectByInstanceIDLocked(int instanceID)
{
    AutoLockObjectCreation lock;
    return FindInMap(instanceID);
}

void ClearLoadedInstanceIDs(int* instanceIDs, int count)
{
    if (instanceIDs == nullptr || gInstanceIDMap == nullptr)
        return;
    for (int i = 0; i < count; i++)
    {
        if (gInstanceIDMap->find(instanceIDs[i]) != gInstanceIDMap->end())
            instanceIDs[i] = 0;
    }
}

bool IsObjectAvailable(int instanceID)
{
    if (FindObjectByInstanceIDLocked(instanceID) != nullptr)
        return true;
    return gPersistentSource != nullptr && gPersistentSource->IsObjectAvailable(instanceID);
}

Object* LoadObjectFromPersistentManager(int instanceID)
{
    if (instanceID <= 0 || gPersistentSource == nullptr)
        return nullptr;
    return gPersistentSource->ReadObject(instanceID);
}

Object* ResolveInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // The loading thread inserts while the main thread resolves, so the lookup takes the
    // lock; it is released before a load, which takes the persistent manager's locks first.
    Object* found = FindObjectByInstanceIDLocked(instanceID);
    if (found != nullptr)
        return found;
    return LoadObjectFromPersistentManager(instanceID);
}

Object* InstanceIDToObjectThreadSafe(int instanceID)
{
    if (Thread::CurrentThreadIsMainThread())
        return ResolveInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;
    Object* found = FindObjectByInstanceIDLocked(instanceID);
    if (found != nullptr || instanceID < 0 || gPersistentSource == nullptr)
        return found;
    return gPersistentSource->ReadObjectThreaded(instanceID);
}

void InstanceIDToSerializedObjectIdentifier(int instanceID, int32_t& fileID, int32_t& pathID)
{
    fileID = 0;
    pathID = 0;
    if (instanceID != 0 && gPersistentSource != nullptr)
        gPersistentSource->InstanceIDToSerializedObjectIdentifier(instanceID, fileID, pathID);
}

int SerializedObjectIdentifierToInstanceID(int32_t fileID, int32_t pathID)
{
    if (gPersistentSource == nullptr)
        return 0;
    return gPersistentSource->SerializedObjectIdentifierToInstanceID(fileID, pathID);
}

void SetDisableImmediateDestruction(bool disable)
{
    gDisableImmediateDestruction = disable;
}

bool GetDisableImmediateDestruction()
{
    return gDisableImmediateDestruction;
}

void DeleteObjectNoUnregister(Object* object)
{
    if (object == nullptr)
        return;
    MemoryLabel label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

void DeleteObjectInternal(Object* object)
{
    if (object == nullptr)
        return;
    object->UnregisterFromIDMap();
    DeleteObjectNoUnregister(object);
}

void DestroyObjectByPointerLocked(Object* object)
{
    if (object == nullptr)
        return;
    AutoLockObjectCreation lock;
    DeleteObjectInternal(object);
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent() && gPersistentSource != nullptr)
        gPersistentSource->MakeObjectUnpersistent(object->GetInstanceID(), 1);
    AutoLockObjectCreation lock;
    DeleteObjectInternal(object);
}

void UnloadObject(int instanceID)
{
    if (gPersistentSource != nullptr)
        gPersistentSource->MakeObjectUnpersistent(instanceID, 0);
    DestroyObjectByPointerLocked(FindObjectByInstanceIDLocked(instanceID));
}

int Object::FindAllDerivedObjects(int classID, dynamic_array<int>* instanceIDs, bool sorted)
{
    AutoLockObjectCreation lock;
    if (gInstanceIDMap == nullptr)
        return 0;
    int count = 0;
    size_t firstAdded = instanceIDs != nullptr ? instanceIDs->size() : 0;
    for (InstanceIDToObjectMap::iterator it = gInstanceIDMap->begin(); it != gInstanceIDMap->end(); ++it)
    {
        Object* object = it->second;
        if (!IsOfType(object, classID))
            continue;
        count++;
        if (instanceIDs != nullptr)
            instanceIDs->push_back(object->GetInstanceID());
    }
    if (instanceIDs != nullptr && sorted)
        std::sort(instanceIDs->begin() + firstAdded, instanceIDs->end());
    return count;
}

int FindObjectIDsOfType(int classID, dynamic_array<int>* instanceIDs, bool sorted)
{
    return Object::FindAllDerivedObjects(classID, instanceIDs, sorted);
}

int FindObjectsOfType(int classID, dynamic_array<Object*>* objects, bool sorted)
{
    AutoLockObjectCreation lock;
    if (gInstanceIDMap == nullptr)
        return 0;
    int count = 0;
    size_t firstAdded = objects != nullptr ? objects->size() : 0;
    for (InstanceIDToObjectMap::iterator it = gInstanceIDMap->begin(); it != gInstanceIDMap->end(); ++it)
    {
        Object* object = it->second;
        if (!IsOfType(object, classID))
            continue;
        count++;
        if (objects != nullptr)
            objects->push_back(object);
    }
    if (objects != nullptr && sorted)
        std::sort(objects->begin() + firstAdded, objects->end(), LessByInstanceID);
    return count;
}
