// The persistent manager, in this order: set-up and path remaps; files and their name space;
// instance IDs of file objects; reading and reloading objects (one at a time, on either thread);
// streams (external files, memory blocks) and unloading them; unpersisting objects; the
// process-wide manager. Loading whole files and lists of objects on the loading thread, and
// their integration, is in PersistentManagerThreaded.cpp; the path-name manager in
// PathNamePersistentManager.cpp.
#include "Runtime/Serialization/PersistentManager.h"
#include <algorithm>
#include <chrono>
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/EngineDataFolder.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/Word.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include "Runtime/Serialization/PersistentManagerInternal.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TypeTree.h"

namespace
{
    using PersistentManagerInternal::RegisterLoadedObject;

    // The two floors keep the ID ranges apart: RaiseInstanceIDFloor lets IDs of file objects go on
    // upward from the positive one and IDs of run-time objects downward from the negative one, so
    // the two kinds cannot meet.
    enum
    {
        kFileCacheBlockSize = 7168,
        kFileInstanceIDFloor = 10000,
        kRuntimeInstanceIDFloor = -10000
    };

    // Indexed by the same numbers as ResourceImageGroup::resourceImages, so the order of the
    // suffixes must match the kResourceImage constants.
    const char* const kResourceImageSuffixes[kResourceImageCount] = { "resG", "res", "resS" };

    PersistentManager* gPersistentManager = nullptr;

    bool EqualIgnoringASCIICase(const core::string& a, const core::string& b)
    {
        return a.size() == b.size() && StrICmp(a.c_str(), b.c_str()) == 0;
    }

    // Returns map.end() when the key is absent, never the neighbour that lower_bound stops at.
    // Relies on the vector being sorted by key, which SetKey maintains.
    template<class Map>
    typename Map::const_iterator FindKey(const Map& map, int32_t key)
    {
        typename Map::const_iterator found = std::lower_bound(map.begin(), map.end(), key,
                                                              [](const typename Map::value_type& pair, int32_t k) { return pair.first < k; });
        return found != map.end() && found->first == key ? found : map.end();
    }

    // Overwrites the value of a key that is present, else inserts at the lower bound so that the
    // vector stays sorted. With keys 2 and 5, key 4 goes in before 5. An insertion moves later
    // pairs, so iterators into the map do not survive it.
    template<class Map>
    void SetKey(Map& map, int32_t key, int32_t value)
    {
        typename Map::iterator found = std::lower_bound(map.begin(), map.end(), key,
                                                        [](const typename Map::value_type& pair, int32_t k) { return pair.first < k; });
        if (found != map.end() && found->first == key)
            found->second = value;
        else
            map.insert(found, std::make_pair(key, value));
    }

    // The remaps are sorted by path, ASCII letter case ignored.
    template<class Remaps>
    auto LowerBoundRemap(Remaps& remaps, const core::string& path) -> decltype(remaps.begin())
    {
        return std::lower_bound(remaps.begin(), remaps.end(), path,
                                [](const typename Remaps::value_type& entry, const core::string& key) { return StrICmp(entry.first.c_str(), key.c_str()) < 0; });
    }

    // Nulls each pointer after deleting it, so a second call on the same group finds nothing left
    // to delete.
    void DeleteResourceImages(ResourceImageGroup& images)
    {
        for (int i = 0; i < kResourceImageCount; i++)
        {
            DUROZ_DELETE(images.resourceImages[i], kMemResource);
            images.resourceImages[i] = nullptr;
        }
    }

    // Loading-thread objects that never reached the main thread are not in the map.
    void DeleteUnintegratedObject(Object* object)
    {
        // An entry has a null object when its read failed or has not produced one yet.
        if (object != nullptr)
            DeleteObjectNoUnregister(object);
    }

