/*
 * Builds the run-time class registry in two stages. RegisterAllClasses first fills a table of
 * callbacks indexed by class ID; InitializeAllClasses then runs the register callbacks, whose RTTI
 * records link to their base records, and flattens those links into a bit matrix that
 * IsDerivedFrom reads without walking a chain. InitializeObjectSystem must create the record maps
 * before a record can be stored, and lookups made without them answer as for an unknown class. The
 * callback table has its own lifetime, which ends in CleanupAllClasses.
 */
#include "Runtime/Objects/ClassRegistration.h"
#include <array>
#include <cstring>
#include <map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DynamicBitset.h"
#include "Runtime/Objects/InstanceIDMap.h"

namespace
{
    struct CStringLess
    {
        bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
    };

    using ClassRecordMap = std::map<int, RTTI, std::less<int>, stl_allocator<std::pair<const int, RTTI>, kMemPermanent>>;
    using ClassNameMap = std::map<const char*, int, CStringLess, stl_allocator<std::pair<const char* const, int>, kMemNewDelete>>;
    using RegistrationTable = dynamic_array<ClassRegistrationEntry>;

    // Map nodes stay where they are when others are inserted, so the record pointers handed out
    // and the base links between records hold until CleanupObjectSystem.
    ClassRecordMap* gClassRecords = nullptr;
    // Keys are the name pointers themselves, not copies: the text must outlive the map.
    ClassNameMap* gClassNames = nullptr;
    DynamicBitset* gRegisteredClasses = nullptr;
    // Square matrix of bits, class in the row and base in the column. gClassDerivationTable points
    // into its words, so that view is emptied before the bits are resized or deleted.
    DynamicBitset* gDerivedFrom = nullptr;
    RegistrationTable* gRegistrationTable = nullptr;
    int gClassCount = 0;

    RegisterRuntimeInitializeAndCleanup gObjectSystemRegistration(InitializeObjectSystem, CleanupObjectSystem, 0);

    // The register callback of every class, indexed by class ID, generated from the table.
    using RegisterCallbacksFunction = void (*)();
    constexpr std::array<RegisterCallbacksFunction, kClassCount> MakeRegisterCallbacksByID()
    {
        std::array<RegisterCallbacksFunction, kClassCount> table = {};
        const RegisterCallbacksFunction inTableOrder[] = {
#define DUROZ_CLASS_CALLBACKS_ENTRY(id, name, ns, base, abstract, body) &RegisterObjectClassCallbacks_##name,
            DUROZ_CLASS_TABLE(DUROZ_CLASS_CALLBACKS_ENTRY)
#undef DUROZ_CLASS_CALLBACKS_ENTRY
        };
        // Both lists expand the same class table, so position i means the same class in each:
        // position 1 is GameManager, whose callback goes to slot 9. Slots of unused IDs such as 7
        // stay null.
        for (int i = 0; i < kClassTableSize; i++)
            table[kClassTable[i].classID] = inTableOrder[i];
        return table;
    }

    void RunCallbacks(ClassCallback ClassRegistrationEntry::*member)
    {
        if (gRegistrationTable == nullptr)
            return;
        // A callback may register further classes: the table is re-read after every call.
        for (uint32_t i = 0; i < gRegistrationTable->size(); i++)
        {
            // Copying the pointer out first means a call that makes the table grow cannot pull the
            // entry away. Gaps between class IDs hold null.
            ClassCallback callback = (*gRegistrationTable)[i].*member;
            if (callback != nullptr)
                callback();
        }
    }
}

// Object is registered through the register callbacks of its subclasses only.
void RegisterObjectClassCallbacks_Object() {}

void InitializeObjectSystem()
{
    if (gClassRecords != nullptr)
        return;
    gClassRecords = DUROZ_NEW(ClassRecordMap, kMemBaseObject)();
    gClassNames = DUROZ_NEW(ClassNameMap, kMemBaseObject)();
    gRegisteredClasses = DUROZ_NEW(DynamicBitset, kMemBaseObject)();
    gDerivedFrom = DUROZ_NEW(DynamicBitset, kMemBaseObject)();
    CreateInstanceIDMap();
}

