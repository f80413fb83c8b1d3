#include "Runtime/Objects/InstanceIDMap.h"
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <sched.h>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DenseHashMap.h"
#include "Runtime/Objects/PPtr.h"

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
    // The game managers among the map's objects, with the map, under its lock: a level's load
    // finds them among as many objects as the level has.
    dynamic_array<Object*>* gGameManagers = nullptr;
    int gLowestInstanceID = -10;
    PersistentObjectSource* gPersistentSource = nullptr;
    bool gDisableImmediateDestruction = false;

    // The main thread resolves references without the object-creation lock. Another thread
    // that changes the map (under the lock) first announces itself and then waits until no
    // such lookup is under way; a lookup that starts after the announcement takes the lock.
    // The process-wide barrier on the rare changing side lets the lookup side be plain stores
    // and a load. Where the barrier is not available every lookup takes the lock.
    std::atomic<bool> gMainThreadLookup(false);
    std::atomic<int> gOtherThreadChanges(0);
    std::atomic<bool> gLookupsWithoutLock(false);
    // Set on the main thread, which created the map. Initial-exec: every reference resolution
    // reads it, and the general model is a call into the dynamic loader each time.
    __attribute__((tls_model("initial-exec"))) thread_local bool tIsLookupThread = false;

    // Once registered, the command has no failure left to report.
    void ProcessWideBarrier()
    {
        syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
    }

    void EnableLookupsWithoutLock()
    {
        if (gLookupsWithoutLock.load(std::memory_order_relaxed) || !Thread::CurrentThreadIsMainThread())
            return;
        if (syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) != 0)
            return;
        tIsLookupThread = true;
        gLookupsWithoutLock.store(true, std::memory_order_seq_cst);
    }

    // Held by a thread other than the main thread, with the object-creation lock, while it
    // changes the map.
    class OtherThreadChange
    {
    public:
        OtherThreadChange()
            : m_Active(!tIsLookupThread && gLookupsWithoutLock.load(std::memory_order_acquire))
        {
            if (!m_Active)
                return;
            gOtherThreadChanges.fetch_add(1, std::memory_order_seq_cst);
            // After the barrier either the main thread's announced lookup is visible here, or
            // its next look at the counter sees this change.
            ProcessWideBarrier();
            while (gMainThreadLookup.load(std::memory_order_acquire))
                sched_yield();
        }
        ~OtherThreadChange()
        {
            if (m_Active)
                gOtherThreadChanges.fetch_sub(1, std::memory_order_release);
        }
        OtherThreadChange(const OtherThreadChange&) = delete;
        OtherThreadChange& operator=(const OtherThreadChange&) = delete;

    private:
        bool m_Active;
    };

    void InsertIntoMap(Object* object)
    {
        if (gInstanceIDMap == nullptr)
            return;
        OtherThreadChange change;
        if (gInstanceIDMap->insert(std::make_pair((int32_t)object->GetInstanceID(), object)).second && object->IsDerivedFrom(kClassID_GameManager))
            gGameManagers->push_back(object);
    }

    void RemoveGameManager(Object* object)
    {
        dynamic_array<Object*>& managers = *gGameManagers;
        for (uint32_t i = 0; i < managers.size(); i++)
        {
            if (managers[i] == object)
            {
                managers[i] = managers[managers.size() - 1];
                managers.pop_back();
                return;
            }
        }
    }

    // Inlined into the reference resolution, whose cost is this lookup.
    inline __attribute__((always_inline)) Object* FindInMap(int instanceID)
    {
        if (gInstanceIDMap == nullptr)
            return nullptr;
        InstanceIDToObjectMap::iterator it = gInstanceIDMap->find(instanceID);
        return it != gInstanceIDMap->end() ? it->second : nullptr;
    }

    // Kept out of the lookup without the lock, which stays short.
    __attribute__((noinline)) Object* FindLockedForResolution(int instanceID)
    {
        return FindObjectByInstanceIDLocked(instanceID);
    }

    // The main thread's lookup without the lock; false when another thread is changing the
    // map, and the lookup must take the lock.
    // Runs the lookup unless another thread is changing the map; answers whether it ran.
    template<class Lookup>
    inline __attribute__((always_inline)) bool TryWithoutLock(Lookup lookup)
    {
        gMainThreadLookup.store(true, std::memory_order_relaxed);
        // Orders only the compiler: the changing thread's barrier orders the processor.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        const bool free = gOtherThreadChanges.load(std::memory_order_relaxed) == 0;
        if (free)
            lookup();
        gMainThreadLookup.store(false, std::memory_order_release);
        return free;
    }

    inline __attribute__((always_inline)) bool TryFindWithoutLock(int instanceID, Object*& found)
    {
        return TryWithoutLock([&]() { found = FindInMap(instanceID); });
    }

    // The reference resolution's lookup: without the lock on the main thread unless another
    // thread is changing the map.
    Object* FindForResolution(int instanceID)
    {
        Object* found = nullptr;
        if (tIsLookupThread && TryFindWithoutLock(instanceID, found))
            return found;
        return FindLockedForResolution(instanceID);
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

    // Each mapped object in bucket order, under the caller's lock. The objects lie in the
    // heap in no relation to their buckets: each is asked for some entries ahead, so that a
    // walk over more objects than the caches hold waits for many at once rather than each.
    template<class Visit>
    void ForEachMappedObject(Visit visit)
    {
        const int kAhead = 8;
        InstanceIDToObjectMap::iterator end = gInstanceIDMap->end();
        InstanceIDToObjectMap::iterator ahead = gInstanceIDMap->begin();
        for (int i = 0; i < kAhead && ahead != end; i++, ++ahead)
            __builtin_prefetch(ahead->second);
        for (InstanceIDToObjectMap::iterator it = gInstanceIDMap->begin(); it != end; ++it)
        {
            if (ahead != end)
            {
                __builtin_prefetch(ahead->second);
                ++ahead;
            }
            visit(it->second);
        }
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
    gGameManagers = DUROZ_NEW(dynamic_array<Object*>, kMemBaseObject)(kMemBaseObject);
    EnableLookupsWithoutLock();
}

void DestroyInstanceIDMap()
{
    AutoLockObjectCreation lock;
    DUROZ_DELETE(gInstanceIDMap, kMemBaseObject);
    gInstanceIDMap = nullptr;
    DUROZ_DELETE(gGameManagers, kMemBaseObject);
    gGameManagers = nullptr;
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
            {
                OtherThreadChange change;
                gInstanceIDMap->erase(m_InstanceID);
                if (IsDerivedFrom(kClassID_GameManager))
                    RemoveGameManager(this);
            }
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

namespace
{
    inline Object* ResolveInstanceIDInline(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        // No lock is held during a load, which takes the persistent manager's locks first.
        Object* found = FindForResolution(instanceID);
        if (found != nullptr)
            return found;
        return LoadObjectFromPersistentManager(instanceID);
    }
}

void PrefetchInstanceIDLookup(int instanceID)
{
    if (!tIsLookupThread)
        return;
    const void* bucket = nullptr;
    TryWithoutLock([&]() {
        if (gInstanceIDMap != nullptr)
            bucket = gInstanceIDMap->FirstBucketAddress(instanceID);
    });
    if (bucket != nullptr)
        __builtin_prefetch(bucket);
}

Object* ResolveInstanceID(int instanceID)
{
    return ResolveInstanceIDInline(instanceID);
}

namespace
{
    __attribute__((noinline)) Object* ResolveUnresolvedWordSlow(uintptr_t word, int expectedClassID)
    {
        Object* object = ResolveInstanceIDInline(PPtrBase::WordToInstanceID(word));
        // A reference to an object of another class (a damaged file) reads as null rather
        // than as an object of the wrong type.
        if (object != nullptr && expectedClassID != kClassID_Object && !object->IsDerivedFrom(expectedClassID))
            object = nullptr;
        return object;
    }

    // Apart, so that the resolution of untyped references saves no registers for the call.
    __attribute__((noinline)) Object* ObjectIfOfClass(Object* object, int expectedClassID)
    {
        return object->IsDerivedFrom(expectedClassID) ? object : nullptr;
    }
}

// Here rather than with PPtr, so that the main thread's lookup inlines into it. A live object
// in its first bucket (nearly every one: see InstanceIDHash) is found with one probe, and for
// an untyped reference without a call; everything else (absent, not loaded yet, further on in
// the walk, another thread, the wrong class) goes the whole way.
namespace
{
    // The main thread's lookup without the lock of a live object in its first bucket; null
    // where it does not answer.
    inline __attribute__((always_inline)) Object* FindInFirstBucketWithoutLock(int instanceID)
    {
        // One comparison for 0 (no object) and the two reserved keys, none of them in the map.
        static_assert(kEmptyInstanceID == -1 && kDeletedInstanceID == -2, "the reserved IDs are -1 and -2");
        Object* found = nullptr;
        if ((uint32_t)instanceID + 2u > 2u && tIsLookupThread)
        {
            TryWithoutLock([&]() {
                if (gInstanceIDMap == nullptr)
                    return;
                if (const InstanceIDToObjectMap::value_type* entry = gInstanceIDMap->FindInFirstBucket(instanceID))
                    found = entry->second;
            });
        }
        return found;
    }
}

Object* PPtrBase::ResolveUnresolvedWord(uintptr_t word, int expectedClassID)
{
    // The word is odd: the ID without the tag bit.
    const int instanceID = (int)(int32_t)(word & ~(uintptr_t)1);
    if (Object* found = FindInFirstBucketWithoutLock(instanceID))
        return expectedClassID == kClassID_Object ? found : ObjectIfOfClass(found, expectedClassID);
    return ResolveUnresolvedWordSlow(word, expectedClassID);
}

bool PPtrBase::TryResolveLoadedWord(uintptr_t word, int expectedClassID, Object*& object)
{
    if ((word & 1u) == 0)
    {
        object = reinterpret_cast<Object*>(word);
        return true;
    }
    const int instanceID = (int)(int32_t)(word & ~(uintptr_t)1);
    if (instanceID == 0)
    {
        object = nullptr;
        return true;
    }
    Object* found = FindInFirstBucketWithoutLock(instanceID);
    // An object further along its walk is found the same way, still without the lock.
    if (found == nullptr && (uint32_t)instanceID + 2u > 2u && tIsLookupThread)
        TryFindWithoutLock(instanceID, found);
    if (found == nullptr)
        return false;
    object = expectedClassID == kClassID_Object ? found : ObjectIfOfClass(found, expectedClassID);
    return true;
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
    ForEachMappedObject([&](Object* object) {
        if (!IsOfType(object, classID))
            return;
        count++;
        if (instanceIDs != nullptr)
            instanceIDs->push_back(object->GetInstanceID());
    });
    if (instanceIDs != nullptr && sorted)
        std::sort(instanceIDs->begin() + firstAdded, instanceIDs->end());
    return count;
}

int FindObjectIDsOfType(int classID, dynamic_array<int>* instanceIDs, bool sorted)
{
    return Object::FindAllDerivedObjects(classID, instanceIDs, sorted);
}

int FindGameManagers(dynamic_array<Object*>* objects)
{
    AutoLockObjectCreation lock;
    if (gGameManagers == nullptr)
        return 0;
    if (objects != nullptr)
        objects->insert(objects->end(), gGameManagers->begin(), gGameManagers->end());
    return (int)gGameManagers->size();
}

int FindObjectsOfType(int classID, dynamic_array<Object*>* objects, bool sorted)
{
    AutoLockObjectCreation lock;
    if (gInstanceIDMap == nullptr)
        return 0;
    int count = 0;
    size_t firstAdded = objects != nullptr ? objects->size() : 0;
    ForEachMappedObject([&](Object* object) {
        if (!IsOfType(object, classID))
            return;
        count++;
        if (objects != nullptr)
            objects->push_back(object);
    });
    if (objects != nullptr && sorted)
        std::sort(objects->begin() + firstAdded, objects->end(), LessByInstanceID);
    return count;
}