    // What the object map asks of the manager.
    class ManagerObjectSource : public PersistentObjectSource
    {
    public:
        // Holds a plain reference, so the adapter must be unregistered and deleted before the
        // manager is gone; the manager's destructor does that first.
        explicit ManagerObjectSource(PersistentManager& manager)
            : m_Manager(manager) {}
        Object* ReadObject(int instanceID) override { return m_Manager.ReadObject(instanceID); }
        Object* ReadObjectThreaded(int instanceID) override { return m_Manager.ReadObjectThreaded(instanceID); }
        bool IsObjectAvailable(int instanceID) override { return m_Manager.IsObjectAvailable(instanceID); }
        void MakeObjectUnpersistent(int instanceID, int mode) override { m_Manager.MakeObjectUnpersistent(instanceID, mode); }
        // The pair is relative to the file on top of the loading stack, not a global file index;
        // outside a read both numbers come back 0.
        void InstanceIDToSerializedObjectIdentifier(int instanceID, int32_t& fileID, int32_t& pathID) override
        {
            const LocalSerializedObjectIdentifier local = m_Manager.InstanceIDToLocalIdentifier(instanceID);
            fileID = local.localSerializedFileIndex;
            pathID = local.localIdentifierInFile;
        }
        int SerializedObjectIdentifierToInstanceID(int32_t fileID, int32_t pathID) override
        {
            return m_Manager.LocalIdentifierToInstanceID(LocalSerializedObjectIdentifier(fileID, pathID));
        }

    private:
        PersistentManager& m_Manager;
    };
}

// Compares the whole name, not its ending, so a path that has already been remapped into the data
// folder does not match.
bool IsBuiltinResourcesFile(const core::string& path)
{
    static const char* const kBuiltinNames[] = { "library/duroz default resources", "library/duroz_web_old", "library/duroz editor resources" };
    for (const char* name : kBuiltinNames)
    {
        if (EqualIgnoringASCIICase(path, core::string(name)))
            return true;
    }
    return false;
}

// The pool has to exist before the list whose allocator draws on it. Members are built in the
// order the class declares them, so m_ListPool must stay declared ahead of m_ThreadedAwake.
PersistentManager::PersistentManager(int cachedBlocksPerFile)
    : m_Remapper(DUROZ_NEW(Remapper, kMemSerialization)())
    , m_CachedBlocksPerFile(cachedBlocksPerFile)
    , m_LoadingStack(kMemSerialization)
    , m_AllowIntegration(false)
    , m_ListPool(CreateNodePool("Remapper pool"))
    , m_ThreadedAwake(PoolNodeAllocator<ThreadedAwakeEntry>(m_ListPool))
    , m_ThreadedAwakeIndex(DUROZ_NEW(ThreadedAwakeIndex, kMemSerialization)())
    , m_ObjectSource(nullptr)
{
    RegisterTypeRenames();
    m_ObjectSource = DUROZ_NEW(ManagerObjectSource, kMemSerialization)(*this);
    SetPersistentObjectSource(m_ObjectSource);
    // From here on GetPersistentManager returns this object. A manager constructed later takes the
    // place over, which is why the destructor compares before it clears the pointer.
    gPersistentManager = this;
}

// The derived class, and with it the path table, is already destroyed when this body runs, so
// nothing here may call InsertPathName or the other pure virtual functions. CloseFile is usable
// because it works on the slot alone.
PersistentManager::~PersistentManager()
{
    if (gPersistentManager == this)
        gPersistentManager = nullptr;
    // Unhooked before anything is torn down, so the object map no longer holds a source that
    // points into a dying manager.
    SetPersistentObjectSource(nullptr);
    DUROZ_DELETE(m_ObjectSource, kMemSerialization);
    {
        Mutex::AutoLock lock(m_Mutex);
        for (size_t i = 0; i < m_Files.size(); i++)
            CloseFile((int)i);
        DUROZ_DELETE(m_Remapper, kMemSerialization);
        m_Remapper = nullptr;
    }
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        // Objects still in the list were read but never registered, so the list is the one place
        // from which they can be deleted.
        for (ThreadedAwakeList::iterator i = m_ThreadedAwake.begin(); i != m_ThreadedAwake.end(); ++i)
            DeleteUnintegratedObject(i->object);
        // The nodes come from m_ListPool and must go back to it before the pool is destroyed
        // below.
        m_ThreadedAwake.clear();
    }
    DUROZ_DELETE(m_ThreadedAwakeIndex, kMemSerialization);
    DestroyNodePool(m_ListPool);
    ClearRenames();
}

