#include "Runtime/Objects/PPtr.h"
#include <map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"

namespace
{
    typedef std::map<int, core::string, std::less<int>, stl_allocator<std::pair<const int, core::string>, kMemSerialization> > TypeNameCache;
    TypeNameCache* gTypeNames = nullptr;
    Mutex gTypeNamesLock;

    void CleanupTypeNames()
    {
        Mutex::AutoLock lock(gTypeNamesLock);
        DUROZ_DELETE(gTypeNames, kMemSerialization);
        gTypeNames = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup gTypeNamesRegistration(nullptr, CleanupTypeNames, 0);
}

Object* PPtrBase::ResolveWord(uintptr_t& word, int expectedClassID)
{
    if (word == 0)
        return nullptr;
    if ((word & 1u) == 0)
        return reinterpret_cast<Object*>(word);
    Object* object = ResolveInstanceID(WordToInstanceID(word));
    // A reference to an object of another class (a damaged file) reads as null rather than
    // as an object of the wrong type.
    if (object != nullptr && expectedClassID != kClassID_Object && !object->IsDerivedFrom(expectedClassID))
        object = nullptr;
    word = reinterpret_cast<uintptr_t>(object);
    return object;
}

const char* PPtrBase::GetTypeName(int classID)
{
    Mutex::AutoLock lock(gTypeNamesLock);
    if (gTypeNames == nullptr)
        gTypeNames = DUROZ_NEW(TypeNameCache, kMemSerialization)();
    TypeNameCache::iterator it = gTypeNames->find(classID);
    if (it == gTypeNames->end())
    {
        core::string name("PPtr<");
        name += ClassIDToString(classID);
        name += ">";
        it = gTypeNames->insert(std::make_pair(classID, name)).first;
    }
    return it->second.c_str();
}
