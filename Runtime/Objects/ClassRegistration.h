// The class registry: every engine class announces itself under its class ID with a factory
// and four start-up callbacks; one bit test tells whether one class derives from another.
#pragma once

#include <cstdint>
#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/Objects/ClassTable.h"

class Object;
template<class T>
class dynamic_array;

// Passed to factories and CreateObjectFromClassID.
enum CreationMode
{
    kCreateObjectDefault = 0,           // enter the new object into the instance-ID map under the lock
    kCreateObjectFromNonMainThread = 1, // leave it out; the loading thread's objects are entered later
    kCreateObjectDefaultNoLock = 2      // enter it; the caller already holds the lock
};

using ObjectFactory = Object* (*)(MemoryLabel label, CreationMode mode);
using ClassCallback = void (*)();

// One per registered class; records never move.
struct RTTI
{
    const RTTI* base;
    ObjectFactory factory;
    int classID;
    const char* className;
    int size;
    bool isAbstract;
};

struct ClassRegistrationEntry
{
    ClassCallback registerClass;
    ClassCallback initializeClass;
    ClassCallback postInitializeClass;
    ClassCallback cleanupClass;
};

void RegisterClassCallbacks(int classID, ClassCallback registerClass, ClassCallback initializeClass,
                            ClassCallback postInitializeClass, ClassCallback cleanupClass);
// Does nothing when the class already has a record. The base must be registered first.
void RegisterClassRTTI(int classID, int baseClassID, const char* name, int size, ObjectFactory factory, bool isAbstract);

const RTTI* ClassIDToRTTI(int classID);
// "" when the class is unknown.
const char* ClassIDToString(int classID);
// Exact, case-sensitive; -1 when no class has the name.
int StringToClassID(const char* name);
// 0 when the class is unknown or has no base.
int GetSuperClassID(int classID);
// Row classID of the derivation bits, one bit per base class; empty until InitializeAllClasses
// has filled it. Inline: every engine-object argument of an internal call asks.
struct ClassDerivationTable
{
    const uint32_t* words;
    int classCount;
};
extern ClassDerivationTable gClassDerivationTable;

// Whether class a is class b or derives from it. False for IDs outside the table.
inline bool IsDerivedFrom(int classID, int baseClassID)
{
    const ClassDerivationTable table = gClassDerivationTable;
    if (table.words == nullptr || (uint32_t)classID >= (uint32_t)table.classCount || (uint32_t)baseClassID >= (uint32_t)table.classCount)
        return false;
    const uint32_t index = (uint32_t)baseClassID + (uint32_t)classID * (uint32_t)table.classCount;
    return (table.words[index >> 5] >> (index & 31)) & 1u;
}
inline bool IsDerivedFromClassID(int classID, int baseClassID) { return IsDerivedFrom(classID, baseClassID); }
// Appends, in ascending class ID, every registered class that is the base or derives from it.
void FindAllDerivedClasses(int baseClassID, dynamic_array<int>& out, bool onlyNonAbstract);
// The size of the derivation tables: 0 until InitializeAllClasses has run.
int GetClassCount();
// Number of classes with a record.
int GetRegisteredClassCount();

// Not reset and not awoken: callers follow with Reset and AwakeFromLoad. Null for unknown and
// abstract classes, which take no instance ID.
Object* CreateObjectFromClassID(int classID, int instanceID, MemoryLabel label, CreationMode mode);

// Start-up, in this order: RegisterAllClasses, InitializeAllClasses, (message numbering and
// the manager class IDs), CallInitializeClassCallbacks; at graphics start
// CallPostInitializeClassCallbacks. CleanupAllClasses at shut-down.
void RegisterAllClasses();
// Runs at the end of RegisterAllClasses (the engine modules add their classes there).
void SetModuleClassRegistration(void (*registration)(void* argument));
void InitializeAllClasses();
void CallInitializeClassCallbacks();
void CallPostInitializeClassCallbacks();
void CleanupAllClasses();

// The class registry and the instance-ID map; a registered start-up initialiser runs these.
void InitializeObjectSystem();
void CleanupObjectSystem();