// The new slot's index is the old size of m_Files. Growing the vector can move the slots, so a
// FileSlot reference or pointer must not be kept across a call that may insert a path.
void PersistentManager::AddFileSlot()
{
    m_Files.push_back(FileSlot());
}

// To change an existing target, remove it first with an empty remappedPath and then set the new
// one; a second call with another target alone has no effect. The lower bound doubles as the
// insertion point, which keeps the vector sorted for the binary search.
void PersistentManager::SetPathRemap(const core::string& path, const core::string& remappedPath)
{
    PathRemaps::iterator found = LowerBoundRemap(m_PathRemaps, path);
    const bool present = found != m_PathRemaps.end() && EqualIgnoringASCIICase(found->first, path);
    if (remappedPath.empty())
    {
        if (present)
            m_PathRemaps.erase(found);
        return;
    }
    if (!present)
        m_PathRemaps.insert(found, std::make_pair(path, remappedPath));
}

// Takes no lock, which works because the remaps change at start-up only. A remapped target is
// returned exactly as it was set, without the data folder being put in front.
core::string PersistentManager::RemapToAbsolutePath(const core::string& path) const
{
    PathRemaps::const_iterator found = LowerBoundRemap(m_PathRemaps, path);
    if (found != m_PathRemaps.end() && EqualIgnoringASCIICase(found->first, path))
        return found->second;
    return MakeDataFolderPath(path);
}

// The slot takes over the file and the images, and CloseFile deletes them again. The slot must be
// empty, since whatever pointer it held would be overwritten. The caller holds the manager mutex.
void PersistentManager::InstallFile(int serializedFileIndex, SerializedFile* file, const ResourceImageGroup& images)
{
    m_Files[serializedFileIndex].file = file;
    m_Files[serializedFileIndex].resourceImages = images;
    // Has to come after the file is stored, because the name space is built from the externals of
    // the file in the slot.
    BuildFileNameSpace(serializedFileIndex);
}

// An index of -1, as the path table gives for an unknown path, yields null. A failed open leaves
// the slot empty, so the next call tries the disk again. Other methods call this with the manager
// mutex already held, so that mutex must allow its owner to lock it again.
SerializedFile* PersistentManager::GetSerializedFile(int serializedFileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    if (serializedFileIndex < 0 || (size_t)serializedFileIndex >= m_Files.size())
        return nullptr;
    if (m_Files[serializedFileIndex].file != nullptr)
        return m_Files[serializedFileIndex].file;

    const core::string pathName = PathIDToPathName(serializedFileIndex);
    if (pathName.empty())
        return nullptr;
    const core::string path = RemapToAbsolutePath(pathName);
    if (!IsFileCreated(path))
        return nullptr;
    // Tested on the name before remapping: "library/duroz default resources" is a built-in name,
    // but its remapped path in the data folder would no longer match.
    const bool builtin = IsBuiltinResourcesFile(pathName);

    SerializedFile* file = DUROZ_NEW(SerializedFile, kMemSerialization)();
    ResourceImageGroup images;
    for (int i = 0; i < kResourceImageCount; i++)
    {
        const core::string candidate = AppendPathNameExtension(path, kResourceImageSuffixes[i]);
        // Images are optional; one is created just for those companion files that exist beside the
        // remapped path, and the flag is true for the streamed one alone.
        if (IsFileCreated(candidate))
            images.resourceImages[i] = DUROZ_NEW(ResourceImage, kMemResource)(candidate, i == kResourceImageStreamed);
    }
    if (!file->InitializeRead(path, images, kFileCacheBlockSize, (size_t)m_CachedBlocksPerFile, builtin ? kIsBuiltinResourcesFile : 0, 0))
    {
        // Nothing has been installed yet, so both must be released here; the file goes first
        // because it was handed the images.
        DUROZ_DELETE(file, kMemSerialization);
        DeleteResourceImages(images);
        return nullptr;
    }
    InstallFile(serializedFileIndex, file, images);
    return file;
}