void CleanupObjectSystem()
{
    DestroyInstanceIDMap();
    gClassDerivationTable = ClassDerivationTable{ nullptr, 0 };
    DUROZ_DELETE(gDerivedFrom, kMemBaseObject);
    DUROZ_DELETE(gRegisteredClasses, kMemBaseObject);
    DUROZ_DELETE(gClassNames, kMemBaseObject);
    DUROZ_DELETE(gClassRecords, kMemBaseObject);
    gDerivedFrom = nullptr;
    gRegisteredClasses = nullptr;
    gClassNames = nullptr;
    gClassRecords = nullptr;
    gClassCount = 0;
}

void RegisterClassCallbacks(int classID, ClassCallback registerClass, ClassCallback initializeClass,
                            ClassCallback postInitializeClass, ClassCallback cleanupClass)
{
    // The flags word holds 12 bits of class ID.
    if (classID < 0 || classID > 0xFFF)
        return;
    if (gRegistrationTable == nullptr)
        gRegistrationTable = DUROZ_NEW(RegistrationTable, kMemPermanent)(kMemPermanent);
    // Grows up to this ID only: registering 9 first gives ten entries, of which 0 to 8 stay null
    // until their classes arrive.
    if (gRegistrationTable->size() < (uint32_t)classID + 1)
        gRegistrationTable->resize_initialized((uint32_t)classID + 1, ClassRegistrationEntry());

    ClassRegistrationEntry& entry = (*gRegistrationTable)[classID];
    if (entry.registerClass != nullptr || entry.initializeClass != nullptr || entry.postInitializeClass != nullptr || entry.cleanupClass != nullptr)
        DUROZ_LOG_ENTRY(Format("ClassID: %d is already registered. ClassID's have to be unique", classID), kLogModeOutOfMemory, 0);
    // A duplicate is reported but not refused: the later callbacks replace the earlier ones.
    entry.registerClass = registerClass;
    entry.initializeClass = initializeClass;
    entry.postInitializeClass = postInitializeClass;
    entry.cleanupClass = cleanupClass;
}

void RegisterClassRTTI(int classID, int baseClassID, const char* name, int size, ObjectFactory factory, bool isAbstract)
{
    if (gClassRecords == nullptr || name == nullptr)
        return;
    // The first record wins, so several subclasses may each bring in the same base.
    if (gClassRecords->find(classID) != gClassRecords->end())
        return;
    RTTI& record = (*gClassRecords)[classID];
    // Null for a base of -1, and equally for one not yet registered; the link is not filled in
    // later, which is why bases go first.
    record.base = ClassIDToRTTI(baseClassID);
    record.factory = factory;
    record.classID = classID;
    record.className = name;
    record.size = size;
    record.isAbstract = isAbstract;
    gClassNames->insert(std::make_pair(name, classID));
}

const RTTI* ClassIDToRTTI(int classID)
{
    if (gClassRecords == nullptr)
        return nullptr;
    ClassRecordMap::const_iterator it = gClassRecords->find(classID);
    return it != gClassRecords->end() ? &it->second : nullptr;
}

const char* ClassIDToString(int classID)
{
    const RTTI* record = ClassIDToRTTI(classID);
    return record != nullptr ? record->className : "";
}

int StringToClassID(const char* name)
{
    if (gClassNames == nullptr || name == nullptr)
        return -1;
    ClassNameMap::const_iterator it = gClassNames->find(name);
    return it != gClassNames->end() ? it->second : -1;
}

int GetSuperClassID(int classID)
{
    const RTTI* record = ClassIDToRTTI(classID);
    // 0 is also the ID of Object, so class 18, whose base is Object, and the unused 7 both give 0.
    if (record == nullptr || record->base == nullptr)
        return 0;
    return record->base->classID;
}

ClassDerivationTable gClassDerivationTable = { nullptr, 0 };

void FindAllDerivedClasses(int baseClassID, dynamic_array<int>& out, bool onlyNonAbstract)
{
    if (gClassRecords == nullptr)
        return;
    for (ClassRecordMap::const_iterator it = gClassRecords->begin(); it != gClassRecords->end(); ++it)
    {
        // Answered from the bit matrix, so nothing is appended before InitializeAllClasses has
        // filled it.
        if (!IsDerivedFrom(it->first, baseClassID))
            continue;
        if (onlyNonAbstract && it->second.isAbstract)
            continue;
        out.push_back(it->first);
    }
}

int GetClassCount()
{
    return gClassCount;
}

