// Instance IDs and the one process-wide map from instance ID to live object, with the
// object-creation lock that guards it, and the destruction of single objects.
//
// IDs are even; 0 is no object. Run-time objects count down from -12 by 2, objects of
// serialized files get positive IDs from the persistent manager.
#pragma once

#include <cstdint>

class Object;
template<class T>
class dynamic_array;
template<class Key, class Value, class Hash>
class DenseHashMap;

// Instance IDs come in arithmetic sequences of step 2. Halved and multiplied by an odd
// constant, any 2^n consecutive IDs land in distinct buckets of a 2^n table, evenly spread, so
// lookups of present IDs end in their first bucket and those of absent IDs in the first or
// second; a mixing hash would scatter the sequence into random clusters instead.
struct InstanceIDHash
{
    uint32_t operator()(uint32_t instanceID) const { return (instanceID >> 1) * 0x9E3779B1u; }
};

using InstanceIDToObjectMap = DenseHashMap<int32_t, Object*, InstanceIDHash>;

// What the object map asks of the persistent manager, which installs itself when it exists.
// Without one, no object is loaded and no object belongs to a file.
class PersistentObjectSource
{
public:
    virtual ~PersistentObjectSource() {}
    // Main thread: reads, registers and awakes the object.
    virtual Object* ReadObject(int instanceID) = 0;
    virtual Object* ReadObjectThreaded(int instanceID) = 0;
    virtual bool IsObjectAvailable(int instanceID) = 0;
    virtual void MakeObjectUnpersistent(int instanceID, int mode) = 0;
    // (0, 0) for an object the manager does not know.
    virtual void InstanceIDToSerializedObjectIdentifier(int instanceID, int32_t& fileID, int32_t& pathID) = 0;
    virtual int SerializedObjectIdentifierToInstanceID(int32_t fileID, int32_t pathID) = 0;
};
void SetPersistentObjectSource(PersistentObjectSource* source);

void CreateInstanceIDMap();
void DestroyInstanceIDMap();
// The caller holds the object-creation lock.
InstanceIDToObjectMap* GetInstanceIDMap();

// Recursive. Guards the map and the run-time counter.
void LockObjectCreation();
void UnlockObjectCreation();
class AutoLockObjectCreation
{
public:
    AutoLockObjectCreation() { LockObjectCreation(); }
    ~AutoLockObjectCreation() { UnlockObjectCreation(); }
    AutoLockObjectCreation(const AutoLockObjectCreation&) = delete;
    AutoLockObjectCreation& operator=(const AutoLockObjectCreation&) = delete;
};

// Next run-time ID, class ID into the flags word, into the map; under the lock.
Object* AllocateNextLowestInstanceID(Object* object);
// The same for a caller that holds the lock.
Object* AllocateNextLowestInstanceIDNoLock(Object* object);
// Lowers the run-time counter to the value when it is above it.
void EnsureInstanceIDCounterBelow(int value);

// An ID already present keeps its entry.
void InsertObjectIntoIDMap(Object* object);
void InsertObjectIntoIDMapLocked(Object* object);
// Map only, no load.
Object* FindObjectByInstanceID(int instanceID);
Object* FindObjectByInstanceIDLocked(int instanceID);
// A hint from the main thread that the ID will be looked up soon: the map's memory for it is
// asked for now. A walk over many IDs asks some ahead, so that its lookups do not each wait
// for memory.
void PrefetchInstanceIDLookup(int instanceID);
// Zeroes every element whose object is already in the map. The caller holds the lock.
void ClearLoadedInstanceIDs(int* instanceIDs, int count);
bool IsObjectAvailable(int instanceID);
// Null for IDs of 0 and below: run-time objects are never loaded.
Object* LoadObjectFromPersistentManager(int instanceID);
// The resolution of a reference: the map's object, else a positive ID is loaded.
Object* ResolveInstanceID(int instanceID);
// From any thread.
Object* InstanceIDToObjectThreadSafe(int instanceID);
void InstanceIDToSerializedObjectIdentifier(int instanceID, int32_t& fileID, int32_t& pathID);
int SerializedObjectIdentifierToInstanceID(int32_t fileID, int32_t pathID);

// Set while callbacks run that must not destroy game objects immediately.
void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();

// Null is ignored. Leaves the persistent manager's books, then is deleted under the lock.
void DestroySingleObject(Object* object);
// Leaves the map, runs the destructor and frees with the object's own label.
void DeleteObjectInternal(Object* object);
void DestroyObjectByPointerLocked(Object* object);
void UnloadObject(int instanceID);
// For objects that were never entered into the map.
void DeleteObjectNoUnregister(Object* object);

// Every live object of the class or a derived one (class 0: every object); the count.
int FindObjectsOfType(int classID, dynamic_array<Object*>* objects, bool sorted);
int FindObjectIDsOfType(int classID, dynamic_array<int>* instanceIDs, bool sorted);
// Every live game manager, in no order: kept beside the map, so that finding the few managers
// does not walk every object of a large level.
int FindGameManagers(dynamic_array<Object*>* objects);