// Creates a table entry for an unknown path even if no such file exists on disk; the result is
// then null, but the index stays taken.
SerializedFile* PersistentManager::GetSerializedFileForPath(const core::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    return GetSerializedFile(InsertPathName(path, true));
}

// Looks the path up without creating an entry and without opening the file, so asking has no side
// effect.
bool PersistentManager::IsFileLoaded(const core::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(path, false);
    return index >= 0 && m_Files[index].file != nullptr;
}

// Translates between the file numbers stored inside this file and the manager's global indices.
// Local number 0 is reserved for the file itself, hence the i + 1: externals[0] becomes local 1.
void PersistentManager::BuildFileNameSpace(int serializedFileIndex)
{
    SerializedFile* file = m_Files[serializedFileIndex].file;
    const SerializedFile::Externals& externals = file->GetExternalRefs();
    for (size_t i = 0; i < externals.size(); i++)
    {
        // Inserting may add slots: the slot is looked up again each time.
        const int global = InsertFileIdentifier(externals[i], true);
        // A skipped external leaves a gap and does not shift the ones after it, as the local
        // number comes from its position. References through the gap later resolve to instance ID
        // 0.
        if (global < 0)
            continue;
        SetKey(m_Files[serializedFileIndex].globalToLocal, global, (int32_t)(i + 1));
        SetKey(m_Files[serializedFileIndex].localToGlobal, (int32_t)(i + 1), global);
    }
    // Written last on purpose: if file 5 lists itself as its second external, the loop maps global
    // 5 to local 2 and this line turns that into 0, while local 2 still leads back to 5.
    SetKey(m_Files[serializedFileIndex].globalToLocal, serializedFileIndex, 0);
    SetKey(m_Files[serializedFileIndex].localToGlobal, 0, serializedFileIndex);
}

// Empties the slot but keeps it, so the file index, and the instance IDs mapped to it, remain
// valid and the file can be opened again under the same index. The name space is cleared because
// InstallFile rebuilds it from the reopened file. The destructor also calls this for slots that
// hold no file.
void PersistentManager::CloseFile(int serializedFileIndex)
{
    FileSlot& slot = m_Files[serializedFileIndex];
    DUROZ_DELETE(slot.file, kMemSerialization);
    slot.file = nullptr;
    DeleteResourceImages(slot.resourceImages);
    slot.globalToLocal.clear();
    slot.localToGlobal.clear();
}

// Neither opens the file nor checks that the object exists; it just asks the remapper for the ID
// that belongs to the pair. 0 means the path got no index.
int PersistentManager::GetInstanceIDFromPathAndLocalID(const core::string& path, LocalIdentifierInFileType localID)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(path, true);
    if (index < 0)
        return 0;
    return m_Remapper->SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(index, localID));
}

// Unlike the instance ID lookup this opens the file if needed. -1 stands for both a file that
// cannot be opened and an object that is not in it.
int PersistentManager::GetClassIDFromPathAndLocalID(const core::string& path, LocalIdentifierInFileType localID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedFile* file = GetSerializedFileForPath(path);
    if (file == nullptr || !file->IsAvailable(localID))
        return -1;
    return file->GetClassID(localID);
}