int GetRegisteredClassCount()
{
    return gClassRecords != nullptr ? (int)gClassRecords->size() : 0;
}

Object* CreateObjectFromClassID(int classID, int instanceID, MemoryLabel label, CreationMode mode)
{
    const RTTI* record = ClassIDToRTTI(classID);
    if (record == nullptr || record->factory == nullptr)
        return nullptr;
    Object* object = record->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    // A caller's own ID is used as given. kCreateObjectFromNonMainThread matches neither branch,
    // so that object keeps its ID but is not entered into the map here.
    if (instanceID != 0)
    {
        object->SetInstanceID(instanceID);
        object->WriteClassIDToFlags();
        if (mode == kCreateObjectDefault)
            InsertObjectIntoIDMapLocked(object);
        else if (mode == kCreateObjectDefaultNoLock)
            InsertObjectIntoIDMap(object);
        return object;
    }

    // ID 0 asks for a fresh one. Only kCreateObjectDefaultNoLock takes the variant for a caller
    // that already holds the lock.
    if (mode == kCreateObjectDefaultNoLock)
        AllocateNextLowestInstanceIDNoLock(object);
    else
        AllocateNextLowestInstanceID(object);
    return object;
}

namespace
{
    // The player installs the engine modules' registration here; the object model never names them.
    void (*gModuleClassRegistration)(void* argument) = nullptr;
}

void RegisterAllClasses()
{
    constexpr std::array<RegisterCallbacksFunction, kClassCount> byID = MakeRegisterCallbacksByID();
    for (int classID = 0; classID < kClassCount; classID++)
    {
        if (classID != kClassID_Object && byID[classID] != nullptr)
            byID[classID]();
    }
    // The optional modules add their classes after the engine's own.
    if (gModuleClassRegistration != nullptr)
        gModuleClassRegistration(nullptr);
}

// Takes effect only if set before RegisterAllClasses, which reads it at its end; null removes it.
void SetModuleClassRegistration(void (*registration)(void* argument))
{
    gModuleClassRegistration = registration;
}

void InitializeAllClasses()
{
    if (gClassRecords == nullptr)
        return;
    RunCallbacks(&ClassRegistrationEntry::registerClass);

    // The view is withdrawn first because resizing may replace the words it points into. The loop
    // below only sets bits, so they must start out clear on a repeated run too.
    gClassDerivationTable = ClassDerivationTable{ nullptr, 0 };
    gClassCount = kClassCount;
    const uint32_t count = (uint32_t)gClassCount;
    gDerivedFrom->Resize(0);
    gDerivedFrom->Resize(count * count, false);
    gRegisteredClasses->Resize(0);
    gRegisteredClasses->Resize(count, false);

    for (uint32_t i = 0; i < count; i++)
    {
        const RTTI* record = ClassIDToRTTI((int)i);
        if (record == nullptr)
            continue;
        gRegisteredClasses->SetBit(i, true);
        // Starts at the class itself, so a class counts as derived from itself. Transform (4)
        // walks 4, 2, 18, 0 and, with 236 classes, sets bits 948, 946, 962 and 944, the same index
        // that IsDerivedFrom computes.
        for (const RTTI* ancestor = record; ancestor != nullptr; ancestor = ancestor->base)
        {
            // A column of count or more would land in the next class's row.
            if (ancestor->classID >= 0 && (uint32_t)ancestor->classID < count)
                gDerivedFrom->SetBit((uint32_t)ancestor->classID + i * count, true);
        }
    }
    // Published only when the matrix has its full size; otherwise the view stays empty and
    // IsDerivedFrom answers false instead of reading past the words.
    if (gDerivedFrom->GetBitCount() == count * count)
        gClassDerivationTable = ClassDerivationTable{ gDerivedFrom->GetWords(), gClassCount };
}

void CallInitializeClassCallbacks()
{
    RunCallbacks(&ClassRegistrationEntry::initializeClass);
}

void CallPostInitializeClassCallbacks()
{
    RunCallbacks(&ClassRegistrationEntry::postInitializeClass);
}

void CleanupAllClasses()
{
    // The callbacks live in the table, so it is deleted after they have run. The RTTI records stay
    // until CleanupObjectSystem.
    RunCallbacks(&ClassRegistrationEntry::cleanupClass);
    DUROZ_DELETE(gRegistrationTable, kMemPermanent);
    gRegistrationTable = nullptr;
}