// Resolves against the file on top of the loading stack. If file 7 is being read and its external
// 1 is global file 3, then {1, 42} becomes {3, 42} and the remapper supplies the ID for that. A
// local identifier of 0 is the null reference.
int PersistentManager::LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier)
{
    Mutex::AutoLock lock(m_Mutex);
    if (identifier.localIdentifierInFile == 0 || m_LoadingStack.empty())
        return 0;
    const int current = m_LoadingStack.back();
    int global = current;
    if (identifier.localSerializedFileIndex != 0)
    {
        const SortedIndexMap& localToGlobal = m_Files[current].localToGlobal;
        SortedIndexMap::const_iterator found = FindKey(localToGlobal, identifier.localSerializedFileIndex);
        // An external number this file does not define becomes a null reference instead of an ID
        // in the wrong file.
        if (found == localToGlobal.end())
            return 0;
        global = found->second;
    }
    return m_Remapper->SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(global, identifier.localIdentifierInFile));
}

// The reverse of LocalIdentifierToInstanceID, with a side effect: a reference to a file that the
// current one does not list yet adds it to the externals.
LocalSerializedObjectIdentifier PersistentManager::InstanceIDToLocalIdentifier(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier global;
    if (instanceID == 0 || m_LoadingStack.empty() || !m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, global))
        return LocalSerializedObjectIdentifier(0, 0);
    const int current = m_LoadingStack.back();
    SortedIndexMap::const_iterator found = FindKey(m_Files[current].globalToLocal, global.serializedFileIndex);
    if (found != m_Files[current].globalToLocal.end())
        return LocalSerializedObjectIdentifier(found->second, global.localIdentifierInFile);

    SerializedFile* file = m_Files[current].file;
    if (file == nullptr)
        return LocalSerializedObjectIdentifier(0, 0);
    file->AddExternal(PathIDToFileIdentifier(global.serializedFileIndex));
    // The new external is the last one, so the count is its local number: with two externals
    // before the call, it becomes local 3.
    const int32_t localFile = (int32_t)file->GetExternalRefs().size();
    // Both directions are recorded, so the next reference to the same file finds number 3 again
    // instead of adding another external, and reading it back leads to the same global file.
    SetKey(m_Files[current].globalToLocal, global.serializedFileIndex, localFile);
    SetKey(m_Files[current].localToGlobal, localFile, global.serializedFileIndex);
    return LocalSerializedObjectIdentifier(localFile, global.localIdentifierInFile);
}

// Opens the file if it is not open yet. Null covers an unknown ID, an ID whose file index is -1
// and a file that cannot be opened; the identifier is of use only when a file is returned.
SerializedFile* PersistentManager::FileOfIdentifier(int instanceID, SerializedObjectIdentifier& identifier)
{
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier) || identifier.serializedFileIndex == -1)
        return nullptr;
    return GetSerializedFile(identifier.serializedFileIndex);
}

// The object map is asked first, so an object already in memory does not cause its file to be
// opened. On null the caller can simply return existing, which is the object or null.
SerializedFile* PersistentManager::FileToReadObjectFrom(int instanceID, SerializedObjectIdentifier& identifier, Object*& existing)
{
    existing = FindObjectByInstanceIDLocked(instanceID);
    return existing != nullptr ? nullptr : FileOfIdentifier(instanceID, identifier);
}

// Takes an object the loading thread has read out of the threaded list, registers it and awakes
// it. hadEntry separates "no entry" from "entry without a usable object": in the second case
// ReadObject returns null and does not read the object again.
Object* PersistentManager::ActivateThreadedObject(int instanceID, bool& hadEntry)
{
    m_IntegrationMutex.Lock();
    auto found = m_ThreadedAwakeIndex->entries.find(instanceID);
    hadEntry = found != m_ThreadedAwakeIndex->entries.end();
    if (!hadEntry)
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    // An entry is visible before its object is fully read. It stays in the list here, so the
    // loading thread can still finish it.
    if (!found->second->completed)
    {
        m_IntegrationMutex.Unlock();
        ErrorString("Internal thread activation error. Activating object that has not been fully thread loaded.");
        return nullptr;
    }
    // Copied out first, because erasing the list node destroys the entry. The list is erased
    // before the index since the list iterator is stored in the index.
    Object* object = found->second->object;
    m_ThreadedAwake.erase(found->second);
    m_ThreadedAwakeIndex->entries.erase(instanceID);
    if (object != nullptr)
        RegisterLoadedObject(object);
    // Awake code may load further objects: never awake under the integration mutex.
    m_IntegrationMutex.Unlock();
    if (object != nullptr)
        object->AwakeFromLoad(kAwakeFromLoadQueue);
    return object;
}

// Reads can nest when reading one object loads another, so the files form a stack and references
// resolve against its top. The pop restores the outer file; without it the rest of the outer read
// would resolve in the wrong one. The object is passed in and out: ReloadFromDisk hands in an
// existing one.
void PersistentManager::ReadFromFile(SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID,
                                     CreationMode mode, bool checkType, Object*& object)
{
    m_LoadingStack.push_back(identifier.serializedFileIndex);
    file.ReadObject(identifier.localIdentifierInFile, instanceID, mode, checkType, &object);
    m_LoadingStack.pop_back();
}

// Looks in three places in order: the threaded list, the object map, then the file. Reading the
// file first could create a second object for an ID that the loading thread has already served.
Object* PersistentManager::ReadObject(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    bool hadEntry = false;
    Object* activated = ActivateThreadedObject(instanceID, hadEntry);
    if (hadEntry)
        return activated;
    SerializedObjectIdentifier identifier;
    Object* existing;
    SerializedFile* file = FileToReadObjectFrom(instanceID, identifier, existing);
    if (file == nullptr)
        return existing;
    Object* object = nullptr;
    ReadFromFile(*file, identifier, instanceID, kCreateObjectDefault, true, object);
    // The loading stack has been popped by now, so awake code cannot resolve this file's local
    // identifiers; the manager mutex, however, is still held.
    if (object != nullptr)
        object->AwakeFromLoad(kAwakeLoadedOnMainThread);
    return object;
}

// Reads the stored data into the same object under the same instance ID, so pointers to it stay
// valid, and awakes it again. Returns false without touching the object when it has no file or is
// not in it.
bool PersistentManager::ReloadFromDisk(Object* object)
{
    if (object == nullptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(object->GetInstanceID(), identifier) || identifier.serializedFileIndex == -1)
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* file = GetSerializedFile(identifier.serializedFileIndex);
    if (file == nullptr || !file->IsAvailable(identifier.localIdentifierInFile))
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    ReadFromFile(*file, identifier, object->GetInstanceID(), kCreateObjectDefault, true, object);
    object->AwakeFromLoad(kAwakeLoadedOnMainThread);
    return true;
}

Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    {
        // Held for the lookup alone; the read below must not keep the main thread from
        // integrating.
        Mutex::AutoLock integration(m_IntegrationMutex);
        auto found = m_ThreadedAwakeIndex->entries.find(instanceID);
        // The object may still be half read, or null after a failed read. Returning it as it is
        // ends cycles: if A refers to B and B back to A, the second request for A finds the entry
        // and does not start another read.
        if (found != m_ThreadedAwakeIndex->entries.end())
            return found->second->object;
    }
    SerializedObjectIdentifier identifier;
    Object* existing;
    SerializedFile* file = FileToReadObjectFrom(instanceID, identifier, existing);
    if (file == nullptr)
        return existing;
    m_LoadingStack.push_back(identifier.serializedFileIndex);
    // Type checking is turned off for preallocated IDs. The object is not awoken here; it waits in
    // the threaded list.
    Object* object = ReadThreadedEntry(*file, identifier.localIdentifierInFile, instanceID, !m_Remapper->IsPreallocatedID(instanceID));
    m_LoadingStack.pop_back();
    return object;
}

// Answers without reading the object, though it may open the file to look. An object counts as
// available if it is in the threaded list, or if its file holds it with a class that is known and
// can be instantiated.
bool PersistentManager::IsObjectAvailable(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    if (IsThreadedLoading(instanceID))
        return true;
    SerializedObjectIdentifier identifier;
    SerializedFile* file = FileOfIdentifier(instanceID, identifier);
    if (file == nullptr || !file->IsAvailable(identifier.localIdentifierInFile))
        return false;
    const RTTI* rtti = ClassIDToRTTI(file->GetClassID(identifier.localIdentifierInFile));
    return rtti != nullptr && !rtti->isAbstract;
}

// The name is the key under which the file is found later; the path is used as given, without
// remapping. An occupied name is refused with an error message, whereas LoadExternalStreamAt
// refuses it silently and lets the caller choose the options and offset.
bool PersistentManager::LoadExternalStream(const core::string& name, const core::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(name, true);
    if (index < 0)
        return false;
    if (m_Files[index].file != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    return OpenExternalStream(index, name, path, kSerializeGameRelease, 0);
}

bool PersistentManager::LoadExternalStreamAt(const core::string& name, const core::string& path, int options, size_t startOffset)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(name, true);
    if (index < 0 || m_Files[index].file != nullptr)
        return false;
    return OpenExternalStream(index, name, path, options, startOffset);
}

bool PersistentManager::OpenExternalStream(int index, const core::string& name, const core::string& path, int options, size_t startOffset)
{
    if (!IsFileCreated(path))
        return false;
    SerializedFile* file = DUROZ_NEW(SerializedFile, kMemSerialization)();
    if (!file->InitializeRead(path, ResourceImageGroup(), kFileCacheBlockSize, (size_t)m_CachedBlocksPerFile, options, startOffset))
    {
        DUROZ_DELETE(file, kMemSerialization);
        return false;
    }
    // This mark makes UnloadNonDirtyStreams pass the file over.
    file->SetIsCachedFileStream(true);
    InstallFile(index, file, ResourceImageGroup());
    // The set has a mutex of its own so that IsStreamLoaded need not wait for the manager mutex,
    // which is held during whole object reads. It is taken after the manager mutex here and in the
    // other methods that need both.
    Mutex::AutoLock streams(m_StreamSetMutex);
    m_LoadedStreams.insert(name);
    return true;
}

bool PersistentManager::LoadMemoryBlockStream(const core::string& name, uint8_t** blocks, size_t startOffset, size_t totalSize)
{
    if (blocks == nullptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(name, true);
    if (index < 0 || m_Files[index].file != nullptr)
        return false;
    SerializedFile* file = DUROZ_NEW(SerializedFile, kMemSerialization)();
    // A built-in name adds its flag to the release flag; other names get the release flag alone.
    const int options = IsBuiltinResourcesFile(name) ? (kIsBuiltinResourcesFile | kSerializeGameRelease) : kSerializeGameRelease;
    if (!file->InitializeMemoryBlocks(blocks, totalSize, startOffset, options))
    {
        DUROZ_DELETE(file, kMemSerialization);
        return false;
    }
    InstallFile(index, file, ResourceImageGroup());
    Mutex::AutoLock streams(m_StreamSetMutex);
    m_LoadedStreams.insert(name);
    return true;
}

// Does nothing for an unknown name or an empty slot. It closes whatever file the slot holds,
// including one opened through GetSerializedFile; erasing the name then has no effect if it was
// not in the set. Instance IDs and loaded objects stay.
void PersistentManager::UnloadStream(const core::string& name)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(name, false);
    if (index < 0 || m_Files[index].file == nullptr)
        return;
    CloseFile(index);
    Mutex::AutoLock streams(m_StreamSetMutex);
    m_LoadedStreams.erase(name);
}

bool PersistentManager::IsStreamLoaded(const core::string& name)
{
    Mutex::AutoLock streams(m_StreamSetMutex);
    return m_LoadedStreams.find(name) != m_LoadedStreams.end();
}

// Closes files that GetSerializedFile can open again from their path at the next reference.
// Streams are kept because their table entry holds the caller's name, not the path or memory they
// came from, so they could not be reopened on demand.
void PersistentManager::UnloadNonDirtyStreams()
{
    Mutex::AutoLock lock(m_Mutex);
    int closed = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Files.size(); i++)
    {
        SerializedFile* file = m_Files[i].file;
        if (file == nullptr)
            continue;
        if (file->IsCachedFileStream() || file->IsMemoryStream())
        {
            kept++;
            continue;
        }
        CloseFile((int)i);
        closed++;
    }
    PrintToConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n", closed, kept, 0);
}

// An object in memory that is already unpersistent ends the call early. With no object in memory
// the call goes on, so the mapping of an unloaded object can be dropped too.
void PersistentManager::MakeObjectUnpersistent(int instanceID, int mode)
{
    Object* object = FindObjectByInstanceIDLocked(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    Mutex::AutoLock lock(m_Mutex);
    if (mode == 1)
    {
        SerializedObjectIdentifier identifier;
        // The file is not opened for this: if its slot is empty, mode 1 does the same as any other
        // mode.
        if (m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier) && identifier.serializedFileIndex >= 0 &&
            (size_t)identifier.serializedFileIndex < m_Files.size() && m_Files[identifier.serializedFileIndex].file != nullptr)
            m_Files[identifier.serializedFileIndex].file->DestroyObject(identifier.localIdentifierInFile);
    }
    // Must follow the mode 1 step, which still needs the mapping to find the object's file.
    m_Remapper->Remove(instanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

// Drops the ID mappings of the file's objects but leaves the file open. True means the path is
// known, even if nothing was mapped to it.
bool PersistentManager::RemoveObjectsOfFile(const core::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(path, false);
    if (index < 0)
        return false;
    dynamic_array<int> removed(kMemSerialization);
    m_Remapper->RemoveCompleteSerializedFileIndex(index, removed);
    return true;
}

// For an unknown path the set is left as it was passed in, and no table entry is made.
void PersistentManager::GetLoadedObjectsOfFile(const core::string& path, InstanceIDSet& objects)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(path, false);
    if (index >= 0)
        m_Remapper->GetAllLoadedObjectsForSerializedFile(index, objects);
}

void PersistentManager::RaiseInstanceIDFloor()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Remapper->RaiseHighestInstanceID(kFileInstanceIDFloor);
    EnsureInstanceIDCounterBelow(kRuntimeInstanceIDFloor);
}

PersistentManager* GetPersistentManager()
{
    return gPersistentManager;
}

// The new object is not assigned here because its constructor stores itself in gPersistentManager.
// A call while a manager exists does nothing. The 2 is the number of cached blocks per file.
void CreatePathNamePersistentManager()
{
    if (gPersistentManager == nullptr)
        DUROZ_NEW(PathNamePersistentManager, kMemSerialization)
        (2);
}

void DeletePersistentManager()
{
    // Works on a copy, since the destructor sets the global pointer to null while the object is
    // being deleted.
    PersistentManager* manager = gPersistentManager;
    DUROZ_DELETE(manager, kMemSerialization);
}

// Does nothing before the manager exists. Because SetPathRemap keeps an existing entry, a second
// call with another data folder does not move the remaps.
void SetupBuiltinResourceRemaps(const core::string& dataFolder)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    manager->SetPathRemap("library/duroz default resources", AppendPathName(dataFolder, "duroz default resources"));
    manager->SetPathRemap("resources/duroz_builtin_extra", "Resources/duroz_builtin_extra");
}
